#pragma once
#include <functional>
#include <string>

// What a letter's handler leaves to the user interface: a question for the
// user, or a step that would wait (a window shown modally, an answer from
// the server awaited).  The handler never waits itself: it hands the work
// over, and the user interface runs it once the handler has ended, so that
// whatever the handler sent leaves and the letters behind it are handled.

// A question with what to do on each answer.
struct TDecision {
    std::string Text;    // Windows-1251, as MsgBox shows it
    std::string Caption; // empty: the program's title
    int Style = 0;       // MsgBox's buttons, icon and default button
    // Runs with the number of the button pressed (IDOK...); none for a
    // notice that only has to be read.  It finds again what it works on:
    // records and windows may have gone by the time it runs.
    std::function<void(int answer)> Then;
};

// Where the handed-over steps go.  The user interface installs its host
// once at start-up (SetDecisionHost); the base is a program with no user to
// wait for: it runs each step at once.
class TDecisionHost {
public:
    virtual ~TDecisionHost() = default;
    virtual void Put(std::function<void()> step) { step(); }
};

// Installs the host (none restores the base); the caller keeps it alive.
TDecisionHost* SetDecisionHost(TDecisionHost* host);
// Hands the question over: asked through MsgBox (which, without a screen,
// answers the default button), then its continuation runs.
void Decide(TDecision decision);
// Hands the step over.
void Later(std::function<void()> step);
