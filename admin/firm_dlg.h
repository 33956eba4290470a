#pragma once
#include "records/firm/firm.h"
#include "ui/common/record_dlg.h"

#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QLineEdit;

// The firm dialog: made once at start-up, before the option lists are
// built, and reused for every firm.  A broker creates firms only for the
// organisations in its custody, named with their firm code, cleared by the
// broker's own firm.
class TFirmDlg : public TRecordDlg {
public:
    // Raises "Wrong Item Type in FirmDlg constructor" without the class.
    explicit TFirmDlg(QWidget* owner = nullptr);
    ~TFirmDlg() override;

    // Runs the dialog for the firm (none: a new one) and sends the create or
    // change request on OK; the modal result.
    int ShowModal(TFirm* firm);
    void ClearingFirmEnabledClick();
    void NickNameChange(const QString& text);

    QComboBox* Organ;
    QLineEdit* NickName;
    QLineEdit* LongCode;
    QCheckBox* ClearingFirmEnabled;
    QComboBox* ClearingFirm;
    QCheckBox* Fizik;

private:
    void ShowRecord(const TItem& record) override;
    void FillRecord(TItem& copy) override;
    TFault Validate(const TItem& copy) override;
    bool BrokerCreates() const;

    TItem* FProto;
    std::string FPrefix;                // the firm code a broker's new firm starts with
    std::vector<TItem*> FOrgans;        // parallel to Organ
    std::vector<TItem*> FClearingFirms; // parallel to ClearingFirm
};
