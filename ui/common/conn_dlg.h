#pragma once
#include <QDialog>

#include <functional>
#include <string>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TRadioGroup;

// The connection settings dialog: the server preset or a free address, the
// port, the refresh interval, automatic reconnection, SSL and the key store.
// One instance lives for the whole run (the main window reads its interval on
// every connect).  Modal results: 1 OK, 2 Cancel.
class TConnDlg : public QDialog {
    Q_OBJECT
public:
    explicit TConnDlg(QWidget* owner = nullptr);

    // Sets the captions in the current language, checks WaitFirstUpd and
    // shows the dialog modally.
    int ShowModal();

    // The address of preset 1 to 6 (6: the free Host edit).
    std::string PresetAddress(int preset) const;
    // The checked preset, 1 to 6.
    int CheckedPreset() const;
    // Checks the preset's button; any number but 2 to 6 checks preset 1.
    void CheckPreset(int preset);

    void SSLSessionClick();
    void RadioGroupKeysClick();
    void IntervalChange();
    void HostClick();
    void HelpBtnClick();
    // The key folder row is for the diskette of an SSL session.
    void UpdateKeysFolder();
    void KeysFolderBtnClick();

    // Makes the key store the USB token (1) or the diskette (0); set by the
    // main window.
    std::function<void(int)> KeysStoreChosen;

    QLineEdit* Host;
    QLineEdit* Port;
    QLineEdit* Interval;
    QCheckBox* AutoReconnect;
    QCheckBox* SSLSession;
    TRadioGroup* RadioGroupKeys;
    QCheckBox* WaitFirstUpd;
    QCheckBox* CheckBoxPasswEq;
    // The folder that stands for the key diskette, and its chooser.
    QLineEdit* KeysFolder;
    QPushButton* KeysFolderBtn;
    QRadioButton* BHost[6];  // BHost1 .. BHost6
    QLineEdit* HostN[5];     // Host1 .. Host5
    QPushButton* HelpBtn;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;
    QLabel* L_Server;
    QLabel* L_Port;
    QLabel* L_Interval;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void reject() override;
};


// The fixed server addresses of presets 1 to 5, a deployment setting: the
// build definitions VELT_PRESET_HOST1 .. VELT_PRESET_HOST5, by default the
// default server address.
const char* PresetHost(int preset);
