/*
 * Runs a modal dialog that makes an RSA key from the user's mouse moves, stores it and writes a
 * certificate request for it. Execute prepares the form, the start click checks the passwords and,
 * for the token, tries a login, and then mouse moves fill Samples until Generate runs. Generate
 * seeds, makes and stores the key and writes the request, after which the request button can hand
 * its path to the GetCertificate callback. KeyNick and KeyPassword carry the checked input from
 * the click to the later steps, and the shared KeyGen() state passes the results on to the rest of
 * the program.
 */
#include "security/ui/generate_keys.h"

#include "core/log/msgbox.h"
#include "core/log/syslog.h"
#include "core/log/user_dialogs.h"
#include "core/model/cur_user.h"
#include "core/model/folders.h"
#include "core/model/session_values.h"
#include "core/texts/texts.h"
#include "core/values/exceptions.h"
#include "platform/codepage.h"
#include "security/file_image.h"
#include "security/folder_files.h"
#include "security/password_policy.h"
#include "security/token_password.h"
#include "security/usb_token.h"
#include "session/session_observer.h"
#include "settings/vars.h"
#include "ui/common/radio_group.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cstring>

namespace {

bool russian()
{
    return TextSettings().LanguageRus == 1;
}

QString pick(const char* ru, const char* en)
{
    return russian() ? QString::fromUtf8(ru) : QString::fromUtf8(en);
}

// A message text in the program's bytes.
std::string text(const char* ru, const char* en)
{
    return russian() ? W1251(ru) : std::string(en);
}

std::string bytes(const QLineEdit* edit)
{
    return codepage::ToCp1251(edit->text());
}

void wipe(std::string& s)
{
    // The bytes are overwritten before clear(), since clear() only sets the length to zero and
    // would leave the password in the buffer. explicit_bzero is used because a plain memset on
    // memory that is not read again may be optimised away.
    explicit_bzero(s.data(), s.size());
    s.clear();
}

// The page that collects the mouse's moves wherever no control covers it.
class TMovePage : public QWidget {
public:
    // Without mouse tracking Qt reports moves only while a button is held down, and the user would
    // have to drag to supply samples.
    explicit TMovePage(TGenerateKeys* form) : form(form) { setMouseTracking(true); }

protected:
    void mouseMoveEvent(QMouseEvent* event) override
    {
        const QPoint p = event->position().toPoint();
        form->TabSheetGenerateKeysMouseMove(p.x(), p.y());
    }

private:
    TGenerateKeys* form;
};

} // namespace

