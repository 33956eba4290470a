#pragma once
#include "records/accounts/cash_acc.h"
#include "ui/common/record_dlg.h"

#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

// The money account dialog: made once at start-up, before the option lists
// are built, and reused for every money account.  Firm, name and market
// type are chosen when the account is made; the limits and the incoming
// position can be changed later.
class TCashAccDlg : public TRecordDlg {
public:
    // Raises "NULL pAcc in TCashAccDlg constructor" without the class.
    explicit TCashAccDlg(QWidget* owner = nullptr);
    ~TCashAccDlg() override;

    // Runs the dialog for the account (none: a new one) and sends the create
    // or change request on OK; the modal result.
    int ShowModal(TCashAcc* account);
    void FirmChange(int index);
    void UseBuyLimitClick();

    QComboBox* Firm;
    QLineEdit* Name;
    QComboBox* MarktType;
    QLineEdit* InPos;
    QLabel* L_InPos;
    QCheckBox* UseBuyLimit;
    QLineEdit* BuyLimit;
    QLabel* L_BuyLim;
    QCheckBox* UseOPLimit;
    QLineEdit* OPLimit;
    QLabel* L_OPLim;
    QCheckBox* ProvPoz;
    QCheckBox* l_surmlim;
    QLineEdit* SurmLim;
    QLabel* l_surmlim_val;
    QCheckBox* l_insurmlim;
    QLineEdit* InsurmLim;
    QLabel* l_insurmlim_val;

private:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void ShowRecord(const TItem& record) override;
    void FillRecord(TItem& copy) override;
    TFault Validate(const TItem& copy) override;

    TItem* FProto;
    std::vector<TItem*> FFirms; // parallel to Firm
};
