/*
 * Builds an instrument record, ties its fields to the options and columns that carry and show
 * them, and answers lookups in its quote groups and among all instruments. The constructor that
 * takes an ID asks the main host whether the instrument is selected or a favourite and then enters
 * it in one shared list; the destructor undoes this after the child groups are gone. The options
 * bind the ID and the pointer of each child group together, and the lookups go through those
 * pointers, which may be null. Less used fields live in optional blocks, which are dropped again
 * when nothing in them is set.
 */
#include "records/instrument/instrument.h"

#include "core/columns/column.h"
#include "core/columns/column_fix4.h"
#include "core/columns/column_number.h"
#include "core/model/item_group.h"
#include "core/options/op_list.h"
#include "core/options/option_kinds.h"
#include "records/instrument/instr_hosts.h"

#include <algorithm>

namespace {

// Colours keep red in the lowest byte: 0x808000 is blue 0x80 and green 0x80 with no red, which
// gives teal.
constexpr uint32_t kInstrumentTeal = 0x808000;
constexpr uint32_t kSilver = 0xC0C0C0;
constexpr uint32_t kInstrumentAll = 0xFFFFFFFF;
// Letters of the trading states, by state value.
constexpr char kStateLetters[] = "-CATatX----xX-a---FUAfuaPFFBb-----";

// Text options whose declared length is negative keep it as the byte the
// option holds.
constexpr uint8_t Declared(int length) { return static_cast<uint8_t>(length); }

} // namespace

// The list is created on the first call, so it is ready however early an instrument is built. It
// holds plain pointers and owns none of them.
std::vector<TInstrument*>& AllInstruments()
{
    static std::vector<TInstrument*> list;
    return list;
}

// An instrument built this way is not entered in AllInstruments and takes no selection or
// favourite mark from the host, so ListedInstrument does not find it.
TInstrument::TInstrument(TOpList* opList) : TInstrOwner(opList) {}

TInstrument::TInstrument(uint32_t id, TItemGroup* group) : TInstrOwner(id, group)
{
    TInstrMainHost& host = InstrMainHost();
    // This runs TInstrument::SetActive, so if the flag changes, the host gets SelectionChanged
    // while the instrument is still absent from AllInstruments.
    SetActive(host.InstrSelected(id) ? 1 : 0);
    // The group files a favourite in the favourites group when it takes the
    // record, so a record it refuses is never left there.
    SetFavourite(host.IsFavouriteInstr(id) ? 1 : 0);
    SetSortCol(2);
    // Entered last: if an earlier step throws, the destructor does not run, and an entry made
    // before it would be left pointing at freed memory.
    AllInstruments().push_back(this);
}

// Order matters here: child records go first, then the host and the chart are told, and only then
// does the instrument leave the shared list and the favourites.
TInstrument::~TInstrument()
{
    // The records of the child groups go while the instrument is whole (a
    // limit order reads its instrument as it goes); the quote book is not
    // recomputed on the way out.
    QuoteGroup = nullptr;
    DeleteChildGroups();
    InstrMainHost().InstrumentGone(this);
    // The form is told and not deleted here; it was opened with a pointer to this instrument,
    // which ends with this destructor.
    if (ChartForm)
        ChartForm->InstrumentGone();
    // OfferHeld and ListedInstrument dereference every entry, so a destroyed instrument must not
    // stay listed. For one that was never entered, the erase finds nothing and does no harm.
    auto& all = AllInstruments();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
    TItemGroup::RemoveFavourite(Group(), this);
}

// Copying can leave blocks with nothing set in them, so they are dropped afterwards, just as
// ReadFrom does after taking in a letter.
void TInstrument::Assign(TItem* other)
{
    TInstrOwner::Assign(other);
    DropUnsetBlocks();
}

// Do not hold a reference into a block across this call, as the block may go. ReadFrom therefore
// copies ExtraPrice3 into a local before it reads the letter, and fetches it anew through Extra()
// afterwards.
void TInstrument::DropUnsetBlocks()
{
    ExtraBlock.DropIfEmpty();
    BondBlock.DropIfEmpty();
    SettleBlock.DropIfEmpty();
    PlacementBlock.DropIfEmpty();
}

// True only while the highlight that ReadFrom starts after a trade is still running; an instrument
// whose highlight has expired is not ready, even if active.
bool TInstrument::Ready() { return Active() && !HighlightEnd.Expired(); }

