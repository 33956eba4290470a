#pragma once
// The crypto and SSL libraries, bound at run time by file name.  Every call
// into OpenSSL goes through these two objects; the headers give the types
// only, nothing is linked.
#ifndef OPENSSL_API_COMPAT
#define OPENSSL_API_COMPAT 0x00908000L
#endif
#ifndef OPENSSL_SUPPRESS_DEPRECATED
#define OPENSSL_SUPPRESS_DEPRECATED
#endif
#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/pkcs12.h>
#include <openssl/provider.h>
#include <openssl/md5.h>
#include <openssl/rand.h>
#include <openssl/rsa.h>
#include <openssl/sha.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>

// OpenSSL 3 made these calls macros; the bindings keep the names as calls.
#undef OPENSSL_add_all_algorithms_conf
#undef SSL_library_init
#undef SSL_load_error_strings
#undef SSLv23_client_method
#undef SSL_get_peer_certificate
#undef EVP_PKEY_bits
#undef BIO_flush

#include <cstdarg>
#include <functional>
#include <string>

// The bindings name the 0.9.8 calls OpenSSL 3 keeps as deprecated ones,
// whatever header came first.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

// One library: its handle and what every binding shares (the load, the
// lookups in order, the error with the binding's prefix).
class TOpenSslLibrary {
public:
    bool Loaded() const { return handle != nullptr; }
    // Raises SSLException: prefix, text, " code: " and errno in decimal.
    [[noreturn]] void RaiseError(const std::string& text) const;

protected:
    TOpenSslLibrary(const char* prefix, const char* loadError) : prefix(prefix), loadError(loadError) {}
    // Loads the file; a failure raises with the binding's load error.
    void open(const std::string& fileName);
    // Looks the export up; a failure raises "GetProcAddress: " + shown.
    void* bind(const char* exportName, const char* shown);

private:
    const char* prefix;
    const char* loadError;
    void* handle = nullptr;
};

// The crypto library (libcrypto.so.3).
class libeay32DLL : public TOpenSslLibrary {
public:
    static constexpr char DefaultFile[] = "libcrypto.so.3";
    libeay32DLL() : TOpenSslLibrary("libeay32DLL: ", "error loading libeay32.dll") {}
    // Binds every entry in order; the first failure raises SSLException.
    void Load(const std::string& fileName = DefaultFile);

