/*
 * Keeps the order dialog's price, quantity, yield, money volume and swap leg fields in step. Each
 * field's textChanged signal runs a handler that reads the field texts again, asks the instrument
 * for the arithmetic and writes the dependent fields. Those writes fire textChanged in turn, so
 * handlers call one another through the controls as well as directly. Focus tests break the
 * circles: the yield and the second swap leg drive the price only while the user is in them. The
 * texts themselves are the shared state, so a value written to a field is what the next handler
 * reads.
 */
#include "trading/order_fields.h"

#include "core/texts/texts.h"
#include "core/values/fix.h"
#include "platform/codepage.h"
#include "records/instrument/instrument.h"
#include "trading/logic/field_rules.h"
#include "trading/logic/order_check.h"
#include "trading/price_edit.h"
#include "trading/up_down.h"

#include <QLabel>
#include <QLineEdit>

#include <climits>

namespace {

std::string TextOf(const QLineEdit* edit) { return codepage::ToCp1251(edit->text()); }

void SetTextOf(QLineEdit* edit, const std::string& text)
{
    if (edit)
        edit->setText(codepage::FromCp1251(text));
}

void SetTextOf(QLabel* label, const std::string& text)
{
    if (label)
        label->setText(codepage::FromCp1251(text));
}

bool Shown(const QWidget* w) { return w && !w->isHidden(); }
bool Focused(const QWidget* w) { return w && w->hasFocus(); }
double ValueOf(const QLineEdit* edit) { return edit ? TextToFloat(TextOf(edit)) : 0; }

} // namespace

// Price and Volume are used without a test, so both must be set. For an optional control that is
// absent, no helper is made and its pointer stays null, which the later methods test.
TOrderFields::TOrderFields(const TOrderFieldControls& controls, QObject* parent)
    : QObject(parent), C(controls)
{
    FPriceEdit = new TPriceEdit(C.Price);
    FPriceEdit->SetOnEnter([this] { PriceChange(); });
    connect(C.Price, &QLineEdit::textChanged, this, [this] { PriceChange(); });
    FVolumeEdit = new TQuantityEdit(C.Volume, 728);
    connect(C.Volume, &QLineEdit::textChanged, this, [this] { VolumeChange(); });
    if (C.RestVolume) {
        FRestEdit = new TQuantityEdit(C.RestVolume, 728);
        connect(C.RestVolume, &QLineEdit::textChanged, this, [this] { VolumeChange(); });
    }
    if (C.Hidden) {
        FHiddenEdit = new TQuantityEdit(C.Hidden, 729);
        connect(C.Hidden, &QLineEdit::textChanged, this, [this] { HiddenChange(); });
    }
    if (C.OpeningYield) {
        FYieldEdit = new TYieldEdit(C.OpeningYield);
        connect(C.OpeningYield, &QLineEdit::textChanged, this, [this] { OpeningYieldChange(); });
    }
    if (C.TOM_SPT_Price)
        connect(C.TOM_SPT_Price, &QLineEdit::textChanged, this, [this] { TOM_SPT_PriceChange(); });
    if (C.ud_price)
        connect(C.ud_price, &TUpDown::stepped, this, [this](bool up) { StepPrice(up); });
    if (C.ud_volume)
        connect(C.ud_volume, &TUpDown::stepped, this, [this](bool up) { StepVolume(up); });
}

void TOrderFields::SetInstrument(TInstrument* instrument)
{
    // With no instrument the price edit keeps the precision it had before.
    FInstrument = instrument;
    if (instrument)
        FPriceEdit->SetPrecision(instrument->VisualPrecision());
}

void TOrderFields::SetDirection(std::function<int()> direction)
{
    FPriceEdit->SetDirection(direction);
    FVolumeEdit->SetDirection(direction);
    if (FRestEdit)
        FRestEdit->SetDirection(direction);
}

