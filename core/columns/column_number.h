#pragma once
#include "core/columns/column.h"
#include "core/values/fix.h"

// Columns of numbers, amounts, dates and times.  Each compares by value
// against a column of its own class or a subclass, and by display text
// against any other.

// A signed number, right-aligned and grouped by three; exported plain.
class TIntColumn : public TColumn1 {
public:
    TIntColumn(uint8_t columnId, uint32_t mask, const int32_t* field, int32_t width,
               uint8_t kind = ckSigned);
    std::string Contents(TItem* record) const override;
    int Align(TItem*) const override { return FAlign; }
    std::string Text(TItem* record) const override;
    int CompareTo(TItem* record, const TColumn1* other, TItem* otherRecord) const override;

protected:
    TIntColumn(uint8_t columnId, uint32_t mask, const int32_t* field, int32_t width, uint8_t kind,
               int align);
    const int32_t* FField;

private:
    int FAlign;
};

// An unsigned number; with the blank flag, 0 shows an empty cell.
class TUINTColumn : public TColumn1 {
public:
    TUINTColumn(uint8_t columnId, uint32_t mask, const uint32_t* field, int32_t width,
                bool blankZero);
    std::string Contents(TItem* record) const override;
    int Align(TItem*) const override { return caRight; }
    std::string Text(TItem* record) const override;
    int CompareTo(TItem* record, const TColumn1* other, TItem* otherRecord) const override;

protected:
    const uint32_t* FField;
    bool FBlankZero;
};

// An IPv4 address, first octet in the high byte, shown dotted; 0 is empty.
class TIPAddrColumn : public TUINTColumn {
public:
    TIPAddrColumn(uint8_t columnId, uint32_t mask, const uint32_t* field);
    std::string Contents(TItem* record) const override;
    int Align(TItem*) const override { return caCenter; }
};

// A packed date, "--.--.----" for none; exported as the packed number.
class TDateColumn : public TIntColumn {
public:
    TDateColumn(uint8_t columnId, uint32_t mask, const int32_t* date);
    std::string Contents(TItem* record) const override;

protected:
    TDateColumn(uint8_t columnId, uint32_t mask, const int32_t* date, int align);
};

// A packed time, "--:--:--" for none (-1); sorted as text.
class TTimeColumn : public TIntColumn {
public:
    TTimeColumn(uint8_t columnId, uint32_t mask, const int32_t* time);
    std::string Contents(TItem* record) const override;
};

// A packed date and time shown together; exported and compared by the date
// alone.
class TDateTimeColumn : public TDateColumn {
public:
    TDateTimeColumn(uint8_t columnId, uint32_t mask, const int32_t* date, const int32_t* time);
    std::string Contents(TItem* record) const override;

private:
    const int32_t* FTime;
};

// A 2-decimal amount, grouped by three and rounded for display.
class TFix2Column : public TColumn1 {
public:
    TFix2Column(uint8_t columnId, uint32_t mask, const TFix2* field);
    // A 4-decimal field shown with 2 decimals.
    TFix2Column(uint8_t columnId, uint32_t mask, const TFix4* field);
    std::string Contents(TItem* record) const override;
    int Align(TItem*) const override { return caRight; }
    int CompareTo(TItem* record, const TColumn1* other, TItem* otherRecord) const override;

protected:
    const double* FField;
};

// A limit that may be unset: the unset text ("XXX" unless given) centred
// while its flag is 0.
class TCLimColumn : public TFix2Column {
public:
    TCLimColumn(uint8_t columnId, uint32_t mask, const TFix2* limit, const uint8_t* isSet,
                std::string unsetText = "XXX");
    std::string Contents(TItem* record) const override;
    int Align(TItem* record) const override;

private:
    const uint8_t* FSet;
    std::string FUnsetText;
};