TGenerateKeys::TGenerateKeys(QWidget* owner) : QDialog(owner)
{
    setObjectName("GenerateKeys");
    setModal(true);
    PageControl = new QTabWidget(this);
    TabSheetGenerateKeys = new TMovePage(this);
    TabSheetGenerateKeys->setObjectName("TabSheetGenerateKeys");
    TabSheetProtocol = new QWidget;
    PageControl->addTab(TabSheetGenerateKeys, QString());
    PageControl->addTab(TabSheetProtocol, QString());

    auto edit = [this](const char* name, bool secret) {
        auto* e = new QLineEdit(TabSheetGenerateKeys);
        e->setObjectName(name);
        if (secret)
            e->setEchoMode(QLineEdit::Password);
        return e;
    };
    LabelNick = new QLabel(TabSheetGenerateKeys);
    EditNick = edit("EditNick", false);
    LabelBeginPassword = new QLabel(TabSheetGenerateKeys);
    EditOldPassword = edit("EditOldPassword", true);
    LabelNewPassword1 = new QLabel(TabSheetGenerateKeys);
    EditNewPassword1 = edit("EditNewPassword1", true);
    LabelNewPassword2 = new QLabel(TabSheetGenerateKeys);
    EditNewPassword2 = edit("EditNewPassword2", true);
    LabelEmail = new QLabel(TabSheetGenerateKeys);
    EditEmail = edit("EditEmail", false);
    LabelNotMandatory = new QLabel(TabSheetGenerateKeys);
    ButtonStartGeneration = new QPushButton(TabSheetGenerateKeys);
    ButtonStartGeneration->setObjectName("ButtonStartGeneration");
    ProgressBarUserData = new QProgressBar(TabSheetGenerateKeys);
    ProgressBarUserData->setObjectName("ProgressBarUserData");
    ProgressBarUserData->setRange(0, 100);
    ProgressBarUserData->setValue(0);
    PanelStatus = new QWidget(TabSheetGenerateKeys);
    LabelStatus = new QLabel(PanelStatus);
    LabelStatus->setObjectName("LabelStatus");
    LabelStatus->setWordWrap(true);
    (new QVBoxLayout(PanelStatus))->addWidget(LabelStatus);
    LabelStatus->hide();
    RadioGroupKeysStores = new TRadioGroup(TabSheetGenerateKeys);
    RadioGroupKeysStores->setObjectName("RadioGroupKeysStores");
    RadioGroupKeysStores->AddItem(QString());
    RadioGroupKeysStores->AddItem(QString());
    GroupBoxUSB = new QGroupBox(TabSheetGenerateKeys);
    GroupBoxUSB->setObjectName("GroupBoxUSB");
    EditPasswordUSB = new QLineEdit(GroupBoxUSB);
    EditPasswordUSB->setObjectName("EditPasswordUSB");
    EditPasswordUSB->setEchoMode(QLineEdit::Password);
    CheckBoxFillPassword = new QCheckBox(GroupBoxUSB);
    CheckBoxFillPassword->setObjectName("CheckBoxFillPassword");
    CheckBoxChangeUserIKeyPassword = new QCheckBox(GroupBoxUSB);
    CheckBoxChangeUserIKeyPassword->setObjectName("CheckBoxChangeUserIKeyPassword");
    auto* usb = new QVBoxLayout(GroupBoxUSB);
    usb->addWidget(EditPasswordUSB);
    usb->addWidget(CheckBoxFillPassword);
    usb->addWidget(CheckBoxChangeUserIKeyPassword);

    auto* grid = new QGridLayout(TabSheetGenerateKeys);
    const std::pair<QLabel*, QLineEdit*> rows[] = {{LabelNick, EditNick},
                                                    {LabelBeginPassword, EditOldPassword},
                                                    {LabelNewPassword1, EditNewPassword1},
                                                    {LabelNewPassword2, EditNewPassword2},
                                                    {LabelEmail, EditEmail}};
    // The running row places the left side: the five fields take rows 0 to 4, the note row 5, the
    // button row 6, the bar row 7 and the status row 8, which leaves row 9 for the spare height.
    // In column 2 the store choice spans rows 0 to 2 and the token box rows 3 to 5, so the
    // button's three-column row 6 stays clear of both.
    int row = 0;
    for (const auto& [label, field] : rows) {
        grid->addWidget(label, row, 0);
        grid->addWidget(field, row, 1);
        ++row;
    }
    grid->addWidget(LabelNotMandatory, row++, 0, 1, 2);
    grid->addWidget(RadioGroupKeysStores, 0, 2, 3, 1);
    grid->addWidget(GroupBoxUSB, 3, 2, 3, 1);
    grid->addWidget(ButtonStartGeneration, row++, 0, 1, 3);
    grid->addWidget(ProgressBarUserData, row++, 0, 1, 3);
    grid->addWidget(PanelStatus, row++, 0, 1, 3);
    grid->setRowStretch(row, 1);

    MemoProtocol = new QPlainTextEdit(TabSheetProtocol);
    MemoProtocol->setObjectName("MemoProtocol");
    MemoProtocol->setReadOnly(true);
    ButtonSRCert = new QPushButton(TabSheetProtocol);
    ButtonSRCert->setObjectName("ButtonSRCert");
    ButtonSRCert->setEnabled(false);
    auto* protocol = new QVBoxLayout(TabSheetProtocol);
    protocol->addWidget(MemoProtocol);
    protocol->addWidget(ButtonSRCert);
    (new QVBoxLayout(this))->addWidget(PageControl);
    resize(640, 420);

    connect(ButtonStartGeneration, &QPushButton::clicked, this, [this] { ButtonStartGenerationClick(); });
    connect(ButtonSRCert, &QPushButton::clicked, this, [this] { ButtonSRCertClick(); });
    // Qt emits clicked for the user's action but not for setChecked, so code that sets this box
    // must also set the password field's state itself, as FormShow does.
    connect(CheckBoxFillPassword, &QCheckBox::clicked, this, [this] { CheckBoxFillPasswordClick(); });
    for (QRadioButton* b : RadioGroupKeysStores->findChildren<QRadioButton*>())
        connect(b, &QRadioButton::clicked, this, [this] { RadioGroupKeysStoresClick(); });
}

