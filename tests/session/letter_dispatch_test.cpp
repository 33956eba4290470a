/*
 * Feeds hand-built incoming letters, written as tagged bytes, to Receive and checks what the
 * workstation does with them. The fixture puts capture objects in place of the connection and the
 * library, so a reaction shows up as a frame in host.Sent, a name in host.Calls, a changed session
 * value or a changed item group. Dialogs that a letter triggers are handed over and appear only
 * when the test calls RunHandedOver, so the tests look at the state before and after that call.
 * Session values, options, groups and the action list outlive a single test, which makes the order
 * of setting up and clearing them matter.
 */
#include "core/log/user_dialogs.h"
#include "session/request.h"
#include "core/model/common.h"
#include "core/values/crc32.h"
#include "core/values/tdatetime.h"
#include "core/model/cur_user.h"
#include "platform/exception.h"
#include "core/values/exceptions.h"
#include "core/model/item_group.h"
#include "core/texts/texts.h"
#include "session/action.h"
#include "session/awaited_certs.h"
#include "session/file_letter_host.h"
#include "core/model/session_values.h"
#include "settings/vars.h"
#include "session_test_util.h"

#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace letter_dispatch_test {
namespace {

namespace {

// Little-endian long and word values as they travel, for the frames below.
Bytes L(uint32_t v) { return {0x00, uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)}; }
// The tag 0x02 marks a word, as 0x00 marks a long: W(240) gives 02 F0 00. A reader expecting one
// type refuses the other, which the super update test uses by sending a word where a long is due.
Bytes W(uint16_t v) { return {0x02, uint8_t(v), uint8_t(v >> 8)}; }
// A single byte behind the tag 0x01. The operation code that opens a letter has this same form, so
// {0x01, 0x04} is the char 4.
Bytes C(uint8_t v) { return {0x01, v}; }
// The left side is taken by value, so a chain of + extends one temporary copy and leaves named
// operands such as nextRefresh or name unchanged for later use.
Bytes operator+(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Fixture for the tests below. A test creates groups with Group and never deletes them itself;
// TearDown does that, and then checks that no test record is left over.
class Dispatch : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Both objects are members of the fixture and die with it, so TearDown has to take these
        // pointers back.
        SetConnectionLink(&host);
        SetTradeApiStatus(&library);
        Session().IsLoggedOn = true;
        Session().CurUserType = 3;
        Session().CurUserID = 0x11223344;
        Session().SessionKind = 0;
        Options().SSLSession = false;
        TextSettings().LanguageRus = 0;
        MakeActList().Clear();
        RegisterLetterTestRecord();
        // The counters are static and would otherwise carry over from the previous test; Alive has
        // to start at 0 for the check in TearDown to mean anything.
        TLetterTestRecord::Alive = 0;
        TLetterTestRecord::Reentered = 0;
    }
    void TearDown() override
    {
        MakeActList().Clear();
        // The list is read again on each pass, so the loop relies on a group's destructor taking
        // the group off Groups().
        while (!TItemGroup::Groups().empty())
            delete TItemGroup::Groups().back();
        // Has to follow the deletion of the groups, since a record that was added lives until its
        // group goes. A count above 0 means that a letter created a record and nobody destroyed
        // it.
        EXPECT_EQ(TLetterTestRecord::Alive, 0);
        SetConnectionLink(nullptr);
        SetTradeApiStatus(nullptr);
        Session().IsLoggedOn = false;
        Session().CurUserType = 0;
        Session().CurUserID = 0;
        Session().LastUpdateNumber = 0;
        Session().SuperUpdatePending = false;
        Options().MO = false;
    }
    // A group of the test records with a refresh running.
    TItemGroup* Group(uint32_t gid)
    {
        // A new group is expected to be refreshing at once, without a further call; the tests take
        // its RefreshNumber from that first refresh.
        auto* group = new TItemGroup(gid, 15, nullptr);
        EXPECT_TRUE(group->Running());
        // Drops anything sent while the group was set up, so a test counts only the frames its own
        // letters cause.
        host.Sent.clear();
        return group;
    }
    // Puts a record into the group directly, without a create letter. Add returns 0 when it takes
    // the record, and from then on the group owns it.
    TLetterTestRecord* Record(TItemGroup* group, uint32_t id, uint32_t ts)
    {
        // The cast holds because SetUp registered the test record, and 240 is the type number
        // under which NewItem creates it.
        auto* record = static_cast<TLetterTestRecord*>(TItemReg::NewItem(240, id, group));
        record->SetTS(ts);
        EXPECT_EQ(group->Add(record), 0);
        return record;
    }
    // Returns the message so that one comparison checks both that the letter raised and why. The
    // fixed text at the end makes a letter that raised nothing fail with a readable difference;
    // other exception types pass through and fail the test.
    std::string Raised(const Bytes& body)
    {
        try {
            Receive(body);
        } catch (const Exception& e) {
            return e.Message;
        }
        return "(nothing raised)";
    }
    TCaptureHost host;
    TCaptureLibrary library;
};

} // namespace

