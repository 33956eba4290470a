/*
 * Runs the two data exchange commands of the main window and keeps the objects they share between
 * calls. The export takes its schema names and server alias from a dialog that is reused, while a
 * password prompt stays installed for the database login. The import window is made for each run
 * and deleted after it; account updates reach it through PosAccChanged only while it is visible.
 */
#include "exchange/ui/exchange_commands.h"

#include "core/log/msgbox.h"
#include "core/model/folders.h"
#include "core/model/session_values.h"
#include "exchange/db_connection.h"
#include "exchange/db_export_procedure.h"
#include "exchange/ui/bd_form.h"
#include "exchange/ui/pos_acc_requests.h"
#include "exchange/ui/xml_pos_form.h"
#include "platform/codepage.h"
#include "platform/exception.h"
#include "settings/config.h"

#include <QAction>
#include <QInputDialog>
#include <QLineEdit>

class TDbPasswordPrompt : public TDbLoginHost {
public:
    explicit TDbPasswordPrompt(QWidget* parent) : FParent(parent) {}
    bool AskPassword(const std::string& alias, const std::string& user, std::string& password) override
    {
        bool ok = false;
        const QString typed = QInputDialog::getText(FParent, codepage::FromCp1251(alias),
                                                    codepage::FromCp1251(user + ":"), QLineEdit::Password, {}, &ok);
        // On Cancel the caller's password is left untouched. An empty text confirmed with OK still
        // counts as an answer.
        if (!ok)
            return false;
        password = codepage::ToCp1251(typed);
        return true;
    }

private:
    QWidget* FParent;
};

TExchangeCommands::TExchangeCommands(QWidget* mainWindow, TConfig& config)
    : FMainWindow(mainWindow), FConfig(config), FBDForm(new TBDForm(mainWindow)),
      FPrompt(std::make_unique<TDbPasswordPrompt>(mainWindow)),
      FPromptInstall(SetDbLoginHost, FPrompt.get()), FRequests(std::make_unique<TDlgPosAccRequests>())
{
}

TExchangeCommands::~TExchangeCommands()
{
    // With a main window the dialog is its Qt child and is deleted along with it; without a parent
    // it has to be freed here.
    if (!FMainWindow)
        delete FBDForm;
}

void TExchangeCommands::N15Click()
{
    const uint8_t type = Session().CurUserType;
    if (type != 1 && type != 2)
        return;
    if (FBDForm->exec() != QDialog::Accepted)
        return;
    TDbExportTexts texts{codepage::ToCp1251(FBDForm->Ts->text()), codepage::ToCp1251(FBDForm->Arcts->text()),
                         codepage::ToCp1251(FBDForm->Alias->text())};
    try {
        RunDbExport(texts, *FConfig.IniFile(), DataFolder());
    } catch (const Exception& e) {
        MsgBox(e.Message, "", MB_OK | MB_ICONERROR);
    }
}

void TExchangeCommands::N21Click()
{
    // The modal window runs its own event loop, so this command can arrive again while it is open;
    // FXMLPos stays set for that whole time.
    if (FXMLPos)
        return;
    auto* action = qobject_cast<QAction*>(FImportAction);
    if (action)
        action->setEnabled(false);
    FXMLPos = new TfXMLPos(FMainWindow, *FRequests);
    FXMLPos->exec();
    delete FXMLPos;
    FXMLPos = nullptr;
    if (action)
        action->setEnabled(true);
}

void TExchangeCommands::PosAccChanged(TPosAcc& account)
{
    if (FXMLPos && FXMLPos->isVisible())
        FXMLPos->PosAccChanged(account);
}
