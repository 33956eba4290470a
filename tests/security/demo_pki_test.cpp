// The demonstration PKI kept in a folder: made once and reused, owner-only,
// and made again whole when any file is missing or does not fit the rest.
#include "support/demo_pki.h"
#include "support/fake_market.h"
#include "support/pki_parts.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sys/stat.h>

namespace demo_pki_test {
namespace {

namespace fs = std::filesystem;

namespace {

// Masks st_mode down to the nine permission bits, so the result can be compared directly with an
// octal literal such as 0600.
mode_t modeOf(const std::string& path)
{
    // Zeroed so that a path stat cannot read yields mode 0, which matches neither 0700 nor 0600.
    struct stat s{};
    ::stat(path.c_str(), &s);
    return s.st_mode & 0777;
}

} // namespace

TEST(DemoPki, MadeOnceOwnerOnlyAndReused)
{
    QTemporaryDir dir;
    // A subfolder that does not exist yet, so the first call has to create it.
    const std::string folder = dir.path().toStdString() + "/pki";
    const DemoPki made = MakeOrLoadDemoPki(folder, FakeMarket::Users());
    EXPECT_EQ(made.KeyFolder, folder + "/keys/");
    ASSERT_EQ(made.UserCerts.size(), 4u);
    for (const auto& e : fs::recursive_directory_iterator(folder))
        EXPECT_EQ(modeOf(e.path()), e.is_directory() ? 0700u : 0600u) << e.path();
    // Checked apart because the recursive iterator yields what lies under the folder, not the
    // folder itself.
    EXPECT_EQ(modeOf(folder), 0700u);
    // The users' keys open with their own passwords only.
    for (const FakeUser& u : FakeMarket::Users()) {
        const std::string key = ReadWholeFile(made.KeyFolder + u.Nick + ".p8");
        EXPECT_NE(key.find("BEGIN ENCRYPTED PRIVATE KEY"), std::string::npos) << u.Nick;
        EXPECT_TRUE(ReadKeyPem(key, u.Password)) << u.Nick;
        // One character more than the right password must already fail.
        EXPECT_FALSE(ReadKeyPem(key, u.Password + "x")) << u.Nick;
    }
    EXPECT_EQ(ReadWholeFile(made.KeyFolder + "ca/" + DemoPki::CaName), made.CaCert);
    EXPECT_TRUE(ReadKeyPem(made.SignerKey));  // the exchange's signing key, with the server

    // The same folder and users again: the CA certificate and user certificates must come back
    // unchanged, which a newly made PKI would not give.
    const DemoPki again = MakeOrLoadDemoPki(folder, FakeMarket::Users());
    EXPECT_EQ(again.CaCert, made.CaCert);
    EXPECT_EQ(again.UserCerts, made.UserCerts);
}

TEST(DemoPki, DamagedFolderIsMadeAgainWhole)
{
    struct Case {
        const char* what;
        std::function<void(const std::string& folder)> damage;
    } cases[] = {
        {"key file missing", [](const std::string& f) { fs::remove(f + "/keys/oper.p8"); }},
        {"server key damaged", [](const std::string& f) { WriteOwnerOnlyFile(f + "/exchange/server.key", "junk"); }},
        {"CA certificate cut short",
         [](const std::string& f) {
             // Half of the file is still there and not empty, so a check for existence alone would
             // not notice the damage.
             const std::string ca = ReadWholeFile(f + "/exchange/ca.pem");
             WriteOwnerOnlyFile(f + "/exchange/ca.pem", ca.substr(0, ca.size() / 2));
         }},
        {"key folder's CA copy differs",
         [](const std::string& f) {
             // A readable certificate, but not the CA's, so only a comparison with the CA file can
             // tell.
             WriteOwnerOnlyFile(f + "/keys/ca/exchange_ca.pem", ReadWholeFile(f + "/exchange/server.pem"));
         }},
        {"another user's key",
         [](const std::string& f) {
             // The key file is well formed and merely in the wrong place. Without
             // overwrite_existing, copy_file would throw, as the target exists.
             fs::copy_file(f + "/keys/demo.p8", f + "/keys/conf.p8", fs::copy_options::overwrite_existing);
         }},
        {"another user's certificate",
         [](const std::string& f) {
             fs::copy_file(f + "/exchange/demo.cert", f + "/exchange/oper.cert", fs::copy_options::overwrite_existing);
         }},
        {"certificate missing", [](const std::string& f) { fs::remove(f + "/exchange/conf.cert"); }},
        {"exchange signer's key not its certificate's",
         [](const std::string& f) {
             WriteOwnerOnlyFile(f + "/exchange/signer.key", ReadWholeFile(f + "/exchange/server.key"));
         }},
    };
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString() + "/pki";
    // Holds the CA certificate of the latest good folder; it moves on at the end of each round, so
    // a case is compared with the PKI it damaged and not with the first one.
    std::string ca = MakeOrLoadDemoPki(folder, FakeMarket::Users()).CaCert;
    for (const Case& c : cases) {
        c.damage(folder);
        const DemoPki remade = MakeOrLoadDemoPki(folder, FakeMarket::Users());
        // A new CA certificate shows that everything was made again; replacing the one bad file
        // would have kept the old CA in most cases.
        EXPECT_NE(remade.CaCert, ca) << c.what;
        // Loading once more must reuse the remade folder, which also means that the next case
        // starts from a whole PKI.
        EXPECT_EQ(MakeOrLoadDemoPki(folder, FakeMarket::Users()).CaCert, remade.CaCert) << c.what;
        ca = remade.CaCert;
    }
}

TEST(DemoPki, FolderOfOtherFilesIsLeftAlone)
{
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    // The folder has a subfolder named like the PKI's own, but the file in it is not one of the
    // PKI's.
    fs::create_directories(folder + "/keys");
    WriteOwnerOnlyFile(folder + "/keys/mine.txt", "mine");
    EXPECT_THROW(MakeOrLoadDemoPki(folder, FakeMarket::Users()), std::runtime_error);
    EXPECT_EQ(ReadWholeFile(folder + "/keys/mine.txt"), "mine");
}

}  // namespace
}  // namespace demo_pki_test
