// The crypto side of Sign: digests, RSA signing and verifying, the chained
// file digest, the keys and the error files.
#include "security/sign.h"

#include "core/model/folders.h"
#include "core/values/exceptions.h"
#include "platform/atomic_file.h"
#include "security/openssl_binding.h"
#include "settings/vars.h"

#include <cstdio>
#include <cstring>
#include <memory>

namespace {

// The combined MD5/SHA-1 type: a PKCS #1 v1.5 block over the raw 36 bytes.
constexpr int Md5Sha1 = NID_md5_sha1;
static_assert(NID_md5_sha1 == 114);

libeay32DLL& crypto() { return LibEay32(); }
libssl32DLL& ssl() { return LibSsl32(); }

} // namespace

Sign::~Sign() { release_keys(); }

// Both pointers are nulled once freed, so the destructor may follow an explicit call without
// freeing a key twice.
void Sign::release_keys()
{
    if (rsa_private)
        crypto().RSA_free(rsa_private);
    rsa_private = nullptr;
    clear_public_key();
}

// The SHA-1 digest takes the first 20 bytes and the MD5 digest the 16 after it. Signing and
// verifying share this order, so changing it would make existing signatures fail.
TSignDigest Sign::Digest(const unsigned char* data, size_t size)
{
    TSignDigest h{};
    crypto().SHA1(data, size, h.data());
    crypto().MD5(data, size, h.data() + 20);
    return h;
}

// Writes the crypto library's queued errors to a file in the protocol folder, readable by its
// owner only. Printing them also empties the queue.
void Sign::error_file(const char* name) const
{
    BIO* out = crypto().BIO_new_mem();
    crypto().ERR_print_errors(out);
    char* data = nullptr;
    const long size = crypto().BIO_mem_data(out, &data);
    // The data still belongs to the BIO, so it is copied before the BIO is freed.
    const std::string text = size > 0 && data ? std::string(data, size_t(size)) : std::string();
    crypto().BIO_free(out);
    if (!WriteFileAtomically(Folders().ProtocolFolder + name, text, 0600))
        crypto().RaiseError("!BIO_new_file");
}

void Sign::do_sign()
{
    if (!rsa_private)
        throw SignException("do_sign(): rsa_private is NULL");
    // The block has room for 128 signature bytes only.
    if (crypto().RSA_size(rsa_private) != SignatureSize)
        throw SignException("do_sign(): the key is not a 1024-bit RSA key");
    // The digest is complete before append_signature adds its hex lines, so it covers only what
    // the buffer held until then.
    append_signature(Digest(reinterpret_cast<const unsigned char*>(buffer), size_t(length)));
}

// Signs the digest and appends it to the buffer as four lines, each after an LF. The caller must
// have checked that the private key is there and gives 128-byte signatures, because RSA_sign
// writes as many bytes as the key is long into the fixed array.
void Sign::append_signature(const TSignDigest& h)
{
    unsigned char signature[SignatureSize];
    unsigned int size = 0;
    if (crypto().RSA_sign(Md5Sha1, h.data(), unsigned(h.size()), signature, &size, rsa_private) != 1) {
        error_file("RSA_sign");
        crypto().RaiseError("!RSA_sign");
    }
    // 128 bytes make 256 digits, and the extra byte takes the last terminator; each earlier
    // terminator is overwritten by the next pair.
    char text[2 * SignatureSize + 1];
    for (int i = 0; i < SignatureSize; ++i)
        std::snprintf(text + 2 * i, 3, "%02X", signature[i]);
    for (int i = 0; i < 4; ++i) {
        hex[i].assign(text + i * HexLineSize, HexLineSize);
        append("\n" + hex[i]);
    }
}

void Sign::sign_text(const char* data, int size, int n)
{
    if (size < 0 || size > BufferSize)
        throw SignException("sign: the text exceeds " + std::to_string(BufferSize) + " bytes");
    // The buffer is built in signing order: the text, the block, then the signature over both.
    clear();
    append(std::string_view(data, size_t(size)));
    number = n;
    append_block(n);
    do_sign();
}

