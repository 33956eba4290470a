#pragma once
#include "records/rights/right.h"
#include "records/rights/rights_form.h"
#include "ui/common/record_dlg.h"

class QCheckBox;
class QLineEdit;
class TRadioGroup;
class TRtObjectDlg;

// The rights dialog ("Rights Setup"): the rights of one owner (a firm or a
// user) on one object, sent as a create or change request of the right.
// Made once at start-up, before the option lists are built: the rights
// records' byte and object values are its controls.
class TRightDlg : public TRecordDlg, public TRightsHost {
public:
    explicit TRightDlg(QWidget* owner = nullptr);

    // Runs the dialog for the right (none: a new right of FOwner on the
    // object set before) and sends the request on OK; the modal result.
    int ShowModal(TRight* right);
    // A new right of the owner on the object (none: a system object of the
    // ID), as the pickers start it.
    int NewRightOn(TItem& owner, TItem* object, uint32_t objectId, uint8_t objectWndType);

    // The rights records' commands.
    void NewRight(TItem& owner) override;
    void EditRight(TRight& right, TItem& owner, TItem* object) override;
    bool IsUser(TItem& owner) override;
    uint32_t UserFirmID(TItem& user) override;
    uint32_t FirmOrganID(TItem& firm) override;

    // The object picker the new command of a rights window runs.
    TRtObjectDlg* ObjectPicker = nullptr;

    QLineEdit* ObjName;
    TRadioGroup* View;
    TRadioGroup* Modify;
    QCheckBox* Bit4;
    QCheckBox* Bit5;
    QCheckBox* Bit6;
    QCheckBox* Bit7;

private:
    void ShowRecord(const TItem& record) override;
    void FillRecord(TItem& copy) override;
    void SetupDialog();
    void SetObjName();
    // The rights byte shown in the controls and the byte they hold.
    void SetRights(uint8_t rights);
    uint8_t GetRights();

    TRight* FEdited = nullptr;
    TItem* FOwner = nullptr;
    TItem* FObject = nullptr;
    TRightsForm FForm;
    uint8_t FShown = 0;
};
