/*
 * Keeps what one owner may do with one object, and guides the user in adding, editing and sorting
 * such rights. The owner comes from the record's group and is remembered when the columns are
 * built; the object is looked up by window type and ID when first needed. AddItem and EditDlg put
 * the owner's type into the installed host before they open its dialogs, because the rights editor
 * reads it there.
 */
#include "records/rights/right.h"

#include "platform/host_slot.h"

#include "core/columns/column.h"
#include "core/model/cur_user.h"
#include "platform/exception.h"
#include "core/model/item_group.h"
#include "core/columns/column.h"
#include "core/log/msgbox.h"
#include "core/texts/texts.h"
#include "core/model/wnd_info.h"
#include "core/model/session_values.h"

namespace {

constexpr uint32_t kRightAll = 0xFFFFFFFFu;
constexpr uint32_t kRightFirmsGID = 4;
TRightsHost rightBaseHost;
THostSlot<TRightsHost> rightHost{rightBaseHost};

// Two rights of one owner never compare equal.  The groups compare a filed
// record with the one being filed, so a tie puts the later right after.
constexpr int kTie = -1;

// The cast is unchecked, so this may be called on TRight items only; SetupOptions passes it along
// with the Rights option.
int RightOwnerType(TItem* item) { return static_cast<TRight*>(item)->OwnerType(); }

// Narrower than TRightsHost::IsUser, which also accepts types 5 and 6.
bool IsUserOwnerType(int type) { return type == 7 || type == 9 || type == 87 || type == 88; }

} // namespace

bool TRightsHost::IsUser(TItem& owner)
{
    switch (owner.ObjType()) {
    case 5: case 6: case 7: case 9: case 87: case 88: return true;
    default: return false;
    }
}

TRightsHost* SetRightsHost(TRightsHost* h) { return rightHost.Install(h); }
TRightsHost& RightsHost() { return rightHost(); }

void TRight::SetupOptions()
{
    TItem::SetupOptions();
    TRightsHost& h = RightsHost();
    // The place of the rights byte in the wire value depends on the owner's kind, so the option
    // needs a way to ask for it.
    AddOption(new TRtOption(&TRight::Rights, 15, &h, RightOwnerType));
    AddOption(new TIDOption(&TRight::ObjectID, 3, kSent));
    AddOption(new TWndTypeOption(&TRight::ObjectWndType, kSent));
}

void TRight::SetupColumns()
{
    // Owner() returns this pointer from now on. The object is dropped too, and Object() finds it
    // again on demand.
    FOwner = Group() ? Group()->Owner() : nullptr;
    FObject = nullptr;
    AddColumn(new TRtObjColumn(&ObjectID, this, kRightAll));
    // Mask 3 covers the View bits 0-1 and mask 12 the Modify bits 2-3.
    AddColumn(new TRt3Column(37, kRightAll, &Rights, 3));
    AddColumn(new TRt3Column(38, kRightAll, &Rights, 12));
    // Bit 5 (mask 32) goes under a different column for each kind of owner. Without an owner the
    // kind is unknown, so all of these columns are added.
    const int type = FOwner ? FOwner->ObjType() : 0;
    if (!FOwner || type == 34)
        AddColumn(new TRt2Column(42, kRightAll, &Rights, 32));
    if (!FOwner || IsUserOwnerType(type)) {
        AddColumn(new TRt2Column(41, kRightAll, &Rights, 32));
        AddColumn(new TRt2Column(169, kRightAll, &Rights, 64));
    }
    if (!FOwner || type == 6)
        AddColumn(new TRt2Column(39, kRightAll, &Rights, 32));
}

TItem* TRight::Owner()
{
    if (FOwner)
        return FOwner;
    if (!Group())
        throw Exception("NULL OutGrp in TRight::Owner()");
    // This result is not remembered, and it is null when the group has no owner.
    return Group()->Owner();
}

int TRight::OwnerType()
{
    TItem* owner = Owner();
    if (!owner)
        throw Exception("NULL pOwner in TRight::OwnerType()");
    return owner->ObjType();
}

TItem* TRight::Object()
{
    // Window type 0 means there is no item to find. A failed search leaves FObject null, so the
    // next call searches again.
    if (!FObject && ObjectWndType != 0)
        FObject = FindItem(ObjectWndType, ObjectID);
    return FObject;
}

