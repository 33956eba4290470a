#pragma once
// The SSL client session over the server session's connected socket: the
// user's certificate and key, the exchange's CA, a verified TLS 1.2/1.3
// handshake, then every byte the socket reads or writes.
#include "security/openssl_binding.h"
#include "security/socket_bio.h"
#include "session/sock.h"

#include <string>

// Where the session reads its files: the key folder, its CA file, the
// protocol folder for the session report.
struct TSslFiles {
    std::string KeyFolder;      // ends with "/"
    std::string CaFileName;     // plain file name inside KeyFolder + "ca/"
    std::string ProtocolFolder; // ends with "/"
};

// The user signer's hold of the private key, given while the session loads
// it (before the key file is wiped).  The signer installs it; without one no
// signature can be made and the key stays only in the session.
class TUserKeyTaker {
public:
    virtual ~TUserKeyTaker() = default;
    virtual void setup_private_key(const std::string& /*keyFile*/, const std::string& /*password*/) {}
};
TUserKeyTaker* SetUserKeyTaker(TUserKeyTaker* taker);

// The seconds a handshake may take by the setting: 0 (unset) is the default
// 30, anything else is kept within 5 to 120.
int BoundedHandshakeSeconds(int setting);

class Tssl_client : public TSockSsl {
public:
    // Loads the user's certificate and key and the CA over the connected
    // socket and prepares the handshake (Handshake drives it):
    // raises SSLException (or the class of the fault met) and leaves
    // nothing behind on failure.  host is the address the user chose; the
    // server's certificate must name it.
    Tssl_client(int socket, const std::string& nick, const std::string& password,
                const std::string& host, const TSslFiles& files);
    ~Tssl_client() override;
    Tssl_client(const Tssl_client&) = delete;
    Tssl_client& operator=(const Tssl_client&) = delete;

    // The handshake's first write performs it and then sends the mark the
    // server expects first; a refusal is logged with its reason.
    TSslHandshake Handshake() override;
    int HandshakeSeconds() const override { return timeoutSeconds; }
    void HandshakeTimedOut() override;
    // Bytes read (or written); -777 when the SSL layer must wait for the
    // socket or the handshake is not done.  Errors raise SSLException.
    int read(char* buffer, int size) override;
    int awaitRead(char* buffer, int size) override;
    int write(const char* buffer, int length) override;
    bool Pending() const override;

    const std::string& SessionLogFile() const { return sessFile; }

private:
    void connect();
    // Why the handshake that ended with result failed; logs what it meets.
    TSslRefusal refusal(int result);
    // -777 to go on, else raises; logs what it meets.
    void SSLcheck(int result);
    void logSessionInfo();
    void stage(const char* russian, const char* english, void (Tssl_client::*step)());
    void certificateStage();
    void keyStage();
    void caStage();
    void release();
    std::string now() const;

    int socket;
    std::string nick, password, host;
    std::string certFile, keyFile, caFolder, caFile, sessFile;
    int timeoutSeconds;
    bool handshakeDone = false;
    SSL* connection = nullptr;
    SSL_CTX* context = nullptr;
    BIO* log = nullptr;
    TSocketBio bio;  // the connection's BIO over the socket
};

// Makes Tssl_client for the socket layer from the session's files.
class TSslSessionFactory : public TSslClientFactory {
public:
    std::unique_ptr<TSockSsl> Connect(int socket, const std::string& nick,
                                      const std::string& keyPassword, const std::string& host) override;
};
