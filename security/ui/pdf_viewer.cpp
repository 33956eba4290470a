/*
 * Runs one PDF component at a time for the window and turns its answers into pictures for the view
 * or the printer. ShowDocument opens a file, the page sizes go to the view, and the view's Wanted
 * requests come back here as renderPage calls. Printing borrows the same component for one page
 * after another, its state held in Printing. Closing, replacing and failing call EndPrint before
 * Release, so a print under way hears false before its component goes.
 */
#include "security/ui/pdf_viewer.h"

#include "core/log/msgbox.h"
#include "core/texts/texts.h"
#include "core/values/exceptions.h"
#include "platform/atomic_file.h"
#include "platform/codepage.h"
#include "security/folder_files.h"
#include "security/ui/pdf_pages_view.h"

#include <QFile>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QImage>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace {
bool pdfViewerRus() { return TextSettings().LanguageRus == 1; }
// A page drawn at a high-resolution printer's full density would take
// hundreds of megabytes; past this, more dots add nothing to a document.
constexpr int kMaxRenderDpi = 600;

QImage pictureOf(const std::string& pixels, QSize dots)
{
    // QImage only wraps the buffer it is given, so the copy is what lets the picture outlive
    // pixels, which must hold width * height * 4 bytes.
    return QImage(reinterpret_cast<const uchar*>(pixels.data()), dots.width(), dots.height(), dots.width() * 4,
                  QImage::Format_ARGB32)
        .copy();
}
} // namespace

struct TFPdfViewer::TPrintJob {
    QPrinter& Printer;
    std::function<void(bool)> Done;
    // Declared after Done so that it is destroyed first: Done may own the printer this paints on.
    QPainter Painter;
    int Page = 0, Last = 0, First = 0;
};

TFPdfViewer::TFPdfViewer(QWidget* owner) : QDialog(owner, Qt::Window)
{
    setObjectName("FPdfViewer");
    View = new TPdfPagesView(this);
    View->setObjectName("PdfView");
    View->Wanted = [this](int page, QSize dots) {
        if (!Pdf)
            return;
        Pdf->renderPage(page, dots.width(), dots.height(), [this, page, dots](const std::string& pixels) {
            View->Drawn(page, pictureOf(pixels, dots));
            // The document is before the user with its first picture.
            if (const std::function<void()> shown = std::exchange(FShown, {}))
                shown();
        });
    };
    PrintButton = new QPushButton(this);
    PrintButton->setObjectName("PrintButton");
    connect(PrintButton, &QPushButton::clicked, this, [this] { PrintClick(); });
    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(4, 4, 4, 0);
    bar->addWidget(PrintButton);
    bar->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(bar);
    layout->addWidget(View);
    resize(700, 900);
}

TFPdfViewer::~TFPdfViewer()
{
    EndPrint(false);
    Release();
}

int TFPdfViewer::PageCount() const { return View->PageCount(); }

void TFPdfViewer::Release()
{
    // Answers of the component let go never reach this window; it goes
    // once its own handlers are done with it.
    if (Pdf) {
        Pdf->Stop();
        Pdf->deleteLater();
    }
    Pdf = nullptr;
}

void TFPdfViewer::ShowDocument(const std::string& path, TPrepare prepare, std::function<void()> shown,
                               PDF::TFailed failed)
{
    EndPrint(false);
    Release();
    View->SetPages({});
    FFileName.clear();
    FShown = std::move(shown);
    FFailed = std::move(failed);
    // The window outlives a change of the language; it speaks the one of
    // the moment it shows a document.
    PrintButton->setText(codepage::FromCp1251(pdfViewerRus() ? W1251("Печать") : "Print"));
    PrintButton->setEnabled(false);
    setWindowTitle(codepage::FromCp1251(AfterLastDelimiter(path, "/")));
    try {
        Pdf = new PDF(this);
    } catch (const PDFException& e) {
        // Without a component, the caller's failed runs before ShowDocument returns.
        return Failed(TPdfFault::Damaged, e.Message);
    }
    PDF* pdf = Pdf;
    pdf->OnFailure([this](TPdfFault fault, const std::string& message) { Failed(fault, message); });
    auto open = [this, pdf](const std::string& file) {
        pdf->open(file, [this, file](const std::vector<PDF::TPageSize>& sizes) {
            std::vector<QSizeF> points;
            for (const PDF::TPageSize& size : sizes)
                points.emplace_back(size.Width, size.Height);
            FFileName = file;
            PrintButton->setEnabled(true);
            View->SetPages(std::move(points));
        });
    };
    if (prepare)
        prepare(*pdf, open);
    else
        open(path);
    show();
    raise();
    activateWindow();
}

