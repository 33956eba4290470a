#pragma once
#include <QDialog>

class QFrame;
class QPushButton;
class TItem;

// Base form of the editing dialogs: OK, Cancel and Help below the panel that
// holds the fields, and the record being edited (none for a new record).
class TDlg : public QDialog {
public:
    explicit TDlg(QWidget* owner = nullptr);

    // Escape and the window's close box answer as Cancel does.
    void reject() override;

    QPushButton* Button1; // OK: modal result 1
    QPushButton* Button2; // Cancel: modal result 2
    QPushButton* Button3; // Help
    QFrame* Panel1;
    QFrame* Panel2;       // inside Panel1: the fields

    TItem* Item = nullptr;

protected:
    // Cancel and Help that still carry a standard caption speak the language
    // of the moment the dialog shows; a caption a dialog set itself stays.
    void showEvent(QShowEvent* event) override;

private:
    QString FCancelShown = QStringLiteral("Cancel");
    QString FHelpShown = QStringLiteral("Help");
};
