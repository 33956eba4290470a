#include "core/model/group_observer.h"

#include "core/model/group_host.h"
#include "core/model/item.h"
#include "core/model/item_group.h"

#include <algorithm>
#include <vector>

namespace {

constexpr int kInstrumentType = 4;
constexpr int kPeriodicType = 30;
constexpr int kFavouritesType = 33;

struct TEntry {
    TGroupObserver* Observer;
    const TItemGroup* Group; // none: every group of the type
    uint32_t Gid;            // the group's, 0 for every group
    uint64_t Serial;         // the order of observing
    uint8_t Type;
};

// Few: one per open grid window.  Every record of a load asks, so the empty
// registry answers first.
std::vector<TEntry> entries;
uint64_t nextSerial = 0;
// Counts observers leaving: a notice on its way checks the ones it has still
// to tell only when some left meanwhile.
uint64_t departures = 0;

bool StillObserving(const TEntry& entry)
{
    return std::any_of(entries.begin(), entries.end(),
                       [&](const TEntry& e) { return e.Serial == entry.Serial; });
}

// Tells the observers observing when the notice starts, in their order, each
// as many times as times() says when its turn comes.  A row change may run
// the clock's work at once (a disabled instrument enabled asks for the
// loading dialog), which can close or rebuild windows: one that stops
// observing meanwhile is skipped, one that starts hears nothing of this
// notice.  Most records of a load are shown by no window: nothing is copied
// for them.
template <class Times, class Tell>
void TellEach(Times times, Tell tell)
{
    if (std::none_of(entries.begin(), entries.end(), [&](const TEntry& e) { return times(e) > 0; }))
        return;
    const std::vector<TEntry> taken = entries;
    const uint64_t left = departures;
    auto observing = [&](const TEntry& entry) { return departures == left || StillObserving(entry); };
    for (const TEntry& entry : taken) {
        if (!observing(entry))
            continue;
        for (int n = times(entry); n > 0 && observing(entry); --n)
            tell(*entry.Observer);
    }
}

} // namespace

TGroupObserver::~TGroupObserver() { StopObserving(); }

void TGroupObserver::Observe(TItemGroup* group, uint8_t wndType)
{
    StopObserving();
    entries.push_back({this, group, group ? group->GID() : 0, ++nextSerial, wndType});
}

void TGroupObserver::StopObserving()
{
    if (std::erase_if(entries, [this](const TEntry& e) { return e.Observer == this; }) > 0)
        ++departures;
}

void group_notices::Tell(TChildAction action, TItemGroup& group, TItem* item)
{
    if (action == caRemove && item)
        GroupHost().RecordRemoving(*item);
    if (entries.empty())
        return;
    const int wt = item && item->WndType() == kPeriodicType ? kPeriodicType : group.WndType();
    const uint32_t gid = group.GID();
    const bool favourite = wt == kFavouritesType || (item && item->WndType() == kInstrumentType);
    // The favourites window shows instruments of every group; a record of
    // its own group may reach it on both counts.
    auto times = [&](const TEntry& e) {
        const bool inFavourites = favourite && e.Gid == FavouritesGID && e.Type == kInstrumentType;
        const bool showsGroup = e.Type == wt && (e.Group ? e.Gid == gid : e.Observer->ShowsGroup(gid));
        return int(inFavourites) + int(showsGroup);
    };
    TellEach(times, [&](TGroupObserver& observer) {
        switch (action) {
        case caAdd: observer.RecordAdded(*item); break;
        case caChange: observer.RecordChanged(*item); break;
        case caRemove: observer.RecordRemoving(*item); break;
        case caGroupGone: observer.GroupGone(group); break;
        }
    });
}

void group_notices::ListChanged(uint8_t wndType, uint32_t gid)
{
    TellEach(
        [&](const TEntry& e) {
            const bool favourites = wndType == kInstrumentType && e.Gid == FavouritesGID;
            if (e.Type != wndType)
                return 0;
            return favourites || gid == 0 || e.Gid == 0 || gid == e.Gid ? 1 : 0;
        },
        [](TGroupObserver& observer) { observer.ListChanged(); });
    GroupHost().ListChanged(wndType);
}

void group_notices::TypeGroupRenewed(uint8_t wndType)
{
    TellEach([&](const TEntry& e) { return e.Type == wndType ? 1 : 0; },
             [](TGroupObserver& observer) { observer.TypeGroupRenewed(); });
}

void group_notices::Forget(const TItemGroup& group)
{
    if (std::erase_if(entries, [&](const TEntry& e) { return e.Group == &group; }) > 0)
        ++departures;
}
