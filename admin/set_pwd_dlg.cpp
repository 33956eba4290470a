/*
 * Takes a new password for one user, turns it into two digest numbers and sends those through the
 * user record. SetUserPassword looks the user up by nick and continues in ShowModal, which either
 * hashes the caller's password and sends it at once or leaves typing and checking to
 * RunInteractive. Both ways end in Send, and FBusy stays true for the length of the ShowModal
 * call.
 */
#include "admin/set_pwd_dlg.h"

#include "core/log/msgbox.h"
#include "core/log/syslog.h"
#include "core/texts/texts.h"
#include "core/values/crc32.h"
#include "platform/codepage.h"
#include "records/users/user.h"
#include "records/users/user_lookup.h"
#include "security/password_policy.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// The kinds whose password is set here; the root user's is not.
bool PasswordSetHere(TUser& user)
{
    switch (user.ObjType()) {
    case 6: case 7: case 9: case 87: case 88: return true;
    default: return false;
    }
}

// Overwrites the characters in place and keeps the length, so a wiped string is not an empty one.
void Wipe(std::string& text) { std::fill(text.begin(), text.end(), '\0'); }

// A typed password as Windows-1251 bytes; the caller wipes it.
std::string Typed(const QLineEdit* edit) { return codepage::ToCp1251(edit->text()); }

QLineEdit* PasswordEdit(QWidget* owner)
{
    auto* edit = new QLineEdit(owner);
    edit->setEchoMode(QLineEdit::Password);
    edit->setMaxLength(32);
    return edit;
}

} // namespace

TSetPwdDlg::TSetPwdDlg(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("SetPwdDlg"));
    setWindowTitle(QStringLiteral("User Password"));
    setModal(true);
    Old = PasswordEdit(this);
    Enter = PasswordEdit(this);
    Confirm = PasswordEdit(this);
    Old->setObjectName(QStringLiteral("Old"));
    Enter->setObjectName(QStringLiteral("Enter"));
    Confirm->setObjectName(QStringLiteral("Confirm"));
    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    CancelBtn = new QPushButton(QStringLiteral("Cancel"), this);
    OKBtn->setDefault(true);
    // Closes the form without looking at the input; RunInteractive checks it after exec() returns
    // and opens the form again if needed.
    connect(OKBtn, &QPushButton::clicked, this, [this] { done(1); });
    connect(CancelBtn, &QPushButton::clicked, this, [this] { done(2); });

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Enter old password:"), Old);
    form->addRow(QStringLiteral("Enter new password:"), Enter);
    form->addRow(QStringLiteral("Confirm new password:"), Confirm);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    setMinimumWidth(360);
}

void TSetPwdDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Each exec() shows the form anew, so after a refused new password the old one must be typed
    // again as well. With Old disabled the focus stays on Enter, where RunInteractive put it.
    if (Old->isEnabled()) {
        Old->clear();
        Old->setFocus();
    }
}

int TSetPwdDlg::SetUserPassword(const std::string& nick, bool oldRequired, const std::string& oldPassword,
                                bool sendAtOnce, std::string& newPassword)
{
    // A null user is not checked here, as ShowModal answers it with 3.
    return ShowModal(FindUserByNick(nick), oldRequired, oldPassword, sendAtOnce,
                     newPassword);
}

int TSetPwdDlg::ShowModal(TUser* user, bool oldRequired, const std::string& oldPassword, bool sendAtOnce,
                          std::string& newPassword)
{
    // The destructor clears the edits and resets FBusy on each way out of the call, early returns
    // and exceptions included.
    struct TCall {
        TSetPwdDlg& Dlg;
        explicit TCall(TSetPwdDlg& dlg) : Dlg(dlg) { Dlg.FBusy = true; }
        ~TCall()
        {
            for (QLineEdit* edit : {Dlg.Old, Dlg.Enter, Dlg.Confirm})
                edit->clear();
            Dlg.FBusy = false;
        }
    } call(*this);
    // The enabled state also carries oldRequired to showEvent and RunInteractive, so it must be
    // set before either runs.
    Old->setEnabled(oldRequired);
    QPalette palette = Old->palette();
    palette.setColor(QPalette::Base, oldRequired ? Qt::white : QColor(0xC0, 0xC0, 0xC0));
    Old->setPalette(palette);
    if (!user || !PasswordSetHere(*user))
        return 3;
    setWindowTitle(codepage::FromCp1251("New password for User " + user->Nick()));
    if (!sendAtOnce)
        return RunInteractive(*user, oldPassword, newPassword);
    // A password handed over was checked where it was typed (the key
    // generation form); it goes out as it is.
    uint32_t first = 0, second = 0;
    // Here newPassword is input; on the typed path it is output.
    HashPassword(newPassword, &first, &second);
    Send(*user, first, second);
    return 1;
}

int TSetPwdDlg::RunInteractive(TUser& user, const std::string& oldPassword, std::string& newPassword)
{
    for (;;) {
        Enter->clear();
        Confirm->clear();
        Enter->setFocus();
        const int result = exec();
        if (result != 1)
            return result;
        std::string entered = Typed(Enter), confirmed = Typed(Confirm);
        // Wipes both copies at the end of each pass, whether it leaves by continue, return or an
        // exception.
        struct TWipe {
            std::string &A, &B;
            ~TWipe() { Wipe(A), Wipe(B); }
        } wipe{entered, confirmed};
        if (confirmed != entered) {
            MsgBox(Str(531), "", MB_OK);
            continue;
        }
        // A true result means that the password is refused, and the form opens again.
        if (CheckPassword(entered))
            continue;
        uint32_t first = 0, second = 0;
        HashPassword(entered, &first, &second);
        // A zero in either digest value is refused, so this path sends two nonzero numbers.
        if (first == 0 || second == 0) {
            MsgBox("Entered password already used", "", MB_OK);
            continue;
        }
        if (Old->isEnabled()) {
            std::string old = Typed(Old);
            struct TWipeOld {
                std::string& A;
                ~TWipeOld() { Wipe(A); }
            } wipeOld{old};
            // A wrong old password ends the call with 2, unlike a fault in the new one, which lets
            // the user try again.
            if (old != oldPassword) {
                MsgBox(Str(530), "", MB_OK);
                return 2;
            }
            if (old == entered) {
                // A plain box: not the logged message box.
                QMessageBox box(QMessageBox::NoIcon, QString(),
                                TextSettings().LanguageRus ? QStringLiteral("Старый и новый пароли совпадают!")
                                                           : QStringLiteral("Old and new passwords are equal!"),
                                QMessageBox::Ok, this);
                box.exec();
                return 2;
            }
            // Overwritten before the assignment, because a shorter text could leave the tail of
            // the former one in the buffer. The caller gets the new password back only when the
            // old one was required.
            Wipe(newPassword);
            newPassword = entered;
        }
        Send(user, first, second);
        return 1;
    }
}

void TSetPwdDlg::Send(TUser& user, uint32_t first, uint32_t second)
{
    user.SendPassword(first, second);
    // The log names the user but carries neither the password nor its digest values.
    SysLog(W1251("Отправлен запрос на изменение пароля для ") + user.Nick());
}
