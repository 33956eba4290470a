#include "ui/common/loading_dlg.h"

#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

TLoadingDlg::TLoadingDlg(QWidget* owner, const QString& text) : QDialog(owner)
{
    setWindowTitle("Loading...");
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowModality(Qt::WindowModal);
    Animation = new QProgressBar(this);
    Animation->setRange(0, 0);  // a busy bar that moves by itself
    Animation->setTextVisible(false);
    Animation->setMinimumSize(360, 30);
    Text = new QLabel(text, this);
    Text->setAlignment(Qt::AlignCenter);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Animation);
    layout->addWidget(Text);
}
