#pragma once
// The two program-wide signers: the user signer signs what the user sends
// (transits, files, documents) with the key the SSL session hands it; the
// verifier checks the exchange's and other signers' signatures with the
// public key of a certificate asked for at the server.  A certificate is
// trusted only when it chains to the exchange's CA the workstation holds,
// is valid at the block's sign time and names the block's nick.
#include "core/model/common.h"
#include "records/orders/order_hosts.h"
#include "security/doc_signer.h"
#include "security/sign.h"
#include "security/ssl_client.h"

#include <string>

Sign& UserSigner();
Sign& ServerSigner();

// The user signer's identity from the logged-on user: root, or the user's
// name and firm in code page 866.  A user who may not sign (an operator, or
// one whose record is not known) gets the message and false; the identity
// stays.
bool SetSignUser();

// Block n of a signed text file, checked with the certificate of its signer:
// false for a block that is not there, does not pass its check or does not
// verify.  A missing file, or no certificate within the wait, raises
// SignException.
bool check_sign(const std::string& file, int n);
// Signature file n of a document: signer holds the signature file read
// back; the verifier checks it.  Every fault raises SignException.
bool check_sign_long(const std::string& file, int n, Sign& signer);

// Whether the exchange's CA certificate, pinned at an SSL login, is held:
// without it no signer's certificate can be trusted.
bool ExchangeCaHeld();

// Why the certificate file may not verify a signature of nick made at
// signTime ("dd.mm.yyyy hh:mm:ss"): empty when it may.
std::string SignerCertificateFault(const std::string& certFile, const std::string& nick,
                                   const std::string& signTime);

// The certificate answer: a certificate stored in certFile (its key goes to
// the verifier), or none (the verifier forgets its key); then the wait ends.
void SignerCertificateArrived(const std::string& certFile);
void SignerCertificateMissing();

// The wait for a signer's certificate.  The base is a program without a
// screen: it sends the request and runs the events until the answer comes
// or six ticks of a second have passed.
class TCertWaitHost {
public:
    virtual ~TCertWaitHost() = default;
    virtual void WaitForCert(const std::string& nick, const std::string& signTime);
    // The certificate answer came.
    virtual void CertArrived();
};
TCertWaitHost* SetCertWaitHost(TCertWaitHost* host); // none restores the base
TCertWaitHost& CertWaitHost();

// The user signer behind the transit orders, the files and documents the
// user signs and the SSL session's key, and the documents' signature check,
// installed while this lives; the signers' keys are freed when it goes.
class TSignerHosts {
public:
    TSignerHosts();
    ~TSignerHosts();
    TSignerHosts(const TSignerHosts&) = delete;
    TSignerHosts& operator=(const TSignerHosts&) = delete;

private:
    struct TKeyTaker : TUserKeyTaker {
        void setup_private_key(const std::string& keyFile, const std::string& password) override;
    };
    struct TTransitSigner : TOrderSigner {
        TSignBlock SignText(const std::string& text) override;
    };
    struct TFileSigner : TDocSigner {
        std::string SignFile(const std::string& path, int n) override;
        bool CheckSign(const std::string& path, int n) override;
    };
    TKeyTaker keyTaker;
    TTransitSigner transitSigner;
    TFileSigner fileSigner;
    TUserKeyTaker* previousTaker;
    TOrderSigner* previousSigner;
    TDocSigner* previousDocSigner;
};
