#pragma once
// The user of a widget-free test program: what the model asks of the user
// interface, kept, with no widget made.  A message box is written down and
// answered at once (the next answer the test set, else its default button);
// the please-wait form is a modal event loop that the last answer ends, as
// the workstation's form is; the busy cursor is a flag.
#include "core/log/decisions.h"
#include "core/log/msgbox.h"
#include "core/log/user_dialogs.h"
#include "platform/host_slot.h"

#include <deque>
#include <functional>
#include <string>
#include <vector>

class QEventLoop;

class TTestDialogs : public TUserDialogs {
public:
    struct TBox {
        std::string Caption, Text; // Windows-1251
        int Style = 0;
    };

    int ShowMessageBox(const std::string& text, const std::string& caption, int style) override;
    void SetWaitCursor() override { WaitCursor = true; }
    void RestoreCursor() override { WaitCursor = false; }
    void ShowWait(const std::string& text) override;
    void CloseWait() override;
    bool ModalShown() override { return Waiting(); }

    // The please-wait form is up.
    bool Waiting() const { return FWait != nullptr; }

    std::vector<TBox> Boxes;
    std::deque<int> Answers; // IDOK..., taken by the boxes in turn
    std::function<void()> WhileShown; // runs while each box is up
    bool WaitCursor = false;

private:
    QEventLoop* FWait = nullptr;
};

// The one user of the program, installed by its main.
TTestDialogs& TestDialogs();

// Answers the message boxes shown while it lives with the buttons given, in
// turn, and keeps their texts (Windows-1251).  It puts TestDialogs() in
// for its scope, so that a program with real boxes answers them so too.
class TBoxAnswers {
public:
    explicit TBoxAnswers(std::vector<int> answers);
    ~TBoxAnswers();
    std::vector<std::string> Boxes() const;

private:
    THostInstall<TUserDialogs> FInstall{SetUserDialogs, &TestDialogs()};
    size_t FFirst;
};

// The steps letters' handlers hand over, run from the event loop once the
// handler has ended, in the order they came, as the workstation runs them.
class TQueuedDecisions : public TDecisionHost {
public:
    void Put(std::function<void()> step) override;
};

// Runs the event loop until the steps handed over so far have run (they
// run in order: one handed over now runs after them); false when the time
// is up first.
bool RunHandedOver();

// Fails the test when the user is asked anything (a message box, the
// please-wait form excepted) while it lives: put around a letter's
// dispatch, whose handlers hand questions over instead.
class TNoQuestions : public TUserDialogs {
public:
    TNoQuestions();
    ~TNoQuestions() override;
    TNoQuestions(const TNoQuestions&) = delete;
    TNoQuestions& operator=(const TNoQuestions&) = delete;
    int ShowMessageBox(const std::string& text, const std::string& caption, int style) override;
    void ShowWait(const std::string& text) override { FBefore->ShowWait(text); }
    void CloseWait() override { FBefore->CloseWait(); }
    void SetWaitCursor() override { FBefore->SetWaitCursor(); }
    void RestoreCursor() override { FBefore->RestoreCursor(); }
    bool ModalShown() override { return FBefore->ModalShown(); }
    void ShellOpen(const std::string& fileName) override { FBefore->ShellOpen(fileName); }

private:
    TUserDialogs* FBefore;
};
