#include "security/ssl_client.h"

#include "security/socket_bio.h"

#include "core/log/msgbox.h"
#include "core/log/syslog.h"
#include "core/log/user_dialogs.h"
#include "core/model/folders.h"
#include "core/model/session_values.h"
#include "core/texts/texts.h"
#include "core/values/date_time.h"
#include "core/values/exceptions.h"
#include "platform/codepage.h"
#include "platform/file_name.h"
#include "platform/host_slot.h"
#include "platform/private_file.h"
#include "security/folder_files.h"
#include "settings/vars.h"

#include <openssl/x509v3.h>

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int SslWouldBlock = -777;
constexpr int CtrlOptions = 32;  // the options control of the original library
// OpenSSL's defaults at security level 1: existing user keys are 1024-bit
// RSA, which level 2 refuses.  The level holds for both ends, so the
// server's key is held to level 2's floor apart (strongServerKey).
constexpr char CipherList[] = "DEFAULT:@SECLEVEL=1";
// The least strength of the server's key: an RSA key of 2048 bits, or an
// EC key as strong.
constexpr int LeastServerKeySecurityBits = 112;

TUserKeyTaker baseTaker;
THostSlot<TUserKeyTaker> keyTaker(baseTaker);

constexpr int DefaultHandshakeSeconds = 30;
constexpr int ShortestHandshakeSeconds = 5;
constexpr int LongestHandshakeSeconds = 120;

// The verification's verdict as the user is told it.
TSslRefusal verifyRefusal(long verdict)
{
    switch (verdict) {
    case X509_V_ERR_CERT_HAS_EXPIRED:
    case X509_V_ERR_CERT_NOT_YET_VALID:
        return TSslRefusal::Expired;
    case X509_V_ERR_HOSTNAME_MISMATCH:
    case X509_V_ERR_IP_ADDRESS_MISMATCH:
        return TSslRefusal::WrongHost;
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT:
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY:
    case X509_V_ERR_UNABLE_TO_VERIFY_LEAF_SIGNATURE:
    case X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT:
    case X509_V_ERR_SELF_SIGNED_CERT_IN_CHAIN:
    case X509_V_ERR_CERT_UNTRUSTED:
    // A CA that takes the pinned CA's name but did not sign the certificate
    // is as unknown as one of another name.
    case X509_V_ERR_CERT_SIGNATURE_FAILURE:
        return TSslRefusal::UnknownCa;
    case X509_V_ERR_EE_KEY_TOO_SMALL:
        return TSslRefusal::WeakKey;
    default:
        return TSslRefusal::Failed;
    }
}

// The SSL library's error says the two ends share no protocol version.
bool noCommonVersion(unsigned long error)
{
    if (ERR_GET_LIB(error) != ERR_LIB_SSL)
        return false;
    switch (ERR_GET_REASON(error)) {
    case SSL_R_UNSUPPORTED_PROTOCOL:
    case SSL_R_TLSV1_ALERT_PROTOCOL_VERSION:
    case SSL_R_VERSION_TOO_LOW:
    case SSL_R_NO_PROTOCOLS_AVAILABLE:
        return true;
    default:
        return false;
    }
}

// The verification's callback: the server's own certificate (depth 0) must
// carry a key of at least the least strength; the rest of the verdict is
// OpenSSL's.
int strongServerKey(int verified, X509_STORE_CTX* store)
{
    libeay32DLL& c = LibEay32();
    if (verified != 1 || c.X509_STORE_CTX_get_error_depth(store) != 0)
        return verified;
    const X509* cert = c.X509_STORE_CTX_get_current_cert(store);
    const EVP_PKEY* key = cert ? c.X509_get0_pubkey(cert) : nullptr;
    if (key && c.EVP_PKEY_get_security_bits(key) >= LeastServerKeySecurityBits)
        return 1;
    c.X509_STORE_CTX_set_error(store, X509_V_ERR_EE_KEY_TOO_SMALL);
    return 0;
}

bool isIpAddress(const std::string& host)
{
    unsigned char buf[16];
    return ::inet_pton(AF_INET, host.c_str(), buf) == 1 || ::inet_pton(AF_INET6, host.c_str(), buf) == 1;
}

} // namespace

TUserKeyTaker* SetUserKeyTaker(TUserKeyTaker* taker) { return keyTaker.Install(taker); }

int BoundedHandshakeSeconds(int setting)
{
    if (setting == 0)
        return DefaultHandshakeSeconds;
    return std::clamp(setting, ShortestHandshakeSeconds, LongestHandshakeSeconds);
}

