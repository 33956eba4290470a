/*
 * Formats and compares decimal cells whose look depends on the instrument of the record's owner.
 * Value is the central step: most classes read a stored field there, while the rate column works
 * its number out, and the inherited display, export and comparison code follows either way. Instr
 * finds the instrument that sets the precision and tells whether a yield belongs beside the price.
 * The display variants then differ in how they treat zero, marked records and brackets.
 */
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

// Gives null when there is no owner, when the owner has no instrument, or when that instrument is
// not a TPriceInstrument. Callers have to test the result before using it.
TPriceInstrument* TFix4Column::Instr(TItem* record) const
{
    TItem* owner = Owner(record);
    TItem* instrument = owner ? owner->Instrument() : nullptr;
    return dynamic_cast<TPriceInstrument*>(instrument);
}

std::string TFix4Column::PriceText(TItem* record, double value) const
{
    if (TPriceInstrument* instrument = Instr(record))
        return FloatToSpacedStr(value, instrument->PricePrecision());
    // Fix4Text takes a pointer to a TFix4, so the number is first converted to one.
    const TFix4 plain(value);
    return Fix4Text(&plain);
}

std::string TFix4Column::ShownText(TItem* record, bool blankZero) const
{
    const double value = Value(record);
    if (blankZero && IsZero(value))
        return "";
    // Full precision is tested before the instrument is looked up, so the instrument's own
    // precision has no effect on such a column.
    if (FFullPrecision)
        return FloatToSpacedStr(value, 6) + "...";
    return PriceText(record, value);
}

std::string TFix4Column::Contents(TItem* record) const { return ShownText(record, true); }

// Exports the value without the instrument's precision or any yield, so marks and brackets of the
// display variants do not appear here.
std::string TFix4Column::Text(TItem* record) const
{
    const TFix4 field(Value(record));
    const double value = field;
    if (SameFix4(&value, 0))
        return "";
    std::string s = Fix4Text(&field);
    // The decimal point stops the trimming, which protects the zeros of the whole part: "12.5000"
    // becomes "12.5" and "100.0000" becomes "100.".
    while (s.size() > 2 && (s.back() == '0' || s.back() == ' '))
        s.pop_back();
    return s;
}

// Value is virtual, so a computed rate and a stored price compare as numbers. Comparing texts
// would put "10" before "9".
int TFix4Column::CompareTo(TItem* record, const TColumn1* other, TItem* otherRecord) const
{
    // The records of a shared layout compare through one column: no cast.
    if (auto* fix = other == this ? this : dynamic_cast<const TFix4Column*>(other))
        return Order(Value(record), fix->Value(otherRecord));
    return TColumn1::CompareTo(record, other, otherRecord);
}

// ---- TFix4Column1 ---------------------------------------------------------------

TFix4Column1::TFix4Column1(uint8_t columnId, uint32_t mask, TItem* owner, const TFix4* field)
    : TFix4Column(columnId, mask, owner, field)
{
}

std::string TFix4Column1::Contents(TItem* record) const { return ShownText(record, false); }

// ---- price or yield ---------------------------------------------------------------

TFix4DohColumn::TFix4DohColumn(uint8_t columnId, uint32_t mask, TItem* owner, const TFix4* field)
    : TFix4Column(columnId, mask, owner, field)
{
}

// Builds the cell in two stages: price with optional yield, then the mark. A zero that is to be
// blank skips the first stage, so no yield is worked out for it.
std::string TFix4DohColumn::DohText(TItem* record, bool blankZero) const
{
    std::string text;
    const double value = Value(record);
    if (!blankZero || !IsZero(value)) {
        TPriceInstrument* instrument = Instr(record);
        text = PriceText(record, value);
        if (instrument && instrument->PricesAreYields()) {
            if (instrument->IsObrat())
                text += "%";
            else
                text += " [" + FloatToSpacedStr(instrument->DohodFromPrice(value), 2) + "%]";
        }
    }
    // This comes last because a mark replaces whatever was built, including the blank of a zero
    // price.
    TItem* owner = Owner(record);
    if (owner && owner->Mark())
        text = "-";
    return text;
}

