#pragma once
#include "security/password_host.h"

#include <QDialog>
#include <string>

class QLineEdit;
class QPushButton;
class TUser;

// The password dialog ("User Password"): sets one user's new password and
// sends its two digest values as a set-password request.  Made once at
// start-up; the administration dialogs install it as the password host.  No
// password stays in its edits once a call ends.
class TSetPwdDlg : public QDialog, public TPasswordHost {
public:
    explicit TSetPwdDlg(QWidget* owner = nullptr);

    // Sets the user's password: with sendAtOnce the new password goes out
    // without the form, else the user types it (with oldRequired the old
    // password must be typed too and must equal oldPassword; newPassword
    // then receives the new one).  1 sent, 2 refused or cancelled, 3 no
    // user or a kind whose password is not set here (the root user).
    int ShowModal(TUser* user, bool oldRequired, const std::string& oldPassword, bool sendAtOnce,
                  std::string& newPassword);

    int SetUserPassword(const std::string& nick, bool oldRequired, const std::string& oldPassword,
                        bool sendAtOnce, std::string& newPassword) override;
    bool Busy() const override { return FBusy; }

    QLineEdit* Old;
    QLineEdit* Enter;
    QLineEdit* Confirm;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;

protected:
    void showEvent(QShowEvent* event) override;

private:
    int RunInteractive(TUser& user, const std::string& oldPassword, std::string& newPassword);
    void Send(TUser& user, uint32_t first, uint32_t second);

    bool FBusy = false;
};
