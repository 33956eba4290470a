#pragma once
#include "ui/common/record_dlg.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class TDirDeal;
class TDirOrder;
class TInstrument;
class TItem;
class TPriceEdit;
class TQuantityEdit;
class TRadioGroup;
class TYieldEdit;

// The direct order dialog: an order addressed to one counterparty firm, at a
// price, for a quantity, on one of the user's trade accounts, with its
// settlement terms and, in a bills sector, the bill's parameters.  It also
// shows an existing direct order (mode 1) or a direct deal (mode 2) read
// only.  The form's rows bind the direct order's options (a direct deal's
// for the deal view); a new order runs the record-dialog kit's one modal
// loop, its volumes computed by trading/logic/direct_volume.h.
class TDirectDlg : public TRecordDlg {
public:
    enum : int { kNew = 0, kOrderView = 1, kDealView = 2 };

    // Raises "NULL pDirOrder in TDirectDlg constructor" when no direct order
    // class is registered.  Claims the direct order's control slots.
    explicit TDirectDlg(QWidget* owner = nullptr);
    ~TDirectDlg() override;

    // The opener sets the instrument before ShowModal.
    TInstrument* pInstrument = nullptr;
    // A new order against a direct quote line: the direction, price,
    // quantity and counterparty it starts with, for the next showing only.
    struct TPreset {
        int Direction = -1;
        double Price = 0;
        uint32_t Quantity = 0;
        uint32_t FirmID = 0;
    };
    std::optional<TPreset> Preset;

    // The direct order the next order view shows (none: an empty form).
    void Bind(TDirOrder* shown) { FShown = shown; }
    // Runs the form; 1 once a new order was sent or saved to its file.
    int ShowModal(int mode);
    // Shows the direct deal read only: its fields, its yield, and its
    // counterparty as the only firm.
    void ShowDeal(TDirDeal& deal);
    void Setup();
    void FillTrdAcc();
    void FillFirms();
    void ShowVolume();
    void ShowYield();
    void ShowContractVolume();
    // Writes the order file of a new order (order files switched on).
    void SaveToFile(TDirOrder& order);

    // ---- events (entering and leaving the price, quantity and yield are the
    // field helpers') --------------------------------------------------------------
    void DirectionClick();
    void PriceChange();
    void QuantityChange();
    void DayChange();
    void MonthChange();
    void YearChange();
    void OpeningYieldChange();

    // ---- controls ------------------------------------------------------------------
    TRadioGroup* Direction;
    QLineEdit *Price, *Quantity, *Volume, *VolContr;
    QComboBox *Firm, *TrdAcc;
    QLineEdit *Day, *Month, *Year;
    TRadioGroup* Settlement;
    QLineEdit* OpeningYield;
    QLabel* Instrument;   // the instrument's name panel
    QGroupBox* GroupBox1; // the bill's parameters
    QLineEdit *v_date, *v_place, *v_proc;
    QPlainTextEdit* v_dop;
    QLineEdit *v_aval, *v_nom;
    QLineEdit* IndNom;
    QLabel* Label44;
    TRadioGroup* Razdel;
    TRadioGroup* MO;
    QLineEdit *MinQuantity, *MaxQuantity; // grams, precious metals only
    QLabel *L_MinQuantity, *L_MaxQuantity;
    QLabel *L_Firm, *L_TrdAcc, *L_Price, *L_OpeningYield, *L_Quantity, *L_Volume, *L_VolContr;
    QLabel *L_PayDate, *L_Point1, *L_Point2;

protected:
    void ShowRecord(const TItem& record) override;
    // The checks of the entry as typed; the texts put as the options read them.
    TFault CheckEntry() override;
    void FillRecord(TItem& copy) override;
    // Sends the order, or saves it to its file with order files on.
    void SendCreate(TItem& proto) override;

private:
    TItem* Sector() const;
    bool PayDateShown() const;
    void ColourBy(uint32_t bgr);
    // Runs a view of a record shown by the binding, read only.
    int View(int mode, const TItem* record, const TOptionBinding* binding);

    TDirOrder* FProto;
    TDirOrder* FShown = nullptr;
    TOptionBinding FDealBinding; // the direct deal's fields in the same rows
    uint32_t FTrdAccID = 0;      // the account and firm last chosen, viewed or preset
    uint32_t FFirmID = 0;
    bool FSent = false;
    TPriceEdit* FPriceEdit;
    TQuantityEdit* FQuantityEdit;
    TYieldEdit* FYieldEdit;
    int FMode = kNew;
    bool FPreciousMetals = false;
    std::vector<TItem*> FTrdAccs, FFirms;
};
