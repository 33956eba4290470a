/*
 * Keeps the trades and daily bars that feed the charts, in one arrival-ordered store for each of
 * the two kinds. A record built with an ID enters its store in the constructor, and ReadFrom then
 * fills it and passes its values on to the instrument. Destruction takes it out again, so the
 * reset functions only remove records from their group and let the destructors update the store.
 * Chart windows are reached through a replaceable host object.
 */
#include "records/chart/graf.h"

#include "platform/host_slot.h"

#include "core/columns/column_fix4.h"
#include "core/columns/column_link.h"
#include "core/columns/column_number.h"
#include "core/model/item_group.h"
#include "core/options/option_kinds.h"
#include "records/instrument/instr_hosts.h"
#include "records/instrument/instrument.h"

#include <algorithm>
#include <unordered_map>

namespace {

constexpr uint32_t kGrafAll = 0xFFFFFFFFu;
constexpr uint8_t kGrafInstrumentWndType = 4;

// The fallback object is defined before the slot that is built from it, because objects in one
// file are initialised in the order of their definition.
TChartWindows baseWindows;
THostSlot<TChartWindows> windows{baseWindows};

// The records of one kind in arrival order.  A record that goes leaves a
// hole, closed up once the holes are half of the store: destroying every
// record then costs time in proportion to their number, in any order.
template <class T>
class TArrivalStore {
public:
    void Add(T* record)
    {
        // The index is noted before the push, when the size still equals the position the record
        // is about to take.
        at[record] = items.size();
        items.push_back(record);
    }
    void Remove(T* record)
    {
        auto it = at.find(record);
        // Prototypes are never added, yet their destructors call this too, so an unknown pointer
        // has to be ignored.
        if (it == at.end())
            return;
        items[it->second] = nullptr;
        at.erase(it);
        // With 8 slots the fourth removal leaves 4 records, not below 4, and nothing moves; the
        // fifth leaves 3 and closes the holes. A lone slot has a half of 0, so its hole stays.
        if (at.size() < items.size() / 2)
            compact();
    }
    std::vector<T*> Of(uint32_t instrumentId) const
    {
        std::vector<T*> out;
        // Holes are skipped and the order of arrival is kept. The result is a separate vector,
        // which stays unchanged when records later leave the store.
        for (T* record : items)
            if (record && record->InstrumentID == instrumentId)
                out.push_back(record);
        return out;
    }

private:
    void compact()
    {
        // The erase keeps the order of the remaining records but shifts their positions, so each
        // index in the map must be rewritten before the next Remove.
        items.erase(std::remove(items.begin(), items.end(), nullptr), items.end());
        for (size_t i = 0; i < items.size(); ++i)
            at[items[i]] = i;
    }

    std::vector<T*> items;
    std::unordered_map<T*, size_t> at;
};

// Never destroyed: registries may destroy their prototypes after the
// function statics at the end of the run.
TArrivalStore<TGraf>& Points()
{
    static auto* points = new TArrivalStore<TGraf>;
    return *points;
}

TArrivalStore<TGrafHist>& HistBars()
{
    static auto* bars = new TArrivalStore<TGrafHist>;
    return *bars;
}

// The instrument's records leave their group, which destroys them (and so
// takes them out of their store).
template <class T>
void ResetOf(uint32_t gid, const TArrivalStore<T>& store, uint32_t instrumentId)
{
    TItemGroup* group = TItemGroup::Find(gid);
    // Newest first: the lists find and drop records at their end cheapest.
    std::vector<T*> records = store.Of(instrumentId);
    // The walk runs over a copy because each removal changes the store through the record's
    // destructor.
    for (auto it = records.rbegin(); it != records.rend(); ++it) {
        T* record = *it;
        // Only records that really stand in the group are removed by ID. One that does not, or a
        // missing group, leaves the store as it was.
        if (group && group->IndexOf(record) >= 0)
            group->Remove(record->ID(), true);
    }
}

TInstrument* InstrumentOf(uint32_t instrumentId)
{
    for (TInstrument* instrument : AllInstruments())
        if (instrument->ID() == instrumentId)
            return instrument;
    return nullptr;
}

} // namespace

// ---- TGraf ---------------------------------------------------------------------

TGraf::TGraf(uint32_t id, TItemGroup* group) : TItem(id, group) { Points().Add(this); }

TGraf::~TGraf() { Points().Remove(this); }

