// A message box outlives nothing it waits on: the window that owns it may
// be closed and deleted while the box is up.
#include "core/log/msgbox.h"
#include "ui/common/qt_user_dialogs.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

namespace message_box_test {
namespace {

namespace {

TEST(QtUserDialogs, ABoxWhoseOwnerIsDeletedWhileItWaitsAnswersNothing)
{
    auto* owner = new QDialog;
    owner->show();
    QApplication::setActiveWindow(owner);
    ASSERT_EQ(QApplication::activeWindow(), owner);
    bool boxSeen = false;
    // The loading dialog's end comes from a timer while a question is up.
    QTimer::singleShot(50, [&] {
        boxSeen = owner->findChild<QMessageBox*>() != nullptr;
        delete owner;
    });
    TQtUserDialogs dialogs;
    EXPECT_EQ(dialogs.ShowMessageBox("Continue?", "Question", MB_YESNO | MB_ICONQUESTION), 0);
    EXPECT_TRUE(boxSeen) << "the box belonged to the active window";
}

} // namespace

}  // namespace
}  // namespace message_box_test
