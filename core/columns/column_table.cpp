/*
 * Keeps a record's columns in the order added, with an index by id, and numbers link columns as
 * they arrive. SameLayout compares two tables position by position, and Share passes a record's
 * memory range to every column.
 */
#include "core/columns/column_table.h"

#include "core/columns/column_link.h"
#include "platform/exception.h"

void TColumnTable::Add(std::unique_ptr<TColumn1> column)
{
    // Filled in only at the end, so a column refused below leaves its id free.
    uint8_t& place = FPlaces[column->ColID()];
    if (place != 0)
        throw Exception("Adding Column already in List");
    if (auto* link = dynamic_cast<TLinkColumn*>(column.get())) {
        if (FLinks.size() >= UINT8_MAX)
            throw Exception("Too many link columns in a record");
        link->FPlace = uint8_t(FLinks.size());
        FLinks.push_back(link);
    }
    // Taken before the move empties the pointer; the column object itself stays where it is.
    const TColumn1& added = *column;
    const std::type_info& type = typeid(added);
    FEntries.push_back(Entry{std::move(column), &type});
    place = uint8_t(FEntries.size());
}

bool TColumnTable::SameLayout(const TColumnTable& other) const
{
    if (FEntries.size() != other.FEntries.size())
        return false;
    for (size_t i = 0; i < FEntries.size(); ++i) {
        const TColumn1& a = *FEntries[i].Column;
        const TColumn1& b = *other.FEntries[i].Column;
        if (*FEntries[i].Class != *other.FEntries[i].Class || a.ColID() != b.ColID() || a.Mask() != b.Mask() ||
            a.Width() != b.Width() || a.Kind() != b.Kind())
            return false;
    }
    return true;
}

void TColumnTable::Share(const TItem* record, const void* start, size_t size)
{
    for (Entry& entry : FEntries)
        entry.Column->Share(record, start, size);
}
