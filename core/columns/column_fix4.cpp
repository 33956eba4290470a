#include "core/columns/column_fix4.h"

#include "core/model/item.h"
#include "core/columns/price_instrument.h"

#include <cmath>

// ---- TFix4Column --------------------------------------------------------------

TFix4Column::TFix4Column(uint8_t columnId, uint32_t mask, TItem* owner, const TFix4* field,
                         bool fullPrecision)
    : TColumn1(columnId, 8, ckDecimal, mask), FField(field), FOwner(owner),
      FFullPrecision(fullPrecision ? 1 : 0)
{
}

TPriceInstrument* TFix4Column::Instr() const
{
    TItem* instrument = FOwner ? FOwner->Instrument() : nullptr;
    return dynamic_cast<TPriceInstrument*>(instrument);
}

std::string TFix4Column::PriceText(double value) const
{
    if (TPriceInstrument* instrument = Instr())
        return FloatToSpacedStr(value, instrument->PricePrecision());
    const TFix4 plain(value);
    return Fix4Text(&plain);
}

std::string TFix4Column::ShownText(bool blankZero) const
{
    const double value = *FField;
    if (blankZero && IsZero(value))
        return "";
    if (FFullPrecision)
        return FloatToSpacedStr(value, 6) + "...";
    return PriceText(value);
}

std::string TFix4Column::Contents() const { return ShownText(true); }

std::string TFix4Column::Text() const
{
    const double value = *FField;
    if (SameFix4(&value, 0))
        return "";
    std::string s = Fix4Text(FField);
    while (s.size() > 2 && (s.back() == '0' || s.back() == ' '))
        s.pop_back();
    return s;
}

int TFix4Column::CompareTo(const TColumn1* other) const
{
    if (auto* fix = dynamic_cast<const TFix4Column*>(other))
        return Order(double(*FField), double(*fix->FField));
    return TColumn1::CompareTo(other);
}

// ---- TFix4Column1 ---------------------------------------------------------------

TFix4Column1::TFix4Column1(uint8_t columnId, uint32_t mask, TItem* owner, const TFix4* field)
    : TFix4Column(columnId, mask, owner, field)
{
}

std::string TFix4Column1::Contents() const { return ShownText(false); }

// ---- price or yield ---------------------------------------------------------------

TFix4DohColumn::TFix4DohColumn(uint8_t columnId, uint32_t mask, TItem* owner, const TFix4* field)
    : TFix4Column(columnId, mask, owner, field)
{
}

std::string TFix4DohColumn::DohText(bool blankZero) const
{
    std::string text;
    const double value = *FField;
    if (!blankZero || !IsZero(value)) {
        TPriceInstrument* instrument = Instr();
        text = PriceText(value);
        if (instrument && instrument->PricesAreYields()) {
            if (instrument->IsObrat())
                text += "%";
            else
                text += " [" + FloatToSpacedStr(instrument->DohodFromPrice(value), 2) + "%]";
        }
    }
    if (FOwner && FOwner->Mark())
        text = "-";
    return text;
}

std::string TFix4DohColumn::Contents() const { return DohText(true); }

std::string TFix4DohColumn1::Contents() const { return DohText(false); }

TFix4Doh1Column::TFix4Doh1Column(uint8_t columnId, uint32_t mask, TItem* owner, const TFix4* field)
    : TFix4Column(columnId, mask, owner, field)
{
}

std::string TFix4Doh1Column::Contents() const
{
    const double value = *FField;
    if (IsZero(value))
        return "";
    std::string text = PriceText(value);
    if (FOwner) {
        const double price2 = FOwner->Price2();
        if (price2 != 0 && FOwner->Kind() && !(price2 < double(FOwner->Price())))
            text = "(" + text + ")";
    }
    return text;
}

TFix4Doh2Column::TFix4Doh2Column(uint8_t columnId, uint32_t mask, TItem* owner, const TFix4* field)
    : TFix4Column(columnId, mask, owner, field)
{
}

double TFix4Doh2Column::OpeningYield(TPriceInstrument* instrument) const
{
    if (instrument->PriceCalcWay() == 1)
        return instrument->OpeningYieldField();
    return instrument->DohodFromPrice(*FField);
}

std::string TFix4Doh2Column::Contents() const
{
    const double value = *FField;
    if (IsZero(value))
        return "";
    TPriceInstrument* instrument = Instr();
    if (!instrument)
        return Fix4Text(FField);
    std::string text = PriceText(value);
    if (instrument->PricesAreYields()) {
        if (instrument->IsObrat())
            text += "%";
        else
            text += " [" + FloatToSpacedStr(OpeningYield(instrument), 2) + "%]";
    }
    return text;
}

// ---- TRateColumn -------------------------------------------------------------------

TRateColumn::TRateColumn(uint8_t columnId, bool useInstrument, uint32_t mask, TItem* owner,
                         const TFix2* amount, const TFix2* amount2, const TFix2* quantity)
    : TFix4Column(columnId, mask, owner, &FRate), FAmount(amount), FAmount2(amount2),
      FQuantity(quantity), FUseInstrument(useInstrument)
{
}

void TRateColumn::Recalc() const
{
    TPriceInstrument* instrument = FUseInstrument ? Instr() : nullptr;
    // An instrument without an atom shows the average unscaled, as for 1.
    const uint32_t atom = instrument && instrument->Atom() != 0 ? instrument->Atom() : 1;
    const double amount = *FAmount;
    double rate = 0;
    if (instrument && instrument->OnKredMarket()) {
        if (amount != 0) {
            const int32_t days = instrument->RepoTermDays() != 0 ? instrument->RepoTermDays() : 1;
            rate = (double(*FAmount2) - amount) / amount * 100 * 365 / days;
        }
    } else if (double(*FQuantity) != 0) {
        rate = amount / double(*FQuantity) / atom;
    }
    // A row is painted whatever the data: a rate that is no number shows empty.
    FRate = std::isfinite(rate) ? rate : 0;
}

std::string TRateColumn::Contents() const
{
    Recalc();
    return TFix4Column::Contents();
}

int TRateColumn::CompareTo(const TColumn1* other) const
{
    Recalc();
    if (auto* rate = dynamic_cast<const TRateColumn*>(other))
        rate->Recalc();
    return TFix4Column::CompareTo(other);
}