Tssl_client::Tssl_client(int socket, const std::string& nick, const std::string& password,
                         const std::string& host, const TSslFiles& files)
    : socket(socket), nick(nick), password(password), host(host),
      timeoutSeconds(BoundedHandshakeSeconds(Options().SSLHandshakeTimeout))
{
    if (!IsPlainFileName(nick) || !IsPlainFileName(files.CaFileName))
        throw SSLException("Tssl_client: the user's nick or the CA file name is no plain file name");
    certFile = files.KeyFolder + nick + ".cert";
    keyFile = files.KeyFolder + nick + ".p8";
    caFolder = files.KeyFolder + "ca/";
    caFile = caFolder + files.CaFileName;
    sessFile = files.ProtocolFolder + nick + ".sess";
    SysLog("Session SSL: need OpenSSL 0.9.8k, using: " + std::string(LibEay32().SSLeay_version(0)));
    try {
        connect();
    } catch (const ZEQ_Exception& e) {
        release();
        e.Reraise();
    } catch (...) {
        release();
        throw;
    }
}

Tssl_client::~Tssl_client()
{
    if (log && connection) {
        LibEay32().BIO_printf(log, "Total has read    %llu bytes per session\n",
                            (unsigned long long)LibEay32().BIO_number_read(LibSsl32().SSL_get_rbio(connection)));
        LibEay32().BIO_printf(log, "Total has written %llu bytes per session\n\n",
                            (unsigned long long)LibEay32().BIO_number_written(LibSsl32().SSL_get_wbio(connection)));
    }
    release();
}

void Tssl_client::release()
{
    if (log) {
        LibEay32().BIO_printf(log, "%s --- end session %s\n\n", now().c_str(), std::string(52, '-').c_str());
        LibEay32().BIO_flush(log);
        try {
            LibEay32().BIO_free(log);
        } catch (const SSLException&) {
            // logged by the exception; the teardown goes on
        }
        log = nullptr;
    }
    // The connection owns the socket BIO (which leaves the socket open for
    // the socket layer); no close alert is sent.
    if (connection)
        LibSsl32().SSL_free(connection);
    connection = nullptr;
    if (context)
        LibSsl32().SSL_CTX_free(context);
    context = nullptr;
}

std::string Tssl_client::now() const { return NowStr(); }

void Tssl_client::connect()
{
    // The report lies in the protocol folder, owner-only: it names the
    // peer and counts the bytes, and is never given a secret.
    log = LibEay32().BIO_new_fd(OpenPrivateFile(sessFile, O_WRONLY | O_CREAT | O_APPEND), BIO_CLOSE);
    LibEay32().BIO_printf(log, "%s --- begin session %s\n", now().c_str(), std::string(50, '-').c_str());

    LibEay32().OPENSSL_add_all_algorithms_conf();
    LibSsl32().SSL_library_init();
    const SSL_METHOD* method = LibSsl32().SSLv23_client_method();
    context = LibSsl32().SSL_CTX_new(method);
    LibSsl32().SSL_CTX_ctrl(context, CtrlOptions, 0, nullptr);  // adds no option
    // TLS 1.2 and 1.3 only; the write buffer of a repeated write may move
    // (the socket layer keeps the frame, not the pointer).
    if (LibSsl32().SSL_CTX_ctrl(context, SSL_CTRL_SET_MIN_PROTO_VERSION, TLS1_2_VERSION, nullptr) != 1)
        LibSsl32().RaiseError("!SSL_CTX_set_min_proto_version(..)");
    LibSsl32().SSL_CTX_ctrl(context, SSL_CTRL_MODE, SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER, nullptr);
    // One socket read takes every record that has come, not a record
    // header and then its body.
    LibSsl32().SSL_CTX_ctrl(context, SSL_CTRL_SET_READ_AHEAD, 1, nullptr);
    LibSsl32().SSL_CTX_set_verify(context, SSL_VERIFY_PEER, strongServerKey);
    if (LibSsl32().SSL_CTX_set_purpose(context, X509_PURPOSE_SSL_SERVER) != 1)
        LibSsl32().RaiseError("!SSL_CTX_set_purpose(..)");
    LibSsl32().SSL_CTX_set_cipher_list(context, CipherList);

    stage("Ошибка при работе с сертификатом пользователя", "Error while working with user certificate",
          &Tssl_client::certificateStage);
    stage("Ошибка при работе с секретным ключом пользователя", "Error while working with user's private key",
          &Tssl_client::keyStage);
    stage("Ошибка при работе с сертификатом CA", "Error while working with CA certificate",
          &Tssl_client::caStage);

    connection = LibSsl32().SSL_new(context);
    LibEay32().BIO_printf(log, "CONNECTED(%08X)\n", unsigned(socket));
    bio.socket = socket;
    BIO* sbio = NewSocketBio(&bio);
    LibSsl32().SSL_set_bio(connection, sbio, sbio);
    // The server's certificate must name the address the user connects to.
    const int named = isIpAddress(host)
                          ? LibEay32().X509_VERIFY_PARAM_set1_ip_asc(LibSsl32().SSL_get0_param(connection), host.c_str())
                          : LibSsl32().SSL_set1_host(connection, host.c_str());
    if (named != 1)
        LibSsl32().RaiseError("!SSL_set1_host(..)");
    LibSsl32().SSL_set_connect_state(connection);

    // The log takes both lines before the first write performs the handshake.
    LibEay32().BIO_printf(log, "\nhandshaking..\n");
    LibEay32().BIO_printf(log, "handshake done:\n");
}

