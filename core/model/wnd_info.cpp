#include "core/model/wnd_info.h"

#include "platform/host_slot.h"

#include "core/model/cur_user.h"
#include "platform/exception.h"
#include "core/values/exceptions.h"
#include "core/model/item.h"
#include "core/model/item_group.h"
#include "core/model/prefetch.h"
#include "core/log/decisions.h"
#include "core/log/msgbox.h"
#include "core/log/syslog.h"
#include "core/texts/texts.h"
#include "platform/codepage.h"
#include "core/model/session_values.h"

#include <algorithm>
#include <array>

namespace {

constexpr int kOrdersType = 15;
constexpr int kInfoPeriodicType = 30;
constexpr int kInfoObligationsType = 29;
// The groups whose last records a group's first record is tried next to:
// as many as refreshes run at once.
constexpr size_t kRecentGroups = 8;

std::array<TWndInfo*, MaxWndType + 1> table{};
THostSlot<TWndInfo> filterList;
// Every unfiled list alive: a filtered list given up by the main window may
// still be shown by its window, so it must forget records too.
std::vector<TWndInfo*> unfiledLists;

// One text of the window-type table: a text-table number, or a fixed text
// that reads the same in both languages, or none.
struct TText {
    int Id = 0;
    const char* Fixed = nullptr; // UTF-8
};

struct TTypeTexts {
    TText Title, Short, Element;
};

constexpr TText T(int id) { return {id, nullptr}; }
constexpr TText F(const char* text) { return {0, text}; }
constexpr TText None{};

// Indexed by window type; entry 0 is unused.
constexpr std::array<TTypeTexts, MaxWndType + 1> typeTexts{{
    {None, None, None},
    {T(2), T(91), T(48)},    // 1 markets
    {T(3), T(92), T(49)},    // 2 market sectors
    {T(4), T(93), T(50)},    // 3 groups of instruments
    {T(5), T(94), T(51)},    // 4 instruments
    {T(7), T(95), T(52)},    // 5 foreign currencies
    {T(28), T(99), T(64)},   // 6 money accounts
    {T(29), T(100), T(65)},  // 7 trade accounts
    {T(30), T(101), T(66)},  // 8 position accounts
    {T(9), T(96), T(54)},    // 9 users
    {T(10), T(97), T(56)},   // 10 firms
    {T(11), T(98), T(58)},   // 11 organisations
    {T(8), T(8), T(70)},     // 12 rights
    {T(15), T(102), T(59)},  // 13 quotations
    {T(17), T(104), T(62)},  // 14 deals
    {T(12), T(103), T(61)},  // 15 orders
    {T(13), T(14), T(61)},   // 16 non-active orders
    {T(31), T(106), T(67)},  // 17 message board
    {T(32), T(107), T(68)},  // 18 trades schedule
    {T(33), T(108), T(69)},  // 19 trade history
    {T(109), T(109), T(109)}, // 20 depository
    {T(16), T(102), T(60)},  // 21 direct quotations
    {T(18), T(105), T(63)},  // 22 repo liabilities
    {T(34), T(34), T(34)},   // 23 transit orders
    {T(35), T(35), T(35)},   // 24 parameters of groups
    {T(38), T(38), T(38)},   // 25 valuation prices table
    {T(39), T(39), T(39)},   // 26 non-active transit orders
    {T(40), None, T(40)},    // 27 schedule
    {T(41), None, T(41)},    // 28 reports description
    {T(36), T(36), T(36)},   // 29 market-makers quotations table
    {T(37), T(37), T(37)},   // 30 preliminary periodic quotations
    {F("Graf"), F("Graf"), F("Данные для графиков")},
    {F("GrafHist"), F("GrafHist"), F("Данные для истории графиков")},
    {T(6), T(94), T(51)},    // 33 favourite instruments
    {T(42), F("Repo Payments"), T(42)}, // 34 compensatory payments
}};

bool ValidType(int wndType) { return wndType >= 1 && wndType <= MaxWndType; }

std::string TextOf(const TText& text) { return text.Id ? Str(text.Id) : W1251(text.Fixed); }

bool OneOf(int t, std::initializer_list<int> types)
{
    return std::find(types.begin(), types.end(), t) != types.end();
}

// A record destroyed through its type's list must first leave every list
// that only refers to it.
void DestroyRecord(TItem* item)
{
    TItemGroup::DetachItem(item);
    TWndInfo::DropFromUnfiled(item);
    delete item;
}

// A record that compares equal to one already filed cannot be placed.
void ReportCompareZero(TItem* item, TItem* other)
{
    SysLog("Compare == 0 in TItemGroup::Add()");
    SysLog(" - Inserting item: id " + std::to_string(item->ID()) + ", ObjType " +
           std::to_string(item->ObjType()));
    SysLog(" - Comparing item: id " + std::to_string(other->ID()) + ", ObjType " +
           std::to_string(other->ObjType()));
    // Filing runs while a letter is handled: the notice is read after it.
    Decide({"Compare == 0 in TWndInfo::Add() - look on the system log", "", MB_OK, {}});
}

} // namespace

