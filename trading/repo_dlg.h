#pragma once
#include "ui/common/dlg.h"
#include "ui/common/option_binding.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class TConfOrdDlg;
class TInstrument;
class TItem;
class TMtable;
class TRadioGroup;
class TRepoDeal;
class TRepoOrder;
struct TRepoEntry;

// The repo order dialog: new repo and auto-repo orders (mode 0), the
// properties of a repo order (1) and of a repo deal (2).  Built once; a
// caller sets pInstrument and the presets and calls ShowModal.  The texts in
// the controls are the state: every computed field follows the typed ones
// through the controls' change handlers.  The dialog binds the repo order's
// and the repo deal's options to its controls: it shows a record through
// them, and a new order is a copy of the prototype filled from them.
class TRepoDlg : public TDlg {
public:
    // Raises "NULL pRepoOrder in TRepoDlg constructor" without the repo
    // order class.
    explicit TRepoDlg(QWidget* owner = nullptr);
    ~TRepoDlg() override;

    // 1 when an order was sent or saved (mode 0) or OK pressed (modes 1
    // and 2); otherwise what the user closed the dialog with; 3 without
    // showing anything for a user who may not trade.
    int ShowModal(int mode);
    // The repo order the next order view (mode 1) shows.
    void Bind(TRepoOrder* shown) { FShown = shown; }
    // Shows the order's fields in the controls, its account, firm and
    // collateral chosen in the lists that Setup fills.
    void ShowOrder(const TRepoOrder& order);
    // Shows the repo deal in the deal mode; true when OK chose a collateral
    // that values: the changed copy then holds the fields as the controls
    // read, the collateral chosen and its count.
    bool ChangeDeal(const TRepoDeal& deal, TRepoDeal& changed);
    void Setup();
    void FillTrdAcc();
    void FillFirms();
    // The six texts of a repo deal computed unseen in the deal mode: the
    // opening and closing volumes, the opening and closing prices, the
    // quantity and the yield.  Raises "NULL pInstrument in
    // TRepoDlg::GetCalcValues" without one.
    void GetCalcValues(const TRepoDeal& deal, std::string (&texts)[6]);

    // ---- the values (the fields of the repo market and of the collateral) ---------
    double CalcMarketPrice();
    double CalcOpnPrice();
    double CalcClsPrice();
    double CalcRealRepoTax();
    void CalcRepoInterval();
    void ApplyRepoInterval();
    void CalcOpenVolume(bool fromList);
    void CalcCloseVolume(bool fromList);
    void ShowYield();
    bool CheckCollateral();

    // ---- members set by the callers ---------------------------------------------------
    TRepoOrder* pRepoOrder;
    std::vector<TItem*> TrdAccList, FirmList;
    std::vector<TMtable*> NinsList;
    int8_t Mode = 0;
    TInstrument* pInstrument = nullptr;
    TItem* pQuot = nullptr;
    uint32_t FirmID = 0;
    uint32_t TrdAccID = 0; // the account a shown record or a transit's order chooses
    uint32_t ZalogInstrID = 0;
    double ZalogPrice = 0;
    int DefDirection = -1;
    bool KeepValues = false;
    uint32_t DealID = 0;
    double DefPrice = 0;
    uint32_t DefQuantity = 0;
    int TransitID = 0;
    uint32_t DefZalogInstrID = 0;
    uint32_t NewZalogInstrID = 0;
    bool bKred = false;
    bool bDirect = false;

    // ---- controls ---------------------------------------------------------------------
    QLabel* Instrument;
    QComboBox *Firm, *TrdAcc, *Nins;
    QLabel *L_Firm, *L_TrdAcc;
    TRadioGroup *Direction, *MyDirection, *CurrGrp, *MO;
    QGroupBox *OpeningBox, *ClosingBox, *ZalogBox;
    QLineEdit *Quantity, *OpenPrice, *ClosePrice, *Day, *Month, *Year;
    QLineEdit *RepoTax, *RiskLevel, *SupportKoeff;
    QLineEdit *MarktPrice, *OpnPrice, *ClsPrice, *RealRepoTax, *RepoInterval;
    QLineEdit *VolContr, *CloseVolume, *Yield, *OpeningYield, *IndNom;
    QLineEdit *MarketPrice, *ZalogCnt, *Fiz, *Ord;
    // Hidden: a deal's opening date and opening price, and the new
    // collateral count of a deal whose collateral is replaced.
    QLineEdit *DayOp, *MonthOp, *YearOp, *RepoOpenPrice, *KCnt;
    QLabel *L_OpenPrice, *L_Quantity, *L_OpenVolume, *L_OpeningYield, *L_ClosePrice, *L_CloseDate;
    QLabel *L_CloseVolume, *L_Yield, *L_RepoTax, *L_RiskLevel, *L_RealRepoTax, *L_RepoInterval;
    QLabel *L_OpnPrice, *L_MarktPrice, *L_ClsPrice, *Label44, *L_VolContr;
    QCheckBox* CanChange;
    TConfOrdDlg* ConfBox;

private:
    // The event handlers.
    void DirectionClick();
    void OpenPriceChange();
    void ClosePriceChange();
    void QuantityChange();
    void NinsChange();
    void DateChange(QLineEdit* edit);
    void DateExit();
    void RepoIntervalChange();
    void CurrGrpClick();
    void SupportKoeffChange();
    void QuantityEnter();
    void QuantityExit();
    // Entering a number field: a valid number is made plain (short form).
    void NumberEnter(QLineEdit* edit, bool minus);
    void NumberExit(QLineEdit* edit, bool minus);
    // The focus-in handlers of the typed fields.
    void WatchEntering();
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Prices and the effective rate; with the term after them (a date changed).
    void RecomputeRate();
    void RecomputeRepo();

    TRepoEntry Entry() const;
    bool Validate();
    bool Confirm();
    // A copy of the prototype filled from the controls and the choices;
    // none, with the fault shown, when a field cannot be read.
    std::unique_ptr<TRepoOrder> Filled();
    void Submit(TRepoOrder& order);
    void WriteLog();
    int32_t CloseDateValue() const;
    int32_t OpenDate() const;
    // The opening price the repo market's prices start from: a deal's own
    // in the deal mode, otherwise the market price with the support.
    double OpeningPrice();
    void ChangeAllowed();
    uint32_t Color() const;

    // Shows the deal's fields in the controls.
    void ShowDealFields(const TRepoDeal& deal);

    bool FSetting = false; // Setup is filling the controls
    TRepoOrder* FShown = nullptr;
    TOptionBinding FOrderBinding; // the repo order's options
    TOptionBinding FDealBinding;  // the repo deal's, in the same controls
};
