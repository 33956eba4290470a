/*
 * Implements the base behaviour of a trading record and the per-class registries that create
 * records. A registry sits in a table indexed by object type; its New builds the record, hands it
 * the class's option list, then calls GiveColumns, so a record made by the constructor alone has
 * neither. Field traffic (read, write, compare, copy) goes through that option list, while display
 * and sorting go through a column table. That table is either owned by the record or borrowed from
 * the registry's layouts, with FOwnsColumns telling which. Groups and records refer to each other:
 * a record sits in one group and owns a chain of child groups.
 */
#include "core/model/item.h"

#include "platform/exception.h"
#include "core/values/exceptions.h"
#include "core/model/item_group.h"
#include "core/columns/column_link.h"
#include "core/model/group_host.h"
#include "core/wire/letter.h"
#include "core/model/session_link.h"
#include "core/model/first_load.h"
#include "core/options/op_list.h"
#include "core/options/option_kinds.h"

#include <algorithm>
#include <array>

namespace {

// Upper bound for a sort column. FindCol accepts IDs up to 255, so a column from 224 to 255 can be
// read but not sorted by.
constexpr int kMaxColumnId = 223;
constexpr uint8_t kInstrumentWndType = 4;

// Built on first call, so registration doesn't depend on the order in which static objects are
// initialised.
std::array<std::unique_ptr<TItemReg>, 256>& Table()
{
    static std::array<std::unique_ptr<TItemReg>, 256> table{};
    return table;
}

} // namespace

// ---- TItem ------------------------------------------------------------------

TItem::TItem(TOpList* opList) : FOpList(opList) {}

TItem::TItem(uint32_t id, TItemGroup* group) : FID(id)
{
    if (!group)
        throw Exception("NULL pGrp in TItem::TItem()");
    FGID = group->GID();
    FGroup = group;
}

TItem::~TItem()
{
    DetachActions();
    FLinks.Reset();
    if (FOwnsColumns)
        delete FColumns;
    // Child groups go next, and their teardown may still reach this record. With the table null,
    // FindCol answers empty and Name falls back to the ID, rather than reading a freed table.
    FColumns = nullptr;
    FOwnsColumns = false;
    DeleteChildGroups();
}

void TItem::DeleteChildGroups()
{
    TItemGroup* group = FFirstChild;
    // The chain is unhooked before any group dies, so a walk over the children during the teardown
    // finds none. Each group's successor is read before the group is deleted.
    FFirstChild = nullptr;
    while (group) {
        TItemGroup* next = group->NextChild();
        // Must precede the delete: the group's destructor runs EndRefresh, which asks a remaining
        // owner for its name when the debug log is on.
        group->ForgetOwner();
        delete group;
        group = next;
    }
}

bool TItem::Disabled() { return FDisabled != 0; }
bool TItem::Active() { return FActive != 0 && FDisabled == 0; }
bool TItem::Ready() { return Active(); }
uint32_t TItem::Color() { return FDisabled ? 0xC0C0C0u : 0u; }

void TItem::SetupOptions()
{
    // Every class's field list starts with two reserved positions.
    AddOption(new TNoOption);
    AddOption(new TNoOption);
}

void TItem::SetupColumns() {}
TItem* TItem::Firm() { return nullptr; }
TItem* TItem::Organ() { return nullptr; }
bool TItem::Allowed() { return true; }
TFix4 TItem::Price2() { return TFix4(); }
uint8_t TItem::Kind() { return 0; }
TFix4 TItem::Price() { return TFix4(); }
uint8_t TItem::Mark() { return 0; }

// Find gives null for an unknown number, so FGID can name a group while FGroup is null. Neither
// this nor SetGroup touches a group's list of records.
void TItem::SetGID(uint32_t gid)
{
    FGID = gid;
    FGroup = TItemGroup::Find(gid);
}

void TItem::SetGroup(TItemGroup* group)
{
    FGroup = group;
    FGID = group ? group->GID() : 0;
}

int16_t TItem::ObjType() { return -1; }