void TGraf::SetupOptions()
{
    TItem::SetupOptions();
    AddOption(new TIDOption(this, &InstrumentID, 3, kKept, TIDOption::KeepFlags));
    AddOption(new TFix4Option(this, &FPrice, 3, kKept));
    AddOption(new TUINTOption(this, &Quantity, 3, kKept));
    AddOption(new TTimeOption(this, &Time, 15, kKept));
}

void TGraf::SetupColumns()
{
    AddColumn(new TLinkColumn(9, 10, kGrafInstrumentWndType, &InstrumentID, 2, kGrafAll));
    AddColumn(new TFix4Column(44, kGrafAll, this, &FPrice));
    AddColumn(new TUINTColumn(45, kGrafAll, &Quantity, 8, false));
    AddColumn(new TTimeColumn(71, kGrafAll, &Time));
}

void TGraf::ReadFrom(TLetter& letter, uint32_t flag)
{
    // The base call comes first, since the lookup and the values passed on need the fields from
    // the letter. If the instrument is not found, the trade just stays in the store.
    TItem::ReadFrom(letter, flag);
    if (TInstrument* instrument = InstrumentOf(InstrumentID))
        instrument->AddGrafTrade(FPrice, int32_t(Quantity), Time);
}

// ---- TGrafHist -----------------------------------------------------------------

TGrafHist::TGrafHist(uint32_t id, TItemGroup* group) : TItem(id, group)
{
    HistBars().Add(this);
}

TGrafHist::~TGrafHist() { HistBars().Remove(this); }

void TGrafHist::SetupOptions()
{
    TItem::SetupOptions();
    AddOption(new TIDOption(this, &InstrumentID, 3, kKept, TIDOption::KeepFlags));
    // The five prices get their options in this order: maximum, minimum, opening, closing, market.
    // The columns and the call to AddGrafHistBar follow the same order.
    for (TFix4* price : {&MaxPrice, &MinPrice, &OpenPrice, &ClosePrice, &MarketPrice})
        AddOption(new TFix4Option(this, price, 3, kKept));
    AddOption(new TUINTOption(this, &Quantity, 3, kKept));
    AddOption(new TDateOption(this, &Date, 15, kKept));
}

void TGrafHist::SetupColumns()
{
    AddColumn(new TUINTColumn(9, kGrafAll, &InstrumentID, 8, false));
    AddColumn(new TFix4Column(89, kGrafAll, this, &MaxPrice));
    AddColumn(new TFix4Column(86, kGrafAll, this, &MinPrice));
    AddColumn(new TFix4Column(132, kGrafAll, this, &OpenPrice));
    AddColumn(new TFix4Column(133, kGrafAll, this, &ClosePrice));
    AddColumn(new TFix4Column(178, kGrafAll, this, &MarketPrice));
    AddColumn(new TUINTColumn(45, kGrafAll, &Quantity, 8, false));
    AddColumn(new TDateColumn(70, kGrafAll, &Date));
}

void TGrafHist::ReadFrom(TLetter& letter, uint32_t flag)
{
    TItem::ReadFrom(letter, flag);
    // As with single trades, a bar whose instrument is not known is kept in the store and goes no
    // further.
    if (TInstrument* instrument = InstrumentOf(InstrumentID))
        instrument->AddGrafHistBar(MaxPrice, MinPrice, OpenPrice, ClosePrice, MarketPrice,
                                   int32_t(Quantity), Date);
}

// ---- stores and opening ----------------------------------------------------------

std::vector<TGraf*> GrafPoints(uint32_t instrumentId) { return Points().Of(instrumentId); }

std::vector<TGrafHist*> GrafHistBars(uint32_t instrumentId)
{
    return HistBars().Of(instrumentId);
}

void ResetGrafOf(uint32_t instrumentId) { ResetOf(TGraf::kGID, Points(), instrumentId); }

void ResetGrafHistOf(uint32_t instrumentId)
{
    ResetOf(TGrafHist::kGID, HistBars(), instrumentId);
}

TChartWindows* SetChartWindows(TChartWindows* w) { return windows.Install(w); }
// A reference can be returned because the slot falls back to the base object when no other is
// installed, so callers need no null test.
TChartWindows& ChartWindows() { return windows(); }

void RegisterGrafClasses()
{
    RegisterItemClass<TGraf>();
    RegisterItemClass<TGrafHist>();
}
