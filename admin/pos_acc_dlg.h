#pragma once
#include "records/accounts/acc_hosts.h"
#include "records/accounts/pos_acc.h"
#include "ui/common/record_dlg.h"

#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

// The position account dialog: made once at start-up, before the option
// lists are built, and reused for every position account of every trade
// account.  A new account takes an instrument of the trade account's
// market kind and an incoming position; an edited one only its incoming
// position.  The rate and the limits it offers are kept by no field: they
// are entered on the form only and never sent.
class TPosAccDlg : public TRecordDlg {
public:
    // Raises "NULL pAcc in TPosAccDlg constructor" without the class.
    explicit TPosAccDlg(QWidget* owner = nullptr);
    ~TPosAccDlg() override;

    // Runs the dialog for the account (none: a new one under the trade
    // account) and sends the create or change request on OK; the modal
    // result.  The positions import's preset chooses the instrument and
    // shows the incoming position of a new account; after OK it holds the
    // incoming position entered.
    int ShowModal(TPosAcc* account, TTrdAcc* owner, TPosAccPreset* preset);

    QComboBox* Instrument;
    QLineEdit* TrdAcc;
    QLineEdit* Instr;
    QLineEdit* InPos;
    QLabel* L_InPos;
    QLineEdit* InPosKurs;
    QCheckBox* UseLimits;
    QLineEdit* SellLimit;
    QCheckBox* UseLimitsBuy;
    QLineEdit* BuyLimit;
    QLineEdit* OpenLimit;
    QLineEdit* IBAN;
    QLineEdit* FreeRestPos;

private:
    void ShowRecord(const TItem& record) override;
    void FillRecord(TItem& copy) override;
    TFault Validate(const TItem& copy) override;
    void FillInst(const TPosAcc& account);
    // The limit boxes for the users who set limits; each limit while its
    // box is checked.
    void UseLimitsClick();

    TItem* FProto;
    TTrdAcc* FTrdAcc = nullptr;       // of the run
    TItem* FInstrument = nullptr;     // of the run
    TPosAccPreset* FPreset = nullptr; // for this run only
    std::vector<TItem*> FInstruments; // parallel to Instrument
};
