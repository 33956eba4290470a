#include "windows/forms/about_box.h"
#include "exchange/ui/bd_form.h"
#include "windows/forms/change_tab.h"
#include "windows/forms/screen_lock.h"
#include "windows/forms/sound_box.h"

#include "core/model/common.h"
#include "core/texts/texts.h"
#include "platform/codepage.h"
#include "settings/vars.h"
#include "support/syslog_capture.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>

#include <cstdlib>
#include <deque>
#include <functional>

namespace small_forms_test {
namespace {

namespace {

// Runs the steps one by one while the dialog under test shows; answers any
// message box shown over it (the boxes are read from the system log).
class TDriver {
public:
    TDriver(QWidget& dialog, std::deque<std::function<void()>> steps)
        : Dialog(dialog), Steps(std::move(steps))
    {
        QObject::connect(&Timer, &QTimer::timeout, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                box->done(QMessageBox::Ok); // where the boxes show
            } else if (Dialog.isVisible() && !Steps.empty() && !Running) {
                // Run outside the timer's slot: a step may open a box of its own.
                auto step = Steps.front();
                Steps.pop_front();
                Running = true;
                QTimer::singleShot(0, [this, step] {
                    step();
                    Running = false;
                });
            }
        });
        Timer.start(2);
    }
    QWidget& Dialog;
    std::deque<std::function<void()>> Steps;
    bool Running = false;
    QTimer Timer;
};

// The texts of the message boxes logged.
std::vector<std::string> Boxes(const SysLogCapture& log)
{
    std::vector<std::string> boxes;
    for (const std::string& line : log.lines)
        if (line.starts_with("MsgBox: "))
            boxes.push_back(line.substr(8));
    return boxes;
}

TEST(SmallForms, SheetNameDialogAnswersTheNameOrZero)
{
    const struct {
        QString typed;  // empty QString(): left as shown
        bool ok;
        std::string result;
    } cases[] = {
        {QString(), true, W1251("Лист 1")},
        {QString::fromUtf8(" Мой лист "), true, W1251(" Мой лист ")}, // not trimmed
        {"", true, "0"},
        {"abc", false, "0"},
    };
    TChangeTab dialog;
    for (const auto& c : cases) {
        TDriver driver(dialog, {[&] {
            EXPECT_TRUE(dialog.tab_name->hasSelectedText());
            if (!c.typed.isNull())
                dialog.tab_name->setText(c.typed);
            (c.ok ? dialog.OK : dialog.Cancel)->click();
        }});
        EXPECT_EQ(dialog.ShowDlg(W1251("Лист 1")), c.result);
        EXPECT_EQ(codepage::ToCp1251(dialog.windowTitle()), Str(754));
    }
}

TEST(SmallForms, ScreenLockOpensOnlyForTheLogonPassword)
{
    TFSSaver lock;
    lock.SetLogonPassword(W1251("Пароль1"));
    SysLogCapture log;
    bool refusedClose = false;
    TDriver driver(lock, {
        [&] {
            // Neither the close command nor Escape ends it.
            QCloseEvent close;
            QApplication::sendEvent(&lock, &close);
            refusedClose = !close.isAccepted();
            lock.reject();
            lock.Password->setText(QString::fromUtf8("пароль1")); // other letter case
            lock.BitBtn1->click();
        },
        [&] {
            EXPECT_EQ(lock.Password->text(), QString::fromUtf8("пароль1")); // left as typed
            lock.Password->setText(QString::fromUtf8("Пароль1"));
            lock.BitBtn1->click();
        },
    });
    lock.exec();
    EXPECT_TRUE(refusedClose);
    EXPECT_TRUE(lock.Unlocked());
    EXPECT_EQ(Boxes(log), std::vector<std::string>{W1251("Неверный пароль!")});
    EXPECT_EQ(std::count(log.lines.begin(), log.lines.end(), "Screen lock: wrong password"), 1);

    // Shown again: an empty edit, locked, until the password is typed.
    TDriver again(lock, {[&] {
                             EXPECT_TRUE(lock.Password->text().isEmpty());
                             EXPECT_FALSE(lock.Unlocked());
                             lock.Password->setText(QString::fromUtf8("Пароль1"));
                             lock.BitBtn1->click();
                         }});
    EXPECT_TRUE(lock.Lock());
    EXPECT_TRUE(lock.Unlocked());
    EXPECT_EQ(Boxes(log).size(), 1u);

    // After the logout no text could open it: it is not shown, and the user
    // is told why, in the interface's language.
    lock.ForgetLogonPassword();
    for (uint8_t rus : {1, 0}) {
        TextSettings().LanguageRus = rus;
        const size_t before = Boxes(log).size();
        EXPECT_FALSE(lock.Lock());
        EXPECT_FALSE(lock.isVisible());
        ASSERT_EQ(Boxes(log).size(), before + 1);
        EXPECT_EQ(Boxes(log).back().find(W1251("Неверный")), std::string::npos);
        EXPECT_EQ(HasCyrillic(Boxes(log).back()), rus == 1) << Boxes(log).back();
    }
    TextSettings().LanguageRus = 1;
}

// Plays nothing; decodes the files it is told of.
class TTrial : public TSoundTrial {
public:
    void PlayNow(const std::string& fileName) override { Played.push_back(fileName); }
    bool Playable(const std::string& fileName) override
    {
        return std::find(Decodes.begin(), Decodes.end(), fileName) != Decodes.end();
    }
    std::vector<std::string> Played, Decodes;
};

TEST(SmallForms, SoundBoxRefusesOnlyATickedFileThatCannotBeReadAtOk)
{
    QTemporaryDir dir;
    const std::string wav = dir.filePath("a.wav").toStdString();
    const std::string mp3 = dir.filePath("b.mp3").toStdString();
    const std::string mid = dir.filePath("c.mid").toStdString(); // no decoder for it
    for (const std::string& name : {wav, mp3, mid}) {
        QFile f(QString::fromStdString(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("sound");
    }
    const std::string missing = dir.filePath("none.wav").toStdString();
    TMainSettings settings;
    settings.Snd1 = true;
    settings.SndFile1 = wav;
    settings.Snd2 = false;
    settings.SndFile2 = missing; // off: never checked
    TTrial trial;
    trial.Decodes = {wav, mp3};
    TSndBox box(settings, trial);
    SysLogCapture log;

    // Cancel after editing changes nothing.
    TDriver cancel(box, {[&] {
        box.Edit[0]->setText("edited");
        box.reject();
    }});
    EXPECT_EQ(box.ShowModal(), 2);
    EXPECT_EQ(settings.SndFile1, wav);

    TDriver driver(box, {
        [&] {
            EXPECT_EQ(codepage::ToCp1251(box.Edit[0]->text()), wav); // the stored values again
            EXPECT_EQ(codepage::ToCp1251(box.CheckBox[2]->text()), Str(570));
            box.PlayClick(1);                      // a missing file: not playable
            box.Edit[1]->setText(QString::fromStdString(mp3));
            box.PlayClick(1);                      // plays although switched off
            box.Edit[2]->setText(QString::fromStdString(mid));
            box.PlayClick(2);                      // undecodable: a clear message
            box.Edit[2]->setText(QString::fromStdString(missing));
            box.CheckBox[2]->setChecked(true);
            box.accept();                          // row 3 is ticked and missing
        },
        [&] {
            // A file that opens is taken whether or not this machine can
            // decode it: the filter offers it.
            box.Edit[2]->setText(QString::fromStdString(mid));
            box.Edit[1]->setText(QString::fromStdString(missing));
            box.accept();
        },
    });
    EXPECT_EQ(box.ShowModal(), 1);
    EXPECT_EQ(trial.Played, std::vector<std::string>{mp3});
    const std::vector<std::string> boxes = Boxes(log);
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_NE(boxes[0].find(missing), std::string::npos);
    EXPECT_NE(boxes[1].find(mid), std::string::npos);
    EXPECT_EQ(boxes[2], Str(828) + missing);
    EXPECT_TRUE(settings.Snd3);
    EXPECT_EQ(settings.SndFile3, mid);
    EXPECT_EQ(settings.SndFile2, missing);
}

TEST(SmallForms, AboutBoxFollowsTheLanguage)
{
    TAboutBox box;
    const uint8_t was = TextSettings().LanguageRus;
    for (uint8_t rus : {uint8_t(0), uint8_t(1)}) {
        TextSettings().LanguageRus = rus;
        box.show();
        EXPECT_EQ(codepage::ToCp1251(box.windowTitle()), Str(565));
        EXPECT_EQ(codepage::ToCp1251(box.Version->text()), Str(576) + "1.10" + Str(577) + "1");
        // VELT_SHOTS names a folder for a picture of the box (documentation).
        if (const char* shots = std::getenv("VELT_SHOTS"); shots && rus) {
            TAboutBox shown;
            shown.show();
            shown.grab().save(QString(shots) + "/about_box.png");
        }
        box.hide();
    }
    TextSettings().LanguageRus = was;
    TBDForm export_;
    EXPECT_FALSE(export_.Alias->text().isEmpty());
}

} // namespace

}  // namespace
}  // namespace small_forms_test
