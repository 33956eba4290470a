/*
 * Plays the user of the message dialog and checks both the frames that leave and what the dialog
 * shows. A TPlayer is created with its steps before the dialog opens, and the steps run while it
 * is shown. Composing goes through ComposeWanted, while Arrive feeds in a frame as the server
 * would and waits until it is handled. The frames sent collect in host.Sent, and the tests look
 * for the expected run of bytes in them with Holds. The dialog is the one in AdminWorld(), so what
 * one message leaves in it, such as the category, can reach the next.
 */
#include "admin/admin_world.h"

#include "core/log/decisions.h"
#include "records/messages/mesg.h"
#include "core/wire/packet.h"
#include "platform/codepage.h"
#include "security/file_letters.h"
#include "security/remote_file.h"
#include "settings/vars.h"
#include "support/wait_for.h"
#include "ui/common/radio_group.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QPlainTextEdit>

namespace msg_dlg_test {
namespace {

using namespace admin_world;

namespace {

TMsgDlg& Dlg() { return AdminWorld().Msg; }
void Ok() { Dlg().Button1->click(); }
void Cancel() { Dlg().Button2->click(); }

class MsgDlgTest : public AdminTest {
protected:
    void SetUp() override
    {
        // The base class sets up the world first, and the option and nick go on top of it.
        // TearDown goes the other way round and clears the nick before the base class takes its
        // part down.
        AdminTest::SetUp();
        Options().ShowMsgs = true;
        Session().CurUserNick = "me";
    }
    void TearDown() override
    {
        Session().CurUserNick.clear();
        AdminTest::TearDown();
    }

    // A message from the sender arrives as the server sends it: type,
    // urgent, eight parts, category, sender, number, status and time.
    TRcvdMsg* Arrive(uint32_t id, const std::string& sender, const std::string& text, int8_t category = 0)
    {
        Bytes parts;
        // Only the first of the eight parts carries the text, so a text given here has to fit into
        // one part.
        for (int i = 0; i < 8; ++i)
            parts = parts + T(i == 0 ? text : "");
        // The group 6 and the id written here are what the lookup at the end of this method uses.
        // The id goes in twice, as the record's ID and again as the message number after the
        // sender. The time packs hour, minute and second into one byte each, so 10 << 16 | 20 << 8
        // | 30 is 10:20:30.
        Receive(Bytes{0x01, 0x04} + L(6) + L(id) + L(1) + C(1) + W(40) + C(0) + C(0) + parts + C(uint8_t(category))
                + T(sender) + L(id) + C(0) + L(10 << 16 | 20 << 8 | 30));
        // The dialog shows once the letter is handled.
        bool handled = false;
        // The flag is a local that the queued call sets by reference, so the method waits for that
        // call before it goes on. Steps of a waiting player run during this wait, which is why
        // tests can check Done() right after Arrive.
        Later([&handled] { handled = true; });
        EXPECT_TRUE(WaitFor([&handled] { return handled; }));
        // The cast is unchecked and relies on group 6 holding received messages. A null result
        // stays null through it, so a test that uses the message can compare it with nullptr.
        return static_cast<TRcvdMsg*>(TItemGroup::Find(6)->FindItem(id));
    }