void TItem::ReadFrom(TLetter& letter, uint32_t flag)
{
    FOpList->ReadFrom(letter, this, flag);
    if (flag == 8)
        TItemGroup::RecordChanged(this);
    // AfterCreate is held back for records that arrive during the first load.
    if (flag == 2 && FirstLoadDone())
        FOpList->AfterCreate(this);
}

void TItem::WriteTo(TLetter& letter, TBinding binding) { FOpList->WriteTo(letter, *this, binding); }
void TItem::ChgMask(TMask& mask, TItem& changed) { FOpList->ChgMask(mask, *this, changed); }
void TItem::Mask(TMask& mask, uint32_t flag, TBinding binding) { FOpList->Mask(mask, flag, binding); }
void TItem::Mask(TMask& mask, uint32_t flag) { Mask(mask, flag, TBinding::Dialog); }

// Copies identity and option fields only: columns, sort column, marks and the active flag stay as
// they were, and the record isn't added to the group's list.
void TItem::Assign(TItem* other)
{
    if (!other) {
        Clear();
        return;
    }
    FID = other->FID;
    FGID = other->FGID;
    FGroup = other->FGroup;
    FOpList->CopyFrom(this, other);
}

void TItem::Clear() { FOpList->Clear(this); }
void TItem::CreateRefused() {}

TItem* TItem::Instrument()
{
    if (!FGroup)
        return nullptr;
    TItem* owner = FGroup->Owner();
    return owner && owner->WndType() == kInstrumentWndType ? owner : nullptr;
}

bool TItem::InGroup(uint32_t gid) { return FGID == gid; }

std::string TItem::Name()
{
    if (const TColumnRef column = FindCol(2))
        return column.Contents();
    if (const TColumnRef column = FindCol(3))
        return column.Contents();
    return std::to_string(FID);
}

void TItem::Received() {}

void TItem::SetActive(uint8_t active)
{
    // Compares raw values, so going from 1 to 2 still sends a change notice although both count as
    // active.
    if (active == FActive)
        return;
    FActive = active;
    TItemGroup::RecordChanged(this);
}

void TItem::OpenChild() {}
std::string TItem::ChildCaption() { return {}; }
void TItem::DoCommand(int) {}
void TItem::AddItem(int64_t) {}
void TItem::SendDel() { RecordRequests().SendDelete(this); }
void TItem::EditDlg() {}
std::string TItem::CmdText(int) { return {}; }

void TItem::RefreshChildren()
{
    for (TItemGroup* group = FFirstChild; group; group = group->NextChild())
        group->Refresh();
}

uint32_t TItem::CmdMask() { return 0; }

// Orders by group, then by column, then by ID. Column 0 or one above 223 means this record's own
// sort column; if that is 0 too, or either side lacks the column, the ID decides. The result is
// never 0: equal IDs give 1.
int TItem::Compare(TItem* other, int columnId)
{
    if (FGroup && other->FGroup && FGroup != other->FGroup) {
        int byGroup = FGroup->CompareGroups(other->FGroup);
        if (byGroup != 0)
            return byGroup;
    }
    if (columnId == 0 || columnId > kMaxColumnId)
        columnId = FSortCol;
    if (columnId >= 1 && columnId <= kMaxColumnId) {
        const TColumnRef mine = FindCol(columnId);
        const TColumnRef theirs = other->FindCol(columnId);
        if (mine && theirs) {
            int c = mine.CompareTo(theirs);
            if (c < 0)
                return -1;
            if (c > 0)
                return 1;
        }
    }
    return FID < other->FID ? -1 : 1;
}

int TItem::CompareText(TItem*, int) { return 0; }
int TItem::LayoutKey() { return -1; }
void TItem::SetupShared() {}

void TItem::AddOption(TOption* option) { FOpList->Add(option); }

void TItem::SetFavourite(uint8_t favourite)
{
    if (favourite != FFavourite)
        FFavourite = favourite;
}

bool TItem::DiffersFrom(TItem& changed) { return FOpList->Differs(*this, changed); }

std::unique_ptr<TItem> TItem::Copy()
{
    TItemReg* reg = TItemReg::Find(ObjType());
    if (!reg)
        throw Exception("No record class " + std::to_string(ObjType()) + " in TItem::Copy()");
    return reg->NewCopy(*this);
}