TGenerateKeys::~TGenerateKeys()
{
    // The shared pointer is cleared only if it still points at this form, so destroying one form
    // does not unhook another that has registered since.
    if (KeyGen().GenerateKeys == this)
        KeyGen().GenerateKeys = nullptr;
    wipeKeyPassword();
    Samples.Clear();
}

int TGenerateKeys::Execute(const std::string& nick)
{
    // The nick and the store are set before FormShow, which locks a nick already given for a new
    // client and shows the token box according to the store. The shared pointer is valid only
    // until exec() returns.
    EditNick->setText(codepage::FromCp1251(nick));
    RadioGroupKeysStores->SetItemIndex(TextSettings().KeysStore == 1 ? 1 : 0);
    KeyGen().GenerateKeys = this;
    FormShow();
    const int result = exec();
    KeyGen().GenerateKeys = nullptr;
    return result;
}

void TGenerateKeys::AddToProtocol(const std::string& line)
{
    // The line arrives in code page 1251 and is converted for the widgets, while the log gets the
    // original bytes. The status panel is repainted at once because Generate holds up the event
    // loop, and an ordinary update would not appear until it ended.
    const QString shown = codepage::FromCp1251(line);
    MemoProtocol->appendPlainText(shown);
    LabelStatus->setText(shown);
    PanelStatus->repaint();
    SysLog(line);
}

bool TGenerateKeys::storesOnToken() const
{
    return RadioGroupKeysStores->ItemIndex() == 1;
}

void TGenerateKeys::FormShow()
{
    const bool newClient = KeyGen().KeysForNewClient;
    GroupBoxUSB->setVisible(storesOnToken());
    EditPasswordUSB->clear();
    EditOldPassword->setEnabled(true);
    EditOldPassword->setStyleSheet("background: white");

    PageControl->setTabText(0, pick("Генерация ключей", "Generate keys"));
    PageControl->setTabText(1, pick("Протокол", "Protocol"));
    LabelNick->setText(pick("Имя (id) клиента:", "Client name(id):"));
    LabelBeginPassword->setText(pick("Старый пароль:", "Old password:"));
    LabelNewPassword1->setText(pick("Новый пароль:", "New password:"));
    LabelNewPassword2->setText(pick("Новый пароль, повторить:", "New password, retype:"));
    LabelEmail->setText(pick("Адрес электронной почты:", "Email:"));
    RadioGroupKeysStores->setTitle(pick("Записывать ключи", "Keys store"));
    RadioGroupKeysStores->SetItemText(0, pick("На дискету", "Diskette"));
    RadioGroupKeysStores->SetItemText(1, "USB - IKey");
    LabelNotMandatory->setText(pick("* - Поля, необязательные для заполнения", "* - Not mandatory fields"));
    ButtonStartGeneration->setText(pick("Начать генерацию", "Begin generation"));
    ButtonSRCert->setText(pick("Отправить запрос на получение сертификата", "Send certificate request"));

    if (newClient) {
        GroupBoxUSB->setTitle(pick("Пароль доступа к IKey (администратора)", "IKey Password (administrator)"));
        CheckBoxFillPassword->setText(pick("Администратора первоначальный", "Default administrator"));
        CheckBoxFillPassword->setChecked(true);
        CheckBoxChangeUserIKeyPassword->setText(pick("Менять пользовательский", "Ghange user password:"));
        CheckBoxChangeUserIKeyPassword->setChecked(true);
        // The factory administrator password is used while the box is
        // checked; it is never put into the field.
        EditPasswordUSB->setEnabled(false);
        setWindowTitle(pick("Генерация ключей, запроса на сертификат для нового клиента",
                            "Generate keys and certificate request for new client"));
        LabelBeginPassword->hide();
        EditOldPassword->hide();
        EditOldPassword->setStyleSheet("background: silver");
        EditOldPassword->setEnabled(false);
        if (EditNick->text().isEmpty()) {
            EditNick->setFocus();
        } else {
            EditNick->setEnabled(false);
            EditNewPassword1->setFocus();
        }
    } else {
        setWindowTitle(pick("Генерация собственных ключей, запроса на сертификат",
                            "Generate own keys and certificate request"));
        CheckBoxFillPassword->setText(pick("Как в системе", "As in system"));
        CheckBoxChangeUserIKeyPassword->setText(pick("Менять на системный", "Change on system"));
        // One option drives both boxes: when it is set, the login password is used for the token,
        // the field is locked and the token's password is later changed to the new one.
        const bool same = Options().USBPasswdTheSame;
        CheckBoxFillPassword->setChecked(same);
        CheckBoxChangeUserIKeyPassword->setChecked(same);
        EditPasswordUSB->setEnabled(!same);
        GroupBoxUSB->setTitle(pick("Пароль доступа к IKey (пользователя)", "IKey password (user)"));
        LabelBeginPassword->show();
        EditOldPassword->show();
        if (Session().SessionKind == 1 || Session().SessionKind == 2) {
            EditNick->setText(codepage::FromCp1251(Session().CurUserNick));
            EditNick->setEnabled(false);
            EditOldPassword->setFocus();
        }
    }
    // This comes after both branches because it may override the store set in Execute: when
    // FirmFizik() is false, such a user gets the token and cannot change it. The click handler is
    // called by hand so that the main window's command runs and the token box, whose visibility
    // was set earlier, appears.
    if (IsBrokUser()) {
        if (!FirmFizik()) {
            RadioGroupKeysStores->SetItemIndex(1);
            RadioGroupKeysStores->setEnabled(false);
            RadioGroupKeysStoresClick();
        } else {
            RadioGroupKeysStores->setEnabled(true);
        }
    }
}

