/*
 * Shows a message with a picture and a link caption, either of which opens DownloadPage in the
 * system's program. Both are plain labels, so their clicks are caught by an event filter that
 * leads to l_linkClick. The texts are fetched at construction and again at each showing.
 */
#include "windows/forms/update_opt.h"

#include "core/log/user_dialogs.h"
#include "core/texts/texts.h"
#include "platform/codepage.h"

#include <QEvent>
#include <QLabel>
#include <QStyle>
#include <QVBoxLayout>

const std::string TUpdateOpt::DownloadPage = "https://www.ardenvo.example/download/";

TUpdateOpt::TUpdateOpt(QWidget* parent)
    : QDialog(parent), l_message(new QLabel(this)), l_link(new QLabel(this)),
      AdvOfficeImage1(new QLabel(this))
{
    setObjectName("UpdateOpt");
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    l_message->setAlignment(Qt::AlignCenter);
    l_link->setAlignment(Qt::AlignCenter);
    l_link->setStyleSheet("color: blue; text-decoration: underline;");
    l_link->setCursor(Qt::PointingHandCursor);
    AdvOfficeImage1->setPixmap(style()->standardIcon(QStyle::SP_ArrowDown).pixmap(32, 32));
    AdvOfficeImage1->setCursor(Qt::PointingHandCursor);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(l_message);
    layout->addWidget(AdvOfficeImage1, 0, Qt::AlignHCenter);
    layout->addWidget(l_link);
    // QLabel has no clicked signal; without these filters the two labels would only look
    // clickable.
    l_link->installEventFilter(this);
    AdvOfficeImage1->installEventFilter(this);
    FormActivate();
}

void TUpdateOpt::FormActivate()
{
    setWindowTitle(codepage::FromCp1251(Str(690)));
    l_message->setText(codepage::FromCp1251(Str(703)));
    l_link->setText(codepage::FromCp1251(Str(702)));
}

void TUpdateOpt::l_linkClick() { UserDialogs().ShellOpen(DownloadPage); }

void TUpdateOpt::showEvent(QShowEvent* e)
{
    // Fetching again picks up texts that changed since the dialog was made.
    FormActivate();
    QDialog::showEvent(e);
}

bool TUpdateOpt::eventFilter(QObject* watched, QEvent* e)
{
    // The button is not examined, so releasing any mouse button counts. Returning true keeps the
    // release from the label itself.
    if (e->type() == QEvent::MouseButtonRelease && (watched == l_link || watched == AdvOfficeImage1)) {
        l_linkClick();
        return true;
    }
    return QDialog::eventFilter(watched, e);
}
