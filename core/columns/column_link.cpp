#include "core/columns/column_link.h"

#include "platform/exception.h"
#include "platform/host_slot.h"
#include "core/model/item.h"
#include "core/model/item_group.h"
#include "core/texts/texts.h"
#include "core/model/wnd_info.h"
#include "platform/codepage.h"

TFastList* TFastList::FIndex = nullptr;

namespace {
TLinkServices workstation;
THostSlot<TLinkServices> installedLinks{workstation};
} // namespace

TLinkServices* SetLinkServices(TLinkServices* services) { return installedLinks.Install(services); }
TLinkServices& LinkServices() { return installedLinks(); }

TItem* TLinkServices::FindItem(uint8_t wndType, uint32_t id) { return ::FindItem(wndType, id); }

void TLinkServices::RowChanged(TItem* owner) { TItemGroup::RecordChanged(owner); }

namespace {

TItem* FindLinked(uint8_t wndType, uint32_t id) { return LinkServices().FindItem(wndType, id); }

// The money positions, which are not records.
constexpr uint32_t kMoneyPosition = 500;
constexpr uint32_t kClientMoneyPosition = 501;

} // namespace

// ---- TLinkValue ---------------------------------------------------------------

TLinkValue::~TLinkValue()
{
    Cache(nullptr);
    TFastList::UnfileValue(this);
}

// A record keeps the list of the link values that cache it, so that they can
// forget it when it is destroyed.
void TLinkValue::Cache(TItem* linked)
{
    if (FLinked == linked)
        return;
    if (FLinked) {
        if (FPrevViewer)
            FPrevViewer->FNextViewer = FNextViewer;
        else
            FLinked->FViewers = FNextViewer;
        if (FNextViewer)
            FNextViewer->FPrevViewer = FPrevViewer;
        FPrevViewer = FNextViewer = nullptr;
    }
    if (linked) {
        FNextViewer = linked->FViewers;
        if (FNextViewer)
            FNextViewer->FPrevViewer = this;
        linked->FViewers = this;
    }
    FLinked = linked;
}

TItem* TLinkValue::Owner() const { return *(reinterpret_cast<TItem* const*>(this - FPlace) - 1); }

// ---- TLinkValues --------------------------------------------------------------

static_assert(alignof(TLinkValue) <= sizeof(TItem*), "the values follow the owner without a gap");
static_assert(sizeof(TLinkValue) <= 4 * sizeof(void*), "a link value takes four words");

TLinkValue* TLinkValues::NewBlock(TItem* owner, size_t count, void* room)
{
    if (count > UINT8_MAX)
        throw Exception("Too many link columns in a record");
    auto* block = static_cast<TItem**>(room ? room : ::operator new(BlockBytes(count)));
    *block = owner;
    auto* values = reinterpret_cast<TLinkValue*>(block + 1);
    for (size_t i = 0; i < count; ++i) {
        new (values + i) TLinkValue;
        values[i].FPlace = uint8_t(i);
    }
    values[count - 1].FLast = true;
    values[0].FInRecord = room != nullptr;
    return values;
}

size_t TLinkValues::Count() const
{
    if (!FValues)
        return 0;
    size_t count = 1;
    while (!FValues[count - 1].FLast)
        ++count;
    return count;
}

void TLinkValues::Make(TItem* owner, size_t count, TLinkRoom room)
{
    Reset();
    if (count > 0)
        FValues = NewBlock(owner, count, count <= room.Capacity ? room.Start : nullptr);
}

TLinkValue& TLinkValues::Add(TItem* owner)
{
    const size_t count = Count();
    TLinkValue* values = NewBlock(owner, count + 1);
    // The values move: their viewers lists and index entries follow them.
    for (size_t i = 0; i < count; ++i) {
        TLinkValue& from = FValues[i];
        TLinkValue& to = values[i];
        to.FWndType = from.FWndType;
        TItem* linked = from.FLinked;
        from.Cache(nullptr);
        to.Cache(linked);
        to.FIndexPlace = from.FIndexPlace;
        from.FIndexPlace = TLinkValue::NoPlace;
        if (to.FIndexPlace != TLinkValue::NoPlace)
            TFastList::FIndex->Moved(&to);
    }
    Reset();
    FValues = values;
    return values[count];
}

