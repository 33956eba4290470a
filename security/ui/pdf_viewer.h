#pragma once
// The window that shows a received document inside the workstation: the
// pages one under another, each fitted into the window.  Made once by the
// local documents window and shown beside it.
#include <QDialog>
#include <string>

class QPdfDocument;
class QPdfView;
class QPrinter;
class QPushButton;

class TFPdfViewer : public QDialog {
public:
    explicit TFPdfViewer(QWidget* owner);

    // Shows the document; false, and the window hidden, when it cannot be
    // opened.
    bool ShowDocument(const std::string& path);
    // The document shown last (Windows-1251), empty after a failure.
    const std::string& FileName() const { return FFileName; }
    // Prints the shown document's pages (the printer's page range, or all)
    // each fitted to the printer's page; false when the printer refuses.
    bool PrintTo(QPrinter& printer) const;

    QPushButton* PrintButton;

    QPdfDocument* Document;
    QPdfView* View;

private:
    void PrintClick();

    std::string FFileName;
};
