#pragma once
// The demonstration market's PKI, made on the first run in a folder and
// reused afterwards: the exchange CA, the server's certificate for
// 127.0.0.1, and for every user a 1024-bit key and a certificate named by
// the nick.  The keys lie in a key folder as the workstation reads them:
// <nick>.p8 encrypted with the user's password as new key files are, and
// ca/<CaName>.  Everything is owner-only.  A folder with a file missing or
// not fitting the rest is made again whole, never used in part.  The
// exchange signs its reports and documents with a key of its own, whose
// certificate names the nick the SSL road's key information gives (ts.pem).
//   <folder>/exchange/ca.pem, server.pem, server.key, signer.pem, signer.key, <nick>.cert
//   <folder>/keys/<nick>.p8, keys/ca/<CaName>
#include "support/fake_trading_session.h"

#include <map>
#include <string>
#include <vector>

struct DemoPki {
    static constexpr char CaName[] = "exchange_ca.pem";
    static constexpr char SignerNick[] = "ts";
    std::string CaCert, ServerCert, ServerKey;      // PEM
    std::string SignerCert, SignerKey;              // PEM: the exchange's signatures
    std::map<std::string, std::string> UserCerts;  // nick -> PEM
    std::string KeyFolder;                          // ends with '/'
};

// The PKI in the folder when it is whole and fits the users; else made
// again there.  Throws std::runtime_error when it cannot be made.
DemoPki MakeOrLoadDemoPki(const std::string& folder, const std::vector<FakeUser>& users);
