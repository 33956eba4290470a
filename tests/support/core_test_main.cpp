#include "session/session_hosts.h"
#include "support/test_dialogs.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

// The main of the widget-free tier's test programs: an event loop, the
// session's hosts as the workstation installs them, and a user who answers
// through TestDialogs() instead of widgets.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    InstallSessionHosts();
    SetUserDialogs(&TestDialogs());
    static TQueuedDecisions decisions;
    SetDecisionHost(&decisions);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