void Tssl_client::stage(const char* russian, const char* english, void (Tssl_client::*step)())
{
    try {
        (this->*step)();
    } catch (const SSLException& e) {
        const bool rus = TextSettings().LanguageRus == 1;
        UserDialogs().ShowMessageBox(rus ? W1251(russian) : std::string(english),
                                     rus ? W1251("Сообщение") : std::string("Message"), MB_OK);
        e.Reraise();
    }
}

void Tssl_client::certificateStage()
{
    LibSsl32().SSL_CTX_use_certificate_file(context, certFile.c_str(), SSL_FILETYPE_PEM);
}

void Tssl_client::keyStage()
{
    // The empty password stands for the configured default one.
    const std::string& used = password.empty() ? Options().DefaultKeyPassword : password;
    LibSsl32().SSL_CTX_set_default_passwd_cb_userdata(context, const_cast<char*>(used.c_str()));
    try {
        LibSsl32().SSL_CTX_use_PrivateKey_file(context, keyFile.c_str(), SSL_FILETYPE_PEM);
        LibSsl32().SSL_CTX_check_private_key(context);
    } catch (const SSLException&) {
        LibSsl32().SSL_CTX_set_default_passwd_cb_userdata(context, nullptr);
        try {
            AbsolutelyRemove(keyFile);
        } catch (const std::exception&) {
        }
        throw;
    }
    LibSsl32().SSL_CTX_set_default_passwd_cb_userdata(context, nullptr);
    keyTaker().setup_private_key(keyFile, used);
    try {
        AbsolutelyRemove(keyFile);
    } catch (const std::exception&) {
    }
}

void Tssl_client::caStage()
{
    // Only the exchange's CA file: no folder of hashed names, no system store.
    LibSsl32().SSL_CTX_load_verify_locations(context, caFile.c_str(), nullptr);
}

TSslHandshake Tssl_client::Handshake()
{
    if (handshakeDone)
        return {};
    // The first write performs the handshake, then sends what the server
    // expects first; one the socket cannot take yet is repeated with the
    // same bytes at the socket's next notice.
    static constexpr char first[] = "-handshake-";
    const int r = LibSsl32().SSL_write(connection, first, int(sizeof first - 1));
    const int savedErrno = errno;
    if (r > 0) {
        handshakeDone = true;
        logSessionInfo();
        return {};
    }
    const int e = LibSsl32().SSL_get_error(connection, r);
    if (e == SSL_ERROR_WANT_READ)
        return {TSslHandshake::WantRead};
    if (e == SSL_ERROR_WANT_WRITE)
        return {TSslHandshake::WantWrite};
    if (e == SSL_ERROR_SYSCALL && (savedErrno == EAGAIN || savedErrno == EWOULDBLOCK))
        return {TSslHandshake::WantRead};
    return {TSslHandshake::Refused, refusal(r)};
}

TSslRefusal Tssl_client::refusal(int result)
{
    const long verdict = LibSsl32().SSL_get_verify_result(connection);
    const unsigned long error = LibEay32().ERR_peek_last_error();
    const TSslRefusal reason = verdict != X509_V_OK ? verifyRefusal(verdict)
                               : noCommonVersion(error) ? TSslRefusal::OldProtocol
                                                        : TSslRefusal::Failed;
    try {
        SSLcheck(result);
        throw SSLException("SSLcheck: the handshake did not complete");
    } catch (const SSLException& ex) {
        if (verdict != X509_V_OK)
            SysLog("SSLException: " + ex.Text() + ": server certificate refused: "
                   + LibEay32().X509_verify_cert_error_string(verdict));
    }
    return reason;
}

