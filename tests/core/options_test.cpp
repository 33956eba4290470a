#include "core/values/exceptions.h"
#include "session/request.h"
#include "support/syslog_capture.h"
#include "core/model/item.h"
#include "core/options/op_list.h"
#include "core/options/option_kinds.h"
#include "ui/common/radio_group.h"
#include "core/log/syslog.h"
#include "platform/codepage.h"
#include "core/wire/letter.h"
#include "support/letter_bytes.h"
#include "ui/common/option_binding.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <typeinfo>
#include <vector>

namespace options_test {
namespace {

namespace {

std::unique_ptr<TLetter> Incoming(const TData& frame)
{
    return std::make_unique<TLetter>(const_cast<TData*>(&frame));
}

// Collects system-log lines while alive.
struct LogCapture : SysLogCapture {};

// ---- a record class of the tests' own ---------------------------------------

// The widgets of its dialog, never shown; the code is a field no widget
// shows.
struct TTestDlgWidgets {
    QLineEdit qty;
    QLineEdit name;
    QCheckBox flag;
    QLineEdit amount;
};

class TTestOrder : public TItem {
public:
    explicit TTestOrder(TOpList* list) : TItem(list) {}
    int16_t ObjType() override { return 250; }
    uint8_t WndType() override { return 15; }
    void SetupOptions() override
    {
        TItem::SetupOptions();
        AddOption(new TIntOption(&TTestOrder::Qty, 15, kSent));          // 2
        AddOption(new TStrOption(&TTestOrder::Title, 3, kSent, 20));    // 3
        AddOption(new TBoolOption(&TTestOrder::Flag, 6, kSent));        // 4
        AddOption(new TFix2Option(&TTestOrder::Amount, 2, kSent));    // 5
        AddOption(new TCharOption(&TTestOrder::Code, 14, kSent));       // 6
    }

    int32_t Qty = 0;
    std::string Title;
    uint8_t Flag = 0;
    TFix2 Amount;
    uint8_t Code = 0;
};

class OptionList : public ::testing::Test {
protected:
    // The controls show other than the record: a copy filled from them differs.
    bool Shows(TItem& record)
    {
        TTestOrder filled(&list);
        list.CopyFrom(&filled, &record);
        Fill(filled);
        return record.DiffersFrom(filled);
    }
    // The record filled from the controls, as the dialog fills it.
    void Fill(TItem& record)
    {
        TOptionBinding::TFault unread;
        EXPECT_TRUE(binding.FromControls(record, unread)) << unread.Message;
    }

    void SetUp() override
    {
        proto = std::make_unique<TTestOrder>(&list);
        proto->SetupOptions();
        binding.Bind(&TTestOrder::Qty, {&controls.qty});
        binding.Bind(&TTestOrder::Title, {&controls.name});
        binding.Bind(&TTestOrder::Flag, {&controls.flag});
        binding.Bind(&TTestOrder::Amount, {&controls.amount});
    }

    // What a create update for the record 42, "ab", ticked, 1.5, 7 carries.
    const Bytes createUpdate = {
        0x00, 0x2A, 0x00, 0x00, 0x00,                     // Qty 42
        0x07, 'a', 'b', 0x00,                             // Title "ab"
        0x01, 0x01,                                       // Flag 1
        0x03, 0, 0, 0, 0, 0, 0, 0xF8, 0x3F,               // Amount 1.5
        0x01, 0x07,                                       // Code 7
    };

    void ReadCreateUpdate(TTestOrder& rec)
    {
        auto frame = FrameOf(createUpdate);
        auto in = Incoming(*frame);
        rec.Mask(in->Mask(), ofCrtUpd);
        in->Mask().SetPos(0);
        rec.ReadFrom(*in, ofCrtUpd);
        EXPECT_EQ(in->Packet().Rest(), 0);
    }

