#pragma once
#include <QDialog>

#include <string>

class QLabel;

// The modal please-wait form of pending actions.
class TWaitingForm : public QDialog {
    Q_OBJECT
public:
    explicit TWaitingForm(QWidget* parent = nullptr);
    // Shows the text modally and returns when the form is closed; nothing
    // when the form is already shown.
    void ShowWait(const std::string& text);
    void CloseWait();

    QLabel* lblText;

protected:
    void reject() override {} // only the last answer closes it
};

// The one please-wait form, made on first use.
TWaitingForm* WaitingForm();
