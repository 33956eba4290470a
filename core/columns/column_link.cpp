/*
 * Shows in one record's row a column of another record, found by window type and ID at the moment
 * of asking. Attach files a record's link value in a global index of rings keyed by linked ID, and
 * Unlink reads a ring to send a change notice for each owner in it. Contents, Align and CompareTo
 * do not use the index: they go through Shown, Linked and Resolve to the installed services. The
 * values of a record lie in one block and unfile themselves when destroyed, so a block must be
 * grown and released through TLinkValues. An ID can change after filing, and ReindexAll then
 * brings the rings up to date.
 */
#include "core/columns/column_link.h"

#include "platform/exception.h"
#include "platform/host_slot.h"
#include "core/model/item.h"
#include "core/model/item_group.h"
#include "core/texts/texts.h"
#include "core/model/wnd_info.h"
#include "platform/codepage.h"

// Null while no value is filed: FileValue makes the index for the first value and UnfileValue
// deletes it with the last. Read it afresh after anything that may destroy a link value.
TFastList* TFastList::FIndex = nullptr;

namespace {
TLinkServices workstation;
THostSlot<TLinkServices> installedLinks{workstation};
} // namespace

TLinkServices* SetLinkServices(TLinkServices* services) { return installedLinks.Install(services); }
TLinkServices& LinkServices() { return installedLinks(); }

// The leading :: picks the free function; without it the method would call itself.
TItem* TLinkServices::FindItem(uint8_t wndType, uint32_t id) { return ::FindItem(wndType, id); }

void TLinkServices::RowChanged(TItem* owner) { TItemGroup::RecordChanged(owner); }

namespace {

TItem* FindLinked(uint8_t wndType, uint32_t id) { return LinkServices().FindItem(wndType, id); }

// The money positions, which are not records.
constexpr uint32_t kMoneyPosition = 500;
constexpr uint32_t kClientMoneyPosition = 501;

} // namespace

// ---- TLinkValue ---------------------------------------------------------------

TLinkValue::~TLinkValue() { TFastList::UnfileValue(this); }

// Stepping back FPlace values reaches the first of the block, the one that knows the way to the
// record. A non-zero offset there is the distance in bytes back to the record; zero means that the
// word just before the block holds the owner. For place 2 with values of 24 bytes, the step back
// is 48 bytes.
TItem* TLinkValue::Owner() const
{
    const TLinkValue* first = this - FPlace;
    if (first->FOwnerOffset)
        return reinterpret_cast<TItem*>(const_cast<char*>(reinterpret_cast<const char*>(first)) - first->FOwnerOffset);
    return *(reinterpret_cast<TItem* const*>(first) - 1);
}

// Reads the ID from the record as it is now, while FKey keeps the one used at filing; Reindex
// compares the two. The owner must still be alive.
uint32_t TLinkValue::CurrentKey() const
{
    const TItem* owner = Owner();
    return owner->LinkColumn(FPlace)->FiledID(owner);
}

// ---- TLinkValues --------------------------------------------------------------

static_assert(alignof(TLinkValue) <= sizeof(TItem*), "the values follow the owner without a gap");
// With 8-byte pointers the two ring pointers take 16 bytes, the key 4, the window type and the
// place 1 each, and the two bit fields share the last 2, which makes 24.
static_assert(sizeof(TLinkValue) <= 3 * sizeof(void*), "a link value takes three words");

namespace {
// The largest distance from a record to the room after it that a value holds.
constexpr size_t kMaxOwnerOffset = (size_t(1) << 15) - 1;
} // namespace

// The count must be at least 1, since the end mark is set at count - 1. The room is used only when
// it starts 1 to 32767 bytes after the owner, which fits the 15 bits of FOwnerOffset; 0 is taken
// as the mark of a separate block. Otherwise the block goes to the heap.
TLinkValue* TLinkValues::NewBlock(TItem* owner, size_t count, void* room)
{
    // FPlace is one byte, so a count of 256 throws before anything is allocated.
    if (count > UINT8_MAX)
        throw Exception("Too many link columns in a record");
    const size_t offset = room ? size_t(static_cast<char*>(room) - reinterpret_cast<char*>(owner)) : 0;
    TLinkValue* values;
    if (room && offset > 0 && offset <= kMaxOwnerOffset) {
        values = static_cast<TLinkValue*>(room);
    } else {
        auto* block = static_cast<TItem**>(::operator new(BlockBytes(count)));
        *block = owner;
        values = reinterpret_cast<TLinkValue*>(block + 1);
    }
    for (size_t i = 0; i < count; ++i) {
        new (values + i) TLinkValue;
        values[i].FPlace = uint8_t(i);
    }
    values[count - 1].FLast = 1;
    if (values == room)
        values[0].FOwnerOffset = uint16_t(offset);
    return values;
}

