#include "records/orders/order_columns.h"

TFix4AmountColumn::TFix4AmountColumn(uint8_t columnId, uint32_t mask, const TFix4* field)
    : TColumn1(columnId, 10, ckDecimal, mask), FField(field)
{
}

std::string TFix4AmountColumn::Contents() const { return FloatToSpacedStr(FField->Value, 2); }

int TFix4AmountColumn::CompareTo(const TColumn1* other) const
{
    if (const auto* column = dynamic_cast<const TFix4AmountColumn*>(other))
        return Order(FField->Value, column->FField->Value);
    return TColumn1::CompareTo(other);
}

#include "core/model/item.h"
#include "core/model/wnd_info.h"

std::string LinkedText(int wndType, uint32_t id, int columnId)
{
    TItem* item = FindItem(wndType, id);
    TColumn1* column = item ? item->FindCol(columnId) : nullptr;
    return column ? column->Contents() : std::string();
}
