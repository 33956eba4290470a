#include "core/model/item_group.h"

#include "core/columns/column_link.h"
#include "core/values/date_time.h"
#include "core/values/local_clock.h"
#include "platform/exception.h"
#include "core/model/group_host.h"
#include "core/model/item.h"
#include "core/columns/column.h"
#include "core/log/debug_log.h"
#include "core/log/syslog.h"
#include "core/model/wnd_info.h"
#include "platform/codepage.h"
#include "core/model/session_link.h"
#include "core/model/session_values.h"

#include <QString>
#include <algorithm>
#include <array>
#include <ctime>

namespace {

constexpr int kSectorType = 2;
constexpr int kGroupsType = 3;
constexpr int kGroupInstrumentType = 4;
constexpr int kGroupObligationsType = 29;
constexpr int kDebugGroups = 128;

// Every group, ascending by GID.  A destroyed group leaves a hole that keeps
// its GID, so the list stays searchable: a logout destroys tens of thousands
// of groups, and closing each gap at once moved the rest of the list every
// time.  The holes go when they make up half of the list.
struct TGroupSlot {
    uint32_t Gid;
    TItemGroup* Group; // none: a hole
};
std::vector<TGroupSlot> groupSlots;
size_t holes = 0;
std::vector<TItemGroup*> listed; // the groups of the slots, for Groups()
bool listedStale = false;
TIdMap<TItemGroup*> groupByGid;  // the same groups, found by GID without a search
// The groups found last, by the low bits of their numbers: every record of
// a load asks for its group a few times, and the groups asked for are the
// few whose refreshes run, while their entries in groupByGid, scattered
// over a table larger than the cache, would come from memory each time.
// Holds live groups only: a group leaves it as it is destroyed.
struct TRecentGroup {
    uint32_t Gid = 0;
    TItemGroup* Group = nullptr;
};
std::array<TRecentGroup, 32> recentGroups;
TRecentGroup& RecentSlot(uint32_t gid) { return recentGroups[gid % recentGroups.size()]; }
TItemGroup* oldest = nullptr;    // refresh queue: refreshes start here
TItemGroup* newest = nullptr;    // and groups join here
int inFlight = 0;
uint32_t refreshCounter = 0;     // never reset: the first refresh of the run is 1
bool inFullUpdate = false;
bool inFirstUpdate = true;
// What is held back while a first full update runs (AtFirstUpdateEnd).
std::vector<void (*)()> firstUpdateEndWork;

std::vector<TGroupSlot>::iterator LowerBound(uint32_t gid)
{
    return std::lower_bound(groupSlots.begin(), groupSlots.end(), gid,
                            [](const TGroupSlot& s, uint32_t id) { return s.Gid < id; });
}

// Column 2 (the code or name), compared the way the platform's locale sorts.
QString SortText(TItem* item)
{
    const TColumnRef column = item->FindCol(2);
    return column ? codepage::FromCp1251(column->Contents()) : QString();
}

int CompareSortTexts(const QString& a, const QString& b) { return QString::localeAwareCompare(a, b); }

std::string PathOf(TItem* item)
{
    TItemGroup* group = item->Group();
    if (!group)
        return "???";
    std::string part = std::to_string(item->WndType()) + ":" + item->Name();
    TItem* owner = group->Owner();
    return owner ? PathOf(owner) + "|" + part : part;
}

void Debug(const std::string& text)
{
    if (DebugOn(kDebugGroups))
        DebugWrite(std::string(ClockTimeStr()) + text);
}

} // namespace

// ---- construction and destruction ----------------------------------------

TItemGroup::TItemGroup(uint32_t gid, int wndType, TItem* owner) : FOwner(owner), FGID(gid)
{
    auto place = LowerBound(gid);
    const bool hole = place != groupSlots.end() && place->Gid == gid;
    if (hole && place->Group)
        throw Exception("Item Group " + std::to_string(gid) + " already exists!");
    FWndInfo = TWndInfo::Get(wndType, true);
    DebugLine("): Created");
    if (hole) {
        place->Group = this;
        --holes;
    } else {
        groupSlots.insert(place, TGroupSlot{gid, this});
    }
    listedStale = true;
    groupByGid[gid] = this;
    Refresh();
}

