/*
 * Covers the primary screen with a modal form and compares what is typed with the logon password.
 * SetLogonPassword must have run before Lock, which otherwise refuses. Showing the form clears
 * FUnlocked, BitBtn1Click sets it on a match, and both ways of closing, closeEvent and reject,
 * consult it.
 */
#include "windows/forms/screen_lock.h"

#include "core/log/msgbox.h"
#include "core/log/syslog.h"
#include "core/texts/texts.h"
#include "platform/codepage.h"

#include <QCloseEvent>
#include <QCryptographicHash>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScreen>

TFSSaver::TFSSaver(QWidget* parent)
    : QDialog(parent), Label1(new QLabel(this)), Panel1(new QFrame(this)),
      L_Password(new QLabel(Panel1)), Password(new QLineEdit(Panel1)),
      BitBtn1(new QPushButton(Panel1))
{
    setObjectName("FSSaver");
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setModal(true);
    setWindowTitle(QString::fromUtf8("Доступ заблокирован"));
    Label1->setText(QString::fromUtf8("Доступ заблокирован"));
    Label1->move(8, 8);
    Panel1->setFrameShape(QFrame::StyledPanel);
    L_Password->setText(QString::fromUtf8("Пароль:"));
    Password->setEchoMode(QLineEdit::Password);
    BitBtn1->setText(QString::fromUtf8("Ок"));
    // Return in the Password field already calls BitBtn1Click; an auto-default button would be
    // clicked by the same key and run the check a second time.
    BitBtn1->setAutoDefault(false);
    auto* row = new QHBoxLayout(Panel1);
    row->addWidget(L_Password);
    row->addWidget(Password);
    row->addWidget(BitBtn1);
    // No layout of the form manages Panel1, so it gets its size here; FormShow needs that size to
    // centre it.
    Panel1->adjustSize();
    connect(BitBtn1, &QPushButton::clicked, this, &TFSSaver::BitBtn1Click);
    connect(Password, &QLineEdit::returnPressed, this, &TFSSaver::BitBtn1Click);
}

std::array<uint8_t, 32> TFSSaver::digest(const std::string& password) const
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // The salt is hashed ahead of the password, so two digests compare only while FSalt stays the
    // same.
    hash.addData(QByteArrayView(reinterpret_cast<const char*>(FSalt.data()), FSalt.size()));
    hash.addData(QByteArrayView(password.data(), static_cast<qsizetype>(password.size())));
    const QByteArray result = hash.result();
    std::array<uint8_t, 32> out{};
    std::copy(result.begin(), result.end(), out.begin());
    return out;
}

void TFSSaver::SetLogonPassword(const std::string& password)
{
    // Fills the 16 salt bytes as four 32-bit words. This has to come before digest(), which reads
    // FSalt.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(FSalt.data()),
                                          FSalt.size() / sizeof(quint32));
    FDigest = digest(password);
    FHasPassword = true;
}

void TFSSaver::ForgetLogonPassword()
{
    FSalt.fill(0);
    FDigest.fill(0);
    FHasPassword = false;
}

bool TFSSaver::Lock()
{
    if (!FHasPassword) {
        SysLog("Screen lock: not shown, nobody is logged on");
        MsgBox(TextSettings().LanguageRus == 1
                   ? W1251("Доступ блокируется паролем входа в систему. Выполните вход, затем заблокируйте доступ.")
                   : std::string("Access is locked with the logon password. Log on first, then lock access."),
               Str(21), MB_OK | MB_ICONINFORMATION);
        return false;
    }
    // exec() runs its own event loop, so true is returned only after the form has closed again.
    exec();
    return true;
}

void TFSSaver::FormShow()
{
    // The one form is shown again and again, so the flag left by the last unlocking must go first.
    FUnlocked = false;
    if (QScreen* screen = QGuiApplication::primaryScreen())
        setGeometry(screen->geometry());
    // Needs the geometry set above: on a 1920 pixel wide screen a 300 pixel panel goes to 960 -
    // 150 = 810.
    Panel1->move(width() / 2 - Panel1->width() / 2, height() / 2 - Panel1->height() / 2);
    Password->clear();
    Password->setFocus();
}

void TFSSaver::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    FormShow();
}

void TFSSaver::BitBtn1Click()
{
    std::string typed = codepage::ToCp1251(Password->text());
    // Without a logon password the comparison is skipped and the text counts as wrong.
    const bool right = FHasPassword && digest(typed) == FDigest;
    std::fill(typed.begin(), typed.end(), '\0');
    if (right) {
        FUnlocked = true;
        accept();
        return;
    }
    SysLog("Screen lock: wrong password");
    MsgBox(W1251("Неверный пароль!"), W1251("Ошибка"), MB_OK);
}

// A close request from the window system arrives here while Escape goes straight to reject(), so
// each has its own test.
void TFSSaver::closeEvent(QCloseEvent* e)
{
    if (FUnlocked)
        QDialog::closeEvent(e);
    else
        e->ignore();
}

void TFSSaver::reject()
{
    if (FUnlocked)
        QDialog::reject();
}

TFSSaver* FSSaver()
{
    static TFSSaver* form = new TFSSaver; // lives as long as the application
    return form;
}
