#pragma once
#include <cstddef>
#include <functional>
#include <vector>

class TItem;

// A list of records with access by index that inserts and erases in the
// middle without moving the whole list: the records sit in pages of a few
// hundred, each page knowing the index of its first record.  A list of a
// hundred thousand records filled out of order is otherwise dominated by
// moving its tail on every insertion.
class TPagedList {
public:
    size_t size() const { return FSize; }
    bool empty() const { return FSize == 0; }
    TItem* operator[](size_t index) const
    {
        const size_t page = PageOf(index);
        return FPages[page][index - FStarts[page]];
    }

    // The entry at the index is wanted soon: its line starts on its way
    // into the cache and its page becomes the one found last.  Changes
    // nothing; an index outside the list is let be.
    void prefetch(size_t index) const;

    void insert(size_t index, TItem* item);
    void erase(size_t index);
    // Index of the first entry that is the record, or -1.
    int indexOf(const TItem* item) const;
    void eraseIf(const std::function<bool(TItem*)>& doomed);
    // Stable: entries that compare equal keep their order.
    void stableSort(const std::function<bool(TItem*, TItem*)>& less);

private:
    size_t PageOf(size_t index) const;
    void Rebuild(std::vector<TItem*> items);

    std::vector<std::vector<TItem*>> FPages;
    std::vector<size_t> FStarts; // index of each page's first entry
    size_t FSize = 0;
    // The page found last: a sorted insertion reads and inserts around one
    // place, so most lookups land on it again.
    mutable size_t FLastPage = 0;
};
