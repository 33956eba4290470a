// The editing dialogs' Cancel and Help speak the language of the moment the
// dialog shows; a caption a dialog gave them itself stays.
#include "ui/common/dlg.h"

#include "core/texts/texts.h"

#include <QFrame>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace dlg_test {
namespace {

namespace {

struct TLanguage {
    ~TLanguage() { TextSettings().LanguageRus = saved; }
    uint8_t saved = TextSettings().LanguageRus;
};

// The captions of Cancel and Help while the dialog is up.
std::pair<QString, QString> Shown(TDlg& dlg)
{
    std::pair<QString, QString> shown;
    QTimer::singleShot(0, &dlg, [&] {
        shown = {dlg.Button2->text(), dlg.Button3->text()};
        dlg.reject();
    });
    dlg.exec();
    return shown;
}

TEST(Dlg, ButtonsAnswerOkAndCancel)
{
    TDlg dlg;
    EXPECT_EQ(dlg.Button1->text(), "OK");
    EXPECT_EQ(dlg.Button2->text(), "Cancel");
    EXPECT_EQ(dlg.Button3->text(), "Help");
    EXPECT_EQ(dlg.Panel2->parentWidget(), dlg.Panel1);
    EXPECT_EQ(dlg.Item, nullptr);
    dlg.Button1->click();
    EXPECT_EQ(dlg.result(), 1);
    dlg.Button2->click();
    EXPECT_EQ(dlg.result(), 2);
    dlg.reject();
    EXPECT_EQ(dlg.result(), 2);
}

TEST(DlgButtons, StandardCaptionsFollowTheLanguageOwnCaptionsStay)
{
    TLanguage language;
    TDlg dlg;
    const std::pair<QString, QString> english{"Cancel", "Help"};
    const std::pair<QString, QString> russian{QString::fromUtf8("Отмена"), QString::fromUtf8("Справка")};
    for (uint8_t rus : {1, 0, 1})  {
        TextSettings().LanguageRus = rus;
        EXPECT_EQ(Shown(dlg), rus ? russian : english) << int(rus);
    }
    // A dialog's own caption is its own, in either language.
    dlg.Button2->setText("Close");
    for (uint8_t rus : {0, 1}) {
        TextSettings().LanguageRus = rus;
        EXPECT_EQ(Shown(dlg).first, "Close") << int(rus);
    }
}

} // namespace

}  // namespace
}  // namespace dlg_test