void TGenerateKeys::RadioGroupKeysStoresClick()
{
    const bool token = storesOnToken();
    if (KeysStoreChosen)
        KeysStoreChosen(token ? 1 : 0);
    GroupBoxUSB->setVisible(token);
}

void TGenerateKeys::CheckBoxFillPasswordClick()
{
    EditPasswordUSB->clear();
    EditPasswordUSB->setEnabled(!CheckBoxFillPassword->isChecked());
}

std::string TGenerateKeys::tokenPassword() const
{
    // With the box checked, a new client's token is opened with the factory administrator password
    // from the options, and the user's own token with the login password. If no observer supplies
    // a login password the result is empty, which the start click rejects with a message.
    if (!CheckBoxFillPassword->isChecked())
        return bytes(EditPasswordUSB);
    return KeyGen().KeysForNewClient ? Options().IKeyFactoryAdminPassword : SessionObservers().Ask(&TSessionObserver::LoginPassword).value_or("");
}

void TGenerateKeys::keyPressEvent(QKeyEvent* event)
{
    // Enter in any edit of the form starts the generation.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && qobject_cast<QLineEdit*>(focusWidget())) {
        ButtonStartGenerationClick();
        // The event is not passed on, since QDialog answers Enter by pressing its default button,
        // which could act a second time.
        return;
    }
    QDialog::keyPressEvent(event);
}

