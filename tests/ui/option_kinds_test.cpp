/*
 * Tests the option kinds, the objects that move one field of a record between the wire, the record
 * and a dialog's controls. Use makes the kind under test the sole option of a list shared by
 * records a and b and binds it to widgets; from there RoundTrip sends bytes through a, the widgets
 * and b and back to bytes. Other tests set a widget's text and look at the bytes it produces, or
 * call an option directly with no widgets at all. The last ones let a whole list read a letter,
 * where the mask tells which fields it carries. Records, widgets and binding belong to the
 * fixture, so a value stays until it is cleared or overwritten.
 */
#include "core/values/convert_error.h"
#include "support/syslog_capture.h"
#include "platform/exception.h"
#include "core/model/item.h"
#include "core/model/item_group.h"
#include "core/options/op_list.h"
#include "core/options/option_kinds.h"
#include "ui/common/option_binding.h"
#include "ui/common/radio_group.h"
#include "core/log/syslog.h"
#include "platform/codepage.h"
#include "core/wire/letter.h"
#include "support/letter_bytes.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace option_kinds_test {
namespace {

namespace {

// A record with a field of every kind.
class TKinds : public TItem {
public:
    // The list may come later: the fixture's records are built without one and get theirs from
    // Use.
    explicit TKinds(TOpList* list = nullptr) : TItem(list) {}
    int16_t ObjType() override { return 251; }
    uint8_t WndType() override { return 12; }

    uint32_t Id = 0;
    uint32_t Gid = 0;
    TItemGroup* ChildGrp = nullptr;
    uint8_t Rights = 0;
    // The owner type that decides which of the four rights bytes on the wire belongs to this
    // record; OwnerOf reads it.
    int RightOwner = 7;
    uint8_t Bool = 0;
    uint8_t Char = 0;
    int8_t CharInt = 0;
    int8_t Radio = 0;
    int32_t LongStatus = 0;
    uint8_t CharStatus = 0;
    std::string Str;
    std::string Memo;
    TShortText Word;
    uint8_t Wnd = 0;
    int16_t Short = 0;
    int32_t Int = 0;
    uint32_t UInt = 0;
    uint8_t UChar = 0;
    int32_t Time = 0;
    int32_t Date = 0;
    TFix2 Fix2;
    TFix4 Fix4;
    TVP VP;
    // One option covers all eight bytes, and they travel under a single mask bit.
    uint8_t Multi[8] = {};
};

// Passed to TRtOption as its way to ask a record for its owner type. The cast is unchecked, so the
// option may be used with TKinds records and classes derived from it, nothing else.
int OwnerOf(TItem* right) { return static_cast<TKinds*>(right)->RightOwner; }

// The dialog's side of the same question. A round trip needs it to name the same type as the
// record's RightOwner, which is why both start at 7.
struct FakeRightDlg : TRightsEditor {
    int owner = 7;
    int OwnerType() override { return owner; }
};

// Holds two records, a binding and a stock of widgets for one option at a time. By custom of the
// helpers, a takes the incoming value and b is filled from the widgets, so a value found in b has
// really passed through them.
class OptionKinds : public ::testing::Test {
protected:
    OptionKinds()
    {
        // Three items here and four in multiRadio: the tests need an index 5 that is out of range
        // for the first, and a valid index 3 for the second.
        for (const char* item : {"one", "two", "three"})
            radio.AddItem(item);
        for (int i = 0; i < 4; ++i)
            multiRadio.AddItem(QString::number(i));
    }

    // The option under test is the whole class of the records a and b (the
    // first option of a list of its own), bound by its field to the widgets
    // as a dialog binds it, in the order of its controls; a kind no control
    // shows binds none.
    template <class O>
    O& Use(O* option, std::vector<QWidget*> widgets = {})
    {
        // Replaces the list of an earlier call, so a reference returned by that call must not be
        // used any more. Both records have to be moved to the new list before anything is read or
        // copied.
        list = std::make_unique<TOpList>();
        list->Add(option);
        a.SetOpList(list.get());
        b.SetOpList(list.get());
        // Starts from an empty binding; otherwise the widgets of the previous option would still
        // be shown and read along with the new ones.
        binding = TOptionBinding();
        // The field is named by a function that asks the option itself, since this template does
        // not know which member of TKinds the option works on.
        if (option->Controls() > 0)
            binding.Bind(TOptionBinding::TFieldOf([option](const TItem& item) { return option->FieldIn(item); }),
                         std::move(widgets));
        return *option;
    }
    // Option 0 is the one under test, so its mask bit is bit 0.
    TOption& Option() const { return *list->Option(0); }

    // The option shows the record's field in its widgets.
    template <class O>
    void ShowIn(O* option, std::vector<QWidget*> widgets)
    {
        Use(option, std::move(widgets));
        binding.ToControls(a);
    }

    // The record's field from the widgets; false, with the fault, when they
    // hold what the option cannot read.
    bool Fill(TItem& item)
    {
        // Cleared first, so that a message left by an earlier failed fill cannot be taken for this
        // one's.
        fault = {};
        return binding.FromControls(item, fault);
    }