TItemGroup::~TItemGroup()
{
    EndRefresh();
    PendingActions().GroupDeleted(this);
    FWndInfo->RemoveGroup(FGID);
    // Only references are left: group 22 refers to records of other groups.
    FItems.clear();
    FByID.Clear();
    LeaveQueue();
    auto place = LowerBound(FGID);
    if (place != groupSlots.end() && place->Group == this) {
        place->Group = nullptr;
        listedStale = true;
        groupByGid.Erase(FGID);
        if (TRecentGroup& recent = RecentSlot(FGID); recent.Group == this)
            recent = {};
        if (++holes * 2 > groupSlots.size()) {
            std::erase_if(groupSlots, [](const TGroupSlot& s) { return !s.Group; });
            holes = 0;
        }
    }
    group_notices::Tell(caGroupGone, *this, nullptr);
    group_notices::Forget(*this);
}

// ---- contents --------------------------------------------------------------

uint8_t TItemGroup::WndType() const { return FWndInfo->WndType(); }

int TItemGroup::GetCount(const TItemGroup* group)
{
    if (!group)
        throw Exception("Wrong this in TItemGroup::GetCount()");
    return group->GetCount();
}

int TItemGroup::ShownCount() const
{
    return static_cast<int>(std::count_if(FItems.begin(), FItems.end(),
                                          [](TItem* item) { return item->Allowed(); }));
}

int TItemGroup::ShownCount(const TItemGroup* group)
{
    if (!group)
        throw Exception("Wrong this in TItemGroup::GetCount()");
    return group->ShownCount();
}

int TItemGroup::ShownIndex(TItem* item) const
{
    int shown = 0;
    for (TItem* each : FItems) {
        if (each == item)
            return shown;
        if (each->Allowed())
            ++shown;
    }
    return -1;
}

int TItemGroup::IndexOf(const TItem* item) const
{
    // From the end: records mostly leave newest first.
    auto it = std::find(FItems.rbegin(), FItems.rend(), item);
    return it == FItems.rend() ? -1 : static_cast<int>(FItems.rend() - it) - 1;
}

int TItemGroup::IndexOfID(uint32_t id) const
{
    if (!indexed()) {
        for (int i = 0; i < GetCount(); ++i)
            if (FItems[i]->ID() == id)
                return i;
        return -1;
    }
    const TRecordsByID::TEntry byID = FByID.Find(id);
    if (!byID)
        return -1;
    if (byID.Item)
        return IndexOf(byID.Item);
    for (int i = 0; i < GetCount(); ++i)
        if (FItems[i]->ID() == id)
            return i;
    return -1;
}

TItem* TItemGroup::FindItem(uint32_t id) const
{
    if (!indexed()) {
        for (TItem* item : FItems)
            if (item->ID() == id)
                return item;
        return nullptr;
    }
    const TRecordsByID::TEntry byID = FByID.Find(id);
    if (!byID)
        return nullptr;
    if (TItem* item = byID.Item)
        return item;
    const int index = IndexOfID(id);
    return index < 0 ? nullptr : FItems[index];
}


TItemGroup* TItemGroup::Find(uint32_t gid)
{
    TRecentGroup& recent = RecentSlot(gid);
    if (recent.Group && recent.Gid == gid)
        return recent.Group;
    TItemGroup* const* group = groupByGid.Find(gid);
    if (!group)
        return nullptr;
    recent = {gid, *group};
    return *group;
}

TItemGroup* TItemGroup::FindByKey(const std::string& key)
{
    for (const TGroupSlot& slot : groupSlots)
        if (slot.Group && slot.Group->Key() == key)
            return slot.Group;
    return nullptr;
}

std::string TItemGroup::Key() const
{
    std::string key = std::to_string(WndType());
    if (FOwner)
        key += "|" + PathOf(FOwner);
    return key;
}

const std::vector<TItemGroup*>& TItemGroup::Groups()
{
    if (listedStale) {
        listed.clear();
        for (const TGroupSlot& slot : groupSlots)
            if (slot.Group)
                listed.push_back(slot.Group);
        listedStale = false;
    }
    return listed;
}

