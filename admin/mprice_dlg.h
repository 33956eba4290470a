#pragma once
#include "records/valuation/mprice.h"
#include "ui/common/dlg.h"

#include <vector>

class QComboBox;
class QLineEdit;
class TRadioGroup;

// The valuation parameter dialog ("Параметры группы"): made once at start-up,
// before the option lists are built, and reused for every row.
class TMpriceDlg : public TDlg, public TMpriceHost {
public:
    // Raises "Wrong Item Type in MpriceDlg constructor" without the class.
    explicit TMpriceDlg(QWidget* owner = nullptr);

    // Runs the dialog for the row shown in the controls (none: a new row)
    // and sends the create or change request on OK; the modal result.
    int ShowModal(TMprice* row);
    // A new row starts from empty controls.
    void EditMprice(TMprice* row) override;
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
    void FillGroups();

    TItem* FProto;
    std::vector<TItem*> FSectors; // parallel to SListBox
    std::vector<TItem*> FGroups;  // parallel to GListBox
};