TWndInfo::TWndInfo(int wndType, bool filed) : FWndType(0)
{
    if (!ValidType(wndType))
        throw Exception("Wrong WndType in TWndInfo constructor");
    FWndType = static_cast<TWndType>(wndType);
    if (filed)
        table[wndType] = this;
    else
        unfiledLists.push_back(this);
}

TWndInfo::~TWndInfo()
{
    if (table[FWndType] == this)
        table[FWndType] = nullptr;
    if (filterList.Get() == this)
        filterList.Install(nullptr);
    std::erase(unfiledLists, this);
}

void TWndInfo::DropFromUnfiled(const TItem* item, const TWndInfo* keep)
{
    for (TWndInfo* list : unfiledLists)
        if (const int index = list == keep ? -1 : list->IndexOf(item); index >= 0)
            list->Delete(index, false);
}

void TWndInfo::SortByText(int columnId)
{
    settle();
    FItems.stableSort([columnId](TItem* a, TItem* b) { return a->CompareText(b, columnId) < 0; });
}

TWndInfo* TWndInfo::Get(int wndType, bool create)
{
    if (!ValidType(wndType))
        return create ? new TWndInfo(wndType) : nullptr; // raises for the type
    if (wndType == kInfoObligationsType && filterList.Get())
        return filterList.Get();
    if (!table[wndType] && create)
        new TWndInfo(wndType); // filed in the table, which keeps it for the run
    return table[wndType];
}

int TWndInfo::Add(TItem* item, TNeighbours* filedBetween)
{
    const int type = item->WndType();
    if (type == kInfoPeriodicType && FWndType != kInfoPeriodicType) {
        // Preliminary periodic orders belong to the orders groups but show
        // in a window type of their own.
        Get(kInfoPeriodicType, true)->Add(item, filedBetween);
        return 0;
    }
    if (type != FWndType)
        return -1;

    // One probe of the index for the ID, whatever comes of the filing.  A
    // record of a new ID that belongs next to the last one filed of its
    // group goes there at once; the search below would find the same place.
    const TRecordsByID::TPlace byID = FByID.Reserve(item->ID());
    TNeighbours around;
    const size_t hint = hintOf(item->GID());
    int low = -1;
    if (byID.Fresh()) {
        low = placeAtHint(hint, item, around);
        // A group's first record: refreshes run in the groups' order, so it
        // mostly goes next to the last record of one of the groups filled
        // just before it (those of another owner may come between), which
        // spares a search of the whole list per group.  The groups filled
        // at once are those whose refreshes run together.
        if (hint == FHintCount)
            low = placeAtRecent(item, around);
    }
    if (low < 0) {
        TItem* same = nullptr;
        low = search(item, around, same);
        if (low < 0) {
            // Refused: the index forgets the ID before anything is reported
            // (a message box runs the event loop).
            FByID.Withdraw(byID, item->ID());
            if (same)
                ReportCompareZero(item, same);
            else
                SysLog("The same ID in TWndInfo::Add()");
            return -1;
        }
    }
    FItems.insert(size_t(low), item);
    FByID.Listed(byID, item);
    noteFiled(hint, item, low, around);
    ++FGidCount[item->GID()];
    if (filedBetween)
        *filedBetween = around;
    return 0;
}

