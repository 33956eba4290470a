#include "app/test_drive.h"

#include "core/model/common.h"
#include "core/model/cur_user.h"
#include "core/model/item_group.h"
#include "platform/codepage.h"
#include "ui/main/main_form.h"
#include "ui/common/password_dlg.h"
#include "core/model/session_values.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QImage>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QSocketNotifier>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

std::unique_ptr<TTestDrive> TTestDrive::FromEnvironment(TMainForm& form)
{
    const char* value = std::getenv("VELT_TEST_DRIVE");
    if (!value)
        return nullptr;
    const std::string text = value;
    const size_t colon = text.find(':');
    if (colon == std::string::npos)
        return nullptr;
    return std::make_unique<TTestDrive>(form, text.substr(0, colon), text.substr(colon + 1));
}

TTestDrive::TTestDrive(TMainForm& form, std::string user, std::string password)
    : form(form), user(std::move(user)), password(std::move(password))
{
    connect(&timer, &QTimer::timeout, this, [this] { poll(); });
    timer.start(10);
    input = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, this);
    connect(input, &QSocketNotifier::activated, this, [this] { command(); });
}

void TTestDrive::report(const std::string& line)
{
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

void TTestDrive::poll()
{
    if (form.ConnState != lastState) {
        lastState = form.ConnState;
        report("state " + std::to_string(lastState));
    }
    if (Session().IsLoggedOn != lastLoggedOn && form.ConnState == TMainForm::csLoggedOn) {
        lastLoggedOn = Session().IsLoggedOn;
        report("logon user=" + Session().CurUserNick + " type=" + std::to_string(Session().CurUserType)
               + " id=" + std::to_string(Session().CurUserID) + " firm=" + std::to_string(Session().CurUserFirmID)
               + " tradeDate=" + std::to_string(Session().PackedTradeDate) + " server=" + Session().ServerName
               + " test=" + std::to_string(Session().IsTestSystem) + " caption="
               + form.windowTitle().toStdString());
        firstUpdateRuns = true;
    } else if (!Session().IsLoggedOn) {
        lastLoggedOn = false;
    }
    if (firstUpdateRuns && !TItemGroup::InFirstUpdate()) {
        firstUpdateRuns = false;
        report("first update end");
    }
    if (form.FirstLoadDone != lastFirstLoadDone) {
        lastFirstLoadDone = form.FirstLoadDone;
        report("first load done");
    }

    QWidget* modal = QApplication::activeModalWidget();
    if (auto* dlg = qobject_cast<TPasswordDlg*>(modal)) {
        dlg->UserName->setText(QString::fromStdString(user));
        dlg->Password->setText(QString::fromStdString(password));
        report("login dialog");
        dlg->OKBtn->click();
    } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        report("box " + box->text().toStdString());
        if (QAbstractButton* b = box->defaultButton())
            b->click();
        else
            box->done(0);
    }
}

void TTestDrive::command()
{
    char line[64];
    const ssize_t n = ::read(STDIN_FILENO, line, sizeof line - 1);
    if (n <= 0) {
        input->setEnabled(false);
        return;
    }
    line[n] = 0;
    std::string text = line;
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    if (text == "close")
        form.close();
    else if (text.rfind("grab ", 0) == 0)
        grab(QString::fromStdString(text.substr(5)));
}

void TTestDrive::grab(const QString& fileName)
{
    // No window manager draws a title bar here, so the picture gets one that
    // shows the window's caption.
    const QPixmap window = form.grab();
    const int bar = 26;
    QImage image(window.width(), window.height() + bar, QImage::Format_RGB32);
    QPainter p(&image);
    p.fillRect(0, 0, image.width(), bar, QColor(0, 84, 147));
    QFont font = form.font();
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRect(8, 0, image.width() - 16, bar), Qt::AlignVCenter | Qt::AlignLeft,
               form.windowTitle());
    p.drawPixmap(0, bar, window);
    p.end();
    report(image.save(fileName) ? "grabbed" : "grab failed");
}
