/*
 * Shows a short text field and compares two such fields directly, leaving other column classes to
 * the base comparison.
 */
#include "core/columns/column_short_text.h"

#include <typeinfo>

TShortTextColumn::TShortTextColumn(uint8_t columnId, uint32_t mask, const TShortText* field, int32_t width)
    : TStrColumn(columnId, mask, width), FText(field)
{
}

std::string TShortTextColumn::Contents(TItem* record) const { return At(FText, record)->Str(); }

int TShortTextColumn::CompareTo(TItem* record, const TColumn1* other, TItem* otherRecord) const
{
    // This check must come before the cast, which reads the other column's own field pointer.
    if (typeid(*other) != typeid(TShortTextColumn))
        return TColumn1::CompareTo(record, other, otherRecord);
    const auto* theirs = static_cast<const TShortTextColumn*>(other);
    return Order(At(FText, record)->compare(*theirs->At(theirs->FText, otherRecord)), 0);
}
