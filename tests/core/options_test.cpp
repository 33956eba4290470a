#include "core/values/exceptions.h"
#include "support/syslog_capture.h"
#include "core/model/item.h"
#include "core/options/op_list.h"
#include "core/options/option_kinds.h"
#include "core/log/syslog.h"
#include "platform/codepage.h"
#include "core/wire/letter.h"
#include "support/letter_bytes.h"

#include <bit>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <typeinfo>
#include <vector>

namespace options_test {
namespace {

std::unique_ptr<TLetter> Incoming(const TData& frame)
{
    return std::make_unique<TLetter>(const_cast<TData*>(&frame));
}

// A record class of the tests' own.
class TTestOrder : public TItem {
public:
    explicit TTestOrder(TOpList* list) : TItem(list) {}
    int16_t ObjType() override { return 250; }
    uint8_t WndType() override { return 15; }

    int32_t Qty = 0;
};

TEST(OptionListSize, A128thOptionFitsTheMaskAnd129thDoesNot)
{
    TOpList list;
    for (int i = 0; i < 128; ++i)
        list.Add(new TLongStatusOption(&TTestOrder::Qty, ofCreate));
    TMask mask;
    list.Mask(mask, ofCreate);
    EXPECT_EQ(mask.GetPos(), 128);

    list.Add(new TLongStatusOption(&TTestOrder::Qty, ofCreate));
    TMask full;
    try {
        list.Mask(full, ofCreate);
        FAIL() << "129 options filled a mask";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message, "Bit out of mask in TMask::Set()");
    }
}

TEST(OptionListSize, EmptyEntryAndIndexOutsideTheList)
{
    TOpList list;
    list.Add(nullptr);
    try {
        list.Option(0);
        FAIL();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message, "NULL Option in TOpList::Option()");
    }
    EXPECT_THROW(list.Option(1), Exception);
}

TEST(OptionListMask, TheMadeMaskIsTheOneOptionByOptionAndLeavesTheRestAlone)
{
    // 11 options: a partial last byte, whose other bits the mask keeps.
    const uint32_t declared[] = {ofCreate, ofCrtUpd, ofCreate | ofCrtUpd, 0,        ofCrtUpd, ofChange,
                                 ofCrtUpd, ofCreate, ofCrtUpd,            ofChgUpd, ofCrtUpd};
    TOpList list;
    for (uint32_t flags : declared)
        list.Add(new TLongStatusOption(&TTestOrder::Qty, flags));
    const struct {
        uint32_t flags;
        int start;
    } cases[] = {{ofCrtUpd, 0}, {ofCreate, 0}, {ofCrtUpd, 0}, {ofCrtUpd, 3}, {ofChgUpd, 0}, {ofCrtUpd, 0}};
    for (const auto& c : cases) {
        for (int twice = 0; twice < 2; ++twice) {
            TMask mask;
            for (int b = 0; b < TMask::Bytes; ++b)
                mask.SetByte(b, 0xA5);
            mask.SetPos(c.start);
            list.Mask(mask, c.flags);
            EXPECT_EQ(mask.GetPos(), c.start + int(std::size(declared)));
            for (int i = 0; i < TMask::Fields; ++i) {
                mask.SetPos(i);
                const bool listed = i >= c.start && i < c.start + int(std::size(declared));
                const bool expected = listed ? (list.Option(i - c.start)->Flags() & c.flags) != 0
                                             : (0xA5 & (0x80 >> (i % 8))) != 0;
                EXPECT_EQ(mask.Get(), expected) << "flags " << c.flags << " from " << c.start << " bit " << i;
            }
        }
    }
    // An option added later counts.
    list.Add(new TLongStatusOption(&TTestOrder::Qty, ofCrtUpd));
    TMask mask;
    list.Mask(mask, ofCrtUpd);
    EXPECT_EQ(mask.GetPos(), int(std::size(declared)) + 1);
    mask.SetPos(int(std::size(declared)));
    EXPECT_TRUE(mask.Get());
}

// ---- the list's own reading of the plain kinds ------------------------------

