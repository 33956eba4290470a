#pragma once
#include "core/columns/column.h"

// Columns that show a small state number or code of a record as a text.  All
// are left-aligned text columns of width 20, except the depository answer
// code, which is centred and 12 wide.  A value outside a column's table shows
// "Illegal state": the values come from the server, and a grid row being
// painted must not fail on one it does not know.

// An order's status word; its low 16 bits select one of the texts 866 to 917.
// Given the order's rest, an order with deals and nothing left reads filled.
class TOrderStateColumn : public TStrColumn {
public:
    TOrderStateColumn(const int32_t* status, uint32_t mask, const uint32_t* rest = nullptr);
    std::string Contents(TItem* record) const override;

private:
    const int32_t* FStatus;
    const uint32_t* FRest;
};

// The central depository's check of an order (column 223).
class TCDOrderStateColumn : public TStrColumn {
public:
    TCDOrderStateColumn(const int8_t* state, uint32_t mask);
    std::string Contents(TItem* record) const override;

private:
    const int8_t* FState;
};

// A deal's state, 0 to 26.
class TDealStateColumn : public TStrColumn {
public:
    TDealStateColumn(const int8_t* state, uint32_t mask);
    std::string Contents(TItem* record) const override;

private:
    const int8_t* FState;
};

// A transit order's state, 0 to 13.
class TTransitStateColumn : public TStrColumn {
public:
    TTransitStateColumn(const int8_t* state, uint32_t mask);
    std::string Contents(TItem* record) const override;

private:
    const int8_t* FState;
};

// A compensatory payment's state, 0 to 8.
class TRepoKPStateColumn : public TStrColumn {
public:
    TRepoKPStateColumn(const int8_t* state, uint32_t mask);
    std::string Contents(TItem* record) const override;

private:
    const int8_t* FState;
};

// A schedule command's action code (column 106).
class TActionColumn : public TStrColumn {
public:
    TActionColumn(const int8_t* action, uint32_t mask);
    std::string Contents(TItem* record) const override;

private:
    const int8_t* FAction;
};

// A depository message's answer code.
class TDepoErrorColumn : public TStrColumn {
public:
    TDepoErrorColumn(const int16_t* code, uint32_t mask);
    std::string Contents(TItem* record) const override;
    int Align(TItem*) const override { return caCenter; }

private:
    const int16_t* FCode;
};
