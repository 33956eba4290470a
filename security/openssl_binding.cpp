/*
 * Opens the two OpenSSL libraries at run time, binds their functions by name and wraps the ones
 * used so that a failure becomes an SSLException. Load must fill the slots of a library before its
 * wrappers are called, and the first absent export ends it with an exception. LibEay32 and
 * LibSsl32 hand out one shared object each. Objects returned by the creating wrappers generally
 * belong to the caller, who frees them through the matching free function. The certificate helpers
 * report failure by an empty text, a null pointer or a reason instead of throwing.
 */
#include "security/openssl_binding.h"

#include "core/log/syslog.h"
#include "core/values/exceptions.h"

#include <openssl/provider.h>

#include <cerrno>
#include <cstdio>
#include <dlfcn.h>
#include <unistd.h>

namespace {
// The pointer type comes from the member being filled, and the cast checks nothing: the member's
// declaration must match the export's real signature.
template <class F>
void slot(F& target, void* address)
{
    target = reinterpret_cast<F>(address);
}
} // namespace

// Reports errno as it stands at the call, so code that knows the cause must set errno just before
// and let nothing else change it in between.
void TOpenSslLibrary::RaiseError(const std::string& text) const
{
    throw SSLException(prefix + text + " code: " + std::to_string(errno));
}

void TOpenSslLibrary::open(const std::string& fileName)
{
    // Cleared so that a code left by an earlier call is not reported as the reason for this
    // failure.
    errno = 0;
    handle = ::dlopen(fileName.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        // dlopen describes its failure through dlerror and need not set errno, so ENOENT fills in
        // when errno is still 0. The code is saved here because writing the log may change errno
        // before RaiseError reads it.
        const int code = errno ? errno : ENOENT;
        if (const char* why = ::dlerror())
            SysLog(std::string(prefix) + why);
        errno = code;
        RaiseError(loadError);
    }
}

// Looks up exportName but names shown in the error. If "OpenSSL_version" were absent, the message
// would read "GetProcAddress: SSLeay_version", followed by the code of ENOENT.
void* TOpenSslLibrary::bind(const char* exportName, const char* shown)
{
    ::dlerror();
    void* address = ::dlsym(handle, exportName);
    if (!address) {
        errno = ENOENT;
        RaiseError(std::string("GetProcAddress: ") + shown);
    }
    return address;
}

// ---- crypto -----------------------------------------------------------------