// Any result but 1 counts as a signature that does not check, a malformed one or one of the wrong
// length included. The reason goes to the error file.
bool Sign::verify_digest(const TSignDigest& digest, const std::vector<unsigned char>& signature)
{
    if (crypto().RSA_verify(Md5Sha1, digest.data(), unsigned(digest.size()), signature.data(),
                            unsigned(signature.size()), rsa_public)
        == 1)
        return true;
    error_file("RSA_verify");
    return false;
}

// A missing key raises, since nothing could be checked; false means that the block was not
// accepted or its signature does not hold. The digest stops at signedEnd, because the signature's
// own lines were not part of what was signed.
bool Sign::do_veryfy(int n)
{
    if (!rsa_public)
        throw SignException("do_veryfy(): rsa_public is NULL");
    if (!parse(n, true))
        return false;
    const std::vector<unsigned char> signature = fromHex(hex[0] + hex[1] + hex[2] + hex[3]);
    return verify_digest(Digest(reinterpret_cast<const unsigned char*>(buffer), size_t(signedEnd)), signature);
}

// Digests the file in chunks, each together with the digest of the chunk before, then digests the
// buffer's text with the final result after it. The caller must therefore have the same block text
// in the buffer when signing and when verifying. In a file of 10000 bytes the second chunk has
// 1808 new bytes, and the 6384 after them are still those of the first chunk.
TSignDigest Sign::getFileDigest(const std::string& file)
{
    constexpr size_t DigestSize = std::tuple_size_v<TSignDigest>;
    if (size_t(length) + DigestSize > sizeof buffer)
        throw SignException("getFileDigest: no room for the digest. filename = " + file);
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(file.c_str(), "rb"), std::fclose);
    if (!f)
        throw SignException("getFileDigest: can't open. filename = " + file);
    // 8192 data bytes, then the running digest; the data bytes past a last
    // partial chunk keep what the chunk before left there.
    unsigned char work[ChunkSize + DigestSize] = {};
    // The first chunk has no digest before it and is chained with zeros.
    TSignDigest running{};
    size_t filled = 0;
    auto chain = [&] {
        std::memcpy(work + ChunkSize, running.data(), DigestSize);
        running = Digest(work, sizeof work);
    };
    for (;;) {
        // Short reads are gathered until the chunk is full, because the chunk boundaries shape the
        // digest.
        const size_t got = std::fread(work + filled, 1, ChunkSize - filled, f.get());
        filled += got;
        if (filled == size_t(ChunkSize)) {
            chain();
            filled = 0;
            continue;
        }
        if (got == 0 || std::feof(f.get()) || std::ferror(f.get()))
            break;
    }
    if (std::ferror(f.get()))
        throw SignException("getFileDigest: can't read. filename = " + file);
    // Runs even when no bytes are left over. A file of exactly 8192 bytes is chained twice over
    // the same data, the second time with the first digest; skipping that would change the result
    // for such files.
    chain();
    // The digest is put past the text without raising length, so it is signed but does not become
    // part of the text.
    std::memcpy(buffer + length, running.data(), DigestSize);
    return Digest(reinterpret_cast<const unsigned char*>(buffer), size_t(length) + DigestSize);
}

// Leaves the document as it is: the block and the signature go to a separate file, whose name is
// returned. That file is written only after the key checks and the signing have succeeded.
std::string Sign::do_sign_file_long(const std::string& file, int n)
{
    clear();
    number = n;
    append_block(n);
    if (!rsa_private)
        throw SignException("do_sign_file_long: rsa_private==NULL");
    if (crypto().RSA_size(rsa_private) != SignatureSize)
        throw SignException("do_sign_file_long: the key is not a 1024-bit RSA key");
    append_signature(getFileDigest(file));
    const std::string name = getSignFileName(file, n);
    to_file(name);
    return name;
}