void TOrderFields::SetRefocus(std::function<bool()> refocus)
{
    for (TFieldEdit* edit : std::initializer_list<TFieldEdit*>{FPriceEdit, FVolumeEdit, FRestEdit,
                                                              FHiddenEdit, FYieldEdit})
        if (edit)
            edit->SetRefocus(refocus);
}

void TOrderFields::SetPriceCheck(std::function<void(double)> check)
{
    FPriceEdit->SetPriceCheck(std::move(check));
}

double TOrderFields::PriceValue() const { return ValueOf(C.Price); }
// Zero stands both for a typed 0 and for a text that is no quantity; VolumeChange calls QuantityOf
// itself where the two must differ.
int TOrderFields::QuantityValue() const { return QuantityOf(TextOf(C.Volume)).value_or(0); }

bool TOrderFields::PriceShown() const { return PriceInRange(PriceValue(), FPriceEdit->Precision()); }

bool TOrderFields::SwapShown() const { return Shown(C.TOD_Price) && C.TOM_SPT_Price; }

void TOrderFields::PriceLabel()
{
    // A price beyond what the instrument's decimals hold is not written out
    // as another number.
    const double price = PriceValue();
    SetTextOf(C.L_Price, Str(464) + (PriceShown() ? FloatToShortStr(&price, true) : std::string()));
}

void TOrderFields::PriceChange()
{
    // An editable VolContr is the user's own input, so a price change must not write over it.
    if (C.VolContr && !C.VolContr->isReadOnly())
        return;
    PriceLabel();
    if (!FInstrument)
        return;
    if (!PriceShown()) {
        SetTextOf(C.VolContr, "");
        return;
    }
    const double price = PriceValue();
    // Only a price being typed moves the yield. When OpeningYieldChange writes Price, the focus is
    // in the yield field, and without this test the yield would be rewritten while it is typed.
    if (Shown(C.OpeningYield) && Focused(C.Price) && price != 0)
        SetTextOf(C.OpeningYield, FloatToSpacedStr(FInstrument->DohodFromPrice(price), 4));
    const int quantity = QuantityValue();
    if (quantity != 0)
        SetTextOf(C.VolContr, FloatToSpacedStr(FInstrument->CalcVolume(quantity, price), 2));
    SwapLegsChange();
}

void TOrderFields::VolumeChange()
{
    // Only the label follows RestVolume; the money volume below is still worked out from Volume.
    const QLineEdit* shown = FEdited && C.RestVolume ? C.RestVolume : C.Volume;
    // A text that is no quantity is shown as no number at all.
    const std::optional<int32_t> quantityShown = QuantityOf(TextOf(shown));
    SetTextOf(C.L_Quantity, Str(465) + (quantityShown ? IntToSpacedStr(*quantityShown) : std::string()));
    if (C.VolContr && !C.VolContr->isReadOnly()) {
        // The focus test keeps a Volume set by code, with the focus elsewhere, from starting the
        // calculator.
        if (Focused(C.Volume) && FCalculator)
            FCalculator();
        return;
    }
    if (!FInstrument)
        return;
    // A market order needs no price in range here, only a readable quantity.
    if (!QuantityOf(TextOf(C.Volume)) || (!FMarket && !PriceShown())) {
        SetTextOf(C.VolContr, "");
        return;
    }
    const int quantity = QuantityValue();
    if (FMarket && FInstrument->IsRazm())
        SetTextOf(C.VolContr, FloatToSpacedStr(FInstrument->CalcRazmVolume(quantity), 2));
    else if (quantity != 0)
        SetTextOf(C.VolContr,
                  FloatToSpacedStr(FInstrument->CalcVolume(quantity, PriceValue()), 2));
    SwapLegsChange();
}

void TOrderFields::HiddenChange()
{
    if (C.Hidden)
        SetTextOf(C.L_Hidden, Str(467) + IntToSpacedStr(TextToInt(TextOf(C.Hidden))));
}

