// What letters' handlers hand over runs after them, in the order handed
// over, a question's answer reaching its continuation.
#include "support/recorded_desktop.h"
#include "support/wait_for.h"

#include "core/log/decisions.h"
#include "platform/host_slot.h"
#include "ui/common/qt_decisions.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace decisions_test {
namespace {

namespace {

TEST(QtDecisions, StepsRunAfterTheHandlerInOrderAndInAnOpenWindowsLoop)
{
    TQtDecisions decisions;
    THostInstall<TDecisionHost> install{SetDecisionHost, &decisions};
    std::vector<std::string> ran;
    Later([&] {
        ran.push_back("first");
        // Handed over while the first's window is open: it runs in the
        // window's loop, after the one handed over before.
        Later([&] { ran.push_back("third"); });
        QCoreApplication::processEvents();
        ran.push_back("first's window closes");
    });
    Later([&] { ran.push_back("second"); });
    EXPECT_TRUE(ran.empty()) << "nothing runs inside the handler";
    ASSERT_TRUE(WaitFor([&] { return ran.size() == 4; }));
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "second", "third", "first's window closes"}));
}

TEST(QtDecisions, AnswersReachTheirContinuationsAndAFaultStopsNoOther)
{
    TQtDecisions decisions;
    THostInstall<TDecisionHost> install{SetDecisionHost, &decisions};
    TRecordedDesktop desktop;
    desktop.answer = IDYES;
    THostInstall<TUserDialogs> desktopInstall{SetUserDialogs, &desktop};
    std::vector<int> answers;
    Decide({"Remove?", "", MB_YESNO | MB_ICONQUESTION, [&](int answer) { answers.push_back(answer); }});
    Later([] { throw std::runtime_error("step failed"); });
    Decide({"Noted.", "", MB_OK, {}});
    EXPECT_TRUE(desktop.texts.empty());
    ASSERT_TRUE(WaitFor([&] { return desktop.texts.size() == 3; }));
    EXPECT_EQ(desktop.texts, (std::vector<std::string>{"Remove?", "step failed", "Noted."}));
    EXPECT_EQ(answers, std::vector<int>{IDYES});
}

} // namespace

}  // namespace
}  // namespace decisions_test
