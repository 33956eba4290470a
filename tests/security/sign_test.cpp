// Signed texts and signature files against bytes written out from the
// format, with the signatures made and checked by OpenSSL directly.
#include "core/model/folders.h"
#include "core/model/session_values.h"
#include "core/values/exceptions.h"
#include "security/openssl_binding.h"
#include "security/sign.h"
#include "support/sign_reference.h"
#include "support/test_pki.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace sign_test {
namespace {

namespace {

// Built on the first call and shared by all tests, so the signer's key and certificate stay a
// matching pair throughout the run.
const TestPki& Pki()
{
    static const TestPki pki;
    return pki;
}

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The temporary stream closes at the end of the statement, so the bytes are in the file before the
// caller goes on to read it.
void WriteAll(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

constexpr char Time[] = "02.03.2026 10:00:00";
constexpr char Name866[] = "\x88\xA2\xA0\xAD"; // "Иван" in code page 866

class SignTest : public ::testing::Test {
protected:
    // The OpenSSL libraries are loaded before the signer reads its keys. The session's clock is
    // fixed because the time is part of the signed bytes; without that no signature could be
    // compared with one written out beforehand.
    void SetUp() override
    {
        LibEay32().Load();
        LibSsl32().Load();
        // Year, month and day packed from the high bits down, with the hour placed likewise in the
        // time: together they must give the same moment as `Time`, 02.03.2026 10:00:00.
        Session().ServerDate = 2026 << 16 | 3 << 8 | 2;
        Session().ServerTime = 10 << 16;
        // The error file's name is appended directly, hence the slash at the end.
        Folders().ProtocolFolder = dir + "/";
        WriteAll(dir + "/key.pem", Pki().SignerKey);
        WriteAll(dir + "/cert.pem", Pki().SignerCert);
        signer.setup_private_key(dir + "/key.pem", "");
        signer.setup_public_key(dir + "/cert.pem");
        signer.set_user("demo", Name866, "FIRM1");
    }
    // The folders outlive the test, and this one is deleted with `tmp`.
    void TearDown() override { Folders().ProtocolFolder.clear(); }
    // A fresh reader of the bytes with the same public key.
    Sign& Reader(const std::string& bytes)
    {
        // Each call loads the same member, so a reference kept from an earlier call then sees the
        // new bytes.
        WriteAll(dir + "/text", bytes);
        reader.setup_public_key(dir + "/cert.pem");
        reader.from_file(dir + "/text");
        return reader;
    }
    // The expected bytes, made without the class under test: the signature covers the text and the
    // whole block head, and its hex lines follow what it covers.
    std::string Signed(const std::string& text)
    {
        const std::string head = text + signref::BlockHead(1, Time, "demo", Name866, "FIRM1");
        return head + signref::HexLines(Pki().SignerKey, signref::H(head));
    }
    bool ErrorFile() const { return std::filesystem::exists(dir + "/RSA_verify"); }

    QTemporaryDir tmp;
    // Initialised from `tmp`, so it must stay declared after it.
    const std::string dir = tmp.path().toStdString();
    Sign signer, reader;
};

TEST_F(SignTest, ABlockIsTheFormatsBytesWithADeterministicSignature)
{
    for (const std::string& text : {std::string("12=B=99.500000="), std::string()}) {
        signer.sign_text(text.data(), int(text.size()), 1);
        const std::string want = Signed(text);
        ASSERT_EQ(std::string(signer.Text()), want) << text;
        EXPECT_EQ(want.substr(text.size(), 2), "\n\n");
        EXPECT_NE(want.back(), '\n');
        EXPECT_EQ(signer.get_sign_time(1), Time);
        EXPECT_EQ(signer.get_user_nick(1), "demo");
        EXPECT_EQ(signer.get_user_name(1), Name866);
        EXPECT_EQ(signer.get_user_firm(1), "FIRM1");
        // The last 260 characters are the four hex lines, each after a line end: 4 line ends and
        // 256 digits, which is a signature of 128 bytes.
        EXPECT_EQ("\n" + signer.get_sign_hex1(1) + "\n" + signer.get_sign_hex2(1) + "\n" + signer.get_sign_hex3(1)
                      + "\n" + signer.get_sign_hex4(1),
                  want.substr(want.size() - 260));
        EXPECT_EQ(signer.get_user_name(2), "");  // and the next block still names the signer
        EXPECT_TRUE(Reader(want).do_veryfy(1)) << text;
    }
}

TEST_F(SignTest, StackedBlocksEachSignEverythingBeforeThem)
{
    const std::string one = Signed("T");
    signer.set_user("second", "N2", "F2");
    // The text handed over already holds block 1, so the new block is numbered 2 and signs that
    // block along with the text.
    signer.sign_text(one.data(), int(one.size()), 2);
    const std::string head2 = one + signref::BlockHead(2, Time, "second", "N2", "F2");
    const std::string want = head2 + signref::HexLines(Pki().SignerKey, signref::H(head2));
    ASSERT_EQ(std::string(signer.Text()), want);

    Sign& r = Reader(want);
    EXPECT_TRUE(r.do_veryfy(1));
    EXPECT_EQ(r.Number(), 2);
    EXPECT_TRUE(r.do_veryfy(2));
    EXPECT_EQ(r.get_user_nick(1), "demo");
    EXPECT_EQ(r.get_user_nick(2), "second");
    EXPECT_EQ(r.get_user_nick(3), "");
    // Block 2 also covers block 1's hex lines; block 1 does not cover block 2.
    std::string changed = want;
    // The last digit of block 1's signature. Swapping A and B keeps it valid hex, so the check
    // answers false; a character that is no hex digit could raise instead.
    changed[one.size() - 1] = changed[one.size() - 1] == 'A' ? 'B' : 'A';
    EXPECT_FALSE(Reader(changed).do_veryfy(2));
    changed = want;
    changed.back() = changed.back() == 'A' ? 'B' : 'A';
    EXPECT_TRUE(Reader(changed).do_veryfy(1));
    EXPECT_FALSE(Reader(changed).do_veryfy(2));
}

TEST_F(SignTest, AChangedByteFailsTheCheck)
{
    const std::string good = Signed("abc");
    const size_t firm = good.find("FIRM1"), english = good.find("Has been");
    const struct {
        const char* what;
        size_t at;
        bool errorFile; // a wrong signature leaves the library's errors; a failed block check does not
    } cases[] = {{"the text", 1, true}, {"the firm line", firm, true}, {"the English header", english, false},
                 {"the Russian header", good.find('\x8F'), false}};
    for (const auto& c : cases) {
        // A file left by the case before would otherwise be taken for this one's.
        std::filesystem::remove(dir + "/RSA_verify");
        std::string bytes = good;
        // Flipping the lowest bit always changes the byte: the text's 'b' becomes 'c'.
        bytes[c.at] = char(bytes[c.at] ^ 1);
        Sign& r = Reader(bytes);
        EXPECT_FALSE(r.do_veryfy(1)) << c.what;
        EXPECT_EQ(ErrorFile(), c.errorFile) << c.what;
        if (!c.errorFile) {
            // When the block's fixed text does not match, none of its fields is given out.
            EXPECT_EQ(r.get_user_nick(1) + r.get_sign_time(1) + r.get_sign_hex1(1), "") << c.what;
        }
    }
}

// The error file of a signature that does not check cannot be written: the
// check raises rather than leaving no trace of the library's errors.
TEST_F(SignTest, AnErrorFileThatCannotBeWrittenRaises)
{
    std::string bytes = Signed("abc");
    bytes[1] = char(bytes[1] ^ 1);
    Sign& r = Reader(bytes);
    // Set only after the text is loaded. The signature has to be wrong here, since a good one
    // leaves no errors to write and the folder would not matter.
    Folders().ProtocolFolder = dir + "/no such folder/";
    try {
        r.do_veryfy(1);
        FAIL() << "no exception";
    } catch (const SSLException& e) {
        EXPECT_NE(std::string(e.what()).find("!BIO_new_file"), std::string::npos) << e.what();
    }
}

TEST_F(SignTest, BadHexAndMissingKeysRaise)
{
    std::string bytes = Signed("abc");
    // Counted from the end, these two characters form one pair. Both must be bad: a pair such as
    // 1G still reads as 1 and would give a wrong signature, not an exception.
    bytes[bytes.size() - 10] = 'G';
    bytes[bytes.size() - 9] = 'Z';
    try {
        Reader(bytes).do_veryfy(1);
        FAIL() << "no exception";
    } catch (const SignException& e) {
        EXPECT_EQ(std::string(e.what()).rfind("sign.fromHex: invalid hex string format. hex = ", 0), 0u);
    }
    // A pair read as scanf's %X reads it: the digits it can.
    EXPECT_EQ(Sign::fromHex("0aF7 11G"), (std::vector<unsigned char>{0x0A, 0xF7, 0x01, 0x01}));

    Sign bare;
    EXPECT_THROW(bare.do_veryfy(1), SignException);  // even without a block
    EXPECT_THROW(bare.do_sign(), SignException);
    // A certificate is a valid PEM file but holds no private key.
    EXPECT_THROW(bare.setup_private_key(dir + "/cert.pem", ""), SignException);
    EXPECT_THROW(bare.from_file(dir + "/none"), SignException);
}

TEST_F(SignTest, TooLongTextsAndFilesAreRefused)
{
    const std::string big(Sign::BufferSize + 1, 'x');
    EXPECT_THROW(signer.sign_text(big.data(), int(big.size()), 1), SignException);
    // The text itself fits, but the 100 bytes left cannot take the block, whose hex lines alone
    // need 260.
    const std::string nearly(Sign::BufferSize - 100, 'x');
    EXPECT_THROW(signer.sign_text(nearly.data(), int(nearly.size()), 1), SignException);
    WriteAll(dir + "/big", big);
    EXPECT_THROW(reader.from_file(dir + "/big"), SignException);
    // The limit is inclusive: a file of exactly BufferSize bytes still loads.
    WriteAll(dir + "/full", std::string(Sign::BufferSize, 'x'));
    reader.from_file(dir + "/full");
    EXPECT_EQ(reader.Text().size(), size_t(Sign::BufferSize));
    // No room left for the file digest after a full buffer.
    EXPECT_THROW(reader.getFileDigest(dir + "/full"), SignException);
}

TEST_F(SignTest, ASignatureFileSignsTheChainedFileDigest)
{
    // 8192 bytes: hashed once with the zero running digest, then again.
    std::string chunk(Sign::ChunkSize, '\0');
    // The pattern runs through all 256 byte values, zero included, so a digest that stopped at a
    // zero byte would differ.
    for (size_t i = 0; i < chunk.size(); ++i)
        chunk[i] = char(i * 7);
    const std::string doc = dir + "/doc.pdf";
    WriteAll(doc, chunk);
    const std::string d1 = signref::H(chunk + std::string(36, '\0'));
    const std::string d2 = signref::H(chunk + d1);
    const std::string head = signref::BlockHead(1, Time, "demo", Name866, "FIRM1");
    // The digest d2 is signed after the head but is not stored in the file, so whoever checks must
    // work it out again from the document.
    const std::string want = head + signref::HexLines(Pki().SignerKey, signref::H(head + d2));

    EXPECT_EQ(signer.do_sign_file_long(doc, 1), dir + "/sign_1_doc.pdf");
    EXPECT_EQ(ReadAll(dir + "/sign_1_doc.pdf"), want);
    // The reader has only the certificate; it finds the signature file from the document's path
    // and the block number.
    reader.setup_public_key(dir + "/cert.pem");
    EXPECT_TRUE(reader.do_verify_file_long(doc, 1));

    // A final line end, or a changed document, does not verify.
    WriteAll(dir + "/sign_1_doc.pdf", want + "\n");
    EXPECT_FALSE(reader.do_verify_file_long(doc, 1));
    // The good signature file is put back, so the next refusal can come only from the changed
    // document.
    WriteAll(dir + "/sign_1_doc.pdf", want);
    WriteAll(doc, chunk + "x");
    EXPECT_FALSE(reader.do_verify_file_long(doc, 1));
    // A short file: the bytes past it are the zeros of the work area.
    WriteAll(doc, "abc");
    // One round over ChunkSize + 36 bytes: the 3 of the file, zeros up to the end of the chunk,
    // then the 36 zeros of the first running digest.
    const std::string small = signref::H(std::string("abc") + std::string(Sign::ChunkSize - 3 + 36, '\0'));
    // Number 2 goes into both the file name and the block head, and the file holds that block
    // alone, not block 1 before it.
    EXPECT_EQ(signer.do_sign_file_long(doc, 2), dir + "/sign_2_doc.pdf");
    EXPECT_EQ(ReadAll(dir + "/sign_2_doc.pdf"),
              signref::BlockHead(2, Time, "demo", Name866, "FIRM1")
                  + signref::HexLines(Pki().SignerKey,
                                      signref::H(signref::BlockHead(2, Time, "demo", Name866, "FIRM1") + small)));
    // A missing document raises; false is kept for a signature that does not match.
    EXPECT_THROW(reader.do_verify_file_long(dir + "/none.pdf", 1), SignException);
}

TEST(SignFileName, FolderSignNumberAndName)
{
    EXPECT_EQ(getSignFileName("x.pdf", 1), "sign_1_x.pdf");
    EXPECT_EQ(getSignFileName("/data/IncomingPDF/a.pdf", 2), "/data/IncomingPDF/sign_2_a.pdf");
    // The prefix goes in after the last slash, so a path without a name still gives one.
    EXPECT_EQ(getSignFileName("/data/", 1), "/data/sign_1_");
}

} // namespace

}  // namespace
}  // namespace sign_test
