/*
 * Checks signatures 1 and 2 of the documents in a folder and writes a coloured line for each, then
 * the totals. Showing the dialog queues FormActivate, which clears the report and runs
 * CheckFolder, so another folder has to be set before the dialog is shown. CheckFolder takes the
 * names from plainFiles, has check_sign_long judge a signature and writes through addLine. It runs
 * in the interface thread from start to end.
 */
#include "security/ui/check_sign_pdf.h"

#include "core/log/msgbox.h"
#include "core/model/common.h"
#include "core/model/folders.h"
#include "core/values/exceptions.h"
#include "platform/codepage.h"
#include "security/documents.h"
#include "security/sign.h"
#include "security/signer.h"

#include <QTextCursor>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <filesystem>
#include <vector>

namespace {

// Red is the low byte and blue the high one, the reverse of the usual web notation.
constexpr uint32_t Black = 0x000000, Green = 0x008000, Red = 0x0000FF;

QString T(const char* utf8) { return QString::fromUtf8(utf8); }

// The plain files of the folder in name order, as the directory search gives
// them; a download still being written is not checked.
std::vector<std::string> plainFiles(const std::string& folder)
{
    std::vector<std::string> names;
    // With the error code, a folder that cannot be opened gives an empty list instead of an
    // exception.
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        if (entry.is_regular_file(ec) && !IsTransientFileName(entry.path().filename().string()))
            names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

TFCheckSignPDF::TFCheckSignPDF(QWidget* owner) : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName("FCheckSignPDF");
    setWindowTitle(T("Проверка электронной подписи"));
    resize(720, 420);
    GroupBox1 = new QGroupBox(T("Папка принятых документов"), this);
    GroupBox1->setObjectName("GroupBox1");
    RichEdit1 = new QTextEdit(GroupBox1);
    RichEdit1->setObjectName("RichEdit1");
    RichEdit1->setReadOnly(true);
    RichEdit1->setLineWrapMode(QTextEdit::NoWrap);
    RichEdit1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    RichEdit1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    (new QVBoxLayout(GroupBox1))->addWidget(RichEdit1);
    (new QVBoxLayout(this))->addWidget(GroupBox1);
    // The folder of incoming documents is the default until SetFolder names another.
    Folder = Folders().IncomingFolder;
}

void TFCheckSignPDF::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // After the form is up: the check waits for certificates in boxes of its own.
    QTimer::singleShot(0, this, [this] { FormActivate(); });
}

void TFCheckSignPDF::FormActivate()
{
    RichEdit1->clear();
    CheckFolder();
}

void TFCheckSignPDF::addLine(const QString& text, uint32_t colour, bool bold)
{
    QTextCharFormat format;
    // Takes the colour apart from the low byte up: 0x008000 gives red 0, green 0x80 = 128 and blue
    // 0.
    format.setForeground(QColor(int(colour & 0xFF), int(colour >> 8 & 0xFF), int(colour >> 16 & 0xFF)));
    format.setFontWeight(bold ? QFont::Bold : QFont::Normal);
    QTextCursor cursor(RichEdit1->document());
    cursor.movePosition(QTextCursor::End);
    // An empty document already has one block, so a break before the first line would leave a
    // blank line on top.
    if (!RichEdit1->document()->isEmpty())
        cursor.insertBlock();
    cursor.insertText(text, format);
}

void TFCheckSignPDF::CheckFolder()
{
    FilesChecked = Valid = Invalid = 0;
    // The names are read once; a file that arrives while the check waits for a certificate is left
    // for the next run.
    const std::vector<std::string> names = plainFiles(Folder);
    const QString folder = QString::fromStdString(Folder);
    if (names.empty()) {
        // The run goes on after the message and writes totals of zero.
        MsgBox(W1251("Каталог документов: ") + Folder + W1251(" пуст!"), W1251("Сообщение"), MB_OK);
    }
    int entry = 0;
    for (const std::string& name : names) {
        // This number counts the skipped "sign_" files too, so it can end higher than
        // FilesChecked.
        GroupBox1->setTitle(folder + ": [" + QString::number(++entry) + "] ");
        // The loop does not return to the event loop between files, so the title is drawn at once.
        GroupBox1->repaint();
        if (name.rfind("sign_", 0) == 0)
            continue;
        addLine(T("Файл: ") + QString::fromStdString(name), Black, true);
        for (int i = 1; i <= 2; ++i) {
            QString line = T(" -> Подпись ") + QString::number(i) + ": ";
            uint32_t colour = Red;
            Sign signer;
            try {
                const bool ok = check_sign_long(Folder + name, i, signer);
                line += T("Подписано: ") + codepage::FromCp1251(PadRight(signer.read_user_nick(), 10))
                        + T("Время: ") + codepage::FromCp1251(signer.read_sign_time()) + ": ";
                line += ok ? T("ВЕРНА") : T("НЕ ВЕРНА");
                colour = ok ? Green : Red;
                // The choice yields the counter itself, not a copy, so the increment reaches the
                // member.
                ++(ok ? Valid : Invalid);
            } catch (const SignException&) {
                // A signature that cannot be read is reported as absent, in red, and counts as
                // neither valid nor invalid. A file with one good signature and no second adds 1
                // to FilesChecked, 1 to Valid and 0 to Invalid.
                line += T("Отсутствует");
            }
            addLine(line, colour, false);
        }
        ++FilesChecked;
    }
    addLine(" ", Black, true);
    addLine(T("== Статистика: ================================================================="), Black, true);
    addLine(T("== Проверено файлов:\t") + QString::number(FilesChecked), Black, true);
    addLine(T("== Верных подписей:    \t") + QString::number(Valid), Black, true);
    addLine(T("== Неверных подписей:\t") + QString::number(Invalid), Black, true);
}