    // Composes as the user plays it; the frames sent.
    std::vector<Bytes> Composing(const std::string& recipient, int8_t type, std::vector<std::function<void()>> steps,
                                 std::vector<std::string>* boxes = nullptr)
    {
        // Frames of earlier actions would otherwise be returned along with those of this run.
        host.Sent.clear();
        // The player has to exist before ComposeWanted, which returns only after the dialog has
        // been played. One step answers one showing, so an entry that is refused and shown again
        // needs a second step.
        TPlayer player(&Dlg(), std::move(steps));
        Dlg().ComposeWanted(type, recipient);
        EXPECT_TRUE(player.Done());
        if (boxes)
            *boxes = player.Boxes;
        return host.Sent;
    }
};

std::function<void()> TypeText(const std::string& text)
{
    // The closure keeps its own copy of the text, so the step can run after the argument is gone.
    // Latin-1 turns each byte into one character, which keeps the lengths chosen by the tests
    // exact.
    return [text] {
        Dlg().Text->setPlainText(QString::fromLatin1(text.c_str()));
        Ok();
    };
}

// The eight parts as a create request of a sent message carries them.
Bytes PartsOnTheWire(const std::vector<std::string>& parts)
{
    // The result has eight parts whatever the list holds: {"hello"} gives "hello" followed by
    // seven empty parts.
    Bytes bytes;
    for (size_t i = 0; i < 8; ++i)
        bytes = bytes + T(i < parts.size() ? parts[i] : "");
    return bytes;
}

} // namespace

TEST_F(MsgDlgTest, ATextTravelsInPartsOfTwoHundredUpToSixteenHundred)
{
    // The limit counts a line break as the two characters \r\n. So 1599 letters and a break make
    // 1601 and are refused, while 1598 and a break make 1600: seven parts of 200 and a last one of
    // 198 letters plus \r\n.
    const std::string a200(200, 'a'), b200(200, 'b');
    const struct {
        const char* name;
        std::string text;
        std::vector<std::string> parts; // none: refused
    } cases[] = {
        {"200 whole", a200, {a200}},
        {"201", a200 + "c", {a200, "c"}},
        {"1600", std::string(1600, 'd'), std::vector<std::string>(8, std::string(200, 'd'))},
        {"1599 and a line break: 1601", std::string(1599, 'e') + "\n", {}},
        {"1598 and a line break: 1600", std::string(1598, 'f') + "\n",
         {std::string(200, 'f'), std::string(200, 'f'), std::string(200, 'f'), std::string(200, 'f'),
          std::string(200, 'f'), std::string(200, 'f'), std::string(200, 'f'), std::string(198, 'f') + "\r\n"}},
        {"1601", std::string(1601, 'g'), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> boxes;
        std::vector<std::function<void()>> steps{TypeText(c.text)};
        // A refused text brings the dialog back after the box, and this second step closes it.
        if (c.parts.empty())
            steps.push_back(Cancel);
        const auto sent = Composing("anna", 0, steps, &boxes);
        if (c.parts.empty()) {
            EXPECT_TRUE(sent.empty());
            EXPECT_EQ(boxes, std::vector<std::string>{"The message text is too long. Make it shorter."});
            continue;
        }
        // The checks below read sent[0], so the test must stop here if no frame was sent.
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0][3], 10); // a create request
        // The run is type 0, not urgent, the eight parts, category 0 and the recipient. Sent
        // messages carry 39 where the received ones built in Arrive carry 40.
        EXPECT_TRUE(Holds(sent[0], W(39) + C(0) + C(0) + PartsOnTheWire(c.parts) + C(0) + T("anna")));
        EXPECT_TRUE(Dlg().Text->toPlainText().isEmpty());
    }
}

TEST_F(MsgDlgTest, WithoutARecipientTheDialogAsksForOne)
{
    std::vector<std::string> boxes;
    const auto sent = Composing("", 0,
                                {TypeText("hello"),
                                 [] {
                                     // With no recipient given, the field is open for typing. In a
                                     // reply it is read-only.
                                     EXPECT_FALSE(Dlg().NickName->isReadOnly());
                                     Dlg().NickName->setText("boris");
                                     Ok();
                                 }},
                                &boxes);
    EXPECT_EQ(boxes, std::vector<std::string>{"There is no ID entered"});
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_TRUE(Holds(sent[0], PartsOnTheWire({"hello"})));
    EXPECT_TRUE(Holds(sent[0], C(0) + T("boris")));
}

TEST_F(MsgDlgTest, OnlyTheRootUserAndOperatorsWriteToAllAndTheRecipientGoesEmpty)
{
    const struct {
        uint8_t userType;
        bool toAllOffered;
    } cases[] = {{1, true}, {2, true}, {3, false}, {6, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.userType));
        LogOn(c.userType, 0);
        bool offered = false;
        Composing("", 0, {[&] {
                      // isVisibleTo asks whether the button would show along with the dialog, so
                      // the answer does not depend on the dialog itself being on the screen.
                      offered = Dlg().Type->Buttons()->button(2)->isVisibleTo(&Dlg());
                      Cancel();
                  }});
        EXPECT_EQ(offered, c.toAllOffered);
    }
    LogOn(2, 0);
    bool recipientShown = true;
    const auto sent = Composing("", 0, {[&] {
                                    // Choosing this button hides the recipient field and puts 2
                                    // into the frame as the message type.
                                    Dlg().Type->Buttons()->button(2)->click();
                                    recipientShown = Dlg().NickName->isVisibleTo(&Dlg());
                                    // TypeText only builds the step. The second pair of brackets
                                    // runs it at once, inside the current step.
                                    TypeText("to everyone")();
                                }});
    EXPECT_FALSE(recipientShown);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_TRUE(Holds(sent[0], W(39) + C(2)));
    EXPECT_TRUE(Holds(sent[0], C(0) + T("") + C(0))); // category, no recipient, not certain
}

TEST_F(MsgDlgTest, MessagesFromSystemHaveNoReplyButton)
{
    const struct {
        const char* sender;
        bool reply;
    } cases[] = {{"system", false}, {"anna", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sender);
        bool reply = false;
        std::string from;
        TPlayer player(&Dlg(), {[&] {
                           reply = Dlg().btnReply->isVisibleTo(&Dlg());
                           from = Dlg().NickName->text().toStdString();
                           // The part with its line end, as its memo gives it back.
                           EXPECT_EQ(Dlg().Text->toPlainText(), "hello\n");
                           Ok();
                       }});
        // Comparing with a std::string compares the characters, where two plain char pointers
        // would compare addresses. The two senders get different ids so that the second message is
        // a new record.
        Arrive(c.sender == std::string("system") ? 1 : 2, c.sender, "hello");
        EXPECT_TRUE(player.Done());
        EXPECT_EQ(reply, c.reply);
        EXPECT_EQ(from, c.sender);
    }
}

