/*
 * Turns numeric fields of a record into grid text, alignment and sort order. A column holds a
 * pointer to its field and passes it through At with the record asked about, so it keeps no value
 * of its own. Contents gives the formatted form, and Text, where defined here, the bare digits.
 * The date and time columns build on TIntColumn, the address column on TUINTColumn and the limit
 * column on TFix2Column, mainly to change the formatting. CompareTo works on the numbers when the
 * other column is of the same family and leaves other pairs to TColumn1.
 */
#include "core/columns/column_number.h"

#include "core/values/date_time.h"

// ---- TIntColumn -----------------------------------------------------------------

TIntColumn::TIntColumn(uint8_t columnId, uint32_t mask, const int32_t* field, int32_t width,
                       uint8_t kind)
    : TIntColumn(columnId, mask, field, width, kind, caRight)
{
}

TIntColumn::TIntColumn(uint8_t columnId, uint32_t mask, const int32_t* field, int32_t width,
                       uint8_t kind, int align)
    : TColumn1(columnId, width, kind, mask), FField(field), FAlign(align)
{
}

std::string TIntColumn::Contents(TItem* record) const { return IntToSpacedStr(*At(FField, record)); }

std::string TIntColumn::Text(TItem* record) const { return std::to_string(*At(FField, record)); }

// The second value is read through the other column's own field, which may differ from this one.
// The cast also accepts classes derived from TIntColumn, so a date column can be compared with a
// plain integer column by stored number.
int TIntColumn::CompareTo(TItem* record, const TColumn1* other, TItem* otherRecord) const
{
    // The records of a shared layout compare through one column: no cast.
    if (const auto* column = other == this ? this : dynamic_cast<const TIntColumn*>(other))
        return Order(*At(FField, record), *column->At(column->FField, otherRecord));
    return TColumn1::CompareTo(record, other, otherRecord);
}

// ---- TUINTColumn and TIPAddrColumn -------------------------------------------

TUINTColumn::TUINTColumn(uint8_t columnId, uint32_t mask, const uint32_t* field, int32_t width,
                         bool blankZero)
    : TColumn1(columnId, width, ckUnsigned, mask), FField(field), FBlankZero(blankZero)
{
}

namespace {

// Groups of three digits separated by blanks.
std::string Spaced(uint32_t n)
{
    // Works from the right, so an inserted blank does not shift the places still to come. For
    // 1234567 the blanks go in at 4 and then at 1, giving 1 234 567; for 123 the start is 0 and
    // nothing is inserted.
    std::string digits = std::to_string(n);
    for (int at = int(digits.size()) - 3; at > 0; at -= 3)
        digits.insert(size_t(at), 1, ' ');
    return digits;
}

} // namespace

std::string TUINTColumn::Contents(TItem* record) const
{
    const uint32_t value = *At(FField, record);
    // Only a column made with FBlankZero hides a zero; otherwise it prints as 0.
    if (FBlankZero && value == 0)
        return std::string();
    return Spaced(value);
}

std::string TUINTColumn::Text(TItem* record) const { return std::to_string(*At(FField, record)); }

int TUINTColumn::CompareTo(TItem* record, const TColumn1* other, TItem* otherRecord) const
{
    // A signed TIntColumn fails this cast and goes to the base class, so signed and unsigned
    // values are not mixed here.
    if (const auto* column = other == this ? this : dynamic_cast<const TUINTColumn*>(other))
        return Order(*At(FField, record), *column->At(column->FField, otherRecord));
    return TColumn1::CompareTo(record, other, otherRecord);
}

TIPAddrColumn::TIPAddrColumn(uint8_t columnId, uint32_t mask, const uint32_t* field)
    : TUINTColumn(columnId, mask, field, 12, true)
{
}

std::string TIPAddrColumn::Contents(TItem* record) const
{
    // The highest byte is printed first: 0x01020304 gives the parts 1, 2, 3 and 4. Zero means no
    // address and stays blank.
    const uint32_t a = *At(FField, record);
    if (a == 0)
        return std::string();
    return std::to_string(a >> 24) + "." + std::to_string((a >> 16) & 0xFF) + "." +
           std::to_string((a >> 8) & 0xFF) + "." + std::to_string(a & 0xFF);
}

// ---- dates and times --------------------------------------------------------------

TDateColumn::TDateColumn(uint8_t columnId, uint32_t mask, const int32_t* date)
    : TDateColumn(columnId, mask, date, caCenter)
{
}

// The date stays an integer in the TIntColumn field; only Contents makes a date of it.
TDateColumn::TDateColumn(uint8_t columnId, uint32_t mask, const int32_t* date, int align)
    : TIntColumn(columnId, mask, date, 8, ckDate, align)
{
}

std::string TDateColumn::Contents(TItem* record) const { return DateStr(*At(FField, record)); }

TTimeColumn::TTimeColumn(uint8_t columnId, uint32_t mask, const int32_t* time)
    : TIntColumn(columnId, mask, time, 8, ckText, caCenter)
{
}

std::string TTimeColumn::Contents(TItem* record) const { return TimeStr(TPackedTime(*At(FField, record))); }

// The date goes to the base class's field, so only the time needs a pointer here.
TDateTimeColumn::TDateTimeColumn(uint8_t columnId, uint32_t mask, const int32_t* date,
                                 const int32_t* time)
    : TDateColumn(columnId, mask, date, caLeft), FTime(time)
{
}

std::string TDateTimeColumn::Contents(TItem* record) const
{
    return DateStr(*At(FField, record)) + "  " + TimeStr(TPackedTime(*At(FTime, record)));
}

// ---- amounts ----------------------------------------------------------------------

TFix2Column::TFix2Column(uint8_t columnId, uint32_t mask, const TFix2* field)
    : TColumn1(columnId, 10, ckDecimal, mask), FField(&field->Value)
{
}

// Both constructors keep a pointer to the Value inside the field, so one Contents and one
// CompareTo serve both types.
TFix2Column::TFix2Column(uint8_t columnId, uint32_t mask, const TFix4* field)
    : TColumn1(columnId, 10, ckDecimal, mask), FField(&field->Value)
{
}

std::string TFix2Column::Contents(TItem* record) const { return FloatToSpacedStr(*At(FField, record), 2); }

int TFix2Column::CompareTo(TItem* record, const TColumn1* other, TItem* otherRecord) const
{
    // Hands over the stored values, not their text, so the blanks in the formatted form play no
    // part in the order.
    if (const auto* column = other == this ? this : dynamic_cast<const TFix2Column*>(other))
        return Order(*At(FField, record), *column->At(column->FField, otherRecord));
    return TColumn1::CompareTo(record, other, otherRecord);
}

TCLimColumn::TCLimColumn(uint8_t columnId, uint32_t mask, const TFix2* limit, const uint8_t* isSet,
                         std::string unsetText)
    : TFix2Column(columnId, mask, limit), FSet(isSet), FUnsetText(std::move(unsetText))
{
}

// The flag is read from the record at each call. Align tests the same flag, so an amount stands at
// the right and the unset text in the centre; keep the two tests alike.
std::string TCLimColumn::Contents(TItem* record) const
{
    return *At(FSet, record) ? TFix2Column::Contents(record) : FUnsetText;
}

int TCLimColumn::Align(TItem* record) const { return *At(FSet, record) ? caRight : caCenter; }