bool Sign::do_verify_file_long(const std::string& file, int n)
{
    if (!rsa_public)
        throw SignException("do_verify_file_long: rsa_public==NULL");
    from_file(getSignFileName(file, n));
    parse(1, false);
    // Four times an LF and 64 hex digits: what is left ends with the firm line.
    constexpr int HexPart = 4 * (1 + HexLineSize);
    // A file too short to hold the hex lines is a signature that does not
    // check, not a read before the buffer.
    if (length < HexPart)
        return false;
    // Has to come before getFileDigest, which reads the buffer up to length. Of a signature file
    // of 300 bytes 40 are left, the text that stood there at signing.
    length -= HexPart;
    const std::vector<unsigned char> signature = fromHex(hex[0] + hex[1] + hex[2] + hex[3]);
    return verify_digest(getFileDigest(file), signature);
}

// Has the SSL library read a PEM file into a temporary context and takes the RSA key back out
// through a connection made from it. Failures inside the try block give null, and a key returned
// belongs to the caller, who must free it.
RSA* Sign::key_of_file(const std::string& file, bool certificate, const std::string& password)
{
    if (!crypto().Loaded() || !ssl().Loaded())
        return nullptr;
    crypto().OPENSSL_add_all_algorithms_conf();
    SSL_CTX* context = ssl().SSL_CTX_new(ssl().SSLv23_client_method());
    SSL* connection = nullptr;
    EVP_PKEY* publicKey = nullptr;
    RSA* rsa = nullptr;
    try {
        // Signing keys are 1024-bit RSA, which the default level refuses.
        ssl().SSL_CTX_set_cipher_list(context, "DEFAULT:@SECLEVEL=1");
        if (certificate) {
            ssl().SSL_CTX_use_certificate_file(context, file.c_str(), SSL_FILETYPE_PEM);
            connection = ssl().SSL_new(context);
            // The connection keeps ownership of the certificate, so it is not freed here; the
            // public key taken from it is a reference of its own and is freed below.
            X509* x = ssl().SSL_get_certificate(connection);
            if (!x)
                ssl().RaiseError("SSL_get_certificate: x509==NULL");
            publicKey = crypto().X509_get_pubkey(x);
            rsa = crypto().EVP_PKEY_get1_RSA(publicKey);
        } else {
            // The context keeps only the pointer, so the password must stay alive while the key
            // file is read; the pointer is cleared before the context is freed.
            ssl().SSL_CTX_set_default_passwd_cb_userdata(context, const_cast<char*>(password.c_str()));
            ssl().SSL_CTX_use_PrivateKey_file(context, file.c_str(), SSL_FILETYPE_PEM);
            connection = ssl().SSL_new(context);
            EVP_PKEY* key = ssl().SSL_get_privatekey(connection);
            if (!key)
                ssl().RaiseError("!SSL_get_privatekey(..)");
            rsa = crypto().EVP_PKEY_get1_RSA(key);
        }
    } catch (const std::exception&) {
        // Each branch sets rsa in its last step, so no key is lost here.
        rsa = nullptr;
    }
    if (publicKey)
        crypto().EVP_PKEY_free(publicKey);
    if (connection)
        ssl().SSL_free(connection);
    ssl().SSL_CTX_set_default_passwd_cb_userdata(context, nullptr);
    ssl().SSL_CTX_free(context);
    return rsa;
}

void Sign::setup_private_key(const std::string& keyFile, const std::string& password)
{
    // The empty password stands for the configured default one.
    RSA* rsa = key_of_file(keyFile, false, password.empty() ? Options().DefaultKeyPassword : password);
    if (!rsa)
        throw SignException("Can't setup private key " + keyFile);
    // The old key is freed only after the new one has loaded, so a failed load leaves the signer
    // with the key it had.
    if (rsa_private)
        crypto().RSA_free(rsa_private);
    rsa_private = rsa;
}

void Sign::setup_public_key(const std::string& certFile)
{
    RSA* rsa = key_of_file(certFile, true, {});
    if (!rsa)
        throw SignException("Can't setup public key " + certFile);
    if (rsa_public)
        crypto().RSA_free(rsa_public);
    rsa_public = rsa;
}

// Leaves the private key alone: signing still works, while verifying raises until a certificate is
// set up again.
void Sign::clear_public_key()
{
    if (rsa_public)
        crypto().RSA_free(rsa_public);
    rsa_public = nullptr;
}
