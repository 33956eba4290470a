#pragma once
#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The login dialog: the user's nick, the password, the USB token's own
// password and whether to connect no instruments.  Modal results: 1 OK,
// 2 Cancel, 6 go to the connection settings.  Alt+X in any of its edits or
// buttons ends the program at once.
class TPasswordDlg : public QDialog {
    Q_OBJECT
public:
    explicit TPasswordDlg(QWidget* owner = nullptr);

    // Sets the texts, empties the passwords, shows the dialog modally and
    // hands the token password over after OK; returns the modal result
    // (2 at once while the "already logged in" notice is shown).
    int ShowModal();

    QLineEdit* UserName;
    QLineEdit* Password;
    QLineEdit* EditPasswordIKey;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;
    QPushButton* ButtonSettings;
    QCheckBox* OffInstrum;
    QLabel* L_Password;
    QLabel* Label2;
    QLabel* LabelPasswordIkey;

    static constexpr int HelpContext = 40;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void reject() override;
};

// What Alt+X in the login dialog does: wipes the temporary and key folders
// as the exit check would, then ends the program with exit code 0.
void AltXExit();
