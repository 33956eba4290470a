#pragma once
class QCheckBox;
class QLineEdit;
class TRadioGroup;

// The controls of the instrument parameter dialog that only markets,
// sectors and groups bind (the names and the trading parameters are the
// instrument's, TInstrDlgControls), and those of the currency dialog.  The
// dialogs fill them before the record classes set up their options; a
// control left empty makes its option unbound (never sent).
struct TMarketDlgControls {
    // ---- markets ----------------------------------------------------------------
    QCheckBox* Stock = nullptr;
    QLineEdit* MarketCode = nullptr;
    QLineEdit* AcntCode = nullptr;
    QCheckBox* Kred = nullptr;
    QCheckBox* FuturesChk = nullptr;
    // ---- sectors ----------------------------------------------------------------
    QCheckBox* Blocked = nullptr;
    TRadioGroup* ClearingWay = nullptr;
    TRadioGroup* SecurityChar = nullptr;
    QCheckBox* Clearing = nullptr;
    QCheckBox* Opening = nullptr;
    QLineEdit* AccCode = nullptr;
    QCheckBox* BLimOrderEnabled = nullptr;
    QCheckBox* Depoex = nullptr;
    QLineEdit* OrdWait = nullptr;
    QLineEdit* Nmax = nullptr;
    QCheckBox* Frank = nullptr;
    QCheckBox* NewFrank = nullptr;
    QLineEdit* tplus_sec = nullptr;
    QCheckBox* newrules = nullptr;
    QLineEdit* RepoRestrict = nullptr;
    QLineEdit* RandomFrank = nullptr;
    QCheckBox* SpecTChk = nullptr;
    QCheckBox* SwopChk = nullptr;
    QCheckBox* StopStock = nullptr;
    QLineEdit* StopStockPers = nullptr;
    QLineEdit* FrankPers = nullptr;
    QLineEdit* AuctPers = nullptr;
    QLineEdit* TimeOut = nullptr;
    QCheckBox* DelaySettl = nullptr;
    // ---- groups -----------------------------------------------------------------
    QLineEdit* SwiftCode = nullptr;
    QLineEdit* MarketGroup = nullptr;
    QCheckBox* ChkObj = nullptr;
    QCheckBox* IndexLess1 = nullptr;
    QCheckBox* Category1 = nullptr;
    QLineEdit* StopCat1 = nullptr;
    // ---- the currency dialog ------------------------------------------------------
    QLineEdit* CurrName = nullptr;
    QLineEdit* CurrFullNameRus = nullptr;
    QLineEdit* CurrFullNameEng = nullptr;
    QLineEdit* UstKurs = nullptr;
};

// The controls the dialogs have published; all empty until they exist.
TMarketDlgControls& MarketDlgControls();