int TItemGroup::Add(TItem* item)
{
    // The window-type list decides first: a refused record is destroyed by
    // the caller, so it must not be left behind in the favourites group.
    TWndInfo::TNeighbours around;
    if (FWndInfo->Add(item, &around) != 0)
        return -1;
    AddFavourite(this, item);

    int low = placeBetween(around.Before, around.After);
    if (low < 0)
        low = search(item);
    // Room for a few at first: most groups hold a handful of records, and
    // growing one by one reallocates five times on the way to ten.
    if (FItems.capacity() == 0)
        FItems.reserve(4);
    FItems.insert(FItems.begin() + low, item);
    FLastAdded = low;
    noteJoined(item);
    group_notices::Tell(caAdd, *this, item);

    if (item->WndType() == kGroupObligationsType && GetFilterWndInfo())
        if (TItem* firm = item->Firm())
            GroupHost().ObligationsFiltered(firm->ID());
    return 0;
}

void TItemGroup::RecordChanged(TItem* item)
{
    if (TItemGroup* group = item->Group())
        group_notices::Tell(caChange, *group, item);
}

int TItemGroup::placeBetween(const TItem* before, const TItem* after) const
{
    // The list keeps the group's records in the group's order, so records
    // that are neighbours there and here are the place the search would
    // find, without comparing again: after the last record, before the
    // first, or between the two.
    const int count = GetCount();
    if (count == 0)
        return 0;
    if (before && FItems.back() == before)
        return count;
    if (after && FItems.front() == after)
        return 0;
    if (!before || !after)
        return -1;
    // Next to the record added last.
    const int at = FLastAdded;
    if (at > 0 && at < count && FItems[at - 1] == before && FItems[at] == after)
        return at;
    if (at >= 0 && at + 1 < count && FItems[at] == before && FItems[at + 1] == after)
        return at + 1;
    return -1;
}

int TItemGroup::search(TItem* item) const
{
    int low = 0;
    int high = GetCount() - 1;
    while (low <= high) {
        const int middle = (low + high) / 2;
        if (FItems[middle]->Compare(item, 0) < 0)
            low = middle + 1;
        else
            high = middle - 1;
    }
    return low;
}

bool TItemGroup::lists(const TItem* item) const
{
    const auto scan = [&] { return IndexOf(item) >= 0; };
    return indexed() ? FByID.Holds(item->ID(), item, scan) : scan();
}

void TItemGroup::noteJoined(TItem* item)
{
    if (indexed())
        FByID.Listed(item);
    else if (FItems.size() > kIndexFrom)
        for (TItem* each : FItems)
            FByID.Listed(each);
}

void TItemGroup::noteLeft(const TItem* item)
{
    if (!indexed())
        return;
    if (FItems.size() < kIndexFrom / 2)
        FByID.Clear();
    else
        FByID.Unlisted(item);
}

bool TItemGroup::AddFavourite(TItemGroup* group, TItem* item)
{
    if (item->WndType() != kGroupInstrumentType || item->Favourite() != 1)
        return false;
    TItemGroup* favourites = Find(FavouritesGID);
    if (!favourites || favourites->lists(item))
        return false;
    auto& list = favourites->FItems;
    if (inFullUpdate || !ConnectionLink().LoadDialogIdle()) {
        // While loading, the favourites window sorts the group when it opens.
        list.push_back(item);
        favourites->noteJoined(item);
    } else {
        const QString text = SortText(item);
        auto place = std::find_if(list.begin(), list.end(), [&](TItem* other) {
            return CompareSortTexts(SortText(other), text) > 0;
        });
        list.insert(place, item);
        favourites->noteJoined(item);
    }
    if (group)
        group_notices::Tell(caAdd, *group, item);
    return true;
}

void TItemGroup::SortFavourites()
{
    TItemGroup* favourites = Find(FavouritesGID);
    if (!favourites)
        return;
    auto& list = favourites->FItems;
    for (size_t p = 0; p < list.size(); ++p) {
        TItem* item = list[p];
        const QString text = SortText(item);
        size_t q = 0;
        while (q < p && CompareSortTexts(SortText(list[q]), text) < 0)
            ++q;
        list.erase(list.begin() + p);
        list.insert(list.begin() + q, item);
    }
}

