#include "security/ui/pdf_viewer.h"

#include "core/log/msgbox.h"
#include "core/texts/texts.h"
#include "platform/atomic_file.h"
#include "platform/codepage.h"
#include "security/folder_files.h"

#include <QHBoxLayout>
#include <QImage>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfView>
#include <QFile>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {
bool pdfViewerRus() { return TextSettings().LanguageRus == 1; }
// A page rendered at a high-resolution printer's full density would take
// hundreds of megabytes; past this, more dots add nothing to a document.
constexpr int kMaxRenderDpi = 600;
} // namespace

TFPdfViewer::TFPdfViewer(QWidget* owner) : QDialog(owner, Qt::Window)
{
    setObjectName("FPdfViewer");
    Document = new QPdfDocument(this);
    View = new QPdfView(this);
    View->setObjectName("PdfView");
    View->setPageMode(QPdfView::PageMode::MultiPage);
    View->setZoomMode(QPdfView::ZoomMode::FitInView);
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

bool TFPdfViewer::ShowDocument(const std::string& path)
{
    View->setDocument(nullptr);
    Document->close();
    FFileName.clear();
    if (Document->load(codepage::FromCp1251(path)) != QPdfDocument::Error::None || Document->pageCount() < 1) {
        Document->close();
        hide();
        return false;
    }
    FFileName = path;
    // The window outlives a change of the language; it speaks the one of
    // the moment it shows a document.
    PrintButton->setText(codepage::FromCp1251(pdfViewerRus() ? W1251("Печать") : "Print"));
    View->setDocument(Document);
    setWindowTitle(codepage::FromCp1251(AfterLastDelimiter(path, "/")));
    show();
    raise();
    activateWindow();
    return true;
}

bool TFPdfViewer::PrintTo(QPrinter& printer) const
{
    const int count = Document->pageCount();
    if (count < 1)
        return false;
    int first = 1;
    int last = count;
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        first = std::max(1, printer.fromPage());
        last = std::min(count, printer.toPage() > 0 ? printer.toPage() : count);
    }
    if (first > last)
        return false;
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    const double dpi = std::min(printer.resolution(), kMaxRenderDpi);
    const QSize area(printer.width(), printer.height());
    for (int page = first; page <= last; ++page) {
        if (page > first && !printer.newPage()) {
            painter.end();
            return false;
        }
        const QSizeF points = Document->pagePointSize(page - 1);
        const QSize dots = QSizeF(points * dpi / 72.0).toSize().expandedTo(QSize(1, 1));
        const QImage image = Document->render(page - 1, dots);
        if (image.isNull()) {
            painter.end();
            return false;
        }
        const QSize fitted = dots.scaled(area, Qt::KeepAspectRatio);
        painter.drawImage(QRect(QPoint(0, 0), fitted), image);
    }
    return painter.end() && printer.printerState() != QPrinter::Error;
}

void TFPdfViewer::PrintClick()
{
    if (Document->pageCount() < 1)
        return;
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(codepage::FromCp1251(AfterLastDelimiter(FFileName, "/")));
    printer.setFromTo(1, Document->pageCount());
    QPrintDialog dialog(&printer, this);
    dialog.setMinMax(1, Document->pageCount());
    if (dialog.exec() != QDialog::Accepted)
        return;
    bool printed = false;
    const QString chosen = printer.outputFileName();
    if (chosen.isEmpty()) {
        printed = PrintTo(printer);
    } else {
        // A file chosen in the dialog is written like the user's other files:
        // owner-only, never through a link, whole or not at all.
        TAtomicFile out(QFile::encodeName(chosen).toStdString());
        if (out.Ok()) {
            printer.setOutputFileName(QFile::decodeName(out.TemporaryName().c_str()));
            printed = PrintTo(printer) && out.Commit();
        }
    }
    if (!printed)
        MsgBox(pdfViewerRus() ? W1251("Не удалось напечатать документ ") + AfterLastDelimiter(FFileName, "/") + "."
                     : "Cannot print the document " + AfterLastDelimiter(FFileName, "/") + ".",
               "", MB_OK | MB_ICONERROR);
}
