#include <QApplication>
#include <QMessageBox>
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "updater/u_window.h"
#include "updater/update_files.h"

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
    // A swap of files under way ends, or rolls back, before the program does,
    // and none starts after.  A worker still running otherwise ends here with
    // the process, at whatever step it reached; since the window went it has
    // reported to nothing.
    UpdateEngine::ProgramSwapGate().Close();
    std::fflush(nullptr);
    std::_Exit(0);
}
