#pragma once
#include <QStringList>
#include <string>

class QFont;
class QPlainTextEdit;
class QPrinter;
class QWidget;

// What the two log windows share: printing and saving their memo's lines.

// The printed line height: the font's points x the printer's pixels per inch
// / the memo's pixels per inch x 5 / 3, in integer steps in that order.
int LogLineHeight(int pointSize, int printerDpi, int memoDpi);

// Prints the lines in the font: each page begins with "Page n", its right
// edge at the middle of the page, and the lines follow from the left edge,
// one line height apart.  The document is aborted and false returned when
// the printer fails.
bool PrintLogLines(QPrinter& printer, const QStringList& lines, const QFont& font, int memoDpi);

// The print command: asks first, then runs the print dialog and prints.
void PrintLogMemo(QWidget* parent, const QPlainTextEdit* memo);

// Writes the memo's lines to the file as Windows-1251 text, one line each;
// false when the file cannot be written.
bool SaveLogMemo(const QPlainTextEdit* memo, const std::string& fileName);
// The save command: runs the save dialog and saves.
void SaveLogMemoAs(QWidget* parent, const QPlainTextEdit* memo);