void libeay32DLL::Load(const std::string& fileName)
{
    open(fileName);
    // The original table's order; an entry that OpenSSL 3 renamed is bound
    // to its successor under the original name's message.
    slot(p_OpenSSL_version, bind("OpenSSL_version", "SSLeay_version"));
    slot(p_OPENSSL_init_crypto, bind("OPENSSL_init_crypto", "OpenSSL_add_all_algorithms_conf"));
    slot(p_SHA1, bind("SHA1", "sha1"));
    slot(p_MD5, bind("MD5", "MD5"));
    slot(p_RAND_load_file, bind("RAND_load_file", "RAND_load_file"));
    // Kept as an untyped address; GenerateRsaKey below makes its keys through the EVP_PKEY_CTX
    // functions instead.
    p_RSA_generate_key = bind("RSA_generate_key", "RSA_generate_key");
    slot(p_RSA_size, bind("RSA_size", "RSA_size"));
    slot(p_RSA_sign, bind("RSA_sign", "RSA_sign"));
    slot(p_RSA_verify, bind("RSA_verify", "RSA_verify"));
    p_BIO_new = bind("BIO_new", "BIO_new");
    p_BIO_s_file = bind("BIO_s_file", "BIO_s_file");
    // Several BIO operations, reading a memory BIO's contents among them, are macros over BIO_ctrl
    // in OpenSSL's headers and have no export of their own to bind.
    slot(p_BIO_ctrl, bind("BIO_ctrl", "BIO_ctrl"));
    slot(p_BIO_new_file, bind("BIO_new_file", "BIO_new_file"));
    slot(p_BIO_free, bind("BIO_free", "BIO_free"));
    // The va_list form is bound because BIO_printf below cannot pass its own variable arguments on
    // to another variadic function.
    slot(p_BIO_vprintf, bind("BIO_vprintf", "BIO_vprintf"));
    slot(p_BIO_write, bind("BIO_write", "BIO_write"));
    slot(p_BIO_number_read, bind("BIO_number_read", "BIO_number_read"));
    slot(p_BIO_number_written, bind("BIO_number_written", "BIO_number_written"));
    p_EVP_PKEY_new = bind("EVP_PKEY_new", "EVP_PKEY_new");
    p_EVP_PKEY_assign = bind("EVP_PKEY_assign", "EVP_PKEY_assign");
    slot(p_EVP_PKEY2PKCS8, bind("EVP_PKEY2PKCS8", "EVP_PKEY2PKCS8_broken"));
    slot(p_EVP_PKEY_get_bits, bind("EVP_PKEY_get_bits", "EVP_PKEY_bits"));
    slot(p_EVP_PKEY_free, bind("EVP_PKEY_free", "EVP_PKEY_free"));
    slot(p_EVP_PKEY_get1_RSA, bind("EVP_PKEY_get1_RSA", "EVP_PKEY_get1_RSA"));
    slot(p_PKCS8_encrypt, bind("PKCS8_encrypt", "PKCS8_encrypt"));
    slot(p_PEM_write_bio_PKCS8, bind("PEM_write_bio_PKCS8", "PEM_write_bio_PKCS8"));
    slot(p_PEM_write_bio_X509_REQ, bind("PEM_write_bio_X509_REQ", "PEM_write_bio_X509_REQ"));
    slot(p_PEM_write_bio_X509, bind("PEM_write_bio_X509", "PEM_write_bio_X509"));
    slot(p_X509_REQ_new, bind("X509_REQ_new", "X509_REQ_new"));
    slot(p_X509_REQ_set_version, bind("X509_REQ_set_version", "X509_REQ_set_version"));
    slot(p_X509_NAME_new, bind("X509_NAME_new", "X509_NAME_new"));
    slot(p_X509_NAME_add_entry_by_txt, bind("X509_NAME_add_entry_by_txt", "X509_NAME_add_entry_by_txt"));
    slot(p_X509_REQ_set_subject_name, bind("X509_REQ_set_subject_name", "X509_REQ_set_subject_name"));
    slot(p_X509_REQ_set_pubkey, bind("X509_REQ_set_pubkey", "X509_REQ_set_pubkey"));
    slot(p_X509_REQ_sign, bind("X509_REQ_sign", "X509_REQ_sign"));
    slot(p_X509_get_subject_name, bind("X509_get_subject_name", "X509_get_subject_name"));
    slot(p_X509_NAME_oneline, bind("X509_NAME_oneline", "X509_NAME_oneline"));
    slot(p_X509_get_issuer_name, bind("X509_get_issuer_name", "X509_get_issuer_name"));
    slot(p_X509_get_pubkey, bind("X509_get_pubkey", "X509_get_pubkey"));
    slot(p_X509_free, bind("X509_free", "X509_free"));
    p_EVP_md5 = bind("EVP_md5", "EVP_md5");
    p_CRYPTO_malloc = bind("CRYPTO_malloc", "CRYPTO_malloc");
    p_CRYPTO_free = bind("CRYPTO_free", "CRYPTO_free");
    slot(p_ERR_print_errors, bind("ERR_print_errors", "ERR_print_errors"));
    // What the verified session and the CA check add.
    slot(p_OSSL_PROVIDER_load, bind("OSSL_PROVIDER_load", "OSSL_PROVIDER_load"));
    slot(p_OSSL_PROVIDER_unload, bind("OSSL_PROVIDER_unload", "OSSL_PROVIDER_unload"));
    slot(p_set1_ip_asc, bind("X509_VERIFY_PARAM_set1_ip_asc", "X509_VERIFY_PARAM_set1_ip_asc"));
    slot(p_X509_verify_cert_error_string, bind("X509_verify_cert_error_string", "X509_verify_cert_error_string"));
    slot(p_X509_digest, bind("X509_digest", "X509_digest"));
    slot(p_EVP_sha256, bind("EVP_sha256", "EVP_sha256"));
    slot(p_PEM_read_bio_X509, bind("PEM_read_bio_X509", "PEM_read_bio_X509"));
    slot(p_OPENSSL_sk_num, bind("OPENSSL_sk_num", "OPENSSL_sk_num"));
    slot(p_OPENSSL_sk_value, bind("OPENSSL_sk_value", "OPENSSL_sk_value"));
    // What the signatures add: the keys are freed, and a signer's
    // certificate is checked against the exchange's CA.
    slot(p_RSA_free, bind("RSA_free", "RSA_free"));
    slot(p_ERR_peek_last_error, bind("ERR_peek_last_error", "ERR_peek_last_error"));
    slot(p_X509_STORE_new, bind("X509_STORE_new", "X509_STORE_new"));
    slot(p_X509_STORE_free, bind("X509_STORE_free", "X509_STORE_free"));
    slot(p_X509_STORE_add_cert, bind("X509_STORE_add_cert", "X509_STORE_add_cert"));
    slot(p_X509_STORE_CTX_new, bind("X509_STORE_CTX_new", "X509_STORE_CTX_new"));
    slot(p_X509_STORE_CTX_free, bind("X509_STORE_CTX_free", "X509_STORE_CTX_free"));
    slot(p_X509_STORE_CTX_init, bind("X509_STORE_CTX_init", "X509_STORE_CTX_init"));
    slot(p_X509_STORE_CTX_set_time, bind("X509_STORE_CTX_set_time", "X509_STORE_CTX_set_time"));
    slot(p_X509_verify_cert, bind("X509_verify_cert", "X509_verify_cert"));
    slot(p_X509_STORE_CTX_get_error, bind("X509_STORE_CTX_get_error", "X509_STORE_CTX_get_error"));
    slot(p_X509_NAME_get_text_by_NID, bind("X509_NAME_get_text_by_NID", "X509_NAME_get_text_by_NID"));
    // What key generation adds.
    slot(p_EVP_PKEY_CTX_new_id, bind("EVP_PKEY_CTX_new_id", "EVP_PKEY_CTX_new_id"));
    slot(p_EVP_PKEY_keygen_init, bind("EVP_PKEY_keygen_init", "EVP_PKEY_keygen_init"));
    slot(p_EVP_PKEY_CTX_set_rsa_keygen_bits, bind("EVP_PKEY_CTX_set_rsa_keygen_bits", "EVP_PKEY_CTX_set_rsa_keygen_bits"));
    slot(p_EVP_PKEY_CTX_set_cb, bind("EVP_PKEY_CTX_set_cb", "EVP_PKEY_CTX_set_cb"));
    slot(p_EVP_PKEY_CTX_get_keygen_info, bind("EVP_PKEY_CTX_get_keygen_info", "EVP_PKEY_CTX_get_keygen_info"));
    slot(p_EVP_PKEY_CTX_set_app_data, bind("EVP_PKEY_CTX_set_app_data", "EVP_PKEY_CTX_set_app_data"));
    slot(p_EVP_PKEY_CTX_get_app_data, bind("EVP_PKEY_CTX_get_app_data", "EVP_PKEY_CTX_get_app_data"));
    slot(p_EVP_PKEY_keygen, bind("EVP_PKEY_keygen", "EVP_PKEY_keygen"));
    slot(p_EVP_PKEY_CTX_free, bind("EVP_PKEY_CTX_free", "EVP_PKEY_CTX_free"));
    slot(p_PKCS8_PRIV_KEY_INFO_free, bind("PKCS8_PRIV_KEY_INFO_free", "PKCS8_PRIV_KEY_INFO_free"));
    slot(p_X509_SIG_free, bind("X509_SIG_free", "X509_SIG_free"));
    slot(p_EVP_aes_256_cbc, bind("EVP_aes_256_cbc", "EVP_aes_256_cbc"));
    slot(p_X509_REQ_free, bind("X509_REQ_free", "X509_REQ_free"));
    slot(p_X509_NAME_free, bind("X509_NAME_free", "X509_NAME_free"));
    slot(p_BIO_s_mem, bind("BIO_s_mem", "BIO_s_mem"));
    // Gives the address found above its real type without a second lookup, so this line must stay
    // after the one that binds p_BIO_new.
    slot(p_BIO_new_typed, p_BIO_new);
    slot(p_BIO_new_fd, bind("BIO_new_fd", "BIO_new_fd"));
    slot(p_BIO_get_new_index, bind("BIO_get_new_index", "BIO_get_new_index"));
    slot(p_BIO_meth_new, bind("BIO_meth_new", "BIO_meth_new"));
    slot(p_BIO_meth_set_read, bind("BIO_meth_set_read", "BIO_meth_set_read"));
    slot(p_BIO_meth_set_write, bind("BIO_meth_set_write", "BIO_meth_set_write"));
    slot(p_BIO_meth_set_ctrl, bind("BIO_meth_set_ctrl", "BIO_meth_set_ctrl"));
    slot(p_BIO_set_data, bind("BIO_set_data", "BIO_set_data"));
    slot(p_BIO_get_data, bind("BIO_get_data", "BIO_get_data"));
    slot(p_BIO_set_init, bind("BIO_set_init", "BIO_set_init"));
    slot(p_BIO_set_flags, bind("BIO_set_flags", "BIO_set_flags"));
    slot(p_BIO_clear_flags, bind("BIO_clear_flags", "BIO_clear_flags"));
    slot(p_X509_STORE_CTX_get_current_cert, bind("X509_STORE_CTX_get_current_cert", "X509_STORE_CTX_get_current_cert"));
    slot(p_X509_STORE_CTX_get_error_depth, bind("X509_STORE_CTX_get_error_depth", "X509_STORE_CTX_get_error_depth"));
    slot(p_X509_STORE_CTX_set_error, bind("X509_STORE_CTX_set_error", "X509_STORE_CTX_set_error"));
    slot(p_X509_get0_pubkey, bind("X509_get0_pubkey", "X509_get0_pubkey"));
    slot(p_EVP_PKEY_get_security_bits, bind("EVP_PKEY_get_security_bits", "EVP_PKEY_get_security_bits"));
}

