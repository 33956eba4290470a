#ifdef VELT_CORE_APP
#include <QCoreApplication>
#else
#include <QApplication>
#endif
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
    // Event sounds go to the default audio output. Without a sound server the
    // JACK sink's client library waits forever on a lock in shared memory that
    // any killed player left held (the kill test kills clients by the dozen),
    // so the tests and the clients they start never ask for it.
    setenv("GST_PLUGIN_FEATURE_RANK", "jackaudiosink:NONE", 0);
#ifdef VELT_CORE_APP
    QCoreApplication app(argc, argv);
#else
    QApplication app(argc, argv);
#endif
#ifdef VELT_UI_HOSTS
    // The workstation's programs drive real dialogs, as the client does.
    InstallSessionHosts();
    InstallUiHosts();
#endif
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
