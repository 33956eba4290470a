/*
 * Feeds user records the way a server would: small helpers build tagged byte strings, these are
 * dispatched as frames into group 5, and the resulting records are checked for fields, columns,
 * commands, colours, order and lookups. Traffic the other way ends in a connection link that keeps
 * the bytes, and dialog requests end in a list of texts. The tests share process-wide state with
 * the code they exercise: session values, the language setting, the class registry and the list of
 * running actions. A test therefore sets the caller's type before asking a record what it offers,
 * and the fixture resets the session values afterwards.
 */
#include "session/incoming_letter.h"
#include "model/group_test_support.h"

#include "core/columns/column.h"
#include "core/model/cur_user_parts.h"
#include "core/values/date_time.h"
#include "core/texts/texts.h"
#include "core/model/wnd_info.h"
#include "core/options/op_list.h"
#include "platform/codepage.h"
#include "platform/host_slot.h"
#include "records/users/user.h"
#include "records/users/user_dlg_host.h"
#include "session/action.h"
#include "session/letter_host.h"
#include "core/model/session_link.h"
#include "core/log/debug_log.h"
#include "core/wire/mask.h"
#include "session/trace_secrets.h"
#include "support/letter_bytes.h"
#include "core/model/session_values.h"

#include <QTemporaryDir>
#include <QTimer>
#include <cstring>
#include <fstream>
#include <sstream>

