#pragma once
#include <cstdint>

class TItem;
class TItemGroup;

// The change a group tells its observers of.
enum TChildAction : int {
    caAdd = 0,       // a record was added
    caChange = 1,    // a record changed
    caRemove = 2,    // a record is being removed
    caGroupGone = 3, // the group is gone: its windows close, others reload
};

// A view over item groups: a grid window over one group, or over every group
// of its window type.  Item groups tell their observers of their records as
// they change; observers hear in the order they began to observe, so a view
// opened earlier hears first, and one that stops observing (closed, or
// destroyed while a notice is on its way) hears nothing more.
class TGroupObserver {
public:
    TGroupObserver(const TGroupObserver&) = delete;
    TGroupObserver& operator=(const TGroupObserver&) = delete;

    // A record was added to the group.
    virtual void RecordAdded(TItem& item) = 0;
    virtual void RecordChanged(TItem& item) = 0;
    // A record is about to leave the group; it still exists.
    virtual void RecordRemoving(TItem& item) = 0;
    // The group is being destroyed: its records are no longer listed.
    virtual void GroupGone(TItemGroup& group) = 0;
    // The type's list changed under the view (records went with their group,
    // or one left it): what the view shows is built again.
    virtual void ListChanged() = 0;
    // A group of the view's type was made anew: the view goes back to its
    // first row.
    virtual void TypeGroupRenewed() = 0;
    // Whether a view over every group of its type shows records of that group.
    virtual bool ShowsGroup(uint32_t gid) const = 0;

    // Observes the group with the view's window type, or with no group every
    // group of that type; a view observes one scope at a time.
    void Observe(TItemGroup* group, uint8_t wndType);
    void StopObserving();

protected:
    TGroupObserver() = default;
    virtual ~TGroupObserver();
};

// What item groups and window-type lists tell their observers.  The record's
// window type routes it: a periodic record reaches the windows of periodic
// records, an instrument (or any record of the favourites' type) reaches the
// favourites window too.
namespace group_notices {
void Tell(TChildAction action, TItemGroup& group, TItem* item);
// Views of the type, and of the group unless one of the numbers is 0.
void ListChanged(uint8_t wndType, uint32_t gid);
void TypeGroupRenewed(uint8_t wndType);
// The group is destroyed: no observer observes it any more.
void Forget(const TItemGroup& group);
} // namespace group_notices