// The auction colour waits for the highlight to end but ignores selection. In state 19 with the
// highlight expired, the row is teal whether active or not; while the highlight runs, an active
// row shows RowColor and an inactive one silver.
uint32_t TInstrument::Color()
{
    if (HighlightEnd.Expired() && IsFrankAuction(Status))
        return kInstrumentTeal;
    return Active() ? RowColor : kSilver;
}

// States 21 to 23, whose letters are the lower-case f, u and a, are left out on purpose of this
// set: it holds 18 to 20, 25 and 26. ReadFrom uses the answer to keep the auction end as the
// caption of the first quote line, and UpdateColor to decide whether to notify.
bool TInstrument::IsFrankAuction(uint8_t state)
{
    switch (state) {
    case 18: case 19: case 20: case 25: case 26: return true;
    default: return false;
    }
}

// Binds members by pointer to member, so the bindings name fields of the class and not addresses
// in one record.
void TInstrument::SetupOptions()
{
    TInstrOwner::SetupOptions();
    // Each group option gets both the ID field and the group pointer, so the two stay paired. The
    // rest of the class tests the pointer for null before using it.
    AddOption(new TGIDOption(&TInstrument::DealGID, 2, 14, &TInstrument::DealGroup));
    AddOption(new TGIDOption(&TInstrument::OrderGID, 2, 15, &TInstrument::OrderGroup));
    AddOption(new TGIDOption(&TInstrument::QuoteGID, 2, 13, &TInstrument::QuoteGroup));
    AddOption(new TGIDOption(&TInstrument::InactiveOrderGID, 2, 16, &TInstrument::InactiveOrderGroup));
    AddOption(new TGIDOption(&TInstrument::DirQuotGID, 2, 21, &TInstrument::DirQuotGroup));
    AddOption(new TGIDOption(&TInstrument::SessionGID, 2, 19, &TInstrument::SessionGroup));
    // Declared(-7) wraps modulo 256 and is passed as 249; the cast makes that narrowing explicit.
    AddOption(new TShortStrOption(&TInstrument::FFullNameRus, 15, kSent, Declared(-7)));
    AddOption(new TShortStrOption(&TInstrument::FFullNameEng, 15, kSent, Declared(-7)));
    AddOption(new TShortStrOption(&TInstrument::FName, 3, kSent, 25));
    AddOption(new TShortStrOption(&TInstrument::ExtCode, 15, kSent, 15));
    AddOption(new TCharOption(&TInstrument::Status, 14, kSent));
    // A pair of member pointers names first the optional block and then the field inside it. A
    // field moved into or out of a block must change its form here too.
    AddOption(new TFix4Option({&TInstrument::ExtraBlock, &TInstrExtra::ExtraPrice1}, 10, kKept));
    AddOption(new TFix4Option(&TInstrument::OpeningPrice, 15, kSent));
    AddOption(new TDateOption(&TInstrument::CloseDate, 15, kSent));
    AddOption(new TDateOption(&TInstrument::OpenDate, 15, kSent));
    AddOption(new TDateOption(&TInstrument::CirculationEnd, 15, kSent));
    AddOption(new TVPOption({&TInstrument::ExtraBlock, &TInstrExtra::ExtraDeal}, 10, kKept));
    AddOption(new TVPOption(&TInstrument::LastDeal, 10, kKept));
    AddOption(new TFix2Option(&TInstrument::LastVol, 10, kKept));
    AddOption(new TVPOption(&TInstrument::MinDeal, 10, kKept));
    AddOption(new TVPOption(&TInstrument::MaxDeal, 10, kKept));
    AddOption(new TFix4Option(&TInstrument::BestSell, 10, kKept));
    AddOption(new TFix4Option(&TInstrument::BestBuy, 10, kKept));
    AddOption(new TFix4Option(&TInstrument::BestDirSell, 10, kKept));
    AddOption(new TFix4Option(&TInstrument::BestDirBuy, 10, kKept));
    AddOption(new TIntOption(&TInstrument::TotalQty, 10, kKept));
    AddOption(new TFix2Option(&TInstrument::TotalVol, 10, kKept));
    AddOption(new TFix2Option({&TInstrument::ExtraBlock, &TInstrExtra::ExtraAmount1}, 10, kKept));
    AddOption(new TFix4Option(&TInstrument::AvgPrice, 10, kKept));
    AddOption(new TFix4Option({&TInstrument::ExtraBlock, &TInstrExtra::ExtraPrice2}, 10, kKept));
    AddOption(new TFix4Option(&TInstrument::AverPrice, 15, kSent));
    AddOption(new TIntOption({&TInstrument::ExtraBlock, &TInstrExtra::ExtraInt1}, 10, kKept));
    AddOption(new TFix2Option({&TInstrument::ExtraBlock, &TInstrExtra::ExtraAmount2}, 10, kKept));
    AddOption(new TUINTOption(&TInstrument::OrderCount, 10, kKept));
    AddOption(new TUINTOption(&TInstrument::DealCount, 10, kKept));
    AddOption(new TUINTOption({&TInstrument::ExtraBlock, &TInstrExtra::ExtraCount1}, 10, kKept));
    AddOption(new TUINTOption({&TInstrument::ExtraBlock, &TInstrExtra::ExtraCount2}, 10, kKept));
    AddOption(new TUINTOption(&TInstrument::FirmOrderCount, 10, kKept));
    AddOption(new TUINTOption(&TInstrument::FirmDealCount, 10, kKept));
    AddOption(new TUINTOption(&TInstrument::OpLimit, 10, kKept));
    AddOption(new TFix4Option({&TInstrument::BondBlock, &TBondTerms::CuponTax}, 31, kSent));
    AddOption(new TFix4Option({&TInstrument::BondBlock, &TBondTerms::PayCnt}, 31, kSent));
    AddOption(new TDateOption({&TInstrument::BondBlock, &TBondTerms::LastPayDate}, 15, kSent));
    AddOption(new TDateOption({&TInstrument::BondBlock, &TBondTerms::NoAccrualDate}, 15, kSent));
    AddOption(new TDateOption({&TInstrument::BondBlock, &TBondTerms::NextPayDate}, 15, kSent));
    AddOption(new TFix4DispOption({&TInstrument::BondBlock, &TBondTerms::AccInt}, 10, kSent));
    AddOption(new TFix4DispOption({&TInstrument::SettleBlock, &TSettleTerms::Kurs}, 10, kSent));
    AddOption(new TFix4Option({&TInstrument::SettleBlock, &TSettleTerms::MinMM}, 31, kSent));
    AddOption(new TFix4Option({&TInstrument::SettleBlock, &TSettleTerms::KorrSwiftCnt}, 31, kSent));
    AddOption(new TFix4Option({&TInstrument::SettleBlock, &TSettleTerms::KorrSwiftPrc}, 31, kSent));
    AddOption(new TIntOption({&TInstrument::BondBlock, &TBondTerms::Pdays}, 10, kSent));
    AddOption(new TIntOption({&TInstrument::BondBlock, &TBondTerms::Adays}, 10, kSent));
    AddOption(new TUCHAROption(&TInstrument::NumSes, 31, kSent));
    AddOption(new TDateOption(&TInstrument::SessionDate, 15, kSent));
    AddOption(new TFix4Option({&TInstrument::ExtraBlock, &TInstrExtra::ExtraPrice3}, 10, kKept));
    AddOption(new TFix4Option({&TInstrument::BondBlock, &TBondTerms::Nominal}, 31, kSent));
    AddOption(new TUCHAROption({&TInstrument::ExtraBlock, &TInstrExtra::ExtraByte}, 10, kKept));
    AddOption(new TFix4Option({&TInstrument::ExtraBlock, &TInstrExtra::ExtraPrice4}, 10, kKept));
    AddOption(new TIntOption({&TInstrument::ExtraBlock, &TInstrExtra::ExtraInt2}, 10, kKept));
    AddOption(new TIntOption({&TInstrument::ExtraBlock, &TInstrExtra::ExtraInt3}, 10, kKept));
    AddOption(new TFix4Option({&TInstrument::SettleBlock, &TSettleTerms::Percent}, 31, kSent));
    AddOption(new TIntOption({&TInstrument::ExtraBlock, &TInstrExtra::ExtraInt4}, 10, kKept));
    AddOption(new TIntOption({&TInstrument::ExtraBlock, &TInstrExtra::ExtraInt5}, 10, kKept));
    AddOption(new TFix4Option({&TInstrument::SettleBlock, &TSettleTerms::MarketPrice}, 31, kSent));
    AddOption(new TIntOption(&TInstrument::KredDays, 31, kSent));
    // Declared(-56) is passed as 200 by the same wrap as above.
    AddOption(new TShortStrOption({&TInstrument::BondBlock, &TBondTerms::Dates1}, 15, kSent, Declared(-56)));
    AddOption(new TFix4Option({&TInstrument::BondBlock, &TBondTerms::koeff0}, 31, kSent));
    AddOption(new TFix4Option({&TInstrument::SettleBlock, &TSettleTerms::frankprice}, 31, kSent));
    AddOption(new TFix4Option(&TInstrument::PrevDayLast, 10, kKept));
    AddOption(new TDateOption(&TInstrument::LastDealDate, 10, kKept));
    AddOption(new TMultiCharOption(&TInstrument::Flags, 31, 0xFF));
    AddOption(new TFix4Option({&TInstrument::SettleBlock, &TSettleTerms::SettlePrice}, 10, kSent));
    AddOption(new TFix4Option({&TInstrument::SettleBlock, &TSettleTerms::FirstMargin}, 10, kSent));
    AddOption(new TFix4Option({&TInstrument::SettleBlock, &TSettleTerms::LimUp}, 10, kSent));
    AddOption(new TFix4Option({&TInstrument::SettleBlock, &TSettleTerms::LimDown}, 10, kSent));
    AddOption(new TShortStrOption({&TInstrument::PlacementBlock, &TPlacement::IPOName}, 31, kSent, 32));
    AddOption(new TShortStrOption({&TInstrument::PlacementBlock, &TPlacement::IPOTrdAcc}, 31, kSent, 11));
    AddOption(new TShortStrOption({&TInstrument::PlacementBlock, &TPlacement::IPOTrdAccF}, 31, kSent, 11));
    // The trading parameters add their own options to the same list, reached through the Params
    // member, so they travel with the instrument's options.
    TTradeParams::SetupOptions(OpList(), &TInstrument::Params);
}

