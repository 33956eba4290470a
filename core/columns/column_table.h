#pragma once
#include "core/columns/column.h"

#include <array>
#include <memory>
#include <typeinfo>
#include <vector>

class TLinkColumn;

// The columns of a record in grid order, found by id.  A record that makes its
// own columns keeps them in a table of its own; the records of a class share
// one table of each layout their class makes.  A link column is shared too:
// each record keeps only its link value, at the column's place among the
// table's link columns.
class TColumnTable {
public:
    // Takes the column over; a second column of the same id raises.  A link
    // column gets the next place among the link values.
    void Add(std::unique_ptr<TColumn1> column);
    int Count() const { return int(FEntries.size()); }
    // The place of the column with the id, -1 when there is none.
    int IndexOf(int columnId) const
    {
        // Ids are bytes; a wider number (a damaged saved layout) names no column.
        return columnId < 0 || columnId > 255 ? -1 : int(FPlaces[size_t(columnId)]) - 1;
    }
    const TColumn1* At(int index) const { return FEntries[size_t(index)].Column.get(); }
    // The link columns by their places: a record of the table keeps a link
    // value for each.
    size_t LinkCount() const { return FLinks.size(); }
    const TLinkColumn* LinkAt(size_t place) const { return FLinks[place]; }
    // The same columns in the same order: ids, classes, masks, widths and
    // kinds; so also the same link places.
    bool SameLayout(const TColumnTable& other) const;
    // Shares the columns, made on the record, with the other records of its
    // class; the record starts at `start` and takes `size` bytes.
    void Share(const TItem* record, const void* start, size_t size);

private:
    struct Entry {
        std::unique_ptr<TColumn1> Column;
        const std::type_info* Class;
    };
    std::vector<Entry> FEntries;
    std::vector<const TLinkColumn*> FLinks;
    std::array<uint8_t, 256> FPlaces{}; // place + 1 by id, 0 for none
};
