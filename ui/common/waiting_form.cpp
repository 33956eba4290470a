/*
 * Shows a centred text in a modal dialog whose nested event loop holds the caller of ShowWait
 * until CloseWait, called from an event handled meanwhile, ends it.
 */
#include "ui/common/waiting_form.h"

#include "platform/codepage.h"

#include <QLabel>
#include <QVBoxLayout>

TWaitingForm::TWaitingForm(QWidget* parent) : QDialog(parent), lblText(new QLabel(this))
{
    setObjectName("WaitingForm");
    setModal(true);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    lblText->setObjectName("lblText");
    lblText->setAlignment(Qt::AlignCenter);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblText);
}

void TWaitingForm::ShowWait(const std::string& text)
{
    if (isVisible())
        return;
    lblText->setText(codepage::FromCp1251(text));
    exec();
}

void TWaitingForm::CloseWait()
{
    // Only done() can end exec() here, since reject() is overridden to do nothing.
    if (isVisible())
        done(0);
}

TWaitingForm* WaitingForm()
{
    static TWaitingForm* form = new TWaitingForm; // lives as long as the application
    return form;
}
