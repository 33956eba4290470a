#include "core/model/records_by_id.h"

#include "core/model/item.h"

void TRecordsByID::Listed(TItem* item)
{
    TEntry& entry = FMap[item->ID()];
    entry.Item = entry.Count++ == 0 ? item : nullptr;
}

void TRecordsByID::Unlisted(const TItem* item)
{
    TEntry* entry = FMap.Find(item->ID());
    if (!entry)
        return;
    if (--entry->Count <= 0)
        FMap.Erase(item->ID());
    else if (entry->Item == item)
        entry->Item = nullptr;
}
