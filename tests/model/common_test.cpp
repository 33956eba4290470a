#include "core/model/common.h"
#include "platform/codepage.h"
#include "core/model/session_values.h"
#include "core/model/folders.h"
#include "support/data_folder_cases.h"

#include <QTemporaryDir>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <sstream>

namespace common_test {
namespace {

namespace fs = std::filesystem;

namespace {

// Sets or unsets an environment variable for the life of the object.
class EnvVar {
public:
    EnvVar(const char* name, std::optional<std::string> value) : name_(name)
    {
        if (const char* old = std::getenv(name))
            old_ = old;
        value ? setenv(name, value->c_str(), 1) : unsetenv(name);
    }
    ~EnvVar() { old_ ? setenv(name_, old_->c_str(), 1) : unsetenv(name_); }

private:
    const char* name_;
    std::optional<std::string> old_;
};

void writeFile(const fs::path& p, const std::string& bytes)
{
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
}

std::string readFile(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace

TEST(InitFolders, BuildsTheTreeKeepsFilesAndWipesTheTemporaryKeyAndCaFolders)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const fs::path local = tmp.path().toStdString() + "/Local";
    const fs::path data = local / "Ardenvo";
    EnvVar env("LOCALAPPDATA", local.string());

    // What a previous run left behind.
    const std::string secret = "-----BEGIN PRIVATE KEY----- 0123456789abcdef";
    writeFile(data / "Protocol/ssl/trader.p8", secret);
    writeFile(data / "Protocol/ssl/ca/ca.pem", "CA CERT");
    writeFile(data / "Protocol/tmp/0001", "TOKEN COPY");
    writeFile(data / "Protocol/tmp/sub/inner", "in a folder");
    writeFile(data / "Incoming/letter.txt", "keep me");
    writeFile(data / "DistFiles/b_setup.bin", "b");
    writeFile(data / "DistFiles/a_setup.bin", "a");
    fs::create_directories(data / "DistFiles/0_folder");
    // A second name for the key's bytes, outside the wiped folder.
    fs::create_hard_link(data / "Protocol/ssl/trader.p8", data / "key_link");

    InitFolders();

    EXPECT_EQ(DataFolder(), data.string() + "/");
    EXPECT_EQ(ProgramFolder(), fs::current_path().string() + "/");
    const std::pair<const std::string*, const char*> texts[] = {
        {&Folders().IncomingFolder, "Incoming/"},        {&Folders().NotPrintedFolder, "NotPrinted/"},
        {&Folders().PrintedFolder, "Printed/"},          {&Folders().DealSignFolder, "DealSign/"},
        {&Folders().ProtocolFolder, "Protocol/"},        {&Folders().OutgoingFolder, "Outgoing/"},
        {&Folders().SslFolder, "Protocol/ssl/"},         {&Folders().TmpFolder, "Protocol/tmp/"},
        {&Folders().OutgoingTmpFolder, "OutgoingTmp/"},  {&Folders().IncomingPdfFolder, "IncomingPDF/"},
        {&Folders().SignedPdfFolder, "SignedPDF/"},      {&Folders().CommonFilesFolder, "CommonFiles/"},
        {&Folders().DistFilesFolder, "DistFiles/"},      {&Folders().OldVerFilesFolder, "OldVerFiles/"},
        {&Folders().ActVerFilesFolder, "ActVerFiles/"},  {&Folders().OrderFilesFolder, "OrderFiles/"},
    };
    for (auto [text, name] : texts) {
        EXPECT_EQ(*text, DataFolder() + name);
        EXPECT_TRUE(fs::is_directory(*text)) << name;
    }
    EXPECT_TRUE(fs::is_directory(Folders().SslFolder + CaSubFolder));
    EXPECT_EQ(Folders().FirstDistFile, Folders().DistFilesFolder + "a_setup.bin");

    EXPECT_EQ(readFile(data / "Incoming/letter.txt"), "keep me");
    EXPECT_FALSE(fs::exists(data / "Protocol/ssl/trader.p8"));
    EXPECT_FALSE(fs::exists(data / "Protocol/ssl/ca/ca.pem"));
    EXPECT_FALSE(fs::exists(data / "Protocol/tmp/0001"));
    EXPECT_EQ(readFile(data / "Protocol/tmp/sub/inner"), "in a folder");
    // The key's bytes were overwritten in place before the name went away.
    EXPECT_EQ(readFile(data / "key_link"), std::string(secret.size(), '\0'));
}

TEST(InitFolders, DataFolderFallsBackToXdgDataHomeThenHome)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    EnvVar l("LOCALAPPDATA", {}), x("XDG_DATA_HOME", {}), h("HOME", {}); // restored at the end
    for (const TDataFolderCase& c : DataFolderCases(tmp.path().toStdString())) {
        ApplyDataFolderEnv(c);
        InitFolders();
        EXPECT_EQ(DataFolder(), c.expected + "/") << c.expected;
        EXPECT_TRUE(fs::is_directory(c.expected + "/Protocol/ssl/ca"));
    }
}

TEST(CodeTables, RecodeCyrillicBetweenWindows1251AndDos866)
{
    ASSERT_EQ(CyrillicLetters.size(), 66u);
    // Table 1 gives exactly what the published code page 866 holds for every
    // letter, and table 2 brings the letters back.
    const std::string dos = Recode(CyrillicLetters, WinToDosTable);
    EXPECT_EQ(dos, codepage::Utf8ToCp866(codepage::Cp1251ToUtf8(CyrillicLetters)));
    EXPECT_EQ(Recode(dos, DosToWinTable), CyrillicLetters);

    EXPECT_EQ(Recode(W1251("Рынок"), WinToDosTable), codepage::Utf8ToCp866("Рынок"));
    const std::string latin = "ABC xyz 0123456789 ~!@#";
    EXPECT_EQ(Recode(latin, WinToDosTable), latin);
    EXPECT_EQ(Recode(latin, DosToWinTable), latin);

    // Table 2: the number sign, frames as ASCII strokes, shading kept.
    EXPECT_EQ(Recode("\xFC\xB3\xC4\xCD\xDA\xC5\xB0\xDB\xFE", DosToWinTable),
              "\xB9|-=||\xB0\xDB\xFE");
    // Table 1 keeps non-letters of Windows-1251, the number sign included.
    EXPECT_EQ(Recode("\xB9\xAB\xBB\x96", WinToDosTable), "\xB9\xAB\xBB\x96");

    unsigned char area[512];
    InitCodeTables(area);
    EXPECT_TRUE(std::equal(area, area + 512, CodeTables.begin()));
    EXPECT_EQ(Recode("", WinToDosTable), "");
}

TEST(CommonTexts, HasCyrillicAndTheSmallHelpers)
{
    const std::pair<std::string, bool> cyr[] = {
        {"", false}, {"ABC 123", false}, {W1251("Рынок"), true}, {"x" + W1251("ё"), true},
        {W1251("Ё"), true}, {W1251("№ «»"), false}, {"\xC0", true}, {"\xBF", false},
    };
    for (const auto& [text, expected] : cyr)
        EXPECT_EQ(HasCyrillic(text), expected) << text;
    EXPECT_EQ(OKText, W1251("ОК"));
    EXPECT_TRUE(HasCyrillic(OKText));

    EXPECT_EQ(ReplaceChar("a.b.c", '.', '_'), "a_b_c");
    EXPECT_EQ(PadRight("ab", 5), "ab   ");
    EXPECT_EQ(PadRight("abcdef", 3), "abcdef");
    EXPECT_EQ(PdfDateFolder("FIRM1_xxx_050312_1.pdf"), "05-03-2012");
    EXPECT_EQ(PdfDateFolder("short"), "--20");
}

namespace {
struct FakeUser { bool admin, dll; };
struct FakeFirm { std::string nick; bool fizik; };

class FakeSession : public TCurUserSource {
public:
    std::string login;
    int32_t serverDate = 0;
    bool firstUpdate = false;
    std::map<std::string, FakeUser> users;
    std::map<uint32_t, FakeFirm> firms;
    std::map<uint32_t, std::string> organs;