TEST_F(Dispatch, OperationCodesTheServerDoesNotSendAreRefused)
{
    // Runs with and without a logon because an unknown code must be refused in both states, not
    // quietly ignored like the logged-on-only letters.
    for (bool loggedOn : {true, false}) {
        Session().IsLoggedOn = loggedOn;
        for (int code : {0, 3, 10, 11, 14, 17, 20, 21, 25, 26, 27, 28, 29, 31, 32, 0x7F, 0x80})
            EXPECT_THROW(Receive({0x01, uint8_t(code)}), EInLetterWrongOperCode) << code;
        // The high bit marks an error reply to the request with the remaining code: 0x83 answers
        // request 3, the next refresh. 0x82 would answer 2, which is refused with a message of its
        // own instead of the general exception.
        EXPECT_EQ(Raised({0x01, 0x82}), "Wrong OperCode in TLetter::ProcInError()");
    }
    // With an empty body the read of the operation code itself fails, before any dispatch.
    EXPECT_EQ(Raised({}), "No more bytes in the packet! (char expected)");
    EXPECT_TRUE(host.Sent.empty());
}

TEST_F(Dispatch, LoggedOnOnlyLettersAreIgnoredBeforeTheLogon)
{
    Session().IsLoggedOn = false;
    // An update for a group that does not exist reads nothing and raises nothing.
    Receive(Bytes{0x01, 0x04} + L(99));
    // These bodies end after the operation code. That raises nothing, because the logon is checked
    // before anything more is read.
    Receive({0x01, 0x09});
    Receive({0x01, 0x0C});
    EXPECT_TRUE(host.Sent.empty());
}

TEST_F(Dispatch, ErrorReplyEndsTheRunningRefreshOnlyForItsNumber)
{
    TItemGroup* group = Group(0x30);
    const uint32_t number = group->RefreshNumber();
    Session().IsLoggedOn = false; // handled at any time
    // The reply carries the group, the refresh number and an error word. A number one too high
    // belongs to another refresh, so the running one must go on.
    Receive(Bytes{0x01, 0x83} + L(0x30) + L(number + 1) + W(5));
    EXPECT_TRUE(group->Running());
    Receive(Bytes{0x01, 0x83} + L(0x31) + L(number) + W(5)); // unknown group: ignored
    Receive(Bytes{0x01, 0x83} + L(0x30) + L(number) + W(5));
    EXPECT_FALSE(group->Running());
}

// Letter 4 holds the group, the object ID, the stamp and an update code. Code 1 creates: the type
// word follows, then the fields of that type.
TEST_F(Dispatch, CreateUpdates)
{
    TItemGroup* group = Group(0x30);
    // A type without a registry is skipped: logged only, the group unchanged.
    Receive(Bytes{0x01, 0x04} + L(0x30) + L(5) + L(9) + C(1) + W(241));
    EXPECT_EQ(group->GetCount(), 0);

    // The fields carried by create updates follow without a mask.
    Receive(Bytes{0x01, 0x04} + L(0x30) + L(5) + L(9) + C(1) + W(240) + C(42));
    // An assertion that stops the test here, as the lines after it use the record found under ID
    // 5.
    ASSERT_EQ(group->GetCount(), 1);
    auto* record = static_cast<TLetterTestRecord*>(group->FindItem(5));
    ASSERT_TRUE(record);
    EXPECT_EQ(record->GetTS(), 9u);
    EXPECT_EQ(record->Code, 42);

    // A second create for the same ID is refused and its record destroyed.
    Receive(Bytes{0x01, 0x04} + L(0x30) + L(5) + L(10) + C(1) + W(240) + C(43));
    EXPECT_EQ(group->GetCount(), 1);
    // One record alive means that the second one, created to read the letter, was destroyed again
    // and the first kept its place and its value 42.
    EXPECT_EQ(TLetterTestRecord::Alive, 1);
    EXPECT_EQ(record->Code, 42);

    // A create cut short is not added, and its record does not outlive it.
    EXPECT_THROW(Receive(Bytes{0x01, 0x04} + L(0x30) + L(6) + L(10) + C(1) + W(240)), Exception);
    // The type word 240 was enough to create the record, but the char for its field is not there,
    // so the read raises while the new record belongs to no group yet.
    EXPECT_EQ(TLetterTestRecord::Alive, 1);

    EXPECT_EQ(Raised(Bytes{0x01, 0x04} + L(0x31) + L(5) + L(9) + C(1) + W(240) + C(1)),
              "Wrong GrpID in ProcInUpdate()");
}

