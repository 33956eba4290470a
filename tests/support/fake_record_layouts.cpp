/*
 * Turns record values into the tagged fields of a frame and back, led by a text table that gives
 * every field position a kind letter and a flag number. The table is parsed into FakeLayout
 * objects on the first lookup. The writers and readers then walk a layout's field list, picking
 * fields by a flag bit or by a mask. Values travel in a map keyed by field position, so a caller
 * names just the fields it cares about. Reading has to follow the wire order, since each read
 * consumes the next value of the frame.
 */
#include "support/fake_record_layouts.h"

#include <sstream>
#include <stdexcept>

namespace {

// Kind letter and flags per field position.
const std::map<uint16_t, const char*> kLayouts = {
    // Users: the fields the user dialog sends in create requests have flag 1.
    {5, "C0 C0 L2 T3 L14 L14 L10 C10 L15 C15 T10 C0 T6 C10 L15 C15 D10 D10 C15"},         // root
    {6, "C0 C0 L2 T3 L14 L14 L10 C10 L15 C15 T10 C0 T6 C10 L15 C15 D10 D10 C15"},         // operator
    {7, "C0 C0 L2 T3 L14 L14 L10 C10 L15 C15 T10 C0 T6 C10 L15 C15 D10 D10 C15 L3 T15"}, // trader
    {9, "C0 C0 L2 T3 L14 L14 L10 C10 L15 C15 T10 C0 T6 C10 L15 C15 D10 D10 C15 L3 T15"}, // confirming
    {87, "C0 C0 L2 T3 L14 L14 L10 C10 L15 C15 T10 C0 T6 C10 L15 C15 D10 D10 C15 L3 T15"},   // i-trader
    {88, "C0 C0 L2 T3 L14 L14 L10 C10 L15 C15 T10 C0 T6 C10 L15 C15 D10 D10 C15 L3 T15 C15"}, // broker
    // A right: the rights long, the object's ID and window type.
    {36, "C0 C0 L15 L3 C3"},
    // Text messages sent and received: type, urgent, eight parts, category,
    // then the recipient and the obligation, or the sender, number, status
    // and time.
    {39, "C0 C0 C3 C3 T3 T3 T3 T3 T3 T3 T3 T3 C3 T1 C1"},
    {40, "C0 C0 C3 C3 T3 T3 T3 T3 T3 T3 T3 T3 C3 T2 L2 C6 L2"},
    {15, "C0 C0 L2 L2 T15 T15 T3 C14 C15 C15 C15 C15 C15 T15 C31 C31 L31 L31 C31 C31 C31 C31 "
         "L31 L31 C31 C31 C31 L31 L31 L31 L31 C31 L31 L31 L31 L31 L31 C31 C31 C31 C31 L31 L31 "
         "C31 C31 C31 C31 C31 C31 C31 C31 L31 C31 C31 C31 C31 C31 C31 C31 D31 D31 D31 C31 L31 "
         "D31 D31 D31 D31 D31 D15 D15 C31 L31 C31 C31 C31 C31 C31 L31 L15"}, // sector
    {17, "C0 C0 L2 T15 T15 T3 C15 T15 T15 C31 C14 C31 C10"}, // market
    {27, "C0 C0 L3 L2 T2 L2 C0 C0 C2 D2 L2 C14 T2 D2 D2 L2 L2 C0 L2 L2 D2 D2 D10 L2 C2 C2 C2 "
         "C2 D2 D2 D2 D2 L10 L10 D2 L2 C10"},                                                  // deal
    // Direct deals: the deal's fields, then the counterparty's user and firm,
    // the settlement place and the bill's texts.
    {41, "C0 C0 L3 L2 T2 L2 C0 C0 C2 D2 L2 C14 T2 D2 D2 L2 L2 C0 L2 L2 D2 D2 D10 L2 C2 C2 C2 "
         "C2 D2 D2 D2 D2 L10 L10 D2 L2 T2 T2 C2 T2 T2 D2 T2 T2 T2"},
    {31, "C0 C0 D10 L10 L10 C10 C10"},                                                     // quote line
    {34, "C0 C0 L2 L3 T3 T15 L15 C15"},                                                    // firm
    {44, "C0 C0 T15 T15 T15 T15 T15 C15 L15 T15 T15 C15"},                                 // organisation
    {50, "C0 C0 T3 T15 T15 D15"},                                                          // currency
    {21, "C0 C0 L3 T15 D15 D10 D10 D15 C15 L10 L15 C15 D10 D31 D31 C15 C15 L3"},           // money account
    {46, "C0 C0 L2 T15 T15 T3 C15 L31 C15 C15 C15 L31 C10"}, // instrument group
    {48, "C0 C0 L2 L2 L2 L2 L2 L2 T15 T15 T3 T15 C14 D10 D15 L15 L15 L15 V10 V10 D10 V10 V10 "
         "D10 D10 D10 D10 L10 D10 D10 D10 D10 D15 L10 D10 L10 L10 L10 L10 L10 L10 L10 D31 D31 "
         "L15 L15 L15 D10 D10 D31 D31 D31 L10 L10 C31 L15 D10 D31 C10 D10 L10 L10 D31 L10 L10 "
         "D31 L31 T15 D31 D31 D10 L10 M31 D10 D10 D10 D10 T31 T31 T31 L31 L31 L31 L31 L31 C31 "
         "C31 C31 C31 L31 L31 C31 C31 C31 C31 C31 C31 C31 C31 L31 C31 C31 C31 C31 C31 C31 C31 "
         "D31 D31 D31 C31 L31 D31 D31 D31 D31 D31 D15 D15 C31 L31 C31 C31 C31 C31 C31 L31 L15"}, // instrument
    {23, "C0 C0 L2 L3 T15 C15 C15 C15 C15 C15 L3 L3 L3 L3 L3 L3 C15 C15 C15 C15"},         // trade account
    {25, "C0 C0 T11 D31 D10 D10 D10 D10 D10 D10 D10 D10 D10 D10 D10 D10 C10 C10 T10 D10"}, // position
    {91, "C0 C0 L2 C10"},                                                                  // calendar day
    // Orders as their entry dialog sends them: limit and market orders.
    {53, "C0 C0 L2 T2 L2 T3 L3 C3 D15 L15 L15 L14 L10 L2 L3 L3 D3 D11 D10 L3 C3 D10 C3 C10 C0 "
         "L3 L10 L10 L3 L3 C3 C2 D11 D11 D11 D11 C11"},
    {54, "C0 C0 L2 T2 L2 T3 L3 C3 D15 L15 L15 L14 L10 L2 L3 L3 D3 D11 D10 L3 C3 D10 C3 C10 C15 "
         "C15 C15"},
    // Direct orders and the answers to them, as the direct order dialogs send them.
    {55, "C0 C0 L2 T2 L2 T3 L3 C3 D11 L11 L11 L14 L2 L2 L3 L3 D3 D11 D10 L3 C3 D10 C3 L2 L3 L3 L3 C3 "
         "T3 T3 D3 T3 T3 T3"},
    // Two-sided orders as their dialog sends them.
    {97, "C0 C0 L2 T2 L2 T3 L3 C3 D15 L15 L11 L14 L2 L2 L3 L3 D3 D11 D10 L3 C3 D10 C3 L3 L10 L10 L3 L3 "
         "C3 C2 D11 D11 D11 D11 C11 D15 L15 D15 C15 D15 D15 L3"},
    // Market-maker obligations.
    {95, "C0 C0 L3 L3 L10 D10 D10 L10 D10 D10 D10 D10 D10 L15 D15 D15 D15 D15 D10 D10 L10 L10 D10 D10 "
         "C10"},
    // Repo orders as the repo order dialogs send them, repo deals and repo
    // obligations.
    {77, "C0 C0 L2 T2 L2 T3 L3 C3 D11 L11 L11 L14 L2 L2 L3 L3 D3 D11 D10 L3 C3 D10 C3 L2 L3 L3 D3 "
         "L3 C3 L3 L11 L10 D3 D3 D3 D3"},
    {79, "C0 C0 L3 L2 T2 L2 C0 C0 C2 D2 L2 C14 T2 D2 D2 L2 L2 C0 L2 L2 D2 D2 D2 L2 C3 C2 C2 C2 D2 "
         "D2 D2 D2 L2 L2 D2 L2 T2 L10 L10 D2 L2 C2 C2 L14 L14 D10 C14 D10 L10 D3 D3 D3 D11"},
    {80, "C0 C0 L2 L10 L2 D2 D14 L2 L2 L14 L2 L2 L10 C2 D2 D10 D10 L2 L2 L2 C0 L10 L10 C6 L31 D31 "
         "L2 L2 L2 C0 L10 L10 C6 L31 D31 L2 L2 D15 D15 D15 D15 D10 D10 C10 D10 D10 D10 D10 D10"},
    // Transit orders: the investor's signature block goes with the create request.
    {82, "C0 C0 L2 L2 L2 L3 C3 D3 L3 L10 C6 L2 L2 D3 L3 L3 L3 L11 L3 L10 T11 T11 T11 T11 T11 T11 T11 T11 T10 L3"},
    // Valuation parameters of a valuation group.
    {84, "C0 C0 L31 L31 D31 L31 L31 C31 L31 L31 D31 D31 L31 L31"},
    // Direct quote lines: a firm's, the best and the average.
    {73, "C0 C0 D15 D15 L15 L15 L3 T15 C15 C15 L10 L10"},
    {74, "C0 C0 D15 D15 L15 L15"},
    {75, "C0 C0 D15 D15 L15 L15"},
    // A trade point of an instrument's chart: instrument, price, quantity, time.
    {99, "C0 C0 L3 D3 L3 L15"},
};

// Splits the text at white space: the first character is the kind, the rest the flags. "L14"
// becomes a Long with flags 14 (8 + 4 + 2), so it is carried by create updates and sent in change
// requests, but is absent from create requests.
FakeLayout parse(uint16_t objType, const char* text)
{
    FakeLayout layout;
    layout.ObjType = objType;
    std::istringstream in(text);
    // The table's longer texts are adjacent literals joined without a separator, so a continued
    // line must end in a space or two tokens would run together.
    for (std::string token; in >> token;)
        layout.Fields.push_back({FakeKind(token[0]), uint8_t(std::stoi(token.substr(1)))});
    return layout;
}

// A null value, or one of a type that does not suit the kind, is still written, as zero or empty
// text. Leaving the field out would shift every value after it for the reader.
void write(FakeFrame& f, FakeKind kind, const FakeValue* value)
{
    // The integer kinds share this number and cut it to their width: -1 for a Long leaves as
    // 0xFFFFFFFF, which read turns back into -1.
    const int64_t i = value && std::holds_alternative<int64_t>(*value) ? std::get<int64_t>(*value) : 0;
    switch (kind) {
    case FakeKind::Char: f.Char(uint8_t(i)); break;
    case FakeKind::Word: f.Word(uint16_t(i)); break;
    case FakeKind::Long: f.Long(uint32_t(i)); break;
    case FakeKind::Double:
        // An integer is taken for a double field too, so 5 goes out as 5.0. The reverse does not
        // hold: a double given for a long field is written as 0.
        f.Double(value && std::holds_alternative<double>(*value) ? std::get<double>(*value) : double(i));
        break;
    case FakeKind::Text:
        f.Text(value && std::holds_alternative<std::string>(*value) ? std::get<std::string>(*value) : "");
        break;
    case FakeKind::PriceQty: {
        // One field position puts two tagged values on the wire, and read takes them in the same
        // order.
        const FakePriceQty pq = value && std::holds_alternative<FakePriceQty>(*value)
                                    ? std::get<FakePriceQty>(*value) : FakePriceQty{};
        f.Double(pq.Price).Long(uint32_t(pq.Qty));
        break;
    }
    case FakeKind::Chars8:
        // The lowest byte goes first: 0x0102 is sent as the chars 2, 1 and six zeros.
        for (int b = 0; b < 8; ++b)
            f.Char(uint8_t(i >> (8 * b)));
        break;
    }
}

// Gives back the variant type that write expects for the same kind, with the integer kinds widened
// to int64_t.
FakeValue read(FakeFrameReader& r, FakeKind kind)
{
    switch (kind) {
    case FakeKind::Char: return int64_t(r.Char());
    // Words and longs pass through their signed type before widening, so 0xFFFF reads as -1 and
    // not 65535. A Char stays in 0 to 255.
    case FakeKind::Word: return int64_t(int16_t(r.Word()));
    case FakeKind::Long: return int64_t(int32_t(r.Long()));
    case FakeKind::Double: return r.Double();
    case FakeKind::Text: return r.Text();
    case FakeKind::PriceQty: {
        const double price = r.Double();
        return FakePriceQty{price, int32_t(r.Long())};
    }
    case FakeKind::Chars8: {
        // Puts the chars back from the lowest byte up; the eighth fills the top bits, so negative
        // numbers survive the round trip.
        int64_t v = 0;
        for (int b = 0; b < 8; ++b)
            v |= int64_t(r.Char()) << (8 * b);
        return v;
    }
    }
    // Reached when a layout's letter is none of the kinds, as parse casts letters without checking
    // them.
    throw std::runtime_error("unknown field kind");
}

} // namespace

