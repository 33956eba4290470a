/*
 * Runs the connection settings dialog: six server choices, of which the last takes a typed
 * address, with port, interval and key store below. The constructor builds the widgets once, and
 * ShowModal gives them their captions before each run. The settings live in the widgets alone, so
 * PresetAddress and CheckedPreset read them there. The click handlers keep dependent controls
 * enabled or disabled to match SSL and the key store. Two choices leave the dialog while it is
 * still open: the order repeat interval and the key store.
 */
#include "ui/common/conn_dlg.h"

#include "core/log/user_dialogs.h"
#include "core/model/common.h"
#include "core/values/fix.h"
#include "ui/common/radio_group.h"
#include "core/texts/texts.h"
#include "platform/codepage.h"
#include "session/order_repeat.h"
#include "settings/vars.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#ifndef VELT_PRESET_HOST1
// VELT_PRESET_DEFAULT is defined further down. That works because a macro body is expanded where
// it is used, in PresetHost, and not where it is defined.
#define VELT_PRESET_HOST1 VELT_PRESET_DEFAULT
#endif
#ifndef VELT_PRESET_HOST2
#define VELT_PRESET_HOST2 VELT_PRESET_DEFAULT
#endif
#ifndef VELT_PRESET_HOST3
#define VELT_PRESET_HOST3 VELT_PRESET_DEFAULT
#endif
#ifndef VELT_PRESET_HOST4
#define VELT_PRESET_HOST4 VELT_PRESET_DEFAULT
#endif
#ifndef VELT_PRESET_HOST5
#define VELT_PRESET_HOST5 VELT_PRESET_DEFAULT
#endif


namespace {

// Presets without their own definition use the default server address.
#define VELT_PRESET_DEFAULT nullptr

QString text(int number) { return codepage::FromCp1251(Str(number)); }

// LanguageRus equal to 1 selects the Russian text; every other value gives the English one.
QString pick(const char* russian, const char* english)
{
    return QString::fromUtf8(TextSettings().LanguageRus == 1 ? russian : english);
}

// ShowModal takes entry 0 for the diskette and entry 1 for IKey, the order in which the
// constructor adds them, so a new item must not be put before these.
QList<QRadioButton*> keyButtons(TRadioGroup* group)
{
    return group->findChildren<QRadioButton*>();
}

} // namespace

// Presets count from 1, so preset 3 reads hosts[2]. A null entry means DefaultHost, while a number
// outside 1 to 5 gives an empty string, not null, so the result can be turned into a QString
// without a check.
const char* PresetHost(int preset)
{
    static const char* const hosts[5] = {VELT_PRESET_HOST1, VELT_PRESET_HOST2, VELT_PRESET_HOST3,
                                         VELT_PRESET_HOST4, VELT_PRESET_HOST5};
    if (preset < 1 || preset > 5)
        return "";
    return hosts[preset - 1] ? hosts[preset - 1] : DefaultHost;
}