namespace users_test {
namespace {

namespace {

// Tagged values as they travel.
Bytes L(uint32_t v) { return {0x00, uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)}; }
// The low byte travels first, so W(88) gives 02 58 00.
Bytes W(uint16_t v) { return {0x02, uint8_t(v), uint8_t(v >> 8)}; }
Bytes C(uint8_t v) { return {0x01, v}; }
// The lead byte is 5 plus the length and a zero byte closes the text: "SN42" gives 09 53 4E 34 32
// 00, and an empty text 05 00. Beyond 250 characters the lead byte would wrap, so test texts have
// to stay shorter.
Bytes T(const std::string& s)
{
    Bytes b;
    b.reserve(s.size() + 2);
    b.push_back(uint8_t(5 + s.size()));
    for (char c : s)
        b.push_back(uint8_t(c));
    b.push_back(0);
    return b;
}
Bytes D(double v)
{
    // All nine bytes start as the tag 0x03; the copy then overwrites the last eight with the value
    // in the machine's own byte order, which leaves the tag in front.
    Bytes b(9, 0x03);
    std::memcpy(b.data() + 1, &v, 8);
    return b;
}
// The left side is taken by value and extended, so a chain of fields can be written as one sum
// without changing its parts.
Bytes operator+(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

void Receive(const Bytes& body)
{
    // The letter gets a bare pointer, so the frame stays in a local that outlives Dispatch.
    auto frame = FrameOf(body);
    TIncomingLetter(frame.get()).Dispatch();
}

// The two values differ from each other and from their successors. Tests use the value plus one as
// the changed digest, so an old and a new digest can be told apart in any output.
constexpr uint32_t kDigest1 = 0x5EC12E71;
constexpr uint32_t kDigest2 = 0x0BADC0DE;
// Year, month and day are packed into one number, here 2 March 2026 or 0x07EA0302. With the year
// on top, packed dates compare in calendar order.
constexpr int32_t kServerDate = 2026 << 16 | 3 << 8 | 2;

// The fields every kind carries in a create update, from the rights group
// number to SurLim.
Bytes CommonFields(uint32_t rightsGid, const std::string& nick, uint8_t connState, uint8_t dll = 1)
{
    // The values go out without names, so their order is what identifies them. Counted as the
    // change masks count, the nick is field 3, the digests are 4 and 5, the connection state is 7
    // and the password date is 8. Fields that belong to one kind of user follow after these.
    return L(rightsGid) + T(nick) + L(kDigest1) + L(kDigest2) + L(0x0A010203) + C(connState)
        + L(2025 << 16 | 11 << 8 | 1) + C(1) + T("SN42") + T("spare") + C(1)
        + L(2027 << 16 | 1 << 8 | 31) + C(dll) + D(12.5) + D(0) + C(0);
}

// A create update of a user in group 5.
Bytes CreateUser(uint16_t objType, uint32_t id, const Bytes& fields)
{
    // After the group and the record ID a create carries 1 and 1, where the change updates below
    // carry 2 and 2. The object type comes next and decides which class reads the remaining
    // fields.
    return Bytes{0x01, 0x04} + L(5) + L(id) + L(1) + C(1) + W(objType) + fields;
}

void RegisterUsersOnce()
{
    // The registry outlives a single test, so registration hangs on a function-local static, which
    // is initialised once per process however often SetUp calls this.
    static bool done = [] {
        RegisterUserClasses();
        // These are object types, not user types. Their options are set up from the registered
        // prototypes, so this has to come after RegisterUserClasses.
        for (int type : {5, 6, 7, 9, 87, 88})
            TItemReg::FindProto(type)->SetupOptions();
        return true;
    }();
    (void)done;
}

// A firm of the firms group with its organisation.
class TTestFirm : public TTestRecord {
public:
    TTestFirm(uint32_t id, TItemGroup* group, TItem* organ) : TTestRecord(id, group, 10), FOrgan(organ) {}
    TItem* Organ() override { return FOrgan; }

private:
    // Borrowed: the organisation belongs to its own group, and the firm does not delete it.
    TItem* FOrgan;
};

// All three kinds of request go into one list, so a test can check their order as well as their
// content. A null user stands for a new record and is kept as "edit new".
struct TFakeDialogs : TUserEvents {
    void UserWanted(TUser* user) override { Calls.push_back("edit " + (user ? user->Nick() : "new")); }
    void PasswordChangeWanted(TUser& user) override { Calls.push_back("password " + user.Nick()); }
    void MessageWanted(const std::string& nick) override { Calls.push_back("message " + nick); }
    std::vector<std::string> Calls;
};

// A connected main window that keeps each frame and completes its action at
// once, so that the please-wait form of a request closes by itself.
struct TSentCapture : TConnectionLink {
    bool IsConnected() override { return true; }
    void Send(const TData& frame) override
    {
        Sent.push_back(Written(frame));
        // The zero timer fires from the event loop, not inside Send, so the action is still in the
        // list while the request is being sent. Where no loop runs the timer does not fire, which
        // is why tests that send requests also clear the list themselves.
        QTimer::singleShot(0, [] { MakeActList().Clear(); });
    }
    std::vector<Bytes> Sent;
};

// Holds the users group, number 5 with window type 9, into which the received frames put their
// records.
class UsersTest : public GroupTest {
protected:
    void SetUp() override
    {
        // The base is set up first and the classes are registered before any frame arrives, since
        // a create update needs the class of its object type.
        GroupTest::SetUp();
        RegisterUsersOnce();
        SetConnectionLink(&sent);
        Session().ServerDate = kServerDate;
        users = new TItemGroup(5, 9, nullptr);
        // The expected command texts are English. A test may switch to Russian and leave it so,
        // because this line switches back before the next one.
        TextSettings().LanguageRus = 0;
    }
    void TearDown() override
    {
        delete users; // the users first: each destroys its rights group
        // Session values are global, so a caller type or firm left behind would change commands
        // and colours in later tests.
        Session().ServerDate = 0;
        Session().CurUserType = 0;
        Session().CurUserFirmID = 0;
        GroupTest::TearDown();
    }

    // The rights group number is 1000 plus the ID, which keeps it different for each user of a
    // test. The result is null if the update made no record or one that is not a TUser.
    TUser* Add(uint16_t objType, uint32_t id, const std::string& nick, uint8_t connState = 0,
               const Bytes& extra = {})
    {
        Receive(CreateUser(objType, id, CommonFields(1000 + id, nick, connState) + extra));
        return dynamic_cast<TUser*>(users->FindItem(id));
    }
    // Translates a user type into its object type and adds the fields which that kind reads after
    // the common ones, for example type 6 into object type 88 with a firm, a name and the admin
    // flag. Type 7 is handled by the default branch. The nick is "u" plus the ID, which the login
    // tests rely on.
    TUser* AddOfType(int userType, uint32_t id, uint8_t connState = 0)
    {
        const std::string nick = "u" + std::to_string(id);
        switch (userType) {
        case 1: return Add(5, id, nick, connState);
        case 2: return Add(6, id, nick, connState);
        case 3: return Add(7, id, nick, connState, L(77) + T("Trader"));
        case 4: return Add(9, id, nick, connState, L(88) + T("Confirmer"));
        case 6: return Add(88, id, nick, connState, L(77) + T("Broker") + C(1));
        default: return Add(87, id, nick, connState, L(77) + T("Itrader"));
        }
    }

    TItemGroup* users = nullptr;
    TSentCapture sent;
    TFakeDialogs dialogs;
    // Declared after dialogs because it takes its address; members are destroyed in reverse order,
    // so it goes before the object it points to.
    THostInstall<TUserEvents> dialogsInstall{SetUserEvents, &dialogs};
};

std::string Contents(TItem* item, int columnId)
{
    const TColumnRef column = item->FindCol(columnId);
    // A missing column yields a text that no cell has, so the comparison fails with a readable
    // message instead of a null access.
    return column ? column->Contents() : "(no column)";
}

} // namespace

TEST_F(UsersTest, CreateUpdatesOfEveryKindReadTheirFieldsInWireOrder)
{
    // The confirmer's leading number is an organisation, not a firm, so its expected firm is 0 and
    // the 88 is checked through OrganID further down.
    const struct {
        uint16_t objType;
        uint8_t userType;
        Bytes extra;
        uint32_t firmId;
        std::string fullName;
    } kinds[] = {
        {5, 1, {}, 0, ""},
        {6, 2, {}, 0, ""},
        {7, 3, L(77) + T("Ivan Trader"), 77, "Ivan Trader"},
        {9, 4, L(88) + T("Olga Confirmer"), 0, "Olga Confirmer"},
        {88, 6, L(78) + T("Boris Broker") + C(1), 78, "Boris Broker"},
        {87, 7, L(79) + T("Ilya Itrader"), 79, "Ilya Itrader"},
    };
    uint32_t id = 1;
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.objType);
        TUser* user = Add(k.objType, id, "nick" + std::to_string(id), 2, k.extra);
        ASSERT_TRUE(user);
        EXPECT_EQ(user->ObjType(), k.objType);
        EXPECT_EQ(user->UserType(), k.userType);
        EXPECT_EQ(user->WndType(), 9);
        EXPECT_EQ(user->FirmID(), k.firmId);
        EXPECT_EQ(user->FullName(), k.fullName);
        EXPECT_EQ(user->Nick(), "nick" + std::to_string(id));
        EXPECT_EQ(user->PwdDate(), 2025 << 16 | 11 << 8 | 1);
        EXPECT_TRUE(user->SSLOnly());
        EXPECT_TRUE(user->Dll());
        // The rights group is made once, owned by the user.
        ASSERT_TRUE(user->RightGroup());
        // The group number came with the update as 1000 plus the ID, so the first user owns group
        // 1001.
        EXPECT_EQ(user->RightGroup()->GID(), 1000 + id);
        EXPECT_EQ(user->RightGroup()->Owner(), user);
        EXPECT_EQ(user->RightGroup()->WndType(), 12);
        if (k.objType == 88) {
            EXPECT_TRUE(static_cast<TBrokUser*>(user)->Admin());
        }
        if (k.objType == 9) {
            EXPECT_EQ(static_cast<TConfUser*>(user)->OrganID(), 88u);
        }
        ++id;
    }
    EXPECT_TRUE(TItemReg::FindProto(5)->InGroup(5));
    EXPECT_FALSE(TItemReg::FindProto(5)->InGroup(4));
}