// The other update codes of letter 4: 0 moves only the stamp, 2 changes fields through a mask, 3
// deletes, and 4 is the first value outside the range.
TEST_F(Dispatch, ChangeNoneAndDeleteUpdates)
{
    TItemGroup* group = Group(0x30);
    TLetterTestRecord* record = Record(group, 5, 9);
    // Change: a mask naming field 2, then its value.
    Receive(Bytes{0x01, 0x04} + L(0x30) + L(5) + L(11) + C(2) + Bytes{0x04, 0x00, 0x80, 0x20} + C(8));
    EXPECT_EQ(record->Code, 8);
    EXPECT_EQ(record->GetTS(), 11u);
    // None: only the stamp.
    Receive(Bytes{0x01, 0x04} + L(0x30) + L(5) + L(12) + C(0));
    EXPECT_EQ(record->GetTS(), 12u);
    EXPECT_EQ(record->Code, 8);

    // A change needs an existing record, so the unknown ID 6 raises, while a delete of the same ID
    // further down passes without effect.
    EXPECT_EQ(Raised(Bytes{0x01, 0x04} + L(0x30) + L(6) + L(12) + C(2) + Bytes{0x04, 0x00, 0x00}),
              "Wrong ObjID in ProcInUpdate()");
    EXPECT_EQ(Raised(Bytes{0x01, 0x04} + L(0x30) + L(5) + L(12) + C(4)),
              "Wrong UpdateCode in ProcInUpdate()");

    // Delete of an ID the group does not hold changes nothing.
    Receive(Bytes{0x01, 0x04} + L(0x30) + L(6) + L(0) + C(3));
    EXPECT_EQ(group->GetCount(), 1);
    Receive(Bytes{0x01, 0x04} + L(0x30) + L(5) + L(0) + C(3));
    EXPECT_EQ(group->GetCount(), 0);
    EXPECT_EQ(TLetterTestRecord::Alive, 0);
}

// A refresh runs as a dialogue: letter 5 names a present object and its stamp, letter 6 a deleted
// one, letter 7 the end. Each carries the group and the refresh number, and an answer to 5 or 6
// asks for the next object after the stamp just received.
TEST_F(Dispatch, RefreshAnswersAskForTheNextAndIgnoreStaleNumbers)
{
    TItemGroup* group = Group(0x30);
    const uint32_t n = group->RefreshNumber();
    TLetterTestRecord* record = Record(group, 5, 9);
    // Set by hand so that the test can see the matching answer clear it.
    record->SetMark();

    // A stale refresh number: nothing sent, nothing changed.
    Receive(Bytes{0x01, 0x05} + L(0x30) + L(n + 1) + L(5) + L(20));
    Receive(Bytes{0x01, 0x06} + L(0x30) + L(n + 1) + L(5) + L(20));
    Receive(Bytes{0x01, 0x07} + L(0x30) + L(n + 1));
    EXPECT_TRUE(host.Sent.empty());
    EXPECT_EQ(group->LastTS(), 0u);
    EXPECT_EQ(group->GetCount(), 1);
    EXPECT_TRUE(group->Running());

    // The length 0x11 is 17: two bytes for operation 3 and three longs of five bytes each. The
    // third long, the stamp to continue from, is added at each comparison.
    const Bytes nextRefresh = Bytes{0x11, 0x00, 0x01, 0x03} + L(0x30) + L(n);
    // The same stamp: no update request, the mark cleared, the next refresh asked.
    Receive(Bytes{0x01, 0x05} + L(0x30) + L(n) + L(5) + L(9));
    EXPECT_FALSE(record->Marked());
    ASSERT_EQ(host.Sent.size(), 1u);
    EXPECT_EQ(host.Sent[0], nextRefresh + L(9));
    host.Sent.clear();
    // A newer stamp: an update request with the record's own stamp, then the next refresh.
    Receive(Bytes{0x01, 0x05} + L(0x30) + L(n) + L(5) + L(21));
    ASSERT_EQ(host.Sent.size(), 2u);
    // The request names stamp 9, which the record still has, and not 21 from the answer. The
    // record gets its new stamp only from the update letter, whereas the group's LastTS moves to
    // 21 at once.
    EXPECT_EQ(host.Sent[0], (Bytes{0x11, 0x00, 0x01, 0x04} + L(0x30) + L(5) + L(9)));
    EXPECT_EQ(host.Sent[1], nextRefresh + L(21));
    EXPECT_EQ(group->LastTS(), 21u);
    host.Sent.clear();
    // An unknown record: an update request with stamp 0.
    Receive(Bytes{0x01, 0x05} + L(0x30) + L(n) + L(7) + L(22));
    ASSERT_EQ(host.Sent.size(), 2u);
    // Stamp 0 stands for a record the group does not hold. The answer alone creates nothing; that
    // is left to a later create update.
    EXPECT_EQ(host.Sent[0], (Bytes{0x11, 0x00, 0x01, 0x04} + L(0x30) + L(7) + L(0)));
    host.Sent.clear();
    // A deleted object: the next refresh, then the record goes.
    Receive(Bytes{0x01, 0x06} + L(0x30) + L(n) + L(5) + L(23));
    ASSERT_EQ(host.Sent.size(), 1u);
    EXPECT_EQ(host.Sent[0], nextRefresh + L(23));
    EXPECT_EQ(group->GetCount(), 0);
    EXPECT_EQ(group->LastTS(), 23u);
    // The refresh end.
    Receive(Bytes{0x01, 0x07} + L(0x30) + L(n));
    EXPECT_FALSE(group->Running());
    // The number is the right one, but the group does not exist. That raises, while a stale number
    // for a known group is ignored and an error reply for an unknown group is ignored too.
    EXPECT_EQ(Raised(Bytes{0x01, 0x07} + L(0x31) + L(n)), "Wrong GrpID in ProcInRefresh()");
}