namespace {

// A field of every plain kind the list reads itself, between kinds that read
// in their own way (the ID and the radio group), and plain fields inside
// members of the record: an element of a member array, a member of a member
// struct and a member of an element of a member array of structs.
class TEveryKind : public TItem {
public:
    explicit TEveryKind(TOpList* list) : TItem(list) {}
    int16_t ObjType() override { return 251; }
    uint8_t WndType() override { return 15; }
    void SetupOptions() override
    {
        TItem::SetupOptions();                                      // 0, 1
        AddOption(new TShortOption(&TEveryKind::Short, 2, kKept));      // 2
        AddOption(new TUINTOption(&TEveryKind::Unsigned, 2, kKept));    // 3
        AddOption(new TIDOption(&TEveryKind::Id, 2, kKept));            // 4
        AddOption(new TFix4Option(&TEveryKind::Price, 2, kKept));       // 5
        AddOption(new TVPOption(&TEveryKind::Pair, 2, kKept)); // 6
        AddOption(new TCharIntOption(&TEveryKind::Signed, 2, kKept));   // 7
        AddOption(new TRadioOption(&TEveryKind::Choice, 2, kKept));     // 8
        AddOption(new TMemoOption(&TEveryKind::Memo, 2, kKept));        // 9
        AddOption(new TLongStatusOption(&TEveryKind::Status, 2));         // 10
        AddOption(new TStrOption({&TEveryKind::Lines, 1}, 2, kKept, 10));             // 11
        AddOption(new TShortOption({&TEveryKind::Part, &TPart::Level}, 2, kKept));      // 12
        AddOption(new TFix4Option({&TEveryKind::Parts, 1, &TPart::Price}, 2, kKept));  // 13
    }

    struct TPart {
        int16_t Level = 0;
        TFix4 Price;
    };

    int16_t Short = 0;
    uint32_t Unsigned = 0;
    uint32_t Id = 0;
    TFix4 Price;
    TVP Pair;
    int8_t Signed = 0;
    int8_t Choice = 0;
    std::string Memo;
    int32_t Status = 0;
    std::string Lines[2];
    TPart Part;
    TPart Parts[2];
};

// Every field of a TEveryKind under a full mask.
const Bytes everyKindBody = {
    0x01, 0x05, 0x01, 0x06,                          // the placeholders
    0x02, 0xFE, 0xFF,                                // Short -2
    0x00, 0xFF, 0xFF, 0xFF, 0xFF,                    // Unsigned 4294967295
    0x00, 0x07, 0x00, 0x00, 0x00,                    // Id 7
    0x03, 0, 0, 0, 0, 0, 0, 0x04, 0x40,              // Price 2.5
    0x03, 0, 0, 0, 0, 0, 0, 0xF8, 0x3F, 0x00, 0x03, 0, 0, 0, // Pair 1.5 x 3
    0x01, 0x80,                                      // Signed -128
    0x01, 0x02,                                      // Choice 2
    0x07, 'o', 'k', 0x00,                            // Memo "ok"
    0x00, 0x09, 0, 0, 0,                             // Status 9
    0x07, 'a', 'b', 0x00,                            // Lines[1] "ab"
    0x02, 0x05, 0x00,                                // Part.Level 5
    0x03, 0, 0, 0, 0, 0, 0, 0x0C, 0x40,              // Parts[1].Price 3.5
};

} // namespace

TEST(OptionListRead, EveryKindReadsByTheListAsByItsOwnReadFrom)
{
    TOpList list;
    TEveryKind proto(&list);
    proto.SetupOptions();
    const Bytes& body = everyKindBody;
    // Every field under the mask, read by the list or option by option.
    const auto read = [&](TEveryKind& rec, bool byList) {
        TNoOption::Placeholder = 0;
        auto frame = FrameOf(body);
        auto in = Incoming(*frame);
        for (int i = 0; i < list.Count(); ++i)
            in->Mask().Set(0);
        in->Mask().SetPos(0);
        if (byList)
            rec.ReadFrom(*in, ofCrtUpd);
        else
            for (int i = 0; i < list.Count(); ++i)
                list.Option(i)->ReadFrom(*in, &rec, ofCrtUpd);
        EXPECT_EQ(in->Packet().Rest(), 0);
        EXPECT_EQ(TNoOption::Placeholder, 6) << "the last placeholder is kept to be sent again";
    };
    TEveryKind byList(&list), byOption(&list);
    read(byList, true);
    read(byOption, false);
    for (const TEveryKind* rec : {&byList, &byOption}) {
        EXPECT_EQ(rec->Short, -2);
        EXPECT_EQ(rec->Unsigned, 4294967295u);
        EXPECT_EQ(rec->Id, 7u);
        EXPECT_EQ(double(rec->Price), 2.5);
        EXPECT_EQ(double(rec->Pair.Price), 1.5);
        EXPECT_EQ(rec->Pair.Qty, 3);
        EXPECT_EQ(rec->Signed, -128);
        EXPECT_EQ(rec->Choice, 2);
        EXPECT_EQ(rec->Memo, "ok");
        EXPECT_EQ(rec->Status, 9);
        EXPECT_EQ(rec->Lines[0], "");
        EXPECT_EQ(rec->Lines[1], "ab");
        EXPECT_EQ(rec->Part.Level, 5);
        EXPECT_EQ(double(rec->Parts[0].Price), 0.0);
        EXPECT_EQ(double(rec->Parts[1].Price), 3.5);
    }
    TNoOption::Placeholder = 0;
}

