/*
 * Checks MsgBox against real Qt message boxes, and the report deal lookup that uses it to tell the
 * user of a miss. MsgBox blocks until the box closes, so a BoxAnswerer is built first; its timer
 * fires inside the box's own loop, finds the box by its text and runs the test's action on it. The
 * log lines are captured at the same time, as text and answer are both logged. The deal tests put
 * a fake record source and a few local records into global tables and take them out again at the
 * end.
 */
#include "core/log/msgbox.h"
#include "support/syslog_capture.h"
#include "core/model/report_deals.h"
#include "core/log/syslog.h"
#include "core/texts/texts.h"
#include "platform/codepage.h"
#include "core/model/session_values.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QMessageBox>
#include <QPushButton>
#include <QKeyEvent>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace msgbox_test {
namespace {

namespace {

// Answers the message box showing `text` once it is the active modal widget:
// `act` runs while the box is open and must close it.  Gives up after a
// bounded wait, closing whatever modal box is open so no test hangs.
class BoxAnswerer {
public:
    // The text comes in the same code page 1251 bytes that MsgBox gets and is converted once for
    // comparison with the widget. Polling starts here, so the object has to be built before the
    // MsgBox call that it answers and must live until that call returns.
    BoxAnswerer(const std::string& text, std::function<void(QMessageBox&)> act)
        : text_(codepage::FromCp1251(text)), act_(std::move(act)), deadline_(5000)
    {
        QObject::connect(&timer_, &QTimer::timeout, [this] { poll(); });
        timer_.start(5);
    }
    bool seen() const { return seen_; }

private:
    void poll()
    {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // Matching on the text lets two answerers wait at once when one box lies over another: one
        // polling for the lower box ignores the upper.
        if (box && box->text() == text_) {
            // Stopped before the action, which may itself open a further box: its loop would
            // otherwise keep this timer polling, and a second action or a false timeout could
            // follow.
            timer_.stop();
            seen_ = true;
            act_(*box);
        } else if (deadline_.hasExpired()) {
            timer_.stop();
            ADD_FAILURE() << "no message box showed " << text_.toStdString();
            // Ends the wait of whichever message box is up, so the blocked MsgBox call returns and
            // the test can report its failure.
            if (box)
                box->done(0);
        }
    }

