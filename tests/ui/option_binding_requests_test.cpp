// Requests built from records a dialog fills through its option binding:
// which fields a create or change request carries, and what an update reads.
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
#include <bit>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <typeinfo>
#include <vector>

namespace option_binding_requests_test {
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

}  // namespace
}  // namespace option_binding_requests_test
