#pragma once
#include "ui/common/record_dlg.h"

#include <cstdint>
#include <string>
#include <vector>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class TInstrument;
class TRadioGroup;
class TConfOrdDlg;
class TPriceEdit;
class TQuantityEdit;
class TSector;
class TTransit;

// Entry of a new transit order: an order addressed to a firm of the user's
// organisation, signed when it is sent.  In an auto-repo market the price is
// the repo rate and a buyer names a collateral from the valuation table.
// Created once at start-up, before the record classes set up their options
// (it claims the transit's control slots), and reused.  The form's rows bind
// the transit's options; the record-dialog kit's one modal loop checks the
// entry, fills and signs a copy of the prototype and sends it.
class TTransitDlg : public TRecordDlg {
public:
    explicit TTransitDlg(QWidget* owner = nullptr);
    ~TTransitDlg() override;

    // What an opener sets before ShowModal: the instrument, the quote-book
    // line or none and the direction preset (-1 none, 0 buy, 1 sell); the
    // form then opens with empty price and volume edits.  Without it the
    // form shows the transit sent last (a refused one entered again).
    void Open(TInstrument* instrument, TItem* line, int direction);
    // Runs the dialog until a transit is sent (1) or the user cancels.
    int ShowModal();

    void Setup();
    void FillFirms();
    void FillTrdAcc();
    bool EvalCollateral();
    void ShowRepoVolumes();
    void ShowYield();

    // Event handlers; entering and leaving the price and quantity are the
    // field helpers' (TPriceEdit, TQuantityEdit).
    void DirectionClick();
    void PriceChange();
    void VolumeChange();
    void NinsChange();
    void OpeningYieldChange();
    void ExpDayChange();
    void ExpMonthChange();

    // Controls.
    QLabel* Instrument;
    TRadioGroup* Direction;
    QLabel *L_Price, *L_Quantity, *L_VolContr, *L_Firm, *L_TrdAcc, *L_ExpDate, *L_OpeningYield;
    QLabel *L_Point1, *L_Point2;
    QLineEdit *Price, *Volume, *VolContr, *OpeningYield;
    QComboBox *Firm, *TrdAcc;
    QLineEdit *ExpDay, *ExpMonth, *ExpYear;
    QGroupBox* ZalogBox;
    QComboBox* Nins;
    QLineEdit *MarketPrice, *ZalogCnt, *Day, *Month, *Year, *VolContrClose;

    // The confirmation box, shown while the "ConfOrd" setting is on.
    TConfOrdDlg* ConfBox;

protected:
    void ShowRecord(const TItem& record) override;
    // The checks of the entry, the price warnings and the confirmation; the
    // texts then put as the options read them.
    TFault CheckEntry() override;
    // The instrument, the chosen firm, account and collateral, and the
    // signature.
    void FillRecord(TItem& copy) override;
    void SendCreate(TItem& proto) override;

private:
    TFault CheckExpiry();
    // The price warnings: false when the user answers Cancel.
    bool BestPriceAgreed(double price, int direction);
    bool AverageAgreed(double price);
    bool Confirmed();
    void VolumeStep();
    void ShowPriceLabel();
    TSector& SectorOrRaise() const;
    double PriceValue() const;
    uint32_t QuantityValue() const;
    int32_t CloseDateValue() const;
    void SetWidths(bool wide);

    TInstrument* FInstrument = nullptr;
    uint32_t FLine = 0; // the quote-book line's ID, 0 none
    int FPreset = -1;
    TTransit* FProto = nullptr;
    bool FOpened = false;           // Open came before this showing
    uint32_t FAutoRepoInstrID = 0;  // the collateral valued, 0 none
    QWidget* FExpiry = nullptr;     // the expiry date's line
    bool FKred = false;
    double FUnitValue = 0; // the collateral's unit valuation
    // The IDs of the listed firms, trade accounts and valuation rows, in
    // the order of their lists; records may go while the form is open.
    std::vector<uint32_t> FFirms, FTrdAccs, FRows;
    uint32_t FColor = 0; // of the Instrument panel, 0x00BBGGRR
    TPriceEdit* FPriceEdit;
    TQuantityEdit* FVolumeEdit;
};