    TTestDlgWidgets controls;
    TOptionBinding binding;
    TOpList list;
    std::unique_ptr<TTestOrder> proto;
};

} // namespace

TEST_F(OptionList, CreateUpdateFillsEveryFieldWithBit2InOptionOrder)
{
    EXPECT_EQ(list.Count(), 7);
    TTestOrder rec(&list);
    ReadCreateUpdate(rec);
    EXPECT_EQ(rec.Qty, 42);
    EXPECT_EQ(rec.Title, "ab");
    EXPECT_EQ(rec.Flag, 1);
    EXPECT_EQ(double(rec.Amount), 1.5);
    EXPECT_EQ(rec.Code, 7);
}

TEST_F(OptionList, CreateRequestHasNoMaskAndTheDialogsBit1FieldsInOrder)
{
    controls.qty.setText("42");
    controls.name.setText("ab");
    controls.flag.setChecked(true);
    controls.amount.setText("9.99");

    // Two records in different states send the same letter once the dialog
    // filled them: the values are the dialog's.
    TTestOrder empty(&list);
    TTestOrder full(&list);
    ReadCreateUpdate(full);
    for (TTestOrder* rec : {&empty, &full}) {
        Fill(*rec);
        auto out = std::make_unique<TRequest>();
        out->WriteCrtFields(rec);
        const Bytes expected = {
            0x02, 0xFA, 0x00,             // ObjType 250
            0x00, 0x2A, 0x00, 0x00, 0x00, // Qty 42
            0x07, 'a', 'b', 0x00,         // Title "ab"
        };
        EXPECT_EQ(Written(*out), expected);
    }
}

TEST_F(OptionList, ChangeRequestCarriesExactlyTheChangedBit4FieldsUnderItsMask)
{
    TTestOrder rec(&list);
    ReadCreateUpdate(rec);
    binding.ToControls(rec);
    EXPECT_FALSE(Shows(rec));
    controls.qty.setText("43");      // bit 4: sent
    controls.flag.setChecked(false); // bit 4: sent
    controls.name.setText("zz");     // no bit 4: never sent
    EXPECT_TRUE(Shows(rec));

    TTestOrder changed(&list);
    changed.Assign(&rec);
    Fill(changed);
    auto out = std::make_unique<TRequest>();
    out->WriteChgFields(&rec, &changed);
    const Bytes expected = {
        0x00, 0x00, 0x00, 0x00, 0x00, // ID
        0x04, 0x00, 0x80, 0x28,       // mask: byte 0 present, fields 2 and 4
        0x00, 0x2B, 0x00, 0x00, 0x00, // Qty 43
        0x01, 0x00,                   // Flag 0
    };
    EXPECT_EQ(Written(*out), expected);
}

TEST_F(OptionList, UnchangedDialogSendsNothing)
{
    TTestOrder rec(&list);
    ReadCreateUpdate(rec);
    binding.ToControls(rec);
    controls.name.setText("only a field without bit 4");
    TTestOrder changed(&list);
    changed.Assign(&rec);
    Fill(changed);
    auto out = std::make_unique<TRequest>();
    try {
        out->WriteChgFields(&rec, &changed);
        FAIL() << "an empty change request was written";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message, "Empty mask in TLetter::ProcChgAction()");
    }
}

TEST_F(OptionList, ChangeUpdateReadsOnlyTheMaskedFields)
{
    TTestOrder rec(&list);
    ReadCreateUpdate(rec);
    const Bytes body = {
        0x04, 0x00, 0x80, 0xD4, // fields 0, 1, 3 and 5
        0x01, 0x09, 0x01, 0x09, // the two placeholders: read and dropped
        0x06, 'x', 0x00,        // Title "x"
        0x03, 0, 0, 0, 0, 0, 0, 0x02, 0x40, // Amount 2.25
    };
    auto frame = FrameOf(body);
    auto in = Incoming(*frame);
    in->Packet() >> in->Mask();
    rec.ReadFrom(*in, ofChgUpd);
    EXPECT_EQ(in->Packet().Rest(), 0);
    EXPECT_EQ(rec.Qty, 42);
    EXPECT_EQ(rec.Title, "x");
    EXPECT_EQ(rec.Flag, 1);
    EXPECT_EQ(double(rec.Amount), 2.25);
    EXPECT_EQ(rec.Code, 7);
}

TEST_F(OptionList, FailingReadNamesOptionAndObjectTypeAndKeepsEarlierFields)
{
    TTestOrder rec(&list);
    const Bytes body = {
        0x00, 0x2A, 0x00, 0x00, 0x00, // Qty 42
        0x00, 0x01, 0x00, 0x00, 0x00, // a long where Title's text belongs
    };
    auto frame = FrameOf(body);
    auto in = Incoming(*frame);
    rec.Mask(in->Mask(), ofCrtUpd);
    in->Mask().SetPos(0);
    LogCapture log;
    const std::string text = "Error reading option 3 in object type 250 (Bad text in class TPacket)";
    try {
        rec.ReadFrom(*in, ofCrtUpd);
        FAIL() << "nothing raised";
    } catch (const Exception& e) {
        EXPECT_EQ(typeid(e), typeid(Exception));
        EXPECT_EQ(e.Message, text);
    }
    EXPECT_EQ(log.lines, std::vector<std::string>{text});
    EXPECT_EQ(rec.Qty, 42);
    EXPECT_EQ(rec.Flag, 0);
}

TEST_F(OptionList, CopyClearAndFillFromTheControls)
{
    TTestOrder a(&list), b(&list);
    ReadCreateUpdate(a);
    b.Assign(&a);
    EXPECT_EQ(b.Title, "ab");
    EXPECT_EQ(double(b.Amount), 1.5);
    b.Assign(nullptr);
    EXPECT_EQ(b.Qty, 0);
    EXPECT_EQ(b.Title, "");
    EXPECT_EQ(b.Code, 0);
    binding.ToControls(a);
    Fill(b);
    EXPECT_EQ(b.Qty, 42);
    EXPECT_EQ(b.Title, "ab");
    EXPECT_EQ(b.Flag, 1);
    EXPECT_EQ(double(b.Amount), 1.5);
    EXPECT_EQ(b.Code, 0) << "no control shows the code: the fill leaves it";
}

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

} // namespace

TEST(OptionListRead, EveryKindReadsByTheListAsByItsOwnReadFrom)
{
    TOpList list;
    TEveryKind proto(&list);
    proto.SetupOptions();
    const Bytes body = {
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

}  // namespace
}  // namespace options_test