    const char* SSLeay_version(int type) { return p_OpenSSL_version(type); }
    // Loads every algorithm and the configuration, then, once per process,
    // the default and the legacy provider (user key files are encrypted with
    // the MD5/DES PBE); the process unloads them when it exits.
    void OPENSSL_add_all_algorithms_conf();
    long BIO_flush(BIO* b) { return p_BIO_ctrl(b, BIO_CTRL_FLUSH, 0, nullptr); }
    // A BIO over a file the caller opened (platform/private_file.h); a
    // negative descriptor raises like a failed BIO.
    BIO* BIO_new_fd(int fd, int closeFlag);                         // guarded
    void BIO_free(BIO* b);                                          // guarded
    void BIO_printf(BIO* b, const char* format, ...) __attribute__((format(printf, 3, 4)));
    int BIO_write(BIO* b, const void* data, int length);            // guarded
    uint64_t BIO_number_read(BIO* b) { return p_BIO_number_read(b); }
    uint64_t BIO_number_written(BIO* b) { return p_BIO_number_written(b); }
    int EVP_PKEY_bits(const EVP_PKEY* key) { return p_EVP_PKEY_get_bits(key); }
    void EVP_PKEY_free(EVP_PKEY* key) { p_EVP_PKEY_free(key); }
    void PEM_write_bio_X509(BIO* b, X509* x);                       // guarded
    X509_NAME* X509_get_subject_name(const X509* x) { return p_X509_get_subject_name(x); }
    X509_NAME* X509_get_issuer_name(const X509* x) { return p_X509_get_issuer_name(x); }
    std::string X509_NAME_oneline(const X509_NAME* name);  // at most 1024 bytes
    EVP_PKEY* X509_get_pubkey(X509* x);                             // guarded
    void X509_free(X509* x) { p_X509_free(x); }
    void ERR_print_errors(BIO* b) { p_ERR_print_errors(b); }
    // Beyond the original table: what the safe session needs.
    int X509_VERIFY_PARAM_set1_ip_asc(X509_VERIFY_PARAM* p, const char* ip) { return p_set1_ip_asc(p, ip); }
    const char* X509_verify_cert_error_string(long n) { return p_X509_verify_cert_error_string(n); }
    // The SHA-256 fingerprint of a PEM certificate file as "AB:CD:..",
    // empty when the file holds no certificate.
    std::string CertFingerprint(const std::string& pemFile);
    int sk_num(const OPENSSL_STACK* s) { return s ? p_OPENSSL_sk_num(s) : -1; }
    void* sk_value(const OPENSSL_STACK* s, int i) { return s ? p_OPENSSL_sk_value(s, i) : nullptr; }
    // The signatures: digests, the RSA key of a key file or certificate,
    // and the check of a signer's certificate against the exchange's CA.
    void SHA1(const unsigned char* data, size_t length, unsigned char* md) { p_SHA1(data, length, md); }
    void MD5(const unsigned char* data, size_t length, unsigned char* md) { p_MD5(data, length, md); }
    RSA* EVP_PKEY_get1_RSA(EVP_PKEY* key);                          // guarded
    int RSA_size(const RSA* rsa) { return p_RSA_size(rsa); }
    int RSA_sign(int type, const unsigned char* m, unsigned int mLength, unsigned char* sig, unsigned int* sigLength,
                 RSA* rsa) { return p_RSA_sign(type, m, mLength, sig, sigLength, rsa); }
    int RSA_verify(int type, const unsigned char* m, unsigned int mLength, const unsigned char* sig,
                   unsigned int sigLength, RSA* rsa) { return p_RSA_verify(type, m, mLength, sig, sigLength, rsa); }
    void RSA_free(RSA* rsa) { p_RSA_free(rsa); }
    unsigned long ERR_peek_last_error() { return p_ERR_peek_last_error(); }
    // The PEM certificate of the file, or none.
    X509* ReadCertificate(const std::string& pemFile);
    // Empty when cert chains to ca and is valid at the time; else why not.
    std::string VerifyCertificate(X509* cert, X509* ca, time_t at);
    // The common name of the certificate's subject.
    std::string CommonName(X509* cert);
    // Key generation: the seed, the key pair, the key file, the request.
    int RAND_load_file(const char* file, long maxBytes) { return p_RAND_load_file(file, maxBytes); }
    // An RSA key with exponent 65537 (NULL raises "!RSA_generate_key");
    // progress gets ".", "+", "*" or " " per step the generator reports.
    EVP_PKEY* GenerateRsaKey(int bits, const std::function<void(char)>& progress);
    // What the generator's callback reads: its progress and its step.
    void* KeygenAppData(EVP_PKEY_CTX* ctx);
    int KeygenStage(EVP_PKEY_CTX* ctx);
    PKCS8_PRIV_KEY_INFO* EVP_PKEY2PKCS8(const EVP_PKEY* key);      // guarded
    X509_SIG* PKCS8_encrypt(int pbeNid, const EVP_CIPHER* cipher, const char* pass, int passLength,
                            unsigned char* salt, int saltLength, int iterations,
                            PKCS8_PRIV_KEY_INFO* info);              // guarded
    void PEM_write_bio_PKCS8(BIO* b, X509_SIG* sealed);            // guarded
    void PKCS8_PRIV_KEY_INFO_free(PKCS8_PRIV_KEY_INFO* info) { p_PKCS8_PRIV_KEY_INFO_free(info); }
    void X509_SIG_free(X509_SIG* sealed) { p_X509_SIG_free(sealed); }
    const EVP_CIPHER* EVP_aes_256_cbc() { return p_EVP_aes_256_cbc(); }
    const EVP_MD* EVP_sha256() { return p_EVP_sha256(); }
    X509_REQ* X509_REQ_new();                                      // guarded
    void X509_REQ_set_version(X509_REQ* request, long version);    // guarded
    X509_NAME* X509_NAME_new();                                    // guarded
    void X509_NAME_add_entry_by_txt(X509_NAME* name, const char* field, int type,
                                    const std::string& value);     // guarded
    void X509_REQ_set_subject_name(X509_REQ* request, X509_NAME* name);  // guarded
    void X509_REQ_set_pubkey(X509_REQ* request, EVP_PKEY* key);    // guarded
    void X509_REQ_sign(X509_REQ* request, EVP_PKEY* key, const EVP_MD* md);  // guarded
    void PEM_write_bio_X509_REQ(BIO* b, X509_REQ* request);        // guarded
    void X509_REQ_free(X509_REQ* request) { p_X509_REQ_free(request); }
    void X509_NAME_free(X509_NAME* name) { p_X509_NAME_free(name); }
    // A memory BIO (guarded) and what it holds.
    BIO* BIO_new_mem();
    long BIO_mem_data(BIO* b, char** data) { return p_BIO_ctrl(b, BIO_CTRL_INFO, 0, data); }
    // A BIO of a method of the program's own (security/socket_bio.h): the
    // method (guarded), the BIO (guarded) and what its calls use.
    BIO_METHOD* BIO_meth_new(const char* name, int (*read)(BIO*, char*, int),
                             int (*write)(BIO*, const char*, int), long (*ctrl)(BIO*, int, long, void*));
    BIO* BIO_new_initialized(const BIO_METHOD* method, void* data);
    void* BIO_get_data(BIO* b) { return p_BIO_get_data(b); }
    void BIO_set_flags(BIO* b, int flags) { p_BIO_set_flags(b, flags); }
    void BIO_clear_flags(BIO* b, int flags) { p_BIO_clear_flags(b, flags); }
    // What the check of the server's key in the handshake's verification
    // reads and sets: the certificate met, its depth, its key's strength in
    // bits of security (an RSA key's or an EC key's alike), the verdict.
    X509* X509_STORE_CTX_get_current_cert(const X509_STORE_CTX* ctx) { return p_X509_STORE_CTX_get_current_cert(ctx); }
    int X509_STORE_CTX_get_error_depth(const X509_STORE_CTX* ctx) { return p_X509_STORE_CTX_get_error_depth(ctx); }
    void X509_STORE_CTX_set_error(X509_STORE_CTX* ctx, int error) { p_X509_STORE_CTX_set_error(ctx, error); }
    EVP_PKEY* X509_get0_pubkey(const X509* x) { return p_X509_get0_pubkey(x); }
    int EVP_PKEY_get_security_bits(const EVP_PKEY* key) { return p_EVP_PKEY_get_security_bits(key); }

private:
    decltype(&::OpenSSL_version) p_OpenSSL_version = nullptr;
    decltype(&::OPENSSL_init_crypto) p_OPENSSL_init_crypto = nullptr;
    decltype(&::SHA1) p_SHA1 = nullptr;
    decltype(&::MD5) p_MD5 = nullptr;
    decltype(&::RAND_load_file) p_RAND_load_file = nullptr;
    void *p_RSA_generate_key = nullptr, *p_BIO_new = nullptr, *p_BIO_s_file = nullptr;
    decltype(&::RSA_size) p_RSA_size = nullptr;
    decltype(&::RSA_sign) p_RSA_sign = nullptr;
    decltype(&::RSA_verify) p_RSA_verify = nullptr;
    decltype(&::BIO_ctrl) p_BIO_ctrl = nullptr;
    decltype(&::BIO_new_file) p_BIO_new_file = nullptr;
    decltype(&::BIO_free) p_BIO_free = nullptr;
    decltype(&::BIO_vprintf) p_BIO_vprintf = nullptr;
    decltype(&::BIO_write) p_BIO_write = nullptr;
    decltype(&::BIO_number_read) p_BIO_number_read = nullptr;
    decltype(&::BIO_number_written) p_BIO_number_written = nullptr;
    void *p_EVP_PKEY_new = nullptr, *p_EVP_PKEY_assign = nullptr;
    decltype(&::EVP_PKEY_get_bits) p_EVP_PKEY_get_bits = nullptr;
    decltype(&::EVP_PKEY_free) p_EVP_PKEY_free = nullptr;
    decltype(&::EVP_PKEY_get1_RSA) p_EVP_PKEY_get1_RSA = nullptr;
    decltype(&::EVP_PKEY2PKCS8) p_EVP_PKEY2PKCS8 = nullptr;
    decltype(&::PKCS8_encrypt) p_PKCS8_encrypt = nullptr;
    decltype(&::PEM_write_bio_PKCS8) p_PEM_write_bio_PKCS8 = nullptr;
    decltype(&::PEM_write_bio_X509_REQ) p_PEM_write_bio_X509_REQ = nullptr;
    decltype(&::PEM_write_bio_X509) p_PEM_write_bio_X509 = nullptr;
    decltype(&::X509_REQ_new) p_X509_REQ_new = nullptr;
    decltype(&::X509_REQ_set_version) p_X509_REQ_set_version = nullptr;
    decltype(&::X509_NAME_new) p_X509_NAME_new = nullptr;
    decltype(&::X509_NAME_add_entry_by_txt) p_X509_NAME_add_entry_by_txt = nullptr;
    decltype(&::X509_REQ_set_subject_name) p_X509_REQ_set_subject_name = nullptr;
    decltype(&::X509_REQ_set_pubkey) p_X509_REQ_set_pubkey = nullptr;
    decltype(&::X509_REQ_sign) p_X509_REQ_sign = nullptr;
    decltype(&::X509_get_subject_name) p_X509_get_subject_name = nullptr;
    decltype(&::X509_NAME_oneline) p_X509_NAME_oneline = nullptr;
    decltype(&::X509_get_issuer_name) p_X509_get_issuer_name = nullptr;
    decltype(&::X509_get_pubkey) p_X509_get_pubkey = nullptr;
    decltype(&::X509_free) p_X509_free = nullptr;
    void *p_EVP_md5 = nullptr, *p_CRYPTO_malloc = nullptr, *p_CRYPTO_free = nullptr;
    decltype(&::ERR_print_errors) p_ERR_print_errors = nullptr;
    decltype(&::OSSL_PROVIDER_load) p_OSSL_PROVIDER_load = nullptr;
    decltype(&::OSSL_PROVIDER_unload) p_OSSL_PROVIDER_unload = nullptr;
    decltype(&::X509_VERIFY_PARAM_set1_ip_asc) p_set1_ip_asc = nullptr;
    decltype(&::X509_verify_cert_error_string) p_X509_verify_cert_error_string = nullptr;
    decltype(&::X509_digest) p_X509_digest = nullptr;
    decltype(&::EVP_sha256) p_EVP_sha256 = nullptr;
    decltype(&::PEM_read_bio_X509) p_PEM_read_bio_X509 = nullptr;
    decltype(&::OPENSSL_sk_num) p_OPENSSL_sk_num = nullptr;
    decltype(&::OPENSSL_sk_value) p_OPENSSL_sk_value = nullptr;
    decltype(&::RSA_free) p_RSA_free = nullptr;
    decltype(&::ERR_peek_last_error) p_ERR_peek_last_error = nullptr;
    decltype(&::X509_STORE_new) p_X509_STORE_new = nullptr;
    decltype(&::X509_STORE_free) p_X509_STORE_free = nullptr;
    decltype(&::X509_STORE_add_cert) p_X509_STORE_add_cert = nullptr;
    decltype(&::X509_STORE_CTX_new) p_X509_STORE_CTX_new = nullptr;
    decltype(&::X509_STORE_CTX_free) p_X509_STORE_CTX_free = nullptr;
    decltype(&::X509_STORE_CTX_init) p_X509_STORE_CTX_init = nullptr;
    decltype(&::X509_STORE_CTX_set_time) p_X509_STORE_CTX_set_time = nullptr;
    decltype(&::X509_verify_cert) p_X509_verify_cert = nullptr;
    decltype(&::X509_STORE_CTX_get_error) p_X509_STORE_CTX_get_error = nullptr;
    decltype(&::X509_NAME_get_text_by_NID) p_X509_NAME_get_text_by_NID = nullptr;
    // What key generation adds.
    decltype(&::EVP_PKEY_CTX_new_id) p_EVP_PKEY_CTX_new_id = nullptr;
    decltype(&::EVP_PKEY_keygen_init) p_EVP_PKEY_keygen_init = nullptr;
    decltype(&::EVP_PKEY_CTX_set_rsa_keygen_bits) p_EVP_PKEY_CTX_set_rsa_keygen_bits = nullptr;
    decltype(&::EVP_PKEY_CTX_set_cb) p_EVP_PKEY_CTX_set_cb = nullptr;
    decltype(&::EVP_PKEY_CTX_get_keygen_info) p_EVP_PKEY_CTX_get_keygen_info = nullptr;
    decltype(&::EVP_PKEY_CTX_set_app_data) p_EVP_PKEY_CTX_set_app_data = nullptr;
    decltype(&::EVP_PKEY_CTX_get_app_data) p_EVP_PKEY_CTX_get_app_data = nullptr;
    decltype(&::EVP_PKEY_keygen) p_EVP_PKEY_keygen = nullptr;
    decltype(&::EVP_PKEY_CTX_free) p_EVP_PKEY_CTX_free = nullptr;
    decltype(&::PKCS8_PRIV_KEY_INFO_free) p_PKCS8_PRIV_KEY_INFO_free = nullptr;
    decltype(&::X509_SIG_free) p_X509_SIG_free = nullptr;
    decltype(&::EVP_aes_256_cbc) p_EVP_aes_256_cbc = nullptr;
    decltype(&::X509_REQ_free) p_X509_REQ_free = nullptr;
    decltype(&::X509_NAME_free) p_X509_NAME_free = nullptr;
    decltype(&::BIO_s_mem) p_BIO_s_mem = nullptr;
    decltype(&::BIO_new) p_BIO_new_typed = nullptr;
    decltype(&::BIO_new_fd) p_BIO_new_fd = nullptr;
    decltype(&::BIO_get_new_index) p_BIO_get_new_index = nullptr;
    decltype(&::BIO_meth_new) p_BIO_meth_new = nullptr;
    decltype(&::BIO_meth_set_read) p_BIO_meth_set_read = nullptr;
    decltype(&::BIO_meth_set_write) p_BIO_meth_set_write = nullptr;
    decltype(&::BIO_meth_set_ctrl) p_BIO_meth_set_ctrl = nullptr;
    decltype(&::BIO_set_data) p_BIO_set_data = nullptr;
    decltype(&::BIO_get_data) p_BIO_get_data = nullptr;
    decltype(&::BIO_set_init) p_BIO_set_init = nullptr;
    decltype(&::BIO_set_flags) p_BIO_set_flags = nullptr;
    decltype(&::BIO_clear_flags) p_BIO_clear_flags = nullptr;
    decltype(&::X509_STORE_CTX_get_current_cert) p_X509_STORE_CTX_get_current_cert = nullptr;
    decltype(&::X509_STORE_CTX_get_error_depth) p_X509_STORE_CTX_get_error_depth = nullptr;
    decltype(&::X509_STORE_CTX_set_error) p_X509_STORE_CTX_set_error = nullptr;
    decltype(&::X509_get0_pubkey) p_X509_get0_pubkey = nullptr;
    decltype(&::EVP_PKEY_get_security_bits) p_EVP_PKEY_get_security_bits = nullptr;
};