TEST_F(Dispatch, GreetingChecksTheVersion)
{
    // The tag of a text is 5 plus its length, and a zero byte closes it: "Server" has 6
    // characters, hence 0x0B.
    const Bytes name = {0x0B, 'S', 'e', 'r', 'v', 'e', 'r', 0x00};
    // 1.10: the session kind is announced and the login dialog asked for.
    Session().CurUserType = 0;
    // After the name come the major version, the minor version, the revision and the test system
    // flag.
    Receive(Bytes{0x01, 0x13} + name + C(1) + C(10) + C(0) + C(1));
    EXPECT_EQ(Session().ServerName, "Server");
    EXPECT_TRUE(Session().IsTestSystem);
    // SetUp had set this to true, so the greeting itself ends the earlier logon.
    EXPECT_FALSE(Session().IsLoggedOn);
    EXPECT_EQ(host.Sent, (std::vector<Bytes>{{0x02, 0x00, 0x01, 0x00}}));
    EXPECT_EQ(host.Calls, (std::vector<std::string>{"CredentialsNeeded"}));

    // 1.11 and 2.10: the update notice, and the session ends.
    for (auto [major, minor] : {std::pair{1, 11}, std::pair{2, 10}}) {
        host.Sent.clear();
        host.Calls.clear();
        Receive(Bytes{0x01, 0x13} + name + C(uint8_t(major)) + C(uint8_t(minor)) + C(0) + C(0));
        EXPECT_TRUE(host.Sent.empty());
        // A different major or minor version stops the session before the session kind is
        // announced, so no frame may leave.
        EXPECT_EQ(host.Calls, (std::vector<std::string>{"OutdatedVersion", "DisconnectNeeded"}));
    }
    // A later revision after an earlier logon of this run: notice, then on.
    host.Calls.clear();
    // A user type other than 0 stands for the earlier logon. The greeting has to set it back to 0,
    // since the new connection has nobody logged on.
    Session().CurUserType = 3;
    Receive(Bytes{0x01, 0x13} + name + C(1) + C(10) + C(2) + C(0));
    EXPECT_EQ(host.Calls, (std::vector<std::string>{"OutdatedVersion", "CredentialsNeeded"}));
    EXPECT_EQ(Session().CurUserType, 0);
    EXPECT_FALSE(Session().IsTestSystem);
    // A greeting this workstation cannot read at all: notice and disconnect,
    // nothing raised.
    host.Calls.clear();
    // A char stands where the text of the name is due, so reading fails before any version is
    // known.
    Receive(Bytes{0x01, 0x13} + C(1));
    EXPECT_EQ(host.Calls, (std::vector<std::string>{"OutdatedVersion", "DisconnectNeeded"}));
}

TEST_F(Dispatch, PasswordQuestionIsAnsweredWithTheDigest)
{
    Session().IsLoggedOn = false;
    Receive({0x01, 0x01});
    uint32_t first, second;
    // The expected halves are computed with the same function from the capture host's password, so
    // the test checks the frame and not the digest itself.
    HashPassword("pw", &first, &second);
    ASSERT_EQ(host.Sent.size(), 1u);
    // This answer has no operation code: the length 10 covers just the two tagged longs.
    EXPECT_EQ(host.Sent[0], (Bytes{0x0A, 0x00} + L(first) + L(second)));
}

// The login answer holds the user type, the update number, the user ID, the packed trade date, a
// char that is 0 for an initial password, and a long whose meaning depends on the user type.
TEST_F(Dispatch, LoginAnswerSetsTheSessionValues)
{
    Session().IsLoggedOn = false;
    Session().CurUserType = 0;
    Session().LastUpdateNumber = 0;
    // The type is checked before it is stored, so a refused letter leaves the session's type at 0.
    EXPECT_EQ(Raised(Bytes{0x01, 0x02} + C(8)), "Wrong User Type in TLetter::ProcInLogin()");
    EXPECT_EQ(Session().CurUserType, 0);

    Session().SuperUpdatePending = true;
    Receive(Bytes{0x01, 0x02} + C(3) + L(500) + L(77) + L(0x07E8030F) + C(1) + L(12));
    EXPECT_TRUE(Session().IsLoggedOn);
    EXPECT_EQ(Session().CurUserType, 3);
    EXPECT_EQ(Session().LastUpdateNumber, 500u);
    EXPECT_EQ(Session().CurUserID, 77u);
    // The date is packed as year, month and day: 0x07E8 is 2024, 0x03 is March and 0x0F is the
    // 15th.
    EXPECT_EQ(Session().PackedTradeDate, 0x07E8030F);
    EXPECT_EQ(CurTradeDate(), EncodeDate(2024, 3, 15));
    EXPECT_EQ(Session().CurUserFirmID, 12u);
    EXPECT_EQ(Session().CurUserOrganID, 0u);
    EXPECT_FALSE(Session().SuperUpdatePending);
    EXPECT_EQ(host.Sent, (std::vector<Bytes>{{0x02, 0x00, 0x01, 0x0E}})); // the session start
    EXPECT_EQ(host.Calls, (std::vector<std::string>{"LoggedOn"}));

    // A second logon keeps the update number it knows; a confirming user's
    // long is the organisation.
    host.Calls.clear();
    Receive(Bytes{0x01, 0x02} + C(4) + L(900) + L(78) + L(0x07E8030F) + C(1) + L(13));
    // The number 900 is not taken over, because 500 is already known. Taking it would skip the
    // updates between the two, which the next super update has to ask for.
    EXPECT_EQ(Session().LastUpdateNumber, 500u);
    EXPECT_EQ(Session().CurUserFirmID, 0u);
    EXPECT_EQ(Session().CurUserOrganID, 13u);

    // Type 0: nobody logged on; the nick is forgotten and the session reconnects.
    host.Calls.clear();
    Session().CurUserNick = "ab";
    Receive(Bytes{0x01, 0x02} + C(0));
    EXPECT_FALSE(Session().IsLoggedOn);
    EXPECT_EQ(Session().CurUserNick, "");
    EXPECT_EQ(host.Calls, (std::vector<std::string>{"ReconnectNeeded"}));
}

