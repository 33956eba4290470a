#pragma once
// The signature format computed here with OpenSSL directly, sharing no code
// with the workstation: H = SHA-1 then MD5, a PKCS #1 v1.5 block over the 36
// raw bytes, upper-case hex in four lines of 64.
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <stdexcept>
#include <string>

namespace signref {

inline std::string H(const std::string& bytes)
{
    unsigned char md[36];
    unsigned int n = 0;
    EVP_Digest(bytes.data(), bytes.size(), md, &n, EVP_sha1(), nullptr);
    EVP_Digest(bytes.data(), bytes.size(), md + 20, &n, EVP_md5(), nullptr);
    return std::string(reinterpret_cast<char*>(md), 36);
}

inline EVP_PKEY* ReadKey(const std::string& pem, bool certificate)
{
    BIO* in = BIO_new_mem_buf(pem.data(), int(pem.size()));
    EVP_PKEY* key = nullptr;
    if (certificate) {
        X509* x = PEM_read_bio_X509(in, nullptr, nullptr, nullptr);
        key = x ? X509_get_pubkey(x) : nullptr;
        X509_free(x);
    } else {
        key = PEM_read_bio_PrivateKey(in, nullptr, nullptr, nullptr);
    }
    BIO_free(in);
    if (!key)
        throw std::runtime_error("signref: no key");
    return key;
}

// The four hex lines, each after an LF, of the signature of digest.
inline std::string HexLines(const std::string& keyPem, const std::string& digest)
{
    EVP_PKEY* key = ReadKey(keyPem, false);
    EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new(key, nullptr);
    unsigned char sig[512];
    size_t n = sizeof sig;
    const bool ok = EVP_PKEY_sign_init(ctx) == 1 && EVP_PKEY_CTX_set_signature_md(ctx, EVP_md5_sha1()) == 1
                    && EVP_PKEY_sign(ctx, sig, &n, reinterpret_cast<const unsigned char*>(digest.data()),
                                     digest.size()) == 1;
    EVP_PKEY_CTX_free(ctx);
    EVP_PKEY_free(key);
    if (!ok)
        throw std::runtime_error("signref: sign");
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    for (size_t i = 0; i < n; ++i) {
        if (i % 32 == 0)
            text += '\n';
        text += digits[sig[i] >> 4];
        text += digits[sig[i] & 15];
    }
    return text;
}

// Whether the hex lines (without their LFs) sign digest under the certificate.
inline bool Verify(const std::string& certPem, const std::string& digest, const std::string& hex)
{
    unsigned char sig[512];
    size_t n = 0;
    for (size_t i = 0; i + 1 < hex.size() && n < sizeof sig; i += 2)
        sig[n++] = static_cast<unsigned char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    EVP_PKEY* key = ReadKey(certPem, true);
    EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new(key, nullptr);
    const bool ok = EVP_PKEY_verify_init(ctx) == 1 && EVP_PKEY_CTX_set_signature_md(ctx, EVP_md5_sha1()) == 1
                    && EVP_PKEY_verify(ctx, sig, n, reinterpret_cast<const unsigned char*>(digest.data()),
                                       digest.size()) == 1;
    EVP_PKEY_CTX_free(ctx);
    EVP_PKEY_free(key);
    return ok;
}

// The running digest a signature file signs after its block: the document
// 8192 bytes at a time, each with the digest so far (36 zero bytes at
// first); a last partial chunk keeps the bytes of the chunk before it past
// its end, and the last pass is made even after a whole chunk.
inline std::string FileDigest(const std::string& doc)
{
    constexpr size_t chunk = 8192;
    std::string work(chunk, '\0');
    std::string running(36, '\0');
    size_t at = 0;
    for (; at + chunk <= doc.size(); at += chunk) {
        work.replace(0, chunk, doc, at, chunk);
        running = H(work + running);
    }
    work.replace(0, doc.size() - at, doc, at, doc.size() - at);
    return H(work + running);
}

// Whether a signature file's one block signs the document under the
// certificate: the block's text up to its firm line, then four lines of hex.
inline bool VerifyFileBlock(const std::string& certPem, const std::string& block, const std::string& doc)
{
    constexpr size_t hexPart = 4 * 65;
    if (block.size() < hexPart)
        return false;
    const std::string head = block.substr(0, block.size() - hexPart);
    std::string hex;
    for (char c : block.substr(block.size() - hexPart))
        if (c != '\n')
            hex += c;
    return Verify(certPem, H(head + FileDigest(doc)), hex);
}

// The Russian header as the blocks carry it, in code page 866, written out.
inline const std::string RussianHeader =
    "--- \x8F\xAE\xA4\xAF\xA8\xE1\xA0\xAD\xAE \xED\xAB\xA5\xAA\xE2\xE0\xAE\xAD\xAD\xAE\xA9 "
    "\xAF\xAE\xA4\xAF\xA8\xE1\xEC\xEE (";

// Block n's bytes up to its firm line, as the format gives them.
inline std::string BlockHead(int n, const std::string& time, const std::string& nick, const std::string& name,
                             const std::string& firm)
{
    const std::string num = std::to_string(n) + ")";
    return "\n\n" + RussianHeader + num + "\n--- Has been electronically signed (" + num + "\nSign time: " + time
           + "\nUser nick: " + nick + "\nUser name: " + name + "\nUser firm: " + firm;
}

// The text signed: the text, block 1's head, then its hex lines.
inline std::string SignedText(const std::string& keyPem, const std::string& text, const std::string& time,
                              const std::string& nick, const std::string& name, const std::string& firm)
{
    const std::string head = text + BlockHead(1, time, nick, name, firm);
    return head + HexLines(keyPem, H(head));
}

// Whether the hex lines (without their LFs) of block 1 sign the text with
// the block's head under the certificate.
inline bool VerifyText(const std::string& certPem, const std::string& text, const std::string& time,
                       const std::string& nick, const std::string& name, const std::string& firm,
                       const std::string& hex)
{
    return Verify(certPem, H(text + BlockHead(1, time, nick, name, firm)), hex);
}

// The signature file of the document: block n's head and hex lines over the
// head and the document's running digest.
inline std::string FileBlock(const std::string& keyPem, const std::string& doc, int n, const std::string& time,
                             const std::string& nick, const std::string& name, const std::string& firm)
{
    const std::string head = BlockHead(n, time, nick, name, firm);
    return head + HexLines(keyPem, H(head + FileDigest(doc)));
}

} // namespace signref
