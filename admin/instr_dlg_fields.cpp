/*
 * Ties fields of the market, sector, group and instrument records to the names of the widgets that
 * show them, in one table that is built once and then only read. Each row pairs a reader, which
 * takes a record and gives the address of the field inside it, with the names of the field's
 * controls. Small helpers make the readers that a plain member pointer cannot express: text behind
 * a method, fields inside an instrument's blocks, and trade parameters kept by two classes.
 * TInstrDlg::BindingOf walks the table with a sample record, looks up the option over each address
 * and binds the named widgets to the reader.
 */
#include "admin/instr_dlg_fields.h"

#include "records/instrument/instrument.h"
#include "records/instrument/trade_params.h"
#include "records/market/instr_group.h"
#include "records/market/instr_owner.h"
#include "records/market/market.h"
#include "records/market/sector.h"

namespace instr_dlg {

namespace {

using TFieldOf = TOptionBinding::TFieldOf;

// A name every owner record keeps, reached by its reader.
TFieldOf Owner(const TShortText& (TInstrOwner::*text)() const)
{
    // The reader holds only the method pointer and no record, so the same reader serves whichever
    // record it is handed later. It receives a plain TItem and must find out the class itself on
    // each call.
    return TFieldOf([text](const TItem& item) -> const void* {
        // A cast to a pointer type gives null instead of throwing when the record is no
        // TInstrOwner, and the next line passes that on as a null address.
        const auto* owner = dynamic_cast<const TInstrOwner*>(&item);
        // The method returns a reference, so this is the address of the text it refers to and not
        // of a temporary copy. The address is good only as long as that text exists.
        return owner ? &(owner->*text)() : nullptr;
    });
}

// A field of one of the instrument's blocks of rarely set fields, read
// through the block's reader as the option reads it.
template <class B, class F>
TFieldOf InBlock(const B& (TInstrument::*block)() const, F B::*member)
{
    // Two steps are stored: the method that yields the block and the member inside the block. The
    // member's type F is deduced, and the result is an untyped address, so one helper covers
    // fields of different types.
    return TFieldOf([block, member](const TItem& item) -> const void* {
        const auto* instrument = dynamic_cast<const TInstrument*>(&item);
        // The inner call yields the block by reference and the member pointer then picks the field
        // in it. For PayCnt of Bond this is the address of PayCnt inside whatever block Bond()
        // returns. The method is called anew on each read, so no block address is remembered
        // between calls.
        return instrument ? &((instrument->*block)().*member) : nullptr;
    });
}

// A trade parameter of a sector or an instrument.
template <class F>
TFieldOf Param(F TTradeParams::*member)
{
    // Sectors and instruments both keep their trade parameters in a member called Params, but a
    // member pointer into TTradeParams does not say whose Params to use. That is why the reader
    // tests the class itself.
    return TFieldOf([member](const TItem& item) -> const void* {
        // One table row therefore serves two classes: the Atom row gives the sector's own
        // Params.Atom for a sector, and the instrument's for an instrument.
        if (const auto* sector = dynamic_cast<const TSector*>(&item))
            return &(sector->Params.*member);
        if (const auto* instrument = dynamic_cast<const TInstrument*>(&item))
            return &(instrument->Params.*member);
        // Null means that the record is neither a sector nor an instrument and has no such field,
        // so a caller must be ready for null from these rows.
        return nullptr;
    });
}

} // namespace

// The first call builds the table and later calls return the same one. C++ initialises a local
// static once, even when threads reach it together, and the rows keep their addresses afterwards.
const std::vector<TShownField>& ShownFields()
{
    // Allocated with new and held by a static pointer, so no destructor runs for the table at
    // exit. The names in a row must match the option's controls in count and order: BindingOf
    // skips a row whose count differs, and swapped names would pair controls with the wrong
    // widgets. AuctionEnd, for example, needs an option with two controls and Flags one with
    // eight. "Blocked" stands both in the instrument's Flags row and in a sector row; bindings are
    // kept by object type, so one check box can serve both.
    static const auto* fields = new std::vector<TShownField>{
        {Owner(&TInstrOwner::FullNameRus), {"FullNameRus"}},
        {Owner(&TInstrOwner::FullNameEng), {"FullNameEng"}},
        {Owner(&TInstrOwner::NameText), {"Name"}},
        {&TInstrument::ExtCode, {"ExtCode"}},
        {&TInstrument::OpeningPrice, {"OpeningPrice"}},
        {&TInstrument::CloseDate, {"Day", "Month", "Year"}},
        {&TInstrument::OpenDate, {"Day1", "Month1", "Year1"}},
        {&TInstrument::CirculationEnd, {"PrDay", "PrMonth", "PrYear"}},
        {&TInstrument::AverPrice, {"AverPrice"}},
        {InBlock(&TInstrument::Bond, &TBondTerms::CuponTax), {"CuponTax"}},
        {InBlock(&TInstrument::Bond, &TBondTerms::PayCnt), {"PayCnt"}},
        {InBlock(&TInstrument::Bond, &TBondTerms::LastPayDate), {"DayP", "MonthP", "YearP"}},
        {InBlock(&TInstrument::Bond, &TBondTerms::NoAccrualDate), {"DayN", "MonthN", "YearN"}},
        {InBlock(&TInstrument::Bond, &TBondTerms::NextPayDate), {"DayX", "MonthX", "YearX"}},
        {InBlock(&TInstrument::Bond, &TBondTerms::AccInt), {"AccInt"}},
        {InBlock(&TInstrument::Settle, &TSettleTerms::Kurs), {"Kurs"}},
        {InBlock(&TInstrument::Settle, &TSettleTerms::MinMM), {"MinMM"}},
        {InBlock(&TInstrument::Settle, &TSettleTerms::KorrSwiftCnt), {"KorrSwiftCnt"}},
        {InBlock(&TInstrument::Settle, &TSettleTerms::KorrSwiftPrc), {"KorrSwiftPrc"}},
        {InBlock(&TInstrument::Bond, &TBondTerms::Pdays), {"Pdays"}},
        {InBlock(&TInstrument::Bond, &TBondTerms::Adays), {"Adays"}},
        {&TInstrument::NumSes, {"NumSes"}},
        {&TInstrument::SessionDate, {"DaySes", "MonthSes", "YearSes"}},
        {InBlock(&TInstrument::Bond, &TBondTerms::Nominal), {"Nominal"}},
        {InBlock(&TInstrument::Settle, &TSettleTerms::Percent), {"Percent"}},
        {InBlock(&TInstrument::Settle, &TSettleTerms::MarketPrice), {"MarketPrice"}},
        {&TInstrument::KredDays, {"KredDays"}},
        {InBlock(&TInstrument::Bond, &TBondTerms::Dates1), {"Dates1"}},
        {InBlock(&TInstrument::Bond, &TBondTerms::koeff0), {"koeff0"}},
        {InBlock(&TInstrument::Settle, &TSettleTerms::frankprice), {"frankprice"}},
        {&TInstrument::Flags, {"Blocked", "OrderDeny", "ShowDiscl", "tplusn", "DatesBase", "Razm", "Obrat", "VolDoh"}},
        {InBlock(&TInstrument::Settle, &TSettleTerms::SettlePrice), {"SettlePrice"}},
        {InBlock(&TInstrument::Settle, &TSettleTerms::FirstMargin), {"FirstMargin"}},
        {InBlock(&TInstrument::Settle, &TSettleTerms::LimUp), {"LimUp"}},
        {InBlock(&TInstrument::Settle, &TSettleTerms::LimDown), {"LimDown"}},
        {InBlock(&TInstrument::Placing, &TPlacement::IPOName), {"IPOName"}},
        {InBlock(&TInstrument::Placing, &TPlacement::IPOTrdAcc), {"IPOTrdAcc"}},
        {InBlock(&TInstrument::Placing, &TPlacement::IPOTrdAccF), {"IPOTrdAccF"}},
        {Param(&TTradeParams::Atom), {"Atom"}},
        {Param(&TTradeParams::Lot), {"Lot"}},
        {Param(&TTradeParams::Min), {"Min"}},
        {Param(&TTradeParams::PriceZoom), {"PriceZoom"}},
        {Param(&TTradeParams::PriceCalcWay), {"PriceCalcWay"}},
        {Param(&TTradeParams::PriceCalcWay0), {"PriceCalcWay0"}},
        {Param(&TTradeParams::DaysClose), {"DaysClose"}},
        {Param(&TTradeParams::DaysCupon), {"DaysCupon"}},
        {Param(&TTradeParams::Nmin), {"Nmin"}},
        {Param(&TTradeParams::NminPlus), {"NminPlus"}},
        {Param(&TTradeParams::Tplus), {"Tplus"}},
        {Param(&TTradeParams::LimOrderEnabled), {"LimOrderEnabled"}},
        {Param(&TTradeParams::TrdOrderEnabled), {"TrdOrderEnabled"}},
        {Param(&TTradeParams::DirOrderEnabled), {"DirOrderEnabled"}},
        {Param(&TTradeParams::DirOrderConfirm), {"DirOrderConfirm"}},
        {Param(&TTradeParams::DirQuotEnabled), {"DirQuotEnabled"}},
        {Param(&TTradeParams::RepoOrderEnabled), {"RepoOrderEnabled"}},
        {Param(&TTradeParams::MaxOrderVolumeEnabled), {"MaxOrderVolumeEnabled"}},
        {Param(&TTradeParams::MaxOrderVolume), {"MaxOrderVolume"}},
        {Param(&TTradeParams::HiddenQtyEnabled), {"HiddenQtyEnabled"}},
        {Param(&TTradeParams::WaitForBuyConfirm), {"WaitForBuyConfirm"}},
        {Param(&TTradeParams::SaveOrderForNextTrade), {"SaveOrderForNextTrade"}},
        {Param(&TTradeParams::CashLimitCheck), {"CashLimitCheck"}},
        {Param(&TTradeParams::InstrLimitCheck), {"InstrLimitCheck"}},
        {Param(&TTradeParams::SelfDealEnabled), {"SelfDealEnabled"}},
        {Param(&TTradeParams::VisualPrecision), {"VisualPrecision"}},
        {Param(&TTradeParams::PriceStep), {"PriceStep"}},
        {Param(&TTradeParams::CalcPriceDispPerc), {"CalcPriceDispPerc"}},
        {Param(&TTradeParams::LastDealPriceDispPerc), {"LastDealPriceDispPerc"}},
        {Param(&TTradeParams::OpenPosLimitPerc), {"OpenPosLimitPerc"}},
        {Param(&TTradeParams::NoLimOpenPosMax), {"NoLimOpenPosMax"}},
        {Param(&TTradeParams::SwiftDiv), {"SwiftDiv"}},
        {Param(&TTradeParams::BuyLim), {"BuyLim"}},
        {Param(&TTradeParams::SellLim), {"SellLim"}},
        {Param(&TTradeParams::CmsnAddFixed), {"CmsnAddFixed"}},
        {Param(&TTradeParams::CmsnAddBrPerc), {"CmsnAddBrPerc"}},
        {Param(&TTradeParams::SpreadAll), {"SpreadAll"}},
        {Param(&TTradeParams::SpreadOne), {"SpreadOne"}},
        {Param(&TTradeParams::CrossGroup), {"CrossGroup"}},
        {Param(&TTradeParams::CuponBox), {"CuponBox"}},
        {Param(&TTradeParams::CuponYear), {"CuponYear"}},
        {Param(&TTradeParams::Dohod), {"Dohod"}},
        {Param(&TTradeParams::VolContrExists), {"VolContrExists"}},
        {Param(&TTradeParams::Veksel), {"Veksel"}},
        {Param(&TTradeParams::MarketGroupI), {"MarketGroupI"}},
        {Param(&TTradeParams::AuctionEnd), {"Hours", "Minutes"}},
        {&TMarket::Stock, {"Stock"}},
        {&TMarket::MarketCode, {"MarketCode"}},
        {&TMarket::AcntCode, {"AcntCode"}},
        {&TMarket::FKred, {"Kred"}},
        {&TMarket::Futures, {"FuturesChk"}},
        {&TSector::Blocked, {"Blocked"}},
        {&TSector::ClearingWay, {"ClearingWay"}},
        {&TSector::SecurityChar, {"SecurityChar"}},
        {&TSector::Clearing, {"Clearing"}},
        {&TSector::Opening, {"Opening"}},
        {&TSector::AccCode, {"AccCode"}},
        {&TSector::BLimOrderEnabled, {"BLimOrderEnabled"}},
        {&TSector::Depoex, {"Depoex"}},
        {&TSector::OrdWait, {"OrdWait"}},
        {&TSector::Nmax, {"Nmax"}},
        {&TSector::Frank, {"Frank"}},
        {&TSector::NewFrank, {"NewFrank"}},
        {&TSector::tplus_sec, {"tplus_sec"}},
        {&TSector::newrules, {"newrules"}},
        {&TSector::RepoRestrict, {"RepoRestrict"}},
        {&TSector::RandomFrank, {"RandomFrank"}},
        {&TSector::SpecTChk, {"SpecTChk"}},
        {&TSector::SwopChk, {"SwopChk"}},
        {&TSector::StopStock, {"StopStock"}},
        {&TSector::StopStockPers, {"StopStockPers"}},
        {&TSector::FrankPers, {"FrankPers"}},
        {&TSector::AuctPers, {"AuctPers"}},
        {&TSector::TimeOut, {"TimeOut"}},
        {&TSector::DelaySettl, {"DelaySettl"}},
        {&TGroup::SwiftCode, {"SwiftCode"}},
        {&TGroup::FMarketGroup, {"MarketGroup"}},
        {&TGroup::ChkObj, {"ChkObj"}},
        {&TGroup::FIndexLess1, {"IndexLess1"}},
        {&TGroup::Category1, {"Category1"}},
        {&TGroup::StopCat1, {"StopCat1"}},
    };
    // Returned by reference, so callers walk the shared table without copying its rows, and the
    // const keeps them from changing it.
    return *fields;
}

} // namespace instr_dlg
