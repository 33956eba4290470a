/*
 * Looks for a half-finished update in the current folder and then in the folder of the running
 * executable, and offers to start Update as a process of its own. The folder found by the search
 * is handed to the offer, and becomes the working folder of that process. Boxes of the start go
 * through one modal routine, which needs a QApplication and answers them itself when
 * VELT_TEST_DRIVE is set.
 */
#include "app/start_checks.h"

#include "core/texts/texts.h"
#include "platform/update_journal.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <system_error>

namespace fs = std::filesystem;

namespace {

fs::path ownFolder()
{
    // Resolving the /proc link gives the executable's real place, whatever the current folder or
    // argv[0] is. A failure gives an empty path instead of an exception.
    std::error_code ec;
    const fs::path self = fs::canonical("/proc/self/exe", ec);
    return ec ? fs::path() : self.parent_path();
}

bool russian() { return TextSettings().LanguageRus == 1; }

} // namespace

std::optional<fs::path> UnfinishedUpdateFolder()
{
    std::error_code ec;
    const fs::path current = fs::current_path(ec);
    for (const fs::path& folder : {ec ? fs::path() : current, ownFolder()})
        if (UpdateUnfinished(folder))
            return folder;
    return std::nullopt;
}

bool OfferUpdate(const fs::path& folder)
{
    QMessageBox box(QMessageBox::Warning, "client",
                    russian() ? QString::fromUtf8("Обновление программы не было завершено: часть её файлов новые, "
                                                  "часть старые. Запустить Update, чтобы завершить обновление?")
                              : QString("The last update of the program was not finished: some of its files are "
                                        "new, others old. Run Update to finish the update?"),
                    QMessageBox::Yes | QMessageBox::No);
    box.setDefaultButton(QMessageBox::Yes);
    if (ShowStartBox(box) != QMessageBox::Yes)
        return false;
    // As the updater finds the programs it starts: beside this one first,
    // then in the folder it updates, which becomes its current folder.
    std::error_code ec;
    fs::path update = ownFolder() / "Update";
    if (!fs::is_regular_file(update, ec))
        update = folder / "Update";
    // True means only that the process was launched: nothing here waits for the update or learns
    // how it ended.
    return QProcess::startDetached(QString::fromStdString(update.string()), {}, QString::fromStdString(folder.string()));
}

int ShowStartBox(QMessageBox& box)
{
    QTimer answer;
    // TTestDrive exists only once the forms do, so earlier boxes need this timer. It fires inside
    // the event loop of exec(), and ticks before the box is visible are passed over.
    if (std::getenv("VELT_TEST_DRIVE")) {
        QObject::connect(&answer, &QTimer::timeout, &box, [&box] {
            if (!box.isVisible())
                return;
            std::printf("box %s\n", box.text().toStdString().c_str());
            std::fflush(stdout);
            if (QAbstractButton* b = box.defaultButton())
                b->click();
            else
                box.done(0);
        });
        answer.start(10);
    }
    return box.exec();
}
