#pragma once
#include "core/options/controls.h"

// The controls of the instrument parameter dialog that only markets,
// sectors and groups bind (the names and the trading parameters are the
// instrument's, TInstrDlgControls), and those of the currency dialog.  The
// dialogs fill them before the record classes set up their options; a
// control left empty makes its option unbound (never sent).
struct TMarketDlgControls {
    // ---- markets ----------------------------------------------------------------
    TControlSlot Stock;
    TControlSlot MarketCode;
    TControlSlot AcntCode;
    TControlSlot Kred;
    TControlSlot FuturesChk;
    // ---- sectors ----------------------------------------------------------------
    TControlSlot Blocked;
    TControlSlot ClearingWay;
    TControlSlot SecurityChar;
    TControlSlot Clearing;
    TControlSlot Opening;
    TControlSlot AccCode;
    TControlSlot BLimOrderEnabled;
    TControlSlot Depoex;
    TControlSlot OrdWait;
    TControlSlot Nmax;
    TControlSlot Frank;
    TControlSlot NewFrank;
    TControlSlot tplus_sec;
    TControlSlot newrules;
    TControlSlot RepoRestrict;
    TControlSlot RandomFrank;
    TControlSlot SpecTChk;
    TControlSlot SwopChk;
    TControlSlot StopStock;
    TControlSlot StopStockPers;
    TControlSlot FrankPers;
    TControlSlot AuctPers;
    TControlSlot TimeOut;
    TControlSlot DelaySettl;
    // ---- groups -----------------------------------------------------------------
    TControlSlot SwiftCode;
    TControlSlot MarketGroup;
    TControlSlot ChkObj;
    TControlSlot IndexLess1;
    TControlSlot Category1;
    TControlSlot StopCat1;
    // ---- the currency dialog ------------------------------------------------------
    TControlSlot CurrName;
    TControlSlot CurrFullNameRus;
    TControlSlot CurrFullNameEng;
    TControlSlot UstKurs;
};

// The controls the dialogs have published; all empty until they exist.
TMarketDlgControls& MarketDlgControls();