    std::string LoginName() const override { return login; }
    int32_t ServerDate() const override { return serverDate; }
    bool InFirstUpdate() const override { return firstUpdate; }
    TUser* FindUser(const std::string& nick) const override { return find<TUser>(users, nick); }
    TFirm* FindFirm(uint32_t id) const override { return find<TFirm>(firms, id); }
    TOrgan* FindOrgan(uint32_t id) const override { return find<TOrgan>(organs, id); }
    bool UserAdmin(const TUser& u) const override { return as<FakeUser>(u).admin; }
    bool UserDll(const TUser& u) const override { return as<FakeUser>(u).dll; }
    std::string FirmNickName(const TFirm& f) const override { return as<FakeFirm>(f).nick; }
    bool FirmIsFizik(const TFirm& f) const override { return as<FakeFirm>(f).fizik; }
    std::string OrganBankAccount(const TOrgan& o) const override { return as<std::string>(o); }

private:
    template <class T, class M, class K>
    static T* find(const M& map, const K& key)
    {
        auto it = map.find(key);
        return it == map.end() ? nullptr
                               : reinterpret_cast<T*>(const_cast<typename M::mapped_type*>(&it->second));
    }
    template <class T, class R>
    static const T& as(const R& r) { return *reinterpret_cast<const T*>(&r); }
};

struct UserSession {
    explicit UserSession(uint8_t type, uint32_t firm = 0, uint32_t organ = 0)
    {
        Session().CurUserType = type;
        Session().CurUserFirmID = firm;
        Session().CurUserOrganID = organ;
        SetCurUserSource(&fake);
    }
    ~UserSession()
    {
        SetCurUserSource(nullptr);
        Session().CurUserType = 0;
        Session().CurUserFirmID = Session().CurUserOrganID = 0;
    }
    FakeSession fake;
};
} // namespace

TEST(CurUser, TypePredicates)
{
    using P = bool (*)();
    const std::pair<P, std::string> predicates[] = {
        // Which of the types 0..7 make each predicate true.
        {IsRootUser, "01000000"},       {IsRootOrOperUser, "01100000"},
        {IsRootOrFirmUser, "01010011"}, {IsFirmUser, "00010011"},
        {IsItradUser, "00000001"},      {IsBrokUser, "00000010"},
        {IsConfUser, "00001000"},       {IsRootOrConfUser, "01001000"},
    };
    for (uint8_t type = 0; type <= 7; ++type) {
        Session().CurUserType = type;
        for (const auto& [predicate, truth] : predicates)
            EXPECT_EQ(predicate(), truth[type] == '1') << "type " << int(type) << " " << truth;
    }
    Session().CurUserType = 0;
}

TEST(CurUser, LookupsThroughTheSession)
{
    {
        // Before any session: nothing is found, the library is allowed.
        EXPECT_EQ(CurUser(), nullptr);
        EXPECT_TRUE(CurUserDll());
        EXPECT_EQ(PaddedFirmNick(), "_____");
    }
    {
        UserSession s(6, 34);
        s.fake.login = "broker";
        s.fake.firms[34] = {"AB", false};
        EXPECT_TRUE(CurUserDll()); // the user is not in the users group yet
        EXPECT_FALSE(IsBrokAdmin());
        s.fake.users["broker"] = {true, false};
        EXPECT_NE(CurUser(), nullptr);
        EXPECT_FALSE(CurUserDll());
        EXPECT_TRUE(IsBrokAdmin());
        EXPECT_EQ(CurFirmNick(), "AB");
        EXPECT_EQ(PaddedFirmNick(), "AB___");
        EXPECT_EQ(SendFilePrefix(), "AB____------_"); // no server date yet
        s.fake.firms[34].nick = "FIRM1";
        s.fake.serverDate = 2012 << 16 | 3 << 8 | 5;
        EXPECT_EQ(SendFilePrefix(), "FIRM1_050312_");
        s.fake.firms[34].nick = "ABCDEF";
        EXPECT_EQ(PaddedFirmNick(), "ABCDEF");
        s.fake.login = "Broker"; // the lookup is case-sensitive
        EXPECT_EQ(CurUser(), nullptr);
    }
    {
        UserSession s(1);
        s.fake.firms[34] = {"AB", false};
        EXPECT_EQ(CurFirmNick(), ""); // root: no firm, no organisation
    }
    {
        UserSession s(4, 0, 44);
        s.fake.organs[44] = "40702810";
        EXPECT_EQ(CurFirmNick(), "40702810");
        EXPECT_FALSE(IsBrokAdmin());
    }
}

TEST(CurUser, SetFirmFizikTakesTheFirmsFlagOnlyForFirmUsersAfterTheFirstUpdate)
{
    ASSERT_TRUE(FirmFizik());
    {
        UserSession s(3, 34);
        s.fake.firms[34] = {"F", false};
        s.fake.firstUpdate = true;
        SetFirmFizik();
        EXPECT_TRUE(FirmFizik());
        s.fake.firstUpdate = false;
        SetFirmFizik();
        EXPECT_FALSE(FirmFizik());
        s.fake.firms.clear(); // no firm: the flag stays
        SetFirmFizik();
        EXPECT_FALSE(FirmFizik());
        s.fake.firms[34] = {"F", true};
        SetFirmFizik();
        EXPECT_TRUE(FirmFizik());
    }
    for (uint8_t type : {1, 2, 4}) {
        UserSession s(type, 34);
        s.fake.firms[34] = {"F", false};
        SetFirmFizik();
        EXPECT_TRUE(FirmFizik()) << int(type);
    }
}

}  // namespace
}  // namespace common_test