// Unlike the options, the columns take addresses of this very record's members, so they must not
// be used after it is gone.
void TInstrument::SetupColumns()
{
    TInstrOwner::SetupColumns();
    // The character column reads a signed byte, while Status is unsigned. The state letters cover
    // values 0 to 33; state 18, for example, stands at F.
    auto* status = reinterpret_cast<const int8_t*>(&Status);
    AddColumn(new TShortStrColumn(4, kInstrumentAll, &ExtCode, 8));
    AddColumn(new TCharColumn(57, kInstrumentAll, status, kStateLetters));
    AddColumn(new TBoolColumn(58, kInstrumentAll, &Flags[ifBlocked], " X"));
    AddColumn(new TFix4DohColumn(31, kInstrumentAll, this, &BestBuy));
    AddColumn(new TFix4DohColumn(32, kInstrumentAll, this, &BestSell));
    AddColumn(new TFix4DohColumn(116, kInstrumentAll, this, &BestDirBuy));
    AddColumn(new TFix4DohColumn(115, kInstrumentAll, this, &BestDirSell));
    AddColumn(new TFix4DohColumn(100, kInstrumentAll, this, &AverPrice));
    AddColumn(new TFix4Column(217, kInstrumentAll, this, &PrevDayLast));
    AddColumn(new TFix4Doh2Column(92, kInstrumentAll, this, &OpeningPrice));
    AddColumn(new TFix4DohColumn(89, kInstrumentAll, this, &MaxDeal.Price));
    AddColumn(new TFix4DohColumn(86, kInstrumentAll, this, &MinDeal.Price));
    AddColumn(new TFix4DohColumn(96, kInstrumentAll, this, &LastDeal.Price));
    AddColumn(new TShortStrColumn(219, kInstrumentAll, &NetChange, 8));
    AddColumn(new TFix4DohColumn(99, kInstrumentAll, this, &AvgPrice));
    AddColumn(new TUINTColumn(97, kInstrumentAll, reinterpret_cast<const uint32_t*>(&LastDeal.Qty), 8, false));
    AddColumn(new TFix2Column(98, kInstrumentAll, &LastVol));
    AddColumn(new TIntColumn(107, kInstrumentAll, &TotalQty, 8));
    AddColumn(new TFix2Column(108, kInstrumentAll, &TotalVol));
    AddColumn(new TUINTColumn(79, kInstrumentAll, &OrderCount, 4, false));
    AddColumn(new TUINTColumn(80, kInstrumentAll, &DealCount, 4, false));
    AddColumn(new TUINTColumn(112, kInstrumentAll, &FirmOrderCount, 8, false));
    AddColumn(new TUINTColumn(113, kInstrumentAll, &FirmDealCount, 8, false));
    AddColumn(new TUINTColumn(34, kInstrumentAll, &OpLimit, 8, false));
    // These two columns are the only difference between the layouts, so this test and LayoutKey
    // must change together.
    if (LayoutKey() == 1) {
        AddColumn(new TDateColumn(162, kInstrumentAll, &CloseDate));
        AddColumn(new TIntColumn(33, kInstrumentAll, &DaysLeft, 4));
    }
    AddColumn(new TDateColumn(220, kInstrumentAll, &LastDealDate));
}

