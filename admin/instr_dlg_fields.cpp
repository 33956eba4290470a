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

template <class R, class F>
TFieldOf Field(F R::*member)
{
    return TOptionBinding::Member(member);
}

// A name every owner record keeps, reached by its reader.
TFieldOf Owner(const std::string& (TInstrOwner::*text)() const)
{
    return [text](const TItem& item) -> const void* {
        const auto* owner = dynamic_cast<const TInstrOwner*>(&item);
        return owner ? &(owner->*text)() : nullptr;
    };
}

// A trade parameter of a sector or an instrument.
template <class F>
TFieldOf Param(F TTradeParams::*member)
{
    return [member](const TItem& item) -> const void* {
        if (const auto* sector = dynamic_cast<const TSector*>(&item))
            return &(sector->Params.*member);
        if (const auto* instrument = dynamic_cast<const TInstrument*>(&item))
            return &(instrument->Params.*member);
        return nullptr;
    };
}

} // namespace

const std::vector<TShownField>& ShownFields()
{
    static const auto* fields = new std::vector<TShownField>{
        {Owner(&TInstrOwner::FullNameRus), {"FullNameRus"}},
        {Owner(&TInstrOwner::FullNameEng), {"FullNameEng"}},
        {Owner(&TInstrOwner::NameText), {"Name"}},
        {Field(&TInstrument::ExtCode), {"ExtCode"}},
        {Field(&TInstrument::OpeningPrice), {"OpeningPrice"}},
        {Field(&TInstrument::CloseDate), {"Day", "Month", "Year"}},
        {Field(&TInstrument::OpenDate), {"Day1", "Month1", "Year1"}},
        {Field(&TInstrument::CirculationEnd), {"PrDay", "PrMonth", "PrYear"}},
        {Field(&TInstrument::AverPrice), {"AverPrice"}},
        {Field(&TInstrument::CuponTax), {"CuponTax"}},
        {Field(&TInstrument::PayCnt), {"PayCnt"}},
        {Field(&TInstrument::LastPayDate), {"DayP", "MonthP", "YearP"}},
        {Field(&TInstrument::NoAccrualDate), {"DayN", "MonthN", "YearN"}},
        {Field(&TInstrument::NextPayDate), {"DayX", "MonthX", "YearX"}},
        {Field(&TInstrument::AccInt), {"AccInt"}},
        {Field(&TInstrument::Kurs), {"Kurs"}},
        {Field(&TInstrument::MinMM), {"MinMM"}},
        {Field(&TInstrument::KorrSwiftCnt), {"KorrSwiftCnt"}},
        {Field(&TInstrument::KorrSwiftPrc), {"KorrSwiftPrc"}},
        {Field(&TInstrument::Pdays), {"Pdays"}},
        {Field(&TInstrument::Adays), {"Adays"}},
        {Field(&TInstrument::NumSes), {"NumSes"}},
        {Field(&TInstrument::SessionDate), {"DaySes", "MonthSes", "YearSes"}},
        {Field(&TInstrument::Nominal), {"Nominal"}},
        {Field(&TInstrument::Percent), {"Percent"}},
        {Field(&TInstrument::MarketPrice), {"MarketPrice"}},
        {Field(&TInstrument::KredDays), {"KredDays"}},
        {Field(&TInstrument::Dates1), {"Dates1"}},
        {Field(&TInstrument::koeff0), {"koeff0"}},
        {Field(&TInstrument::frankprice), {"frankprice"}},
        {Field(&TInstrument::Flags), {"Blocked", "OrderDeny", "ShowDiscl", "tplusn", "DatesBase", "Razm", "Obrat", "VolDoh"}},
        {Field(&TInstrument::SettlePrice), {"SettlePrice"}},
        {Field(&TInstrument::FirstMargin), {"FirstMargin"}},
        {Field(&TInstrument::LimUp), {"LimUp"}},
        {Field(&TInstrument::LimDown), {"LimDown"}},
        {Field(&TInstrument::IPOName), {"IPOName"}},
        {Field(&TInstrument::IPOTrdAcc), {"IPOTrdAcc"}},
        {Field(&TInstrument::IPOTrdAccF), {"IPOTrdAccF"}},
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
        {Field(&TMarket::Stock), {"Stock"}},
        {Field(&TMarket::MarketCode), {"MarketCode"}},
        {Field(&TMarket::AcntCode), {"AcntCode"}},
        {Field(&TMarket::FKred), {"Kred"}},
        {Field(&TMarket::Futures), {"FuturesChk"}},
        {Field(&TSector::Blocked), {"Blocked"}},
        {Field(&TSector::ClearingWay), {"ClearingWay"}},
        {Field(&TSector::SecurityChar), {"SecurityChar"}},
        {Field(&TSector::Clearing), {"Clearing"}},
        {Field(&TSector::Opening), {"Opening"}},
        {Field(&TSector::AccCode), {"AccCode"}},
        {Field(&TSector::BLimOrderEnabled), {"BLimOrderEnabled"}},
        {Field(&TSector::Depoex), {"Depoex"}},
        {Field(&TSector::OrdWait), {"OrdWait"}},
        {Field(&TSector::Nmax), {"Nmax"}},
        {Field(&TSector::Frank), {"Frank"}},
        {Field(&TSector::NewFrank), {"NewFrank"}},
        {Field(&TSector::tplus_sec), {"tplus_sec"}},
        {Field(&TSector::newrules), {"newrules"}},
        {Field(&TSector::RepoRestrict), {"RepoRestrict"}},
        {Field(&TSector::RandomFrank), {"RandomFrank"}},
        {Field(&TSector::SpecTChk), {"SpecTChk"}},
        {Field(&TSector::SwopChk), {"SwopChk"}},
        {Field(&TSector::StopStock), {"StopStock"}},
        {Field(&TSector::StopStockPers), {"StopStockPers"}},
        {Field(&TSector::FrankPers), {"FrankPers"}},
        {Field(&TSector::AuctPers), {"AuctPers"}},
        {Field(&TSector::TimeOut), {"TimeOut"}},
        {Field(&TSector::DelaySettl), {"DelaySettl"}},
        {Field(&TGroup::SwiftCode), {"SwiftCode"}},
        {Field(&TGroup::FMarketGroup), {"MarketGroup"}},
        {Field(&TGroup::ChkObj), {"ChkObj"}},
        {Field(&TGroup::FIndexLess1), {"IndexLess1"}},
        {Field(&TGroup::Category1), {"Category1"}},
        {Field(&TGroup::StopCat1), {"StopCat1"}},
    };
    return *fields;
}

} // namespace instr_dlg
