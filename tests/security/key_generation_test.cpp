// The making of keys: the mouse's samples, the seed, the key file and the
// certificate request, read back with OpenSSL itself; and what such a key
// signs, verified by OpenSSL under the certificate issued for its request.
#include "core/model/folders.h"
#include "core/model/session_values.h"
#include "core/values/exceptions.h"
#include "security/key_generation.h"
#include "security/openssl_binding.h"
#include "security/sign.h"
#include "settings/vars.h"
#include "support/sign_reference.h"
#include "support/test_pki.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <openssl/err.h>
#include <openssl/objects.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace key_generation_test {
namespace {

namespace {

const TestPki& Pki()
{
    static const TestPki pki;
    return pki;
}

std::string fileOf(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The key of a PEM PKCS #8 file, or none when the password does not open it.
EVP_PKEY* readKey(const std::string& pem, const std::string& password)
{
    BIO* b = BIO_new_mem_buf(pem.data(), int(pem.size()));
    EVP_PKEY* key = PEM_read_bio_PrivateKey(b, nullptr, nullptr, const_cast<char*>(password.c_str()));
    BIO_free(b);
    ERR_clear_error();
    return key;
}

class KeyGeneration : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (!LibEay32().Loaded())
            LibEay32().Load();
        LibEay32().OPENSSL_add_all_algorithms_conf();
    }
    std::string path(const std::string& name) const { return dir.path().toStdString() + "/" + name; }
    // One key for the tests that need any.
    static EVP_PKEY* Key()
    {
        static TKey key = GenerateRsaKey([](char) {});
        return key.get();
    }

