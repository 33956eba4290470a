#pragma once
#include "ui/common/dlg.h"

#include <vector>

class QLabel;
class QListWidget;
class TItem;
class TRadioGroup;
class TRightDlg;

// The owner picker: a new right on a market, a sector or an instrument
// starts here by choosing the firm, trader or operator that gets it.
class TRtSelectDlg : public TDlg {
public:
    TRtSelectDlg(TRightDlg& rights, QWidget* owner = nullptr);

    // Chooses the owner of a new right on the object, then runs the rights
    // dialog; its result, or this dialog's when it ends otherwise.
    int ShowModal(TItem& object);
    void FillOwnerList();

    TRadioGroup* RtOwnerType;
    QLabel* L_List;
    QListWidget* List;

private:
    TRightDlg& FRights;
    TItem* FObject = nullptr;
    std::vector<TItem*> FShown; // parallel to List
};

// The object picker: a new right of an owner starts here by choosing the
// object it is on.
class TRtObjectDlg : public TDlg {
public:
    TRtObjectDlg(TRightDlg& rights, QWidget* owner = nullptr);

    int ShowModal(TItem& owner);
    void FillObjList();

    TRadioGroup* ObjType;
    QLabel* L_ObjList;
    QListWidget* ObjList;

private:
    TRightDlg& FRights;
    TItem* FOwner = nullptr;
    std::vector<TItem*> FShown; // parallel to ObjList, none for the system objects
    std::vector<int> FKinds;    // the object kind of each ObjType entry
};
