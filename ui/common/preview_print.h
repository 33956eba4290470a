#pragma once
// The pages a print preview dialog asks for.  The dialog hands the same
// printer to its preview and, once the user has pressed Print, to the
// output chosen in its print dialog; when that output is a file, Qt would
// write it under the chosen name itself, with the umask's mode and through
// any link in its place.
#include "platform/atomic_file.h"

#include <QFile>
#include <QPaintEngine>
#include <QString>

class QWidget;

// Sizes a print preview dialog to the available area of its screen and has
// it show whole pages, each fitted to the window.
void FitPreviewToScreen(QWidget& preview);

// Tells the user that the file chosen to print to could not be written.
void TellPrintFileUnwritten(const QString& chosen);

// Paints the pages through paint(printer).  A preview and a real printer
// get them as they are; a file chosen to print to is written like the
// user's other files: into a fresh owner-only file beside it, which then
// takes its place whole, never through a link in its name.  When that
// cannot be done, the chosen file stays as it was, the user is told, and
// false is returned.  TPrinter is QPrinter: this library links no print
// support, the windows that print do.
template <class TPrinter, class TPaint>
bool PaintPreviewPages(TPrinter& printer, TPaint&& paint)
{
    const QString chosen = printer.outputFileName();
    // While the preview is made, the printer paints into pictures of the
    // pages and writes nothing, whatever file it was given.
    const QPaintEngine* engine = printer.paintEngine();
    if (chosen.isEmpty() || (engine != nullptr && engine->type() == QPaintEngine::Picture)) {
        paint(printer);
        return true;
    }
    bool written = false;
    {
        TAtomicFile out(QFile::encodeName(chosen).toStdString());
        if (out.Ok()) {
            printer.setOutputFileName(QFile::decodeName(out.TemporaryName().c_str()));
            paint(printer);
            written = printer.printerState() != TPrinter::Error && out.Commit();
            // The caller's printer names the chosen file again, not the
            // temporary name that is gone.
            printer.setOutputFileName(chosen);
        }
    }
    if (!written)
        TellPrintFileUnwritten(chosen);
    return written;
}