TEST_F(UsersTest, ColumnsShowTheFields)
{
    Session().CurUserType = 1;
    TUser* trader = Add(7, 1, "ivan", 1, L(77) + T("Ivan Petrov"));
    TUser* confirmer = Add(9, 2, "olga", 7, L(88) + T("Olga"));
    ASSERT_TRUE(trader && confirmer);
    const struct {
        TUser* user;
        int column;
        std::string text;
        uint32_t mask;
    } cells[] = {
        {trader, 3, "ivan", 0xFFFFFFFF},
        {trader, 36, "10.1.2.3", 27},
        {trader, 57, "L", 0xFFFFFFFF},
        {confirmer, 57, "?", 0xFFFFFFFF},
        {trader, 186, "01.11.2025", 27},
        {trader, 187, "+", 27},
        {trader, 188, "+", 27},
        {trader, 197, "31.01.2027", 0xFFFFFFFF},
        {trader, 208, "+", 27},
        {trader, 209, "12.5000", 27},
        {trader, 210, "", 27},
        {trader, 24, "Ivan Petrov", 63},
        {confirmer, 24, "Olga", 63},
    };
    for (const auto& c : cells) {
        SCOPED_TRACE(c.column);
        EXPECT_EQ(Contents(c.user, c.column), c.text);
        EXPECT_EQ(c.user->FindCol(c.column)->Mask(), c.mask);
    }
    // Contents pads the amount to four decimals, while Text gives the same 12.5 without trailing
    // zeros.
    EXPECT_EQ(trader->FindCol(209)->Text(), "12.5");
    EXPECT_EQ(trader->FindCol(14)->Width(), 10);
    EXPECT_EQ(confirmer->FindCol(15)->Width(), 64);
    EXPECT_FALSE(confirmer->FindCol(14));
    EXPECT_FALSE(TItemReg::FindProto(6)->FindCol(24));
    EXPECT_EQ(trader->SortCol(), 3);
}

