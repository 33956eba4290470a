#pragma once
#include "ui/common/record_dlg.h"

#include <cstdint>
#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class TBLimOrder;
class TConfBOrderDlg;
class TInstrument;
class TItem;
class TNtrade;
class TRadioGroup;
class TTrdAcc;
enum class TSpreadMode;

// A market maker's two-sided order: a sell and a buy order on one
// instrument in one record (a preliminary periodic order), the two prices a
// spread apart, with yields and money volumes of both sides.  It creates a
// new order, changes an edited one, or enters a refused one again: one
// record and one request either way.
class TBOrderDlg : public TRecordDlg {
public:
    // Raises "NULL pLimOrder in TBOrderDlg constructor" without the
    // periodic order class.  Binds the periodic order's options.
    explicit TBOrderDlg(QWidget* owner = nullptr);
    ~TBOrderDlg() override;

    // Set by the caller before ShowModal.
    TInstrument* pInstrument = nullptr;
    TItem* EditedOrder = nullptr; // modified or entered again; none for a new order
    // The accounts of the order last filled in, which a new order starts
    // from; 0 for none.
    uint32_t ChosenTrdAccID = 0;
    uint32_t ChosenBTrdAccID = 0;

    // 3 without showing anything for a user who may not place two-sided
    // orders; else the modal result of the last showing (1 once sent).
    int ShowModal(TNtrade* obligation, int modify);
    void Setup();
    void FillTrdAcc();
    void UpdateMM();
    void UpdateSell();
    void UpdateBuy();
    void ApplySpread();
    void SellPriceFromYield();
    void BuyPriceFromYield();
    void SellYieldFromPrice();
    void BuyYieldFromPrice();

    // ---- events ------------------------------------------------------------------
    void PriceChange();
    void BPriceChange();
    void OpeningYieldChange();
    void BOpeningYieldChange();
    void VolumeChange();
    void BVolumeChange();
    void SpredChange();
    void Sp2Click();
    void PeriodClick();

    // ---- controls ----------------------------------------------------------------
    QLabel* Instrument;
    QGroupBox *GroupBox1, *GroupBox2; // sell, buy
    QLineEdit *Price, *BPrice, *OpeningYield, *BOpeningYield, *Volume, *BVolume, *VolContr, *BVolContr;
    QComboBox *TrdAcc, *BTrdAcc;
    QLabel *L_Price, *L_BPrice, *L_Quantity, *L_BQuantity, *L_OpeningYield, *L_BOpeningYield;
    QLabel *L_TrdAcc, *L_BTrdAcc, *L_ExpTime, *L_ExpDate, *L_Point1, *L_Point2;
    QLineEdit* Spred;
    QRadioButton *Sp1, *Sp2, *Sp3;
    TRadioGroup *Period, *Period1, *Razdel, *MO, *Direction;
    QLineEdit *Hours, *Minutes, *Day, *Month, *Year, *Tran;
    QCheckBox* MM;

    TConfBOrderDlg* ConfBOrder;

protected:
    void ShowRecord(const TItem& record) override;
    TFault CheckEntry() override;
    void FillRecord(TItem& copy) override;
    void SendCreate(TItem& order) override;
    void SendChange(TItem& original, TItem& copy) override;

private:
    TSpreadMode Mode() const;
    TFault Refused();
    bool Confirmed();
    // Where a refusal leaves the focus when it names no field.
    QWidget* Stay();
    void Quantity(QLineEdit* volume, QLineEdit* price, QLineEdit* volContr, QLabel* label);
    void SideUpdate(QLineEdit* price, QLineEdit* yield, QLineEdit* volume, QLineEdit* volContr, QLabel* label,
                    bool sell);
    void PriceFromYield(QLineEdit* yield, QLineEdit* price, QLineEdit* volume, QLineEdit* volContr,
                        QLabel* label);
    void YieldFromPrice(QLineEdit* price, QLineEdit* yield);
    TTrdAcc* Chosen(const QComboBox* box) const;
    void Highlight(bool on);

    TBLimOrder* FProto;
    std::vector<TTrdAcc*> FTrdAccs;
    uint32_t FShownTrdAccID = 0, FShownBTrdAccID = 0; // the record's accounts, chosen when shown
    TNtrade* FObligation = nullptr;                   // presets a new order
};