void TOrderFields::OpeningYieldChange()
{
    // PriceChange writes this field too. Without the focus test that write would come back and
    // replace the typed price with one worked out from the rounded yield.
    if (!Focused(C.OpeningYield) || !FInstrument)
        return;
    const double yield = ValueOf(C.OpeningYield);
    if (yield != 0) {
        // AccInt is taken off what PriceFromDohod gives: 101.5 with an AccInt of 1.5 puts 100 into
        // Price.
        const double price = FInstrument->PriceFromDohod(yield) - FInstrument->Bond().AccInt;
        SetTextOf(C.Price, FloatToSpacedStr(price, FInstrument->VisualPrecision()));
    }
    // Setting a text equal to the old one fires no textChanged, and a zero yield writes no price,
    // so the label and money volume are refreshed here directly.
    PriceLabel();
    const int quantity = QuantityValue();
    if (quantity != 0)
        SetTextOf(C.VolContr, FloatToSpacedStr(FInstrument->CalcVolume(quantity, PriceValue()), 2));
}

void TOrderFields::SwapLegsChange()
{
    if (!SwapShown() || !FInstrument)
        return;
    const double first = ValueOf(C.TOD_Price);
    // Price holds the difference between the legs: a first leg of 90.10 and a Price of 0.25 give
    // 90.35. Each leg's money volume is then taken at its own price.
    const double second = first + PriceValue();
    // The second leg's own typing is not rewritten under the user's caret.
    if (!Focused(C.TOM_SPT_Price))
        SetTextOf(C.TOM_SPT_Price, FloatToSpacedStr(second, 2));
    const int quantity = QuantityValue();
    if (quantity != 0) {
        SetTextOf(C.TOD_Volume, FloatToSpacedStr(FInstrument->CalcVolume(quantity, first), 2));
        SetTextOf(C.TOM_SPT_Volume, FloatToSpacedStr(FInstrument->CalcVolume(quantity, second), 2));
    }
}

void TOrderFields::TOM_SPT_PriceChange()
{
    // SwapLegsChange writes this field rounded to two decimals. Without the focus test, a first
    // leg of 90.10 with a Price of 0.1234 would show 90.22 and turn Price into 0.12.
    if (!SwapShown() || !Focused(C.TOM_SPT_Price))
        return;
    // The reverse of SwapLegsChange: 90.35 less 90.10 gives 0.25. The write runs PriceChange,
    // which refreshes both legs' volumes but leaves the focused leg price alone.
    SetTextOf(C.Price, FloatToSpacedStr(ValueOf(C.TOM_SPT_Price) - ValueOf(C.TOD_Price), 2));
    PriceLabel();
}

void TOrderFields::PriceEnter() { FPriceEdit->PriceEnter(); }

bool TOrderFields::PriceExit() { return FPriceEdit->PriceExit(); }

void TOrderFields::StepPrice(bool up)
{
    if (!FInstrument)
        return;
    const int precision = FInstrument->VisualPrecision();
    const double price =
        PriceArrow(PriceValue(), up, FInstrument->Params.PriceStep, precision);
    // The text is written before the check because RecheckPrice works on the current text, not on
    // a value passed to it.
    SetTextOf(C.Price, FloatToSpacedStr(price, precision));
    RecheckPrice();
}

void TOrderFields::StepVolume(bool up)
{
    // Without an instrument the arrows still work, with a lot of 1 and a minimum of 0.
    uint32_t lot = 1, min = 0;
    if (FInstrument) {
        lot = FInstrument->Params.Lot;
        min = FInstrument->Params.Min;
    }
    const int64_t quantity = QuantityArrow(QuantityValue(), up, lot, min);
    // The step is computed in 64 bits and capped before narrowing to int: 2147483650 becomes
    // 2147483647 instead of wrapping to a negative number.
    SetTextOf(C.Volume, IntToSpacedStr(int(std::min<int64_t>(quantity, INT_MAX))));
}

void TOrderFields::RecheckPrice() { FPriceEdit->Recheck(); }
