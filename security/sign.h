#pragma once
// The workstation's electronic signature: a text in a fixed buffer with
// numbered signature blocks appended to it, and the signature files of whole
// documents.  A block is
//
//   LF LF <Russian header>N) LF <English header>N) LF Sign time: ... LF
//   User nick: ... LF User name: ... LF User firm: ... LF hex1 LF .. hex4
//
// with nothing after the fourth hex line; its RSA signature (PKCS #1 v1.5 of
// the 36 bytes SHA-1 then MD5, no DigestInfo) covers every byte before the
// LF of the first hex line.  Blocks are read back counted from the end.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

typedef struct rsa_st RSA;

// H(x): the 20-byte SHA-1 of x, then the 16-byte MD5 of x.
using TSignDigest = std::array<unsigned char, 36>;

class Sign {
public:
    static constexpr int BufferSize = 32000;
    static constexpr int SignatureSize = 128; // 1024-bit RSA keys
    static constexpr int HexLineSize = 64;
    static constexpr int ChunkSize = 8192;    // of the chained file digest

    Sign();
    // The keys are freed with the signer.
    ~Sign();
    Sign(const Sign&) = delete;
    Sign& operator=(const Sign&) = delete;

    // The signer fields of the blocks made from now on.
    void set_user(const std::string& nick, const std::string& name, const std::string& firm);
    // buffer = data, then block n appended and signed.  A text whose block
    // would not fit the buffer raises SignException.
    void sign_text(const char* data, int length, int n);

    // The fields of block n without their labels, "" when block n does not
    // pass its check.
    std::string get_sign_time(int n);
    std::string get_user_nick(int n);
    std::string get_user_name(int n);
    std::string get_user_firm(int n);
    std::string get_sign_hex1(int n);
    std::string get_sign_hex2(int n);
    std::string get_sign_hex3(int n);
    std::string get_sign_hex4(int n);
    // Nick and time of block 1, without its check.
    std::string read_user_nick();
    std::string read_sign_time();

    // buffer = the whole file; a file longer than the buffer is refused.
    void from_file(const std::string& name);
    void to_file(const std::string& name) const;

    // Signs the buffer and appends the four hex lines.
    void do_sign();
    // Whether block n of the buffer verifies with the public key.
    bool do_veryfy(int n);

    // The signature file of the file, block n; its name.
    std::string do_sign_file_long(const std::string& file, int n);
    bool do_verify_file_long(const std::string& file, int n);
    // H(the buffer's bytes + D(file)); D(file) is written after the used
    // length, which stays.
    TSignDigest getFileDigest(const std::string& file);

    void setup_private_key(const std::string& keyFile, const std::string& password);
    void setup_public_key(const std::string& certFile);
    void clear_public_key();
    // Frees both keys, while the crypto library is still there.
    void release_keys();
    bool HasPrivateKey() const { return rsa_private != nullptr; }
    bool HasPublicKey() const { return rsa_public != nullptr; }

    // The buffer's used bytes and the block count of the last parse.
    std::string_view Text() const { return {buffer, size_t(length)}; }
    int Number() const { return number; }

    // Pairs of hex digits to bytes, each pair read as scanf's "%X" does; a
    // pair that gives no number raises SignException.
    static std::vector<unsigned char> fromHex(const std::string& hex);
    // The header texts as the blocks carry them (Russian in code page 866).
    static const std::string& RussianHeader();
    static const std::string& EnglishHeader();
    static TSignDigest Digest(const unsigned char* data, size_t length);

private:
    // Clears the text (the keys stay).
    void clear();
    void append(std::string_view bytes);
    // Appends the empty line and lines 1 to 6 of block n.
    void append_block(int n);
    // Counts the blocks, then fills the fields from block n: false when it
    // is not there.  check also requires its two numbered headers.
    bool parse(int n, bool check);
    std::string field(int n, std::string Sign::*member);
    // Signs the digest with the private key and appends the hex lines.
    void append_signature(const TSignDigest& digest);
    bool verify_digest(const TSignDigest& digest, const std::vector<unsigned char>& signature);
    // Leaves the library's error queue in Protocol/<name>.
    void error_file(const char* name) const;
    static RSA* key_of_file(const std::string& file, bool certificate, const std::string& password);

    RSA* rsa_private = nullptr;
    RSA* rsa_public = nullptr;
    std::string rusHeader, engHeader;
    // The fields of the block last written or parsed.
    std::string signTime, userNick, userName, userFirm;
    // The identity set_user gave, kept apart so that reading a block back
    // never changes who signs the next one.
    std::string ownNick, ownName, ownFirm;
    std::string hex[4];
    char buffer[BufferSize];
    int32_t length = 0;
    int32_t number = 0;
    int32_t signedEnd = 0; // the LF that ends the firm line of the block last parsed
};

// The signature file of block n of a file: its folder, "sign_", n, "_" and
// its name (x.pdf, 1 gives sign_1_x.pdf).
std::string getSignFileName(const std::string& file, int n);