TEST_F(Dispatch, InitialPasswordClosesTheWindowsAndAsksForAChange)
{
    ShownBoxes boxes;
    Receive(Bytes{0x01, 0x02} + C(2) + L(1) + L(2) + L(0x07E8030F) + C(0));
    EXPECT_EQ(host.Calls, (std::vector<std::string>{"InitialPasswordInUse"}));
    // The welcome is shown once the letter is handled, and the logon goes
    // on when the user has read it.
    EXPECT_TRUE(boxes.boxes.empty());
    // Runs the work the letter left for later. Until then LoggedOn must not appear among the
    // calls.
    ASSERT_TRUE(RunHandedOver());
    EXPECT_EQ(host.Calls, (std::vector<std::string>{"InitialPasswordInUse", "LoggedOn"}));
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_NE(boxes.boxes[0].Text.find(W1251("первоначальный пароль")), std::string::npos);
    // The cursor state belongs to the shared dialogs and TearDown does not reset it, so the test
    // does.
    UserDialogs().RestoreCursor();
}

// A user without keys logs on into an SSL session of kind 2: the welcome
// says what to do, then the keys are asked for, both after the letter.
TEST_F(Dispatch, ANewClientIsWelcomedThenAskedForKeys)
{
    ShownBoxes boxes;
    // Writes the box into the same list as the host's calls, so one comparison proves that the
    // welcome comes before the request for keys.
    TestDialogs().WhileShown = [&] { host.Calls.push_back("box"); };
    Session().SessionKind = 2;
    Session().IsLoggedOn = false;
    Session().CurUserNick = "newbie";
    // Without TLS the login answer of an SSL session would be refused and the connection closed.
    host.Secure = true;
    Receive(Bytes{0x01, 0x02} + C(3) + L(1) + L(2) + L(0x07E8030F) + C(1) + L(12));
    EXPECT_TRUE(host.Calls.empty());
    ASSERT_TRUE(RunHandedOver());
    EXPECT_EQ(host.Calls, (std::vector<std::string>{"box", "KeysNeeded newbie"}));
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_NE(boxes.boxes[0].Text.find(W1251("Сгенерировать собственные ключи")), std::string::npos);
    Session().SessionKind = 0;
    Session().CurUserNick.clear();
}

// Letter 0x16 holds the new update number, a word with the count of groups, and that many group
// numbers as longs.
TEST_F(Dispatch, SuperUpdateAnswers)
{
    TItemGroup* group = Group(0x30);
    // The group has to be idle first; otherwise Running() further down would not prove that the
    // super update started a refresh.
    Receive(Bytes{0x01, 0x07} + L(0x30) + L(group->RefreshNumber())); // its refresh ends
    ASSERT_FALSE(group->Running());
    Session().SuperUpdatePending = true;
    Receive(Bytes{0x01, 0x16} + L(600) + W(0));
    EXPECT_FALSE(Session().SuperUpdatePending);
    EXPECT_EQ(Session().LastUpdateNumber, 600u);
    EXPECT_TRUE(host.Sent.empty());

    // One known and one unknown group: the known one refreshes, and the
    // workstation asks again from the new number.
    Receive(Bytes{0x01, 0x16} + L(601) + W(2) + L(0x30) + L(0x99));
    EXPECT_TRUE(group->Running());
    ASSERT_EQ(host.Sent.size(), 1u);
    // The number asked from is 601, the one just received, so the answer's number is stored before
    // the request is built.
    EXPECT_EQ(host.Sent[0], (Bytes{0x07, 0x00, 0x01, 0x16} + L(601)));
    EXPECT_TRUE(Session().SuperUpdatePending);

    // The count promises two groups and the letter holds one.
    EXPECT_EQ(Raised(Bytes{0x01, 0x16} + L(602) + W(2) + L(0x30)),
              "Not enough GIDs in TLetter::ProcInSuperUpdate()");
    EXPECT_EQ(Raised(Bytes{0x01, 0x16} + L(602) + W(1) + W(0x30)),
              "Bad UInt (GID) in TLetter::ProcInSuperUpdate()");
}

