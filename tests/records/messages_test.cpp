#include "core/logs/log_msg.h"
#include "core/texts/texts.h"
#include "records/messages/mesg.h"
#include "records_env.h"
#include "session/incoming_letter.h"
#include "support/letter_bytes.h"
#include "support/tagged_values.h"
#include "core/model/session_values.h"
#include "settings/vars.h"
#include "support/syslog_capture.h"

namespace messages_test {
namespace {

namespace {

class Messages : public RecordsTest {
protected:
    void SetUp() override
    {
        RecordsTest::SetUp();
        group = Group(TMesg::kGID, TMesg::kWndType);
        host.Calls.clear();
        host.OnShow = nullptr;
        Options().ShowMsgs = true;
        Session().CurUserNick = "me";
    }
    void TearDown() override
    {
        Options().ShowMsgs = true;
        Session().CurUserNick.clear();
        RecordsTest::TearDown();
    }
    TRcvdMsg* Arrive(uint32_t id, const std::string& sender, const std::string& text, int8_t category = 0,
                     uint8_t status = 0)
    {
        auto* m = New<TRcvdMsg>(id, group);
        m->Sender = sender;
        m->Text[0] = text;
        m->Status = status;
        m->Time = (10 << 16) | (20 << 8) | 30;
        m->MsgType = 0;
        m->MsgCategory = category;
        group->Add(m);
        m->Received();
        return m;
    }
    // The same message as the server's update letter creates it: type,
    // urgent, eight parts, category, sender, number, status and time.
    static void Deliver(uint32_t id, const std::string& sender, const std::string& text)
    {
        using tagged::L;
        using tagged::T;
        Bytes body{0x01, 0x04};
        for (const Bytes& part : {L(TMesg::kGID), L(id), L(1), Bytes{0x01, 0x01, 0x02, 0x28, 0x00, 0x01, 0x00, 0x01, 0x00}})
            body.insert(body.end(), part.begin(), part.end());
        for (int i = 0; i < 8; ++i) {
            const Bytes part = T(i == 0 ? text : "");
            body.insert(body.end(), part.begin(), part.end());
        }
        for (const Bytes& part : {Bytes{0x01, 0x00}, T(sender), L(id), Bytes{0x01, 0x00}, L(10 << 16 | 20 << 8 | 30)})
            body.insert(body.end(), part.begin(), part.end());
        auto frame = FrameOf(body);
        TIncomingLetter(frame.get()).Dispatch();
    }
    TItemGroup* group = nullptr;
    TTestMsgHost& host = World().Msg;
};

using Calls = std::vector<std::string>;

} // namespace

TEST_F(Messages, ArrivalLogsTheServersMessagesAndPopsUpUnreadOnes)
{
    struct Case { const char* sender; bool showMsgs; int8_t category; uint8_t status; Calls calls; size_t sent; };
    const Case cases[] = {
        {"system", true, 0, 0, {"Log Msg from the server (10:20:30): one two", "Arrived 0", "Show 1"}, 1},
        {"system", false, 0, 0, {"Log Msg from the server (10:20:30): one two"}, 0},
        {"anna", true, 2, 0, {"Arrived 2", "Show 1"}, 1},
        {"anna", true, 1, 0, {"Arrived 1", "Show 1"}, 1},
        {"me", true, 0, 0, {}, 0},             // the user's own
        {"system", true, 0, 1, {}, 0},         // read already
    };
    for (const Case& c : cases) {
        Options().ShowMsgs = c.showMsgs;
        host.Calls.clear();
        sent.Frames.clear();
        {
            // As the update letter is handled: the arrival is told, the
            // dialog waits for the letter's end.
            TNoQuestions noQuestions;
            Arrive(1, c.sender, "one\r\ntwo", c.category, c.status);
        }
        Calls told = c.calls;
        std::erase(told, "Show 1");
        EXPECT_EQ(host.Calls, told) << c.sender << c.showMsgs << int(c.category);
        EXPECT_TRUE(sent.Frames.empty());
        ASSERT_TRUE(RunHandedOver());
        EXPECT_EQ(host.Calls, c.calls) << c.sender << c.showMsgs << int(c.category);
        ASSERT_EQ(sent.Frames.size(), c.sent);
        if (c.sent) { // the read mark: the ID, mask byte 1 naming field 15, status 1
            EXPECT_EQ(sent.Record(0), (Bytes{0x00, 0x01, 0, 0, 0, 0x04, 0x00, 0x40, 0x01, 0x01, 0x01}));
        }
        group->Remove(1, true);
    }
}

// The server's message is a system-message record of the user-action log:
// its line in the system log and its event.
TEST_F(Messages, TheServersMessageIsWrittenAsAUserActionRecord)
{
    struct TEvents : TEventSink {
        void AddEvent(const std::string& coded) override { Coded.push_back(coded); }
        std::vector<std::string> Coded;
    } events;
    TEventSink* previous = SetEventSink(&events);
    SysLogCapture log;
    TMsgMainHost plain;
    plain.LogServerMessage("Msg from the server (10:20:30): one two");
    SetEventSink(previous);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0].rfind("(!) ", 0), 0u) << log.lines[0];
    EXPECT_NE(log.lines[0].find("receives system msg"), std::string::npos) << log.lines[0];
    EXPECT_NE(log.lines[0].find("Msg from the server (10:20:30): one two"), std::string::npos) << log.lines[0];
    ASSERT_EQ(events.Coded.size(), 1u);
    EXPECT_EQ(events.Coded[0].rfind(":21", 0), 0u) << events.Coded[0];
}