TEST_F(UsersTest, PasswordDigestsReachNoColumnExportOrLog)
{
    QTemporaryDir dir;
    const std::string debugFile = dir.filePath("debug.log").toStdString();
    // The log is opened before the first record arrives, so that the creates and the change pass
    // through it.
    OpenDebugLog(debugFile, Now());
    for (int type : {1, 2, 3, 4, 6, 7})
        AddOfType(type, uint32_t(type));
    // A change update naming both digest fields.
    Receive(Bytes{0x01, 0x04} + L(5) + L(3) + L(2) + C(2) + Bytes{0x04, 0x00, 0x80, 0x0C}
            + L(kDigest1 + 1) + L(kDigest2 + 1));
    CloseDebugLog();

    // Each digest is searched as unsigned and signed decimal and as hex in both cases. Hex is
    // printed without padding, so 0x0BADC0DE becomes "badc0de", which is also found inside a
    // zero-padded form.
    std::vector<std::string> forms;
    for (uint32_t d : {kDigest1, kDigest2, kDigest1 + 1, kDigest2 + 1}) {
        std::ostringstream hex, HEX;
        hex << std::hex << d;
        HEX << std::hex << std::uppercase << d;
        forms.insert(forms.end(), {std::to_string(d), std::to_string(int32_t(d)), hex.str(), HEX.str()});
    }
    auto clean = [&](const std::string& text) {
        for (const std::string& f : forms)
            if (text.find(f) != std::string::npos)
                return false;
        return true;
    };
    std::vector<std::string> texts = log;
    for (int i = 0; i < users->GetCount(); ++i) {
        TItem* user = users->Item(i);
        // No record keeps a digest, so no dialog is ever shown one: its
        // digest fields are those of a record with the digests cleared.
        std::unique_ptr<TItem> cleared = user->Copy();
        for (int digest : {4, 5}) {
            TOption* option = user->OpList()->Option(digest);
            ASSERT_TRUE(option->Bound());
            // Clearing the field in the copy and finding no difference from the user shows that
            // the user's own field already held the cleared value.
            option->Clear(cleared.get());
            EXPECT_FALSE(option->Differs(*cleared, *user)) << "digest " << digest << " of user " << user->ID();
        }
        for (int c = 0; c < user->ColCount(); ++c) {
            texts.push_back(user->Col(c)->Contents());
            texts.push_back(user->Col(c)->Text());
        }
    }
    std::ifstream in(debugFile);
    texts.push_back(std::string(std::istreambuf_iterator<char>(in), {}));
    // An empty or unwritten log would pass the search below without proving anything.
    EXPECT_GT(texts.back().size(), 0u);
    for (const std::string& t : texts)
        EXPECT_TRUE(clean(t)) << t;
}