void TItem::AddColumn(TColumn1* column)
{
    // Takes ownership before the checks, so the column is freed when one of them throws.
    std::unique_ptr<TColumn1> owned(column);
    // Other records read a shared table too, so a column added here would appear in all of them.
    if (FColumns && !FOwnsColumns)
        throw Exception("Adding Column to a record of a shared layout");
    if (FID == 0)
        // A prototype keeps only what the grid header needs.
        owned = std::make_unique<TColumn1>(*owned);
    if (!FOwnsColumns) {
        FColumns = new TColumnTable;
        FOwnsColumns = true;
    }
    // Taken before the move, which empties owned; the column itself lives on in the table. A
    // prototype's column was just cut down to a plain TColumn1, so it gets no link value.
    const auto* link = dynamic_cast<const TLinkColumn*>(owned.get());
    OwnColumns().Add(std::move(owned));
    if (link)
        link->Attach(this, FLinks.Add(this));
}

// Ends in one of three ways: an equal layout exists and replaces the record's own table, the list
// is full and the record keeps its own, or the table passes to the list and the record goes on
// reading it.
void TItem::ShareColumns(std::vector<std::unique_ptr<TColumnTable>>& layouts, const void* start,
                         size_t size)
{
    if (!FOwnsColumns)
        return;
    for (const auto& layout : layouts)
        if (layout->SameLayout(*FColumns)) {
            delete FColumns;
            FColumns = layout.get();
            FOwnsColumns = false;
            return;
        }
    if (layouts.size() >= kMaxLayouts)
        return;
    OwnColumns().Share(this, start, size);
    layouts.emplace_back(&OwnColumns());
    // The list now deletes the table; leaving the flag set would make the record's destructor
    // delete it again.
    FOwnsColumns = false;
}

// The record made the table it owns, so it may change it.
TColumnTable& TItem::OwnColumns() { return const_cast<TColumnTable&>(*FColumns); }

// The record only borrows the layout, which must outlive it. Link values are made first, one per
// link column, because Attach needs the value at the same place.
void TItem::UseLayout(const TColumnTable& layout, TLinkRoom room)
{
    if (FColumns)
        throw Exception("A record with columns given a shared layout");
    FColumns = &layout;
    const size_t count = layout.LinkCount();
    FLinks.Make(this, count, room);
    for (size_t place = 0; place < count; ++place)
        layout.LinkAt(place)->Attach(this, FLinks[place]);
}

TColumnRef TItem::Col(int index)
{
    if (index < 0 || index >= ColCount())
        throw Exception("Column index out of bounds in TItem::Col()");
    return TColumnRef(FColumns->At(index), this);
}

// Every sort of a grid's records asks for columns by ID: an index the table
// gave needs no second check.
TColumnRef TItem::FindCol(int columnId)
{
    const int index = FColumns && columnId >= 0 && columnId <= 255 ? FColumns->IndexOf(columnId) : -1;
    return index < 0 ? TColumnRef() : TColumnRef(FColumns->At(index), this);
}

void TItem::SetSortCol(int columnId)
{
    if (columnId <= 0 || columnId > kMaxColumnId)
        throw EColumnUnknown();
    FSortCol = static_cast<uint8_t>(columnId);
}

// Counts from 0 and gives null past the end: with two children, n = 2 steps from the first to the
// second to null.
TItemGroup* TItem::ChildGroup(int n) const
{
    TItemGroup* group = FFirstChild;
    for (int i = 0; group && i < n; ++i)
        group = group->NextChild();
    return n < 0 ? nullptr : group;
}

int TItem::ChildGroupCount() const
{
    int n = 0;
    for (TItemGroup* group = FFirstChild; group; group = group->NextChild())
        ++n;
    return n;
}

// Appends at the end, so the numbers ChildGroup uses for earlier children don't shift. The
// record's destructor deletes the group.
void TItem::AddChildGroup(TItemGroup* group)
{
    if (!FFirstChild) {
        FFirstChild = group;
        return;
    }
    TItemGroup* last = FFirstChild;
    while (TItemGroup* next = last->NextChild())
        last = next;
    last->SetNextChild(group);
}

