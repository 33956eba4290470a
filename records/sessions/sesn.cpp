#include "records/sessions/sesn.h"

#include "core/columns/column_fix4.h"
#include "core/columns/column_link.h"
#include "core/columns/column_number.h"
#include "core/model/item_group.h"
#include "core/texts/texts.h"
#include "records/instrument/instr_commands.h"

namespace {

constexpr uint32_t kAll = 0xFFFFFFFFu;
constexpr uint8_t kInstrumentWndType = 4;

const uint32_t* Qty(const TVP& vp) { return reinterpret_cast<const uint32_t*>(&vp.Qty); }

} // namespace

TSesn::TSesn(TOpList* opList, uint8_t kind) : TItem(opList), Kind(kind) {}
TSesn::TSesn(uint32_t id, TItemGroup* group, uint8_t kind) : TItem(id, group), Kind(kind) {}

void TSesn::SetupOptions()
{
    TItem::SetupOptions();
    // No dialog edits a session: every option keeps only what is read.
    AddOption(new TDateOption(&TSesn::Date, 15, kKept));
    AddOption(new TTimeOption(&TSesn::OpenTime, 15, kKept));
    AddOption(new TTimeOption(&TSesn::CloseTime, 15, kKept));
    for (uint32_t TSesn::*counter : {&TSesn::Orders, &TSesn::Deals, &TSesn::Counter1, &TSesn::Counter2,
                                     &TSesn::FirmsOrders, &TSesn::FirmsDeals})
        AddOption(new TUINTOption(counter, 15, kKept));
    AddOption(new TBoolOption(&TSesn::Closed, 15, kKept));
}

TItem* TSesn::Instrument()
{
    if (!FInstrument && Group()) {
        FInstrument = Group()->Owner();
        FInstrumentID = FInstrument ? FInstrument->ID() : 0;
    }
    return FInstrument;
}

void TSesn::SetupColumns()
{
    Instrument();
    AddColumn(new TDateColumn(70, kAll, &Date));
    AddColumn(new TLinkColumn(9, 10, kInstrumentWndType, &FInstrumentID, 2, kAll));
    AddColumn(new TCharColumn(69, kAll, reinterpret_cast<const int8_t*>(&Kind), "TA"));
    AddColumn(new TTimeColumn(73, kAll, &OpenTime));
    AddColumn(new TTimeColumn(74, kAll, &CloseTime));
    AddColumn(new TUINTColumn(79, kAll, &Orders, 4, false));
    AddColumn(new TUINTColumn(80, kAll, &Deals, 4, false));
    AddColumn(new TUINTColumn(112, kAll, &FirmsOrders, 4, false));
    AddColumn(new TUINTColumn(113, kAll, &FirmsDeals, 4, false));
}

std::string TSesn::CmdText(int command)
{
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
    AddOption(new TFix4Option(&TTrdSesn::OpenPrice, 15, kKept));
    for (TVP TTrdSesn::*vp : {&TTrdSesn::First, &TTrdSesn::Last, &TTrdSesn::Min, &TTrdSesn::Max})
        AddOption(new TVPOption(vp, 10, kKept));
    AddOption(new TUINTOption(&TTrdSesn::TotalQty, 15, kKept));
    AddOption(new TFix2Option(&TTrdSesn::TotalVol, 15, kKept));
    AddOption(new TUINTOption(&TTrdSesn::OtherQty, 15, kKept));
    AddOption(new TFix2Option(&TTrdSesn::OtherVol, 15, kKept));
    AddOption(new TFix4Option(&TTrdSesn::BestAsk, 15, kKept));
    AddOption(new TFix4Option(&TTrdSesn::BestBid, 15, kKept));
}

void TTrdSesn::SetupColumns()
{
    TSesn::SetupColumns();
    AddColumn(new TFix4Column(92, kAll, this, &OpenPrice));
    AddColumn(new TFix4Column(93, kAll, this, &First.Price));
    AddColumn(new TUINTColumn(94, kAll, Qty(First), 8, false));
    AddColumn(new TFix4Column(96, kAll, this, &Last.Price));
    AddColumn(new TUINTColumn(97, kAll, Qty(Last), 8, false));
    AddColumn(new TFix4Column(86, kAll, this, &Min.Price));
    AddColumn(new TUINTColumn(87, kAll, Qty(Min), 8, false));
    AddColumn(new TFix4Column(89, kAll, this, &Max.Price));
    AddColumn(new TUINTColumn(90, kAll, Qty(Max), 8, false));
    AddColumn(new TUINTColumn(107, kAll, &TotalQty, 8, false));
    AddColumn(new TFix2Column(108, kAll, &TotalVol));
    AddColumn(new TFix4Column(32, kAll, this, &BestAsk));
    AddColumn(new TFix4Column(31, kAll, this, &BestBid));
}

void TAucSesn::SetupOptions()
{
    TSesn::SetupOptions();
    AddOption(new TVPOption(&TAucSesn::Market, 10, kKept));
    AddOption(new TFix2Option(&TAucSesn::MarketVol, 15, kKept));
}

void TAucSesn::SetupColumns()
{
    TSesn::SetupColumns();
    AddColumn(new TFix4Column(103, kAll, this, &Market.Price));
    AddColumn(new TUINTColumn(104, kAll, Qty(Market), 8, false));
    AddColumn(new TFix2Column(105, kAll, &MarketVol));
}

void RegisterSessionClasses()
{
    RegisterItemClass<TTrdSesn>();
    RegisterItemClass<TAucSesn>();
}
