/*
 * Draws and sorts amount columns through a field pointer that At() resolves for the record at
 * hand, and reads column text from records known only by ID.
 */
#include "records/orders/order_columns.h"

TFix4AmountColumn::TFix4AmountColumn(uint8_t columnId, uint32_t mask, const TFix4* field)
    : TColumn1(columnId, 10, ckDecimal, mask), FField(field)
{
}

std::string TFix4AmountColumn::Contents(TItem* record) const
{
    return FloatToSpacedStr(At(FField, record)->Value, 2);
}

int TFix4AmountColumn::CompareTo(TItem* record, const TColumn1* other, TItem* otherRecord) const
{
    // Sorting uses the stored value, so 1.2301 and 1.2304, both shown as 1.23, still differ;
    // another kind of column goes to the base.
    if (const auto* column = other == this ? this : dynamic_cast<const TFix4AmountColumn*>(other))
        return Order(At(FField, record)->Value, column->At(column->FField, otherRecord)->Value);
    return TColumn1::CompareTo(record, other, otherRecord);
}

#include "core/model/item.h"
#include "core/model/wnd_info.h"

std::string LinkedText(int wndType, uint32_t id, int columnId)
{
    TItem* item = FindItem(wndType, id);
    const TColumnRef column = item ? item->FindCol(columnId) : TColumnRef();
    return column ? column->Contents() : std::string();
}
