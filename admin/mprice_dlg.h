#pragma once
#include "records/valuation/mprice.h"
#include "ui/common/record_dlg.h"

#include <vector>

class QComboBox;
class QLineEdit;
class TRadioGroup;

// The valuation parameter dialog ("Параметры группы"): made once at start-up,
// before the option lists are built, and reused for every row.
class TMpriceDlg : public TRecordDlg, public TMpriceEvents {
public:
    // Raises "Wrong Item Type in MpriceDlg constructor" without the class.
    explicit TMpriceDlg(QWidget* owner = nullptr);

    // Runs the dialog for the row (none: a new row, from empty fields) and
    // sends the create or change request on OK; the modal result.
    int ShowModal(TMprice* row);
    void MpriceWanted(TMprice* row) override { ShowModal(row); }
    // The sector combo box's choice changed.
    void SListBoxChange(int index);

    QLineEdit* NGroup;
    QLineEdit* Ndays;
    QLineEdit* Nyield;
    QLineEdit* Ndiskont1;
    QLineEdit* Ndiskont2;
    QLineEdit* Ndiskont3;
    QLineEdit* Rdays;
    QLineEdit* KoefA;
    QLineEdit* KoefB;
    TRadioGroup* Nway;
    QComboBox* SListBox;
    QComboBox* GListBox;

private:
    void ShowRecord(const TItem& record) override;
    void FillRecord(TItem& copy) override;
    TFault Validate(const TItem& copy) override;
    void FillGroups();

    TItem* FProto;
    uint32_t FSectorID = 0; // the sector and group chosen in the lists
    uint32_t FGroupID = 0;
    std::vector<TItem*> FSectors; // parallel to SListBox
    std::vector<TItem*> FGroups;  // parallel to GListBox
};