namespace {
// The default and the legacy provider, unloaded when the process exits.
// OpenSSL's exit clean-up frees everything it loaded itself but leaves a
// provider loaded by name, with the library context and the methods it
// holds; a provider unloaded after that clean-up crashes it.
class TNamedProviders {
public:
    // The null context means the process's default one. A provider that does not load is logged
    // and left null, and the program goes on without it.
    TNamedProviders(decltype(&::OSSL_PROVIDER_load) load, decltype(&::OSSL_PROVIDER_unload) unload)
        : unload(unload)
    {
        // Loading the legacy provider unloads the implicit default one, so
        // both are named.  Without the legacy one a key file in the old PBE
        // cannot be read, and the private-key stage says so.
        defaults = load(nullptr, "default");
        if (!defaults)
            SysLog("libeay32DLL: the default provider could not be loaded");
        legacy = load(nullptr, "legacy");
        if (!legacy)
            SysLog("libeay32DLL: the legacy provider could not be loaded");
    }
    // Unloads in the reverse order of loading and skips a provider that never loaded.
    ~TNamedProviders()
    {
        if (legacy)
            unload(legacy);
        if (defaults)
            unload(defaults);
    }
    // A copy would unload the same providers a second time.
    TNamedProviders(const TNamedProviders&) = delete;
    TNamedProviders& operator=(const TNamedProviders&) = delete;

private:
    // The function's address is held here, so the destructor does not have to reach back into the
    // binding object at exit.
    decltype(&::OSSL_PROVIDER_unload) unload;
    OSSL_PROVIDER* defaults = nullptr;
    OSSL_PROVIDER* legacy = nullptr;
};
} // namespace