void TLinkValues::Reset()
{
    TLinkValue* values = FValues;
    if (!values)
        return;
    const size_t count = Count();
    const bool inRecord = values[0].FInRecord;
    FValues = nullptr;
    for (size_t i = 0; i < count; ++i)
        values[i].~TLinkValue();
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

void TLinkColumn::Attach(TItem* record, TLinkValue& value) const
{
    value.FWndType = FWndType;
    TFastList::FileValue(LinkedId(record), &value);
    Relink(record);
}

TLinkValue& TLinkColumn::Value(TItem* record) const { return record->LinkValue(FPlace); }

TColumnRef TLinkColumn::Shown(TItem* record) const
{
    TItem* linked = Linked(record);
    return linked ? linked->FindCol(FShownColumnId) : TColumnRef();
}

// A record is cached only when it has the shown column.
void TLinkColumn::Resolve(TLinkValue& value, uint8_t wndType, uint32_t id) const
{
    TItem* linked = FindLinked(wndType, id);
    value.Cache(linked && linked->FindCol(FShownColumnId) ? linked : nullptr);
}

void TLinkColumn::Relink(TItem* record) const { Resolve(Value(record), Value(record).FWndType, SelectedID(record)); }

std::string TLinkColumn::Contents(TItem* record) const
{
    if (SelectedID(record) == 0)
        return std::string();
    const uint32_t id = *LinkedId(record);
    if (id == kMoneyPosition)
        return "KZT";
    if (id == kClientMoneyPosition)
        return W1251("KZT (клиентский счет)");
    Relink(record);
    const TColumnRef shown = Shown(record);
    return shown ? shown.Contents() : Str(0);
}

int TLinkColumn::Align(TItem* record) const
{
    if (!Linked(record))
        Relink(record);
    const TColumnRef shown = Shown(record);
    return shown ? shown.Align() : caCenter;
}

// By the cached shown columns, without resolving: links without a target sort
// first.
int TLinkColumn::CompareTo(TItem* record, const TColumn1* other, TItem* otherRecord) const
{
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

void TLinkColumn::Unlink(uint32_t id)
{
    TFastList* index = TFastList::FIndex;
    if (!index)
        return;
    for (TLinkValue* value : index->ValuesOf(id)) {
        value->Cache(nullptr);
        LinkServices().RowChanged(value->Owner());
    }
}

void TLinkColumn::ReindexAll()
{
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

uint32_t TAltLinkColumn::SelectedID(const TItem* record) const
{
    const uint32_t* selector = At(FSelector, record);
    return selector && FAlternativeId && *selector != 0 ? *At(FAlternativeId, record) : *LinkedId(record);
}

// ---- TRtObjColumn -------------------------------------------------------------

TRtObjColumn::TRtObjColumn(const uint32_t* objectId, TItem* owner, uint32_t mask)
    : TLinkColumn(27, 20, 0, objectId, 2, mask)
{
    if (!dynamic_cast<TRtObjSource*>(owner))
        throw Exception("Wrong Owner type in TRtObjColumn ructor");
}

namespace {

// The system's own objects (all data types, organisations, firms, users)
// have the IDs 1, 3, 4 and 5 and no window type; a right on a record names
// the record's window type, whatever its ID.
bool OnSystemObject(TItem* record, uint32_t id)
{
    if (id != 1 && (id < 3 || id > 5))
        return false;
    auto* right = dynamic_cast<TRtObjSource*>(record);
    return !right || right->ObjWndType() == 0;
}

} // namespace

void TRtObjColumn::Relink(TItem* record) const
{
    const uint32_t id = *LinkedId(record);
    if (id == 0)
        return; // the cache keeps what it held
    TLinkValue& value = Value(record);
    if (!OnSystemObject(record, id)) {
        auto* right = dynamic_cast<TRtObjSource*>(record);
        if (!right)
            return;
        if (value.FWndType == 0)
            value.FWndType = right->ObjWndType();
        TItem* object = right->Object();
        if (!object)
            return;
        if (value.FWndType == 0)
            value.FWndType = object->WndType();
    }
    TLinkColumn::Relink(record);
}

std::string TRtObjColumn::Contents(TItem* record) const
{
    std::string text;
    const uint32_t id = *LinkedId(record);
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

void TFastList::FileValue(const uint32_t* keySource, TLinkValue* value)
{
    if (!FIndex)
        FIndex = new TFastList;
    FIndex->Add(keySource, value);
}

void TFastList::UnfileValue(const TLinkValue* value)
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

void TFastList::File(uint32_t entry)
{
    Entry& e = At(entry);
    std::vector<uint32_t>& places = FByKey[e.Key];
    // Six places take the allocator's smallest block, as one would: a key
    // shown by a handful of links then allocates once rather than four times.
    if (places.capacity() == 0)
        places.reserve(6);
    e.Slot = uint32_t(places.size());
    places.push_back(entry);
}

// The last entry of the key takes the leaving one's place.
void TFastList::Unfile(uint32_t entry)
{
    auto bucket = FByKey.find(At(entry).Key);
    if (bucket == FByKey.end())
        return;
    std::vector<uint32_t>& places = bucket->second;
    const uint32_t slot = At(entry).Slot;
    const uint32_t last = places.back();
    places[slot] = last;
    At(last).Slot = slot;
    places.pop_back();
    if (places.empty())
        FByKey.erase(bucket);
}

void TFastList::Add(const uint32_t* keySource, TLinkValue* value)
{
    if (FCount >= TLinkValue::NoPlace)
        throw Exception("Too many link columns");
    const uint32_t entry = FCount;
    if ((entry >> kPageBits) == FPages.size())
        FPages.push_back(std::make_unique_for_overwrite<Entry[]>(kPageSize));
    At(entry) = Entry{int32_t(*keySource), 0, keySource, value};
    ++FCount;
    File(entry);
    value->FIndexPlace = entry;
}

void TFastList::Moved(TLinkValue* value) { At(value->FIndexPlace).Value = value; }

bool TFastList::Contains(const TLinkValue* value) const
{
    const uint32_t place = value->FIndexPlace;
    return place < FCount && At(place).Value == value;
}

void TFastList::Remove(const TLinkValue* value)
{
    if (!Contains(value))
        return;
    const uint32_t entry = value->FIndexPlace;
    Unfile(entry);
    const_cast<TLinkValue*>(value)->FIndexPlace = TLinkValue::NoPlace;
    const uint32_t last = FCount - 1;
    if (entry != last) {
        Entry& moved = At(entry) = At(last);
        moved.Value->FIndexPlace = entry;
        FByKey[moved.Key][moved.Slot] = entry;
    }
    --FCount;
    // An empty last page goes, but for one kept, so a record that comes and
    // goes at a page's edge does not make and free a page each time.
    const size_t needed = (size_t(FCount) + kPageSize - 1) >> kPageBits;
    if (FPages.size() > needed + 1)
        FPages.pop_back();
}

std::vector<TLinkValue*> TFastList::ValuesOf(uint32_t id) const
{
    std::vector<TLinkValue*> values;
    auto bucket = FByKey.find(int32_t(id));
    if (bucket != FByKey.end())
        for (const uint32_t entry : bucket->second)
            values.push_back(At(entry).Value);
    return values;
}

void TFastList::Reindex()
{
    for (uint32_t entry = 0; entry < FCount; ++entry) {
        const int32_t value = int32_t(*At(entry).KeySource);
        if (value == At(entry).Key)
            continue;
        Unfile(entry);
        At(entry).Key = value;
        File(entry);
    }
}
