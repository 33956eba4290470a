#include <QApplication>
#include <QMessageBox>
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "updater/u_window.h"

int main(int argc, char** argv)
{
    try {
        QApplication app(argc, argv);
        try {
            TUWindow window;
            UWindow = &window;
            window.show();
            // The new main window is the active one, also without a window
            // manager that would activate it.
            window.activateWindow();
            app.exec();
        } catch (const std::exception& e) {
            QMessageBox::critical(nullptr, QApplication::applicationName(), QString::fromLocal8Bit(e.what()));
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
    }
    // A worker still running ends here with the process, at whatever step it
    // reached; it must not outlive the window it reports to.
    std::fflush(nullptr);
    std::_Exit(0);
}