// The search starts with the record itself, so a record of the wanted type returns itself, not an
// ancestor.
TItem* TItem::FindOwner(uint8_t wndType)
{
    TItem* item = this;
    while (item) {
        if (item->WndType() == wndType)
            return item;
        if (!item->FGroup)
            return nullptr;
        item = item->FGroup->Owner();
    }
    return nullptr;
}

// Takes the record out without destroying it and adds it again, which finds its new place. Group
// listeners see a removal followed by an addition. The result is a status, 0 or -1, not the new
// index.
int TItem::Resort()
{
    if (!FGroup)
        return -1;
    int index = FGroup->IndexOf(this);
    if (index < 0)
        return -1;
    FGroup->RemoveAt(index, false);
    return FGroup->Add(this);
}

void TItem::DetachActions() { PendingActions().ItemDeleted(this); }

// ---- TItemReg ---------------------------------------------------------------

TItemReg::TItemReg() : FOpList(std::make_unique<TOpList>()) {}

TItemReg::~TItemReg()
{
    if (FProto)
        FProto->SetGroup(nullptr);
    FProto.reset(); // before the option list it uses
}

void TItemReg::Register(std::unique_ptr<TItemReg> registry)
{
    // The cast lets one test catch negatives as well: the base class's -1 becomes 65535 and is
    // refused.
    auto type = static_cast<uint16_t>(registry->Proto()->ObjType());
    if (type > 255)
        throw Exception("Wrong ObjType in TItemReg::Register()");
    std::unique_ptr<TItemReg>& entry = Table()[type];
    if (entry)
        throw Exception("Duplicate ObjType in TItemReg::Register()");
    entry = std::move(registry);
}

TItemReg* TItemReg::Find(int objType)
{
    if (objType < 0 || objType > 255)
        return nullptr;
    return Table()[objType].get();
}

TItem* TItemReg::FindProto(int objType)
{
    TItemReg* registry = Find(objType);
    return registry ? registry->Proto() : nullptr;
}

TItem* TItemReg::NewItem(int objType, uint32_t id, TItemGroup* group)
{
    TItemReg* registry = Find(objType);
    return registry ? registry->New(id, group) : nullptr;
}

void TItemReg::SetupColumns(TItem* item) { item->SetupColumns(); }

// A record of ID 0 (a dialog's new record) keeps plain columns, as a
// prototype does: it neither reads nor gives a keyed layout.
void TItemReg::GiveColumns(TItem& item, void* start, size_t size, size_t links)
{
    // The key must be known before the columns exist, since a match skips SetupColumns entirely.
    const int key = item.ID() != 0 ? item.LayoutKey() : -1;
    if (key >= 0)
        for (const TKeyedLayout& keyed : FKeyed)
            if (keyed.Key == key) {
                item.SetupShared();
                // The link room begins right behind the record, at start + size, in the block
                // TReg::New allocated.
                item.UseLayout(*keyed.Layout, TLinkRoom{static_cast<char*>(start) + size, links});
                return;
            }
    item.SetupColumns();
    item.ShareColumns(FLayouts, start, size);
    // The key is remembered only if the table was really shared. Once the class has its 8 layouts,
    // a record with a new one keeps its own table, and later records of that key build theirs too.
    if (key >= 0)
        if (const TColumnTable* layout = item.SharedLayout()) {
            FKeyed.push_back(TKeyedLayout{key, layout});
            // Only grows, and serves records made later: after keyed layouts with 2 and 5 links,
            // each new record with a nonzero ID gets room for 5.
            FLinkRoom = std::max(FLinkRoom, layout->LinkCount());
        }
}

// Only prototypes are asked, because the option list belongs to the class; a second run would add
// every option again.
void TItemReg::SetupAllOptions()
{
    for (const auto& registry : Table())
        if (registry)
            registry->FProto->SetupOptions();
}

void TItemReg::DestroyAll()
{
    auto& table = Table();
    // Entries become null one at a time, so Find still reaches the lower object types and gives
    // null for those already gone.
    for (auto it = table.rbegin(); it != table.rend(); ++it)
        it->reset();
}