// The answer brings the time, the date and the clock value that the workstation had sent. The host
// gets the date first and then the time.
TEST_F(Dispatch, TimeAnswerSetsTheClockAndReportsTheRoundTrip)
{
    double echo = ProcessClockMs();
    // Nine bytes of 0x03: the first stays as the tag of a double, and the copy below overwrites
    // the other eight.
    Bytes d(9, 0x03);
    std::memcpy(d.data() + 1, &echo, 8);
    Receive(Bytes{0x01, 0x0F} + L(0x000A1E05) + L(0x07E8030F) + d);
    EXPECT_EQ(host.Calls, (std::vector<std::string>{"ServerTime " + std::to_string(0x07E8030F) + " " +
                                                    std::to_string(0x000A1E05)}));
    ASSERT_EQ(host.Sent.size(), 1u);
    // Only the first five bytes are fixed: the length 11, operation 0x1D and the tag of the
    // double. The value starts at offset 5 and depends on the elapsed time, so it is checked
    // against bounds.
    EXPECT_EQ(Bytes(host.Sent[0].begin(), host.Sent[0].begin() + 5),
              (Bytes{0x0B, 0x00, 0x01, 0x1D, 0x03}));
    double seconds;
    std::memcpy(&seconds, host.Sent[0].data() + 5, 8);
    EXPECT_GE(seconds, 0.0);
    EXPECT_LT(seconds, 5.0);
}

TEST_F(Dispatch, SimpleMessagesKeyInformationAndNotices)
{
    ShownBoxes boxes;
    bool pausedDuringBox = false;
    // Reads the flag while a box is open; the |= keeps a true value even if a later box finds the
    // flag cleared.
    TestDialogs().WhileShown = [&] { pausedDuringBox |= Session().DuplicateLoginPause; };
    Receive(Bytes{0x01, 0x18} + C(2));
    // The disconnection is asked for while the letter is handled, but the reconnection waits until
    // the user has closed the box.
    EXPECT_EQ(host.Calls, (std::vector<std::string>{"DisconnectNeeded"}));
    ASSERT_TRUE(RunHandedOver());
    EXPECT_TRUE(pausedDuringBox);
    EXPECT_FALSE(Session().DuplicateLoginPause);
    EXPECT_EQ(host.Calls, (std::vector<std::string>{"DisconnectNeeded", "ReconnectNeeded"}));
    host.Calls.clear();
    Receive(Bytes{0x01, 0x18} + C(6));
    ASSERT_TRUE(RunHandedOver());
    EXPECT_EQ(host.Calls, (std::vector<std::string>{"ConnectionKindRefused"}));
    ASSERT_EQ(boxes.boxes.size(), 2u);
    EXPECT_EQ(boxes.boxes[0].Text, "This user is already login!");
    EXPECT_EQ(boxes.boxes[1].Text, "You can work through TCP only");
    EXPECT_EQ(Raised(Bytes{0x01, 0x18} + C(9)), "Unknown Simple Message Type.");

    // The key information, at any time.
    Session().IsLoggedOn = false;
    LogCapture log;
    Receive(Bytes{0x01, 0x1E} + C(1) + Bytes{0x0B, 'c', 'a', '.', 'c', 'r', 't', 0x00} +
            Bytes{0x0B, 't', 's', '.', 'c', 'r', 't', 0x00});
    EXPECT_EQ(Session().isBeginKeysInfo, 1);
    EXPECT_EQ(Session().ca_cert_filename, "ca.crt");
    EXPECT_EQ(Session().ts_cert_filename, "ts.crt");
    EXPECT_TRUE(log.Has("ProcInGetActPassword: ca_cert_filename = ca.crt"));
    // Names that would reach outside the certificates' folder are not kept.
    const auto text = [](const std::string& s) {
        // Builds a tagged text as the greeting does by hand: "ca.crt" gives 0x0B, the six
        // characters and a zero.
        Bytes b(1, uint8_t(5 + s.size()));
        for (char c : s)
            b.push_back(uint8_t(c));
        b.push_back(0);
        return b;
    };
    for (const char* bad : {"../ca.crt", "keys/ca.crt", "..", ".", "/etc/ca.crt", "a:ca.crt", "..\\ca.crt"}) {
        Receive(Bytes{0x01, 0x1E} + C(1) + text(bad) + text("ts.crt"));
        // An empty name shows that a refused one also replaces the name kept from the letter
        // before. The second name is judged on its own and stays.
        EXPECT_EQ(Session().ca_cert_filename, "") << bad;
        EXPECT_EQ(Session().ts_cert_filename, "ts.crt") << bad;
        EXPECT_TRUE(log.Has("ProcInGetActPassword: refused file name " + std::string(bad))) << bad;
    }
    // A letter cut short keeps nothing of itself, not even a name it refuses.
    Receive(Bytes{0x01, 0x1E} + C(1) + text("ca.crt") + text("ts.crt"));
    // The second name is absent, so the read raises. The values 1 and "ca.crt" of the previous
    // letter must remain, which requires reading the whole letter before storing any of it.
    EXPECT_NE(Raised(Bytes{0x01, 0x1E} + C(0) + text("../x.crt")), "(nothing raised)");
    EXPECT_EQ(Session().isBeginKeysInfo, 1);
    EXPECT_EQ(Session().ca_cert_filename, "ca.crt");
    Session().isBeginKeysInfo = 99;

    // The disconnection notice and the debug question.
    Session().IsLoggedOn = true;
    boxes.boxes.clear();
    Receive(Bytes{0x01, 0x12} + W(1000));
    Receive(Bytes{0x01, 0x10} + W(7));
    EXPECT_TRUE(boxes.boxes.empty());
    // One run shows both boxes, in the order their letters came in.
    ASSERT_TRUE(RunHandedOver());
    ASSERT_EQ(boxes.boxes.size(), 2u);
    EXPECT_EQ(boxes.boxes[0].Caption, "Server disconnected from you");
    EXPECT_EQ(boxes.boxes[0].Text, Str(773));
    EXPECT_EQ(boxes.boxes[1].Caption, "New Debug Feature!");
    EXPECT_EQ(boxes.boxes[1].Text, "Reply on the debug Question: 7");
}