TEST_F(MsgDlgTest, AReplyGoesToTheSenderAndTheMessageCountsAsRead)
{
    host.Sent.clear();
    TPlayer player(&Dlg(), {[] {
                       // Reply turns the message on show into an empty form within the same
                       // showing, so one step both reads and answers.
                       Dlg().btnReply->click();
                       EXPECT_TRUE(Dlg().NickName->isReadOnly());
                       EXPECT_TRUE(Dlg().Text->toPlainText().isEmpty());
                       TypeText("thanks")();
                   }});
    TRcvdMsg* message = Arrive(3, "anna", "hello", 1);
    EXPECT_TRUE(player.Done());
    ASSERT_EQ(host.Sent.size(), 2u);
    // The reply takes over category 1 from the message it answers.
    EXPECT_TRUE(Holds(host.Sent[0], W(39) + C(0) + C(0) + PartsOnTheWire({"thanks"}) + C(1) + T("anna")));
    EXPECT_EQ(host.Sent[1][3], 11) << "then the read mark";
    EXPECT_NE(message, nullptr);
}

// A message sent without the dialog (the pause of all sessions) carries
// its own type, text and flags, and the category as the dialog holds it:
// that of the message shown last.
TEST_F(MsgDlgTest, AMessageSentWithoutTheDialogTakesTheCategoryItHolds)
{
    TPlayer player(&Dlg(), {Ok});
    // Showing this message leaves category 1 in the dialog, and the send below picks it up.
    Arrive(9, "anna", "shown", 1);
    EXPECT_TRUE(player.Done());
    const auto sent = Sending([] { TSentMsg::Send(2, true, false, "bob", "to all"); });
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0][3], 10);
    // Type 2 goes to everyone, so the "bob" passed in is dropped and an empty recipient travels.
    // The true argument becomes the urgent byte 1, and the false one the closing 0.
    EXPECT_TRUE(Holds(sent[0], W(39) + C(2) + C(1) + PartsOnTheWire({"to all"}) + C(1) + T("") + C(0)));
}

TEST_F(MsgDlgTest, ThePasswordChangeNoticeEndsTheDialogWith777)
{
    // Arrived without the dialog, then shown by it directly: what follows is
    // the record's edit command's.
    SetMsgHost(nullptr);
    TRcvdMsg* message = Arrive(4, "system", W1251("Текущая сессия: TCP закрыта"));
    // The dialog has to be the host again before the message is shown by hand. Calling
    // MessageToRead directly gives its result to the test, which Arrive would not.
    SetMsgHost(&Dlg());
    TPlayer player(&Dlg(), {Ok});
    EXPECT_EQ(Dlg().MessageToRead(*message), 777);
}

TEST_F(MsgDlgTest, MessagesArrivingWhileOneShowsFollowInOrder)
{
    std::vector<std::string> shown;
    // The first showing brings in two more messages while it is still open. The nested Arrive
    // calls wait until both are handled, so they are already queued when OK is pressed.
    auto read = [&] {
        shown.push_back(Dlg().Text->toPlainText().toStdString());
        if (shown.size() == 1) {
            Arrive(6, "boris", "second");
            Arrive(7, "boris", "third");
        }
        Ok();
    };
    // The player holds three copies of the lambda, but they refer to the same list, so only the
    // first showing finds its size at 1.
    TPlayer player(&Dlg(), {read, read, read});
    Arrive(5, "anna", "first");
    EXPECT_TRUE(player.Done());
    EXPECT_EQ(shown, (std::vector<std::string>{"first\n", "second\n", "third\n"}));
}

TEST_F(MsgDlgTest, DuringADownloadAMessageOpensInAWindowThatDoesNotWait)
{
    TData frame{};
    TPacket request(&frame);
    // A section asked for and not yet answered keeps the transfer in process, which is the state
    // this test needs.
    ServerFilesTransfer().askSection(request, "docs/a.pdf", 1);
    ASSERT_TRUE(ServerFilesTransfer().inProcess());
    TPlayer answers(&Dlg(), {}); // the read mark's answer
    Arrive(8, "anna", "while fetching");
    // The message shows at once in a window that does not wait.
    QWidget* separate = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        for (auto* text : w->findChildren<QPlainTextEdit*>())
            if (w != &Dlg() && w->isVisible() && text->toPlainText() == "while fetching\n")
                separate = w;
    // The window was found by its text, with the line end added on display, and the shared dialog
    // was left out of the search. Without a match the calls below would go through a null pointer.
    ASSERT_NE(separate, nullptr);
    EXPECT_FALSE(separate->isModal());
    separate->close();
    // The transfer object is reached through a global call and outlives the test, so the download
    // is ended here rather than left running for the next one.
    ServerFilesTransfer().reset();
}

}  // namespace
}  // namespace msg_dlg_test
