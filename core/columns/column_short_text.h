#pragma once
#include "core/columns/column.h"
#include "core/values/short_text.h"

// A plain text column over a one-word text field (TShortText).
class TShortTextColumn : public TStrColumn {
public:
    TShortTextColumn(uint8_t columnId, uint32_t mask, const TShortText* field, int32_t width);
    std::string Contents(TItem* record) const override;
    // Two such columns compare their fields in place, as plain text columns do.
    int CompareTo(TItem* record, const TColumn1* other, TItem* otherRecord) const override;

private:
    const TShortText* FText;
};