TEST_F(UsersTest, OnlyAPasswordChangeSendsTheDigests)
{
    TUser* trader = AddOfType(3, 1);
    // A change the user dialog sends: a copy of the record, whose digests
    // stay the record's.
    TMask mask;
    mask.SetPos(0);
    std::unique_ptr<TItem> changed = trader->Copy();
    // ChgMask marks the fields in which the copy differs from the record. Bits count from the high
    // end of the byte, so 0x08 is field 4 and 0x04 is field 5.
    trader->ChgMask(mask, *changed);
    EXPECT_EQ(mask.Byte(0) & 0x0C, 0); // fields 4 and 5

    // The password dialog's new digest values: the change request names
    // fields 4 and 5 alone and carries them.
    sent.Sent.clear();
    trader->SendPassword(0x01020304, 0x05060708);
    ASSERT_EQ(sent.Sent.size(), 1u);
    const Bytes& request = sent.Sent[0];
    EXPECT_EQ(Bytes(request.begin(), request.begin() + 2), (Bytes{0x01, 11}));
    // Group 5, user 1, the mask and the two values. Comparing the end of the request also shows
    // that nothing follows the second digest.
    const Bytes tail = L(5) + L(1) + Bytes{0x04, 0x00, 0x80, 0x0C} + L(0x01020304) + L(0x05060708);
    // Without this length check the subtraction below could step in front of the first byte.
    ASSERT_GE(request.size(), tail.size());
    EXPECT_EQ(Bytes(request.end() - long(tail.size()), request.end()), tail);
    MakeActList().Clear();
}

TEST_F(UsersTest, CommandsOfferedByCallerAndUserType)
{
    // Per caller type: for each user type 1, 2, 3, 4, 6, 7 whether command 7
    // (extension) and 9 (set password) are offered.
    const struct {
        uint8_t caller;
        std::string extend, setPassword;
    } rows[] = {
        {1, "111111", "011111"},
        {2, "001111", "001111"},
        {3, "000000", "000000"},
        {4, "000000", "000000"},
        {6, "000001", "000000"},
        {7, "000000", "000000"},
    };
    const int types[] = {1, 2, 3, 4, 6, 7};
    std::vector<TUser*> all;
    // State 1 counts as connected, so for these users the disconnect command depends on the caller
    // alone.
    for (int i = 0; i < 6; ++i)
        all.push_back(AddOfType(types[i], uint32_t(i + 1), 1));
    for (const auto& r : rows) {
        Session().CurUserType = r.caller;
        for (int i = 0; i < 6; ++i) {
            SCOPED_TRACE(std::to_string(r.caller) + " on " + std::to_string(types[i]));
            // An empty text means that the command is not offered. The caller's type is read at
            // the call, so the same six records serve all rows.
            EXPECT_EQ(!all[i]->CmdText(7).empty(), r.extend[i] == '1');
            EXPECT_EQ(!all[i]->CmdText(9).empty(), r.setPassword[i] == '1');
            EXPECT_EQ(all[i]->CmdText(1), Str(179));
            EXPECT_EQ(!all[i]->CmdText(10).empty(), r.caller <= 2);
        }
    }
    Session().CurUserType = 2;
    EXPECT_EQ(all[2]->CmdText(7), "Extend password period of validity");
    EXPECT_EQ(all[2]->CmdText(9), "Set password");
    TextSettings().LanguageRus = 1;
    EXPECT_EQ(all[2]->CmdText(9), W1251("Установить пароль"));
    EXPECT_EQ(all[2]->CmdText(10), W1251("Отсоединить пользователя"));
    // Nobody disconnects a user who is not connected.
    TUser* idle = AddOfType(3, 9, 0);
    Session().CurUserType = 1;
    EXPECT_TRUE(idle->CmdText(10).empty());
    EXPECT_TRUE(idle->CmdText(11).empty());
}

TEST_F(UsersTest, ExtensionIsEnabledOnlyPastOneHundredTwentyDays)
{
    // Counted from 2 March 2026 these are 2 and 1 November 2025, the two sides of the limit:
    // exactly 120 days is still too recent.
    const int32_t d120 = DateDaysBefore(120), d121 = DateDaysBefore(121);
    auto withDate = [&](uint32_t id, int32_t date, uint8_t ssl) {
        // CommonFields fixes the password date and the SSL flag, so the fields are written out
        // here in the same order. A value added there has to be added here too.
        Receive(CreateUser(7, id, L(1000 + id) + T("u" + std::to_string(id)) + L(0) + L(0) + L(0)
                                      + C(0) + L(uint32_t(date)) + C(ssl) + T("") + T("") + C(0) + L(0)
                                      + C(0) + D(0) + D(0) + C(0) + L(0) + T("")));
        return dynamic_cast<TUser*>(users->FindItem(id));
    };
    EXPECT_FALSE(withDate(1, d120, 0)->CommandEnabled(7));
    EXPECT_TRUE(withDate(2, d121, 0)->CommandEnabled(7));
    // A zero date means no date. As a plain number it would lie before any limit, yet it must not
    // enable the extension.
    EXPECT_FALSE(withDate(3, 0, 0)->CommandEnabled(7));
    EXPECT_TRUE(withDate(4, d121, 0)->CommandEnabled(9));
    // The password is as old as that of user 4; the SSL-only flag alone turns the command off.
    EXPECT_FALSE(withDate(5, d121, 1)->CommandEnabled(9));
    // Without a valid server date nothing is old enough.
    Session().ServerDate = 0;
    EXPECT_FALSE(users->FindItem(2) && static_cast<TUser*>(users->FindItem(2))->CommandEnabled(7));
}

