#pragma once
#include "ui/common/record_dlg.h"

#include <QTimer>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TConfig;
class TAllotCalc;
class TDeal;
class TConfOrdDlg;
class TInstrAllot;
struct TAllotFields;
class TOrderFields;
class TPriceWarningView;
class TUpDown;
class TInstrument;
class TIntOrder;
class TItem;
class TLimOrder;
class TRadioGroup;
class TSector;
class TTrdOrder;

// The order entry dialog for limit and market orders: new orders, the
// properties of an order or a deal, and the modification of a market-maker
// limit order.  Built once and reused.  A caller sets the members (the
// instrument, the edited record in Item, the presets) and calls ShowModal;
// the dialog shows the record through its option bindings, validates its
// fields in a fixed order, optionally asks for confirmation, then fills a
// record from the bindings and sends it (a create request, or a change
// request of the fields that differ) or writes an order file, and records
// the user's action.
class TOrderDlg : public TRecordDlg {
public:
    // Raises "NULL pLimOrder in TOrderDlg constructor" ("NULL pTrdOrder")
    // when the order classes are not registered.  With a settings store the
    // dialog's position is kept in it.
    explicit TOrderDlg(QWidget* owner = nullptr, TConfig* config = nullptr);
    ~TOrderDlg() override;

    // mode 0 new order, 1 order properties, 2 deal properties; show false
    // validates and submits the values as they stand without displaying
    // anything; modify sends a change request of the edited order;
    // interactive false is the automatic mode (no set-up at all).  The modal
    // result (1 OK, 6 "+ Подать", 7 "- Снять", 2 cancelled or refused), or 3
    // when a user who may not trade asks for a new order.
    int ShowModal(int mode, bool show, bool modify, bool interactive);

    // The instrument and the edited record (either may be none) that the
    // controls are about to show.  The fields' arithmetic follows the
    // instrument at once, so that no text shown before the next set-up
    // reaches an instrument that is gone.
    void Bind(TInstrument* instrument, TItem* record);
    // A deal's properties (mode 2): its values and its yield, about no
    // edited order, so that no rest of an order shows.
    void ShowDeal(TInstrument& instrument, const TDeal& deal);
    void Setup();
    void TypeChanged();
    void FillTrdAcc();
    void DirectionClick();
    void TotalVolumeOnlyClick();
    void OnePriceOnlyClick();
    // Which of the expiry date and time the user may fill.
    void ExpiryRule();
    void TrdAccChange();
    void TrdAccKeyPress(const QString& typed);
    void Timer1Timer();
    // The allotment calculator's handlers.
    void VolContrChange();
    void TQuantityChange();

    // ---- members set by the callers --------------------------------------------
    TLimOrder* pLimOrder;
    TTrdOrder* pTrdOrder;
    TIntOrder* pCurOrder;
    uint16_t OrdObjType = 53;
    uint8_t Mode = 1;
    bool ModifyMode = false;
    bool Closed = true;
    TInstrument* pInstrument = nullptr;
    TItem* pQuot = nullptr;
    int PresetDir = -1;
    double PresetPrice = 0;
    uint32_t PresetQty = 0;
    uint32_t TransitID = 0;
    // The transit's account, which a new order from the transit takes.
    uint32_t TransitTrdAccID = 0;
    int32_t TransitDate = 0;
    std::vector<TItem*> TrdAccList;
    std::string TypeAhead;

    // ---- controls ------------------------------------------------------------------
    QLabel* Instrument;
    TRadioGroup *Type, *Direction, *Razdel, *Period11, *MO;
    QLabel *L_Price, *L_Volume, *L_Hidden, *L_TrdAcc, *L_OpeningYield, *L_VolContr, *L_IndNom;
    QLabel *L_ExpDate, *L_ExpTime, *L_Point1, *L_Point2, *L_Semicolon, *L_restVolume;
    QLineEdit *Price, *Volume, *Hidden, *OpeningYield, *VolContr, *restVolume, *restVolContr;
    QLineEdit *TQuantity, *AverPrice, *Day, *Month, *Year, *Hours, *Minutes, *IndNom;
    QLineEdit *Fiz, *Ord, *Tran;
    // the allotment calculator's fields
    QLineEdit *TVolume, *RealVol, *TRealVol, *LRealVol;
    QLabel *L_TQuantity, *L_TVolume, *L_RealVol, *L_TRealVol, *L_LRealVol, *L_AverPrice;
    QLineEdit *TOD_Price, *TOD_Volume, *TOM_SPT_Price, *TOM_SPT_Volume;
    QLabel *TOD_label, *TOM_SPT_label, *Kurs1_label, *Kurs2_label, *Vol1_label, *Vol2_label;
    QComboBox* TrdAcc;
    QCheckBox *TotalVolumeOnly, *OnePriceOnly, *ClearRest, *MM, *avt;
    QPlainTextEdit* DisclMemo;
    QPushButton *Button4, *Button5;
    QLabel *l_attention, *l_att_txt, *l_min_max, *l_frankfurt;
    TUpDown *ud_price, *ud_volume;
    QTimer Timer1;
    TConfOrdDlg* ConfBox;
    // The price, yield and volume fields' rules and the price-deviation
    // warnings.
    TOrderFields* Fields;
    std::unique_ptr<TPriceWarningView> Warnings;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    TSector& SectorOrRaise(const char* where) const;
    void ApplyPresets();
    // The validation table; false after the first fault was shown.
    bool CheckFields();
    bool Fault(const std::string& text, QWidget* focus, bool anyMode = false, bool select = false);
    // The confirmation box; false when the user cancelled.
    bool Confirm(bool displayed);
    // Sends or saves the order; 2 when neither happened.
    int Submit(int result);
    void WriteLog();
    // Ends the automatic mode.
    void StopAutomatic();
    // The widgets, and the price and volume rules between them.
    void MakeWidgets();
    void MakeFields();
    // The labels that repeat the typed price and quantity keep room for the
    // longest of them, so that the dialog does not change size while typing.
    void HoldLabelWidths();
    // Shows a limit or market order, or a deal, through the bindings of its
    // class, and keeps its account to choose.
    void ShowOrder(const TItem& order);
    // Fills an order of the chosen kind from the bindings and the account
    // chosen; false after the faulty field was shown.
    bool FillOrder(TItem& order);
    const TOptionBinding& KindBinding(const TItem& record) const;
    bool DateShown() const;
    // The order whose properties show or which is modified.  A new order
    // only takes the values of the record it starts from (a refused order
    // entered again): it is new all the same, with no rest of its own.
    bool Edited() const { return Item && Mode != 0; }

    // The allotment calculator, while the dialog is one.
    bool CalculatorOn() const { return FAllot != nullptr; }
    void QuantityRecalc();
    void ShowAllot(const TAllotFields& fields);

    std::unique_ptr<TInstrAllot> FAllotInstr;
    std::unique_ptr<TAllotCalc> FAllot;
    // The options only one kind of record has: a limit order's expiry,
    // hidden quantity, swap legs and periodicity, a market order's
    // conditions, and the fields of a deal it shows.
    TOptionBinding FLimit, FMarket, FDeal;
    uint32_t FShownTrdAccID = 0;   // the shown record's account, chosen in the list
    uint32_t FColor = 0;           // the direction's colour, 0x00BBGGRR; 0 none
    int FTop = 10000, FLeft = 10000;
    bool FRunning = false;         // an automatic placement is under way
};