void TRight::ReadFrom(TLetter& letter, uint32_t flag)
{
    TItem::ReadFrom(letter, flag);
    if (flag == 2) {
        // The read may have changed ObjectID or ObjectWndType, so the remembered object would be
        // stale.
        FObject = nullptr;
        Object();
    }
}

void TRight::AddItem(int64_t windowGID)
{
    // The owner of the window's group is the one that gets the new right.
    TItemGroup* group = windowGID > 0 ? TItemGroup::Find(static_cast<uint32_t>(windowGID)) : nullptr;
    TItem* owner = group ? group->Owner() : nullptr;
    if (!owner)
        return;
    // The owner's kind decides who may go on: a firm (34) needs a root, operator or broker user,
    // an operator (6) needs root. A user without that role is turned away silently, while an
    // unknown kind raises an exception.
    const int type = owner->ObjType();
    if (IsUserOwnerType(type)) {
        // any user may give rights to these
    } else if (type == 34) {
        if (!IsRootOrOperUser() && !IsBrokUser())
            return;
    } else if (type == 6) {
        if (!IsRootUser())
            return;
    } else {
        throw Exception("Wrong Owner Type in TRight::AddItem()");
    }
    TRightsHost& h = RightsHost();
    // The checks below concern users, so a right for a firm goes straight to the dialog.
    if (type != 34) {
        if (!h.IsUser(*owner))
            return;
        // Checks on this side only guide the user; the server decides.
        if (const TColumnRef login = owner->FindCol(3); login && login->Contents() == Session().CurUserNick) {
            MsgBox(Str(704), "", MB_OK);
            return;
        }
        // A broker may go on only when the owner's firm and his own belong to the same
        // organisation. If either firm is not found, he is refused as well.
        if (IsBrokUser()) {
            TItemGroup* firms = TItemGroup::Find(kRightFirmsGID);
            TItem* firm = firms ? firms->FindItem(h.UserFirmID(*owner)) : nullptr;
            TItem* own = firms ? firms->FindItem(Session().CurUserFirmID) : nullptr;
            if (!firm || !own || h.FirmOrganID(*firm) != h.FirmOrganID(*own))
                throw Exception(Str(852));
        }
    }
    h.EditOwnerType = type;
    h.NewRight(*owner);
}

void TRight::EditDlg()
{
    TItem* owner = Owner();
    if (!owner)
        return;
    TRightsHost& h = RightsHost();
    h.EditOwnerType = owner->ObjType();
    // Object() can be null here, for a system object or one that is not found.
    h.EditRight(*this, *owner, Object());
}

int TRight::Compare(TItem* other, int columnId)
{
    auto* that = dynamic_cast<TRight*>(other);
    if (!that)
        throw Exception("Wrong Item type in TRight::Compare()");
    TItem* owner = Owner();
    if (!owner)
        throw Exception("NULL pOwner in TRight::Compare()");
    TItem* otherOwner = that->Owner();
    // Rights of different owners follow the order of their owners; a right whose owner is missing
    // comes first.
    if (owner != otherOwner)
        return otherOwner ? owner->Compare(otherOwner, 0) : 1;

    const int type = owner->ObjType();
    if (type != 6 && type != 34 && !IsUserOwnerType(type))
        throw Exception("Wrong Owner type in TRight::Compare()");
    // Operator rights may refer to system objects that have no item, so they are ordered by
    // ObjectID alone.
    TItem* a = type == 6 ? nullptr : Object();
    TItem* b = type == 6 ? nullptr : that->Object();
    // With both objects known, the order is by their owner of window type 1, then of type 2, then
    // by the object's own window type: within the same two owners, type 4 comes before type 7. The
    // columnId matters only where one of those owners is missing.
    if (a && b) {
        TItem* ma = a->FindOwner(1);
        TItem* mb = b->FindOwner(1);
        if (!ma || !mb)
            return TItem::Compare(other, columnId);
        if (ma != mb)
            return ma->Compare(mb, 0);
        TItem* sa = a->FindOwner(2);
        TItem* sb = b->FindOwner(2);
        if (!sa || !sb)
            return TItem::Compare(other, columnId);
        if (sa != sb)
            return sa->Compare(sb, 0);
        if (ObjectWndType != that->ObjectWndType)
            return ObjectWndType < that->ObjectWndType ? -1 : 1;
        return kTie;
    }
    // Reached for operator rights, or when at least one object is not found.
    if (ObjectID != that->ObjectID)
        return ObjectID < that->ObjectID ? -1 : 1;
    return kTie;
}

void RegisterRightClass() { RegisterItemClass<TRight>(); }
