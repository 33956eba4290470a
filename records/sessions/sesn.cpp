/*
 * Gives the session records of an instrument their options, columns and one command. TSesn sets up
 * what both kinds share, and TTrdSesn and TAucSesn call it first and then add their own prices and
 * volumes. The instrument is not read as an option: it is the owner of the record's group, looked
 * up on first need and then remembered. The same lookup feeds the instrument column and the state
 * request that DoCommand makes for an open session.
 */
#include "records/sessions/sesn.h"

#include "core/columns/column_fix4.h"
#include "core/columns/column_link.h"
#include "core/columns/column_number.h"
#include "core/model/item_group.h"
#include "core/texts/texts.h"
#include "records/instrument/instr_commands.h"

namespace {

constexpr uint32_t kSesnAll = 0xFFFFFFFFu;
constexpr uint8_t kSesnInstrumentWndType = 4;

// The columns take pointers to uint32_t, so this views the quantity inside a TVP as one without
// copying it; the column then points into the record itself.
const uint32_t* Qty(const TVP& vp) { return reinterpret_cast<const uint32_t*>(&vp.Qty); }

} // namespace

TSesn::TSesn(TOpList* opList, uint8_t kind) : TItem(opList), Kind(kind) {}
TSesn::TSesn(uint32_t id, TItemGroup* group, uint8_t kind) : TItem(id, group), Kind(kind) {}

void TSesn::SetupOptions()
{
    TItem::SetupOptions();
    // No dialog edits a session: every option keeps only what is read.
    AddOption(new TDateOption(this, &Date, 15, kKept));
    AddOption(new TTimeOption(this, &OpenTime, 15, kKept));
    AddOption(new TTimeOption(this, &CloseTime, 15, kKept));
    // Counter1 and Counter2 are bound although no column shows them; the list order is the order
    // in which the options are added.
    for (uint32_t* counter : {&Orders, &Deals, &Counter1, &Counter2, &FirmsOrders, &FirmsDeals})
        AddOption(new TUINTOption(this, counter, 15, kKept));
    AddOption(new TBoolOption(this, &Closed, 15, kKept));
}

TItem* TSesn::Instrument()
{
    // A found owner is kept for the life of the record and not looked up again. Without a group or
    // an owner the result is null, the ID stays 0, and the next call tries again.
    if (!FInstrument && Group()) {
        FInstrument = Group()->Owner();
        FInstrumentID = FInstrument ? FInstrument->ID() : 0;
    }
    return FInstrument;
}

void TSesn::SetupColumns()
{
    // Called for its side effect: it fills FInstrumentID, which the link column below points to
    // and which would otherwise still be 0.
    Instrument();
    AddColumn(new TDateColumn(70, kSesnAll, &Date));
    AddColumn(new TLinkColumn(9, 10, kSesnInstrumentWndType, &FInstrumentID, 2, kSesnAll));
    // Kind picks the letter by position: 0 gives T, 1 gives A.
    AddColumn(new TCharColumn(69, kSesnAll, reinterpret_cast<const int8_t*>(&Kind), "TA"));
    AddColumn(new TTimeColumn(73, kSesnAll, &OpenTime));
    AddColumn(new TTimeColumn(74, kSesnAll, &CloseTime));
    AddColumn(new TUINTColumn(79, kSesnAll, &Orders, 4, false));
    AddColumn(new TUINTColumn(80, kSesnAll, &Deals, 4, false));
    AddColumn(new TUINTColumn(112, kSesnAll, &FirmsOrders, 4, false));
    AddColumn(new TUINTColumn(113, kSesnAll, &FirmsDeals, 4, false));
}

std::string TSesn::CmdText(int command)
{
    // An empty text means the command is not offered; DoCommand repeats the same test, so the two
    // conditions must change together.
    return command == 1 && Closed == 0 ? Str(587) : std::string();
}

void TSesn::DoCommand(int command)
{
    if (command == 1 && Closed == 0)
        if (TItem* instrument = Instrument())
            InstrCommands().RequestState(*instrument, 1);
}

void TTrdSesn::SetupOptions()
{
    TSesn::SetupOptions();
    AddOption(new TFix4Option(this, &OpenPrice, 15, kKept));
    for (TVP* vp : {&First, &Last, &Min, &Max})
        AddOption(new TVPOption(this, vp, 10, kKept));
    AddOption(new TUINTOption(this, &TotalQty, 15, kKept));
    AddOption(new TFix2Option(this, &TotalVol, 15, kKept));
    AddOption(new TUINTOption(this, &OtherQty, 15, kKept));
    AddOption(new TFix2Option(this, &OtherVol, 15, kKept));
    AddOption(new TFix4Option(this, &BestAsk, 15, kKept));
    AddOption(new TFix4Option(this, &BestBid, 15, kKept));
}

void TTrdSesn::SetupColumns()
{
    TSesn::SetupColumns();
    AddColumn(new TFix4Column(92, kSesnAll, this, &OpenPrice));
    // Each of the four TVP values fills two columns, its price and then its quantity.
    AddColumn(new TFix4Column(93, kSesnAll, this, &First.Price));
    AddColumn(new TUINTColumn(94, kSesnAll, Qty(First), 8, false));
    AddColumn(new TFix4Column(96, kSesnAll, this, &Last.Price));
    AddColumn(new TUINTColumn(97, kSesnAll, Qty(Last), 8, false));
    AddColumn(new TFix4Column(86, kSesnAll, this, &Min.Price));
    AddColumn(new TUINTColumn(87, kSesnAll, Qty(Min), 8, false));
    AddColumn(new TFix4Column(89, kSesnAll, this, &Max.Price));
    AddColumn(new TUINTColumn(90, kSesnAll, Qty(Max), 8, false));
    AddColumn(new TUINTColumn(107, kSesnAll, &TotalQty, 8, false));
    AddColumn(new TFix2Column(108, kSesnAll, &TotalVol));
    AddColumn(new TFix4Column(32, kSesnAll, this, &BestAsk));
    AddColumn(new TFix4Column(31, kSesnAll, this, &BestBid));
}

void TAucSesn::SetupOptions()
{
    TSesn::SetupOptions();
    AddOption(new TVPOption(this, &Market, 10, kKept));
    AddOption(new TFix2Option(this, &MarketVol, 15, kKept));
}

void TAucSesn::SetupColumns()
{
    TSesn::SetupColumns();
    AddColumn(new TFix4Column(103, kSesnAll, this, &Market.Price));
    AddColumn(new TUINTColumn(104, kSesnAll, Qty(Market), 8, false));
    AddColumn(new TFix2Column(105, kSesnAll, &MarketVol));
}

void RegisterSessionClasses()
{
    RegisterItemClass<TTrdSesn>();
    RegisterItemClass<TAucSesn>();
}
