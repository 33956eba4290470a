/*
 * Files records under their IDs, one word per ID, which goes from empty to the record's address
 * and then to a count.
 */
#include "core/model/records_by_id.h"

#include "core/model/item.h"

namespace {

constexpr uintptr_t Counted(uintptr_t count) { return count << 1 | 1; }

static_assert(alignof(TItem) >= 2, "the low bit of a record's address marks a count");

} // namespace

void TRecordsByID::Listed(TPlace place, TItem* item)
{
    uintptr_t& word = *place.FWord;
    if (word == 0)
        word = reinterpret_cast<uintptr_t>(item);
    else if (word & 1)
        word += 2;
    else
        word = Counted(2);
}

void TRecordsByID::Withdraw(TPlace place, uint32_t id)
{
    if (place.Fresh())
        FMap.Erase(id);
}

void TRecordsByID::Listed(TItem* item) { Listed(Reserve(item->ID()), item); }

void TRecordsByID::Unlisted(const TItem* item)
{
    uintptr_t* word = FMap.Find(item->ID());
    if (!word)
        return;
    // Counted(2) is 5; one removal leaves 3, a count of one and not an address, since the
    // remaining record is not known here. The next erases the ID.
    if ((*word & 1) && *word > Counted(1))
        *word -= 2;
    else
        FMap.Erase(item->ID());
}