void Tssl_client::HandshakeTimedOut()
{
    LibEay32().BIO_printf(log, "%s SSLcheck: handshake timed out after %d s\n", now().c_str(), timeoutSeconds);
    LibEay32().BIO_flush(log);
    SysLog("SSLException: SSLcheck: the server did not complete the handshake within "
           + std::to_string(timeoutSeconds) + " s");
}

int Tssl_client::read(char* buffer, int size)
{
    // Everything the SSL layer holds is taken, record after record, so no
    // decrypted byte waits for a socket notice that will not come; once it
    // holds nothing more the socket is not asked again (it would only say
    // that nothing has come: the read notice tells when something does).
    if (!handshakeDone)
        return SslWouldBlock;
    int total = 0;
    while (total < size) {
        const int r = LibSsl32().SSL_read(connection, buffer + total, size - total);
        if (r > 0) {
            total += r;
            if (LibSsl32().SSL_has_pending(connection) != 1)
                break;
            continue;
        }
        if (total > 0 && LibSsl32().SSL_get_error(connection, r) == SSL_ERROR_WANT_READ)
            break;
        if (total > 0)
            break;  // the error shows again on the next read
        SSLcheck(r);
        return SslWouldBlock;
    }
    return total;
}

int Tssl_client::awaitRead(char* buffer, int size)
{
    struct Waiting {
        explicit Waiting(bool& wait) : wait(wait) { wait = true; }
        ~Waiting() { wait = false; }
        bool& wait;
    } waiting(bio.wait);
    return read(buffer, size);
}

int Tssl_client::write(const char* buffer, int length)
{
    // Nothing goes before the handshake's mark.
    if (!handshakeDone)
        return SslWouldBlock;
    const int r = LibSsl32().SSL_write(connection, buffer, length);
    if (r > 0)
        return r;
    SSLcheck(r);
    return SslWouldBlock;
}

bool Tssl_client::Pending() const
{
    return connection && (LibSsl32().SSL_pending(connection) > 0 || LibSsl32().SSL_has_pending(connection) == 1);
}

void Tssl_client::SSLcheck(int result)
{
    const int e = LibSsl32().SSL_get_error(connection, result);
    const int savedErrno = errno;
    switch (e) {
    case SSL_ERROR_NONE:
    case SSL_ERROR_WANT_READ:
        return;
    case SSL_ERROR_SSL:
        LibEay32().BIO_printf(log, "%s SSLcheck: <SSL_ERROR_SSL> begin output:\n", now().c_str());
        LibEay32().ERR_print_errors(log);
        LibEay32().BIO_printf(log, "End output\n");
        LibEay32().BIO_flush(log);
        throw SSLException("SSLcheck: <SSL_ERROR_SSL>");
    case SSL_ERROR_WANT_WRITE:
        LibEay32().BIO_printf(log, "%s SSLcheck: <SSL_ERROR_WANT_WRITE> read W BLOCK\n", now().c_str());
        return;
    case SSL_ERROR_WANT_X509_LOOKUP:
        LibEay32().BIO_printf(log, "%s SSLcheck: <SSL_ERROR_WANT_X509_LOOKUP> read X BLOCK\n", now().c_str());
        return;
    case SSL_ERROR_SYSCALL:
        if (savedErrno == EAGAIN || savedErrno == EWOULDBLOCK)
            return;  // the socket has nothing now
        LibEay32().BIO_printf(log, "%s SSLcheck: <SSL_ERROR_SYSCALL> read:errno=%d\n", now().c_str(), savedErrno);
        LibEay32().BIO_flush(log);
        throw SSLException("SSLcheck: <SSL_ERROR_SYSCALL>");
    case SSL_ERROR_ZERO_RETURN:
        LibEay32().BIO_printf(log, "%s SSLcheck: <SSL_ERROR_ZERO_RETURN> closed\n", now().c_str());
        LibEay32().BIO_flush(log);
        throw SSLException("SSLcheck: <SSL_ERROR_ZERO_RETURN>");
    default:
        return;
    }
}

