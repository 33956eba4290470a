#pragma once
#include "core/columns/column.h"
#include "core/values/fix.h"

// A money amount kept as a 4-decimal value and shown as a 2-decimal one.
class TFix4AmountColumn : public TColumn1 {
public:
    TFix4AmountColumn(uint8_t columnId, uint32_t mask, const TFix4* field);
    std::string Contents(TItem* record) const override;
    int Align(TItem*) const override { return caRight; }
    int CompareTo(TItem* record, const TColumn1* other, TItem* otherRecord) const override;

private:
    const TFix4* FField;
};

// The text of a column of the record with that ID in the window type's
// list; empty when the record or its column is missing.
std::string LinkedText(int wndType, uint32_t id, int columnId);