void TItemGroup::RemoveFavourite(TItemGroup* group, TItem* item)
{
    // Every record that goes asks: the favourites' own ID index answers
    // without a scan for all but the favourites themselves.
    TItemGroup* favourites = Find(FavouritesGID);
    if (!favourites || !favourites->lists(item))
        return;
    const int index = favourites->IndexOf(item);
    if (index < 0)
        return;
    if (group)
        group_notices::Tell(caRemove, *group, item);
    favourites->FItems.erase(favourites->FItems.begin() + index);
    favourites->noteLeft(item);
}

void TItemGroup::RemoveAt(int index, bool destroy)
{
    if (index < 0 || index >= GetCount())
        return;
    TItem* item = FItems[index];
    TLinkColumn::Unlink(item->ID());
    group_notices::Tell(caRemove, *this, item);

    const uint32_t gid = item->GID();
    const uint8_t wndType = item->WndType();
    RemoveFavourite(this, item);
    FItems.erase(FItems.begin() + index);
    noteLeft(item);
    if (wndType == kGroupObligationsType)
        TWndInfo::DropFromUnfiled(item, FWndInfo);
    FWndInfo->Remove(item, destroy);
    group_notices::ListChanged(wndType, gid);
}

void TItemGroup::Remove(uint32_t id, bool destroy)
{
    const int index = IndexOfID(id);
    if (index >= 0)
        RemoveAt(index, destroy);
}

void TItemGroup::DetachItem(TItem* item)
{
    if (TItemGroup* group = item->Group()) {
        auto& list = group->FItems;
        // Records go from the end of their list, so search from there.
        auto it = std::find(list.rbegin(), list.rend(), item);
        if (it != list.rend()) {
            list.erase(std::next(it).base());
            group->noteLeft(item);
        }
    }
    RemoveFavourite(item->Group(), item);
}

// ---- groups of a record ----------------------------------------------------

int TItemGroup::CompareGroups(TItemGroup* other)
{
    if (FOwner && other->FOwner)
        return FOwner->Compare(other->FOwner, 0);
    if (FGID == other->FGID)
        return 0;
    return FGID < other->FGID ? -1 : 1;
}

void TItemGroup::LinkChild(TItemGroup* group)
{
    TItemGroup* last = this;
    while (last->FNextChild)
        last = last->FNextChild;
    last->FNextChild = group;
}

// ---- refreshes ---------------------------------------------------------------

bool TItemGroup::Skipped() const
{
    if (!FOwner)
        return false;
    const int ownerType = FOwner->WndType();
    if (ownerType == kSectorType)
        return WndType() != kGroupsType && !FOwner->Active();
    if (ownerType == kGroupInstrumentType)
        return !FOwner->Active();
    return false;
}

void TItemGroup::Refresh()
{
    // A skipped group hands its turn to the oldest queued group.
    for (TItemGroup* group = this; group;) {
        if (group->FRunning) {
            if (!group->FDeadline.Expired())
                return;
            SysLog("Broken refresh: Group " + std::to_string(group->FGID) + " of type " +
                   TWndInfo::Title(group->WndType()));
            group->EndRefresh();
        }
        // The time-out counts from here, also for a group that then waits.
        group->FDeadline.Set(std::clamp(ConnectionLink().UpdateTime(), 1, 600) * 15);
        if (group->Skipped()) {
            group->LeaveQueue();
            group = oldest;
            continue;
        }
        if (!inFullUpdate) {
            inFullUpdate = true;
            Debug(" - Full Update Start");
        }
        if (inFlight < MaxRefreshes)
            group->StartRefresh();
        else
            group->Enqueue();
        return;
    }
}

void TItemGroup::StartRefresh()
{
    if (!Session().IsLoggedOn || FRunning)
        return;
    FRefreshNumber = ++refreshCounter;
    ConnectionLink().SendRefresh(FGID, FRefreshNumber, FLastTS);
    DebugLine("): Update Start");
    FMsgCount = 0;
    FRunning = 1;
    ++inFlight;
    LeaveQueue();
}

