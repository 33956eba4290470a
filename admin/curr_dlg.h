#pragma once
#include "records/market/currency.h"
#include "ui/common/record_dlg.h"

class QLineEdit;

// The foreign currency dialog: made once at start-up, before the option
// lists are built, and reused for every currency.
class TCurrDlg : public TRecordDlg {
public:
    // Raises "NULL pCurr in TCurrDlg constructor" without the class.
    explicit TCurrDlg(QWidget* owner = nullptr);
    ~TCurrDlg() override;

    // Runs the dialog for the currency (none: a new one) and sends the
    // create or change request on OK; the modal result.
    int ShowModal(TCurr* currency);

    QLineEdit* Name;
    QLineEdit* FullNameRus;
    QLineEdit* FullNameEng;
    QLineEdit* UstKurs;

private:
    void ShowRecord(const TItem& record) override;
    TFault Validate(const TItem& copy) override;

    TItem* FProto;
};
