#pragma once
// The field lists of the records the demonstration market serves, as the
// wire carries them: one entry per field position (the position is the
// field's bit in a mask), each with its value kind and its flag bits (1 sent
// in create requests, 2 carried by create updates, 4 sent in change requests).
// Written out on their own: the test peer shares no code with the workstation.
#include "support/fake_trading_server.h"

#include <cstdint>
#include <map>
#include <string>
#include <variant>
#include <vector>

enum class FakeKind : char {
    Char = 'C',   // tag 1
    Word = 'W',   // tag 2
    Long = 'L',   // tag 0
    Double = 'D', // tag 3
    Text = 'T',   // tag 5 + n
    PriceQty = 'V', // a double, then a long
    Chars8 = 'M', // eight chars
};

struct FakeFieldSpec {
    FakeKind Kind;
    uint8_t Flags;
};

struct FakeLayout {
    uint16_t ObjType = 0;
    std::vector<FakeFieldSpec> Fields;
};

// A field value: integers (chars, words, longs), doubles, texts, and the
// price and quantity pairs.
struct FakePriceQty {
    double Price = 0;
    int32_t Qty = 0;
    bool operator==(const FakePriceQty&) const = default;
};
using FakeValue = std::variant<int64_t, double, std::string, FakePriceQty>;
using FakeValues = std::map<int, FakeValue>; // by field position

// The layout of a served object type; an unknown one raises std::out_of_range.
const FakeLayout& FakeLayoutOf(uint16_t objType);

// The values of a create update: every flag-2 field in order, 0 or "" where
// the values name none.
FakeFrame FakeCreateFields(const FakeLayout& layout, const FakeValues& values);
// A change update's mask and the values it names, in field order.
FakeFrame FakeChangeFields(const FakeLayout& layout, const FakeValues& changed);
// A create request's values: the flag-1 fields in order, without a mask.
FakeValues FakeReadCreateRequest(const FakeLayout& layout, FakeFrameReader& reader);
// A change request's mask, then the fields it names.
FakeValues FakeReadChangeRequest(const FakeLayout& layout, FakeFrameReader& reader);

int64_t FakeInt(const FakeValues& values, int field);
double FakeDouble(const FakeValues& values, int field);
std::string FakeText(const FakeValues& values, int field);