int TWndInfo::search(TItem* item, TNeighbours& around, TItem*& same) const
{
    int low = 0;
    int high = Count() - 1;
    while (low <= high) {
        const int middle = (low + high) / 2;
        TItem* other = FItems[size_t(middle)];
        if (other->ID() == item->ID())
            return -1;
        const int c = other->Compare(item, 0);
        if (c == 0) {
            same = other;
            return -1;
        }
        if (c < 0) {
            low = middle + 1;
            around.Before = other;
        } else {
            high = middle - 1;
            around.After = other;
        }
    }
    return low;
}

size_t TWndInfo::hintOf(uint32_t gid) const
{
    // Newest first: the groups that refresh now were noted last.
    for (size_t hint = FHintCount; hint-- > 0;)
        if (FHintGids[hint] == gid)
            return hint;
    return FHintCount;
}

int TWndInfo::placeAtHint(size_t hint, TItem* item, TNeighbours& around) const
{
    if (hint >= FHintCount)
        return -1;
    // Next to the group's last record: after it (ascending arrival) or
    // before it, both neighbours strictly around the new one.  With a list
    // in order, that is the one place the search finds; a tie is left to
    // the search.
    const int count = Count();
    const int place = FHintPlaces[hint];
    if (place < 0 || place > count)
        return -1;
    TItem* const at = place < count ? FItems[size_t(place)] : nullptr;
    const int c = at ? at->Compare(item, 0) : 1;
    if (c < 0) {
        TItem* const next = place + 1 < count ? FItems[size_t(place + 1)] : nullptr;
        if (next && next->Compare(item, 0) <= 0)
            return -1;
        around = {at, next};
        return place + 1;
    }
    if (c == 0)
        return -1;
    TItem* const before = place > 0 ? FItems[size_t(place - 1)] : nullptr;
    if (before && before->Compare(item, 0) >= 0)
        return -1;
    around = {before, at};
    return place;
}

int TWndInfo::placeAtRecent(TItem* item, TNeighbours& around)
{
    // The group a first record goes after lies as many groups back as the
    // one the previous first record went after, mostly: the kinds of
    // owners (bonds, shares) take turns in a steady pattern.  That one is
    // tried first, then the others newest first.
    const size_t tries = std::min(FHintCount, kRecentGroups);
    const size_t first = FRecentDistance < tries ? FRecentDistance : 0;
    for (size_t n = 0; n < tries; ++n) {
        const size_t distance = n == 0 ? first : n <= first ? n - 1 : n;
        if (const int low = placeAtHint(FHintCount - 1 - distance, item, around); low >= 0) {
            FRecentDistance = distance;
            return low;
        }
    }
    return -1;
}

void TWndInfo::noteFiled(size_t hint, const TItem* item, int place, const TNeighbours& around)
{
    // All of them, used or not: a fixed run the compiler does a few at a time.
    for (int& at : FHintPlaces)
        at += at >= place ? 1 : 0;
    if (hint == FHintCount) {
        if (FHintCount == MaxHints) {
            std::copy(FHintGids.begin() + 1, FHintGids.end(), FHintGids.begin());
            std::copy(FHintPlaces.begin() + 1, FHintPlaces.end(), FHintPlaces.begin());
            std::copy(FHintRecords.begin() + 1, FHintRecords.end(), FHintRecords.begin());
            std::copy(FHintAround.begin() + 1, FHintAround.end(), FHintAround.begin());
            --FHintCount;
        }
        hint = FHintCount++;
        FHintGids[hint] = item->GID();
    }
    FHintPlaces[hint] = place;
    FHintRecords[hint] = item;
    FHintAround[hint] = around;
}

