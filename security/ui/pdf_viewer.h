#pragma once
// The window that shows a received document inside the workstation: the
// pages one under another, each fitted into the window, as pictures that
// the document's own PDF worker draws (security/pdf.h); no byte of the
// document is read here.  Made once by the local documents window and shown
// beside it; the window goes on answering whatever the worker does, and a
// document the worker fails on (damaged, over a limit) hides the window,
// its worker killed, and is reported to the caller.
#include "security/pdf.h"

#include <QDialog>

#include <functional>
#include <memory>
#include <string>

class QPrinter;
class QPushButton;
class TPdfPagesView;

class TFPdfViewer : public QDialog {
public:
    explicit TFPdfViewer(QWidget* owner);
    ~TFPdfViewer() override;

    // What the document's component does before the pages are drawn (the
    // stamping of a signed document): it calls `ready` with the file to
    // show.
    using TPrepare = std::function<void(PDF& pdf, std::function<void(const std::string& shown)> ready)>;
    // Shows the document in `path`, or the file `prepare` gives: the
    // window comes up at once, and its pages once the worker has counted
    // them, `shown` following the first picture; `failed` instead, the window hidden, when the
    // component fails then or while the pages are drawn later.  A document
    // shown before is let go, its worker killed.
    void ShowDocument(const std::string& path, TPrepare prepare, std::function<void()> shown,
                      PDF::TFailed failed);
    // The document shown (Windows-1251), once its pages are counted; empty
    // before and after a failure.
    const std::string& FileName() const { return FFileName; }
    int PageCount() const;
    // Prints the shown document's pages (the printer's page range, or all)
    // each fitted to the printer's page, drawn by the worker one after
    // another; `done` gets false when the printer refuses or the document
    // fails.  The printer is used until then.
    void Print(QPrinter& printer, std::function<void(bool printed)> done);

    QPushButton* PrintButton;
    TPdfPagesView* View;

protected:
    void hideEvent(QHideEvent* event) override;

private:
    struct TPrintJob;
    void PrintClick();
    void PrintNext();
    void EndPrint(bool printed);
    void Release();
    void Failed(TPdfFault fault, const std::string& message);

    std::string FFileName;
    PDF* Pdf = nullptr;  // the shown document's component
    std::function<void()> FShown;
    PDF::TFailed FFailed;
    std::unique_ptr<TPrintJob> Printing;
};