    QString text_;
    std::function<void(QMessageBox&)> act_;
    QDeadlineTimer deadline_;
    QTimer timer_;
    bool seen_ = false;
};

std::function<void(QMessageBox&)> press(QMessageBox::StandardButton b)
{
    // The button is captured by value because the action runs after press has returned. The box
    // must have this button, as button(b) gives null for one it lacks.
    return [b](QMessageBox& box) { box.button(b)->click(); };
}

struct LogCapture : SysLogCapture {};

} // namespace

TEST(MsgBox, MapsTheStyleAndLogsTextAndAnswer)
{
    using SB = QMessageBox;
    // One style and what it must turn into. Without a default flag the first button is the
    // default; MB_DEFBUTTON3 on Abort, Retry, Ignore picks Ignore. In five of the seven rows the
    // pressed button is not the default, so an answer taken from the default would be noticed.
    struct Case {
        int style;
        QMessageBox::StandardButtons buttons;
        QMessageBox::Icon icon;
        QMessageBox::StandardButton defaultButton;
        QMessageBox::StandardButton pressed;
        int answer;
        const char* logged;
    } cases[] = {
        {MB_OK, SB::Ok, SB::NoIcon, SB::Ok, SB::Ok, IDOK, "User has selected \"Ok\""},
        {MB_OKCANCEL | MB_ICONHAND, SB::Ok | SB::Cancel, SB::Critical, SB::Ok, SB::Cancel,
         IDCANCEL, "User has selected \"Cancel\""},
        {MB_ABORTRETRYIGNORE | MB_ICONEXCLAMATION | MB_DEFBUTTON3,
         SB::Abort | SB::Retry | SB::Ignore, SB::Warning, SB::Ignore, SB::Abort, IDABORT,
         "User has selected \"Abort\""},
        {MB_ABORTRETRYIGNORE, SB::Abort | SB::Retry | SB::Ignore, SB::NoIcon, SB::Abort,
         SB::Ignore, IDIGNORE, "User has selected \"Ignore\""},
        {MB_YESNOCANCEL | MB_ICONQUESTION | MB_DEFBUTTON2, SB::Yes | SB::No | SB::Cancel,
         SB::Question, SB::No, SB::Yes, IDYES, "User has selected \"Yes\""},
        {MB_YESNO | MB_ICONASTERISK, SB::Yes | SB::No, SB::Information, SB::Yes, SB::No, IDNO,
         "User has selected \"No\""},
        {MB_RETRYCANCEL | MB_SYSTEMMODAL, SB::Retry | SB::Cancel, SB::NoIcon, SB::Retry,
         SB::Retry, IDRETRY, "User has selected \"Retry\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        // Cyrillic on purpose: the log must hold the very bytes passed in, while the box shows
        // their conversion.
        const std::string text = W1251("Снять заявку?");
        // A fresh capture for this case, so the exact comparison below sees two lines: the text,
        // then the answer.
        LogCapture log;
        BoxAnswerer answer(text, [&](QMessageBox& box) {
            EXPECT_EQ(box.standardButtons(), c.buttons);
            EXPECT_EQ(box.icon(), c.icon);
            EXPECT_EQ(box.defaultButton(), box.button(c.defaultButton));
            EXPECT_EQ(box.windowTitle(), "Caption");
            EXPECT_TRUE(box.isModal());
            box.button(c.pressed)->click();
        });
        EXPECT_EQ(MsgBox(text, "Caption", c.style), c.answer);
        EXPECT_TRUE(answer.seen());
        EXPECT_EQ(log.lines, (std::vector<std::string>{"MsgBox: " + text, c.logged}));
    }
}

TEST(MsgBox, EscapeAnswersCancelOrTheLoneOk)
{
    // Escape means Cancel where the box has that button; a box with nothing but OK answers OK.
    for (auto [style, answer] : {std::pair{MB_YESNOCANCEL, IDCANCEL}, std::pair{MB_OK, IDOK}}) {
        BoxAnswerer esc("Esc", [](QMessageBox& box) {
            QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(&box, &esc);
        });
        EXPECT_EQ(MsgBox("Esc", "", style), answer);
    }
}

TEST(MsgBox, SameTextWhileOpenReturnsOkAtOnceAndAnotherTextShowsOverIt)
{
    LogCapture log;
    int same = 0, other = 0;
    BoxAnswerer outer("Connection lost", [&](QMessageBox& box) {
        // Called from the open box's own event loop, as a timer or socket
        // event would be: neither call may wait for the outer box to close.
        same = MsgBox("Connection lost", "", MB_OK);
        BoxAnswerer inner("Reconnect?", press(QMessageBox::No));
        other = MsgBox("Reconnect?", "", MB_YESNO);
        EXPECT_TRUE(inner.seen());
        // Closes the outer box last, after both nested calls have returned within its loop.
        box.button(QMessageBox::Ok)->click();
    });
    EXPECT_EQ(MsgBox("Connection lost", "", MB_OK), IDOK);
    EXPECT_EQ(same, IDOK);
    EXPECT_EQ(other, IDNO);
    // The repeated text is logged a second time but has no answer line, since no box was shown for
    // it. The answers come innermost first: "No" for the upper box, then "Ok" for the lower.
    EXPECT_EQ(log.lines, (std::vector<std::string>{
                             "MsgBox: Connection lost", "MsgBox: Connection lost",
                             "MsgBox: Reconnect?", "User has selected \"No\"",
                             "User has selected \"Ok\""}));

    // Once closed, the same text is shown again.
    BoxAnswerer again("Connection lost", press(QMessageBox::Ok));
    EXPECT_EQ(MsgBox("Connection lost", "", MB_OK), IDOK);
    EXPECT_TRUE(again.seen());
}

TEST(MsgBox, EmptyCaptionIsTheSystemMessageTitleOfTheCurrentLanguage)
{
    // The language is global, so it is put back at the end for the tests that follow.
    const uint8_t saved = TextSettings().LanguageRus;
    for (auto [flag, title] : {std::pair{uint8_t(1), "Системное сообщение"},
                               std::pair{uint8_t(0), "System message"}}) {
        TextSettings().LanguageRus = flag;
        QString shown;
        BoxAnswerer answer("Note", [&](QMessageBox& box) {
            shown = box.windowTitle();
            box.button(QMessageBox::Ok)->click();
        });
        MsgBox("Note", "", MB_OK);
        EXPECT_EQ(shown.toStdString(), title);
    }
    TextSettings().LanguageRus = saved;
}

namespace {
// Deals, accounts and repo obligations of the test; the pointers handed out
// are only ever handed back.
struct FakeDeal { uint32_t number; int acc; };
// The numbers of the deals that opened and closed one repo; a lookup by either finds it.
struct FakeRepo { uint32_t open, close; };

// Hands out pointers to its own plain structs and strings under the program's record types and
// casts them back when asked about them. The pointers lead into the vectors, so accounts and repos
// must not grow while one is in use.
class FakeRecords : public TReportRecordSource {
public:
    std::vector<std::string> accounts{"ACC0", "ACC1"};
    std::vector<FakeRepo> repos;

    uint32_t DealNumber(const TDeal& d) const override { return deal(d).number; }
    TTrdAcc* DealTrdAcc(const TDeal& d) const override
    {
        // acc is an index into accounts; a negative one stands for a deal without an account and
        // gives null.
        int a = deal(d).acc;
        return a < 0 ? nullptr
                     : reinterpret_cast<TTrdAcc*>(const_cast<std::string*>(&accounts[size_t(a)]));
    }
    std::string TrdAccText(const TTrdAcc& a) const override
    {
        return *reinterpret_cast<const std::string*>(&a);
    }
    int RepoInfoCount() const override { return int(repos.size()); }
    TRepoInfo* RepoInfoAt(int i) const override
    {
        return reinterpret_cast<TRepoInfo*>(const_cast<FakeRepo*>(&repos[size_t(i)]));
    }
    uint32_t RepoOpenDealNumber(const TRepoInfo& r) const override { return repo(r).open; }
    uint32_t RepoCloseDealNumber(const TRepoInfo& r) const override { return repo(r).close; }

private:
    // Valid just for a reference that asDeal made from a FakeDeal; a real TDeal has another
    // layout.
    static const FakeDeal& deal(const TDeal& d) { return *reinterpret_cast<const FakeDeal*>(&d); }
    static const FakeRepo& repo(const TRepoInfo& r) { return *reinterpret_cast<const FakeRepo*>(&r); }
};

TDeal* asDeal(FakeDeal& d) { return reinterpret_cast<TDeal*>(&d); }
} // namespace

TEST(ReportDeals, FindsTheDealByNumberAndAccountNameWithinTheCount)
{
    FakeRecords records;
    records.repos = {{10, 11}, {20, 21}};
    SetReportRecordSource(&records);
    // Three deals share number 7, so the number alone does not decide. The one without an account
    // must be passed over, and the account name picks between the other two.
    FakeDeal noAcc{7, -1}, other{7, 0}, wanted{7, 1}, beyond{8, 1};
    // The table is filled from entry 1, and a count of 4 takes in entries 1 to 4.
    Session().ReportDeals[1] = asDeal(noAcc);
    Session().ReportDeals[2] = asDeal(other);
    Session().ReportDeals[3] = asDeal(wanted);
    Session().ReportDeals[4] = asDeal(beyond);

    EXPECT_EQ(getReportTRepoDeal(7, "ACC1", 4), asDeal(wanted));
    EXPECT_EQ(getReportTRepoDeal(7, "ACC0", 1000), asDeal(other));
    EXPECT_EQ(TrdAccName(records.DealTrdAcc(*asDeal(wanted))), "ACC1");
    // 21 closes the second repo and 10 opens the first, so both numbers of a repo are searched; 12
    // belongs to neither.
    EXPECT_EQ(FindRepoInfo(21), records.RepoInfoAt(1));
    EXPECT_EQ(FindRepoInfo(10), records.RepoInfoAt(0));
    EXPECT_EQ(FindRepoInfo(12), nullptr);

    // Entry 4 lies beyond the count: not found, and the user is told.
    LogCapture log;
    BoxAnswerer notice("NULL in getReportTRepoDeal", press(QMessageBox::Ok));
    EXPECT_EQ(getReportTRepoDeal(8, "ACC1", 3), nullptr);
    EXPECT_TRUE(notice.seen());
    // Just the first line is compared, because the user's answer to the notice is logged after it.
    EXPECT_EQ(log.lines.front(), "MsgBox: NULL in getReportTRepoDeal");

    // The source and the deals are locals of this test; global pointers to them must not outlive
    // it.
    SetReportRecordSource(nullptr);
    std::fill(std::begin(Session().ReportDeals), std::end(Session().ReportDeals), nullptr);
}

}  // namespace
}  // namespace msgbox_test
