#include "security/ui/pdf_viewer.h"

#include "platform/codepage.h"
#include "security/folder_files.h"

#include <QPdfDocument>
#include <QPdfView>

TFPdfViewer::TFPdfViewer(QWidget* owner) : QDialog(owner, Qt::Window)
{
    setObjectName("FPdfViewer");
    Document = new QPdfDocument(this);
    View = new QPdfView(this);
    View->setObjectName("PdfView");
    View->setPageMode(QPdfView::PageMode::MultiPage);
    View->setZoomMode(QPdfView::ZoomMode::FitInView);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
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
    View->setDocument(Document);
    setWindowTitle(codepage::FromCp1251(AfterLastDelimiter(path, "/")));
    show();
    raise();
    activateWindow();
    return true;
}