// hide() may bring hideEvent, whose EndPrint and Release then find nothing left to do. FFailed
// comes last, when the window is already emptied and hidden.
void TFPdfViewer::Failed(TPdfFault fault, const std::string& message)
{
    EndPrint(false);
    Release();
    View->SetPages({});
    FFileName.clear();
    FShown = {};
    hide();
    if (FFailed)
        FFailed(fault, message);
}

// Spontaneous events come from the window system, as when the window is minimised, and keep the
// component. After a close the view still has its page count but Pdf is null, which is why Print
// tests both.
void TFPdfViewer::hideEvent(QHideEvent* event)
{
    QDialog::hideEvent(event);
    // A closed viewer needs its worker no more.
    if (!event->spontaneous()) {
        EndPrint(false);
        Release();
    }
}

// With 5 pages, a range of 2 to 9 prints 2 to 5, a range from 2 with no end does the same, and one
// starting at 7 is refused because first exceeds last. Refusals call done before Print returns.
void TFPdfViewer::Print(QPrinter& printer, std::function<void(bool)> done)
{
    const int count = PageCount();
    int first = 1;
    int last = count;
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        first = std::max(1, printer.fromPage());
        last = std::min(count, printer.toPage() > 0 ? printer.toPage() : count);
    }
    if (!Pdf || Printing || count < 1 || first > last)
        return done(false);
    Printing.reset(new TPrintJob{printer, std::move(done), {}, first, last, first});
    if (!Printing->Painter.begin(&printer))
        return EndPrint(false);
    PrintButton->setEnabled(false);
    PrintNext();
}

void TFPdfViewer::PrintNext()
{
    TPrintJob& job = *Printing;
    if (job.Page > job.Last)
        return EndPrint(job.Printer.printerState() != QPrinter::Error);
    // Painter.begin has already opened the first sheet, so only later pages ask for a new one.
    if (job.Page > job.First && !job.Printer.newPage())
        return EndPrint(false);
    // A point is 1/72 inch: for a 1200 dpi printer a page 595 points wide is drawn at 600 dpi, 595
    // * 600 / 72 = 4958 dots, and drawImage scales it to the sheet.
    const double dpi = std::min(job.Printer.resolution(), kMaxRenderDpi);
    const QSizeF points = View->PagePoints(job.Page - 1);
    const QSize dots = QSizeF(points * dpi / 72.0).toSize().expandedTo(QSize(1, 1));
    Pdf->renderPage(job.Page - 1, dots.width(), dots.height(), [this, dots](const std::string& pixels) {
        if (!Printing)
            return;
        TPrintJob& job = *Printing;
        const QSize area(job.Printer.width(), job.Printer.height());
        job.Painter.drawImage(QRect(QPoint(0, 0), dots.scaled(area, Qt::KeepAspectRatio)), pictureOf(pixels, dots));
        ++job.Page;
        PrintNext();
    });
}

// Printing is emptied first, so a nested call does nothing. Painter.end() runs even when printed
// is false, and before Done, because the output is complete only then and Done may commit it as a
// file.
void TFPdfViewer::EndPrint(bool printed)
{
    if (!Printing)
        return;
    const std::unique_ptr<TPrintJob> job = std::move(Printing);
    if (job->Painter.isActive())
        printed = job->Painter.end() && printed;
    PrintButton->setEnabled(Pdf != nullptr);
    job->Done(printed);
}

void TFPdfViewer::PrintClick()
{
    if (PageCount() < 1 || Printing)
        return;
    auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    printer->setDocName(codepage::FromCp1251(AfterLastDelimiter(FFileName, "/")));
    printer->setFromTo(1, PageCount());
    QPrintDialog dialog(printer.get(), this);
    dialog.setMinMax(1, PageCount());
    // The dialog runs its own event loop, so the document may fail or be closed meanwhile; Print
    // checks Pdf again.
    if (dialog.exec() != QDialog::Accepted)
        return;
    std::shared_ptr<TAtomicFile> out;
    const QString chosen = printer->outputFileName();
    if (!chosen.isEmpty()) {
        // A file chosen in the dialog is written like the user's other files:
        // owner-only, never through a link, whole or not at all.
        out = std::make_shared<TAtomicFile>(QFile::encodeName(chosen).toStdString());
        if (out->Ok())
            printer->setOutputFileName(QFile::decodeName(out->TemporaryName().c_str()));
    }
    const std::string name = AfterLastDelimiter(FFileName, "/");
    // Holds the name and not the window, since the destructor also ends a running print through
    // it.
    auto report = [name] {
        MsgBox(pdfViewerRus() ? W1251("Не удалось напечатать документ ") + name + "."
                              : "Cannot print the document " + name + ".",
               "", MB_OK | MB_ICONERROR);
    };
    if (out && !out->Ok())
        return report();
    // The closure shares the printer and the file, keeping both alive after this method returns.
    // Commit is reached only after a successful print.
    Print(*printer, [printer, out, report](bool printed) {
        if (!printed || (out && !out->Commit()))
            report();
    });
}
