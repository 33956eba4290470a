#pragma once
// What the demonstration exchange sends and takes as files, over the served
// market: the certificates workstations ask for (the users' and the
// exchange signer's), the signed deal reports of the market's deals (plain,
// repo and auto-repo, each in its report's layout), and the
// day's document of the demonstration firm, signed by the exchange, whose
// countersignatures the users send back are checked under their
// certificates; the investor's transit orders are taken only when his
// signature verifies.  Signed with OpenSSL directly: no code of the
// workstation.
#include "support/demo_pki.h"
#include "support/fake_file_server.h"
#include "support/fake_market.h"

#include <mutex>
#include <string>
#include <vector>

class DemoExchangeFiles {
public:
    // Signature blocks of the exchange carry this nick; the workstation asks
    // for the certificate of DemoPki::SignerNick in its place.
    static constexpr char ExchangeNick[] = "VELT";

    // tradeDate: packed year << 16 | month << 8 | day, the document's day.
    DemoExchangeFiles(FakeTradingServer& server, FakeTradingSession& session, FakeMarket& market, DemoPki pki,
                      uint32_t tradeDate);
    DemoExchangeFiles(const DemoExchangeFiles&) = delete;
    DemoExchangeFiles& operator=(const DemoExchangeFiles&) = delete;

    // The document of the day: its server folder and its name.
    const std::string& DocumentFolder() const { return documentFolder; }
    const std::string& DocumentName() const { return documentName; }

    // What happened, in order: "certificate <nick>", "deal report <serial>...",
    // "repo deal report <serial>...", "auto-repo deal report <serial>...",
    // "countersigned <document> by <nick>: valid|invalid", "transit of
    // <nick>: valid|invalid".
    std::vector<std::string> Events() const;

private:
    std::vector<FakeFrame> fileOperation(FakeFrameReader& request);
    FakeFrame dealReport(FakeFrameReader& request);
    bool transitSigned(const std::string& nick, const FakeValues& transit);
    void event(const std::string& line);

    FakeMarket& market;
    const DemoPki pki;
    std::string documentFolder, documentName, document;
    FakeFileServer files;
    mutable std::mutex mutex;
    std::vector<std::string> events;
};
