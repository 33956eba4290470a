/*
 * Stands in for the user in tests: boxes are logged and answered from one shared queue, and the
 * wait form is a nested event loop. TBoxAnswers fills that queue and reads back only the boxes
 * logged since it was made. Handed-over steps are posted to the Qt event loop, so they run once
 * control returns to it, which RunHandedOver brings about by pumping events.
 */
#include "support/test_dialogs.h"

#include "core/log/msgbox.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QDeadlineTimer>
#include <QTimer>
#include <gtest/gtest.h>

int TTestDialogs::ShowMessageBox(const std::string& text, const std::string& caption, int style)
{
    Boxes.push_back({caption, text, style});
    // Runs after the box is logged and before the queue is read, so the hook can inspect the box
    // and still supply its answer.
    if (WhileShown)
        WhileShown();
    if (Answers.empty())
        return TUserDialogs::ShowMessageBox(text, caption, style);
    const int answer = Answers.front();
    Answers.pop_front();
    return answer;
}

void TTestDialogs::ShowWait(const std::string&)
{
    // A nested call returns at once, so a single CloseWait ends the wait.
    if (FWait)
        return;
    QEventLoop loop;
    FWait = &loop;
    loop.exec();
    FWait = nullptr;
}

void TTestDialogs::CloseWait()
{
    if (FWait)
        FWait->quit();
}

TTestDialogs& TestDialogs()
{
    static TTestDialogs dialogs;
    return dialogs;
}

TBoxAnswers::TBoxAnswers(std::vector<int> answers) : FFirst(TestDialogs().Boxes.size())
{
    TestDialogs().Answers.assign(answers.begin(), answers.end());
}

TBoxAnswers::~TBoxAnswers() { TestDialogs().Answers.clear(); }

std::vector<std::string> TBoxAnswers::Boxes() const
{
    std::vector<std::string> texts;
    const auto& boxes = TestDialogs().Boxes;
    for (size_t i = FFirst; i < boxes.size(); ++i)
        texts.push_back(boxes[i].Text);
    return texts;
}

void TQueuedDecisions::Put(std::function<void()> step)
{
    QTimer::singleShot(0, QCoreApplication::instance(), [step = std::move(step)] { RunUserCommand(step); });
}

bool RunHandedOver()
{
    bool reached = false;
    Later([&reached] { reached = true; });
    QDeadlineTimer deadline(20000);
    while (!reached) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

// The previous dialogs are fetched before this object is installed, otherwise forwarding would
// call itself.
TNoQuestions::TNoQuestions() : FBefore(&UserDialogs()) { SetUserDialogs(this); }

TNoQuestions::~TNoQuestions() { SetUserDialogs(FBefore); }

int TNoQuestions::ShowMessageBox(const std::string& text, const std::string& caption, int style)
{
    ADD_FAILURE() << "asked while a letter is handled: " << caption << ": " << text;
    return FBefore->ShowMessageBox(text, caption, style);
}