TEST_F(UsersTest, CommandsOpenTheDialogsOrSendTheirRequests)
{
    Session().CurUserType = 1;
    TUser* trader = AddOfType(3, 1, 2);
    TUser* root = AddOfType(1, 2, 0);
    trader->DoCommand(1);
    trader->DoCommand(9);
    trader->EditDlg();
    // Adding from a user's record asks for the dialog with a null user, recorded as "edit new",
    // and not for the record it was called on.
    trader->AddItem(kNoGridWindow);
    root->DoCommand(9);  // not offered for a root user
    root->DoCommand(10); // nor a disconnect of a user who is not connected
    EXPECT_EQ(dialogs.Calls,
              (std::vector<std::string>{"message u1", "password u1", "edit u1", "edit new"}));
    EXPECT_TRUE(sent.Sent.empty());

    trader->DoCommand(10);
    ASSERT_EQ(sent.Sent.size(), 1u);
    EXPECT_EQ(sent.Sent[0], (Bytes{0x01, 21} + L(1)));

    // The extension: a change request of group 5, user 1, whose only field
    // is the password date (field 8), 117 days before the server date
    // whatever the user's own date (01.11.2025).
    sent.Sent.clear();
    trader->DoCommand(7);
    ASSERT_EQ(sent.Sent.size(), 1u);
    const Bytes& request = sent.Sent[0];
    EXPECT_EQ(Bytes(request.begin(), request.begin() + 2), (Bytes{0x01, 11}));
    // Field 8 is the top bit of the second mask byte, hence 0x40 and 0x80 where the digests have
    // 0x80 and 0x0C. From 5 November 2025 to 2 March 2026 there are 25 + 31 + 31 + 28 + 2 = 117
    // days.
    const Bytes tail = L(5) + L(1) + Bytes{0x04, 0x00, 0x40, 0x80} + L(2025 << 16 | 11 << 8 | 5);
    ASSERT_GE(request.size(), tail.size());
    EXPECT_EQ(Bytes(request.end() - long(tail.size()), request.end()), tail);
    EXPECT_EQ(trader->PwdDate(), 2025 << 16 | 11 << 8 | 1); // until the server's update
    MakeActList().Clear();
}

TEST_F(UsersTest, ColourByConnectionStateAndTheBrokersOwnFirm)
{
    auto* organs = new TItemGroup(3, 11, nullptr);
    auto* firms = new TItemGroup(4, 10, nullptr);
    TTestRecord* organA = AddRecord(organs, 1);
    TTestRecord* organB = AddRecord(organs, 2);
    // Firms 77 and 78 share an organisation and 79 has another. Firms 98 and 99 do not exist,
    // which covers an unknown firm on either side of the comparison.
    firms->Add(new TTestFirm(77, firms, organA));
    firms->Add(new TTestFirm(78, firms, organA));
    firms->Add(new TTestFirm(79, firms, organB));
    auto itrader = [&](uint32_t id, uint32_t firm, uint8_t state) {
        return Add(87, id, "i" + std::to_string(id), state, L(firm) + T(""));
    };
    TUser* sameOrgan = itrader(1, 78, 0);
    TUser* otherOrgan = itrader(2, 79, 0);
    TUser* noFirm = itrader(3, 99, 0);
    TUser* trader = AddOfType(3, 4, 0); // firm 77, but not an i-trader
    EXPECT_TRUE(sameOrgan->IsOwnFirm(77));
    EXPECT_FALSE(otherOrgan->IsOwnFirm(77));
    EXPECT_FALSE(noFirm->IsOwnFirm(77));
    EXPECT_FALSE(sameOrgan->IsOwnFirm(98));
    // The trader's firm is 77 itself, but the own-firm test holds for i-traders alone.
    EXPECT_FALSE(trader->IsOwnFirm(77));
    EXPECT_EQ(trader->Firm()->ID(), 77u);

    Session().CurUserFirmID = 77;
    Session().CurUserType = 6;
    // The special colour needs a caller of type 6 and an idle i-trader whose firm shares the
    // organisation of the caller's firm. The same user is back to 0 once the caller is of type 3.
    EXPECT_EQ(sameOrgan->Color(), 0xFF00FFu);
    EXPECT_EQ(otherOrgan->Color(), 0u);
    EXPECT_EQ(trader->Color(), 0u);
    Session().CurUserType = 3;
    EXPECT_EQ(sameOrgan->Color(), 0u);
    const struct {
        uint8_t state;
        // State 255 stands for the values beyond the known ones and gets the colour of state 3.
        uint32_t colour;
    } states[] = {{1, 0xFF0000}, {2, 0x008000}, {3, 0x0000FF}, {255, 0x0000FF}};
    for (const auto& s : states)
        EXPECT_EQ(itrader(10 + s.state, 78, s.state)->Color(), s.colour) << int(s.state);
}