// The conditional covers the whole "or": an ID of 0 gives 1 without asking about the sector, and
// any other ID gives 1 only when its sector is a clearing one.
int TInstrument::LayoutKey() { return ID() == 0 || MarketFacts().SectorClearing(Sector()) ? 1 : 0; }

TFix2 TInstrument::ScaledVolume(double price, double quantity)
{
    return Params.ScaledVolume(price, quantity);
}

// The owners go up from group to sector to market, so the sector is two levels above. Null comes
// back when either level is absent, and callers have to allow for it.
TItem* TInstrument::Sector() const { return Owner() ? Owner()->Owner() : nullptr; }

TItem* TInstrument::Market() const
{
    TInstrOwner* sector = Owner() ? Owner()->Owner() : nullptr;
    return sector ? sector->Owner() : nullptr;
}

// Despite the name, the question is put about the sector and not about what Market() returns.
// OwnQuantityAt asks the same to choose between repo and limit orders.
bool TInstrument::OnKredMarket() { return MarketFacts().SectorIsKred(Sector()); }

// Capped at 4: a VisualPrecision of 6 gives 4 and one of 2 stays 2. PriceText does not apply this
// cap. The explicit int lets std::min take operands of different types.
int TInstrument::PricePrecision() { return std::min<int>(Params.VisualPrecision, 4); }

