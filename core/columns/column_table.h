#pragma once
#include "core/columns/column.h"

#include <array>
#include <memory>
#include <typeinfo>
#include <vector>

// The per-record columns (PerRecord) a record keeps beside a shared table, in
// the order of the table's places for them.
using TKeptColumns = std::unique_ptr<std::unique_ptr<TColumn1>[]>;

// The columns of a record in grid order, found by id.  A record that makes its
// own columns keeps them in a table of its own; the records of a class share
// one table of each layout their class makes, where a per-record column has a
// place holding its model and each record keeps its own column for it.
class TColumnTable {
public:
    // Takes the column over; a second column of the same id raises.
    void Add(std::unique_ptr<TColumn1> column);
    int Count() const { return int(FEntries.size()); }
    // The place of the column with the id, -1 when there is none.
    int IndexOf(int columnId) const
    {
        // Ids are bytes; a wider number (a damaged saved layout) names no column.
        return columnId < 0 || columnId > 255 ? -1 : int(FPlaces[size_t(columnId)]) - 1;
    }
    const TColumn1* At(int index) const { return FEntries[size_t(index)].Column.get(); }
    // The place among a record's kept columns of the column at the index;
    // -1 for a column read from the table.
    int KeptAt(int index) const { return FEntries[size_t(index)].Kept; }
    // The same columns in the same order: ids, classes, masks, widths and kinds.
    bool SameLayout(const TColumnTable& other) const;
    // Shares the columns, made on the record, with the other records of its
    // class; the record, which starts at `start` and takes `size` bytes,
    // keeps its per-record columns, which are returned.
    TKeptColumns Share(const TItem* record, const void* start, size_t size);
    // The per-record columns of a table of the same layout as a shared one,
    // taken out of this one.
    TKeptColumns TakeKept();
    // The per-record columns of another record of a shared table's layout,
    // made from the table's models.
    TKeptColumns MakeKept(TItem* record) const;

private:
    struct Entry {
        std::unique_ptr<TColumn1> Column;
        const std::type_info* Class; // the column's, kept when its model takes its place
        int Kept = -1;
    };
    std::vector<Entry> FEntries;
    int FKeptCount = 0;
    std::array<uint8_t, 256> FPlaces{}; // place + 1 by id, 0 for none
};
