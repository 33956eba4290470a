// A file printed from a print preview is written like the user's other
// files: owner-only whatever the umask, replacing the old one whole, never
// through a link planted under its name; the preview itself writes nothing.
#include "ui/common/preview_print.h"

#include <QApplication>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QScreen>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace preview_print_test {
namespace {

namespace fs = std::filesystem;

namespace {

std::string readFile(const fs::path& p)
{
    std::ifstream f(p, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// The umask for one test: a permissive one shows a file made by it.
class TUmask {
public:
    explicit TUmask(mode_t mask) : old_(::umask(mask)) {}
    ~TUmask() { ::umask(old_); }

private:
    mode_t old_;
};

enum class TBefore { Nothing, OldFile, Link };

TEST(PreviewPrint, PrintedFileIsPrivateWholeAndNeverFollowsALink)
{
    for (const TBefore before : {TBefore::Nothing, TBefore::OldFile, TBefore::Link}) {
        SCOPED_TRACE(int(before));
        TUmask mask(0);
        QTemporaryDir dir;
        const fs::path folder(dir.path().toStdString());
        const fs::path chosen = folder / "chart.pdf";
        const fs::path outside = folder / "outside";
        const fs::path reader = folder / "reader"; // a second name of the old file
        if (before == TBefore::OldFile) {
            std::ofstream(chosen) << "old";
            fs::permissions(chosen, fs::perms(0644));
            fs::create_hard_link(chosen, reader);
        }
        if (before == TBefore::Link) {
            std::ofstream(outside) << "someone else's";
            fs::create_symlink(outside, chosen);
        }

        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(chosen.string()));
        // The dialog's preview widget hands the same printer to the
        // preview and then to Print.
        QPrintPreviewWidget preview(&printer);
        bool written = true;
        QObject::connect(&preview, &QPrintPreviewWidget::paintRequested, [&](QPrinter* target) {
            written = PaintPreviewPages(*target, [](QPrinter& pages) {
                QPainter painter(&pages);
                painter.drawText(100, 100, QStringLiteral("page"));
            });
        });
        preview.updatePreview();
        EXPECT_EQ(preview.pageCount(), 1);
        const auto entriesAfterPreview = std::distance(fs::directory_iterator(folder), fs::directory_iterator());
        EXPECT_EQ(entriesAfterPreview, before == TBefore::Nothing ? 0 : 2) << "the preview wrote a file";

        preview.print();
        ASSERT_TRUE(written);
        EXPECT_EQ(fs::symlink_status(chosen).type(), fs::file_type::regular);
        EXPECT_EQ(fs::symlink_status(chosen).permissions(), fs::perms(0600));
        EXPECT_EQ(readFile(chosen).rfind("%PDF-", 0), 0u);
        EXPECT_EQ(printer.outputFileName(), QString::fromStdString(chosen.string()));
        if (before == TBefore::OldFile) {
            EXPECT_EQ(readFile(reader), "old") << "the old file was written over in place";
        }
        if (before == TBefore::Link) {
            EXPECT_EQ(readFile(outside), "someone else's");
        }
        // No temporary file stays beside it.
        const auto entries = std::distance(fs::directory_iterator(folder), fs::directory_iterator());
        EXPECT_EQ(entries, before == TBefore::Nothing ? 1 : 2);
    }
}

// A preview opens inside the screen's available area, a whole page fitted
// into it.
TEST(PreviewPrint, APreviewOpensOnTheScreenAWholePageFitted)
{
    QPrinter printer(QPrinter::HighResolution);
    QPrintPreviewDialog preview(&printer);
    preview.resize(692, 503);
    FitPreviewToScreen(preview);
    preview.show();
    QApplication::processEvents();
    auto* pages = preview.findChild<QPrintPreviewWidget*>();
    ASSERT_NE(pages, nullptr);
    EXPECT_EQ(pages->zoomMode(), QPrintPreviewWidget::FitInView);
    const QRect area = preview.screen()->availableGeometry();
    EXPECT_TRUE(area.contains(preview.geometry())) << area.width() << "x" << area.height();
}

} // namespace

}  // namespace
}  // namespace preview_print_test
