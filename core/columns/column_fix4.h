#pragma once
#include "core/columns/column.h"
#include "core/values/fix.h"

class TItem;
class TPriceInstrument;

// Prices, yields, rates and other 4-decimal values.  These columns know the
// record that owns them and show a value with the display precision of that
// record's instrument; several also show the yield that belongs to a price.
// They compare by value against any column of the family and by display text
// against other columns; the export text is the plain text without trailing
// zeros.
class TFix4Column : public TColumn1 {
public:
    // With fullPrecision the value shows six decimals followed by "...".
    TFix4Column(uint8_t columnId, uint32_t mask, TItem* owner, const TFix4* field,
                bool fullPrecision = false);
    std::string Contents(TItem* record) const override;
    int Align(TItem*) const override { return caRight; }
    std::string Text(TItem* record) const override;
    int CompareTo(TItem* record, const TColumn1* other, TItem* otherRecord) const override;

    virtual double Value(TItem* record) const { return *At(FField, record); }

protected:
    TItem* Owner(TItem* record) const { return At(FOwner, record); }
    TPriceInstrument* Instr(TItem* record) const;
    // The instrument's precision text, or the plain "%.4lf" text without one.
    std::string PriceText(TItem* record, double value) const;
    // Both with a blank cell for 0 (or a value that is no number).
    std::string ShownText(TItem* record, bool blankZero) const;
    static bool IsZero(double value) { return !(value != 0); }

    const TFix4* FField;
    TItem* FOwner;
    uint8_t FFullPrecision;
};

// As TFix4Column, but 0 is printed.
class TFix4Column1 : public TFix4Column {
public:
    TFix4Column1(uint8_t columnId, uint32_t mask, TItem* owner, const TFix4* field);
    std::string Contents(TItem* record) const override;
};

// A price that is shown with its yield for instruments whose prices are
// yields: "%" after it when ranked the other way, else " [yield%]".  A
// marked record (a quote line) shows "-".
class TFix4DohColumn : public TFix4Column {
public:
    TFix4DohColumn(uint8_t columnId, uint32_t mask, TItem* owner, const TFix4* field);
    std::string Contents(TItem* record) const override;

protected:
    std::string DohText(TItem* record, bool blankZero) const;
};

// As TFix4DohColumn, but 0 is printed (still "-" when marked).
class TFix4DohColumn1 : public TFix4DohColumn {
public:
    using TFix4DohColumn::TFix4DohColumn;
    std::string Contents(TItem* record) const override;
};

// A yield, in brackets while the owner's second price is set, its kind is set
// and the second price is not below the first.
class TFix4Doh1Column : public TFix4Column {
public:
    TFix4Doh1Column(uint8_t columnId, uint32_t mask, TItem* owner, const TFix4* field);
    std::string Contents(TItem* record) const override;
};

// The opening price with the opening yield beside it.
class TFix4Doh2Column : public TFix4Column {
public:
    TFix4Doh2Column(uint8_t columnId, uint32_t mask, TItem* owner, const TFix4* field);
    std::string Contents(TItem* record) const override;
    // The yield the opening price was set from while it is the previous
    // trading's weighted average, else the yield of the shown price.
    double OpeningYield(TItem* record, TPriceInstrument* instrument) const;
};

// An average price, or the repo rate on a market of automatic repo, worked
// out from three 2-decimal fields of the record whenever it is shown or
// compared.
class TRateColumn : public TFix4Column {
public:
    // With useInstrument the record's instrument gives the atom, the repo
    // term and the market; without it there is none.
    TRateColumn(uint8_t columnId, bool useInstrument, uint32_t mask, TItem* owner,
                const TFix2* amount, const TFix2* amount2, const TFix2* quantity);
    double Value(TItem* record) const override;

private:
    const TFix2* FAmount;
    const TFix2* FAmount2;
    const TFix2* FQuantity;
    bool FUseInstrument;
};