TEST(OptionListRead, EachOptionNamesItsOwnFieldInTheRecord)
{
    TOpList list;
    TEveryKind proto(&list);
    proto.SetupOptions();
    TEveryKind rec(&list);
    const TEveryKind& shown = rec;
    const struct {
        int option;
        const void* field;
    } cases[] = {{0, nullptr},         {2, &rec.Short},         {3, &rec.Unsigned}, {4, &rec.Id},
                 {5, &rec.Price},      {6, &rec.Pair},          {7, &rec.Signed},   {8, &rec.Choice},
                 {9, &rec.Memo},       {10, &rec.Status},       {11, &rec.Lines[1]}, {12, &rec.Part.Level},
                 {13, &rec.Parts[1].Price}};
    for (const auto& c : cases)
        EXPECT_EQ(list.Option(c.option)->FieldIn(shown), c.field) << "option " << c.option;
}

// ---- the list's reading against each option reading itself -----------------

namespace {

std::string Bits(double value) { return std::to_string(std::bit_cast<uint64_t>(value)); }

std::string Dump(const TEveryKind& r)
{
    return std::to_string(r.Short) + " " + std::to_string(r.Unsigned) + " " + std::to_string(r.Id) + " "
           + Bits(r.Price) + " " + Bits(r.Pair.Price) + " " + std::to_string(r.Pair.Qty) + " "
           + std::to_string(r.Signed) + " " + std::to_string(r.Choice) + " [" + r.Memo + "] "
           + std::to_string(r.Status) + " [" + r.Lines[0] + "] [" + r.Lines[1] + "] "
           + std::to_string(r.Part.Level) + " " + Bits(r.Parts[0].Price) + " " + Bits(r.Parts[1].Price);
}

// A list longer than one word of the mask: plain kinds and a radio group
// (which reads in its own way) in turn over five fields.
class TWide : public TItem {
public:
    explicit TWide(TOpList* list) : TItem(list) {}
    int16_t ObjType() override { return 252; }
    uint8_t WndType() override { return 15; }

    static void Declare(TOpList& list, int count)
    {
        for (int k = 0; k < count; ++k) {
            if (k < 2) {
                list.Add(new TNoOption);
                continue;
            }
            switch (k % 5) {
            case 0: list.Add(new TIntOption(&TWide::Long, 2, kKept)); break;
            case 1: list.Add(new TStrOption(&TWide::Text, 2, kKept, 20)); break;
            case 2: list.Add(new TFix4Option(&TWide::Price, 2, kKept)); break;
            case 3: list.Add(new TRadioOption(&TWide::Choice, 2, kKept)); break;
            default: list.Add(new TShortOption(&TWide::Short, 2, kKept)); break;
            }
        }
    }
    // Option k's value in a letter.
    static void Write(TPacket& packet, int k)
    {
        if (k < 2) {
            packet << char(k + 5);
            return;
        }
        switch (k % 5) {
        case 0: packet << int32_t(k * 1000); break;
        case 1: packet << "t" + std::to_string(k); break;
        case 2: packet << k + 0.25; break;
        case 3: packet << char(k % 3); break;
        default: packet << short(-k); break;
        }
    }

