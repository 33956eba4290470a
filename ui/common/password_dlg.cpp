/*
 * Asks for the user ID and password, and for a separate token password when the options call for
 * one. The constructor builds the form once; each ShowModal sets the captions, empties the
 * passwords and runs it. The result is 1 for OK, 2 for Cancel and 6 for the settings button, which
 * closes the dialog so that the caller can act on it. After OK with the token as key store, the
 * token password is handed on before ShowModal returns. Alt+X ends the program from within the
 * form.
 */
#include "ui/common/password_dlg.h"

#include "core/model/folders.h"
#include "core/texts/texts.h"
#include "platform/codepage.h"
#include "session/program_end.h"
#include "core/model/session_values.h"
#include "security/token_password.h"
#include "settings/vars.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QCoreApplication>
#include <QPushButton>


namespace {

QString tr1251(int number) { return codepage::FromCp1251(Str(number)); }

} // namespace

// The folders are cleared first, because nothing placed after EndProgram can be counted on to run.
void AltXExit()
{
    ClearTmpFolders();
    EndProgram(0);
}

TPasswordDlg::TPasswordDlg(QWidget* owner) : QDialog(owner)
{
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    setModal(true);

    UserName = new QLineEdit(this);
    Password = new QLineEdit(this);
    Password->setEchoMode(QLineEdit::Password);
    EditPasswordIKey = new QLineEdit(this);
    EditPasswordIKey->setEchoMode(QLineEdit::Password);
    OKBtn = new QPushButton("OK", this);
    CancelBtn = new QPushButton("Cancel", this);
    ButtonSettings = new QPushButton("Settings", this);
    OffInstrum = new QCheckBox(QString::fromUtf8("Не подключать инструменты"), this);
    Label2 = new QLabel("ID:", this);
    L_Password = new QLabel(this);
    LabelPasswordIkey = new QLabel(this);

    auto* grid = new QGridLayout;
    grid->addWidget(Label2, 0, 0);
    grid->addWidget(UserName, 0, 1);
    grid->addWidget(L_Password, 1, 0);
    grid->addWidget(Password, 1, 1);
    grid->addWidget(LabelPasswordIkey, 2, 0);
    grid->addWidget(EditPasswordIKey, 2, 1);
    grid->addWidget(OffInstrum, 3, 0, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    buttons->addWidget(ButtonSettings);
    auto* layout = new QGridLayout(this);
    layout->addLayout(grid, 0, 0);
    layout->addLayout(buttons, 1, 0);

    // Each call puts its second widget right after its first, so the calls must follow the chain
    // from start to end.
    setTabOrder(UserName, Password);
    setTabOrder(Password, EditPasswordIKey);
    setTabOrder(EditPasswordIKey, OKBtn);
    setTabOrder(OKBtn, CancelBtn);
    setTabOrder(CancelBtn, ButtonSettings);
    setTabOrder(ButtonSettings, OffInstrum);

    connect(OKBtn, &QPushButton::clicked, this, [this] { done(1); });
    connect(CancelBtn, &QPushButton::clicked, this, [this] { done(2); });
    connect(ButtonSettings, &QPushButton::clicked, this, [this] { done(6); });

    // Key presses go to the widget that has the focus, so the filter is installed on the widgets
    // and not on the dialog.
    for (QWidget* w : {static_cast<QWidget*>(UserName), static_cast<QWidget*>(Password),
                       static_cast<QWidget*>(EditPasswordIKey), static_cast<QWidget*>(OKBtn),
                       static_cast<QWidget*>(CancelBtn)})
        w->installEventFilter(this);
}

// Keeps Escape and the close box at the same result as Cancel; QDialog would end with 0.
void TPasswordDlg::reject()
{
    done(2);
}

bool TPasswordDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // The test looks for Alt among the modifiers, so Alt+Shift+X counts too. The press is
        // consumed and does not reach the edit.
        if (key->key() == Qt::Key_X && (key->modifiers() & Qt::AltModifier)) {
            AltXExit();
            return true;
        }
        // Typing into an edit makes Enter confirm.
        if (watched == UserName || watched == Password || watched == EditPasswordIKey)
            OKBtn->setDefault(true);
    }
    // Other keys go on to their widget, so the character that made OK the default is still typed.
    return QDialog::eventFilter(watched, event);
}

int TPasswordDlg::ShowModal()
{
    // During this pause the caller gets the result of Cancel and no form appears.
    if (Session().DuplicateLoginPause)
        return 2;
    setWindowTitle(tr1251(474));
    L_Password->setText(tr1251(473));
    // The standard buttons speak the workstation's language through Qt's
    // own texts for them.
    OKBtn->setText(QCoreApplication::translate("QPlatformTheme", "OK"));
    CancelBtn->setText(QCoreApplication::translate("QPlatformTheme", "Cancel"));
    LabelPasswordIkey->setText(
        TextSettings().LanguageRus == 1 ? QString::fromUtf8("Пароль IKey:") : QString("IKey password:"));
    // With an ID already filled in, only the password is left to type.
    if (!UserName->text().isEmpty())
        Password->setFocus();
    // A password is never shown again.
    Password->clear();
    // Both are emptied at the start of a run and not at its end, so what was typed can still be
    // read after ShowModal returns.
    EditPasswordIKey->clear();
    // With one password for both, the token's own field and its label are hidden, and the ordinary
    // password is used for the token below.
    EditPasswordIKey->setVisible(!Options().USBPasswdTheSame);
    LabelPasswordIkey->setVisible(!Options().USBPasswdTheSame);

    const int result = exec();

    // Only OK with KeysStore 1 sets the token password. The source follows the option that hid the
    // field: Password when the two are the same, otherwise EditPasswordIKey.
    if (result == 1 && TextSettings().KeysStore == 1)
        USBSetPassword(codepage::ToCp1251(Options().USBPasswdTheSame ? Password->text()
                                                            : EditPasswordIKey->text()),
                       false);
    return result;
}