void TGenerateKeys::ButtonStartGenerationClick()
{
    // Enter in an edit comes here too: while the button is disabled (a
    // generation runs) it starts nothing.
    if (!ButtonStartGeneration->isEnabled())
        return;
    TKeyGenState& state = KeyGen();
    const bool newClient = state.KeysForNewClient;
    std::string oldPassword = bytes(EditOldPassword), new1 = bytes(EditNewPassword1), new2 = bytes(EditNewPassword2);
    // Holds references to the three typed copies and wipes them in its destructor, so the early
    // returns below clear them just as the normal end does.
    struct Wipe {
        std::string &a, &b, &c;
        ~Wipe() { wipe(a), wipe(b), wipe(c); }
    } wipeTyped{oldPassword, new1, new2};
    // For the user's own keys the new password must differ from the old one, and the old one must
    // match the login password; a new client has no old password, so both tests are skipped. The
    // order decides which message appears when several tests would fail.
    if (!newClient && oldPassword == new1) {
        MsgBox(Str(532), "", MB_OK);
        return;
    }
    if (!newClient && oldPassword != SessionObservers().Ask(&TSessionObserver::LoginPassword).value_or("")) {
        MsgBox(Str(530), "", MB_OK);
        return;
    }
    if (new1 != new2) {
        MsgBox(Str(531), "", MB_OK);
        return;
    }
    if (CheckPassword(new1))
        return;
    state.sNewKeysOwnerNick = KeyNick = bytes(EditNick);
    // KeyPassword has to outlive this click, because Generate runs later from a mouse move. The
    // value left by an earlier attempt is wiped before the new one is assigned.
    wipeKeyPassword();
    KeyPassword = new1;
    if (newClient) {
        wipe(state.NewClientPassword);
        state.NewClientPassword = new1;
    }
    if (storesOnToken()) {
        std::string password = tokenPassword();
        if (password.empty()) {
            MsgBox(newClient ? text("Необходимо ввести пароль администратора для доступа в IKey",
                                    "You must enter the admin password to access IKey")
                             : text("Необходимо ввести пароль пользователя для доступа в IKey",
                                    "You must enter the user password to access IKey"),
                   text("Ошибка", "Error"), MB_OK);
            return;
        }
        // The second argument marks the password as the administrator's. The login and logout that
        // follow are a trial, so a password the token refuses is reported now and not after the
        // user has moved the mouse and a key has been made.
        USBSetPassword(password, newClient);
        wipe(password);
        try {
            USBLogin();
            USBLogout();
        } catch (const USBException& e) {
            MsgBox(e.what(), text("Сообщение", "Message"), MB_OK);
            return;
        }
        if (newClient && IsBrokUser()) {
            // A token still answering to the factory administrator password
            // may not go to a client.
            std::string saved = USBStoredPassword();
            // The tested password and its role are set aside because the next trial replaces them.
            // They are put back whether or not that login succeeds, since store() works on the
            // token later.
            const bool savedAdministrator = USBStoredIsAdministrator();
            USBSetPassword(Options().IKeyFactoryAdminPassword, true);
            bool factory = false;
            try {
                USBLogin();
                USBLogout();
                factory = true;
            } catch (const USBException&) {
            }
            USBSetPassword(saved, savedAdministrator);
            wipe(saved);
            if (factory) {
                MsgBox(text("Брокер не может выдавать IKey c первоначальным паролем администратора",
                            "Broker can't distribute IKey whith beginning admin password"),
                       text("Ошибка", "Error"), MB_OK);
                return;
            }
        }
    }
    MsgBox(Str(newClient ? 522 : 521), "", MB_OK);
    LabelStatus->show();
    AddToProtocol(text("Пожалуйста, подвигайте произвольно мышью для получения случайных данных..",
                       "For getting random data, move mouse, please.."));
    Samples.Clear();
    ProgressBarUserData->setValue(1);
    // The store choice and the token box are locked because Generate and store() read them again
    // and must find what was checked here. The disabled button also stops Enter from starting a
    // second run.
    RadioGroupKeysStores->setEnabled(false);
    ButtonStartGeneration->setEnabled(false);
    GroupBoxUSB->setEnabled(false);
    MemoProtocol->clear();
}

void TGenerateKeys::TabSheetGenerateKeysMouseMove(int x, int y)
{
    // The bar doubles as the collecting flag: the start click sets it to 1, and at zero moves are
    // ignored.
    if (ProgressBarUserData->value() == 0)
        return;
    if (!Samples.Add(x, y)) {
        // Add has not yet reported enough samples, so the bar shows half the count: a count of 50
        // gives 25 on the 0 to 100 scale.
        ProgressBarUserData->setValue(Samples.Count() / 2);
        return;
    }
    // Zero is set before Generate, so that moves arriving while it shows a message box are ignored
    // and cannot start it again.
    ProgressBarUserData->setValue(0);
    Generate();
}

void TGenerateKeys::IOError()
{
    MsgBox(text("Ошибка ввода/вывода. Повторите операцию, пожалуйста!", "Input/Output error. Repeat operation, please!"),
           text("Ошибка", "Error"), MB_OK);
    ButtonStartGeneration->setEnabled(true);
    LabelStatus->hide();
    PanelStatus->repaint();
}