    // Letter -> record a -> widgets -> record b -> letter.  The widgets
    // show a without a change, and the outgoing value equals the incoming.
    // A field no widget shows goes from a to b as the dialog's copy of the
    // record carries it.
    void RoundTrip(const Bytes& wire)
    {
        TOption& option = Option();
        auto frame = FrameOf(wire);
        auto in = std::make_unique<TLetter>(frame.get());
        // Set marks the bit at the current position, and SetPos(0) puts the position back to where
        // the option will look for it.
        in->Mask().Set(0);
        in->Mask().SetPos(0);
        option.ReadFrom(*in, &a, ofCrtUpd);
        // The option must take its value completely; a leftover byte would be read as the start of
        // the next field.
        EXPECT_EQ(in->Packet().Rest(), 0);
        binding.ToControls(a);
        EXPECT_FALSE(Shows(a));
        // With no controls there is nothing to fill b from, so the field is copied from record to
        // record.
        if (option.Controls() == 0)
            option.CopyFrom(&b, &a);
        else
            EXPECT_TRUE(Fill(b)) << fault.Message;
        EXPECT_FALSE(Shows(b));
        // Written from b, not from a: equal bytes show that the value survived the way through the
        // widgets or the copy.
        EXPECT_EQ(WrittenOf(b), wire);
    }

    // The value the option writes for the record, with its mask bit set.
    Bytes WrittenOf(const TItem& item) const
    {
        // A new letter with just this option's bit set. The mask itself is not part of the result,
        // so the bytes can be compared with a plain value such as 0x01, 0x07.
        auto out = std::make_unique<TLetter>();
        out->Mask().Set(0);
        out->Mask().SetPos(0);
        Option().WriteTo(*out, item, TBinding::Dialog);
        return Written(*out);
    }

    // The value the option writes for a record the widgets filled.
    Bytes Sent()
    {
        // Overwrites the field in b; a test that needs b's old value must read it before.
        EXPECT_TRUE(Fill(b)) << fault.Message;
        return WrittenOf(b);
    }

    // The widgets show other than the record's field: a copy of the record
    // filled from them differs from it.
    bool Shows(TItem& item)
    {
        // Works on a copy, so asking does not change the record. The copy starts out equal, which
        // leaves the widgets as the source of a difference.
        TKinds filled(list.get());
        list->CopyFrom(&filled, &item);
        EXPECT_TRUE(Fill(filled)) << fault.Message;
        return Option().Differs(item, filled);
    }

