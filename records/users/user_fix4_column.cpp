/*
 * Shows a TFix4 field that it points to but does not own, so the field must outlive the column.
 */
#include "records/users/user_fix4_column.h"

TUserFix4Column::TUserFix4Column(uint8_t columnId, uint32_t mask, const TFix4* field)
    : TColumn1(columnId, 8, ckDecimal, mask), FField(field)
{
}

std::string TUserFix4Column::Contents() const
{
    return FField->Value == 0 ? std::string() : std::string(Fix4Text(FField));
}

std::string TUserFix4Column::Text() const
{
    if (SameFix4(&FField->Value, 0))
        return {};
    std::string text = Fix4Text(FField);
    // Cuts trailing zeros but stops at the point: 1.2500 becomes "1.25" and 3.0000 becomes "3.".
    while (text.size() > 2 && (text.back() == '0' || text.back() == ' '))
        text.pop_back();
    return text;
}

int TUserFix4Column::CompareTo(const TColumn1* other) const
{
    if (auto* same = dynamic_cast<const TUserFix4Column*>(other))
        return Order(FField->Value, same->FField->Value);
    return TColumn1::CompareTo(other);
}
