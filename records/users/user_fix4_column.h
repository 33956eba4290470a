#pragma once
#include "core/columns/column.h"
#include "core/values/fix.h"

// A 4-decimal measurement of a user (speed, response time): no instrument
// gives it a precision, so it shows "%.4lf", empty for 0.
class TUserFix4Column : public TColumn1 {
public:
    TUserFix4Column(uint8_t columnId, uint32_t mask, const TFix4* field);
    std::string Contents() const override;
    int Align() const override { return caRight; }
    // Without the trailing zeros (the point stays); empty for 0.
    std::string Text() const override;
    int CompareTo(const TColumn1* other) const override;

private:
    const TFix4* FField;
};
