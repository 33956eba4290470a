#include "core/columns/column_link.h"

#include "platform/exception.h"
#include "platform/host_slot.h"
#include "core/model/item.h"
#include "core/model/group_host.h"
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

void TLinkServices::RowChanged(TItem* owner) { GroupHost().DoChildAction(1, owner->Group(), owner); }

namespace {

TItem* FindLinked(uint8_t wndType, uint32_t id) { return LinkServices().FindItem(wndType, id); }

// The money positions, which are not records.
constexpr uint32_t kMoneyPosition = 500;
constexpr uint32_t kClientMoneyPosition = 501;

} // namespace

// ---- TLinkColumn ------------------------------------------------------------

TLinkColumn::TLinkColumn(uint8_t columnId, int32_t width, uint8_t wndType, const uint32_t* linkedId,
                         uint8_t shownColumnId, TItem* owner, uint32_t mask)
    : TLinkColumn(TDeferResolve{}, columnId, width, wndType, linkedId, shownColumnId, owner, mask)
{
    Relink();
}

TLinkColumn::TLinkColumn(TDeferResolve, uint8_t columnId, int32_t width, uint8_t wndType,
                         const uint32_t* linkedId, uint8_t shownColumnId, TItem* owner,
                         uint32_t mask)
    : TColumn1(columnId, width, ckCode, mask), FWndType(wndType), FShownColumnId(shownColumnId),
      FOwner(owner), FLinkedId(linkedId)
{
    if (!TFastList::FIndex)
        TFastList::FIndex = new TFastList;
    TFastList::FIndex->Add(FLinkedId, this);
}

TLinkColumn::TLinkColumn(TModelOf, const TLinkColumn& of)
    : TColumn1(of), FWndType(of.FWndType), FShownColumnId(of.FShownColumnId), FOwner(of.FOwner),
      FLinkedId(of.FLinkedId)
{
}

std::unique_ptr<TColumn1> TLinkColumn::Model() const
{
    return std::unique_ptr<TColumn1>(new TLinkColumn(TModelOf{}, *this));
}

std::unique_ptr<TColumn1> TLinkColumn::MakeFor(TItem* record) const
{
    return std::make_unique<TLinkColumn>(ColID(), Width(), FWndType, At(FLinkedId, record), FShownColumnId,
                                         record, Mask());
}

TLinkColumn::~TLinkColumn()
{
    ClearCache();
    if (TFastList* index = TFastList::FIndex) {
        index->Remove(this);
        if (index->Count() == 0) {
            TFastList::FIndex = nullptr;
            delete index;
        }
    }
}

