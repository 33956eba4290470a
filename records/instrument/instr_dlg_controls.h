#pragma once
#include <cstdint>

class QCheckBox;
class QLineEdit;
class TRadioGroup;

// The controls of the instrument parameter dialog that the options of
// instruments and of their trading parameters are bound to.  The dialog
// fills them when it is built, before the record classes set up their
// options; a control left empty makes its option unbound (never sent).
struct TInstrDlgControls {
    // ---- the instrument -------------------------------------------------------
    QLineEdit* FullNameRus = nullptr;
    QLineEdit* FullNameEng = nullptr;
    QLineEdit* Name = nullptr;
    QLineEdit* ExtCode = nullptr;
    QLineEdit* OpeningPrice = nullptr;
    QLineEdit *Day = nullptr, *Month = nullptr, *Year = nullptr;       // closing date
    QLineEdit *Day1 = nullptr, *Month1 = nullptr, *Year1 = nullptr;    // opening date
    QLineEdit *PrDay = nullptr, *PrMonth = nullptr, *PrYear = nullptr; // end of circulation
    QLineEdit* AverPrice = nullptr;
    QLineEdit* CuponTax = nullptr;
    QLineEdit* PayCnt = nullptr;
    QLineEdit *DayP = nullptr, *MonthP = nullptr, *YearP = nullptr;    // last payment
    QLineEdit *DayN = nullptr, *MonthN = nullptr, *YearN = nullptr;    // no accrual from
    QLineEdit *DayX = nullptr, *MonthX = nullptr, *YearX = nullptr;    // next payment
    QLineEdit* AccInt = nullptr;
    QLineEdit* Kurs = nullptr;
    QLineEdit* MinMM = nullptr;
    QLineEdit* KorrSwiftCnt = nullptr;
    QLineEdit* KorrSwiftPrc = nullptr;
    QLineEdit* Pdays = nullptr;
    QLineEdit* Adays = nullptr;
    QLineEdit* NumSes = nullptr;
    QLineEdit *DaySes = nullptr, *MonthSes = nullptr, *YearSes = nullptr;
    QLineEdit* Nominal = nullptr;
    QLineEdit* Percent = nullptr;
    QLineEdit* MarketPrice = nullptr;
    QLineEdit* KredDays = nullptr;
    QLineEdit* Dates1 = nullptr;
    QLineEdit* koeff0 = nullptr;
    QLineEdit* frankprice = nullptr;
    // The eight flags.
    QCheckBox* Blocked = nullptr;
    TRadioGroup* OrderDeny = nullptr;
    QCheckBox* ShowDiscl = nullptr;
    QLineEdit* tplusn = nullptr;
    QCheckBox* DatesBase = nullptr;
    QCheckBox* Razm = nullptr;
    QCheckBox* Obrat = nullptr;
    QCheckBox* VolDoh = nullptr;
    QLineEdit* SettlePrice = nullptr;
    QLineEdit* FirstMargin = nullptr;
    QLineEdit* LimUp = nullptr;
    QLineEdit* LimDown = nullptr;
    QLineEdit* IPOName = nullptr;
    QLineEdit* IPOTrdAcc = nullptr;
    QLineEdit* IPOTrdAccF = nullptr;

    // ---- the trading parameters ---------------------------------------------------
    uint32_t* ContrCurr = nullptr; // the id of the currency chosen in the combo box
    QLineEdit* Atom = nullptr;
    QLineEdit* Lot = nullptr;
    QLineEdit* Min = nullptr;
    QLineEdit* PriceZoom = nullptr;
    TRadioGroup* PriceCalcWay = nullptr;
    TRadioGroup* PriceCalcWay0 = nullptr;
    QLineEdit* DaysClose = nullptr;
    QLineEdit* DaysCupon = nullptr;
    QLineEdit* Nmin = nullptr;
    QLineEdit* NminPlus = nullptr;
    QCheckBox* Tplus = nullptr;
    QCheckBox* LimOrderEnabled = nullptr;
    QCheckBox* TrdOrderEnabled = nullptr;
    QCheckBox* DirOrderEnabled = nullptr;
    QCheckBox* DirOrderConfirm = nullptr;
    QCheckBox* DirQuotEnabled = nullptr;
    QCheckBox* RepoOrderEnabled = nullptr;
    QCheckBox* MaxOrderVolumeEnabled = nullptr;
    QLineEdit* MaxOrderVolume = nullptr;
    QCheckBox* HiddenQtyEnabled = nullptr;
    QCheckBox* WaitForBuyConfirm = nullptr;
    QCheckBox* SaveOrderForNextTrade = nullptr;
    QCheckBox* CashLimitCheck = nullptr;
    QCheckBox* InstrLimitCheck = nullptr;
    QCheckBox* SelfDealEnabled = nullptr;
    QLineEdit* VisualPrecision = nullptr;
    QLineEdit* PriceStep = nullptr;
    QLineEdit* CalcPriceDispPerc = nullptr;
    QLineEdit* LastDealPriceDispPerc = nullptr;
    QLineEdit* OpenPosLimitPerc = nullptr;
    QLineEdit* NoLimOpenPosMax = nullptr;
    QLineEdit* SwiftDiv = nullptr;
    QLineEdit* BuyLim = nullptr;
    QLineEdit* SellLim = nullptr;
    QLineEdit* CmsnAddFixed = nullptr;
    QLineEdit* CmsnAddBrPerc = nullptr;
    QLineEdit* SpreadAll = nullptr;
    QLineEdit* SpreadOne = nullptr;
    TRadioGroup* CrossGroup = nullptr;
    uint32_t* CrossCurr = nullptr; // the id of the currency chosen in the combo box
    QCheckBox* CuponBox = nullptr;
    TRadioGroup* CuponYear = nullptr;
    QCheckBox* Dohod = nullptr;
    QCheckBox* VolContrExists = nullptr;
    QCheckBox* Veksel = nullptr;
    QLineEdit* MarketGroupI = nullptr;
    QLineEdit* Hours = nullptr;   // forced end of an auction
    QLineEdit* Minutes = nullptr;
};

// The controls the dialog has published; all empty until it exists.
TInstrDlgControls& InstrDlgControls();