TConnDlg::TConnDlg(QWidget* owner) : QDialog(owner)
{
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    setModal(true);

    static const char* const captions[6] = {
        "Основной - выд.линия, VPDN", "Основной - интернет",
        "Основной - резервный интернет", "Резервный сервер - интернет",
        "Резервный сервер - выд. линия", "Тестовый сервер"};

    auto* servers = new QGridLayout;
    L_Server = new QLabel(this);
    servers->addWidget(L_Server, 0, 0, 1, 2);
    Host = new QLineEdit(this);
    // Lets eventFilter see mouse presses in the free address edit, which select its radio button.
    Host->installEventFilter(this);
    // Row 0 holds the heading, so choice i goes to row i + 1: i = 2 is preset 3 in row 3. The
    // first five addresses are shown disabled; i = 5 gets the editable Host instead.
    for (int i = 0; i < 6; ++i) {
        BHost[i] = new QRadioButton(QString::fromUtf8(captions[i]), this);
        servers->addWidget(BHost[i], i + 1, 0);
        if (i < 5) {
            HostN[i] = new QLineEdit(QString::fromUtf8(PresetHost(i + 1)), this);
            HostN[i]->setEnabled(false);
            servers->addWidget(HostN[i], i + 1, 1);
        } else {
            servers->addWidget(Host, i + 1, 1);
        }
    }
    // These buttons share the dialog as parent, which makes them exclude one another. Checking one
    // here means that a preset is selected from the start.
    BHost[0]->setChecked(true);

    L_Port = new QLabel(this);
    Port = new QLineEdit(this);
    L_Interval = new QLabel(this);
    // The text is given before textChanged is connected below, so this initial value does not run
    // IntervalChange.
    Interval = new QLineEdit("3", this);
    auto* numbers = new QHBoxLayout;
    numbers->addWidget(L_Port);
    numbers->addWidget(Port);
    numbers->addWidget(L_Interval);
    numbers->addWidget(Interval);

    AutoReconnect = new QCheckBox(this);
    SSLSession = new QCheckBox(this);
    WaitFirstUpd = new QCheckBox(this);
    // The user cannot change this box: it is disabled here, and ShowModal ticks it on every run.
    WaitFirstUpd->setEnabled(false);
    CheckBoxPasswEq = new QCheckBox(this);
    RadioGroupKeys = new TRadioGroup(this);
    RadioGroupKeys->AddItem(QString::fromUtf8("Дискета"));
    RadioGroupKeys->AddItem("IKey");
    KeysFolder = new QLineEdit(this);
    KeysFolder->setObjectName("KeysFolder");
    KeysFolderBtn = new QPushButton("...", this);
    KeysFolderBtn->setObjectName("KeysFolderBtn");
    auto* folderRow = new QHBoxLayout;
    folderRow->addWidget(KeysFolder);
    folderRow->addWidget(KeysFolderBtn);
    auto* checks = new QVBoxLayout;
    for (QWidget* w : {static_cast<QWidget*>(AutoReconnect), static_cast<QWidget*>(WaitFirstUpd),
                       static_cast<QWidget*>(SSLSession), static_cast<QWidget*>(RadioGroupKeys)})
        checks->addWidget(w);
    checks->addLayout(folderRow);
    checks->addWidget(CheckBoxPasswEq);

    HelpBtn = new QPushButton("Help", this);
    OKBtn = new QPushButton("OK", this);
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton("Cancel", this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    buttons->addWidget(HelpBtn);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(servers);
    layout->addLayout(numbers);
    layout->addLayout(checks);
    layout->addLayout(buttons);

    connect(OKBtn, &QPushButton::clicked, this, [this] { done(1); });
    connect(CancelBtn, &QPushButton::clicked, this, [this] { done(2); });
    connect(HelpBtn, &QPushButton::clicked, this, [this] { HelpBtnClick(); });
    // clicked comes from the user's clicks and not from setChecked. Code that sets SSL or the key
    // store itself must call the matching handler, or the dependent controls keep their old state.
    // textChanged below differs: it also fires when code sets the text.
    connect(SSLSession, &QCheckBox::clicked, this, [this] { SSLSessionClick(); });
    for (QRadioButton* b : keyButtons(RadioGroupKeys))
        connect(b, &QRadioButton::clicked, this, [this] { RadioGroupKeysClick(); });
    connect(Interval, &QLineEdit::textChanged, this, [this] { IntervalChange(); });
    connect(KeysFolderBtn, &QPushButton::clicked, this, [this] { KeysFolderBtnClick(); });
}

// The folder row needs both conditions: SSL on with item 0 enables it, SSL on with item 1 or SSL
// off disables it. Both click handlers end here, since either can change the answer.
void TConnDlg::UpdateKeysFolder()
{
    const bool diskette = SSLSession->isChecked() && RadioGroupKeys->ItemIndex() == 0;
    KeysFolder->setEnabled(diskette);
    KeysFolderBtn->setEnabled(diskette);
}

void TConnDlg::KeysFolderBtnClick()
{
    const QString folder = QFileDialog::getExistingDirectory(this, pick("Папка ключей", "Key folder"),
                                                             KeysFolder->text());
    // A cancelled chooser returns an empty string, and the folder already entered then stays.
    if (!folder.isEmpty())
        KeysFolder->setText(folder);
}

// Escape and the close box come here. QDialog's own reject would end with 0, which is not the
// result the Cancel button gives.
void TConnDlg::reject()
{
    done(2);
}

bool TConnDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Host && event->type() == QEvent::MouseButtonPress)
        HostClick();
    // The press is passed on after the button is checked, so the edit still gets the focus and
    // places its cursor.
    return QDialog::eventFilter(watched, event);
}

