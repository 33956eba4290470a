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
        int Count = 0;         // the records of the ID in the list
    };
    const TEntry* Find(uint32_t id) const { return FMap.Find(id); }
    bool Contains(uint32_t id) const { return FMap.Contains(id); }
    // The record joined the list, or left it.
    void Listed(TItem* item);
    void Unlisted(const TItem* item);
    void Clear() { FMap.Clear(); }

private:
    TIdMap<TEntry> FMap;
};