TEST_F(UsersTest, SortByTypeThenBySortColumn)
{
    AddOfType(1, 1);
    AddOfType(2, 2);
    Add(7, 3, "b", 0, L(77) + T(""));
    Add(7, 4, "a", 0, L(77) + T(""));
    AddOfType(4, 5);
    AddOfType(6, 6);
    AddOfType(7, 7);
    std::vector<uint32_t> order;
    for (int i = 0; i < users->GetCount(); ++i)
        order.push_back(users->Item(i)->ID());
    // Higher user types come first; within type 3 the nicks ascend, so ID 4 with "a" stands before
    // ID 3 with "b".
    EXPECT_EQ(order, (std::vector<uint32_t>{7, 6, 5, 4, 3, 2, 1}));
    // A user against another record: the base order.
    TTestRecord other(9, users, 9);
    other.WithText(3, "zzz");
    // The first user is "u7", which sorts before "zzz" in column 3.
    EXPECT_LT(users->Item(0)->Compare(&other, 3), 0);
}

TEST_F(UsersTest, CurrentUserLookupsAnswerFromTheRecords)
{
    struct TSession : TCurUserParts {
        std::string LoginName() const override { return Login; }
        int32_t ServerDate() const override { return kServerDate; }
        bool InFirstUpdate() const override { return false; }
        std::string Login;
    } session;
    SetCurUserSource(&session);
    AddOfType(6, 1);
    // The last argument clears the DLL flag, so this user differs from the default answer of
    // CurUserDll, which is true even when no user is found.
    Receive(CreateUser(7, 2, CommonFields(1002, "nodll", 0, 0) + L(77) + T("")));
    session.Login = "u1";
    Session().CurUserType = 6;
    EXPECT_EQ(CurUser(), users->FindItem(1));
    EXPECT_TRUE(CurUserDll());
    EXPECT_TRUE(IsBrokAdmin());
    session.Login = "nodll";
    Session().CurUserType = 3;
    EXPECT_EQ(CurUser(), users->FindItem(2));
    EXPECT_FALSE(CurUserDll());
    EXPECT_FALSE(IsBrokAdmin());
    // Firms and organisations are not the users' to find.
    EXPECT_EQ(CurFirm(), nullptr);
    session.Login = "nobody";
    EXPECT_EQ(CurUser(), nullptr);
    EXPECT_TRUE(CurUserDll());
    EXPECT_FALSE(IsBrokAdmin());
    // The source is a local object, so it has to be withdrawn before it goes out of scope.
    SetCurUserSource(nullptr);
}

TEST_F(UsersTest, TheCurrentUserFoundOnceIsNeverAGoneRecord)
{
    // The lookup keeps the user it found; a record that went, or came back
    // as a new one, is found afresh.
    struct TSession : TCurUserParts {
        std::string LoginName() const override { return "u1"; }
        int32_t ServerDate() const override { return kServerDate; }
        bool InFirstUpdate() const override { return false; }
    } session;
    SetCurUserSource(&session);
    AddOfType(3, 1);
    AddOfType(3, 2);
    EXPECT_EQ(CurUser(), users->FindItem(1));
    users->Remove(1, true);
    EXPECT_EQ(CurUser(), nullptr);
    // The new record has the old ID and may even lie at the old address, so neither is enough to
    // show that a remembered user still exists.
    TUser* again = AddOfType(3, 1);
    EXPECT_EQ(CurUser(), again);
    // Another record, of another ID, under the same nick once the first goes.
    users->Remove(1, true);
    TUser* other = Add(7, 3, "u1", 0, L(77) + T("Trader"));
    EXPECT_EQ(CurUser(), other);
    SetCurUserSource(nullptr);
}