void Tssl_client::logSessionInfo()
{
    libeay32DLL& c = LibEay32();
    STACK_OF(X509)* chain = LibSsl32().SSL_get_peer_cert_chain(connection);
    if (chain) {
        c.BIO_printf(log, "\n###\nCertificate chain:\n");
        const int n = c.sk_num(reinterpret_cast<const OPENSSL_STACK*>(chain));
        for (int i = 0; i < n; ++i) {
            X509* x = static_cast<X509*>(c.sk_value(reinterpret_cast<const OPENSSL_STACK*>(chain), i));
            c.BIO_printf(log, "%2d s:%s\n", i, c.X509_NAME_oneline(c.X509_get_subject_name(x)).c_str());
            c.BIO_printf(log, "   i:%s\n", c.X509_NAME_oneline(c.X509_get_issuer_name(x)).c_str());
            c.PEM_write_bio_X509(log, x);
        }
    }
    c.BIO_printf(log, "\n###\n");
    X509* peer = LibSsl32().SSL_get_peer_certificate(connection);
    if (peer) {
        c.BIO_printf(log, "Server certificate:\n");
        c.PEM_write_bio_X509(log, peer);
        c.BIO_printf(log, "subject=%s\n", c.X509_NAME_oneline(c.X509_get_subject_name(peer)).c_str());
        c.BIO_printf(log, "issuer=%s\n", c.X509_NAME_oneline(c.X509_get_issuer_name(peer)).c_str());
    } else {
        c.BIO_printf(log, "no peer certificate available\n");
    }
    STACK_OF(X509_NAME)* names = LibSsl32().SSL_get_client_CA_list(connection);
    const int nameCount = c.sk_num(reinterpret_cast<const OPENSSL_STACK*>(names));
    if (nameCount > 0) {
        c.BIO_printf(log, "\n###\nAcceptable client certificate CA names\n");
        for (int i = 0; i < nameCount; ++i) {
            const std::string line = c.X509_NAME_oneline(static_cast<const X509_NAME*>(
                                         c.sk_value(reinterpret_cast<const OPENSSL_STACK*>(names), i)))
                                     + "\n";
            c.BIO_write(log, line.data(), int(line.size()));
        }
    } else {
        c.BIO_printf(log, "\n###\nNo client certificate CA names sent\n");
    }
    char shared[1024] = {};
    if (LibSsl32().SSL_get_shared_ciphers(connection, shared, int(sizeof shared))) {
        c.BIO_printf(log, "\n###\nCiphers common between both SSL endpoints:\n");
        std::string text;
        int column = 0;
        for (const char* p = shared; *p;) {
            const char* end = std::strchr(p, ':');
            const std::string name(p, end ? size_t(end - p) : std::strlen(p));
            text += name;
            if (++column % 3 == 0)
                text += '\n';
            else {
                const int pad = 15 - int(name.size() % 25);
                if (pad > 0)
                    text.append(size_t(pad), ' ');
                text += ' ';
            }
            p = end ? end + 1 : p + name.size();
        }
        text += '\n';
        c.BIO_write(log, text.data(), int(text.size()));
    }
    c.BIO_printf(log, "\n###\nSSL handshake has read %llu bytes and written %llu bytes\n",
                 (unsigned long long)c.BIO_number_read(LibSsl32().SSL_get_rbio(connection)),
                 (unsigned long long)c.BIO_number_written(LibSsl32().SSL_get_wbio(connection)));
    const SSL_CIPHER* cipher = LibSsl32().SSL_get_current_cipher(connection);
    c.BIO_printf(log, "\n###\n%s%s, Cipher is %s\n", LibSsl32().SSL_session_reused(connection) ? "Reused, " : "New, ",
                 cipher ? LibSsl32().SSL_CIPHER_get_version(cipher) : "(NONE)",
                 cipher ? LibSsl32().SSL_CIPHER_get_name(cipher) : "(NONE)");
    if (peer) {
        EVP_PKEY* key = nullptr;
        try {
            key = c.X509_get_pubkey(peer);
        } catch (...) {
            c.X509_free(peer);
            throw;
        }
        c.BIO_printf(log, "Server public key is %d bit\n", c.EVP_PKEY_bits(key));
        c.EVP_PKEY_free(key);
        c.X509_free(peer);
    }
    // The session's own text form is not written: it holds the master key.
    c.BIO_printf(log, "\n");
    c.BIO_flush(log);
}

std::unique_ptr<TSockSsl> TSslSessionFactory::Connect(int socket, const std::string& nick,
                                                      const std::string& keyPassword, const std::string& host)
{
    TSslFiles files;
    files.KeyFolder = Folders().SslFolder;
    files.CaFileName = Session().ca_cert_filename;
    files.ProtocolFolder = Folders().ProtocolFolder;
    return std::make_unique<Tssl_client>(socket, nick, keyPassword, host, files);
}
