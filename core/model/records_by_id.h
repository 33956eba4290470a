#pragma once
#include "core/model/id_map.h"

#include <cstdint>

class TItem;

// Records by ID, kept in step with a record list, so that a record is found
// without a scan.  An ID held by one record names it; an ID held by more (or
// whose one record is not known) names none, and the list is scanned for it,
// first in the list's order.
class TRecordsByID {
public:
    struct TEntry {
        TItem* Item = nullptr; // the only record of the ID, or none
        bool Listed = false;   // the list has records of the ID
        explicit operator bool() const { return Listed; }
    };
    TEntry Find(uint32_t id) const
    {
        const uintptr_t* word = FMap.Find(id);
        return word ? Decode(*word) : TEntry{};
    }
    bool Contains(uint32_t id) const { return Find(id).Listed; }
    // Whether that very record of the ID is listed: the index answers, but
    // for an ID it keeps only a count of (twins), where the list's own scan
    // does.
    template <class Scan>
    bool Holds(uint32_t id, const TItem* item, Scan scan) const
    {
        const TEntry entry = Find(id);
        if (!entry)
            return false;
        return entry.Item ? entry.Item == item : scan();
    }
    // The ID's entry is wanted soon (TIdMap::Prefetch).
    void Prefetch(uint32_t id) const { FMap.Prefetch(id); }

    // The entry of a record about to join the list, found or made empty with
    // one probe of the index; Listed fills it, Withdraw drops an empty one.
    // It stays valid until the index next changes.
    class TPlace {
    public:
        bool Fresh() const { return *FWord == 0; }

    private:
        friend class TRecordsByID;
        explicit TPlace(uintptr_t& word) : FWord(&word) {}
        uintptr_t* FWord;
    };
    TPlace Reserve(uint32_t id) { return TPlace(FMap[id]); }
    void Listed(TPlace place, TItem* item);
    void Withdraw(TPlace place, uint32_t id);

    // The record joined the list, or left it.
    void Listed(TItem* item);
    void Unlisted(const TItem* item);
    void Clear() { FMap.Clear(); }
    bool Empty() const { return FMap.Size() == 0; }

private:
    // One word an ID: the only record (records are aligned, so the low bit
    // is clear), or the count of records shifted left with the low bit set;
    // 0 only while a record is being filed.  A word keeps the table's slots
    // at 12 bytes.
    static TEntry Decode(uintptr_t word)
    {
        if (word == 0)
            return {};
        return {(word & 1) ? nullptr : reinterpret_cast<TItem*>(word), true};
    }

    TIdMap<uintptr_t> FMap;
};