// Needs the slots that Load fills. Later calls repeat the initialization, which OpenSSL tolerates,
// but do not load the providers again.
void libeay32DLL::OPENSSL_add_all_algorithms_conf()
{
    p_OPENSSL_init_crypto(OPENSSL_INIT_ADD_ALL_CIPHERS | OPENSSL_INIT_ADD_ALL_DIGESTS
                              | OPENSSL_INIT_LOAD_CONFIG,
                          nullptr);
    // The providers belong to the process's default library context, so
    // they are loaded once per process.  OpenSSL registered its exit
    // clean-up at its first call, above; a static built after that is
    // destroyed before it runs, so the providers are gone when it frees the
    // rest and a leak check at exit finds nothing of OpenSSL's left.
    static const TNamedProviders providers(p_OSSL_PROVIDER_load, p_OSSL_PROVIDER_unload);
}

// With BIO_CLOSE the descriptor is taken over even on failure, so the caller must not close it
// afterwards in either case. With another flag it stays the caller's. A negative descriptor raises
// without reaching OpenSSL.
BIO* libeay32DLL::BIO_new_fd(int fd, int closeFlag)
{
    BIO* b = fd < 0 ? nullptr : p_BIO_new_fd(fd, closeFlag);
    if (!b) {
        if (fd >= 0 && closeFlag == BIO_CLOSE)
            ::close(fd); // it was the BIO's to close
        RaiseError("!BIO_new_fd");
    }
    return b;
}

// OpenSSL answers 0 for a null BIO, so passing null raises here. Callers that may hold none have
// to test first.
void libeay32DLL::BIO_free(BIO* b)
{
    if (p_BIO_free(b) == 0)
        RaiseError("!BIO_free");
}

// The result of the formatting call is not checked, so a failed write goes unnoticed here, unlike
// in BIO_write.
void libeay32DLL::BIO_printf(BIO* b, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    p_BIO_vprintf(b, format, args);
    va_end(args);
}

// Only 0 raises. A negative result, which can mean that the write should be retried, and a count
// shorter than length are both returned, so the caller must look at the value.
int libeay32DLL::BIO_write(BIO* b, const void* data, int length)
{
    const int n = p_BIO_write(b, data, length);
    if (n == 0)
        RaiseError("!BIO_write");
    return n;
}

void libeay32DLL::PEM_write_bio_X509(BIO* b, X509* x)
{
    if (p_PEM_write_bio_X509(b, x) == 0)
        RaiseError("!PEM_write_bio_X509");
}

// The buffer size includes the closing zero, so a name longer than 1023 characters comes back cut.
// A failure gives an empty text.
std::string libeay32DLL::X509_NAME_oneline(const X509_NAME* name)
{
    char buf[1024] = {};
    if (!p_X509_NAME_oneline(name, buf, int(sizeof buf)))
        return {};
    return buf;
}

// The key comes with its own reference: the caller releases it with EVP_PKEY_free, and it stays
// valid after the certificate is freed.
EVP_PKEY* libeay32DLL::X509_get_pubkey(X509* x)
{
    EVP_PKEY* key = p_X509_get_pubkey(x);
    if (!key)
        RaiseError("X509_get_pubkey == NULL");
    return key;
}

// Gives the SHA-256 digest of the first certificate in the file as hex pairs joined by colons: 32
// bytes make 64 digits and 31 colons, 95 characters. A file that cannot be opened or parsed gives
// an empty text.
std::string libeay32DLL::CertFingerprint(const std::string& pemFile)
{
    BIO* in = p_BIO_new_file(pemFile.c_str(), "rb");
    if (!in)
        return {};
    X509* x = p_PEM_read_bio_X509(in, nullptr, nullptr, nullptr);
    // The parsed certificate does not depend on the BIO, so the BIO can go before the result is
    // tested. The raw slot is used because the wrapper could throw and leave the certificate
    // unfreed.
    p_BIO_free(in);
    if (!x)
        return {};
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    const int ok = p_X509_digest(x, p_EVP_sha256(), md, &n);
    p_X509_free(x);
    if (!ok)
        return {};
    std::string text;
    // Room for two digits, a colon and the closing zero.
    char hex[4];
    for (unsigned int i = 0; i < n; ++i) {
        // The last byte gets no colon: the bytes 0A and FF become "0A:FF".
        std::snprintf(hex, sizeof hex, i + 1 < n ? "%02X:" : "%02X", md[i]);
        text += hex;
    }
    return text;
}

