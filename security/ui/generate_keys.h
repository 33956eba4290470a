#pragma once
// The key-generation form: the user's own keys, or a new client's, made
// from the mouse's moves, stored on the key diskette or the USB token, and
// the certificate request sent to the exchange's CA.
#include "security/key_generation.h"
#include "security/key_state.h"

#include <QDialog>

#include <functional>
#include <string>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QWidget;
class TRadioGroup;

class TGenerateKeys : public QDialog, public TKeyProtocol {
    Q_OBJECT
public:
    explicit TGenerateKeys(QWidget* owner = nullptr);
    ~TGenerateKeys() override;

    // Shows the form modally for the nick (empty: the user types it).
    int Execute(const std::string& nick);

    void AddToProtocol(const std::string& text) override;
    void FormShow();
    void ButtonStartGenerationClick();
    void TabSheetGenerateKeysMouseMove(int x, int y);
    void ButtonSRCertClick();
    void RadioGroupKeysStoresClick();
    void CheckBoxFillPasswordClick();
    void Generate();
    void IOError();

    // The main window's key-store commands (0 diskette, 1 token) and its
    // sending of the request (path, key password).
    std::function<void(int)> KeysStoreChosen;
    std::function<void(const std::string&, const std::string&)> GetCertificate;

    QTabWidget* PageControl;
    QWidget* TabSheetGenerateKeys;
    QWidget* TabSheetProtocol;
    QLabel* LabelNick;
    QLineEdit* EditNick;
    QLabel* LabelBeginPassword;
    QLineEdit* EditOldPassword;
    QLabel* LabelNewPassword1;
    QLineEdit* EditNewPassword1;
    QLabel* LabelNewPassword2;
    QLineEdit* EditNewPassword2;
    QLabel* LabelEmail;
    QLineEdit* EditEmail;
    QLabel* LabelNotMandatory;
    QPushButton* ButtonStartGeneration;
    QProgressBar* ProgressBarUserData;
    QWidget* PanelStatus;
    QLabel* LabelStatus;
    TRadioGroup* RadioGroupKeysStores;
    QGroupBox* GroupBoxUSB;
    QLineEdit* EditPasswordUSB;
    QCheckBox* CheckBoxFillPassword;
    QCheckBox* CheckBoxChangeUserIKeyPassword;
    QPlainTextEdit* MemoProtocol;
    QPushButton* ButtonSRCert;

    std::string KeyNick;
    std::string RequestPath;
    std::string KeyPassword;
    TKeySamples Samples;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    // The token password the form uses: the filled one while its box is
    // checked (never shown in the edit), else the typed one.
    std::string tokenPassword() const;
    bool storesOnToken() const;
    void store(EVP_PKEY* key);
    void wipeKeyPassword();
};