TEST_F(UsersTest, SocketTraceMasksTheDigestsWhereverTheChunksEnd)
{
    auto framed = [](const Bytes& body) {
        // Two length bytes, low byte first, precede the body, as in the stream of a connection.
        return Bytes{uint8_t(body.size()), uint8_t(body.size() >> 8)} + body;
    };
    // A create and then a change of the same user in one stream, the change
    // naming the two digests and the connection state; then a frame of
    // another kind whose long values must stay visible.
    const Bytes other = framed(Bytes{0x01, 0x05} + L(5) + L(7) + L(kDigest1) + L(3));
    const Bytes stream = framed(CreateUser(7, 1, CommonFields(1001, "ivan", 0) + L(77) + T("")))
        + framed(Bytes{0x01, 0x04} + L(5) + L(1) + L(2) + C(2) + Bytes{0x04, 0x00, 0x80, 0x0D}
                 + L(kDigest1 + 1) + L(kDigest2 + 1) + C(2))
        + other;
    // Where the digest values lie, found by their bytes.
    std::vector<bool> expected(stream.size(), false);
    for (uint32_t d : {kDigest1, kDigest2, kDigest1 + 1, kDigest2 + 1}) {
        const Bytes value = L(d);
        // The search finds the first occurrence, which for kDigest1 lies in the create and not in
        // the last frame that repeats the value.
        auto at = std::search(stream.begin(), stream.end(), value.begin(), value.end());
        ASSERT_NE(at, stream.end());
        // Starts at 1 because the tag byte stays visible; the four value bytes after it are
        // masked.
        for (int k = 1; k < 5; ++k)
            expected[size_t(at - stream.begin() + k)] = true;
    }
    std::fill(expected.end() - long(other.size()), expected.end(), false);

    const auto* bytes = reinterpret_cast<const char*>(stream.data());
    // Every split into two chunks is tried, empty chunks included, so a cut may fall inside a
    // length, a mask or a digest. The marks have to come out the same, which means the state
    // carries over between calls.
    for (size_t cut = 0; cut <= stream.size(); ++cut) {
        SCOPED_TRACE(cut);
        TTraceSecrets secrets;
        std::vector<bool> flags = secrets.Received(bytes, int(cut));
        const std::vector<bool> rest = secrets.Received(bytes + cut, int(stream.size() - cut));
        flags.insert(flags.end(), rest.begin(), rest.end());
        EXPECT_EQ(flags, expected);
        // The trace switched on at the cut: the rest is marked all the same.
        TTraceSecrets followed;
        // Follow reads the bytes without giving marks, so the object knows its place in the stream
        // when the marking starts.
        followed.Follow(bytes, int(cut));
        EXPECT_EQ(followed.Received(bytes + cut, int(stream.size() - cut)),
                  std::vector<bool>(expected.begin() + long(cut), expected.end()));
    }

    // A change request that sends a user's new password: its two digest values.
    AddOfType(3, 1);
    const Bytes request = framed(Bytes{0x01, 11} + L(9) + W(1) + W(1) + L(5) + L(1)
                                 + Bytes{0x04, 0x00, 0x80, 0x0C} + L(kDigest1) + L(kDigest2));
    TTraceSecrets secrets;
    const std::vector<bool> sentFlags =
        secrets.Sent(reinterpret_cast<const char*>(request.data()), int(request.size()));
    const std::string line = TraceBytes(reinterpret_cast<const char*>(request.data()),
                                        int(request.size()), sentFlags);
    // The last 28 characters are two values of 14 each: " 0" for the tag and four times " xx".
    EXPECT_EQ(line.substr(line.size() - 28), " 0 xx xx xx xx 0 xx xx xx xx");
    EXPECT_EQ(std::count(sentFlags.begin(), sentFlags.end(), true), 8);
}

}  // namespace
}  // namespace users_test
