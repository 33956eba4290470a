#pragma once
// A driver for the modal dialogs of the widget tier's tests: each step runs
// when the next dialog or message box shows, in order.  Steps close their
// widget through queued clicks, so that what a click opens runs in the
// test's own event loop.
#include "platform/codepage.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QMessageBox>
#include <QTimer>
#include <deque>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

class TModalSteps : public QObject {
public:
    explicit TModalSteps(std::vector<std::function<void(QWidget*)>> steps) : FSteps(steps.begin(), steps.end())
    {
        qApp->installEventFilter(this);
    }
    ~TModalSteps() override { qApp->removeEventFilter(this); }
    // Message boxes met on the way (Windows-1251 texts).
    std::vector<std::string> Boxes;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* dialog = qobject_cast<QDialog*>(watched);
        // The please-wait form of a request is no step.
        if (event->type() == QEvent::Show && dialog && dialog->isModal() && !FSteps.empty() &&
            dialog->objectName() != QLatin1String("WaitingForm")) {
            auto step = FSteps.front();
            FSteps.pop_front();
            // Once the dialog's own loop runs.
            QTimer::singleShot(0, dialog, [step, dialog] { step(dialog); });
        }
        return false;
    }

private:
    std::deque<std::function<void(QWidget*)>> FSteps;
};

// A step that answers a message box with the button and keeps its text.
inline std::function<void(QWidget*)> Answer(TModalSteps& steps, QMessageBox::StandardButton button)
{
    return [&steps, button](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        ASSERT_NE(box, nullptr) << "expected a message box";
        steps.Boxes.push_back(codepage::ToCp1251(box->text()));
        QTimer::singleShot(0, box, [box, button] { box->button(button)->click(); });
    };
}

// Clicks the button from the event loop.
inline void Click(QAbstractButton* button)
{
    QTimer::singleShot(0, button, [button] { button->click(); });
}