void TItemGroup::EndRefresh()
{
    if (FRefreshNumber == 0)
        return;
    if (FMarksSet) {
        // What the full update did not resend is gone on the server.
        for (int i = 0; i < GetCount();) {
            if (FItems[i]->Marked())
                RemoveAt(i, true);
            else
                ++i;
        }
        FMarksSet = 0;
    }
    FRunning = 0;
    FRefreshNumber = 0;
    if (inFlight > 0)
        --inFlight;
    if (oldest)
        oldest->StartRefresh();
    if (DebugOn(kDebugGroups)) {
        std::string owner = FOwner ? ", Owner: " + FOwner->Name() : ", no Owner";
        DebugWrite(std::string(ClockTimeStr()) + " - TItemGroup(" + std::to_string(FGID) + ", " +
                   TWndInfo::Title(WndType()) + owner + ": Update Finish: " +
                   std::to_string(FMsgCount) + " messages done\n");
    }
    if (inFlight == 0) {
        inFullUpdate = false;
        if (inFirstUpdate)
            EndFirstUpdateIfIdle();
        else
            Debug(" - Full Update Finish");
    }
}

void TItemGroup::EndFirstUpdateIfIdle()
{
    if (!inFirstUpdate || inFlight != 0 || oldest)
        return;
    inFirstUpdate = false;
    // By index: a work that adds another leaves the walk valid.
    for (size_t i = 0; i < firstUpdateEndWork.size(); ++i)
        firstUpdateEndWork[i]();
    SysLog("First Full Update Finish");
    Debug(" - First Full Update Finish");
}

void TItemGroup::BeginFullUpdate(uint32_t /*stamp*/)
{
    EndRefresh();
    for (TItem* item : FItems)
        item->SetMark();
    FMarksSet = 1;
    SetLastTS(0);
}

TDateTime TItemGroup::LastMessageTime() const
{
    return FLastMsgSeconds ? LocalDateTime(std::chrono::system_clock::from_time_t(time_t(FLastMsgSeconds))) : 0;
}

void TItemGroup::SetLastTS(uint32_t stamp)
{
    FLastTS = stamp;
    FLastMsgSeconds = uint32_t(::time(nullptr));
    ++FMsgCount;
}

void TItemGroup::Enqueue()
{
    if (FQueued)
        return;
    FOlder = newest;
    FNewer = nullptr;
    if (newest)
        newest->FNewer = this;
    else
        oldest = this;
    newest = this;
    FQueued = 1;
}

void TItemGroup::LeaveQueue()
{
    if (!FQueued)
        return;
    (FOlder ? FOlder->FNewer : oldest) = FNewer;
    (FNewer ? FNewer->FOlder : newest) = FOlder;
    FOlder = FNewer = nullptr;
    FQueued = 0;
}

void TItemGroup::ResetUpdates()
{
    while (oldest)
        oldest->LeaveQueue();
    // A refresh the dropped connection left open is never answered: its
    // group is asked again as soon as the new logon names it, and a late
    // answer of the old number is no longer this group's.  A full update
    // cut short asks for everything again, so its marks drop only what the
    // server no longer has.
    for (TItemGroup* group : Groups()) {
        if (!group->FRunning)
            continue;
        group->FRunning = 0;
        group->FRefreshNumber = 0;
        group->FDeadline.Clear();
        if (group->FMarksSet)
            group->FLastTS = 0;
    }
    inFlight = 0;
    inFullUpdate = false;
    inFirstUpdate = true;
}

bool TItemGroup::InFullUpdate() { return inFullUpdate; }
bool TItemGroup::InFirstUpdate() { return inFirstUpdate; }

void TItemGroup::AtFirstUpdateEnd(void (*work)())
{
    if (std::find(firstUpdateEndWork.begin(), firstUpdateEndWork.end(), work) == firstUpdateEndWork.end())
        firstUpdateEndWork.push_back(work);
}

int TItemGroup::RefreshesInFlight() { return inFlight; }

void TItemGroup::DebugLine(const char* text) const
{
    // A load starts tens of thousands of refreshes: no text is built unless
    // the debug log takes it.
    if (DebugOn(kDebugGroups))
        Debug(" - TItemGroup(" + std::to_string(FGID) + text);
}

// ---- what the record base asks of its groups (core/item_links.h) -----------
