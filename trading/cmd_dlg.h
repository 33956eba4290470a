#pragma once
#include "ui/common/dlg.h"
#include "ui/common/option_binding.h"
#include "records/schedule/command.h"

#include <string>

class QCheckBox;
class QLabel;
class QLineEdit;
class TRadioGroup;
class QListWidget;
class QTreeWidget;
class QTreeWidgetItem;

// The editing dialog of the trading schedule: what a command acts on (a
// sector, an instrument, the whole exchange or a market), the action, the
// time and, for auction openings, the auction parameters.  It validates the
// entries, asks when the same command is already scheduled and sends one
// create or change request.
class TCmdDlg : public TDlg, public TCommandEvents {
public:
    // Raises "NULL InstrCmd in TCmdDlg constructor" (SectorCmd, MarketCmd)
    // when a command class is not registered.
    explicit TCmdDlg(QWidget* owner = nullptr);

    int ShowModal();
    int Run(TCommand* command);
    int CommandWanted(TCommand* command) override { return Run(command); }

    void ObjTypeClick();
    void TreeView1Click();
    void ActionClick();
    void CupTradeClick();
    void OrdCnfClick();
    // The OK button: validation, then the modal result 1.
    void OKClick();

    TRadioGroup* ObjType;
    QTreeWidget* TreeView1;
    QListWidget* Action;
    TRadioGroup* Type;
    QLabel* PayLabel;
    QLabel* PercentLabel;
    QLabel* MinsCnfLabel;
    QLabel* frMinLabel;
    QLineEdit* Hours;
    QLineEdit* Minutes;
    QCheckBox* vis;
    QCheckBox* Disabled;
    QCheckBox* CupTrade;
    QLineEdit* DayP;
    QLineEdit* MonthP;
    QLineEdit* YearP;
    QLineEdit* Percent;
    QCheckBox* OrdCnf;
    QLineEdit* MinsCnf;
    TRadioGroup* CD;
    TRadioGroup* TradeOrders;
    QCheckBox* Negative;
    QLineEdit* frMin_Edit;

    // The object kinds: the index of ObjType.
    enum : int { kSector = 0, kInstrument = 1, kCommon = 2, kMarket = 3 };

private:
    void Open();
    void Rebuild(int kind);
    void FillActions(int kind);
    void FillTree(int kind);
    void ShowAuction(bool shown);
    void ShowFrMin(bool shown);
    void SetCaptions();
    void Prepare();            // group, object and action variables
    void SetAucTypeFromType();
    TItem* SelectedObject() const;
    int Kind() const;
    bool Fault(int text, QWidget* focus, bool select = false);
    // Whether the command equals the dialog's values, visibility of the
    // controls considered or not.
    bool SameAsDialog(const TCommand& command, bool byVisibility) const;
    void SendNew();
    void SendEdited();
    // Shows the command through the bindings, and its object, action and
    // auction type in the dialog's values.
    void ShowCommand(const TCommand& command);
    // Fills the command from the bindings and the dialog's values; false
    // after the field it could not read was shown.
    bool FillCommand(TCommand& command);

    // The command's object, action and auction type as the dialog picks
    // them outside the bound controls.
    uint32_t ObjID = 0;
    uint8_t ActionCode = 0;
    uint8_t AucType = 255;
    TCommand* FProtos[3];      // instrument, sector, market
    TCommand* FProto = nullptr;
    bool FNothingToSend = false;
    TOptionBinding FBinding;
};
