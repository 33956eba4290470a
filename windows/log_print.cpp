/*
 * Prints a memo's lines or writes them to a text file, for both log windows. Each command takes
 * the lines from the memo through memoLines, so paper and file get the same text. Printing to a
 * file goes to a temporary name first, and the chosen name receives it only after PrintLogLines
 * has succeeded and Commit has returned true.
 */
#include "windows/log_print.h"

#include "core/log/msgbox.h"
#include "platform/atomic_file.h"
#include "platform/codepage.h"

#include <QFile>
#include <QFileDialog>
#include <QFontInfo>
#include <QFontMetrics>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QTextBlock>
#include <cstdio>

namespace {

QStringList memoLines(const QPlainTextEdit* memo)
{
    QStringList lines;
    for (QTextBlock b = memo->document()->begin(); b.isValid(); b = b.next())
        lines << b.text();
    // An empty memo is one empty block, which is no line.
    if (lines.size() == 1 && lines[0].isEmpty())
        lines.clear();
    return lines;
}

} // namespace

// The integer steps cut off at each division, so their order matters: 10 points at 600 and 96 dots
// per inch give 6000 / 96 = 62, then 310 / 3 = 103; multiplying everything first would give 104. A
// memoDpi of 0 or less would break the division and is taken as 96.
int LogLineHeight(int pointSize, int printerDpi, int memoDpi)
{
    if (memoDpi <= 0)
        memoDpi = 96;
    return pointSize * printerDpi / memoDpi * 5 / 3;
}

bool PrintLogLines(QPrinter& printer, const QStringList& lines, const QFont& font, int memoDpi)
{
    printer.setDocName("Quorvant Client log");
    QPainter p;
    if (!p.begin(&printer))
        return false;
    p.setFont(font);
    const QFontMetrics fm = p.fontMetrics();
    // At least the font's own height, or neighbouring lines would overlap.
    const int h = std::max(LogLineHeight(QFontInfo(font).pointSize(), printer.logicalDpiY(), memoDpi),
                           fm.height());
    const int width = printer.width();
    const int height = printer.height();

    int page = 0;
    int y = 0;
    auto header = [&] {
        // begin() has already opened the first page, so newPage() is called from the second page
        // on.
        if (page > 0 && !printer.newPage())
            return false;
        const QString text = "Page " + QString::number(++page);
        p.drawText(width / 2 - fm.horizontalAdvance(text), fm.ascent(), text);
        y = h;
        return true;
    };
    bool ok = header();
    for (const QString& line : lines) {
        if (!ok)
            break;
        // A page starts only when a line needs it. With height 1000 and h 100, the header takes 0
        // to 100, nine lines follow, and the tenth opens a new page.
        if (y + h > height && !(ok = header()))
            break;
        p.drawText(0, y + fm.ascent(), line);
        y += h;
    }
    if (!ok) {
        printer.abort();
        return false;
    }
    return p.end();
}

void PrintLogMemo(QWidget* parent, const QPlainTextEdit* memo)
{
    // Taken before the question, so the number asked about is the number printed.
    const QStringList lines = memoLines(memo);
    char question[64];
    std::snprintf(question, sizeof question, "Print message log (%d lines)?", int(lines.size()));
    if (MsgBox(question, "System log", MB_YESNO | MB_DEFBUTTON2 | MB_ICONQUESTION) != IDYES)
        return;
    QPrinter printer;
    QPrintDialog dialog(&printer, parent);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QString chosen = printer.outputFileName();
    if (chosen.isEmpty()) {
        PrintLogLines(printer, lines, memo->font(), memo->logicalDpiY());
        return;
    }
    // A file chosen in the dialog is written like the user's other files:
    // owner-only, never through a link, whole or not at all.
    TAtomicFile out(QFile::encodeName(chosen).toStdString());
    if (out.Ok()) {
        printer.setOutputFileName(QFile::decodeName(out.TemporaryName().c_str()));
        // The painter has ended by the time Commit runs, so the temporary file is written out. A
        // failure of either step falls through to the message.
        if (PrintLogLines(printer, lines, memo->font(), memo->logicalDpiY()) && out.Commit())
            return;
    }
    MsgBox("Cannot write the file " + codepage::ToCp1251(chosen) + ".", "", MB_OK | MB_ICONERROR);
}

bool SaveLogMemo(const QPlainTextEdit* memo, const std::string& fileName)
{
    std::string text;
    // Each line gets its line feed, the last one too; an empty memo gives an empty file.
    for (const QString& line : memoLines(memo))
        text += codepage::ToCp1251(line) + "\n";
    return WriteFileAtomically(fileName, text, 0600);
}

void SaveLogMemoAs(QWidget* parent, const QPlainTextEdit* memo)
{
    QFileDialog dialog(parent);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix("txt");
    dialog.setNameFilters({"Text files (*.txt)", "All files (*)"});
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString name = dialog.selectedFiles().first();
    if (!SaveLogMemo(memo, QFile::encodeName(name).toStdString()))
        MsgBox("Cannot write the file " + codepage::ToCp1251(name) + ".", "", MB_OK | MB_ICONERROR);
}