// The SSL library (libssl.so.3).
class libssl32DLL : public TOpenSslLibrary {
public:
    static constexpr char DefaultFile[] = "libssl.so.3";
    libssl32DLL() : TOpenSslLibrary("libssl32DLL: ", "error loading libssl32.dll") {}
    void Load(const std::string& fileName = DefaultFile);

    void SSL_library_init() { p_OPENSSL_init_ssl(OPENSSL_INIT_LOAD_SSL_STRINGS | OPENSSL_INIT_LOAD_CRYPTO_STRINGS, nullptr); }
    const SSL_METHOD* SSLv23_client_method();                       // guarded
    SSL_CTX* SSL_CTX_new(const SSL_METHOD* method);                 // guarded
    void SSL_CTX_free(SSL_CTX* ctx) { p_SSL_CTX_free(ctx); }
    long SSL_CTX_ctrl(SSL_CTX* ctx, int cmd, long larg, void* parg) { return p_SSL_CTX_ctrl(ctx, cmd, larg, parg); }
    void SSL_CTX_set_verify(SSL_CTX* ctx, int mode, SSL_verify_cb check = nullptr) { p_SSL_CTX_set_verify(ctx, mode, check); }
    void SSL_CTX_use_certificate_file(SSL_CTX* ctx, const char* file, int type);  // guarded
    void SSL_CTX_use_PrivateKey_file(SSL_CTX* ctx, const char* file, int type);   // guarded
    void SSL_CTX_check_private_key(SSL_CTX* ctx);                                 // guarded
    void SSL_CTX_set_default_passwd_cb_userdata(SSL_CTX* ctx, void* u) { p_SSL_CTX_set_default_passwd_cb_userdata(ctx, u); }
    void SSL_CTX_set_cipher_list(SSL_CTX* ctx, const char* list);                 // guarded
    void SSL_CTX_load_verify_locations(SSL_CTX* ctx, const char* file, const char* path);  // guarded
    SSL* SSL_new(SSL_CTX* ctx);                                                   // checked
    void SSL_set_bio(SSL* s, BIO* r, BIO* w) { p_SSL_set_bio(s, r, w); }
    void SSL_set_connect_state(SSL* s) { p_SSL_set_connect_state(s); }
    STACK_OF(X509) * SSL_get_peer_cert_chain(const SSL* s) { return p_SSL_get_peer_cert_chain(s); }
    X509* SSL_get_peer_certificate(const SSL* s) { return p_SSL_get1_peer_certificate(s); }
    STACK_OF(X509_NAME) * SSL_get_client_CA_list(const SSL* s) { return p_SSL_get_client_CA_list(s); }
    char* SSL_get_shared_ciphers(const SSL* s, char* buf, int size) { return p_SSL_get_shared_ciphers(s, buf, size); }
    BIO* SSL_get_rbio(const SSL* s) { return p_SSL_get_rbio(s); }
    BIO* SSL_get_wbio(const SSL* s) { return p_SSL_get_wbio(s); }
    const SSL_CIPHER* SSL_get_current_cipher(const SSL* s) { return p_SSL_get_current_cipher(s); }
    const char* SSL_CIPHER_get_version(const SSL_CIPHER* c) { return p_SSL_CIPHER_get_version(c); }
    const char* SSL_CIPHER_get_name(const SSL_CIPHER* c) { return p_SSL_CIPHER_get_name(c); }
    int SSL_read(SSL* s, void* buf, int n) { return p_SSL_read(s, buf, n); }
    int SSL_write(SSL* s, const void* buf, int n) { return p_SSL_write(s, buf, n); }
    int SSL_get_error(const SSL* s, int ret) { return p_SSL_get_error(s, ret); }
    // Beyond the original table: what the safe session needs.
    int SSL_set1_host(SSL* s, const char* host) { return p_SSL_set1_host(s, host); }
    X509_VERIFY_PARAM* SSL_get0_param(SSL* s) { return p_SSL_get0_param(s); }
    int SSL_CTX_set_purpose(SSL_CTX* ctx, int purpose) { return p_SSL_CTX_set_purpose(ctx, purpose); }
    long SSL_get_verify_result(const SSL* s) { return p_SSL_get_verify_result(s); }
    void SSL_free(SSL* s) { p_SSL_free(s); }
    int SSL_session_reused(const SSL* s) { return p_SSL_session_reused(s); }
    int SSL_pending(const SSL* s) { return p_SSL_pending(s); }
    // Bytes read ahead from the socket and not yet decrypted count too.
    int SSL_has_pending(const SSL* s) { return p_SSL_has_pending(s); }
    const char* SSL_get_version(const SSL* s) { return p_SSL_get_version(s); }
    // The key and certificate a context holds, through a connection made on it.
    EVP_PKEY* SSL_get_privatekey(const SSL* s) { return p_SSL_get_privatekey(s); }
    X509* SSL_get_certificate(const SSL* s) { return p_SSL_get_certificate(s); }

private:
    decltype(&::OPENSSL_init_ssl) p_OPENSSL_init_ssl = nullptr;
    decltype(&::TLS_client_method) p_TLS_client_method = nullptr;
    decltype(&::SSL_CTX_new) p_SSL_CTX_new = nullptr;
    decltype(&::SSL_CTX_free) p_SSL_CTX_free = nullptr;
    decltype(&::SSL_CTX_ctrl) p_SSL_CTX_ctrl = nullptr;
    decltype(&::SSL_CTX_set_verify) p_SSL_CTX_set_verify = nullptr;
    decltype(&::SSL_CTX_use_certificate_file) p_SSL_CTX_use_certificate_file = nullptr;
    decltype(&::SSL_get_certificate) p_SSL_get_certificate = nullptr;
    decltype(&::SSL_CTX_use_PrivateKey_file) p_SSL_CTX_use_PrivateKey_file = nullptr;
    decltype(&::SSL_CTX_check_private_key) p_SSL_CTX_check_private_key = nullptr;
    decltype(&::SSL_CTX_set_default_passwd_cb_userdata) p_SSL_CTX_set_default_passwd_cb_userdata = nullptr;
    decltype(&::SSL_CTX_set_cipher_list) p_SSL_CTX_set_cipher_list = nullptr;
    decltype(&::SSL_CTX_load_verify_locations) p_SSL_CTX_load_verify_locations = nullptr;
    decltype(&::SSL_new) p_SSL_new = nullptr;
    decltype(&::SSL_set_bio) p_SSL_set_bio = nullptr;
    decltype(&::SSL_set_connect_state) p_SSL_set_connect_state = nullptr;
    decltype(&::SSL_get_peer_cert_chain) p_SSL_get_peer_cert_chain = nullptr;
    decltype(&::SSL_get1_peer_certificate) p_SSL_get1_peer_certificate = nullptr;
    decltype(&::SSL_get_client_CA_list) p_SSL_get_client_CA_list = nullptr;
    decltype(&::SSL_get_shared_ciphers) p_SSL_get_shared_ciphers = nullptr;
    decltype(&::SSL_get_rbio) p_SSL_get_rbio = nullptr;
    decltype(&::SSL_get_wbio) p_SSL_get_wbio = nullptr;
    decltype(&::SSL_get_current_cipher) p_SSL_get_current_cipher = nullptr;
    decltype(&::SSL_CIPHER_get_version) p_SSL_CIPHER_get_version = nullptr;
    decltype(&::SSL_CIPHER_get_name) p_SSL_CIPHER_get_name = nullptr;
    void *p_SSL_get_session = nullptr, *p_SSL_SESSION_print = nullptr;
    decltype(&::SSL_read) p_SSL_read = nullptr;
    decltype(&::SSL_write) p_SSL_write = nullptr;
    decltype(&::SSL_get_error) p_SSL_get_error = nullptr;
    decltype(&::SSL_get_privatekey) p_SSL_get_privatekey = nullptr;
    decltype(&::SSL_set1_host) p_SSL_set1_host = nullptr;
    decltype(&::SSL_get0_param) p_SSL_get0_param = nullptr;
    decltype(&::SSL_CTX_set_purpose) p_SSL_CTX_set_purpose = nullptr;
    decltype(&::SSL_get_verify_result) p_SSL_get_verify_result = nullptr;
    decltype(&::SSL_free) p_SSL_free = nullptr;
    decltype(&::SSL_session_reused) p_SSL_session_reused = nullptr;
    decltype(&::SSL_pending) p_SSL_pending = nullptr;
    decltype(&::SSL_has_pending) p_SSL_has_pending = nullptr;
    decltype(&::SSL_get_version) p_SSL_get_version = nullptr;
};

// The program-wide bindings, unbound until the start-up loads them.
libeay32DLL& LibEay32();
libssl32DLL& LibSsl32();

#pragma GCC diagnostic pop