TEST_F(Messages, MessagesArrivingWhileOneShowsFollowInArrivalOrder)
{
    host.OnShow = [this](TRcvdMsg& m) {
        if (m.ID() == 1) {
            Arrive(2, "anna", "b");
            Arrive(3, "bob", "c");
            auto* gone = Arrive(4, "carl", "d");
            Arrive(5, "dora", "e");
            // The dialog's own loop runs what the letters handed over.
            EXPECT_TRUE(RunHandedOver());
            group->Remove(gone->ID(), true); // deleted while waiting
            EXPECT_EQ(TRcvdMsg::WaitingCount(), 3);
        }
        return 1;
    };
    Arrive(1, "anna", "a");
    ASSERT_TRUE(RunHandedOver());
    EXPECT_EQ(host.Calls, (Calls{"Arrived 0", "Show 1", "Arrived 0", "Arrived 0", "Arrived 0", "Arrived 0", "Show 2", "Show 3", "Show 5"}));
    EXPECT_EQ(sent.Frames.size(), 4u);
    EXPECT_EQ(TRcvdMsg::WaitingCount(), 0);
}

// The user opens an arrived message before its arrival's turn comes: it
// shows once.
TEST_F(Messages, AMessageOpenedBeforeItsTurnShowsOnce)
{
    host.OnShow = [](TRcvdMsg&) {
        EXPECT_TRUE(RunHandedOver()); // the dialog's own loop
        return 1;
    };
    TRcvdMsg* m = Arrive(1, "anna", "a");
    m->OpenChild();
    ASSERT_TRUE(RunHandedOver());
    EXPECT_EQ(host.Calls, (Calls{"Arrived 0", "Show 1"}));
    EXPECT_EQ(TRcvdMsg::WaitingCount(), 0);
}

TEST_F(Messages, OnlyTheServerEndsTheProgramForAChangedPassword)
{
    host.OnShow = [](TRcvdMsg&) { return 777; };
    const std::string phrase = W("Текущая сессия: TCP");
    Arrive(1, "anna", phrase);
    ASSERT_TRUE(RunHandedOver());
    EXPECT_EQ(host.Calls, (Calls{"Arrived 0", "Show 1"}));
    EXPECT_EQ(sent.Frames.size(), 1u); // simply read

    host.Calls.clear();
    TBoxAnswers steps({IDOK});
    {
        // The server's word comes in a letter: nobody is asked while it is
        // handled, and the program goes on until the user has read it.
        TNoQuestions noQuestions;
        Deliver(2, "system", phrase);
    }
    EXPECT_TRUE(steps.Boxes().empty());
    EXPECT_EQ(host.Calls.size(), 2u);
    ASSERT_TRUE(RunHandedOver());
    EXPECT_EQ(steps.Boxes(), std::vector<std::string>{W("Был изменен пароль.\nНеобходимо перезапустить программу.")});
    ASSERT_EQ(host.Calls.size(), 4u);
    EXPECT_EQ(host.Calls[2], "Show 2");
    EXPECT_EQ(host.Calls[3], "SaveAndEnd 0"); // after the read mark went out
    EXPECT_EQ(sent.Frames.size(), 2u);
}