// Returns a counted reference, to be released with RSA_free apart from the EVP_PKEY it came from.
RSA* libeay32DLL::EVP_PKEY_get1_RSA(EVP_PKEY* key)
{
    RSA* rsa = p_EVP_PKEY_get1_RSA(key);
    if (!rsa)
        RaiseError("!EVP_PKEY_get1_RSA");
    return rsa;
}

// Null stands both for a file that cannot be opened and for one without a readable PEM
// certificate. Otherwise the caller owns the result and frees it with X509_free.
X509* libeay32DLL::ReadCertificate(const std::string& pemFile)
{
    BIO* in = p_BIO_new_file(pemFile.c_str(), "rb");
    if (!in)
        return nullptr;
    X509* x = p_PEM_read_bio_X509(in, nullptr, nullptr, nullptr);
    p_BIO_free(in);
    return x;
}

// An empty answer means the certificate verified; any other text is the reason it did not. The
// store is built for this call and holds just the given CA, so the system's trusted certificates
// play no part.
std::string libeay32DLL::VerifyCertificate(X509* cert, X509* ca, time_t at)
{
    X509_STORE* store = p_X509_STORE_new();
    X509_STORE_CTX* ctx = p_X509_STORE_CTX_new();
    std::string why;
    // The order matters: the allocations are tested before use, and the CA is in the store before
    // the context is tied to it. The store takes its own reference to the CA, so the caller still
    // owns the one passed in.
    if (!store || !ctx || !p_X509_STORE_add_cert(store, ca) || !p_X509_STORE_CTX_init(ctx, store, cert, nullptr)) {
        why = "the check could not be set up";
    } else {
        // The time is set after the init call, which resets the context's parameters. Validity
        // dates are then judged at that moment instead of the current time.
        p_X509_STORE_CTX_set_time(ctx, 0, at);
        // Success is exactly 1; both 0 for a refused certificate and a negative value for an
        // internal error count as failure.
        if (p_X509_verify_cert(ctx) != 1)
            why = p_X509_verify_cert_error_string(p_X509_STORE_CTX_get_error(ctx));
    }
    // The context points into the store, so it is freed first. The reason is already copied into a
    // string by then.
    if (ctx)
        p_X509_STORE_CTX_free(ctx);
    if (store)
        p_X509_STORE_free(store);
    return why;
}

// A subject without a common name makes the call return a negative number, which becomes an empty
// text. Names beyond 255 characters are cut to fit the buffer with its closing zero.
std::string libeay32DLL::CommonName(X509* cert)
{
    char buf[256] = {};
    const int n = p_X509_NAME_get_text_by_NID(p_X509_get_subject_name(cert), NID_commonName, buf, int(sizeof buf));
    return n < 0 ? std::string() : std::string(buf, size_t(n));
}

// ---- SSL --------------------------------------------------------------------