void TWndInfo::expectAtHint(uint32_t gid) const
{
    size_t hint = hintOf(gid);
    if (hint == FHintCount) {
        // A group's first record: the group placeAtRecent tries first.
        if (FRecentDistance >= std::min(FHintCount, kRecentGroups))
            return;
        hint = FHintCount - 1 - FRecentDistance;
    }
    FItems.prefetch(size_t(FHintPlaces[hint]));
    // The line of a record that its compare reads first: the vtable, the
    // numbers and the group.
    const TItem* const records[] = {FHintRecords[hint], FHintAround[hint].Before, FHintAround[hint].After};
    for (const TItem* record : records)
        if (record)
            PrefetchLine(record);
}

template <class Find>
void TWndInfo::removeFound(Find find, bool destroy)
{
    const int index = find(*this);
    if (index >= 0) {
        Delete(index, destroy);
        return;
    }
    if (FWndType == kOrdersType) {
        TWndInfo* periodic = Get(kInfoPeriodicType, true);
        const int other = find(*periodic);
        if (other >= 0) {
            periodic->Delete(other, destroy);
            return;
        }
    }
    throw EWndInfoWrongItem();
}

void TWndInfo::Remove(uint32_t id, bool destroy)
{
    removeFound([id](const TWndInfo& list) { return list.IndexOfID(id); }, destroy);
}

void TWndInfo::Remove(const TItem* item, bool destroy)
{
    removeFound([item](const TWndInfo& list) { return list.IndexOf(item); }, destroy);
}

void TWndInfo::Delete(int index, bool destroy)
{
    TItem* item = Item(index);
    FItems.erase(size_t(index));
    forget(item);
    if (destroy)
        delete item;
}

void TWndInfo::RemoveGroup(uint32_t gid)
{
    // The records leave the list first, so that whatever their destruction
    // sets off finds the list consistent.
    std::vector<TItem*> doomed;
    if (const int* counted = FGidCount.Find(gid)) {
        // The group lists its records in the list's own order, so they are
        // found without a scan of the whole list; a group that does not list
        // them all leaves the scan.
        if (TItemGroup* group = TItemGroup::Find(gid))
            for (int i = group->GetCount() - 1; i >= 0; --i)
                if (TItem* item = group->Item(i); item->GID() == gid && Holds(item))
                    doomed.push_back(item);
        if (int(doomed.size()) != *counted) {
            doomed.clear();
            settle();
            for (size_t i = FItems.size(); i-- > 0;)
                if (FItems[i]->GID() == gid)
                    doomed.push_back(FItems[i]);
        }
        for (TItem* item : doomed) {
            forget(item);
            FGone.push_back(item);
        }
        for (TItem* item : doomed)
            DestroyRecord(item);
    }
    // An orders group's preliminary periodic orders are filed in the type-30
    // list; they go with their group.
    if (FWndType == kOrdersType)
        if (TWndInfo* periodic = table[kInfoPeriodicType]; periodic && periodic->HasGID(gid))
            periodic->RemoveGroup(gid);
    group_notices::ListChanged(FWndType, gid);
}

void TWndInfo::compact() const
{
    const std::less<const TItem*> before;
    std::sort(FGone.begin(), FGone.end(), before);
    FItems.eraseIf([&](TItem* item) { return std::binary_search(FGone.begin(), FGone.end(), item, before); });
    FGone.clear();
}

bool TWndInfo::Holds(const TItem* item) const
{
    return FByID.Holds(item->ID(), item, [&] { return IndexOf(item) >= 0; });
}

