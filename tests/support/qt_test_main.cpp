#include <QApplication>
#include <cstdlib>
#include <gtest/gtest.h>

#ifdef VELT_UI_HOSTS
#include "session/session_hosts.h"
#include "ui/common/ui_hosts.h"
#endif

// Test discovery runs without the test's environment, so the headless
// platform is chosen here rather than by CTest.
int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
#ifdef VELT_UI_HOSTS
    // The workstation's programs drive real dialogs, as the client does.
    InstallSessionHosts();
    InstallUiHosts();
#endif
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