void libssl32DLL::Load(const std::string& fileName)
{
    open(fileName);
    // SSL_load_error_strings and SSL_library_init both became
    // OPENSSL_init_ssl; it is looked up under each name's message.
    slot(p_OPENSSL_init_ssl, bind("OPENSSL_init_ssl", "SSL_load_error_strings"));
    slot(p_TLS_client_method, bind("TLS_client_method", "SSLv23_client_method"));
    slot(p_OPENSSL_init_ssl, bind("OPENSSL_init_ssl", "SSL_library_init"));
    slot(p_SSL_CTX_new, bind("SSL_CTX_new", "SSL_CTX_new"));
    slot(p_SSL_CTX_free, bind("SSL_CTX_free", "SSL_CTX_free"));
    // Many SSL_CTX settings are macros over this one function in OpenSSL's headers, so a single
    // slot serves them.
    slot(p_SSL_CTX_ctrl, bind("SSL_CTX_ctrl", "SSL_CTX_ctrl"));
    slot(p_SSL_CTX_set_verify, bind("SSL_CTX_set_verify", "SSL_CTX_set_verify"));
    slot(p_SSL_CTX_use_certificate_file, bind("SSL_CTX_use_certificate_file", "SSL_CTX_use_certificate_file"));
    slot(p_SSL_get_certificate, bind("SSL_get_certificate", "SSL_get_certificate"));
    slot(p_SSL_CTX_use_PrivateKey_file, bind("SSL_CTX_use_PrivateKey_file", "SSL_CTX_use_PrivateKey_file"));
    slot(p_SSL_CTX_check_private_key, bind("SSL_CTX_check_private_key", "SSL_CTX_check_private_key"));
    slot(p_SSL_CTX_set_default_passwd_cb_userdata,
         bind("SSL_CTX_set_default_passwd_cb_userdata", "SSL_CTX_set_default_passwd_cb_userdata"));
    slot(p_SSL_CTX_set_cipher_list, bind("SSL_CTX_set_cipher_list", "SSL_CTX_set_cipher_list"));
    slot(p_SSL_CTX_load_verify_locations, bind("SSL_CTX_load_verify_locations", "SSL_CTX_load_verify_locations"));
    slot(p_SSL_new, bind("SSL_new", "SSL_new"));
    slot(p_SSL_set_bio, bind("SSL_set_bio", "SSL_set_bio"));
    slot(p_SSL_set_connect_state, bind("SSL_set_connect_state", "SSL_set_connect_state"));
    slot(p_SSL_get_peer_cert_chain, bind("SSL_get_peer_cert_chain", "SSL_get_peer_cert_chain"));
    // The get1 form returns a counted reference, so whoever receives the certificate must free it.
    slot(p_SSL_get1_peer_certificate, bind("SSL_get1_peer_certificate", "SSL_get_peer_certificate"));
    slot(p_SSL_get_client_CA_list, bind("SSL_get_client_CA_list", "SSL_get_client_CA_list"));
    slot(p_SSL_get_shared_ciphers, bind("SSL_get_shared_ciphers", "SSL_get_shared_ciphers"));
    slot(p_SSL_get_rbio, bind("SSL_get_rbio", "SSL_get_rbio"));
    slot(p_SSL_get_wbio, bind("SSL_get_wbio", "SSL_get_wbio"));
    slot(p_SSL_get_current_cipher, bind("SSL_get_current_cipher", "SSL_get_current_cipher"));
    slot(p_SSL_CIPHER_get_version, bind("SSL_CIPHER_get_version", "SSL_CIPHER_get_version"));
    slot(p_SSL_CIPHER_get_name, bind("SSL_CIPHER_get_name", "SSL_CIPHER_get_name"));
    p_SSL_get_session = bind("SSL_get_session", "SSL_get_session");
    // Bound as the table has it, never called: the session report holds no secret.
    p_SSL_SESSION_print = bind("SSL_SESSION_print", "SSL_SESSION_print");
    slot(p_SSL_read, bind("SSL_read", "SSL_read"));
    slot(p_SSL_write, bind("SSL_write", "SSL_write"));
    slot(p_SSL_get_error, bind("SSL_get_error", "SSL_get_error"));
    slot(p_SSL_get_privatekey, bind("SSL_get_privatekey", "SSL_get_privatekey"));
    // What the verified session adds.
    slot(p_SSL_set1_host, bind("SSL_set1_host", "SSL_set1_host"));
    // The pointer this returns still belongs to the SSL object and must not be freed. It is the
    // kind of parameter block that X509_VERIFY_PARAM_set1_ip_asc, bound from the crypto library,
    // works on.
    slot(p_SSL_get0_param, bind("SSL_get0_param", "SSL_get0_param"));
    slot(p_SSL_CTX_set_purpose, bind("SSL_CTX_set_purpose", "SSL_CTX_set_purpose"));
    slot(p_SSL_get_verify_result, bind("SSL_get_verify_result", "SSL_get_verify_result"));
    slot(p_SSL_free, bind("SSL_free", "SSL_free"));
    slot(p_SSL_session_reused, bind("SSL_session_reused", "SSL_session_reused"));
    slot(p_SSL_pending, bind("SSL_pending", "SSL_pending"));
    slot(p_SSL_has_pending, bind("SSL_has_pending", "SSL_has_pending"));
    slot(p_SSL_get_version, bind("SSL_get_version", "SSL_get_version"));
}

// Despite the name this is TLS_client_method, which negotiates the protocol version with the
// server. The method is a constant of the library and is not freed.
const SSL_METHOD* libssl32DLL::SSLv23_client_method()
{
    const SSL_METHOD* m = p_TLS_client_method();
    if (!m)
        RaiseError("SSLv23_client_method == NULL");
    return m;
}

// The caller owns the context and releases it with SSL_CTX_free.
SSL_CTX* libssl32DLL::SSL_CTX_new(const SSL_METHOD* method)
{
    SSL_CTX* ctx = p_SSL_CTX_new(method);
    if (!ctx)
        RaiseError("SSL_CTX_new == NULL");
    return ctx;
}

void libssl32DLL::SSL_CTX_use_certificate_file(SSL_CTX* ctx, const char* file, int type)
{
    if (p_SSL_CTX_use_certificate_file(ctx, file, type) <= 0)
        RaiseError("SSL_CTX_use_certificate_file(..) <= 0");
}

// If the key file is encrypted, its password must already be set on the context, because the file
// is decrypted during this call.
void libssl32DLL::SSL_CTX_use_PrivateKey_file(SSL_CTX* ctx, const char* file, int type)
{
    if (p_SSL_CTX_use_PrivateKey_file(ctx, file, type) <= 0)
        RaiseError("SSL_CTX_use_PrivateKey_file(..) <= 0");
}