// No count is stored: the walk ends at the value with FLast set, so a block needs that mark on its
// last value and nowhere else. With three values it tests places 0, 1 and 2 and returns 3.
size_t TLinkValues::Count() const
{
    if (!FValues)
        return 0;
    size_t count = 1;
    while (!FValues[count - 1].FLast)
        ++count;
    return count;
}

// The old values are unfiled and destroyed first, so pointers to them end here. A count of 0
// leaves no block, and a room too small for the count is passed on as null, which sends NewBlock
// to the heap.
void TLinkValues::Make(TItem* owner, size_t count, TLinkRoom room)
{
    Reset();
    if (count > 0)
        FValues = NewBlock(owner, count, count <= room.Capacity ? room.Start : nullptr);
}

// Moves to a separate block even when the old one lay in the record's room, so pointers to the old
// values become invalid. The new value comes back with window type 0 and not filed; Attach sets
// both.
TLinkValue& TLinkValues::Add(TItem* owner)
{
    const size_t count = Count();
    // Made before the old block is touched: if this throws, the record keeps its values as they
    // were.
    TLinkValue* values = NewBlock(owner, count + 1);
    // The values move: their places in the index follow them.
    for (size_t i = 0; i < count; ++i) {
        TLinkValue& from = FValues[i];
        TLinkValue& to = values[i];
        to.FWndType = from.FWndType;
        if (TFastList::FIndex && TFastList::FIndex->Contains(&from))
            TFastList::FIndex->Moved(from, to);
    }
    // Moved has cleared the ring pointers of the old values, so their destructors find nothing to
    // unfile and the entries stay at their new addresses.
    Reset();
    FValues = values;
    return values[count];
}

void TLinkValues::Reset()
{
    TLinkValue* values = FValues;
    if (!values)
        return;
    // The count and the kind of block are read from the values themselves, so both must be taken
    // before the destructors run.
    const size_t count = Count();
    const bool inRecord = values[0].FOwnerOffset != 0;
    FValues = nullptr;
    for (size_t i = 0; i < count; ++i)
        values[i].~TLinkValue();
    // A separate allocation starts at the owner word, one pointer before the values, so that is
    // the address to free.
    if (!inRecord)
        ::operator delete(BlockOf(values));
}

// ---- TLinkColumn ------------------------------------------------------------

TLinkColumn::TLinkColumn(uint8_t columnId, int32_t width, uint8_t wndType, const uint32_t* linkedId,
                         uint8_t shownColumnId, uint32_t mask)
    : TColumn1(columnId, width, ckCode, mask), FWndType(wndType), FShownColumnId(shownColumnId),
      FLinkedId(linkedId)
{
}

// The value must not be filed yet: Add would overwrite its ring pointers while its old neighbours
// still point at it.
void TLinkColumn::Attach(TItem* record, TLinkValue& value) const
{
    value.FWndType = FWndType;
    TFastList::FileValue(FiledID(record), &value);
}

TLinkValue& TLinkColumn::Value(TItem* record) const { return record->LinkValue(FPlace); }

// A record without the shown column counts as not found.
TItem* TLinkColumn::Resolve(uint8_t wndType, uint32_t id) const
{
    TItem* linked = FindLinked(wndType, id);
    return linked && linked->FindCol(FShownColumnId) ? linked : nullptr;
}

// The window type comes from the record's value, not from the column, because TRtObjColumn learns
// it record by record.
TItem* TLinkColumn::Linked(TItem* record) const { return Resolve(Value(record).FWndType, SelectedID(record)); }

TColumnRef TLinkColumn::Shown(TItem* record) const
{
    TItem* linked = Linked(record);
    return linked ? linked->FindCol(FShownColumnId) : TColumnRef();
}

std::string TLinkColumn::Contents(TItem* record) const
{
    // A selected ID of 0 means no link and stays blank, while a non-zero one without a target ends
    // in Str(0).
    if (SelectedID(record) == 0)
        return std::string();
    const uint32_t id = *LinkedId(record);
    if (id == kMoneyPosition)
        return "KZT";
    if (id == kClientMoneyPosition)
        return W1251("KZT (клиентский счет)");
    const TColumnRef shown = Shown(record);
    return shown ? shown.Contents() : Str(0);
}

int TLinkColumn::Align(TItem* record) const
{
    const TColumnRef shown = Shown(record);
    return shown ? shown.Align() : caCenter;
}

