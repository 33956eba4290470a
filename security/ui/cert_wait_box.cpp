/*
 * Asks for a signer's certificate and holds the caller in a modal loop until the answer comes or
 * time runs out. WaitForCert drops the dialog's result, so its caller has to look for the
 * certificate itself to learn which of the two happened.
 */
#include "security/ui/cert_wait_box.h"

#include "core/texts/texts.h"
#include "session/request.h"
#include "platform/codepage.h"

#include <QVBoxLayout>

TFGCertificate::TFGCertificate(QWidget* owner) : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName("FGCertificate");
    setModal(true);
    Label1 = new QLabel(codepage::FromCp1251(W1251("Проверка...")), this);
    Label1->setObjectName("Label1");
    QFont bold = Label1->font();
    bold.setBold(true);
    bold.setPointSize(bold.pointSize() + 4);
    Label1->setFont(bold);
    Label1->setStyleSheet("color: navy");
    Label1->setAlignment(Qt::AlignCenter);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(24, 16, 24, 16);
    box->addWidget(Label1);
    TimerTimeout.setInterval(1000);
    connect(&TimerTimeout, &QTimer::timeout, this, [this] { TimerTimeoutTimer(); });
}

void TFGCertificate::WaitForCert(const std::string& nick, const std::string& signTime)
{
    TRequest().GetCert(nick, signTime);
    Label1->setText(codepage::FromCp1251(TextSettings().LanguageRus == 1 ? W1251("Проверка..") : "Check.."));
    TimerTimeout.start();
    exec();
    TimerTimeout.stop();
}

void TFGCertificate::CertArrived()
{
    // An answer that comes while the box is not shown, such as one after the timeout, is ignored.
    if (isVisible())
        done(QDialog::Accepted);
}

void TFGCertificate::showEvent(QShowEvent* event)
{
    // The box can be shown again, so the count starts over at each showing.
    ticks = 0;
    QDialog::showEvent(event);
}

void TFGCertificate::TimerTimeoutTimer()
{
    if (!isVisible())
        return;
    // Ticks 1 to 5 pass and the sixth closes the box, about six seconds after the timer started.
    if (++ticks > 5)
        done(QDialog::Rejected);
}