    int32_t Long = 0;
    int16_t Short = 0;
    TFix4 Price;
    std::string Text;
    int8_t Choice = 0;
};

std::string Dump(const TWide& r)
{
    return std::to_string(r.Long) + " " + std::to_string(r.Short) + " " + Bits(r.Price) + " [" + r.Text + "] "
           + std::to_string(r.Choice);
}

// What reading the frame's fields into a fresh record left: its fields,
// the fault raised, the bytes left unread, the mask's place and the
// placeholder.  By the list, or option by option as each reads itself,
// the fault named as the list names it.  The mask comes first in the
// frame when withMask, read from its place start; else all set.
template <class R>
std::string ReadOutcome(TOpList& list, const Bytes& body, bool byList, bool withMask = false, int start = 0)
{
    TNoOption::Placeholder = 0;
    auto frame = FrameOf(body);
    TLetter in(frame.get());
    R rec(&list);
    if (withMask) {
        in.Mask().SetPos(start);
        in.Packet() >> in.Mask();
    } else {
        for (int i = 0; i < list.Count(); ++i)
            in.Mask().Set(0);
        in.Mask().SetPos(0);
    }
    std::string fault;
    SysLogCapture log;
    try {
        if (byList) {
            list.ReadFrom(in, &rec, ofCrtUpd);
        } else {
            for (int i = 0; i < list.Count(); ++i) {
                try {
                    list.Option(i)->ReadFrom(in, &rec, ofCrtUpd);
                } catch (const Exception& e) {
                    throw Exception("Error reading option " + std::to_string(i) + " in object type "
                                    + std::to_string(rec.ObjType()) + " (" + e.Message + ")");
                }
            }
        }
    } catch (const Exception& e) {
        fault = e.Message;
    }
    const std::string outcome = Dump(rec) + " | fault [" + fault + "] rest " + std::to_string(in.Packet().Rest())
                                + " mask at " + std::to_string(in.Mask().GetPos()) + " placeholder "
                                + std::to_string(TNoOption::Placeholder);
    TNoOption::Placeholder = 0;
    return outcome;
}

} // namespace

TEST(OptionListRead, CutOrSpoiledLettersFailAtTheOptionAndKeepWhatOptionByOptionKeeps)
{
    TOpList list;
    TEveryKind proto(&list);
    proto.SetupOptions();
    const Bytes& whole = everyKindBody;
    // Cut anywhere: inside a tag, a value, between the two values of the pair.
    for (size_t length = 0; length <= whole.size(); ++length) {
        const Bytes cut(whole.begin(), whole.begin() + std::ptrdiff_t(length));
        EXPECT_EQ(ReadOutcome<TEveryKind>(list, cut, true), ReadOutcome<TEveryKind>(list, cut, false))
            << "cut to " << length;
    }
    // Any one byte spoiled: tags of the wrong kind, texts longer than the
    // frame, other values.
    for (size_t at = 0; at < whole.size(); ++at) {
        for (uint8_t spoiled : {0x00, 0x01, 0x03, 0x05, 0xFF}) {
            Bytes body = whole;
            body[at] = spoiled;
            EXPECT_EQ(ReadOutcome<TEveryKind>(list, body, true), ReadOutcome<TEveryKind>(list, body, false))
                << "byte " << at << " made " << int(spoiled);
        }
    }
    // Cut inside Price's double: the fields before it kept.
    const std::string cut = ReadOutcome<TEveryKind>(list, Bytes(whole.begin(), whole.begin() + 20), true);
    EXPECT_EQ(cut.rfind("-2 4294967295 7 0 ", 0), 0u) << cut;
    EXPECT_NE(cut.find("| fault [Error reading option 5 in object type 251 (Bad double in class TPacket)] rest 3 "
                       "mask at 6 placeholder 6"),
              std::string::npos)
        << cut;
}

TEST(OptionListRead, ListsPastOneMaskWordReadTheSetBitsAsOptionByOption)
{
    const struct {
        int start; // the mask's place of option 0
        int count;
        std::string fault;
    } cases[] = {
        {0, 120, ""},
        {10, 110, ""},
        {64, 50, ""},
        {0, 128, ""},
        {20, 110, "Error reading option 108 in object type 252 (Error in data packet!)"},
    };
    for (const auto& c : cases) {
        TOpList list;
        TWide::Declare(list, c.count);
        // A scattered mask over the list's places; every bit before and
        // after them set, which the list leaves alone.
        TMask mask;
        for (int place = 0; place < TMask::Fields; ++place) {
            const bool listed = place >= c.start && place < c.start + c.count;
            mask.SetPos(place);
            if (!listed || (place * 37) % 11 < 5)
                mask.Set(0);
        }
        auto frame = std::make_unique<TData>();
        TPacket packet(frame.get());
        packet << mask;
        for (int k = 0; k < c.count && c.start + k < TMask::Fields; ++k) {
            mask.SetPos(c.start + k);
            if (mask.Get(0))
                TWide::Write(packet, k);
        }
        const Bytes body = Written(*frame);
        const std::string byList = ReadOutcome<TWide>(list, body, true, true, c.start);
        EXPECT_EQ(byList, ReadOutcome<TWide>(list, body, false, true, c.start)) << "from " << c.start;
        EXPECT_NE(byList.find("| fault [" + c.fault + "] rest 0 "), std::string::npos) << byList;
    }
}

}  // namespace
}  // namespace options_test
