/*
 * Edits the rights byte that an owner, a firm or a user, holds on one object. NewRightOn or
 * ShowModal fixes the owner and object, ShowRecord lays out the form through SetupDialog, and
 * FillRecord writes back the byte and the object's ID and window type. RightsFormFor decides which
 * controls are shown and enabled. FForm and FShown keep that layout and the starting byte until
 * GetRights builds the result.
 */
#include "admin/right_dlg.h"

#include "admin/rt_pickers.h"
#include "core/columns/column.h"
#include "core/model/cur_user.h"
#include "core/model/item_group.h"
#include "core/model/session_values.h"
#include "core/texts/texts.h"
#include "platform/codepage.h"
#include "platform/exception.h"
#include "records/firm/firm.h"
#include "records/users/user.h"
#include "ui/common/radio_group.h"

#include <QCheckBox>
#include <QLineEdit>

namespace {

QString RightDlgS(int id) { return codepage::FromCp1251(Str(id)); }

// The object types whose rights ShowModal takes from a TUser; a TUser of another type is refused
// there.
bool IsUserType(int type) { return type == 6 || type == 7 || type == 9 || type == 87 || type == 88; }

void Apply(QCheckBox* box, const TRightsBox& state)
{
    box->setVisible(state.Visible);
    box->setEnabled(state.Enabled);
}

} // namespace

TRightDlg::TRightDlg(QWidget* owner)
    : TRecordDlg(owner),
      ObjName(new QLineEdit(Panel2)),
      View(new TRadioGroup(Panel2)),
      Modify(new TRadioGroup(Panel2)),
      Bit4(new QCheckBox(Panel2)),
      Bit5(new QCheckBox(Panel2)),
      Bit6(new QCheckBox(QString::fromUtf8("Маркет мейкер"), Panel2)),
      Bit7(new QCheckBox(QString::fromUtf8("Транзитные приказы"), Panel2))
{
    // Checked once here, which lets ShowModal cast the registry's prototype without testing it
    // again.
    if (!dynamic_cast<TRight*>(TItemReg::FindProto(TRight::kObjType)))
        throw Exception("Wrong Item Type in RightDlg constructor");
    setObjectName(QStringLiteral("RightDlg"));
    setWindowTitle(QStringLiteral("Rights Setup"));
    ObjName->setReadOnly(true);
    ObjName->setMinimumWidth(260);
    // Both groups get three entries without text. SetupDialog supplies the texts and hides the
    // third unless the form has three entries.
    for (int i = 0; i < 3; ++i) {
        View->AddItem({});
        Modify->AddItem({});
    }
    const std::pair<QWidget*, const char*> names[] = {{ObjName, "ObjName"}, {View, "View"}, {Modify, "Modify"},
                                                      {Bit4, "Bit4"}, {Bit5, "Bit5"}, {Bit6, "Bit6"}, {Bit7, "Bit7"}};
    for (auto [widget, name] : names)
        widget->setObjectName(QString::fromLatin1(name));
    Bit4->hide();
    Bit4->setEnabled(false);
    AddRows({
        {{}, {ObjName}},
        {{}, {View, Modify}},
        {{}, {Bit4}},
        {{}, {Bit5}},
        {{}, {Bit6}},
        {{}, {Bit7}},
    });
}

void TRightDlg::SetRights(uint8_t rights)
{
    // Keeps the whole byte, since GetRights passes it to RightsByteOf along with the choices read
    // from the controls.
    FShown = rights;
    const TRightsChoice c = RightsChoiceOf(rights);
    View->SetItemIndex(c.View);
    Modify->SetItemIndex(c.Modify);
    Bit4->setChecked(c.Bit4);
    Bit5->setChecked(c.Bit5);
    Bit6->setChecked(c.Bit6);
    Bit7->setChecked(c.Bit7);
}

uint8_t TRightDlg::GetRights()
{
    TRightsChoice c;
    c.View = View->ItemIndex();
    c.Modify = Modify->ItemIndex();
    c.Bit4 = Bit4->isChecked();
    c.Bit5 = Bit5->isChecked();
    c.Bit6 = Bit6->isChecked();
    c.Bit7 = Bit7->isChecked();
    return RightsByteOf(c, FForm, FShown);
}

// An existing right brings its own object and owner, the latter through its group. A new one
// relies on FOwner and the object members set beforehand, as NewRightOn does.
int TRightDlg::ShowModal(TRight* right)
{
    FEdited = right;
    auto& proto = *static_cast<TRight*>(TItemReg::FindProto(TRight::kObjType));
    if (right) {
        FObject = right->Object();
        FOwner = right->Group() ? right->Group()->Owner() : nullptr;
        EditOwnerType = FOwner ? FOwner->ObjType() : 0;
        const int result = EditRecord(right);
        // ShowRecord tells an edited right from a new one by this pointer, so it must not outlive
        // the run.
        FEdited = nullptr;
        return result;
    }
    if (!FOwner)
        throw Exception("NULL pOwner in TRightDlg::SetupDialog()");
    TItemGroup* rights = nullptr;
    // A firm and a user keep their rights group in different places; an owner of any other class
    // raises an exception before the dialog opens.
    if (auto* firm = dynamic_cast<TFirm*>(FOwner))
        rights = firm->Rights;
    else if (auto* user = dynamic_cast<TUser*>(FOwner); user && IsUserType(FOwner->ObjType()))
        rights = user->RightGroup();
    else
        throw Exception("Wrong Owner Type in TRightDlg::ShowModal()");
    // The prototype is shared by all new rights, so it is reset before it gets this owner's group.
    proto.Assign(nullptr);
    proto.SetGroup(rights);
    EditOwnerType = FOwner->ObjType();
    return CreateRecord(&proto);
}

