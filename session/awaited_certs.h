#pragma once
// The key and certificate letters of the file operations the workstation
// has asked for.  The server sends them only in answer to a request; one
// that comes unasked, or twice for one request, is no answer and is dropped.
class TAwaitedCerts {
public:
    enum Kind {
        UserCert,   // the user's own certificate: the SSL login's certificate request
        SignerCert, // a signer's certificate: a signature check's certificate request
        CaCert,     // the CA certificate: the certificate request of new keys
        Kinds
    };
    // A request of that kind is out.
    void Ask(Kind kind) { ++asked[kind]; }
    // A letter of that kind came: true when it answers a request, which it
    // then ends.
    bool Take(Kind kind);
    // A new connection: nothing asked on the last one is answered on it.
    void Clear();

private:
    int asked[Kinds] = {};
};
TAwaitedCerts& AwaitedCerts();