// Reads the edits, not the build settings. Every number outside 1 to 5 gives the free address, so
// 0 and 7 do as well as 6; CheckPreset instead takes 0 and 7 for preset 1.
std::string TConnDlg::PresetAddress(int preset) const
{
    QLineEdit* edit = preset >= 1 && preset <= 5 ? HostN[preset - 1] : Host;
    return codepage::ToCp1251(edit->text());
}

int TConnDlg::CheckedPreset() const
{
    for (int i = 0; i < 6; ++i)
        if (BHost[i]->isChecked())
            return i + 1;
    return 1;
}

void TConnDlg::CheckPreset(int preset)
{
    // Preset 4 checks BHost[3] and preset 6 checks BHost[5]; 1, 0 and 9 all end at BHost[0].
    BHost[preset >= 2 && preset <= 6 ? preset - 1 : 0]->setChecked(true);
}

int TConnDlg::ShowModal()
{
    // Captions are fetched on each run and not in the constructor, so a language changed between
    // two runs shows the next time.
    setWindowTitle(text(442));
    L_Server->setText(text(443));
    L_Port->setText(text(444));
    L_Interval->setText(text(445));
    AutoReconnect->setText(text(475));
    WaitFirstUpd->setText(text(476));
    SSLSession->setText(text(488));
    CheckBoxPasswEq->setText(pick("Токен на один ID", "Token for one ID"));
    RadioGroupKeys->setTitle(pick("Ключи", "Keys"));
    const QList<QRadioButton*> keys = keyButtons(RadioGroupKeys);
    keys[0]->setText(pick("Дискета", "Diskette"));
    keys[1]->setText("IKey");
    WaitFirstUpd->setChecked(true);
    return exec();
}

void TConnDlg::SSLSessionClick()
{
    const bool ssl = SSLSession->isChecked();
    RadioGroupKeys->setEnabled(ssl);
    // The box can be changed only for SSL with IKey. In the other states it is disabled and
    // ticked: SSL on with the diskette gives true && false, so the tick is forced. With IKey the
    // user's tick is left alone.
    CheckBoxPasswEq->setEnabled(ssl && RadioGroupKeys->ItemIndex() == 1);
    if (!CheckBoxPasswEq->isEnabled())
        CheckBoxPasswEq->setChecked(true);
    UpdateKeysFolder();
}

void TConnDlg::RadioGroupKeysClick()
{
    const bool token = RadioGroupKeys->ItemIndex() == 1;
    // The callback is optional, and calling an empty std::function would throw.
    if (KeysStoreChosen)
        KeysStoreChosen(token ? 1 : 0);
    if (token) {
        CheckBoxPasswEq->setEnabled(SSLSession->isChecked());
    } else {
        CheckBoxPasswEq->setEnabled(false);
        CheckBoxPasswEq->setChecked(true);
    }
    UpdateKeysFolder();
}

void TConnDlg::IntervalChange()
{
    // The factor turns the typed number into thousandths: 3 is passed on as 3000. This runs at
    // every edit of the text, without waiting for OK, so typing 15 into an empty field passes 1000
    // and then 15000.
    SetOrderRepeatInterval(TextToInt(codepage::ToCp1251(Interval->text())) * 1000);
}

void TConnDlg::HostClick()
{
    BHost[5]->setChecked(true);
}

void TConnDlg::HelpBtnClick()
{
    // Help contexts are kept; the help file opens with its own program.
    const std::string help = ProgramFolder() + "Client.hlp";
    // Without the help file beside the program the button does nothing.
    if (QFileInfo::exists(QString::fromStdString(help)))
        UserDialogs().ShellOpen(help);
}
