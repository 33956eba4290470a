#pragma once
#include "core/options/controls.h"
#include <cstdint>


// The controls of the instrument parameter dialog that the options of
// instruments and of their trading parameters are bound to.  The dialog
// claims them when it is built, before the record classes set up their
// options; a control left unclaimed makes its option unbound (never sent).
struct TInstrDlgControls {
    // ---- the instrument -------------------------------------------------------
    TControlSlot FullNameRus;
    TControlSlot FullNameEng;
    TControlSlot Name;
    TControlSlot ExtCode;
    TControlSlot OpeningPrice;
    TControlSlot Day, Month, Year;       // closing date
    TControlSlot Day1, Month1, Year1;    // opening date
    TControlSlot PrDay, PrMonth, PrYear; // end of circulation
    TControlSlot AverPrice;
    TControlSlot CuponTax;
    TControlSlot PayCnt;
    TControlSlot DayP, MonthP, YearP;    // last payment
    TControlSlot DayN, MonthN, YearN;    // next payment
    TControlSlot DayX, MonthX, YearX;    // no accrual from
    TControlSlot AccInt;
    TControlSlot Kurs;
    TControlSlot MinMM;
    TControlSlot KorrSwiftCnt;
    TControlSlot KorrSwiftPrc;
    TControlSlot Pdays;
    TControlSlot Adays;
    TControlSlot NumSes;
    TControlSlot DaySes, MonthSes, YearSes;
    TControlSlot Nominal;
    TControlSlot Percent;
    TControlSlot MarketPrice;
    TControlSlot KredDays;
    TControlSlot Dates1;
    TControlSlot koeff0;
    TControlSlot frankprice;
    // The eight flags.
    TControlSlot Blocked;
    TControlSlot OrderDeny;
    TControlSlot ShowDiscl;
    TControlSlot tplusn;
    TControlSlot DatesBase;
    TControlSlot Razm;
    TControlSlot Obrat;
    TControlSlot VolDoh;
    TControlSlot SettlePrice;
    TControlSlot FirstMargin;
    TControlSlot LimUp;
    TControlSlot LimDown;
    TControlSlot IPOName;
    TControlSlot IPOTrdAcc;
    TControlSlot IPOTrdAccF;

    // ---- the trading parameters ---------------------------------------------------
    uint32_t ContrCurr = 0; // the id of the trading currency chosen in its list
    TControlSlot Atom;
    TControlSlot Lot;
    TControlSlot Min;
    TControlSlot PriceZoom;
    TControlSlot PriceCalcWay;
    TControlSlot PriceCalcWay0;
    TControlSlot DaysClose;
    TControlSlot DaysCupon;
    TControlSlot Nmin;
    TControlSlot NminPlus;
    TControlSlot Tplus;
    TControlSlot LimOrderEnabled;
    TControlSlot TrdOrderEnabled;
    TControlSlot DirOrderEnabled;
    TControlSlot DirOrderConfirm;
    TControlSlot DirQuotEnabled;
    TControlSlot RepoOrderEnabled;
    TControlSlot MaxOrderVolumeEnabled;
    TControlSlot MaxOrderVolume;
    TControlSlot HiddenQtyEnabled;
    TControlSlot WaitForBuyConfirm;
    TControlSlot SaveOrderForNextTrade;
    TControlSlot CashLimitCheck;
    TControlSlot InstrLimitCheck;
    TControlSlot SelfDealEnabled;
    TControlSlot VisualPrecision;
    TControlSlot PriceStep;
    TControlSlot CalcPriceDispPerc;
    TControlSlot LastDealPriceDispPerc;
    TControlSlot OpenPosLimitPerc;
    TControlSlot NoLimOpenPosMax;
    TControlSlot SwiftDiv;
    TControlSlot BuyLim;
    TControlSlot SellLim;
    TControlSlot CmsnAddFixed;
    TControlSlot CmsnAddBrPerc;
    TControlSlot SpreadAll;
    TControlSlot SpreadOne;
    TControlSlot CrossGroup;
    uint32_t CrossCurr = 0; // the id of the settlement currency chosen in its list
    TControlSlot CuponBox;
    TControlSlot CuponYear;
    TControlSlot Dohod;
    TControlSlot VolContrExists;
    TControlSlot Veksel;
    TControlSlot MarketGroupI;
    TControlSlot Hours;   // forced end of an auction
    TControlSlot Minutes;
};

// The controls the dialog has published; all empty until it exists.
TInstrDlgControls& InstrDlgControls();