TEST_F(Messages, CommandsReplyAndMarkUnread)
{
    Options().ShowMsgs = false;
    TRcvdMsg* m = Arrive(1, "anna", "x");
    EXPECT_EQ(m->ChildCaption(), Str(177));
    EXPECT_EQ(m->CmdText(1), Str(178));
    EXPECT_EQ(m->CmdText(2), "");
    m->MsgType = 2;
    EXPECT_EQ(m->CmdText(1), ""); // no answer to a message to all
    m->Status = 1;
    EXPECT_EQ(m->CmdText(2), "Refresh");
    EXPECT_EQ(m->ChildCaption(), "");
    EXPECT_FALSE(m->Active());

    m->DoCommand(1);
    EXPECT_EQ(host.Calls, (Calls{"Compose 2 anna"}));
    m->DoCommand(2);
    ASSERT_EQ(sent.Frames.size(), 1u);
    EXPECT_EQ(sent.Record(0), (Bytes{0x00, 0x01, 0, 0, 0, 0x04, 0x00, 0x40, 0x01, 0x01, 0x00}));
}

// A long message arrives in parts; shown whole, each part keeps the line end
// its memo gives it.
TEST_F(Messages, TheFullTextJoinsThePartsWithTheirLineEnds)
{
    TRcvdMsg m(1, group);
    EXPECT_EQ(m.FullText(), "");
    m.Text[0] = std::string(200, 'a');
    m.Text[1] = "b\nc";
    m.Text[3] = "d\r\n";
    EXPECT_EQ(m.FullText(), std::string(200, 'a') + "\r\nb\r\nc\r\nd\r\n");
}

TEST_F(Messages, SendPutsTheTextIntoPartOneAndEmptiesTheRest)
{
    // What the dialog held before does not travel.
    for (std::string& part : host.Held.Parts)
        part = "old";
    host.Held.Recipient = "old";
    host.Held.Urgent = 0;
    host.Held.ToCertain = 1;
    host.Held.MsgType = 0;
    host.Held.Category = 1;
    TSentMsg::Send(2, true, false, "bob", "hi");
    host.Held = {};
    ASSERT_EQ(sent.Frames.size(), 1u);
    EXPECT_EQ(sent.Op(0), 10);
    Bytes expected = {0x02, 0x27, 0x00,  // object type 39
                      0x01, 0x02,        // to all
                      0x01, 0x01,        // modal
                      0x07, 'h', 'i', 0x00};
    for (int i = 1; i < 8; ++i)
        expected.insert(expected.end(), {0x05, 0x00});
    expected.insert(expected.end(), {0x01, 0x01,   // category as the dialog holds it
                                     0x05, 0x00,   // no recipient for a message to all
                                     0x01, 0x00}); // not certain
    EXPECT_EQ(sent.Record(0), expected);
}

TEST_F(Messages, APrototypeSendsIntoTheGroupOfThisSessionNotOneGoneWithALogout)
{
    TSentMsg::Send(2, true, false, "", "one");
    TItem* proto = TItemReg::FindProto(TSentMsg::kObjType);
    EXPECT_EQ(proto->Group(), group);
    delete group;            // a logout
    Group(60, TMesg::kWndType); // likely where the old group lay
    group = Group(TMesg::kGID, TMesg::kWndType);
    TSentMsg::Send(2, true, false, "", "two");
    EXPECT_EQ(proto->Group(), group);
    ASSERT_EQ(sent.Frames.size(), 2u);
    // Both name group 6 in the header.
    for (const Bytes& frame : sent.Frames)
        EXPECT_EQ(Bytes(frame.begin() + 15, frame.begin() + 20), (Bytes{0x00, 0x06, 0x00, 0x00, 0x00}));
}

}  // namespace
}  // namespace messages_test
