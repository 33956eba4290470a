#pragma once
// The firm-and-sector and sector pickers of the reports and of the direct
// quotes command: lists of every firm and every market sector the session
// holds; the choice stays in the dialog for the caller to read.
#include "ui/common/dlg.h"

#include <vector>

class QListWidget;

class TFirmSecDlg : public TDlg {
public:
    explicit TFirmSecDlg(QWidget* owner = nullptr);
    // The given firm and sector are preselected when listed.  On OK both
    // chosen ones are in ChosenFirm and ChosenSector.  2 after "No firms!"
    // or "No sectors!" without showing the form.
    int ShowModal(TItem* firm, TItem* sector);
    // The record of the list box's selection; none raises Exception.
    TItem* Item(const std::vector<TItem*>& list, QListWidget* box) const;

    QListWidget* FListBox;
    QListWidget* SListBox;
    std::vector<TItem*> Firms, Sectors;
    TItem* ChosenFirm = nullptr;
    TItem* ChosenSector = nullptr;
};

class TSectorDlg : public TDlg {
public:
    explicit TSectorDlg(QWidget* owner = nullptr);
    // The given sector is chosen at once and preselected; on OK the selected
    // one is chosen.  2 after "No sectors!" without showing the form.
    int ShowModal(TItem* sector);
    // The selected sector; none raises Exception.
    TItem* Sector() const;

    QListWidget* SListBox;
    std::vector<TItem*> Sectors;
    TItem* ChosenSector = nullptr;
};

// The window-type list's records in its order, with the one given selected.
void FillPickerList(int wndType, TItem* selected, QListWidget* box, std::vector<TItem*>& list);