// By the shown columns: links without a target sort first.
int TLinkColumn::CompareTo(TItem* record, const TColumn1* other, TItem* otherRecord) const
{
    // Rows that share this column need no cast. A different column must itself be a link, because
    // the comparison is made on what both sides show.
    const auto* link = other == this ? this : dynamic_cast<const TLinkColumn*>(other);
    if (!link)
        return 1;
    const TColumnRef mine = Shown(record);
    if (!mine)
        return -1;
    const TColumnRef theirs = link->Shown(otherRecord);
    if (!theirs)
        return 1;
    const int c = mine.CompareTo(theirs);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// Only sends notices: the values stay filed under the ID. ValuesOf copies the ring first, so the
// loop does not follow ring pointers while RowChanged runs other code.
void TLinkColumn::Unlink(uint32_t id)
{
    TFastList* index = TFastList::FIndex;
    if (!index)
        return;
    for (TLinkValue* value : index->ValuesOf(id))
        LinkServices().RowChanged(value->Owner());
}

void TLinkColumn::ReindexAll()
{
    // Reindex files again each value it takes out, so it cannot leave the index empty and nothing
    // has to be deleted here.
    if (TFastList* index = TFastList::FIndex)
        index->Reindex();
}

// ---- TAltLinkColumn ----------------------------------------------------------

TAltLinkColumn::TAltLinkColumn(uint8_t columnId, int32_t width, uint8_t wndType, const uint32_t* linkedId,
                               uint8_t shownColumnId, uint32_t mask, const uint32_t* alternativeId,
                               const uint32_t* selector)
    : TLinkColumn(columnId, width, wndType, linkedId, shownColumnId, mask), FAlternativeId(alternativeId),
      FSelector(selector)
{
}

// Changes what is shown, not where the value is filed: FiledID still reads the linked ID. With
// linked ID 10 and alternative 20, a selector of 0 gives 10 and any other gives 20.
uint32_t TAltLinkColumn::SelectedID(const TItem* record) const
{
    const uint32_t* selector = At(FSelector, record);
    return selector && FAlternativeId && *selector != 0 ? *At(FAlternativeId, record) : *LinkedId(record);
}

// ---- TRtObjColumn -------------------------------------------------------------

TRtObjColumn::TRtObjColumn(const uint32_t* objectId, TItem* owner, uint32_t mask)
    : TLinkColumn(27, 20, 0, objectId, 2, mask)
{
    // A null owner fails the cast and throws too. The methods below cast again, since they can be
    // asked about other records.
    if (!dynamic_cast<TRtObjSource*>(owner))
        throw Exception("Wrong Owner type in TRtObjColumn ructor");
}

namespace {

// The system's own objects (all data types, organisations, firms, users)
// have the IDs 1, 3, 4 and 5 and no window type; a right on a record names
// the record's window type, whatever its ID.
bool OnSystemObject(TItem* record, uint32_t id)
{
    // ID 2 is not in the set. ID 4 on a right with window type 6 is an ordinary record; with
    // window type 0 it is the system object.
    if (id != 1 && (id < 3 || id > 5))
        return false;
    auto* right = dynamic_cast<TRtObjSource*>(record);
    return !right || right->ObjWndType() == 0;
}

} // namespace

// Settles the window type before the base class searches by it: from the right, or failing that
// from the right's object. It is kept in the record's value, and once non-zero it is not replaced
// here.
TItem* TRtObjColumn::Linked(TItem* record) const
{
    const uint32_t id = *LinkedId(record);
    if (id == 0)
        return nullptr;
    TLinkValue& value = Value(record);
    if (!OnSystemObject(record, id)) {
        auto* right = dynamic_cast<TRtObjSource*>(record);
        if (!right)
            return nullptr;
        if (value.FWndType == 0)
            value.FWndType = right->ObjWndType();
        TItem* object = right->Object();
        if (!object)
            return nullptr;
        if (value.FWndType == 0)
            value.FWndType = object->WndType();
    }
    return TLinkColumn::Linked(record);
}

std::string TRtObjColumn::Contents(TItem* record) const
{
    std::string text;
    const uint32_t id = *LinkedId(record);
    // An ordinary record that happens to have ID 3 becomes 0 here and takes the default branch
    // instead of Str(44).
    switch (OnSystemObject(record, id) ? id : 0) {
    case 1:
        text = Str(43);
        break;
    case 3:
        text = Str(44);
        break;
    case 4:
        text = Str(45);
        break;
    case 5:
        text = Str(46);
        break;
    default:
        text = TLinkColumn::Contents(record);
    }
    auto* right = dynamic_cast<TRtObjSource*>(record);
    if (!right || right->OwnerType() == 6)
        return text;
    // Has to follow the making of the text: TLinkColumn::Contents can reach Linked, which may only
    // then fill in the window type.
    switch (Value(record).FWndType) {
    case 1:
        return "M> " + text;
    case 2:
        return "S> " + text;
    case 4:
        return "I> " + text;
    case 6:
        return "C> " + text;
    case 7:
        return "T> " + text;
    }
    return text;
}

// ---- TFastList ----------------------------------------------------------------

TFastList::~TFastList() = default;

void TFastList::FileValue(uint32_t key, TLinkValue* value)
{
    if (!FIndex)
        FIndex = new TFastList;
    FIndex->Add(key, value);
}

// Each value's destructor comes here, filed or not; for one that is not filed, Remove changes
// nothing.
void TFastList::UnfileValue(TLinkValue* value)
{
    TFastList* index = FIndex;
    if (!index)
        return;
    index->Remove(value);
    if (index->Count() == 0) {
        FIndex = nullptr;
        delete index;
    }
}

void TFastList::Add(uint32_t key, TLinkValue* value)
{
    TLinkValue*& first = FFirst[key];
    if (!first) {
        first = value;
        value->FPrev = value->FNext = value;
    } else {
        // The first value's FPrev is the last of the ring, so appending needs no walk. Adding C to
        // A, B puts C between B and A, and A stays first.
        TLinkValue* last = first->FPrev;
        value->FPrev = last;
        value->FNext = first;
        last->FNext = value;
        first->FPrev = value;
    }
    value->FKey = key;
    ++FCount;
}

void TFastList::Remove(TLinkValue* value)
{
    if (!Contains(value))
        return;
    // A value alone in its ring points to itself, so its key goes with it.
    if (value->FNext == value) {
        FFirst.Erase(value->FKey);
    } else {
        value->FPrev->FNext = value->FNext;
        value->FNext->FPrev = value->FPrev;
        TLinkValue** first = FFirst.Find(value->FKey);
        if (*first == value)
            *first = value->FNext;
    }
    // Contains tests FNext, so the cleared pointer is what marks the value as not filed.
    value->FPrev = value->FNext = nullptr;
    --FCount;
}

void TFastList::Moved(TLinkValue& from, TLinkValue& to)
{
    to.FKey = from.FKey;
    // A lone value points to itself; copying its pointers would leave the new one pointing at the
    // old address.
    if (from.FNext == &from) {
        to.FPrev = to.FNext = &to;
    } else {
        to.FPrev = from.FPrev;
        to.FNext = from.FNext;
        to.FPrev->FNext = &to;
        to.FNext->FPrev = &to;
    }
    TLinkValue** first = FFirst.Find(from.FKey);
    if (*first == &from)
        *first = &to;
    from.FPrev = from.FNext = nullptr;
}

std::vector<TLinkValue*> TFastList::ValuesOf(uint32_t id) const
{
    std::vector<TLinkValue*> values;
    if (TLinkValue* const* first = FFirst.Find(id)) {
        TLinkValue* value = *first;
        // A key in the table has at least one value, so the test can come after the first step.
        do {
            values.push_back(value);
            value = value->FNext;
        } while (value != *first);
    }
    return values;
}

// A value to refile leaves its ring during the pass over the keys and waits
// in a chain of its own, linked through FNext, so the pass needs no list of
// them: after a load nearly every value moves off the key it was filed under
// when its record was made, and such a list took megabytes at the heap's top.
// Keys left without values are dropped after the pass, which must not change
// the table of keys it walks; the chain is filed last, in the order gathered.
void TFastList::Reindex()
{
    TLinkValue* moved = nullptr;
    TLinkValue* movedLast = nullptr;
    std::vector<uint32_t> emptied;
    FFirst.ForEach([&](uint32_t key, TLinkValue*& first) {
        // The values that stay are only read.
        TLinkValue* const last = first->FPrev;
        for (TLinkValue* value = first;;) {
            // The successor and the end test are taken before the value can leave, since leaving
            // overwrites FNext. If A and C of the ring A, B, C have new keys, A leaves and B
            // becomes first, B stays, and C leaves B alone in the ring; the chain is then A, C.
            TLinkValue* const next = value->FNext;
            const bool end = value == last;
            if (value->CurrentKey() != value->FKey) {
                if (next == value) {
                    first = nullptr;
                } else {
                    value->FPrev->FNext = next;
                    next->FPrev = value->FPrev;
                    if (first == value)
                        first = next;
                }
                value->FNext = nullptr;
                (movedLast ? movedLast->FNext : moved) = value;
                movedLast = value;
                --FCount;
            }
            if (end)
                break;
            value = next;
        }
        if (!first)
            emptied.push_back(key);
    });
    for (uint32_t key : emptied)
        FFirst.Erase(key);
    while (moved) {
        // Add overwrites FNext, so the rest of the chain must be saved first. It also restores the
        // count taken off during the pass.
        TLinkValue* next = moved->FNext;
        Add(moved->CurrentKey(), moved);
        moved = next;
    }
}
