#pragma once
#include "core/model/id_map.h"
#include "core/model/records_by_id.h"
#include "core/model/paged_list.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class TItem;

// A grid window's record kind, 1 to 34.
using TWndType = uint8_t;
inline constexpr int MaxWndType = 34;

// The sorted list of every record of one window type, whatever its group:
// the list a window over all groups shows and where records are found by ID
// across groups.  It does not own its records, but records are destroyed
// through it when their group removes them or is destroyed.
class TWndInfo {
public:
    // A type outside 1 to 34 raises "Wrong WndType in TWndInfo constructor".
    // A filed list replaces the table entry of its type; the filtered
    // obligations list is made unfiled.
    explicit TWndInfo(int wndType, bool filed = true);
    ~TWndInfo();
    TWndInfo(const TWndInfo&) = delete;
    TWndInfo& operator=(const TWndInfo&) = delete;

    // For type 29 the filtered list when there is one; else the table entry,
    // made when missing and create is set.
    static TWndInfo* Get(int wndType, bool create);

    TWndType WndType() const { return FWndType; }
    int Count() const
    {
        settle();
        return static_cast<int>(FItems.size());
    }

    // The records a new one was filed between, each compared with it; none
    // at an end of the list.
    struct TNeighbours {
        TItem* Before = nullptr;
        TItem* After = nullptr;
    };
    // 0 filed, -1 refused.  A type-30 record offered to another list goes
    // into the type-30 list.
    int Add(TItem* item, TNeighbours* filedBetween = nullptr);
    // A record of that ID and group number is about to be read and offered
    // to Add: its entries in the list's indexes start on their way into the
    // cache while its fields are read.  Changes nothing.
    void Expect(uint32_t id, uint32_t gid) const
    {
        FByID.Prefetch(id);
        FGidCount.Prefetch(gid);
        expectAtHint(gid);
    }
    // Takes the record with that ID out (from a type-15 list, also out of the
    // type-30 list) and destroys it when asked; an ID in neither raises
    // EWndInfoWrongItem.
    void Remove(uint32_t id, bool destroy);
    // The same for that very record: two groups of the type may each hold a
    // record of one ID, and a group lets go of its own.
    void Remove(const TItem* item, bool destroy);
    void Delete(int index, bool destroy);
    // Destroys every record of the group number, last entry first.  Before
    // a record is destroyed it leaves its group, the favourites group and the
    // filtered obligations list; the records of a type-15 group filed in the
    // type-30 list go too.
    void RemoveGroup(uint32_t gid);

    // An index outside the list raises EWndInfoWrongIndex.
    TItem* Item(int index) const;
    int IndexOf(const TItem* item) const;
    int IndexOfID(uint32_t id) const;
    TItem* FindItem(uint32_t id) const;
    bool HasGID(uint32_t gid) const;

    // Texts of the window-type table in the current language.
    // Orders the list by the text comparison of a column (records with equal
    // texts keep no defined order); for unfiled lists, whose order nothing
    // inserts into.
    void SortByText(int columnId);

    // Every unfiled list (the filtered obligations lists) but keep lets the
    // record go.
    static void DropFromUnfiled(const TItem* item, const TWndInfo* keep = nullptr);

    static std::string Title(int wndType);
    static std::string ShortTitle(int wndType);
    static std::string ElementName(int wndType);

    static int HelpContext(const TWndInfo* list);
    // Whether a grid window of the list's type offers its add and delete
    // commands to the logged-on user.  windowGID is the group number of the
    // grid window that asks, as TItem::AddItem takes it.
    static bool CanAdd(const TWndInfo* list, int64_t windowGID);
    static bool CanDelete(const TWndInfo* list);

private:
    void forget(const TItem* item);
    // Takes out the record find places in this list or, for the type-15
    // list, in the type-30 list; raises EWndInfoWrongItem when neither has it.
    template <class Find>
    void removeFound(Find find, bool destroy);
    // Whether the record is in this list, by its ID.
    bool Holds(const TItem* item) const;
    // Takes the destroyed records of removed groups out of the list.
    void settle() const
    {
        if (!FGone.empty())
            compact();
    }
    void compact() const;
    // The hint of the group number, or FHintCount when it has none.
    size_t hintOf(uint32_t gid) const;
    // The place for a record of a new ID next to the last one filed of the
    // hint's group, when it belongs there; -1 when not.
    int placeAtHint(size_t hint, TItem* item, TNeighbours& around) const;
    // The place for a group's first record next to the last one filed of
    // one of the groups filled just before; -1 when none.
    int placeAtRecent(TItem* item, TNeighbours& around);
    // The place by binary search; -1 when the search meets a record of the
    // same ID, or one that compares equal (same).
    int search(TItem* item, TNeighbours& around, TItem*& same) const;
    // Hints follow an insertion at that place, between those neighbours;
    // the record's group has the hint given (hintOf).
    void noteFiled(size_t hint, const TItem* item, int place, const TNeighbours& around);
    // The records a record of the group number is likely compared with
    // first (placeAtHint, placeAtRecent) start on their way into the cache.
    void expectAtHint(uint32_t gid) const;

    mutable TPagedList FItems;
    // Where the last record of each of the recently filled groups went,
    // oldest first: a refresh brings a group's records in order, a few
    // groups at a time.  Numbers and places apart, so that moving the
    // places after every insertion runs over plain integers.
    static constexpr size_t MaxHints = 16; // twice the refreshes that run at once
    std::array<uint32_t, MaxHints> FHintGids{};
    std::array<int, MaxHints> FHintPlaces{};
    // The record filed last at each hint and its neighbours then, fetched
    // ahead of the next record of the group (expectAtHint) and never read
    // through: they may be gone since.
    std::array<const TItem*, MaxHints> FHintRecords{};
    std::array<TNeighbours, MaxHints> FHintAround{};
    size_t FHintCount = 0;
    // How many groups back, newest first, the last group's first record
    // found its place (placeAtRecent).
    size_t FRecentDistance = 0;
    // Records of removed groups, destroyed but still in FItems until the
    // list is next read: a logout removes thousands of groups from lists of
    // a hundred thousand records, and so takes them out in one pass.  Kept
    // unsorted until then: a set would allocate for every record.
    mutable std::vector<const TItem*> FGone;
    // Records per group number: whether a group has records, without a scan.
    TIdMap<int> FGidCount;
    TRecordsByID FByID; // so that links resolve without a scan
    TWndType FWndType;
};

// The record with that ID in the type's list; none when the list does not exist.
TItem* FindItem(int wndType, uint32_t id);

// The filtered market-maker obligations list (type 29) of the main window's
// filtered window, or none.  SetFilterWndInfo replaces it; the caller owns it.
TWndInfo* GetFilterWndInfo();
TWndInfo* SetFilterWndInfo(TWndInfo* list);
