/*
 * Turns message box requests with Windows style bits into Qt boxes, and serves the busy cursor,
 * the wait form and file opening. ShowMessageBox goes to showBox, which takes the icon and buttons
 * from the style, blocks in a nested event loop and maps the pressed button back to its ID code.
 * Box texts arrive in Windows-1251. The wait calls pass straight on to WaitingForm().
 */
#include "ui/common/qt_user_dialogs.h"

#include "core/log/msgbox.h"
#include "platform/codepage.h"
#include "ui/common/waiting_form.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QUrl>
#include <utility>
#include <vector>

namespace {

using Button = std::pair<QMessageBox::StandardButton, int>;

// Pairs each Qt button with the ID code to return. The order matters: showBox counts the default
// button along it. A type not listed gets a lone OK.
std::vector<Button> buttonsOf(int style)
{
    switch (style & MB_TYPEMASK) {
    case MB_OKCANCEL:
        return {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}};
    case MB_ABORTRETRYIGNORE:
        return {{QMessageBox::Abort, IDABORT}, {QMessageBox::Retry, IDRETRY},
                {QMessageBox::Ignore, IDIGNORE}};
    case MB_YESNOCANCEL:
        return {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO},
                {QMessageBox::Cancel, IDCANCEL}};
    case MB_YESNO:
        return {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}};
    case MB_RETRYCANCEL:
        return {{QMessageBox::Retry, IDRETRY}, {QMessageBox::Cancel, IDCANCEL}};
    default:
        return {{QMessageBox::Ok, IDOK}};
    }
}

QMessageBox::Icon iconOf(int style)
{
    switch (style & MB_ICONMASK) {
    case MB_ICONHAND: return QMessageBox::Critical;
    case MB_ICONQUESTION: return QMessageBox::Question;
    case MB_ICONEXCLAMATION: return QMessageBox::Warning;
    case MB_ICONASTERISK: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

int showBox(const std::string& text, const std::string& caption, int style)
{
    // The box is owned by whatever window is active, which may be closed
    // and deleted while the box waits (the loading dialog, at the end of a
    // load): a box on the stack would then be freed by its parent.  The
    // guard tells that the box went with its parent: no answer.
    QPointer<QMessageBox> box = new QMessageBox(iconOf(style), codepage::FromCp1251(caption),
                                                codepage::FromCp1251(text), QMessageBox::NoButton,
                                                QApplication::activeWindow());
    box->setWindowModality(Qt::ApplicationModal);

    std::vector<Button> buttons = buttonsOf(style);
    std::vector<QPushButton*> widgets;
    for (const Button& b : buttons)
        widgets.push_back(box->addButton(b.first));

    // The default-button bits go up in steps of 0x100: MB_DEFBUTTON2 is 0x100, which shifts down
    // to index 1. An index past the last button, such as 2 on a Yes/No box, falls back to the
    // first.
    size_t def = size_t((style & MB_DEFMASK) >> 8);
    box->setDefaultButton(widgets[def < widgets.size() ? def : 0]);

    // Escape and the close button answer Cancel, or OK where OK is alone.
    for (size_t i = 0; i < buttons.size(); ++i)
        if (buttons[i].second == IDCANCEL || buttons.size() == 1)
            box->setEscapeButton(widgets[i]);

    box->exec();
    if (!box)
        return 0;

    QAbstractButton* pressed = box->clickedButton();
    int answer = 0;
    for (size_t i = 0; i < widgets.size(); ++i)
        if (widgets[i] == pressed)
            answer = buttons[i].second;
    // exec() only hides the box when it ends; without this it would stay until its parent goes, or
    // for good if it has none.
    delete box.data();
    return answer;
}

} // namespace

int TQtUserDialogs::ShowMessageBox(const std::string& text, const std::string& caption, int style)
{
    return showBox(text, caption, style);
}

void TQtUserDialogs::SetWaitCursor()
{
    // Override cursors stack, so a repeated call changes the top one instead of pushing another.
    if (QApplication::overrideCursor())
        QApplication::changeOverrideCursor(Qt::WaitCursor);
    else
        QApplication::setOverrideCursor(Qt::WaitCursor);
}

void TQtUserDialogs::RestoreCursor()
{
    // Empties the whole stack, so one call ends the busy state however many overrides were pushed.
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}

void TQtUserDialogs::ShellOpen(const std::string& fileName)
{
    // A relative name is resolved against the current directory first, since a file URL needs the
    // full path.
    QString path = QFileInfo(QFile::decodeName(QByteArray::fromStdString(fileName))).absoluteFilePath();
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void TQtUserDialogs::ShowWait(const std::string& text) { WaitingForm()->ShowWait(text); }

void TQtUserDialogs::CloseWait() { WaitingForm()->CloseWait(); }

bool TQtUserDialogs::ModalShown() { return QApplication::activeModalWidget() != nullptr; }
