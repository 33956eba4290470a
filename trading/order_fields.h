#pragma once
#include <QObject>

#include <functional>
#include <string>

class QLabel;
class QLineEdit;
class TInstrument;
class TPriceEdit;
class TQuantityEdit;
class TUpDown;
class TYieldEdit;

// The numeric controls of the order entry dialog.  Only Price and Volume
// are required; the others may be none.
struct TOrderFieldControls {
    QLineEdit* Price = nullptr;
    QLineEdit* Volume = nullptr;
    QLineEdit* RestVolume = nullptr;    // the remaining quantity of an edited order
    QLineEdit* Hidden = nullptr;
    QLineEdit* OpeningYield = nullptr;
    QLineEdit* VolContr = nullptr;      // money volume; read-only outside the calculator
    QLabel* L_Price = nullptr;
    QLabel* L_Quantity = nullptr;
    QLabel* L_Hidden = nullptr;
    TUpDown* ud_price = nullptr;
    TUpDown* ud_volume = nullptr;
    QLineEdit* TOD_Price = nullptr;     // the swap legs
    QLineEdit* TOM_SPT_Price = nullptr;
    QLineEdit* TOD_Volume = nullptr;
    QLineEdit* TOM_SPT_Volume = nullptr;
};

// Binds the order dialog's price, quantity, yield, money volume and swap
// fields to one another through the instrument's arithmetic: key filters,
// rewriting on entering and leaving, the arrows, and the fields that follow
// a change.  A control counts as shown when it is not hidden itself, so the
// rules hold while the dialog itself is not on the screen.
class TOrderFields : public QObject {
public:
    // The helpers become children of their edits.
    TOrderFields(const TOrderFieldControls& controls, QObject* parent = nullptr);

    // The instrument whose precision, steps and arithmetic apply; none
    // leaves the fields plain.
    void SetInstrument(TInstrument* instrument);
    TInstrument* Instrument() const { return FInstrument; }
    // -1 none, 0 buy, 1 sell: typing needs a direction.
    void SetDirection(std::function<int()> direction);
    // Asked whether a wrong text gives the focus back (mode 0).
    void SetRefocus(std::function<bool()> refocus);
    // Run with each candidate price (typed, pasted or stepped).
    void SetPriceCheck(std::function<void(double)> check);
    // The quantity label shows RestVolume (an edited order).
    void SetEditedOrder(bool edited) { FEdited = edited; }
    // A market order: the money volume of a placement instrument is its quantity's.
    void SetMarketOrder(bool market) { FMarket = market; }
    // Run by a quantity change while VolContr is editable and Volume has
    // the focus (the allotment calculator).
    void SetCalculator(std::function<void()> recalc) { FCalculator = std::move(recalc); }

    // The handlers, which the dialog's set-up runs as well.
    void PriceChange();
    void VolumeChange();
    void HiddenChange();
    void OpeningYieldChange();
    void TOM_SPT_PriceChange();
    void PriceEnter();
    bool PriceExit();
    // One step of the arrows; the price step runs the price check.
    void StepPrice(bool up);
    void StepVolume(bool up);
    // The price check on the current price text.
    void RecheckPrice();

    TPriceEdit* PriceEdit() const { return FPriceEdit; }
    TQuantityEdit* VolumeEdit() const { return FVolumeEdit; }
    TQuantityEdit* HiddenEdit() const { return FHiddenEdit; }

    // The price and the quantity that the edits hold.
    double PriceValue() const;
    int QuantityValue() const;

private:
    bool SwapShown() const;
    // The price text holds a price the instrument's decimals can show.
    bool PriceShown() const;
    void SwapLegsChange();
    void PriceLabel();

    TOrderFieldControls C;
    TInstrument* FInstrument = nullptr;
    TPriceEdit* FPriceEdit = nullptr;
    TQuantityEdit* FVolumeEdit = nullptr;
    TQuantityEdit* FRestEdit = nullptr;
    TQuantityEdit* FHiddenEdit = nullptr;
    TYieldEdit* FYieldEdit = nullptr;
    std::function<void()> FCalculator;
    bool FEdited = false;
    bool FMarket = false;
};
