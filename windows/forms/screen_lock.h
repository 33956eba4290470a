#pragma once
#include <QDialog>

#include <array>
#include <cstdint>
#include <string>

class QLabel;
class QLineEdit;
class QPushButton;
class QFrame;

// The full-screen lock over the workstation: it closes only when the logon
// password is typed.  It keeps a salted digest of that password, never the
// password itself.
class TFSSaver : public QDialog {
    Q_OBJECT
public:
    explicit TFSSaver(QWidget* parent = nullptr);
    // Remembers the logon password (Windows-1251) as a salted digest.
    void SetLogonPassword(const std::string& password);
    // Forgets it (at logout): no text opens the lock until the next logon.
    void ForgetLogonPassword();
    bool HasLogonPassword() const { return FHasPassword; }
    // Covers the screen until the logon password is typed.  With no logon
    // password there is nothing that could open it again: the user is told
    // why and nothing is shown.  False when it was not shown.
    bool Lock();
    bool Unlocked() const { return FUnlocked; }

    void FormShow();
    void BitBtn1Click();

    QLabel* Label1;
    QFrame* Panel1;
    QLabel* L_Password;
    QLineEdit* Password;
    QPushButton* BitBtn1;

    // Escape closes it only once it is unlocked.
    void reject() override;

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    std::array<uint8_t, 32> digest(const std::string& password) const;

    std::array<uint8_t, 16> FSalt{};
    std::array<uint8_t, 32> FDigest{};
    bool FHasPassword = false;
    bool FUnlocked = false;
};

// The one screen lock, made on first use.
TFSSaver* FSSaver();
