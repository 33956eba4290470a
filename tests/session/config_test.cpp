/*
 * Runs TConfig against a real ini file in a temporary folder, with fake objects standing in for
 * the program's host and its child windows. The fixture resets the global settings, installs the
 * fake host and binds the object to a TMainSettings before a test body starts. A test then logs a
 * user on or calls TConfig directly, and checks three places: the text of VELT.ini, the in-memory
 * settings, and what the fakes recorded. User sections depend on the host's nick and type, so
 * these have to be set before LoadUser. The later tests cover import, file permissions and a full
 * disk.
 */
#include "settings/config.h"
#include "platform/host_slot.h"
#include "platform/disk_room.h"
#include "support/syslog_capture.h"
#include "support/wait_for.h"
#include "support/test_dialogs.h"

#include "core/texts/texts.h"
#include "platform/codepage.h"
#include "settings/placement.h"
#include "settings/vars.h"

#include <QRect>
#include <QSize>
#include <QTemporaryDir>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <sstream>

namespace config_test {
namespace {

namespace {

// Binary mode keeps the "\r\n" line ends, which the tests compare byte for byte. A file that
// cannot be opened gives an empty string, the same as an empty file, so existence has to be
// checked separately.
std::string readFile(const std::filesystem::path& p)
{
    std::ifstream f(p, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// A window's frame as the window keeps it: its restored rectangle and
// whether it is maximised.
struct TFrame {
    QRect Rect;
    bool Maximized = false;
};

// A child window without a screen: it holds just a frame, which TConfig reads through Placement
// and changes through SetPlacement or SetGeometry. Type and key are passed in separately, so a
// test can give a window a key that does not match its type.
class FakeChild : public TConfigChild {
public:
    FakeChild(int type, std::string key) : type_(type), key_(std::move(key)) {}
    int Type() const override { return type_; }
    std::string SettingsKey() const override { return key_; }
    void SaveLayout() override { ++layoutSaves; }
    TWindowPlacement Placement() override
    {
        // Right and bottom are computed as start plus size, because QRect::right() and bottom()
        // give one less. A window at x 10 with width 300 therefore gets right 310, and
        // SetPlacement gets 300 back by subtracting.
        TWindowPlacement wp{};
        wp.length = sizeof wp;
        wp.showCmd = frame.Maximized ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL;
        wp.minX = wp.minY = wp.maxX = wp.maxY = -1;
        wp.left = frame.Rect.x();
        wp.top = frame.Rect.y();
        wp.right = frame.Rect.x() + frame.Rect.width();
        wp.bottom = frame.Rect.y() + frame.Rect.height();
        return wp;
    }
    bool SetPlacement(const TWindowPlacement& wp) override
    {
        // The check comes before the frame is touched, so a refused placement leaves both
        // rectangle and maximised state as they were.
        if (!IsSoundPlacement(wp))
            return false;
        frame.Rect = QRect(wp.left, wp.top, wp.right - wp.left, wp.bottom - wp.top);
        frame.Maximized = wp.showCmd == SW_SHOWMAXIMIZED;
        return true;
    }
    void SetGeometry(int left, int top, int width, int height) override
    {
        // Only the rectangle changes here; a maximised frame stays marked as maximised.
        frame.Rect = QRect(left, top, width, height);
    }
    TFrame frame;
    int layoutSaves = 0;

private:
    int type_;
    std::string key_;
};

// Plays the program around TConfig. Its fields are public so that a test can switch user, type or
// instruments between two calls, and its recorders (shown, transitChecks) tell what TConfig asked
// for.
class FakeHost : public TConfigHost {
public:
    int CurUserType() const override { return type; }
    std::string CurUserNick() const override { return nick; }
    bool IsLoggedOn() const override { return loggedOn; }
    std::vector<TConfigChild*> Children() const override { return children; }
    // Requests are kept in call order, so comparing the vector checks the order of opening as well
    // as the set of windows.
    void WindowWanted(int wndType) override { shown.push_back(std::to_string(wndType)); }
    // A group is found by its key among the groups there are.
    bool GroupWindowWanted(int wndType, const std::string& key) override
    {
        // An unknown group is refused and leaves no trace in shown. A test that expects a group
        // window has to add its key to groups first.
        if (std::find(groups.begin(), groups.end(), key) == groups.end())
            return false;
        shown.push_back(std::to_string(wndType) + " over " + key);
        return true;
    }
    void TransitUserSettingsLoaded() override { ++transitChecks; }
    // The tile sizes expected in the tiling test are derived from these 1000 x 800 pixels.
    QSize DesktopSize() const override { return {1000, 800}; }
    bool HasInstrumentList() const override { return hasList; }
    std::vector<TConfigInstr> Instruments() const override { return instruments; }

    int type = 3;
    std::string nick;
    bool loggedOn = false;
    std::vector<TConfigChild*> children;
    std::vector<std::string> shown;
    std::vector<std::string> groups{"48|1"};
    int transitChecks = 0;
    bool hasList = true;
    std::vector<TConfigInstr> instruments;
};

// Gives each test its own folder, host and TConfig, so no ini file is carried from one test to the
// next.
class Config : public ::testing::Test {
protected:
    // The option objects are global and outlive a single test, so values changed by an earlier
    // logon would otherwise leak into the expected defaults.
    Config()
    {
        // Program-wide settings back to their start values.
        TextSettings().LanguageRus = 1;
        TextSettings().KeysStore = 1;
        Options().ShowMsgs = Options().ShowBest = true;
        Options().ConfOrd = Options().TranMsg = Options().Depozit = Options().ColorsGrig = Options().MO = Options().ORD = false;
        config = std::make_unique<TConfig>(folder());
        // Ties the object to s, which the tests inspect afterwards, and supplies the base path
        // that shows up in the default sound files, such as /opt/velt/Sounds/buy.mp3.
        ConfigSetup(*config, s, "/opt/velt/");
    }
    std::filesystem::path folder() const { return dir.path().toStdString(); }
    std::filesystem::path ini() const { return folder() / "VELT.ini"; }
    // The host is filled in before LoadUser because the defaults depend on the user's type: for a
    // new user, type 6 gets seven desktop windows and type 3 gets six.
    void logOn(const std::string& nick, int type)
    {
        host.nick = nick;
        host.type = type;
        host.loggedOn = true;
        config->LoadUser(nick);
    }

    // Declaration order matters, since members are destroyed in reverse: config goes first, while
    // the settings, the installed host and the folder it works with still exist.
    QTemporaryDir dir;
    FakeHost host;
    THostInstall<TConfigHost> hostInstall{SetConfigHost, &host};
    TMainSettings s;
    std::unique_ptr<TConfig> config;
};

TEST_F(Config, FreshFileGivesTheSystemDefaultsInOrder)
{
    // Constructing TConfig already creates the file, but writes nothing into it.
    EXPECT_TRUE(std::filesystem::exists(ini()));
    EXPECT_EQ(readFile(ini()), "");
    // Set to the opposite of the default, so that finding 1 afterwards shows that LoadSysVars
    // assigned the value.
    TextSettings().KeysStore = 0;
    config->LoadSysVars();
    EXPECT_EQ(s.Port, "1531");
    EXPECT_EQ(s.Host, DefaultHost);
    EXPECT_TRUE(s.AutoReconnect);
    EXPECT_TRUE(Options().SSLSession);
    EXPECT_EQ(TextSettings().KeysStore, 1);
    // Until the user's list is loaded its values are the start values.
    EXPECT_EQ(s.UpdateTime, 3);
    EXPECT_FALSE(s.Snd1 || s.Snd8);
    EXPECT_EQ(TextSettings().LanguageRus, 1);

    config->SaveSysVars();
    // The whole file is compared, so key order, line ends and the writing of empty values all
    // count. The section has 17 keys, a number the test on user names relies on again.
    EXPECT_EQ(readFile(ini()), std::string("[System]\r\n"
                                           "Host=") + DefaultHost + "\r\n"
                                           "Port=1531\r\n"
                                           "User=\r\n"
                                           "InfoPath=\r\n"
                                           "AutoReconnect=1\r\n"
                                           "WaitFirstUpd=1\r\n"
                                           "USBPasswdTheSame=1\r\n"
                                           "SSLSession=1\r\n"
                                           "KeysStore=1\r\n"
                                           "KeysFolder=\r\n"
                                           "DefaultKeyPassword=0\r\n"
                                           "IKeyFactoryPassword=1234\r\n"
                                           "IKeyFactoryAdminPassword=factory\r\n"
                                           "SSLHandshakeTimeout=30\r\n"
                                           "MaxDocumentMB=64\r\n"
                                           "nhost=0\r\n"
                                           "TradingDeptPhones=\r\n");
}

TEST_F(Config, BrokerNewOnThisComputerGetsDefaultsSheetsAndDesktop)
{
    logOn("Bob", 6);
    // The start value was 3, so 5 shows that the logon replaced it with the user's own default.
    EXPECT_EQ(s.UpdateTime, 5);
    EXPECT_TRUE(s.Snd3);
    EXPECT_EQ(s.SndFile3, "/opt/velt/Sounds/frankfurt_start.mp3");
    // There is no [System] section, since loading a user saves only that user's data. ConfOrd is 1
    // although the fixture switched it off: a new user's defaults win over the values in memory.
    EXPECT_EQ(readFile(ini()), "[Bob]\r\n"
                               "SaveOptions=1\r\n"
                               "LanguageRus=1\r\n"
                               "ShowMsgs=1\r\n"
                               "UpdateTime=5\r\n"
                               "ShowBest=1\r\n"
                               "ConfOrd=1\r\n"
                               "Snd1=1\r\nSnd2=1\r\nSnd3=1\r\nSnd4=1\r\n"
                               "Snd5=1\r\nSnd6=1\r\nSnd7=1\r\nSnd8=1\r\n"
                               "SndFile1=/opt/velt/Sounds/buy.mp3\r\n"
                               "SndFile2=/opt/velt/Sounds/sell.mp3\r\n"
                               "SndFile3=/opt/velt/Sounds/frankfurt_start.mp3\r\n"
                               "SndFile4=/opt/velt/Sounds/reject.mp3\r\n"
                               "SndFile5=/opt/velt/Sounds/message.mp3\r\n"
                               "SndFile6=/opt/velt/Sounds/tamasha.wav\r\n"
                               "SndFile7=/opt/velt/Sounds/train.wav\r\n"
                               "SndFile8=/opt/velt/Sounds/mm.wav\r\n"
                               "TranMsg=0\r\nDepozit=0\r\nColorsGrig=0\r\nMO=0\r\nORD=0\r\n"
                               "[Bob_Tabs]\r\n"
                               "Equities=0\r\nForex=1\r\nFutures=2\r\nRepo=3\r\nTBills=4\r\n"
                               "[Bob_Desktop_View]\r\n"
                               "14=1\r\n15=1\r\n23=1\r\n29=1\r\n30=1\r\n4=1\r\n33=1\r\n");
    // Logging on only records which windows belong to the desktop; none is opened until the
    // restore below.
    EXPECT_TRUE(host.shown.empty());
    EXPECT_EQ(host.transitChecks, 1);

    // The end of the first full update restores the desktop and brings up
    // the transit orders window once.
    config->LoadUser("");
    // An empty name is how the end of the first update is signalled. The view section already
    // lists 23, so the second 23 at the end is the separate request for the transit window, which
    // is missing from the next call.
    EXPECT_EQ(host.shown, (std::vector<std::string>{"14", "15", "23", "29", "30", "4", "33", "23"}));
    host.shown.clear();
    config->LoadUser("");
    EXPECT_EQ(host.shown, (std::vector<std::string>{"14", "15", "23", "29", "30", "4", "33"}));
}

TEST_F(Config, UserIsNotReadAgainInTheSameRunAndNothingHappensBeforeLogon)
{
    // With type 0 and nobody logged on the call must not write a section. The same name is loaded
    // properly afterwards, so the early call must not count as Ann's first load either.
    host.type = 0;
    config->LoadUser("Ann");
    EXPECT_EQ(readFile(ini()), "");
    logOn("Ann", 3);
    EXPECT_EQ(s.UpdateTime, 5);
    // This value lives in memory only, while the file still holds 5. A second read of the section
    // would bring 5 back.
    s.UpdateTime = 42;
    config->LoadUser("Ann");
    EXPECT_EQ(s.UpdateTime, 42);
}

TEST_F(Config, UserNamedLikeAProgramSectionKeepsItsOwnSections)
{
    config->SaveSysVars();
    logOn("Bob", 3);
    // Joined plainly, user and sheet would give Bob_Desktop, which is the section for Bob's window
    // placements. The sheet goes to Bob_~Desktop instead.
    config->SaveTab("Desktop", 5);  // a sheet named like a section word
    config->SaveIDInstrInTab("Desktop", 77);
    const std::string bobDesktop = "[Bob_Desktop_View]";
    host.type = 3;
    // Without a mark this user's section would be [System] itself, and the user's settings would
    // mix with the program's.
    host.nick = "System";
    config->LoadUser("System");
    // Here the user's plain name equals the section of Bob's placements, a clash between two users
    // and not with a program section.
    host.nick = "Bob_Desktop";
    config->LoadUser("Bob_Desktop");
    config->SaveUserVars();

    TIniFile file(ini());
    // "System" still holds exactly the system variables.
    EXPECT_EQ(file.ReadSection("System").size(), 17u);
    // 27 is the number of settings saved for one user. A different count would mean that some had
    // gone to another section or that foreign keys had come in.
    EXPECT_EQ(file.ReadSection("~System~").size(), 27u);
    EXPECT_EQ(file.ReadSection("~Bob_Desktop~").size(), 27u);
    EXPECT_FALSE(file.SectionExists("Bob_Desktop"));
    EXPECT_EQ(file.ReadSection("Bob_Desktop_View").size(), 6u);  // Bob's own desktop
    EXPECT_EQ(file.ReadString("Bob_~Desktop", "77", ""), "1");
    EXPECT_EQ(UserSectionName("Ann"), "Ann");
    // The clash is found regardless of case, while the marked name keeps the spelling it was
    // given.
    EXPECT_EQ(UserSectionName("system"), "~system~");
    EXPECT_EQ(SheetSectionName("Ann", "Forex"), "Ann_Forex");
}

TEST_F(Config, PlacementIsKeptAs88HexDigitsAndRestoresGeometry)
{
    logOn("Bob", 3);
    FakeChild a(15, "15");
    a.frame.Rect = QRect(10, 20, 300, 200);
    // Saving a window also asks it to save its own layout once, which the next check counts.
    config->SaveChild(&a);
    EXPECT_EQ(a.layoutSaves, 1);
    // The text is eleven 32-bit values of eight hex digits, lowest byte first, hence 11 * 8 = 88.
    // The right edge 310 is 0x136 and is written 36010000; the bottom edge 220 is 0xDC and is
    // written DC000000.
    const std::string hex = TIniFile(ini()).ReadString("Bob_Desktop", "15", "");
    // length 44, flags 0, SW_SHOWNORMAL, min and max points -1, then the
    // rectangle 10, 20, 310, 220.
    EXPECT_EQ(hex, "2C000000" "00000000" "01000000"
                   "FFFFFFFF" "FFFFFFFF" "FFFFFFFF" "FFFFFFFF"
                   "0A000000" "14000000" "36010000" "DC000000");
    ASSERT_EQ(hex.size(), 88u);

    // A second window with the same key starts with an empty frame, so its geometry can only come
    // from the file.
    FakeChild b(15, "15");
    config->LoadChild(&b);
    EXPECT_EQ(b.frame.Rect, QRect(10, 20, 300, 200));

    // Hand-written placement of a maximised window.
    TIniFile(ini()).WriteString("Bob_Desktop", "4",
                                "2C000000000000000300000000000000000000000000000000000000"
                                "6400000032000000F4010000C2010000");
    // The third value, 3, is the maximised state. The last four are 100, 50, 500 and 450, edges
    // and not sizes, which gives 500 - 100 = 400 wide and 450 - 50 = 400 high.
    FakeChild c(4, "4");
    config->LoadChild(&c);
    EXPECT_TRUE(c.frame.Maximized);
    EXPECT_EQ(c.frame.Rect, QRect(100, 50, 400, 400));

    // Valuation prices (key 25) and compensatory payments (type 34) are not kept.
    FakeChild v(25, "25"), p(34, "34");
    // Saving such a window is accepted but leaves no record, so it does not count as open
    // afterwards.
    config->SaveChild(&v);
    config->SaveChild(&p);
    EXPECT_FALSE(config->IsWindowOpen("25") || config->IsWindowOpen("34"));
}

TEST_F(Config, DefaultTilingWhenNoPlacementIsKept)
{
    logOn("Bob", 6);  // broker: five rows of 160 in 1000 x 800
    // Text that does not decode to a placement is treated like a missing one, so window 9 still
    // gets its default tile in the table below.
    TIniFile(ini()).WriteString("Bob_Desktop", "9", "not a placement");
    // Rows are 800 / 5 = 160 high and columns 500 wide, with gaps taken off: a tile is 155 high,
    // 495 wide on the left and 490 on the right, or 990 across both. Window 15 is in row 3, so its
    // top is 3 * 160 = 480. The group window keeps its corner at 7, 9 and only gets the size 400 x
    // 300.
    struct Case {
        std::string key;
        QRect rect;
    } cases[] = {
        {"4", {0, 0, 495, 155}},    {"15", {0, 480, 495, 155}}, {"14", {0, 640, 990, 155}},
        {"9", {0, 0, 990, 795}},    {"8", {0, 320, 990, 155}},  {"23", {0, 320, 990, 155}},
        {"29", {500, 160, 490, 155}}, {"30", {500, 480, 490, 155}}, {"33", {500, 0, 490, 155}},
        {"13|48:5", {7, 9, 400, 300}},
    };
    for (const Case& c : cases) {
        // The type is 0 for all of them, so the tile is chosen by the key.
        FakeChild w(0, c.key);
        // An odd starting rectangle makes it visible whether a window was moved, resized or left
        // alone.
        w.frame.Rect = QRect(7, 9, 50, 50);
        config->LoadChild(&w);
        EXPECT_EQ(w.frame.Rect, c.rect) << c.key;
    }
    // The type changes without a new logon, and the result changes with it: tiling goes by the
    // host's type at the moment of LoadChild.
    host.type = 7;  // an i-trader: four rows; 29 and 30 stay where they are
    FakeChild w(29, "29");
    w.frame.Rect = QRect(7, 9, 50, 50);
    config->LoadChild(&w);
    EXPECT_EQ(w.frame.Rect, QRect(7, 9, 50, 50));
    // The position accounts have a row only on an i-trader's and a broker's
    // desk; another user's stay where they are.
    for (int type : {1, 2, 3, 4, 5}) {
        host.type = type;
        FakeChild positions(8, "8");
        positions.frame.Rect = QRect(7, 9, 50, 50);
        config->LoadChild(&positions);
        EXPECT_EQ(positions.frame.Rect, QRect(7, 9, 50, 50)) << "user type " << type;
    }
    host.type = 3;  // a trader: four rows of 200
    FakeChild makers(29, "29");
    config->LoadChild(&makers);
    // Four rows of 800 / 4 = 200 put row 1 at top 200, and the gap of 5 leaves a height of 195.
    EXPECT_EQ(makers.frame.Rect, QRect(500, 200, 490, 195));
}

TEST_F(Config, RestoreDesktopFollowsTheDesktopAndViewSections)
{
    logOn("Bob", 3);
    TIniFile file(ini());
    // The logon filled this section with a new user's default windows, which would otherwise be
    // opened too.
    file.EraseSection("Bob_Desktop_View");
    file.WriteString("Bob_Desktop_View", "4", "1");
    file.WriteString("Bob_Desktop_View", "15", "1");
    file.WriteString("Bob_Desktop_View", "25", "1");
    config->RestoreDesktop();
    // Window 25 is listed but skipped, in line with its placement not being kept. The others open
    // in the order of the section.
    EXPECT_EQ(host.shown, (std::vector<std::string>{"4", "15"}));

    host.shown.clear();
    // A placement of "0" does not stop a window from being opened.
    file.WriteString("Bob_Desktop", "4", "0");
    // Here the ':' separates the window type from the group's key: 13 before it, 48|1 after it.
    file.WriteString("Bob_Desktop_View", "13:48|1", "1");
    file.WriteString("Bob_Desktop", "13:48|1", "0");
    config->RestoreDesktop();
    EXPECT_EQ(host.shown, (std::vector<std::string>{"4", "13 over 48|1"}));

    // A record's group window is listed under the group's own key, whose
    // owner path holds the ':'.
    host.shown.clear();
    // The first ':' comes after "13|1", so cutting there would give a wrong type and a wrong key.
    // The type is the part before the first '|', and the whole text is the group's key.
    const std::string owned = "13|1:STOCK|2:SHARES|4:ALFA";
    // The fake host opens only groups it knows, so the key has to be added before the restore.
    host.groups.push_back(owned);
    file.WriteString("Bob_Desktop_View", owned, "1");
    file.WriteString("Bob_Desktop", owned, "0");
    config->RestoreDesktop();
    EXPECT_EQ(host.shown, (std::vector<std::string>{"4", "13 over 48|1", "13 over " + owned}));
}

TEST_F(Config, SelectedFavouritesAndSheets)
{
    logOn("Bob", 3);
    // The fields are the number, whether it is selected and whether it is a favourite: 1 is only
    // selected, 2 only a favourite, 3 both.
    host.instruments = {{1, true, false}, {2, false, true}, {3, true, true}};
    config->SaveSelected();
    config->SaveFavourites();
    EXPECT_TRUE(config->InstrSelected(1));
    EXPECT_FALSE(config->InstrSelected(2));
    config->ClearSelected();
    EXPECT_FALSE(config->InstrSelected(1));

    // A favourite on no sheet is no favourite, and leaves the section.
    config->SaveIDInstrInTab("Forex", 3);
    // Both 2 and 3 were saved as favourites, but only 3 has been put on a sheet.
    EXPECT_TRUE(config->IsFavouriteInstr(3));
    EXPECT_FALSE(config->IsFavouriteInstr(2));
    EXPECT_FALSE(TIniFile(ini()).ValueExists("Bob_FavouriteSelect", "2"));

    // Old positions are cleared first, so that LoadTabs returns just the three sheets saved next.
    config->CleanTabPos();
    config->SaveTab("Forex", 1);
    config->SaveTab("Equities", 0);
    config->SaveTab("TBills", 2);
    // Sheets come back by position and not in the order of saving, in which Forex was first.
    EXPECT_EQ(config->LoadTabs(), (std::vector<std::string>{"Equities", "Forex", "TBills"}));

    // Renaming onto a sheet that has a section merges, and takes the old position.
    config->SaveIDInstrInTab("TBills", 9);
    config->RenameTab("Forex", "TBills");
    EXPECT_EQ(config->LoadTabs(), (std::vector<std::string>{"Equities", "TBills"}));
    // Forex was at 1 and TBills at 2. The merged sheet stands at 1, and the entry with 2 is gone.
    EXPECT_EQ(TIniFile(ini()).ReadInteger("Bob_Tabs", "TBills", -1), 1);
    EXPECT_EQ(config->TabOfInstr(3), "TBills");
    EXPECT_EQ(config->TabOfInstr(9), "TBills");
    // A new spelling of the same name keeps the sheet's instruments.
    config->RenameTab("TBills", "TBILLS");
    // Old and new name differ only in case, so a rename that copied the section and then erased
    // the old name could erase the sheet it had just written.
    EXPECT_EQ(config->TabOfInstr(9), "TBILLS");

    config->RemoveIDInstrInTab(9);
    // "0" is the answer for an instrument that is on no sheet.
    EXPECT_EQ(config->TabOfInstr(9), "0");
    config->RemoveTab("TBILLS");
    // Removing the sheet drops its instruments as well as its position; instrument 3 was still on
    // it.
    EXPECT_EQ(config->TabOfInstr(3), "0");
    EXPECT_EQ(config->LoadTabs(), (std::vector<std::string>{"Equities"}));
}

TEST_F(Config, ExportThenImportRestoresEverySection)
{
    const std::filesystem::path out = folder() / "Bob.velt";
    // Export needs a logged-on user. When refused it returns false and leaves no file behind.
    EXPECT_FALSE(config->Export(out));  // nobody logged on
    EXPECT_FALSE(std::filesystem::exists(out));

    logOn("Bob", 3);
    host.instruments = {{5, true, true}};
    config->SaveIDInstrInTab("Forex", 5);
    // Changed in memory only. Finding 17 in the result shows that Export first saves the current
    // settings and then copies the file.
    s.UpdateTime = 17;
    ASSERT_TRUE(config->Export(out));
    const std::string exported = readFile(ini());
    EXPECT_EQ(readFile(out), exported);
    EXPECT_NE(exported.find("UpdateTime=17"), std::string::npos);

    // Three kinds of damage, to a sheet, to the selection and to the system section, so that a
    // partial import would show in the final byte comparison.
    config->RemoveTab("Forex");
    config->ClearSelected();
    TIniFile(ini()).EraseSection("System");
    {
        // No answers are prepared, and Boxes() collects the messages shown, so an empty list means
        // that no dialog appeared.
        TBoxAnswers boxes({});
        TConfig::TImport import;
        // Import works in two steps: PrepareImport reads and checks the file and lists the
        // changes, and Import applies what was prepared.
        ASSERT_TRUE(config->PrepareImport(out, import));
        // The erased connection settings come back: listed, nobody asked.
        EXPECT_FALSE(import.Changes.empty());
        EXPECT_TRUE(config->Import(import));
        EXPECT_TRUE(boxes.Boxes().empty());
    }
    EXPECT_EQ(readFile(ini()), exported);
    EXPECT_EQ(config->TabOfInstr(5), "Forex");
    EXPECT_TRUE(config->InstrSelected(5));
}

TEST_F(Config, SettingsAreTheUsersAloneAndLeftoverCopiesAreSwept)
{
    config->SaveSysVars();
    EXPECT_EQ(std::filesystem::status(ini()).permissions(), std::filesystem::perms(0600));
    // The old object is released first, because the tightening of rights and the sweep are the
    // work of the next constructor.
    config.reset();
    std::filesystem::permissions(ini(), std::filesystem::perms(0644));
    // The first two names end in a dot and six letters or digits, and only these are swept. The
    // others just miss the pattern: a .bak copy, seven characters, and a dash among the six.
    for (const char* name : {"VELT.ini.a1B2c3", "VELT.ini.zzzzzz", "VELT.ini.bak", "VELT.ini.a1B2c3d", "VELT.ini.a-B2c3"})
        std::ofstream(folder() / name) << "[System]\r\n";
    config = std::make_unique<TConfig>(folder());
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(folder()))
        left.push_back(entry.path().filename().string());
    // A directory is listed in no fixed order, so the names are sorted before comparing.
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"VELT.ini", "VELT.ini.a-B2c3", "VELT.ini.a1B2c3d", "VELT.ini.bak", "VELT.ini.lock"}));
    EXPECT_EQ(std::filesystem::status(ini()).permissions(), std::filesystem::perms(0600));
}

// Only places, sizes, columns, colours, sounds, language and the like are
// taken silently; every other change is listed, known setting or not.
TEST_F(Config, AnImportListsEveryChangeOffTheHarmlessListAndAsksNobody)
{
    // This is written straight to the file, as PrepareImport compares against what is on disk. The
    // import spells Host as "host" with the same value, which must not count as a change.
    const std::string current = "[System]\r\nHost=10.0.0.1\r\nKeysFolder=/home/bob/keys\r\nOrdDlgTop=5\r\n"
                                "DefaultKeyPassword=0\r\nMaxDocumentMB=64\r\nWaitFirstUpd=1\r\n"
                                "[Database ARC]\r\nDriver=QPSQL\r\nHost=db.local\r\n"
                                "[Bob]\r\nConfOrd=1\r\nUpdateTime=5\r\nColorsGrig=0\r\n";
    std::ofstream(ini(), std::ios::binary) << current;
    const std::filesystem::path file = folder() / "import.velt";
    std::ofstream(file, std::ios::binary)
        << "[System]\r\nhost=10.0.0.1\r\nOrdDlgTop=17\r\nOrdDlgLeft=3\r\nSysLogViewWord=deal\r\n"
           "TokenModule=/tmp/module.so\r\nDefaultKeyPassword=x\r\n"
           "SSLHandshakeTimeout=1\r\nAutoReconnect=0\r\nInfoPath=/tmp/info.pdf\r\nKeysStore=0\r\nPort=1531\r\n"
           "MaxDocumentMB=100000\r\nIKeyFactoryPassword=4321\r\nIKeyFactoryAdminPassword=admin\r\n"
           "USBPasswdTheSame=0\r\nWaitFirstUpd=0\r\nReference=1\r\nSomethingNew=1\r\n"
           "[Database ARC]\r\nDriver=QPSQL\r\nHost=203.0.113.5\r\n[database NEW]\r\nDriver=QPSQL\r\n"
           "[Bob]\r\nConfOrd=0\r\nUpdateTime=600\r\nColorsGrig=1\r\nLanguageRus=0\r\nSnd2=1\r\n"
           "SndFile2=/tmp/deal.wav\r\nShowMsgs=0\r\nOwnKey=1\r\n"
           "[Bob_Tabs]\r\nForex=1\r\n[Bob_Forex]\r\n17=1\r\n[Bob_Desktop]\r\n4=0A0B\r\n[Bob_Desktop_View]\r\n4=1\r\n"
           "[Bob_Selected]\r\n17=1\r\n[Bob_FavouriteSelect]\r\n17=1\r\n[Bob4]\r\nCol1=80\r\nPos1=2\r\nVsb12=1\r\n";
    using V = std::optional<std::string>;
    // An empty old value means that the setting is not there yet; an empty new one means that the
    // import removes it. Port is listed although 1531 is the default, because the current file has
    // no Port line to compare with.
    const struct {
        const char *section, *key;
        V old, now;
        bool secret;
    } expected[] = {
        // In the file's order; what the file lacks goes with it, so it counts.
        {"System", "TokenModule", {}, "/tmp/module.so", false},
        {"System", "DefaultKeyPassword", "0", "x", true},
        {"System", "SSLHandshakeTimeout", {}, "1", false},
        {"System", "AutoReconnect", {}, "0", false},
        {"System", "InfoPath", {}, "/tmp/info.pdf", false},
        {"System", "KeysStore", {}, "0", false},
        {"System", "Port", {}, "1531", false},
        {"System", "MaxDocumentMB", "64", "100000", false},
        {"System", "IKeyFactoryPassword", {}, "4321", true},
        {"System", "IKeyFactoryAdminPassword", {}, "admin", true},
        {"System", "USBPasswdTheSame", {}, "0", false},
        {"System", "WaitFirstUpd", "1", "0", false},
        {"System", "Reference", {}, "1", false},
        {"System", "SomethingNew", {}, "1", false},
        {"Database ARC", "Host", "db.local", "203.0.113.5", false},
        {"database NEW", "Driver", {}, "QPSQL", false},
        {"Bob", "ConfOrd", "1", "0", false},
        {"Bob", "UpdateTime", "5", "600", false},
        {"Bob", "OwnKey", {}, "1", false},
        {"System", "KeysFolder", "/home/bob/keys", {}, false},
    };
    TBoxAnswers boxes({});
    TConfig::TImport import;
    ASSERT_TRUE(config->PrepareImport(file, import));
    std::string listed;
    for (const TConfig::TGuardedSetting& c : import.Changes)
        listed += "[" + c.Section + "] " + c.Key + "\n";
    // A wrong count has to stop the test here, since the loop below indexes Changes by the size of
    // the expected table. The message prints the list that was found.
    ASSERT_EQ(import.Changes.size(), std::size(expected)) << listed;
    for (size_t i = 0; i < std::size(expected); ++i) {
        const auto& e = expected[i];
        const TConfig::TGuardedSetting& c = import.Changes[i];
        SCOPED_TRACE(std::string(e.section) + " " + e.key);
        EXPECT_EQ(c.Section, e.section);
        EXPECT_EQ(c.Key, e.key);
        EXPECT_EQ(c.Old, e.old);
        EXPECT_EQ(c.New, e.now);
        EXPECT_EQ(c.Secret, e.secret);
    }
    // Listing changed nothing and asked nobody.
    EXPECT_TRUE(boxes.Boxes().empty());
    EXPECT_EQ(readFile(ini()), current);
    // Preparing must not leave a working copy beside the settings file.
    EXPECT_FALSE(std::filesystem::exists(ini().string() + ".import"));

    // The confirmation's lines show each change with both values, but a
    // password only as changing.
    const std::string list = TConfig::ChangeList(import.Changes);
    // Text 921 takes the place of a value that does not exist, without quotes, so it cannot be
    // mistaken for a stored value. A missing password is still shown as missing; only existing
    // ones become asterisks.
    for (const std::string& line : {std::string("[System] MaxDocumentMB: \"64\" -> \"100000\"\n"),
                                    std::string("[System] WaitFirstUpd: \"1\" -> \"0\"\n"),
                                    "[System] IKeyFactoryPassword: " + Str(921) + " -> \"********\"\n",
                                    std::string("[System] DefaultKeyPassword: \"********\" -> \"********\"\n"),
                                    "[System] KeysFolder: \"/home/bob/keys\" -> " + Str(921) + "\n"})
        EXPECT_NE(list.find(line), std::string::npos) << line << list;
    // The password "x" is searched with its surroundings because a bare x also occurs in
    // MaxDocumentMB. The search for "admin" does not hit the key name, which has a capital A.
    for (const char* secret : {"4321", "admin", "=x", "\"x\""})
        EXPECT_EQ(list.find(secret), std::string::npos) << secret;

    // A file that changes only places, columns, colours, sounds and the
    // like has nothing to ask.
    std::string harmless = current + "[Bob_Tabs]\r\nForex=1\r\n[Bob4]\r\nCol1=80\r\n";
    // 11 and 12 are the lengths of the replaced texts, "OrdDlgTop=5" and "ColorsGrig=0", and must
    // follow any edit of them.
    harmless.replace(harmless.find("OrdDlgTop=5"), 11, "OrdDlgTop=17");
    harmless.replace(harmless.find("ColorsGrig=0"), 12, "ColorsGrig=1");
    std::ofstream(file, std::ios::binary) << harmless;
    // The same import object is used again, so the changes found the first time have to be cleared
    // by this call.
    ASSERT_TRUE(config->PrepareImport(file, import));
    EXPECT_TRUE(import.Changes.empty());
    EXPECT_EQ(import.Bytes, harmless);
}

// On a full disk the saves of every tick go on failing: the user is told
// once and the log says so once; the settings file stays as it was.  After a
// save that succeeded, a failing one is told again.
TEST_F(Config, ASaveTheDiskDoesNotTakeIsToldOnceAndTheFileKept)
{
    logOn("Bob", 3);
    // One save that works gives the file known contents before the disk is declared full.
    config->SaveSysVars();
    const std::string before = readFile(ini());
    TBoxAnswers boxes({});
    SysLogCapture log;
    // Counts the log lines that begin with the given text; rfind with position 0 can only match at
    // the start.
    auto count = [&](const std::string& start) {
        return std::count_if(log.lines.begin(), log.lines.end(),
                             [&](const std::string& l) { return l.rfind(start, 0) == 0; });
    };
    // Zero makes writes fail as on a full disk, and -1 lifts the limit again. The file can then be
    // read back and compared.
    SetDiskRoom(0);
    // Five rounds of three saves make 15 failures for a single message. UpdateTime differs each
    // round, so there is something new to write.
    for (int tick = 0; tick < 5; ++tick) {
        s.UpdateTime = 10 + tick;
        EXPECT_NO_THROW(config->SaveSysVars());
        EXPECT_NO_THROW(config->SaveUserVars());
        EXPECT_NO_THROW(config->SaveFavouriteInstr(7, tick % 2 == 0));
    }
    SetDiskRoom(-1);
    EXPECT_EQ(readFile(ini()), before);
    // The box is handed to the user interface, which shows it after the save.
    ASSERT_TRUE(WaitFor([&] { return !boxes.Boxes().empty(); }));
    // Runs whatever is still queued, so that a second box would have arrived before the count is
    // checked.
    QCoreApplication::processEvents();
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].rfind(W1251("Не удалось сохранить настройки в файл ") + ini().string() + " ("
                                     + std::strerror(ENOSPC) + ")", 0),
              0u)
        << boxes.Boxes()[0];
    EXPECT_EQ(count("Settings could not be saved to " + ini().string()), 1);

    // The last value set while the disk was full, 10 + 4 = 14, was kept in memory and reaches the
    // file now. This success also makes the next failure count as new.
    config->SaveUserVars();
    EXPECT_NE(readFile(ini()).find("UpdateTime=14"), std::string::npos);
    EXPECT_EQ(count("Settings saved again to " + ini().string()), 1);
    SetDiskRoom(0);
    config->SaveUserVars();
    SetDiskRoom(-1);
    EXPECT_TRUE(WaitFor([&] { return boxes.Boxes().size() == 2; }));
    EXPECT_EQ(count("Settings could not be saved to "), 2);
}

