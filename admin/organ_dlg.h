#pragma once
#include "records/firm/firm.h"
#include "ui/common/record_dlg.h"

#include <vector>

class QCheckBox;
class QComboBox;
class QLineEdit;

// The organisation dialog: made once at start-up, before the option lists
// are built, and reused for every organisation.
class TOrganDlg : public TRecordDlg {
public:
    // Raises "Wrong Item Type in OrganDlg constructor" without the class.
    explicit TOrganDlg(QWidget* owner = nullptr);
    ~TOrganDlg() override;

    // Runs the dialog for the organisation (none: a new one) and sends the
    // create or change request on OK; the modal result.
    int ShowModal(TOrgan* organ);

    QLineEdit* Name;
    QLineEdit* Address;
    QLineEdit* BankAcc;
    QLineEdit* RNN;
    QLineEdit* OpAcc;
    QCheckBox* Internet;
    QComboBox* IFirm;
    QLineEdit* DepoAcc;
    QLineEdit* Brok2;
    QCheckBox* AccessDeny;

private:
    void ShowRecord(const TItem& record) override;
    void FillRecord(TItem& copy) override;

    TItem* FProto;
    std::vector<TItem*> FFirms; // parallel to IFirm
};