TEST_F(Dispatch, AnSslLoginGivesNothingAwayBeforeTls)
{
    ShownBoxes boxes;
    LogCapture log;
    const Bytes password = {0x01, 0x01};
    const Bytes login = Bytes{0x01, 0x02} + C(3) + L(500) + L(77) + L(0x07E8030F) + C(1) + L(12);
    // Each row gives the session kind, the SSL option, the logon state and whether the connection
    // is inside TLS. Either the option alone or an SSL session kind alone is enough for a refusal,
    // as the rows with kind 0 and with the option off show.
    struct Case {
        const char* what;
        int kind;
        bool option, loggedOn, secure;
        Bytes letter;
    } cases[] = {
        {"password question of an SSL login", 10, true, false, false, password},
        {"login answer of an SSL login", 10, true, false, false, login},
        {"login answer inside TLS before the session is set up", 10, true, false, true, login},
        {"password question before the login", 0, true, false, false, password},
        {"update on a new connection after an SSL session", 1, false, true, false, {0x01, 0x04}},
        {"document list before TLS", 10, true, false, false, Bytes{0x01, 0x17} + C(13) + L(0)},
    };
    for (const Case& c : cases) {
        Session().SessionKind = c.kind;
        Options().SSLSession = c.option;
        Session().IsLoggedOn = c.loggedOn;
        // The type follows the logon state, so the checks at the end of the loop can tell that a
        // refused letter changed neither.
        Session().CurUserType = c.loggedOn ? 3 : 0;
        host.Secure = c.secure;
        host.Sent.clear();
        host.Calls.clear();
        boxes.boxes.clear();
        // The update letter in the table ends after its operation code; it would raise if its body
        // were read, so the refusal has to come first.
        Receive(c.letter);
        EXPECT_TRUE(host.Sent.empty()) << c.what;
        EXPECT_EQ(host.Calls, (std::vector<std::string>{"DisconnectNeeded", "CloseSocket"})) << c.what;
        ASSERT_TRUE(RunHandedOver());
        ASSERT_EQ(boxes.boxes.size(), 1u) << c.what;
        // Searching backwards from position 0 can match only at the start, so this tests for a
        // prefix and lets further text follow.
        EXPECT_EQ(boxes.boxes[0].Text.rfind("The server offered an unprotected session instead of SSL.", 0), 0u)
            << c.what;
        EXPECT_EQ(Session().IsLoggedOn, c.loggedOn) << c.what;
        EXPECT_EQ(Session().CurUserType, c.loggedOn ? 3 : 0) << c.what;
    }
    // The letters behind the first refused one are logged alone.
    host.Connected = false;
    host.Calls.clear();
    boxes.boxes.clear();
    Receive(password);
    ASSERT_TRUE(RunHandedOver());
    EXPECT_TRUE(host.Calls.empty());
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_TRUE(log.Has("Letter 1 before the SSL session: the server offered an unprotected session, connection closed"));
    host.Connected = true;

    // Before TLS the key information is taken; inside TLS the password
    // question is answered.
    Session().SessionKind = 10;
    Session().IsLoggedOn = false;
    host.Secure = false;
    host.Calls.clear();
    Receive(Bytes{0x01, 0x1E} + C(1) + Bytes{0x0B, 'c', 'a', '.', 'c', 'r', 't', 0x00} + Bytes{0x05, 0x00});
    EXPECT_EQ(Session().ca_cert_filename, "ca.crt");
    EXPECT_TRUE(host.Calls.empty());
    // Kind 10 refused a login answer even inside TLS, so the session kind has to change along with
    // the connection before the question is answered.
    Session().SessionKind = 1;
    host.Secure = true;
    host.Sent.clear();
    Receive(password);
    uint32_t first, second;
    HashPassword("pw", &first, &second);
    EXPECT_EQ(host.Sent, (std::vector<Bytes>{Bytes{0x0A, 0x00} + L(first) + L(second)}));
    Session().SessionKind = 0;
    Session().isBeginKeysInfo = 99;
}