const FakeLayout& FakeLayoutOf(uint16_t objType)
{
    // Built once, by the first call, while other threads calling at that moment wait. It lives
    // until the program ends, so callers may keep the returned reference.
    static const std::map<uint16_t, FakeLayout> layouts = [] {
        std::map<uint16_t, FakeLayout> m;
        for (const auto& [type, text] : kLayouts)
            m[type] = parse(type, text);
        return m;
    }();
    return layouts.at(objType);
}

// In layout 91, "C0 C0 L2 C10", positions 2 and 3 have bit 2 set (10 is 8 + 2), so the frame holds
// a long and a char whatever the values name. Values at other positions are ignored.
FakeFrame FakeCreateFields(const FakeLayout& layout, const FakeValues& values)
{
    FakeFrame f;
    for (size_t i = 0; i < layout.Fields.size(); ++i)
        if (layout.Fields[i].Flags & 2) {
            // A position the map lacks is passed as null, which makes write put the default in its
            // place.
            auto v = values.find(int(i));
            write(f, layout.Fields[i].Kind, v == values.end() ? nullptr : &v->second);
        }
    return f;
}

// The flags are not consulted: what the map names is sent. Positions must lie in 0 to 127, the
// bits a mask has, and one past the layout's end raises std::out_of_range.
FakeFrame FakeChangeFields(const FakeLayout& layout, const FakeValues& changed)
{
    uint8_t bits[16] = {};
    // The highest bit of a byte is its first field: field 10 sets 0x80 >> 2 = 0x20 in byte 1.
    for (const auto& [field, value] : changed)
        bits[field / 8] |= uint8_t(0x80 >> (field % 8));
    FakeFrame f;
    f.Mask(bits);
    // The map iterates in rising position, the order in which the reader walks the mask's bits, so
    // the values need no position of their own.
    for (const auto& [field, value] : changed)
        write(f, layout.Fields.at(size_t(field)).Kind, &value);
    return f;
}

