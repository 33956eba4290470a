#pragma once
#include "ui/common/dlg.h"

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
// only.  The direct order's options are bound to its controls, so a direct
// order's values pass through them even while the form is hidden.
class TDirectDlg : public TDlg {
public:
    enum : int { kNew = 0, kOrderView = 1, kDealView = 2 };

    // Raises "NULL pDirOrder in TDirectDlg constructor" when no direct order
    // class is registered.  Binds the direct order's controls.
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

    // Runs the form; 1 once a new order was sent or saved to its file.
    int ShowModal(int mode);
    // Shows the direct deal read only, its values already in the controls:
    // its yield, and its counterparty as the only firm.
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
    // The OK button: the checks, then the modal result 1.
    void OKClick();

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

private:
    TItem* Sector() const;
    bool Fault(const std::string& text, QWidget* focus, bool select = false);
    bool Validate();
    bool PayDateShown() const;
    void ColourBy(uint32_t bgr);
    // Sends or saves the checked order; false when nothing went out.
    bool Submit();

    TDirOrder* FProto;
    TPriceEdit* FPriceEdit;
    TQuantityEdit* FQuantityEdit;
    TYieldEdit* FYieldEdit;
    int FMode = kNew;
    bool FPreciousMetals = false;
    std::vector<TItem*> FTrdAccs, FFirms;
};