int TRightDlg::NewRightOn(TItem& owner, TItem* object, uint32_t objectId, uint8_t objectWndType)
{
    FOwner = &owner;
    FObject = object;
    // A record supplies its own ID and window type, and the arguments count only without one. For
    // example, a null object with ID 3 and type 0 stands for a system object, which SetObjName
    // names with text 44.
    ObjectID = object ? object->ID() : objectId;
    ObjectWndType = object ? object->WndType() : objectWndType;
    return ShowModal(nullptr);
}

void TRightDlg::ShowRecord(const TItem&)
{
    if (FEdited) {
        // SetupDialog needs the object's ID and type to choose the form, so they are set before
        // the call.
        ObjectID = FObject ? FObject->ID() : FEdited->ObjectID;
        ObjectWndType = FEdited->ObjectWndType;
    }
    SetupDialog();
    if (FEdited) {
        // The edited right's object even where no record stands for it.
        ObjectID = FEdited->ObjectID;
        ObjectWndType = FEdited->ObjectWndType;
        SetRights(FEdited->Rights);
    }
}

void TRightDlg::SetupDialog()
{
    if (!FOwner)
        throw Exception("NULL pOwner in TRightDlg::SetupDialog()");
    if (View->isVisibleTo(this)) {
        View->setEnabled(true);
        View->setFocus();
    }
    setWindowTitle(RightDlgS(422));
    View->setTitle(RightDlgS(423));
    Modify->setTitle(RightDlgS(424));
    View->SetItemText(0, RightDlgS(429));
    View->SetItemText(1, RightDlgS(432));
    View->SetItemText(2, RightDlgS(433));
    Modify->SetItemText(0, RightDlgS(429));
    Modify->SetItemText(1, RightDlgS(430));
    Modify->SetItemText(2, RightDlgS(431));
    for (QCheckBox* box : {Bit4, Bit5, Bit6, Bit7})
        box->setChecked(false);

    // The second argument is false only for a system object, which has neither a record nor a
    // window type.
    FForm = RightsFormFor(FOwner->ObjType(), FObject != nullptr || ObjectWndType != 0, ObjectWndType, ObjectID,
                          Session().CurUserType);
    View->SetItemVisible(2, FForm.Entries == 3);
    Modify->SetItemVisible(2, FForm.Entries == 3);
    View->setVisible(FForm.ViewVisible);
    View->setEnabled(FForm.ViewModifyEnabled);
    Modify->setEnabled(FForm.ViewModifyEnabled);
    Apply(Bit4, FForm.Bit4);
    Apply(Bit5, FForm.Bit5);
    Apply(Bit6, FForm.Bit6);
    Apply(Bit7, FForm.Bit7);
    // A caption of 0 leaves the text of Bit5 as it is.
    if (FForm.Bit5Caption)
        Bit5->setText(RightDlgS(FForm.Bit5Caption));

    // A new right starts from nothing; a broker's from what a broker gives.
    FShown = 0;
    // For a broker both groups start at entry 1 with Bit5 and Bit7 ticked, while Bit4 and Bit6
    // stay clear. For others both groups start at entry 0 with no box ticked. An edited right
    // replaces these values in ShowRecord.
    const int preset = IsBrokUser() ? 1 : 0;
    View->SetItemIndex(preset);
    Modify->SetItemIndex(preset);
    Bit5->setChecked(preset != 0);
    Bit7->setChecked(preset != 0);
    SetObjName();
}

void TRightDlg::SetObjName()
{
    // A record is named by its column 2, and a record without that column is an error.
    if (FObject) {
        const TColumnRef column = FObject->FindCol(2);
        if (!column)
            throw Exception("NULL pCol in TRightDlg::SetObjName()");
        ObjName->setText(codepage::FromCp1251(column->Contents()));
        return;
    }
    // Without a record only the system objects 1, 3, 4 and 5 have names; any other ID, 2 included,
    // raises an exception.
    ObjectWndType = 0;
    switch (ObjectID) {
    case 1: ObjName->setText(RightDlgS(43)); break;
    case 3: ObjName->setText(RightDlgS(44)); break;
    case 4: ObjName->setText(RightDlgS(45)); break;
    case 5: ObjName->setText(RightDlgS(46)); break;
    default: throw Exception("Wrong ObjID in TRightDlg::SetObjName()");
    }
}

void TRightDlg::FillRecord(TItem& copy)
{
    auto& right = static_cast<TRight&>(copy);
    right.Rights = GetRights();
    // These are the dialog's own values as ShowRecord or NewRightOn left them, not something read
    // from the controls.
    right.ObjectID = ObjectID;
    right.ObjectWndType = ObjectWndType;
}

void TRightDlg::NewRight(TItem& owner)
{
    FOwner = &owner;
    // Without a picker only the owner is remembered and no dialog opens.
    if (ObjectPicker)
        ObjectPicker->ShowModal(owner);
}

// The owner and object arguments are not used, because ShowModal gets both from the right itself.
void TRightDlg::EditRight(TRight& right, TItem&, TItem*) { ShowModal(&right); }

bool TRightDlg::IsUser(TItem& owner) { return dynamic_cast<TUser*>(&owner) != nullptr; }

// Gives 0 for an item that is not a user; FirmOrganID does the same for one that is not a firm.
uint32_t TRightDlg::UserFirmID(TItem& user)
{
    auto* u = dynamic_cast<TUser*>(&user);
    return u ? u->FirmID() : 0;
}

uint32_t TRightDlg::FirmOrganID(TItem& firm)
{
    auto* f = dynamic_cast<TFirm*>(&firm);
    return f ? f->OrganID : 0;
}
