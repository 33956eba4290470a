#pragma once
#include "core/model/group_observer.h"
#include "core/model/records_by_id.h"
#include "core/values/deadline.h"
#include "core/values/tdatetime.h"

#include <cstdint>
#include <string>
#include <vector>

class TItem;
class TWndInfo;

inline constexpr uint32_t FavouritesGID = 22;

// One numbered group of server records, kept sorted, with the window type of
// its records and the record that owns it, if any.  A group owns its records
// and destroys them through its window type's list.  Every group is filed in
// one program-wide list sorted by GID and kept current by refreshes, at most
// eight at once, the others waiting first come, first served.
class TItemGroup {
public:
    // A GID already filed raises "Item Group <gid> already exists!".  The
    // new group asks the server for its contents at once.
    TItemGroup(uint32_t gid, int wndType, TItem* owner);
    virtual ~TItemGroup();
    TItemGroup(const TItemGroup&) = delete;
    TItemGroup& operator=(const TItemGroup&) = delete;

    uint32_t GID() const { return FGID; }
    TItem* Owner() const { return FOwner; }
    // The owner is being destroyed: what the group's own destruction sets off
    // (records going, windows reloading) finds no owner rather than a half
    // destroyed one.
    void ForgetOwner() { FOwner = nullptr; }
    uint8_t WndType() const;
    TWndInfo* WndInfo() const { return FWndInfo; }

    int GetCount() const { return static_cast<int>(FItems.size()); }
    // Without a group: raises "Wrong this in TItemGroup::GetCount()".
    static int GetCount(const TItemGroup* group);
    TItem* Item(int index) const { return FItems[index]; }
    // Records whose Allowed holds: the rows of a window over the group.
    int ShownCount() const;
    static int ShownCount(const TItemGroup* group);
    int ShownIndex(TItem* item) const;
    int IndexOf(const TItem* item) const;
    int IndexOfID(uint32_t id) const;
    TItem* FindItem(uint32_t id) const;

    static TItemGroup* Find(uint32_t gid);
    static TItemGroup* FindByKey(const std::string& key);
    // The key under which the user settings remember the group's window: the
    // window type, then "|" and the owner's path when there is an owner.
    std::string Key() const;

    // 0 added, -1 refused by the window-type list.
    int Add(TItem* item);
    // The record's row is drawn again in the windows that show it; nothing
    // for a record of no group.
    static void RecordChanged(TItem* item);
    // Puts a marked instrument into the favourites group; true when it did.
    static bool AddFavourite(TItemGroup* group, TItem* item);
    static void SortFavourites();
    static void RemoveFavourite(TItemGroup* group, TItem* item);
    void RemoveAt(int index, bool destroy);
    void Remove(uint32_t id, bool destroy);

    virtual int CompareGroups(TItemGroup* other);
    TItemGroup* NextChild() const { return FNextChild; }
    void SetNextChild(TItemGroup* next) { FNextChild = next; }
    void LinkChild(TItemGroup* group);

    // Refreshes: Refresh starts one now or queues the group; StartRefresh
    // sends the request; EndRefresh ends the running one (dropping what a
    // full update did not resend) and starts the oldest queued group.
    void Refresh();
    void StartRefresh();
    void EndRefresh();
    void BeginFullUpdate(uint32_t stamp);
    void SetLastTS(uint32_t stamp);
    uint32_t LastTS() const { return FLastTS; }
    int32_t MessageCount() const { return FMsgCount; }
    // The local time of the last refresh message, to the second.
    TDateTime LastMessageTime() const;
    // The number of the running refresh, 0 when none runs.  An answer that
    // names another number belongs to an ended refresh and is ignored.
    uint32_t RefreshNumber() const { return FRefreshNumber; }
    bool IsCurrentRefresh(uint32_t number) const { return number != 0 && number == FRefreshNumber; }
    bool Running() const { return FRunning != 0; }
    bool Queued() const { return FQueued != 0; }

    // Program-wide: called by each login.
    static void ResetUpdates();
    static bool InFullUpdate();
    static bool InFirstUpdate();
    // Ends the login's first full update once no refresh runs or waits: a
    // login after which the server names no changed group refreshes nothing.
    static void EndFirstUpdateIfIdle();
    // Work held back while a first full update runs is done as it ends,
    // before anything can learn of the end; work already taken is not taken
    // twice.  It runs at the end of every later first update too.
    static void AtFirstUpdateEnd(void (*work)());
    static int RefreshesInFlight();
    static constexpr int MaxRefreshes = 8;

    // A record about to be destroyed through its window-type list leaves its
    // group's list and the favourites group.
    static void DetachItem(TItem* item);
    // All groups, ascending by GID.
    static const std::vector<TItemGroup*>& Groups();

private:
    void Enqueue();
    void LeaveQueue();
    bool Skipped() const;
    void DebugLine(const char* text) const;
    // The place of a record the window-type list filed between those two
    // (Add), told from them when they are neighbours here too; -1 when not.
    int placeBetween(const TItem* before, const TItem* after) const;
    // The place by binary search over the records' order.
    int search(TItem* item) const;
    // Whether the list holds the record, without a scan where its ID tells.
    bool lists(const TItem* item) const;
    // The record joined FItems, or left it: FByID follows.
    void noteJoined(TItem* item);
    void noteLeft(const TItem* item);
    bool indexed() const { return !FByID.Empty(); }

    // A group this small finds a record by ID by a scan of its list: most
    // groups hold a handful of records, for which an index of their own
    // costs an allocation and more memory than the list, and a scan of a
    // few records the list just made is as fast as a probe.  The index is
    // made as the group grows past this and dropped as it shrinks below
    // half of it, so records that come and go at the edge do not remake it
    // each time.
    static constexpr size_t kIndexFrom = 16;

    // Ordered without gaps: a market has tens of thousands of groups.
    TDeadline FDeadline;
    uint32_t FRefreshNumber = 0;
    TItemGroup* FOlder = nullptr;
    TItemGroup* FNewer = nullptr;
    TItemGroup* FNextChild = nullptr;
    std::vector<TItem*> FItems;
    TRecordsByID FByID; // in step with FItems, or empty while the group is small
    TItem* FOwner = nullptr;
    uint32_t FGID = 0;
    uint32_t FLastTS = 0;
    int32_t FMsgCount = 0;
    int32_t FLastAdded = -1; // the place of the record added last
    TWndInfo* FWndInfo = nullptr;
    uint8_t FQueued = 0;
    uint8_t FRunning = 0;
    uint8_t FMarksSet = 0;
    // Seconds of the system clock: read per record, so without a clock
    // counter read or a calendar conversion.
    uint32_t FLastMsgSeconds = 0;
};
