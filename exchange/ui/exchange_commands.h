#pragma once
// The main window's commands of the external data exchange: the database
// export ("Экспорт в БД").
#include <QObject>

#include <memory>

class QWidget;
class TBDForm;
class TConfig;

class TDbPasswordPrompt;

class TExchangeCommands : public QObject {
public:
    // The dialog is made once, so its edits keep what the user last typed.
    TExchangeCommands(QWidget* mainWindow, TConfig& config);
    ~TExchangeCommands() override;

    // The export: only a logged-on root or operator user may run it, whatever
    // the menu shows.  Cancel in the dialog touches no database.
    void N15Click();

    TBDForm* BDForm() const { return FBDForm; }

private:
    QWidget* FMainWindow;
    TConfig& FConfig;
    TBDForm* FBDForm;
    // Asks for a database password the server wants and the password file
    // does not hold; installed while the commands exist.
    std::unique_ptr<TDbPasswordPrompt> FPrompt;
};
