/*
 * Shared behaviour of the market tree's levels. A record finds its owner through the group it sits
 * in, so the owner link is worked out again whenever the group or its GID is set. Activation runs
 * both ways: the tree commands go down to the leaves, and each leaf that changes state is counted
 * in its owner, which may switch in turn. Dialogs and child windows are left to hosts, while a
 * change goes out as a request made from the record and an altered copy.
 */
#include "records/market/instr_owner.h"

#include "core/columns/column.h"
#include "core/model/cur_user.h"
#include "core/model/wnd_info.h"
#include "records/instrument/instr_hosts.h"
#include "session/request.h"
#include "core/columns/column_link.h"
#include "core/model/item_group.h"
#include "core/options/option_kinds.h"
#include "core/texts/texts.h"

namespace {
constexpr uint32_t kInstrOwnerSilver = 0xC0C0C0;
constexpr int16_t kMarketObjType = 17;
constexpr uint8_t kGroupsWndType = 3;
constexpr uint8_t kInstrumentsWndType = 4;
} // namespace

TInstrOwner::TInstrOwner(TOpList* opList) : TItem(opList) { SetSortCol(2); }

TInstrOwner::TInstrOwner(uint32_t id, TItemGroup* group) : TItem(id, group)
{
    SetSortCol(2);
    FOwner = OwnerOf(group);
}

TInstrOwner* TInstrOwner::OwnerOf(TItemGroup* group)
{
    return group ? dynamic_cast<TInstrOwner*>(group->Owner()) : nullptr;
}

bool TInstrOwner::Ready() { return false; }

uint32_t TInstrOwner::Color() { return Active() ? 0 : kInstrOwnerSilver; }

void TInstrOwner::SetupOptions()
{
    TItem::SetupOptions();
    // A level whose child window type is 0 gets no such option, so its child group is not filled
    // from here and SetActiveTree takes it for a leaf.
    if (const uint8_t child = ChildWndType())
        AddOption(new TGIDOption(&TInstrOwner::FChildGID, ofCrtUpd, child, &TInstrOwner::FChildGroup));
}

void TInstrOwner::SetupColumns()
{
    TItem::SetupColumns();
    SetupShared();
    if (WndType() == kInstrumentsWndType)
        AddColumn(new TLinkColumn(8, 10, kGroupsWndType, &FOwnerID, 2, 111));
    AddColumn(new TShortStrColumn(2, 0xFFFFFFFF, &FName, 15));
    AddColumn(new TShortRusEngColumn(13, 0xFFFFFFFF, &FFullNameRus, &FFullNameEng, 25));
}

// The owner's ID, which a market has from the server.
void TInstrOwner::SetupShared()
{
    if (ObjType() != kMarketObjType && FOwner)
        FOwnerID = FOwner->ID();
}

void TInstrOwner::SetGID(uint32_t gid)
{
    TItem::SetGID(gid);
    // Without a group the earlier owner is kept, not cleared.
    if (Group())
        FOwner = OwnerOf(Group());
}

void TInstrOwner::SetGroup(TItemGroup* group)
{
    TItem::SetGroup(group);
    if (group)
        FOwner = OwnerOf(group);
}

void TInstrOwner::Assign(TItem* other)
{
    TItem::Assign(other);
    auto* owner = dynamic_cast<TInstrOwner*>(other);
    FOwner = owner ? owner->FOwner : nullptr;
}

bool TInstrOwner::InGroup(uint32_t gid)
{
    // The climb starts at the record itself, so an instrument matches the GID it is listed under
    // as well as those of its group, sector and market.
    for (TInstrOwner* level = this; level; level = level->FOwner)
        if (level->GID() == gid)
            return true;
    return false;
}

void TInstrOwner::SetActive(uint8_t active)
{
    bool refresh = ObjType() == kMarketObjType;
    if (FOwner) {
        // Only a real change of state is counted; activating an active child again leaves the
        // count alone. With two active children, switching one off gives 1 and the owner stays on;
        // switching off the other gives 0 and the owner follows.
        if (active && !Active()) {
            if (!FOwner->Active())
                FOwner->SetActive(1);
            ++FOwner->FActiveChildren;
            refresh = true;
        } else if (!active && Active()) {
            if (--FOwner->FActiveChildren == 0)
                FOwner->SetActive(0);
        }
    }
    // Comes after the counting, which compares the request with the state before the switch.
    TItem::SetActive(active);
    if (refresh)
        RefreshChildren();
}

bool TInstrOwner::HasChildGroup() const { return FChildGroup && FChildGroup->GID() != 0; }

const TShortText& TInstrOwner::FullName() const
{
    return TextSettings().LanguageRus == 1 ? FFullNameRus : FFullNameEng;
}

void TInstrOwner::SetActiveTree(uint8_t active)
{
    if (!FChildGroup) {
        SetActive(active);
        return;
    }
    // An empty child group switches nothing, not even this record, because owners change only
    // through their children.
    for (int i = 0; i < FChildGroup->GetCount(); ++i)
        if (auto* child = dynamic_cast<TInstrOwner*>(FChildGroup->Item(i)))
            child->SetActiveTree(active);
}

void TInstrOwner::OpenChildWindow() { InstrMainHost().GroupOpened(ChildWndType(), FChildGroup); }

void TInstrOwner::OpenChild() { OpenChildWindow(); }

std::string TInstrOwner::ChildCaption()
{
    return HasChildGroup() ? TWndInfo::ShortTitle(ChildWndType()) : std::string();
}

std::string TInstrOwner::CmdText(int command)
{
    switch (command) {
    case 1: return Str(142);
    case 2: return Str(143);
    case 5: return WndType() != kGroupsWndType && IsRootOrOperUser() ? Str(686) : std::string();
    default: return {};
    }
}

void TInstrOwner::DoCommand(int command)
{
    switch (command) {
    case 1: SetActiveTree(1); break;
    case 2: SetActiveTree(0); break;
    case 5:
        if (WndType() != kGroupsWndType)
            MarketAdminEvents().RightsWanted(this);
        break;
    default: break;
    }
}

void TInstrOwner::AddItem(int64_t windowGID) { MarketAdminEvents().ParamsWanted(nullptr, ObjType(), windowGID); }

void TInstrOwner::EditDlg() { MarketAdminEvents().ParamsWanted(this, ObjType(), kNoGridWindow); }

void TInstrOwner::SendChanged(TItem& changed) { TRequest().ProcChgAction(this, &changed, false, 0, false, false); }