std::string TInstrument::PriceText(double price) const
{
    return FloatToSpacedStr(price, Params.VisualPrecision);
}

std::string TInstrument::PriceHint(int /*direction*/, double /*price*/) const { return ""; }

// With first set, the price is ignored and the top line is returned, or null for an empty book;
// ReadFrom uses this to reach the line that carries the auction caption.
TItem* TInstrument::FindQuot(double price, bool first) const
{
    if (!QuoteGroup)
        return nullptr;
    if (first)
        return QuoteGroup->GetCount() > 0 ? QuoteGroup->Item(0) : nullptr;
    for (int i = 0; i < QuoteGroup->GetCount(); ++i) {
        auto* line = dynamic_cast<TQuotLine*>(QuoteGroup->Item(i));
        // An item that is not a quote line counts as price 0 and is passed over by the test below,
        // so a search for price 0 finds nothing. The local is needed because SameFix4 takes the
        // address of its first value.
        const double linePrice = line ? line->QuotPrice() : 0;
        if (linePrice > 0 && SameFix4(&linePrice, price))
            return QuoteGroup->Item(i);
    }
    return nullptr;
}

// Lines without a firm are skipped, and the first line of the firm wins if it has several.
TItem* TInstrument::FindFirmDirQuot(uint32_t firmId) const
{
    if (!DirQuotGroup)
        return nullptr;
    for (int i = 0; i < DirQuotGroup->GetCount(); ++i) {
        TItem* line = DirQuotGroup->Item(i);
        if (TItem* firm = line->Firm(); firm && firm->ID() == firmId)
            return line;
    }
    return nullptr;
}

// Nothing is reported or saved when the mark already has the wanted value. The constructor sets
// the mark directly instead, since there the host's stored answer is the source and needs no
// saving.
void TInstrument::SetFavouriteInstr(bool on)
{
    const uint8_t value = on ? 1 : 0;
    if (Favourite() == value)
        return;
    SetFavourite(value);
    TInstrMainHost& host = InstrMainHost();
    // Reported as a change of the favourites group alone: the windows of the
    // instrument's own group keep its row.
    TItemGroup* favourites = TItemGroup::Find(FavouritesGID);
    if (on) {
        TItemGroup::AddFavourite(favourites, this);
    } else {
        TItemGroup::RemoveFavourite(favourites, this);
        // Only taking the mark away touches the host's tabs; setting it adds nothing to them here.
        host.RemoveIDInstrInTab(ID());
    }
    host.SaveFavouriteInstr(ID(), on);
}

// Walks the list in order of creation, so of two instruments with the same ID the older is
// returned. The pointer is good only until that instrument is destroyed.
TInstrument* ListedInstrument(uint32_t id)
{
    for (TInstrument* instrument : AllInstruments())
        if (instrument->ID() == id)
            return instrument;
    return nullptr;
}