void TGenerateKeys::Generate()
{
    try {
        AddToProtocol(text("Сохранение случайных данных..", "Storing random data"));
        MakeOwnerFolder(Folders().TmpFolder);
        // The generator is seeded before the key is made. The samples are cleared right afterwards
        // whether or not seeding succeeded, so a repeat collects new ones.
        const bool seeded = SeedFromSamples(Samples, Folders().TmpFolder + KeyNick + ".rnd");
        Samples.Clear();
        if (!seeded) {
            IOError();
            return;
        }
        AddToProtocol(text("Генерация ключей..", "Keys generation.."));
        // The callback adds one character to the status line at each step and repaints it at once,
        // since the event loop does not run during this call.
        TKey key = GenerateRsaKey([this](char step) {
            LabelStatus->setText(LabelStatus->text() + QChar::fromLatin1(step));
            PanelStatus->repaint();
        });
        const bool token = storesOnToken();
        AddToProtocol(token ? text("Сохранение секретного ключа в IKey..", "Storing private key on IKey..")
                            : text("Сохранение секретного ключа на КЛЮЧЕВОЙ ДИСКЕТЕ..",
                                   "Storing private key on KEYS DISKETTE.."));
        store(key.get());
        // The shared state gets the new password only once store() has returned; if storing
        // throws, the value there stays as it was.
        KeyGen().NewKeysPassword = KeyPassword;
        AddToProtocol(text("Формироварие запроса на сертификат..", "Creating certificate request.."));
        // The e-mail is read here and not at the start click, so a change made while the mouse was
        // being moved still counts. The nick was fixed at the click.
        TCertRequestSubject subject{KeyGen().sNewKeysOwnerNick, KeyNick, bytes(EditEmail)};
        AddToProtocol(text("Сохранение запроса на сертификат..", "Storing certificate request.."));
        RequestPath = Folders().TmpFolder + KeyNick + ".p10";
        WriteCertRequest(key.get(), subject, RequestPath);
    } catch (const ZEQ_Exception& e) {
        // The form keeps its inputs locked: it may only be closed.
        AddToProtocol(e.Text());
        MsgBox(e.Text(), e.ClassText(), MB_OK);
        return;
    }
    AddToProtocol(text("Операция завершена.", "Operation done."));
    PageControl->setCurrentWidget(TabSheetProtocol);
    AddToProtocol("");
    AddToProtocol(KeyGen().KeysForNewClient
                      ? text("ТЕПЕРЬ ВАМ НЕОБХОДИМО ПОЛУЧИТЬ СЕРТИФИКАТ НОВОГО КЛИЕНТА",
                             "YOU MUST NOW GET CERTIFICATE OF NEW CLIENT")
                      : text("ТЕПЕРЬ ВАМ НЕОБХОДИМО ПОЛУЧИТЬ ВАШ ЛИЧНЫЙ СЕРТИФИКАТ",
                             "YOU MUST NOW GET YOUR ONW CERTIFICATE"));
    AddToProtocol(text("ДЛЯ ЭТОГО ВАМ НЕОБХОДИМО ОТПРАВИТЬ ЗАПРОС НА", "TO DO THIS, SEND YOUR CERTIFICATE REQUEST"));
    AddToProtocol(text("ПОЛУЧЕНИЕ СЕРТИФИКАТА В ЦЕНТР СЕРТИФИКАЦИИ.", "TO CA."));
    AddToProtocol("");
    ButtonSRCert->setEnabled(true);
}

// The key file in the key folder; with the token it goes onto the token and
// the local copy is wiped, also when storing it failed.
void TGenerateKeys::store(EVP_PKEY* key)
{
    const std::string folder = KeyStoreFolder();
    MakeOwnerFolder(folder);
    const std::string path = folder + KeyNick + ".p8";
    WritePKCS8Key(key, KeyPassword, path);
    if (!storesOnToken())
        return;
    try {
        USBDeletePKCS8ifNeeded(KeyNick);
        const int32_t id = USBGetNextFileId(true);
        incomingfile file(path);
        file.saveToUSB(uint16_t(id));
    } catch (...) {
        // Catching everything and throwing it on removes the local copy for any type of exception,
        // while the caller still sees the original one.
        AbsolutelyRemove(path);
        throw;
    }
    AbsolutelyRemove(path);
    // The token's password is changed last, when the key is on the token and the local copy has
    // been removed, so a failure here does not leave the key file behind.
    if (CheckBoxChangeUserIKeyPassword->isChecked())
        USBSetNewUserPass(KeyPassword, KeyGen().KeysForNewClient);
}

void TGenerateKeys::ButtonSRCertClick()
{
    AddToProtocol(text("Запрос отправлен.", "Request has been sent."));
    AddToProtocol(text("Ожидаем сертификаты, это займет некоторое время..", "Waiting for certificate wait, please.."));
    AddToProtocol("");
    if (GetCertificate)
        GetCertificate(RequestPath, KeyPassword);
    // The flag and the button change only after the callback has returned, so if it throws, the
    // request is not marked as sent and the button can be pressed again.
    KeyGen().CertRequestSent = true;
    ButtonSRCert->setEnabled(false);
}

void TGenerateKeys::wipeKeyPassword()
{
    wipe(KeyPassword);
}