std::string TFix4DohColumn::Contents(TItem* record) const { return DohText(record, true); }

std::string TFix4DohColumn1::Contents(TItem* record) const { return DohText(record, false); }

TFix4Doh1Column::TFix4Doh1Column(uint8_t columnId, uint32_t mask, TItem* owner, const TFix4* field)
    : TFix4Column(columnId, mask, owner, field)
{
}

std::string TFix4Doh1Column::Contents(TItem* record) const
{
    const double value = Value(record);
    if (IsZero(value))
        return "";
    std::string text = PriceText(record, value);
    if (TItem* owner = Owner(record)) {
        const double price2 = owner->Price2();
        // Equal prices count as well: with a kind set and a first price of 10, a second price of
        // 10 or 11 brings the brackets, while 9.5 or 0 does not.
        if (price2 != 0 && owner->Kind() && !(price2 < double(owner->Price())))
            text = "(" + text + ")";
    }
    return text;
}

TFix4Doh2Column::TFix4Doh2Column(uint8_t columnId, uint32_t mask, TItem* owner, const TFix4* field)
    : TFix4Column(columnId, mask, owner, field)
{
}

// Calculation way 1 takes the yield stored in the instrument; any other way derives it from this
// column's value. The instrument must not be null, which Contents makes sure of before calling.
double TFix4Doh2Column::OpeningYield(TItem* record, TPriceInstrument* instrument) const
{
    if (instrument->PriceCalcWay() == 1)
        return instrument->OpeningYieldField();
    return instrument->DohodFromPrice(Value(record));
}

std::string TFix4Doh2Column::Contents(TItem* record) const
{
    const double value = Value(record);
    if (IsZero(value))
        return "";
    TPriceInstrument* instrument = Instr(record);
    // Without an instrument there is neither a precision nor a yield to ask for, so the plain
    // field text is the whole cell.
    if (!instrument)
        return Fix4Text(At(FField, record));
    std::string text = PriceText(record, value);
    if (instrument->PricesAreYields()) {
        if (instrument->IsObrat())
            text += "%";
        else
            text += " [" + FloatToSpacedStr(OpeningYield(record, instrument), 2) + "%]";
    }
    return text;
}

// ---- TRateColumn -------------------------------------------------------------------

TRateColumn::TRateColumn(uint8_t columnId, bool useInstrument, uint32_t mask, TItem* owner,
                         const TFix2* amount, const TFix2* amount2, const TFix2* quantity)
    : TFix4Column(columnId, mask, owner, nullptr), FAmount(amount), FAmount2(amount2), FQuantity(quantity),
      FUseInstrument(useInstrument)
{
}

// The base class was given a null field, so this override must not fall back on the inherited
// Value. FUseInstrument governs the calculation alone: the inherited display still takes its
// precision from the record's instrument.
double TRateColumn::Value(TItem* record) const
{
    TPriceInstrument* instrument = FUseInstrument ? Instr(record) : nullptr;
    // An instrument without an atom shows the average unscaled, as for 1.
    const uint32_t atom = instrument && instrument->Atom() != 0 ? instrument->Atom() : 1;
    const double amount = *At(FAmount, record);
    double rate = 0;
    if (instrument && instrument->OnKredMarket()) {
        if (amount != 0) {
            // A term of 0 days counts as one day to avoid dividing by zero. Amounts of 1000 and
            // 1010 over 73 days give 10 / 1000 * 100 * 365 / 73 = 5 percent a year.
            const int32_t days = instrument->RepoTermDays() != 0 ? instrument->RepoTermDays() : 1;
            rate = (double(*At(FAmount2, record)) - amount) / amount * 100 * 365 / days;
        }
    } else if (double(*At(FQuantity, record)) != 0) {
        // An amount of 5000 for a quantity of 10 with an atom of 100 gives 5. A zero quantity
        // skips this and leaves the rate at 0, which shows as a blank cell.
        rate = amount / double(*At(FQuantity, record)) / atom;
    }
    // A row is painted whatever the data: a rate that is no number shows empty.
    return std::isfinite(rate) ? rate : 0;
}