// A record keeps the list of the link columns that cache it, so that they can
// forget it when it is destroyed.
void TLinkColumn::Cache(TItem* linked, const TColumn1* shown) const
{
    // A record is cached only together with its shown column.
    if (!shown)
        linked = nullptr;
    if (FLinked != linked) {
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
    FShown = shown;
}

void TLinkColumn::ForgetShown() const { Cache(nullptr, nullptr); }


void TLinkColumn::ClearCache() const { Cache(nullptr, nullptr); }

void TLinkColumn::Resolve(uint8_t wndType, uint32_t id) const
{
    ClearCache();
    TItem* linked = FindLinked(wndType, id);
    if (linked)
        Cache(linked, linked->FindCol(FShownColumnId).Column());
}

void TLinkColumn::Relink() const { Resolve(FWndType, SelectedID()); }

std::string TLinkColumn::Contents(TItem*) const
{
    if (SelectedID() == 0)
        return std::string();
    if (*FLinkedId == kMoneyPosition)
        return "KZT";
    if (*FLinkedId == kClientMoneyPosition)
        return W1251("KZT (клиентский счет)");
    Relink();
    return FShown ? Shown().Contents() : Str(0);
}

int TLinkColumn::Align(TItem*) const
{
    if (!FShown)
        Relink();
    return FShown ? Shown().Align() : caCenter;
}

// By the cached shown columns, without resolving: links without a target sort
// first.
int TLinkColumn::CompareTo(TItem*, const TColumn1* other, TItem*) const
{
    const auto* link = dynamic_cast<const TLinkColumn*>(other);
    if (!link)
        return 1;
    if (!FShown)
        return -1;
    if (!link->FShown)
        return 1;
    if (Shown().CompareTo(link->Shown()) < 0)
        return -1;
    return Shown().CompareTo(link->Shown()) > 0 ? 1 : 0;
}

void TLinkColumn::Unlink(uint32_t id)
{
    TFastList* index = TFastList::FIndex;
    if (!index)
        return;
    for (TLinkColumn* column : index->ColumnsOf(id)) {
        column->ClearCache();
        LinkServices().RowChanged(column->FOwner);
    }
}

void TLinkColumn::ReindexAll()
{
    if (TFastList* index = TFastList::FIndex)
        index->Reindex();
}

// ---- TAltLinkColumn ----------------------------------------------------------

TAltLinkColumn::TAltLinkColumn(uint8_t columnId, int32_t width, uint8_t wndType, const uint32_t* linkedId,
                               uint8_t shownColumnId, TItem* owner, uint32_t mask,
                               const uint32_t* alternativeId, const uint32_t* selector)
    : TLinkColumn(TDeferResolve{}, columnId, width, wndType, linkedId, shownColumnId, owner, mask),
      FAlternativeId(alternativeId), FSelector(selector)
{
    Relink();
}

TAltLinkColumn::TAltLinkColumn(TModelOf, const TAltLinkColumn& of)
    : TLinkColumn(TModelOf{}, of), FAlternativeId(of.FAlternativeId), FSelector(of.FSelector)
{
}

std::unique_ptr<TColumn1> TAltLinkColumn::Model() const
{
    return std::unique_ptr<TColumn1>(new TAltLinkColumn(TModelOf{}, *this));
}

std::unique_ptr<TColumn1> TAltLinkColumn::MakeFor(TItem* record) const
{
    return std::make_unique<TAltLinkColumn>(ColID(), Width(), FWndType, At(LinkedIdField(), record),
                                            FShownColumnId, record, Mask(), At(FAlternativeId, record),
                                            At(FSelector, record));
}

uint32_t TAltLinkColumn::SelectedID() const
{
    return FSelector && FAlternativeId && *FSelector != 0 ? *FAlternativeId : *LinkedIdField();
}

// ---- TRtObjColumn -------------------------------------------------------------

TRtObjColumn::TRtObjColumn(const uint32_t* objectId, TItem* owner, uint32_t mask)
    : TLinkColumn(TDeferResolve{}, 27, 20, 0, objectId, 2, owner, mask),
      FRight(dynamic_cast<TRtObjSource*>(owner))
{
    if (!FRight)
        throw Exception("Wrong Owner type in TRtObjColumn ructor");
    Relink();
}

TRtObjColumn::TRtObjColumn(TModelOf, const TRtObjColumn& of) : TLinkColumn(TModelOf{}, of), FRight(of.FRight)
{
}

std::unique_ptr<TColumn1> TRtObjColumn::Model() const
{
    return std::unique_ptr<TColumn1>(new TRtObjColumn(TModelOf{}, *this));
}

std::unique_ptr<TColumn1> TRtObjColumn::MakeFor(TItem* record) const
{
    return std::make_unique<TRtObjColumn>(At(LinkedIdField(), record), record, Mask());
}

void TRtObjColumn::Relink() const
{
    const uint32_t id = *LinkedIdField();
    if (id == 0)
        return; // the cache keeps what it held
    if (id > 5) {
        if (!FRight)
            return;
        if (FWndType == 0)
            FWndType = FRight->ObjWndType();
        TItem* object = FRight->Object();
        if (!object)
            return;
        if (FWndType == 0)
            FWndType = object->WndType();
    }
    TLinkColumn::Relink();
}

std::string TRtObjColumn::Contents(TItem* record) const
{
    std::string text;
    switch (*LinkedIdField()) {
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
    if (FRight->OwnerType() == 6)
        return text;
    switch (FWndType) {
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

void TFastList::File(uint32_t entry)
{
    std::vector<uint32_t>& places = FByKey[FEntries[entry].Key];
    FEntries[entry].Slot = uint32_t(places.size());
    places.push_back(entry);
}

// The last entry of the key takes the leaving one's place.
void TFastList::Unfile(uint32_t entry)
{
    auto bucket = FByKey.find(FEntries[entry].Key);
    if (bucket == FByKey.end())
        return;
    std::vector<uint32_t>& places = bucket->second;
    const uint32_t slot = FEntries[entry].Slot;
    const uint32_t last = places.back();
    places[slot] = last;
    FEntries[last].Slot = slot;
    places.pop_back();
    if (places.empty())
        FByKey.erase(bucket);
}

void TFastList::Add(const uint32_t* keySource, TLinkColumn* column)
{
    if (FEntries.size() >= TLinkColumn::NoPlace)
        throw Exception("Too many link columns");
    const auto entry = uint32_t(FEntries.size());
    FEntries.push_back(Entry{int32_t(*keySource), 0, keySource, column});
    File(entry);
    column->FIndexPlace = entry;
}

bool TFastList::Contains(const TLinkColumn* column) const
{
    const uint32_t place = column->FIndexPlace;
    return place < FEntries.size() && FEntries[place].Column == column;
}

void TFastList::Remove(const TLinkColumn* column)
{
    if (!Contains(column))
        return;
    const uint32_t entry = column->FIndexPlace;
    Unfile(entry);
    column->FIndexPlace = TLinkColumn::NoPlace;
    const auto last = uint32_t(FEntries.size() - 1);
    if (entry != last) {
        Entry& moved = FEntries[entry] = FEntries[last];
        moved.Column->FIndexPlace = entry;
        FByKey[moved.Key][moved.Slot] = entry;
    }
    FEntries.pop_back();
}

std::vector<TLinkColumn*> TFastList::ColumnsOf(uint32_t id) const
{
    std::vector<TLinkColumn*> columns;
    auto bucket = FByKey.find(int32_t(id));
    if (bucket != FByKey.end())
        for (const uint32_t entry : bucket->second)
            columns.push_back(FEntries[entry].Column);
    return columns;
}

void TFastList::Reindex()
{
    for (uint32_t entry = 0; entry < FEntries.size(); ++entry) {
        const int32_t value = int32_t(*FEntries[entry].KeySource);
        if (value == FEntries[entry].Key)
            continue;
        Unfile(entry);
        FEntries[entry].Key = value;
        File(entry);
    }
}
