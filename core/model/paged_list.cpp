#include "core/model/paged_list.h"

#include "core/model/prefetch.h"

#include <algorithm>

namespace {

// The most records a page holds; pages of this size keep both the shift
// inside a page and the renumbering of the pages after it short.
constexpr size_t kPageMax = 512;

} // namespace

size_t TPagedList::PageOf(size_t index) const
{
    const size_t last = FLastPage;
    if (last < FPages.size() && FStarts[last] <= index && index - FStarts[last] < FPages[last].size())
        return last;
    // The last page whose first entry is at or before the index.
    auto after = std::upper_bound(FStarts.begin(), FStarts.end(), index);
    FLastPage = size_t(after - FStarts.begin()) - 1;
    return FLastPage;
}

void TPagedList::prefetch(size_t index) const
{
    if (index >= FSize)
        return;
    const size_t page = PageOf(index);
    PrefetchLine(FPages[page].data() + (index - FStarts[page]));
}

void TPagedList::insert(size_t index, TItem* item)
{
    if (FPages.empty()) {
        FPages.emplace_back().reserve(kPageMax);
        FStarts.push_back(0);
    }
    // At the very end the record goes into the last page.
    size_t page = index == FSize ? FPages.size() - 1 : PageOf(index);
    if (FPages[page].size() == kPageMax) {
        // A full page makes room before it takes the record, so no page ever
        // grows past the room it reserved.  A list filled at its end starts a
        // new page and leaves the full one full; elsewhere the page splits in
        // two.
        std::vector<TItem*>& full = FPages[page];
        const size_t keep = index == FSize ? kPageMax : kPageMax / 2;
        std::vector<TItem*> upper;
        upper.reserve(kPageMax);
        upper.assign(full.begin() + std::ptrdiff_t(keep), full.end());
        full.resize(keep);
        FPages.insert(FPages.begin() + std::ptrdiff_t(page + 1), std::move(upper));
        FStarts.insert(FStarts.begin() + std::ptrdiff_t(page + 1), FStarts[page] + keep);
        if (index - FStarts[page] >= keep)
            ++page;
    }
    std::vector<TItem*>& entries = FPages[page];
    entries.insert(entries.begin() + std::ptrdiff_t(index - FStarts[page]), item);
    ++FSize;
    for (size_t p = page + 1; p < FStarts.size(); ++p)
        ++FStarts[p];
}

void TPagedList::erase(size_t index)
{
    const size_t page = PageOf(index);
    std::vector<TItem*>& entries = FPages[page];
    entries.erase(entries.begin() + std::ptrdiff_t(index - FStarts[page]));
    --FSize;
    for (size_t p = page + 1; p < FStarts.size(); ++p)
        --FStarts[p];
    if (entries.empty()) {
        FPages.erase(FPages.begin() + std::ptrdiff_t(page));
        FStarts.erase(FStarts.begin() + std::ptrdiff_t(page));
    }
}

int TPagedList::indexOf(const TItem* item) const
{
    for (size_t page = 0; page < FPages.size(); ++page) {
        const std::vector<TItem*>& entries = FPages[page];
        auto it = std::find(entries.begin(), entries.end(), item);
        if (it != entries.end())
            return int(FStarts[page] + size_t(it - entries.begin()));
    }
    return -1;
}

void TPagedList::Rebuild(std::vector<TItem*> items)
{
    FPages.clear();
    FStarts.clear();
    FSize = items.size();
    for (size_t start = 0; start < items.size(); start += kPageMax / 2) {
        const size_t end = std::min(items.size(), start + kPageMax / 2);
        std::vector<TItem*>& entries = FPages.emplace_back();
        entries.reserve(kPageMax);
        entries.assign(items.begin() + std::ptrdiff_t(start), items.begin() + std::ptrdiff_t(end));
        FStarts.push_back(start);
    }
}

void TPagedList::eraseIf(const std::function<bool(TItem*)>& doomed)
{
    // In place, page by page: a logout runs this once per removed group.
    size_t start = 0;
    size_t kept = 0;
    for (size_t page = 0; page < FPages.size(); ++page) {
        std::erase_if(FPages[page], doomed);
        if (FPages[page].empty())
            continue;
        if (kept != page)
            FPages[kept] = std::move(FPages[page]);
        FStarts[kept] = start;
        start += FPages[kept].size();
        ++kept;
    }
    FPages.resize(kept);
    FStarts.resize(kept);
    FSize = start;
}

void TPagedList::stableSort(const std::function<bool(TItem*, TItem*)>& less)
{
    std::vector<TItem*> all;
    all.reserve(FSize);
    for (const std::vector<TItem*>& entries : FPages)
        all.insert(all.end(), entries.begin(), entries.end());
    std::stable_sort(all.begin(), all.end(), less);
    Rebuild(std::move(all));
}