// Compares the private key with the certificate, so both have to be loaded into the context before
// it.
void libssl32DLL::SSL_CTX_check_private_key(SSL_CTX* ctx)
{
    if (p_SSL_CTX_check_private_key(ctx) == 0)
        RaiseError("!SSL_CTX_check_private_key(..)");
}

// OpenSSL answers 0 when nothing in the list can be used. The list governs TLS 1.2 and below; the
// TLS 1.3 suites are configured separately.
void libssl32DLL::SSL_CTX_set_cipher_list(SSL_CTX* ctx, const char* list)
{
    if (p_SSL_CTX_set_cipher_list(ctx, list) == 0)
        RaiseError("!SSL_CTX_set_cipher_list(..)");
}

// Either file or path may be null, but with both null OpenSSL reports failure and this raises.
void libssl32DLL::SSL_CTX_load_verify_locations(SSL_CTX* ctx, const char* file, const char* path)
{
    if (p_SSL_CTX_load_verify_locations(ctx, file, path) == 0)
        RaiseError("!SSL_CTX_load_verify_locations(..)");
}

// The new session copies its settings from the context, so the context should be fully configured
// before this call. The caller releases the session with SSL_free.
SSL* libssl32DLL::SSL_new(SSL_CTX* ctx)
{
    SSL* s = p_SSL_new(ctx);
    if (!s)
        RaiseError("SSL_new == NULL");
    return s;
}

// Built at the first call and shared by the whole process; C++ guarantees that the construction
// happens once even when threads race for it.
libeay32DLL& LibEay32()
{
    static libeay32DLL crypto;
    return crypto;
}

libssl32DLL& LibSsl32()
{
    static libssl32DLL ssl;
    return ssl;
}

namespace {
// The generator's steps as the key form shows them.
int keygenStep(EVP_PKEY_CTX* ctx)
{
    // OpenSSL calls back through a plain function pointer that carries no object, so the binding
    // comes from the shared accessor and the progress function from the context's application
    // data.
    libeay32DLL& c = LibEay32();
    auto* progress = static_cast<const std::function<void(char)>*>(c.KeygenAppData(ctx));
    static const char marks[] = {'.', '+', '*', ' '};
    const int stage = c.KeygenStage(ctx);
    // Stages 0 to 3 pick a mark, so stage 1 shows "+"; a stage outside that range shows a blank
    // instead of reading past the array. An empty progress function is skipped, since calling it
    // would throw.
    if (progress && *progress)
        (*progress)(stage >= 0 && stage < 4 ? marks[stage] : ' ');
    // A result of 0 would tell OpenSSL to abandon the generation.
    return 1;
}
} // namespace

void* libeay32DLL::KeygenAppData(EVP_PKEY_CTX* ctx) { return p_EVP_PKEY_CTX_get_app_data(ctx); }
// Index 0 selects the first of the values the generator reports, which is the stage that
// keygenStep turns into a mark.
int libeay32DLL::KeygenStage(EVP_PKEY_CTX* ctx) { return p_EVP_PKEY_CTX_get_keygen_info(ctx, 0); }

// Sets up a context, runs the generator and returns a key that the caller must free with
// EVP_PKEY_free. Any failed step leaves the key null, so one test at the end covers them all.
EVP_PKEY* libeay32DLL::GenerateRsaKey(int bits, const std::function<void(char)>& progress)
{
    EVP_PKEY* key = nullptr;
    EVP_PKEY_CTX* ctx = p_EVP_PKEY_CTX_new_id(EVP_PKEY_RSA, nullptr);
    if (ctx && p_EVP_PKEY_keygen_init(ctx) == 1 && p_EVP_PKEY_CTX_set_rsa_keygen_bits(ctx, bits) == 1) {
        // Only the address of progress is stored. That is enough because the generator runs inside
        // this call, while the reference is still valid. The const_cast satisfies the void
        // pointer, and keygenStep reads it back as const.
        p_EVP_PKEY_CTX_set_app_data(ctx, const_cast<std::function<void(char)>*>(&progress));
        p_EVP_PKEY_CTX_set_cb(ctx, &keygenStep);
        if (p_EVP_PKEY_keygen(ctx, &key) != 1)
            key = nullptr;
    }
    // Freed before the key is tested, because RaiseError throws and would otherwise skip the
    // release.
    if (ctx)
        p_EVP_PKEY_CTX_free(ctx);
    if (!key)
        RaiseError("!RSA_generate_key");
    return key;
}

// The result is a separate structure holding the unencrypted private key. The caller frees it with
// PKCS8_PRIV_KEY_INFO_free; the key itself is left as it was.
PKCS8_PRIV_KEY_INFO* libeay32DLL::EVP_PKEY2PKCS8(const EVP_PKEY* key)
{
    PKCS8_PRIV_KEY_INFO* info = p_EVP_PKEY2PKCS8(key);
    if (!info)
        RaiseError("!EVP_PKEY2PKCS8_broken");
    return info;
}

