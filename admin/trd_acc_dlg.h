#pragma once
#include "records/accounts/acc_dlg_rules.h"
#include "records/accounts/trd_acc.h"
#include "ui/common/record_dlg.h"

#include <vector>

class QCheckBox;
class QComboBox;
class QLineEdit;

// The trade account dialog: made once at start-up, before the option lists
// are built, and reused for every trade account.  The organisation, the
// market type and the five classifiers are chosen when the account is made.
// "Договор комиссии" lets a firm's user confirm the commission contract,
// which unblocks the account.
class TTrdAccDlg : public TRecordDlg {
public:
    // Raises "NULL pAcc in TTrdAccDlg constructor" without the class.
    explicit TTrdAccDlg(QWidget* owner = nullptr);
    ~TTrdAccDlg() override;

    // Runs the dialog for the account (none: a new one) and sends the create
    // or change request on OK; the modal result.
    int ShowModal(TTrdAcc* account);
    void OrganChange();
    void KomissionContractClick();

    QComboBox* Organ;
    QComboBox* CashAcc;
    QLineEdit* Name;
    QComboBox* MarktType;
    QCheckBox* ReqConfirm;
    QCheckBox* ChkObj;
    QCheckBox* Avtomat;
    QCheckBox* Blocked;
    QCheckBox* ChkLim;
    QCheckBox* ShowPos;
    QCheckBox* Own;
    QCheckBox* ChkPos;
    QCheckBox* MngPos;
    QCheckBox* KomissionContract;
    QCheckBox* IRS;
    QComboBox* ACCKIND;
    QComboBox* HOLDTYPE;
    QComboBox* ACCTYPE;
    QComboBox* SECO;

private:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void ShowRecord(const TItem& record) override;
    void FillRecord(TItem& copy) override;
    TFault Validate(const TItem& copy) override;

    TItem* FProto;
    std::vector<TItem*> FOrgans;   // parallel to Organ
    std::vector<TItem*> FAccounts; // the trade accounts, for the name check
    TTypeAhead FOrganSearch, FCashAccSearch;
    bool FInClick = false;
};
