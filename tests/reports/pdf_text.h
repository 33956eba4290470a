#pragma once
// A printed report read back: its PDF through pdftotext, and page 1 as a
// picture through pdftoppm.
#include <QProcess>
#include <QString>
#include <QStringList>

// The text of the PDF laid out as printed; empty when it cannot be read.
inline QString PdfText(const QString& pdf)
{
    QProcess run;
    run.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    if (!run.waitForFinished(60000) || run.exitCode() != 0)
        return {};
    return QString::fromUtf8(run.readAllStandardOutput());
}

inline int PdfPages(const QString& pdf) { return PdfText(pdf).count(QChar('\f')); }

// The lines of the text that hold every one of the parts, in order.
inline QStringList LinesWith(const QString& text, const QStringList& parts)
{
    QStringList found;
    for (const QString& line : text.split('\n')) {
        bool all = true;
        qsizetype from = 0;
        for (const QString& part : parts) {
            from = line.indexOf(part, from);
            if (from < 0) {
                all = false;
                break;
            }
            from += part.size();
        }
        if (all)
            found << line.simplified();
    }
    return found;
}

// Page 1 of the PDF as a PNG at 60 dots per inch, for the docs; VELT_DOCS_DIR
// names the folder, and nothing is written without it.
inline void PdfPageOnePng(const QString& pdf, const QString& name)
{
    const QByteArray docs = qgetenv("VELT_DOCS_DIR");
    if (docs.isEmpty())
        return;
    QProcess run;
    run.start(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("60"),
                                           QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                           QStringLiteral("1"), QStringLiteral("-singlefile"), pdf,
                                           QString::fromLocal8Bit(docs) + '/' + name});
    run.waitForFinished(60000);
}
