// Printing from the document viewer: the pages the printer asks for reach
// it, drawn by the document's worker, and a printer that cannot start is
// reported, not passed over.
#include "core/texts/texts.h"
#include "platform/codepage.h"
#include "security/pdf.h"
#include "security/ui/pdf_pages_view.h"
#include "security/ui/pdf_viewer.h"
#include "support/wait_for.h"

#include <QPageSize>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfWriter>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace pdf_viewer_print_test {
namespace {

namespace {

// A document of two pages, each with its number in large print.
QString TwoPages(const QTemporaryDir& tmp)
{
    const QString path = tmp.filePath("two.pdf");
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QPageSize::A4));
    QPainter painter(&writer);
    QFont font = painter.font();
    font.setPointSize(48);
    painter.setFont(font);
    painter.drawText(QPoint(500, 1500), "1");
    // The painter stays active across newPage(), so the next drawText lands on the second page
    // with the same font.
    writer.newPage();
    painter.drawText(QPoint(500, 1500), "2");
    // Ending the painter completes the PDF, so the file is whole when the caller opens it.
    painter.end();
    return path;
}

// Shows the document and waits for its first page to be drawn.
bool Shown(TFPdfViewer& viewer, const std::string& document)
{
    // The worker's path is set before ShowDocument, because the wait below depends on that program
    // drawing the page.
    PDF::SetWorkerProgram(VELT_PDF_WORKER_PATH);
    // The viewer outlives this function and may keep the callback, so the message is held by a
    // shared pointer captured by value. A reference to a local would dangle.
    auto failure = std::make_shared<std::string>();
    viewer.ShowDocument(document, {}, {}, [failure](TPdfFault, const std::string& message) { *failure = message; });
    // The wait ends on a picture or on a failure, whichever comes first. The second test of the
    // message then tells the two apart, and a timeout gives false too.
    return WaitFor([&] { return !viewer.View->Picture(0).isNull() || !failure->empty(); }) && failure->empty();
}

// One print job and its expected outcome. The page count is compared only when printing is
// expected to succeed.
struct TPrintCase {
    const char* what;
    int from, to;           // 0, 0: the whole document
    bool writableFolder;
    bool printed;
    int pages;
};

} // namespace

TEST(PdfViewerPrint, PagesReachThePrinter)
{
    const TPrintCase cases[] = {
        {"all pages", 0, 0, true, true, 2},
        {"the second page alone", 2, 2, true, true, 1},
        {"a printer that cannot start", 0, 0, false, false, 0},
    };
    QTemporaryDir tmp;
    TFPdfViewer viewer(nullptr);
    ASSERT_TRUE(Shown(viewer, codepage::ToCp1251(TwoPages(tmp))));
    for (const TPrintCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The "missing" folder is never created, so the printer cannot open its output file there.
        const QString out = tmp.filePath(c.writableFolder ? "out.pdf" : "missing/out.pdf");
        // Without this, the two-page file of the first case could be taken for the output of the
        // second, which should hold one page.
        QFile::remove(out);
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(out);
        // At 100 dots per inch an A4 page is about 827 by 1169 dots, far fewer than HighResolution
        // would give.
        printer.setResolution(100);
        // A range is set only for a page number above 0; otherwise the printer keeps its default
        // of all pages. From 2 to 2 prints one page.
        if (c.from > 0) {
            printer.setPrintRange(QPrinter::PageRange);
            printer.setFromTo(c.from, c.to);
        }
        // Two flags are needed because a false result is a valid answer: done tells that the
        // callback ran, result what it reported.
        bool done = false, result = false;
        viewer.Print(printer, [&](bool printed) {
            done = true;
            result = printed;
        });
        ASSERT_TRUE(WaitFor([&] { return done; }));
        EXPECT_EQ(result, c.printed);
        if (!c.printed)
            continue;
        QPdfDocument printed;
        ASSERT_EQ(printed.load(out), QPdfDocument::Error::None);
        EXPECT_EQ(printed.pageCount(), c.pages);
    }
}

// The same viewer shows the document twice with the language switched in between, so the caption
// must be set on each showing and not just when the viewer is built.
TEST(PdfViewerPrint, TheButtonSpeaksTheLanguageOfTheMomentTheDocumentShows)
{
    QTemporaryDir tmp;
    const std::string document = codepage::ToCp1251(TwoPages(tmp));
    const uint8_t language = TextSettings().LanguageRus;
    TextSettings().LanguageRus = 1;
    TFPdfViewer viewer(nullptr);
    ASSERT_TRUE(Shown(viewer, document));
    EXPECT_EQ(viewer.PrintButton->text(), QString::fromUtf8("Печать"));
    TextSettings().LanguageRus = 0;
    ASSERT_TRUE(Shown(viewer, document));
    EXPECT_EQ(viewer.PrintButton->text(), "Print");
    TextSettings().LanguageRus = language;
}

}  // namespace
}  // namespace pdf_viewer_print_test