TEST_F(Dispatch, KeyAndCertificateLettersAnswerOnlyTheirRequest)
{
    // Takes the place of the real handler of file letters and notes only which of the two kinds
    // got through the dispatcher.
    struct Capture : TFileLetterHost {
        void InCACert(TPacket&) override { Calls.push_back("CA"); }
        void InGetCert(TPacket&) override { Calls.push_back("certificate"); }
        std::vector<std::string> Calls;
    } files;
    // The call returns the host used so far. It is put back at the end because files is a local
    // object.
    TFileLetterHost* const saved = SetFileLetterHost(&files);
    LogCapture log;
    const Bytes ca = {0x01, 0x17, 0x01, 0x08}, cert = {0x01, 0x17, 0x01, 0x0A}, request = {0x01, 0x17, 0x01, 0x06};
    const std::function<void()> none = [] {};
    // Registers the wait directly, while the next two go through the requests that register it as
    // part of sending.
    const std::function<void()> askCa = [] { AwaitedCerts().Ask(TAwaitedCerts::CaCert); };
    const std::function<void()> askOwn = [] { TRequest().ProcRequestCertificate("demo"); };
    const std::function<void()> askSigner = [] { TRequest().GetCert("signer", "01.03.2026 10:00:00"); };
    // A certificate is taken only if it was asked for and the connection fits the request: the
    // user's own comes before TLS, a signer's inside TLS. A CA certificate also needs a logon.
    struct Case {
        const char* what;
        int kind;
        bool option, loggedOn, secure;
        // A reference, so the functions above have names and outlive the table.
        const std::function<void()>& ask;
        Bytes letter;
        const char* taken;  // empty: dropped
    } cases[] = {
        {"CA unasked inside TLS", 1, true, true, true, none, ca, ""},
        {"CA asked inside TLS", 1, true, true, true, askCa, ca, "CA"},
        {"CA asked, in the clear of an SSL session", 1, true, true, false, askCa, ca, ""},
        {"CA asked before the logon", 1, true, false, true, askCa, ca, ""},
        {"CA asked in a plain session", 0, false, true, false, askCa, ca, "CA"},
        {"own certificate unasked", 10, true, false, false, none, cert, ""},
        {"own certificate asked, before TLS", 10, true, false, false, askOwn, cert, "certificate"},
        {"own certificate asked, inside TLS", 10, true, false, true, askOwn, cert, ""},
        {"signer's certificate asked inside TLS", 1, true, true, true, askSigner, cert, "certificate"},
        {"signer's certificate unasked", 1, true, true, true, none, cert, ""},
        {"signer's certificate asked, in the clear of an SSL session", 1, true, true, false, askSigner, cert, ""},
        {"certificate request from the server", 1, true, true, true, askCa, request, ""},
    };
    for (const Case& c : cases) {
        Session().SessionKind = c.kind;
        Options().SSLSession = c.option;
        Session().IsLoggedOn = c.loggedOn;
        host.Secure = c.secure;
        host.Calls.clear();
        files.Calls.clear();
        // Removes a wait that an earlier row left unanswered, which would let an unasked letter
        // through. It has to stand before the row's own request.
        AwaitedCerts().Clear();
        c.ask();
        // One answer per request: the same letter again is dropped.
        Receive(c.letter);
        Receive(c.letter);
        EXPECT_EQ(files.Calls, *c.taken ? std::vector<std::string>{c.taken} : std::vector<std::string>{}) << c.what;
        // A dropped letter costs nothing but itself: unlike the refusals of the test above, it
        // does not end the session.
        EXPECT_TRUE(host.Calls.empty()) << c.what;
        EXPECT_EQ(Session().IsLoggedOn, c.loggedOn) << c.what;
        EXPECT_EQ(Session().SessionKind, c.kind) << c.what;
    }
    EXPECT_TRUE(log.Has("File-operation letter 8 dropped: no key or certificate request of this session waits for it"));
    // A new connection answers nothing asked on the last one.
    Session().SessionKind = 1;
    Session().IsLoggedOn = true;
    files.Calls.clear();
    AwaitedCerts().Ask(TAwaitedCerts::CaCert);
    Receive(Bytes{0x01, 0x13} + Bytes{0x0B, 'S', 'e', 'r', 'v', 'e', 'r', 0x00} + C(1) + C(10) + C(0) + C(0));
    // The greeting ended the logon. Without setting it again the certificate would be dropped for
    // that reason, and the test would not show that the greeting cleared the wait.
    Session().IsLoggedOn = true;
    Receive(ca);
    EXPECT_TRUE(files.Calls.empty());
    SetFileLetterHost(saved);
    Session().SessionKind = 0;
}

}  // namespace
}  // namespace letter_dispatch_test