    std::unique_ptr<TOpList> list; // outlives the records of its class
    TKinds proto, a, b;
    TOptionBinding binding;
    TOptionBinding::TFault fault;
    QLineEdit e1, e2, e3;
    // The digits are places among the eight controls of the flags option; place 1 is taken by
    // multiRadio and place 3 by e1.
    QCheckBox c0, c2, c4, c5, c6, c7;
    QPlainTextEdit memo;
    TRadioGroup radio, multiRadio;
    FakeRightDlg rightDlg;
};

} // namespace

TEST_F(OptionKinds, EveryKindRoundTrips)
{
    // These two letters are the bytes 0xDF 0xE1 in code page 1251, as the text cases below expect
    // them on the wire.
    const std::string cyr = W1251("Яб");
    // Kinds set by a dialog or a command in the record itself show in no
    // widget: their variable only marks them bound.
    struct Case {
        // make builds a new option for its case, widgets lists the controls in the option's order
        // (empty where the kind has none), wire is the value to read and to get back, and check is
        // run on both records.
        const char* name;
        std::function<TOption*()> make;
        std::vector<QWidget*> widgets;
        Bytes wire;
        std::function<void(TKinds&)> check;
    };
    // A wire value starts with a byte for its type: 0x00 for four bytes, 0x01 for one, 0x02 for
    // two, 0x03 for a double, low byte first. A text has 5 plus its length there and ends with a
    // zero, so two letters give 0x07 and an empty text 0x05. The time 10:30 is 10 * 65536 + 30 *
    // 256, or 0x000A1E00, sent as 00 1E 0A 00; the date 15.3.2024 is packed as year, month, day
    // into 0x07E8030F.
    const std::vector<Case> cases = {
        {"id", [&] { return new TIDOption(&TKinds::Id, 15, kSent); },
         {}, {0x00, 0x39, 0x30, 0x00, 0x00}, [](TKinds& r) { EXPECT_EQ(r.Id, 12345u); }},
        {"char", [&] { return new TCharOption(&TKinds::Char, 15, kSent); },
         {}, {0x01, 0x07}, [](TKinds& r) { EXPECT_EQ(r.Char, 7); }},
        {"window type", [&] { return new TWndTypeOption(&TKinds::Wnd, kSent); },
         {}, {0x01, 0x04}, [](TKinds& r) { EXPECT_EQ(r.Wnd, 4); }},
        {"short", [&] { return new TShortOption(&TKinds::Short, 15, kSent); },
         {}, {0x02, 0xFE, 0xFF}, [](TKinds& r) { EXPECT_EQ(r.Short, -2); }},
        {"bool", [&] { return new TBoolOption(&TKinds::Bool, 15, kSent); },
         {&c0}, {0x01, 0x01}, [](TKinds& r) { EXPECT_EQ(r.Bool, 1); }},
        {"signed byte", [&] { return new TCharIntOption(&TKinds::CharInt, 15, kSent); },
         {&e1}, {0x01, 0x80}, [](TKinds& r) { EXPECT_EQ(r.CharInt, -128); }},
        {"unsigned byte", [&] { return new TUCHAROption(&TKinds::UChar, 15, kSent); },
         {&e1}, {0x01, 0xFE}, [](TKinds& r) { EXPECT_EQ(r.UChar, 254); }},
        {"int", [&] { return new TIntOption(&TKinds::Int, 15, kSent); },
         {&e1}, {0x00, 0xFF, 0xFF, 0xFF, 0xFF}, [](TKinds& r) { EXPECT_EQ(r.Int, -1); }},
        {"unsigned", [&] { return new TUINTOption(&TKinds::UInt, 15, kSent); },
         {&e1}, {0x00, 0x00, 0x00, 0x00, 0x80}, [](TKinds& r) { EXPECT_EQ(r.UInt, 2147483648u); }},
        {"radio", [&] { return new TRadioOption(&TKinds::Radio, 15, kSent); },
         {&radio}, {0x01, 0x02}, [](TKinds& r) { EXPECT_EQ(r.Radio, 2); }},
        {"radio none", [&] { return new TRadioOption(&TKinds::Radio, 15, kSent); },
         {&radio}, {0x01, 0xFF}, [](TKinds& r) { EXPECT_EQ(r.Radio, -1); }},
        {"long status", [&] { return new TLongStatusOption(&TKinds::LongStatus, 15); },
         {}, {0x00, 0x00, 0x01, 0x00, 0x00}, [](TKinds& r) { EXPECT_EQ(r.LongStatus, 256); }},
        {"char status", [&] { return new TStatusOption(&TKinds::CharStatus, 15); },
         {}, {0x01, 0x03}, [](TKinds& r) { EXPECT_EQ(r.CharStatus, 3); }},
        {"text", [&] { return new TStrOption(&TKinds::Str, 15, kSent, 20); },
         {&e1}, {0x07, 0xDF, 0xE1, 0x00}, [&](TKinds& r) { EXPECT_EQ(r.Str, cyr); }},
        {"short text", [&] { return new TShortStrOption(&TKinds::Word, 15, kSent, 20); },
         {&e1}, {0x07, 0xDF, 0xE1, 0x00}, [&](TKinds& r) { EXPECT_EQ(r.Word, cyr); }},
        {"short text, long",
         [&] { return new TShortStrOption(&TKinds::Word, 15, kSent, 20); },
         {&e1}, {0x0D, 'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 0x00},
         [](TKinds& r) { EXPECT_EQ(r.Word, "ABCDEFGH"); }},
        {"short text, empty", [&] { return new TShortStrOption(&TKinds::Word, 15, kSent, 20); },
         {&e1}, {0x05, 0x00}, [](TKinds& r) { EXPECT_TRUE(r.Word.empty()); }},
        {"memo", [&] { return new TMemoOption(&TKinds::Memo, 15, kSent); },
         {&memo}, {0x09, 'a', '\r', '\n', 'b', 0x00}, [](TKinds& r) { EXPECT_EQ(r.Memo, "a\r\nb"); }},
        {"time", [&] { return new TTimeOption(&TKinds::Time, 15, kSent); },
         {&e1, &e2}, {0x00, 0x00, 0x1E, 0x0A, 0x00}, [](TKinds& r) { EXPECT_EQ(r.Time, 10 * 65536 + 30 * 256); }},
        {"no time", [&] { return new TTimeOption(&TKinds::Time, 15, kSent); },
         {&e1, &e2}, {0x00, 0xFF, 0xFF, 0xFF, 0xFF}, [](TKinds& r) { EXPECT_EQ(r.Time, -1); }},
        {"date", [&] { return new TDateOption(&TKinds::Date, 15, kSent); },
         {&e1, &e2, &e3}, {0x00, 0x0F, 0x03, 0xE8, 0x07}, [](TKinds& r) { EXPECT_EQ(r.Date, 2024 * 65536 + 3 * 256 + 15); }},
        {"no date", [&] { return new TDateOption(&TKinds::Date, 15, kSent); },
         {&e1, &e2, &e3}, {0x00, 0x00, 0x00, 0x00, 0x00}, [](TKinds& r) { EXPECT_EQ(r.Date, 0); }},
        {"amount", [&] { return new TFix2Option(&TKinds::Fix2, 15, kSent); },
         {&e1}, {0x03, 0, 0, 0, 0, 0, 0, 0xF8, 0x3F}, [](TKinds& r) { EXPECT_EQ(double(r.Fix2), 1.5); }},
        {"price", [&] { return new TFix4Option(&TKinds::Fix4, 15, kSent); },
         {&e1}, {0x03, 0, 0, 0, 0, 0, 0, 0x02, 0x40}, [](TKinds& r) { EXPECT_EQ(double(r.Fix4), 2.25); }},
        {"shown price", [&] { return new TFix4DispOption(&TKinds::Fix4, 15, kSent); },
         {&e1}, {0x03, 0, 0, 0, 0, 0, 0, 0x02, 0x40}, [](TKinds& r) { EXPECT_EQ(double(r.Fix4), 2.25); }},
        {"price and quantity", [&] { return new TVPOption(&TKinds::VP, 15, kSent); },
         {&e1, &e2}, {0x03, 0, 0, 0, 0, 0, 0, 0x29, 0x40, 0x00, 0x2C, 0x01, 0x00, 0x00},
         [](TKinds& r) {
             // Price and quantity are two values on the wire, a double and a long with their own
             // type bytes, under one mask bit; 300 is 0x012C.
             EXPECT_EQ(double(r.VP.Price), 12.5);
             EXPECT_EQ(r.VP.Qty, 300);
         }},
        {"eight flags",
         [&] {
             // The wire carries eight single-byte values with their own type bytes, sixteen bytes
             // in all.
             return new TMultiCharOption(&TKinds::Multi, 15, 0xFF);
         },
         {&c0, &multiRadio, &c2, &e1, &c4, &c5, &c6, &c7},
         {0x01, 1, 0x01, 3, 0x01, 0, 0x01, 200, 0x01, 1, 0x01, 0, 0x01, 0, 0x01, 1},
         [](TKinds& r) { EXPECT_EQ(Bytes(r.Multi, r.Multi + 8), (Bytes{1, 3, 0, 200, 1, 0, 0, 1})); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TOption& option = Use(c.make(), c.widgets);
        // Several cases share a field and all share the two records. Without the clearing, a value
        // left by the case before could pass for one that was read.
        option.Clear(&a);
        option.Clear(&b);
        RoundTrip(c.wire);
        c.check(a);
        c.check(b);
    }
}

TEST_F(OptionKinds, ControlsShowTheFieldsAsText)
{
    // Amounts are shown with two decimals, prices with four. Times and dates get no leading zeros,
    // so five minutes past ten reads "10:5"; the separators in the comparisons are put in by the
    // test.
    a.Fix2 = 1.5;
    ShowIn(new TFix2Option(&TKinds::Fix2, 15, kSent), {&e1});
    EXPECT_EQ(e1.text(), "1.50");
    a.Time = 10 * 65536 + 5 * 256;
    ShowIn(new TTimeOption(&TKinds::Time, 15, kSent), {&e1, &e2});
    EXPECT_EQ(e1.text() + ":" + e2.text(), "10:5");
    a.Date = 2024 * 65536 + 3 * 256 + 15;
    ShowIn(new TDateOption(&TKinds::Date, 15, kSent), {&e1, &e2, &e3});
    EXPECT_EQ(e1.text() + "." + e2.text() + "." + e3.text(), "15.3.2024");
    a.VP = {12.5, 300};
    ShowIn(new TVPOption(&TKinds::VP, 15, kSent), {&e1, &e2});
    EXPECT_EQ(e1.text() + " x " + e2.text(), "12.5000 x 300");
    a.CharInt = -5;
    ShowIn(new TCharIntOption(&TKinds::CharInt, 15, kSent), {&e1});
    EXPECT_EQ(e1.text(), "-5");
}

TEST_F(OptionKinds, UnboundOptionsKeepOnlyBits2And8AndSendZero)
{
    // Without a dialog these kinds keep what their flags share with 10, the bits 2 and 8: 15 and
    // 31 both become 10, and 7 becomes 2.
    EXPECT_EQ(TIntOption(&TKinds::Int, 15, kKept).Flags(), 10u);
    EXPECT_EQ(TBoolOption(&TKinds::Bool, 31, kKept).Flags(), 10u);
    EXPECT_EQ(TTimeOption(&TKinds::Time, 15, kKept).Flags(), 10u);
    EXPECT_EQ(TDateOption(&TKinds::Date, 7, kKept).Flags(), 2u);
    EXPECT_EQ(TIDOption(&TKinds::Id, 15, kKept).Flags(), 10u);
    // KeepFlags lets an ID hold on to all of its bits; texts and status words below keep theirs
    // without being asked.
    EXPECT_EQ(TIDOption(&TKinds::Id, 15, kKept, TIDOption::KeepFlags).Flags(), 15u);
    EXPECT_EQ(TWndTypeOption(&TKinds::Wnd, kSent).Flags(), 3u);
    EXPECT_EQ(TStrOption(&TKinds::Str, 15, kKept, 10).Flags(), 15u);
    EXPECT_EQ(TLongStatusOption(&TKinds::LongStatus, 15).Flags(), 15u);

    // No dialog binds it: a changed copy never differs, and the field goes
    // as zero.
    TIntOption& unbound = Use(new TIntOption(&TKinds::Int, 15, kKept));
    // The records hold 5 and 6, yet no difference is reported and the 5 goes out as zero.
    a.Int = 5;
    b.Int = 6;
    EXPECT_FALSE(unbound.Differs(a, b));
    EXPECT_EQ(WrittenOf(a), (Bytes{0x00, 0, 0, 0, 0}));

    // A text without its edit is sent empty: the unchanged copy of a record
    // with a text differs from it.
    TStrOption& noEdit = Use(new TStrOption(&TKinds::Str, 3, kKept, 10));
    a.Str = "x";
    list->CopyFrom(&b, &a);
    EXPECT_TRUE(noEdit.Differs(a, b));
    // 0x05 is the type byte of a text without characters, followed by its closing zero.
    EXPECT_EQ(WrittenOf(b), (Bytes{0x05, 0x00}));
    TShortStrOption& noShortEdit = Use(new TShortStrOption(&TKinds::Word, 3, kKept, 10));
    EXPECT_EQ(noShortEdit.Flags(), 3u);
    a.Word = "x";
    list->CopyFrom(&b, &a);
    EXPECT_TRUE(noShortEdit.Differs(a, b));
    EXPECT_EQ(WrittenOf(b), (Bytes{0x05, 0x00}));
    // With both texts empty the difference is gone: it came from the text and not from the missing
    // edit as such.
    a.Word.clear();
    EXPECT_FALSE(noShortEdit.Differs(a, b));
}

TEST_F(OptionKinds, RadioOutOfRangeAndChangeUpdatesWithoutBit8)
{
    TRadioOption& option = Use(new TRadioOption(&TKinds::Radio, 3, kSent), {&radio});
    // A known choice to start from, so that an index the group ignores can be told from one it
    // applies.
    radio.SetItemIndex(1);
    // The group has indexes 0 to 2, so 5 leaves the choice at 1, whereas -1 is a real value and
    // removes it.
    a.Radio = 5; // three items
    binding.ToControls(a);
    EXPECT_EQ(radio.ItemIndex(), 1);
    a.Radio = -1;
    binding.ToControls(a);
    EXPECT_EQ(radio.ItemIndex(), -1);

    // Flags 3 have no bit 8: a change update's value is read and dropped.
    a.Radio = 1;
    auto frame = FrameOf({0x01, 0x02});
    auto in = std::make_unique<TLetter>(frame.get());
    in->Mask().Set(0);
    in->Mask().SetPos(0);
    option.ReadFrom(*in, &a, ofChgUpd);
    // The record keeps 1 although the letter carried 2. Packet and mask have moved on all the
    // same, which keeps the next option in step with the letter.
    EXPECT_EQ(a.Radio, 1);
    EXPECT_EQ(in->Packet().Rest(), 0);
    EXPECT_EQ(in->Mask().GetPos(), 1);
}

TEST_F(OptionKinds, RightsByteFollowsTheOwnerType)
{
    // An owner type and the place, 0 to 3, of its byte within the four-byte rights value.
    struct Owner {
        int type;
        int byte;
    };
    for (Owner o : {Owner{6, 0}, Owner{7, 1}, Owner{87, 1}, Owner{88, 1}, Owner{9, 2}, Owner{34, 3}}) {
        SCOPED_TRACE(o.type);
        TRtOption& option = Use(new TRtOption(&TKinds::Rights, 15, &rightDlg, &OwnerOf));
        // Set on both sides, as the record answers through OwnerOf and the editor through
        // OwnerType.
        a.RightOwner = o.type;
        rightDlg.owner = o.type;
        Bytes wire = {0x00, 0, 0, 0, 0};
        // Place 0 of the wire is the type byte, so the rights start at 1: owner type 34 with byte
        // 3 puts its rights into wire[4].
        wire[1 + o.byte] = 0x1F;
        RoundTrip(wire);
        EXPECT_EQ(a.Rights, 0x1F);
        EXPECT_EQ(b.Rights, 0x1F);

        // All four bytes on the wire: only the owner's byte is taken.
        auto frame = FrameOf({0x00, 0x11, 0x22, 0x33, 0x44});
        auto in = std::make_unique<TLetter>(frame.get());
        in->Mask().Set(0);
        in->Mask().SetPos(0);
        option.ReadFrom(*in, &a, ofChgUpd);
        // The four bytes are 0x11, 0x22, 0x33 and 0x44, so the result tells which one was taken;
        // byte 2 gives 0x11 * 3 = 0x33.
        EXPECT_EQ(a.Rights, 0x11 * (o.byte + 1));
    }

    TRtOption option(&TKinds::Rights, 15, &rightDlg, &OwnerOf);
    a.RightOwner = 7;
    a.Rights = 0x05;
    auto frame = FrameOf({});
    auto in = std::make_unique<TLetter>(frame.get());
    // Reset clears the option's bit, and the frame is empty, so there is no value that a read
    // could take.
    in->Mask().Reset(0);
    in->Mask().SetPos(0);
    option.ReadFrom(*in, &a, ofChgUpd); // bit clear: the byte stays
    EXPECT_EQ(a.Rights, 0x05);

    a.RightOwner = 5;
    // The read before has moved the mask position on; it goes back so that the same clear bit is
    // met again.
    in->Mask().SetPos(0);
    try {
        // Owner type 5 has no byte. That is raised even though the bit is clear, because the place
        // is worked out before the bit matters.
        option.ReadFrom(*in, &a, ofChgUpd);
        FAIL();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message, "Wrong ObjType in TRtOption::MaskOffset()");
    }
}

TEST_F(OptionKinds, MemoChangesOnlyWhenItsTextDoes)
{
    Use(new TMemoOption(&TKinds::Memo, 15, kSent), {&memo});
    a.Memo = "ab";
    binding.ToControls(a);
    // Filling the edit from the record does not count as the user's typing.
    EXPECT_FALSE(memo.document()->isModified());
    EXPECT_FALSE(Shows(a));
    memo.setFocus();
    // With everything selected the first key replaces the old text, so typing "ab" ends in the
    // same "ab".
    memo.selectAll();
    for (QChar ch : QStringLiteral("ab")) {
        // The edit inserts the text given as the last argument; the key code alone would type
        // nothing.
        QKeyEvent press(QEvent::KeyPress, ch.toUpper().unicode(), Qt::NoModifier, QString(ch));
        QApplication::sendEvent(&memo, &press);
    }
    EXPECT_EQ(memo.toPlainText(), "ab");
    // Typed over with the same text: marked as typed, but the record it
    // fills does not differ.
    EXPECT_TRUE(memo.document()->isModified());
    EXPECT_FALSE(Shows(a));

    // Longer than 250 characters: cut, never refused.
    memo.setPlainText(QString(300, QLatin1Char('z')));
    Bytes sent = Sent();
    // One type byte, 250 characters and the closing zero make 252. The limit fits the type byte: 5
    // + 250 = 255, the largest value it can hold.
    ASSERT_EQ(sent.size(), 252u);
    EXPECT_EQ(sent[0], 255);
}

TEST_F(OptionKinds, TimeAndDateEditsWrapAndRefuseNonNumbers)
{
    Use(new TTimeOption(&TKinds::Time, 15, kSent), {&e1, &e2});
    // Values past the end wrap: hour 25 becomes 1 and minute 61 becomes 1, giving 1 * 65536 + 1 *
    // 256, the bytes 00 01 01 00.
    e1.setText("25");
    e2.setText("61");
    EXPECT_EQ(Sent(), (Bytes{0x00, 0x00, 0x01, 0x01, 0x00}));
    // Both edits empty is a valid entry meaning no time, stored as -1.
    e1.clear();
    e2.clear();
    EXPECT_EQ(Sent(), (Bytes{0x00, 0xFF, 0xFF, 0xFF, 0xFF}));
    // A text that is no number names the option's first edit.
    e1.setText("x");
    EXPECT_FALSE(Fill(b));
    EXPECT_EQ(fault.Widget, &e1);
    EXPECT_FALSE(fault.Message.empty());
    // Hours without minutes are refused. The fault still points at the first edit, although the
    // empty one is the second.
    e1.setText("10");
    EXPECT_FALSE(Fill(a)); // one edit empty
    EXPECT_EQ(fault.Widget, &e1);

    Use(new TDateOption(&TKinds::Date, 15, kSent), {&e1, &e2, &e3});
    // Day and month wrap in their own ranges: day 0 becomes 31 and month 13 becomes 1, so this is
    // 31.1.2024. No neighbouring part is changed by the wrap.
    e1.setText("0");
    e2.setText("13");
    e3.setText("2024");
    EXPECT_TRUE(Fill(a));
    EXPECT_EQ(a.Date, 2024 * 65536 + 1 * 256 + 31);
    // The other way round, day 32 becomes 1 and month 0 becomes 12.
    e1.setText("32");
    e2.setText("0");
    EXPECT_TRUE(Fill(a));
    EXPECT_EQ(a.Date, 2024 * 65536 + 12 * 256 + 1);
    e3.setText("20x4");
    EXPECT_FALSE(Fill(b));
    EXPECT_EQ(fault.Widget, &e1);
    TTimeOption cleared(&TKinds::Time, 15, kSent);
    cleared.Clear(&a);
    // A cleared time is -1 and not 0, because 0 is the valid time of midnight.
    EXPECT_EQ(a.Time, -1);
}

TEST_F(OptionKinds, NumberEditsAreReadLeniently)
{
    Use(new TIntOption(&TKinds::Int, 15, kSent), {&e1});
    // Leading blanks are skipped and reading stops at the first letter, which leaves -12, or
    // 0xFFFFFFF4. A text without digits at its start counts as 0 and is not a fault.
    e1.setText("  -12abc");
    EXPECT_EQ(Sent(), (Bytes{0x00, 0xF4, 0xFF, 0xFF, 0xFF}));
    e1.setText("abc");
    EXPECT_EQ(Sent(), (Bytes{0x00, 0, 0, 0, 0}));

    Use(new TUCHAROption(&TKinds::UChar, 15, kSent), {&e1});
    // 300 does not fit a byte, and 300 - 256 = 44 remains.
    e1.setText("300"); // low 8 bits
    EXPECT_EQ(Sent(), (Bytes{0x01, 44}));

    Use(new TFix2Option(&TKinds::Fix2, 15, kSent), {&e1});
    // An exponent is part of the number: 1.5e1 is 15, and the letters after it are ignored.
    e1.setText("1.5e1xyz");
    EXPECT_TRUE(Fill(a));
    EXPECT_EQ(double(a.Fix2), 15.0);
    e1.setText("1,5"); // a comma ends the number
    EXPECT_TRUE(Fill(a));
    EXPECT_EQ(double(a.Fix2), 1.0);
}

TEST_F(OptionKinds, UnsignedAboveTheSignedRangeShowsAndStaysUnchanged)
{
    // The largest 32-bit value; handled as signed it would show as -1.
    a.UInt = 4294967295u;
    ShowIn(new TUINTOption(&TKinds::UInt, 15, kSent), {&e1});
    EXPECT_EQ(e1.text(), "4294967295");
    EXPECT_FALSE(Shows(a));
    // Read as the classic C conversion: 2^32 wraps to 0, -1 to the top.
    e1.setText("4294967296");
    EXPECT_TRUE(Shows(a));
    // -1 wraps to 4294967295, the value the record already holds, so nothing has changed.
    e1.setText("-1");
    EXPECT_FALSE(Shows(a));
}

TEST_F(OptionKinds, ShownPriceIgnoresDigitsBeyondTheFourth)
{
    // Five decimals, one more than the edit can show: the text is rounded to 1.2346.
    a.Fix4 = 1.23456;
    ShowIn(new TFix4DispOption(&TKinds::Fix4, 15, kSent), {&e1});
    EXPECT_EQ(e1.text(), "1.2346");
    EXPECT_FALSE(Shows(a));
    // Use binds without showing, so e1 still holds "1.2346". This kind compares the full values,
    // and 1.2346 is not 1.23456; the kind before compared what is shown.
    Use(new TFix4Option(&TKinds::Fix4, 15, kSent), {&e1});
    EXPECT_TRUE(Shows(a));
}

// A command sets its status word in a changed copy of the record; the
// status, bound with no dialog, goes in the change request.
TEST_F(OptionKinds, StatusOptionsCarryACommandIntoAChangeRequest)
{
    TLongStatusOption& option = Use(new TLongStatusOption(&TKinds::LongStatus, 14));
    // Counts as bound without a widget, unlike a number: its changes are noticed and its value is
    // really sent.
    EXPECT_TRUE(option.Bound());
    a.LongStatus = 1;
    list->CopyFrom(&b, &a);
    EXPECT_FALSE(option.Differs(a, b));
    b.LongStatus = 8; // the command's status word
    EXPECT_TRUE(option.Differs(a, b));
    EXPECT_EQ(WrittenOf(b), (Bytes{0x00, 0x08, 0, 0, 0}));
}

TEST_F(OptionKinds, GroupNumberThatCannotBuildItsGroupIsLoggedAndReadingGoesOn)
{
    // The option stores the number in Gid and the group it builds in ChildGrp; 16 is the same
    // group type that the existing group below is made with.
    TGIDOption option(&TKinds::Gid, 15, 16, &TKinds::ChildGrp);
    EXPECT_EQ(option.Flags(), 10u);
    EXPECT_EQ(option.Kind(), 1);
    // Held by pointer so that the capture can be ended before the checks, once its lines have been
    // copied.
    auto capture = std::make_unique<SysLogCapture>();
    auto frame = FrameOf({0x00, 0x0C, 0x00, 0x00, 0x00});
    auto in = std::make_unique<TLetter>(frame.get());
    in->Mask().Set(0);
    in->Mask().SetPos(0);
    // Must stay alive during the read: its number is the 0x0C in the frame, and that clash makes
    // building the second group fail.
    TItemGroup taken(12, 16, nullptr); // group 12 exists already
    EXPECT_NO_THROW(option.ReadFrom(*in, &a, ofCrtUpd));
    const std::vector<std::string> lines = capture->lines;
    capture.reset();
    // The number is kept even though its group could not be made; the pointer stays null and no
    // child is counted.
    EXPECT_EQ(a.Gid, 12u);
    EXPECT_EQ(a.ChildGrp, nullptr);
    EXPECT_EQ(a.ChildGroupCount(), 0);
    // Stops the test if the count is wrong, since lines[0] is read next. The wording of the second
    // line is left open.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "TGIDOption::ReadFrom() can't create a new ItemGroup");
}

// Read by a list with their bits clear, the group number still builds its
// group and the rights byte still checks its owner; the ID and the radio
// group only pass their bits.
TEST_F(OptionKinds, ListAsksTheKindsThatActWithTheirBitClear)
{
    // Owner type 7 has a rights byte; 5 has none and must stop the read.
    const struct {
        int owner;
        std::string fault;
    } cases[] = {
        {7, ""},
        {5, "Error reading option 1 in object type 251 (Wrong ObjType in TRtOption::MaskOffset())"},
    };
    for (const auto& c : cases) {
        TOpList list;
        // The order of adding gives the options their numbers: group 0, rights 1, ID 2, radio 3,
        // integer 4. The fault text above names option 1 for that reason.
        list.Add(new TGIDOption(&TKinds::Gid, 15, 16, &TKinds::ChildGrp));
        list.Add(new TRtOption(&TKinds::Rights, 15, &rightDlg, &OwnerOf));
        list.Add(new TIDOption(&TKinds::Id, 15, kSent));
        list.Add(new TRadioOption(&TKinds::Radio, 15, kSent));
        list.Add(new TIntOption(&TKinds::Int, 15, kSent));
        TKinds rec(&list);
        rec.RightOwner = c.owner;
        rec.Gid = 90210;
        rec.Id = 3;
        rec.Radio = 1;
        auto frame = FrameOf({0x00, 0x2A, 0x00, 0x00, 0x00});
        TLetter in(frame.get());
        // Set counts from the current position, so this marks bit 4, the integer, and leaves the
        // bits before it clear. The position then returns to 0 for the read.
        in.Mask().SetPos(4);
        in.Mask().Set(0);
        in.Mask().SetPos(0);
        std::string fault;
        try {
            list.ReadFrom(in, &rec, ofChgUpd);
        } catch (const Exception& e) {
            fault = e.Message;
        }
        EXPECT_EQ(fault, c.fault);
        ASSERT_NE(rec.ChildGrp, nullptr) << "owner " << c.owner;
        // The group was built from the number already in the record, as the letter brought none.
        EXPECT_EQ(rec.ChildGrp->GID(), 90210u);
        EXPECT_EQ(rec.Id, 3u);
        EXPECT_EQ(rec.Radio, 1);
        // The integer is read after the rights, so a fault there leaves it at 0; otherwise it gets
        // 0x2A, which is 42.
        EXPECT_EQ(rec.Int, c.fault.empty() ? 42 : 0);
    }
}

// A field in a block the record makes on demand: a letter that does not
// carry it leaves the block unmade; one that does makes it.
TEST_F(OptionKinds, ListMakesABlockOnlyForAFieldTheLetterCarries)
{
    // Local types of this test: the block stands for rarely used fields, and the record holds it
    // in a TOnDemand that is empty until it is needed.
    struct TBlock {
        int32_t Value = 0;
    };
    struct TBlockRecord : TKinds {
        using TKinds::TKinds;
        TOnDemand<TBlock> Rare;
    };
    for (const bool carried : {false, true}) {
        TOpList list;
        list.Add(new TIntOption(&TKinds::Int, 15, kSent));
        // The field is given in two steps, the block within the record and then the member within
        // the block, so the option can reach it after the block has been made.
        list.Add(new TIntOption(TRecordField<int32_t>(&TBlockRecord::Rare, &TBlock::Value), 15, kSent));
        TBlockRecord rec(&list);
        auto frame = FrameOf({0x00, 0x2A, 0x00, 0x00, 0x00});
        TLetter in(frame.get());
        // Marks the bit of the second option when the block's field is carried, otherwise that of
        // the first. The same 42 then lands in Value or in Int.
        in.Mask().SetPos(carried ? 1 : 0);
        in.Mask().Set(0);
        in.Mask().SetPos(0);
        list.ReadFrom(in, &rec, ofChgUpd);
        EXPECT_EQ(rec.Rare.Made(), carried);
        // Asking for the value of an unmade block gives 0 here.
        EXPECT_EQ(rec.Rare.Get().Value, carried ? 42 : 0);
        EXPECT_EQ(rec.Int, carried ? 0 : 42);
    }
}

TEST_F(OptionKinds, PlaceholderReadsOneCharAndSendsNothingByItself)
{
    // A placeholder has no field, yet it has to take its byte out of the packet so that the
    // options after it read their own values.
    TNoOption& option = Use(new TNoOption);
    EXPECT_FALSE(option.HasValue());
    EXPECT_EQ(option.Flags(), 0u);
    auto frame = FrameOf({0x01, 0x09});
    auto in = std::make_unique<TLetter>(frame.get());
    in->Mask().Set(0);
    in->Mask().SetPos(0);
    option.ReadFrom(*in, &a, ofChgUpd);
    EXPECT_EQ(in->Packet().Rest(), 0);
    EXPECT_FALSE(Shows(a));
}

// What a dialog's controls show of a field and read back, without widgets:
// each kind's values, in the order of its controls.
TEST_F(OptionKinds, ShowAndFillMoveTheFieldAsControlValues)
{
    auto show = [&](TOption& option) {
        // Show fills a place for each control, so the vector must have the option's own number of
        // them.
        std::vector<TControlValue> shown(size_t(option.Controls()));
        option.Show(a, shown);
        return shown;
    };
    auto texts = [](const std::vector<TControlValue>& values) {
        std::vector<std::string> out;
        for (const TControlValue& v : values)
            out.push_back(v.Text);
        return out;
    };
    // Takes the texts by value so that they can be moved out. The values count as held, that is,
    // as coming from a control that exists.
    auto held = [](std::vector<std::string> texts) {
        std::vector<TControlValue> out;
        for (std::string& t : texts)
            out.push_back({std::move(t)});
        return out;
    };
    using Texts = std::vector<std::string>;

    // Flags have no part in showing and filling: an option built with kKept and belonging to no
    // list still converts its field.
    TTimeOption time(&TKinds::Time, 15, kKept);
    a.Time = 9 * 65536 + 5 * 256;
    EXPECT_EQ(texts(show(time)), (Texts{"9", "5"}));
    a.Time = -1;
    EXPECT_EQ(texts(show(time)), (Texts{"", ""}));
    time.Fill(b, held({"25", "61"}));
    EXPECT_EQ(b.Time, 1 * 65536 + 1 * 256);
    // Called directly, the option throws; through the binding the same entry arrives as a fault
    // with a widget and a message.
    EXPECT_THROW(time.Fill(b, held({"10", ""})), EConvertError);

    TDateOption date(&TKinds::Date, 15, kKept);
    a.Date = 2026 * 65536 + 3 * 256 + 13;
    EXPECT_EQ(texts(show(date)), (Texts{"13", "3", "2026"}));
    a.Date = 0;
    EXPECT_EQ(texts(show(date)), (Texts{"", "", ""}));
    // The same wrap as through the widgets: day 32 to 1 and month 0 to 12.
    date.Fill(b, held({"32", "0", "2024"}));
    EXPECT_EQ(b.Date, 2024 * 65536 + 12 * 256 + 1);
    date.Fill(b, held({"", "", ""}));
    EXPECT_EQ(b.Date, 0);
    EXPECT_THROW(date.Fill(b, held({"1", "2", "20x4"})), EConvertError);

    TVPOption vp(&TKinds::VP, 15, kKept);
    a.VP = {TFix4(12.5), 30};
    EXPECT_EQ(texts(show(vp)), (Texts{"12.5000", "30"}));
    auto priceOnly = held({"7.25", "99"});
    priceOnly[1].Held = false; // no quantity edit: the quantity stays
    // A quantity other than the "99" in the unheld value, so it is clear that the 99 was not used.
    b.VP = {TFix4(0.0), 4};
    vp.Fill(b, priceOnly);
    EXPECT_DOUBLE_EQ(b.VP.Price.Value, 7.25);
    EXPECT_EQ(b.VP.Qty, 4);

    TBoolOption box(&TKinds::Bool, 15, kKept);
    TRadioOption radioOpt(&TKinds::Radio, 15, kKept);
    a.Bool = 1;
    a.Radio = 2;
    EXPECT_TRUE(show(box)[0].On);
    EXPECT_EQ(show(radioOpt)[0].Index, 2);
    TControlValue ticked;
    ticked.On = true;
    // A fresh control value has no choice, which the radio option stores as -1.
    TControlValue none; // no radio choice
    box.Fill(b, std::vector<TControlValue>{ticked});
    radioOpt.Fill(b, std::vector<TControlValue>{none});
    EXPECT_EQ(b.Bool, 1);
    EXPECT_EQ(b.Radio, -1);

    TMemoOption memo(&TKinds::Memo, 15, kKept);
    memo.Fill(b, held({std::string(300, 'm')}));
    EXPECT_EQ(b.Memo.size(), 250u); // the wire's limit

    TMultiCharOption multi(&TKinds::Multi, 15, 0x0);
    // Places 0, 2 and 4 to 7 are check boxes, place 1 is a radio choice and place 3 a number as
    // text.
    const uint8_t bytes[8] = {1, 2, 0, 42, 1, 0, 1, 0};
    std::memcpy(a.Multi, bytes, 8);
    auto shown = show(multi);
    EXPECT_TRUE(shown[0].On);
    EXPECT_EQ(shown[1].Index, 2);
    EXPECT_EQ(shown[3].Text, "42");
    // Ticking place 5 turns its 0 into 1 in b.
    shown[5].On = true;
    shown[6].Held = false; // a byte without its control stays
    std::memset(b.Multi, 0, 8);
    // Differs from the 1 that a has at place 6, so the 9 in the result shows that b's own byte was
    // left alone.
    b.Multi[6] = 9;
    multi.Fill(b, shown);
    const uint8_t want[8] = {1, 2, 0, 42, 1, 1, 9, 0};
    EXPECT_EQ(std::memcmp(b.Multi, want, 8), 0);
}

}  // namespace
}  // namespace option_kinds_test
