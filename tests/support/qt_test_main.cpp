#include <QApplication>
#include <cstdlib>
#include <gtest/gtest.h>

// Test discovery runs without the test's environment, so the headless
// platform is chosen here rather than by CTest.
int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