void TWndInfo::forget(const TItem* item)
{
    if (int* counted = FGidCount.Find(item->GID()); counted && --*counted <= 0)
        FGidCount.Erase(item->GID());
    FByID.Unlisted(item);
}

TItem* TWndInfo::Item(int index) const
{
    if (index < 0 || index >= Count())
        throw EWndInfoWrongIndex();
    return FItems[size_t(index)];
}

int TWndInfo::IndexOf(const TItem* item) const
{
    settle();
    return FItems.indexOf(item);
}

int TWndInfo::IndexOfID(uint32_t id) const
{
    const TRecordsByID::TEntry byID = FByID.Find(id);
    if (!byID)
        return -1;
    if (byID.Item)
        return IndexOf(byID.Item);
    for (int i = 0; i < Count(); ++i)
        if (FItems[size_t(i)]->ID() == id)
            return i;
    return -1;
}

TItem* TWndInfo::FindItem(uint32_t id) const
{
    const TRecordsByID::TEntry byID = FByID.Find(id);
    if (!byID)
        return nullptr;
    if (TItem* item = byID.Item)
        return item;
    const int index = IndexOfID(id);
    return index < 0 ? nullptr : FItems[size_t(index)];
}

bool TWndInfo::HasGID(uint32_t gid) const
{
    return FGidCount.Contains(gid);
}

std::string TWndInfo::Title(int wndType)
{
    if (!ValidType(wndType))
        throw Exception("Title not defined for this type");
    return TextOf(typeTexts[wndType].Title);
}

std::string TWndInfo::ShortTitle(int wndType)
{
    if (!ValidType(wndType) || (!typeTexts[wndType].Short.Id && !typeTexts[wndType].Short.Fixed))
        throw Exception("ShortTitle not defined for this type: " + std::to_string(wndType));
    return TextOf(typeTexts[wndType].Short);
}

std::string TWndInfo::ElementName(int wndType)
{
    if (!ValidType(wndType))
        throw Exception("ElementName not defined for this type");
    return TextOf(typeTexts[wndType].Element);
}

int TWndInfo::HelpContext(const TWndInfo* list) { return list->FWndType == 4 ? 130 : 120; }

bool TWndInfo::CanAdd(const TWndInfo* list, int64_t windowGID)
{
    const int t = list->FWndType;
    const int u = Session().CurUserType;
    if (OneOf(t, {17, 19, 20, 23, 26, 27}))
        return false;
    if (windowGID < 0)
        return false;
    if (windowGID == 0) {
        if (OneOf(t, {2, 3, 8, 13, 14, 15, 16, 30}))
            return false;
        if (t == 4 && u != 3)
            return false;
    }
    switch (u) {
    case 1: return true;
    case 2: return t < 13 || t > 16;
    case 3: return OneOf(t, {4, 8, 9}) || (t >= 12 && t <= 16);
    case 6: return (t >= 6 && t <= 10) || t == 12;
    default: return false;
    }
}

bool TWndInfo::CanDelete(const TWndInfo* list)
{
    const int t = list->FWndType;
    if (OneOf(t, {8, 14, 16, 19, 20, 27, 34}))
        return false;
    if (t == 26)
        return true;
    switch (Session().CurUserType) {
    case 1:
    case 2: return true;
    case 3: return OneOf(t, {12, 13, 15, 17});
    case 6: return OneOf(t, {6, 7, 9, 10, 12, 13, 23});
    default: return false;
    }
}

TItem* FindItem(int wndType, uint32_t id)
{
    TWndInfo* list = TWndInfo::Get(wndType, false);
    return list ? list->FindItem(id) : nullptr;
}

TWndInfo* GetFilterWndInfo() { return filterList.Get(); }
TWndInfo* SetFilterWndInfo(TWndInfo* list) { return filterList.Install(list); }