TEST_F(Config, AFileThatIsNoExportedSettingsFileIsRefusedAndKeepsTheSettings)
{
    config->SaveSysVars();
    const std::string before = readFile(ini());
    // The bytes "fifo" and "link" are markers for the loop and not contents. The binary case gives
    // its length, 17, because the text contains a zero byte. The overlong case is a well-formed
    // section with one comment line, so its size is the only reason to refuse it.
    struct Case {
        const char* what;
        std::string bytes; // empty: no file
    } cases[] = {
        {"missing file", ""},
        {"no settings at all", "hello\r\n"},
        {"binary", std::string("[System]\r\nA=\0\x01\x02\r\n", 17)},
        {"without the system section", "[Bob_Tabs]\r\nForex=1\r\n"},
        {"a line that is no entry", "[System]\r\nUpdateTime=17\r\nnot an entry\r\n"},
        {"an entry before any section", "UpdateTime=17\r\n[System]\r\n"},
        {"longer than the cap", "[System]\r\n;" + std::string(4 * 1024 * 1024, 'x') + "\r\n"},
        {"a FIFO, which would block", "fifo"},
        {"a link", "link"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::filesystem::path file = folder() / "import.velt";
        // The previous case may have left a file, a FIFO or a link under this name. Removing a
        // link takes the link itself and not the settings file it points to.
        std::filesystem::remove(file);
        // The link leads to the current settings, which would be valid contents, so it must be
        // refused for being a link.
        if (c.bytes == "fifo")
            ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
        else if (c.bytes == "link")
            std::filesystem::create_symlink(ini(), file);
        else if (!c.bytes.empty())
            std::ofstream(file, std::ios::binary) << c.bytes;
        TBoxAnswers boxes({});
        TConfig::TImport import;
        EXPECT_FALSE(config->PrepareImport(file, import));
        EXPECT_TRUE(boxes.Boxes().empty());
        // A refusal returns false without a message box and leaves the settings file byte for byte
        // as it was.
        EXPECT_EQ(readFile(ini()), before);
    }
}

} // namespace

}  // namespace
}  // namespace config_test
