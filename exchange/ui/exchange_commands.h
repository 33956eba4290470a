#pragma once
// The main window's commands of the external data exchange: the database
// export ("Экспорт в БД") and the positions import window.
#include "platform/host_slot.h"

#include <QObject>

#include <memory>

class QWidget;
class TBDForm;
class TConfig;

class TDbLoginHost;
class TDbPasswordPrompt;
class TDlgPosAccRequests;
class TPosAcc;
class TfXMLPos;

class TExchangeCommands : public QObject {
public:
    // The dialog is made once, so its edits keep what the user last typed.
    TExchangeCommands(QWidget* mainWindow, TConfig& config);
    ~TExchangeCommands() override;

    // The export: only a logged-on root or operator user may run it, whatever
    // the menu shows.  Cancel in the dialog touches no database.
    void N15Click();

    // Shows the positions import window modally; the menu entry is
    // disabled while it is shown.
    void N21Click();
    // A position account was read: the positions import window, while it is
    // shown, refreshes its row.
    void PosAccChanged(TPosAcc& account);

    TBDForm* BDForm() const { return FBDForm; }
    TfXMLPos* XMLPos() const { return FXMLPos; }
    // The menu entry to disable while the window is shown (none in tests).
    void SetImportAction(QObject* action) { FImportAction = action; }

private:
    QWidget* FMainWindow;
    TConfig& FConfig;
    TBDForm* FBDForm;
    // Asks for a database password the server wants and the password file
    // does not hold; installed while the commands exist.
    std::unique_ptr<TDbPasswordPrompt> FPrompt;
    THostInstall<TDbLoginHost> FPromptInstall;
    std::unique_ptr<TDlgPosAccRequests> FRequests;
    TfXMLPos* FXMLPos = nullptr;
    QObject* FImportAction = nullptr;
};