// The sealed result stands apart from info, so the caller frees both, this one with X509_SIG_free.
X509_SIG* libeay32DLL::PKCS8_encrypt(int pbeNid, const EVP_CIPHER* cipher, const char* pass, int passLength,
                                     unsigned char* salt, int saltLength, int iterations, PKCS8_PRIV_KEY_INFO* info)
{
    X509_SIG* sealed = p_PKCS8_encrypt(pbeNid, cipher, pass, passLength, salt, saltLength, iterations, info);
    if (!sealed)
        RaiseError("!PKCS8_encrypt");
    return sealed;
}

void libeay32DLL::PEM_write_bio_PKCS8(BIO* b, X509_SIG* sealed)
{
    if (p_PEM_write_bio_PKCS8(b, sealed) == 0)
        RaiseError("!PEM_write_bio_PKCS8");
}

X509_REQ* libeay32DLL::X509_REQ_new()
{
    X509_REQ* request = p_X509_REQ_new();
    if (!request)
        RaiseError("X509_REQ_new == NULL");
    return request;
}

void libeay32DLL::X509_REQ_set_version(X509_REQ* request, long version)
{
    if (p_X509_REQ_set_version(request, version) == 0)
        RaiseError("!X509_REQ_set_version");
}

X509_NAME* libeay32DLL::X509_NAME_new()
{
    X509_NAME* name = p_X509_NAME_new();
    if (!name)
        RaiseError("!X509_NAME_new");
    return name;
}

// The first -1 makes OpenSSL measure the value up to its closing zero, the second appends the
// entry after those already present, and the 0 puts it in a set of its own. The order of calls is
// therefore the order of the subject's entries.
void libeay32DLL::X509_NAME_add_entry_by_txt(X509_NAME* name, const char* field, int type, const std::string& value)
{
    if (p_X509_NAME_add_entry_by_txt(name, field, type, reinterpret_cast<const unsigned char*>(value.c_str()), -1,
                                     -1, 0)
        == 0)
        RaiseError("!X509_NAME_add_entry_by_txt");
}

void libeay32DLL::X509_REQ_set_subject_name(X509_REQ* request, X509_NAME* name)
{
    if (p_X509_REQ_set_subject_name(request, name) == 0)
        RaiseError("!X509_REQ_set_subject_name");
}

// The request stores the public part of the key and does not take over the caller's object.
void libeay32DLL::X509_REQ_set_pubkey(X509_REQ* request, EVP_PKEY* key)
{
    if (p_X509_REQ_set_pubkey(request, key) == 0)
        RaiseError("!X509_REQ_set_pubkey");
}

// On success OpenSSL returns the signature's size, so only 0 is a failure. A field changed after
// this call is no longer covered by the signature.
void libeay32DLL::X509_REQ_sign(X509_REQ* request, EVP_PKEY* key, const EVP_MD* md)
{
    if (p_X509_REQ_sign(request, key, md) == 0)
        RaiseError("!X509_REQ_sign");
}

void libeay32DLL::PEM_write_bio_X509_REQ(BIO* b, X509_REQ* request)
{
    if (p_PEM_write_bio_X509_REQ(b, request) == 0)
        RaiseError("!PEM_write_bio_X509_REQ");
}

// A memory BIO grows as it is written, so PEM output can be gathered in it without a size known
// beforehand. The caller frees it.
BIO* libeay32DLL::BIO_new_mem()
{
    BIO* b = p_BIO_new_typed(p_BIO_s_mem());
    if (!b)
        RaiseError("!BIO_new");
    return b;
}

BIO_METHOD* libeay32DLL::BIO_meth_new(const char* name, int (*read)(BIO*, char*, int),
                                      int (*write)(BIO*, const char*, int), long (*ctrl)(BIO*, int, long, void*))
{
    // The index gives the new method a type number of its own, and -1 means that none is left. The
    // added flags mark it as the end of a BIO chain and as one with a descriptor, so the ctrl
    // function is expected to answer descriptor queries.
    const int index = p_BIO_get_new_index();
    BIO_METHOD* method = index < 0 ? nullptr : p_BIO_meth_new(index | BIO_TYPE_SOURCE_SINK | BIO_TYPE_DESCRIPTOR, name);
    if (!method || p_BIO_meth_set_read(method, read) != 1 || p_BIO_meth_set_write(method, write) != 1
        || p_BIO_meth_set_ctrl(method, ctrl) != 1)
        RaiseError("!BIO_meth_new");
    return method;
}

// Creates a BIO of a custom method and attaches the caller's data to it. Just the pointer is
// stored, so the data has to outlive its use through the BIO.
BIO* libeay32DLL::BIO_new_initialized(const BIO_METHOD* method, void* data)
{
    BIO* b = p_BIO_new_typed(method);
    if (!b)
        RaiseError("!BIO_new");
    p_BIO_set_data(b, data);
    // OpenSSL refuses to read or write a BIO not marked as initialized, so the mark is set once
    // the data is in place.
    p_BIO_set_init(b, 1);
    return b;
}