    QTemporaryDir dir;
};

TEST_F(KeyGeneration, HundredMovesFillTheSamplesAndTheNextStartsTheGeneration)
{
    TKeySamples samples;
    for (int i = 0; i < 100; ++i)
        EXPECT_FALSE(samples.Add(i * 3, -i)) << i;
    EXPECT_EQ(samples.Count(), 200);
    EXPECT_TRUE(samples.Add(7, 7));
    EXPECT_EQ(samples.Count(), 200);
    // SHA-1 of the 800 bytes: 0, 0, then 3, -1 ... as little-endian longs.
    const unsigned char expected[20] = {0x41, 0x98, 0x25, 0x17, 0x88, 0x94, 0x08, 0xb2, 0xcb, 0xad,
                                        0xf2, 0xd4, 0x5e, 0xba, 0xa6, 0xc5, 0xc5, 0x30, 0x1e, 0xee};
    const auto digest = samples.Digest();
    EXPECT_TRUE(std::equal(digest.begin(), digest.end(), expected));

    // The seed file is read back and wiped; without its folder it fails.
    EXPECT_TRUE(SeedFromSamples(samples, path("demo.rnd")));
    EXPECT_FALSE(std::filesystem::exists(path("demo.rnd")));
    EXPECT_FALSE(SeedFromSamples(samples, path("missing/demo.rnd")));
}

TEST_F(KeyGeneration, KeyFilesAreAesUnderPbkdf2AndOldOnesStillOpen)
{
    EXPECT_EQ(EVP_PKEY_get_bits(Key()), 1024);
    WritePKCS8Key(Key(), "s3cret pass", path("demo.p8"));
    WritePKCS8Key(Key(), "", path("empty.p8"));
    const std::string pem = fileOf(path("demo.p8"));
    ASSERT_EQ(pem.rfind("-----BEGIN ENCRYPTED PRIVATE KEY-----\n", 0), 0u);
    EXPECT_EQ(std::filesystem::status(path("demo.p8")).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

    // PBES2: PBKDF2 and AES-256-CBC.
    BIO* b = BIO_new_mem_buf(pem.data(), int(pem.size()));
    X509_SIG* sealed = PEM_read_bio_PKCS8(b, nullptr, nullptr, nullptr);
    BIO_free(b);
    ASSERT_NE(sealed, nullptr);
    const X509_ALGOR* algorithm = nullptr;
    X509_SIG_get0(sealed, &algorithm, nullptr);
    EXPECT_EQ(OBJ_obj2nid(algorithm->algorithm), NID_pbes2);
    PBE2PARAM* pbe2 =
        static_cast<PBE2PARAM*>(ASN1_TYPE_unpack_sequence(ASN1_ITEM_rptr(PBE2PARAM), algorithm->parameter));
    ASSERT_NE(pbe2, nullptr);
    EXPECT_EQ(OBJ_obj2nid(pbe2->keyfunc->algorithm), NID_id_pbkdf2);
    EXPECT_EQ(OBJ_obj2nid(pbe2->encryption->algorithm), NID_aes_256_cbc);
    PBE2PARAM_free(pbe2);
    X509_SIG_free(sealed);

    // Both kinds open with their password and with no other; an empty one
    // stands for the default key password.
    LoadLegacyProvider();
    const std::string legacy = Pki().UserKeyPkcs8("old pass");
    ASSERT_NE(legacy.find("BEGIN ENCRYPTED PRIVATE KEY"), std::string::npos);
    struct Case {
        std::string pem, password;
        bool opens;
    } cases[] = {{pem, "s3cret pass", true},
                 {pem, "s3cret pas", false},
                 {fileOf(path("empty.p8")), Options().DefaultKeyPassword, true},
                 {legacy, "old pass", true},
                 {legacy, "s3cret pass", false}};
    for (const Case& c : cases) {
        EVP_PKEY* key = readKey(c.pem, c.password);
        EXPECT_EQ(key != nullptr, c.opens) << c.password;
        EVP_PKEY_free(key);
    }
}

TEST_F(KeyGeneration, TheRequestNamesTheOwnerAndIsSignedWithSha256)
{
    struct Case {
        std::string email, expected;
    } cases[] = {{"trader@example.org", "trader@example.org"}, {"x", "broker7@unknown"}, {"", "broker7@unknown"}};
    for (const Case& c : cases) {
        WriteCertRequest(Key(), {"broker7", "client9", c.email}, path("client9.p10"));
        const std::string pem = fileOf(path("client9.p10"));
        ASSERT_EQ(pem.rfind("-----BEGIN CERTIFICATE REQUEST-----\n", 0), 0u);
        BIO* b = BIO_new_mem_buf(pem.data(), int(pem.size()));
        X509_REQ* request = PEM_read_bio_X509_REQ(b, nullptr, nullptr, nullptr);
        BIO_free(b);
        ASSERT_NE(request, nullptr);
        EXPECT_EQ(X509_REQ_get_version(request), 0);
        EXPECT_EQ(X509_REQ_get_signature_nid(request), NID_sha256WithRSAEncryption);
        EVP_PKEY* key = X509_REQ_get0_pubkey(request);
        EXPECT_EQ(X509_REQ_verify(request, key), 1);
        EXPECT_EQ(EVP_PKEY_eq(key, Key()), 1);
        char subject[512];
        X509_NAME_oneline(X509_REQ_get_subject_name(request), subject, sizeof subject);
        EXPECT_EQ(std::string(subject), "/C=RU/ST=Moscow/L=Moscow/O=broker7-orgname/OU=broker7-orgunitname/CN=client9"
                                        "/emailAddress=" + c.expected);
        X509_REQ_free(request);
    }
}

TEST_F(KeyGeneration, AWorkstationKeySignsTextsAndFilesThatPeersVerify)
{
    LibSsl32().Load();
    WritePKCS8Key(Key(), "s3cret pass", path("demo.p8"));
    WriteCertRequest(Key(), {"broker7", "demo", "demo@example.org"}, path("demo.p10"));
    const std::string cert = Pki().Issue(fileOf(path("demo.p10")));
    ASSERT_FALSE(cert.empty());
    Session().ServerDate = 2026 << 16 | 3 << 8 | 2;
    Session().ServerTime = 10 << 16;
    Folders().ProtocolFolder = dir.path().toStdString() + "/";

    // The key comes back from its file as the SSL login hands it over.
    Sign signer;
    signer.setup_private_key(path("demo.p8"), "s3cret pass");
    signer.set_user("demo", "name", "FIRM1");
    const std::string text = "12=B=99.500000=";
    ASSERT_NO_THROW(signer.sign_text(text.data(), int(text.size()), 1));
    const std::string hex =
        signer.get_sign_hex1(1) + signer.get_sign_hex2(1) + signer.get_sign_hex3(1) + signer.get_sign_hex4(1);
    EXPECT_EQ(hex.size(), 2u * Sign::SignatureSize);
    const std::string time = signer.get_sign_time(1);
    EXPECT_TRUE(signref::VerifyText(cert, text, time, "demo", "name", "FIRM1", hex));
    EXPECT_FALSE(signref::VerifyText(cert, text + "x", time, "demo", "name", "FIRM1", hex));

    // A document past one chunk of the file digest, signed in its own file.
    std::string doc(10000, '\0');
    for (size_t i = 0; i < doc.size(); ++i)
        doc[i] = char(i * 7);
    std::ofstream(path("doc.pdf"), std::ios::binary) << doc;
    std::string signatureFile;
    ASSERT_NO_THROW(signatureFile = signer.do_sign_file_long(path("doc.pdf"), 1));
    EXPECT_EQ(signatureFile, path("sign_1_doc.pdf"));
    EXPECT_TRUE(signref::VerifyFileBlock(cert, fileOf(signatureFile), doc));
    EXPECT_FALSE(signref::VerifyFileBlock(cert, fileOf(signatureFile), doc + "x"));
    Folders().ProtocolFolder.clear();
}

TEST_F(KeyGeneration, AFailingStepRaisesWithItsName)
{
    // A folder that does not exist cannot take the files.
    EXPECT_THROW(WritePKCS8Key(Key(), "p", path("missing/demo.p8")), IOFileException);
    EXPECT_THROW(WriteCertRequest(Key(), {"a", "b", "c@d"}, path("missing/b.p10")), IOFileException);
}

} // namespace

}  // namespace
}  // namespace key_generation_test