// For layout 36, "C0 C0 L15 L3 C3", this reads a long, a long and a char into positions 2, 3 and
// 4. A missing value or a wrong tag raises the reader's error.
FakeValues FakeReadCreateRequest(const FakeLayout& layout, FakeFrameReader& reader)
{
    FakeValues values;
    for (size_t i = 0; i < layout.Fields.size(); ++i)
        if (layout.Fields[i].Flags & 1)
            values[int(i)] = read(reader, layout.Fields[i].Kind);
    return values;
}

FakeValues FakeReadChangeRequest(const FakeLayout& layout, FakeFrameReader& reader)
{
    uint8_t bits[16];
    reader.Mask(bits);
    FakeValues values;
    // Walks all the mask's bits and not just the layout's fields, so that a bit past the record is
    // noticed.
    for (size_t i = 0; i < 128; ++i)
        if (bits[i / 8] & (0x80 >> (i % 8))) {
            // Must come before the field is looked up: there is no kind to tell how the value is
            // to be read.
            if (i >= layout.Fields.size())
                throw std::runtime_error("mask names field " + std::to_string(i) + " beyond the record");
            values[int(i)] = read(reader, layout.Fields[i].Kind);
        }
    return values;
}

// Gives 0 both for an absent field and for one of another type; look in the map itself to tell a
// sent 0 from none.
int64_t FakeInt(const FakeValues& values, int field)
{
    auto v = values.find(field);
    return v != values.end() && std::holds_alternative<int64_t>(v->second) ? std::get<int64_t>(v->second) : 0;
}

// Does not convert: an integer stored at the position gives 0 here, although write would accept it
// for a double field.
double FakeDouble(const FakeValues& values, int field)
{
    auto v = values.find(field);
    return v != values.end() && std::holds_alternative<double>(v->second) ? std::get<double>(v->second) : 0;
}

// Returns a copy, so the text may outlive the map.
std::string FakeText(const FakeValues& values, int field)
{
    auto v = values.find(field);
    return v != values.end() && std::holds_alternative<std::string>(v->second) ? std::get<std::string>(v->second) : "";
}
