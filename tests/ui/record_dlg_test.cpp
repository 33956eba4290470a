// The record-dialog kit: the rows show a record, OK fills a copy, a faulty
// field keeps the dialog open with the focus on it, and the copy goes out as
// a create request or as a change carrying the fields that differ.
#include "core/options/option_kinds.h"
#include "platform/codepage.h"
#include "records/records_support.h"
#include "ui/common/radio_group.h"
#include "ui/common/record_dlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>

namespace record_dlg_test {
namespace {

namespace {

class TKitRecord : public TItem {
public:
    explicit TKitRecord(TOpList* list) : TItem(list) {}
    TKitRecord(uint32_t id, TItemGroup* group) : TItem(id, group) {}
    int16_t ObjType() override { return 252; }
    uint8_t WndType() override { return 12; }
    void SetupOptions() override
    {
        TItem::SetupOptions();
        AddOption(new TStrOption(&TKitRecord::Name, 15, kSent, 10));            // 2
        AddOption(new TDateOption(&TKitRecord::Date, 15, kSent));              // 3
        AddOption(new TBoolOption(&TKitRecord::Flag, 15, kSent));               // 4
        AddOption(new TRadioOption(&TKitRecord::Kind, 15, kSent));              // 5
        AddOption(new TMemoOption(&TKitRecord::Note, 15, kSent));               // 6
    }
    std::string Name;
    int32_t Date = 0;
    uint8_t Flag = 0;
    int8_t Kind = 0;
    std::string Note;
};

// A dialog over a record with a text, a date, a box, a radio choice and a
// memo; a record needs its name.
class TKitDlg : public TRecordDlg {
public:
    TKitDlg()
    {
        Kind->AddItem(QStringLiteral("A"));
        Kind->AddItem(QStringLiteral("B"));
        AddRows({
            {QStringLiteral("Name"), {Name}, &TKitRecord::Name},
            {QStringLiteral("Date"), {Day, Month, Year}, &TKitRecord::Date},
            {{}, {Flag}, &TKitRecord::Flag},
            {{}, {Kind}, &TKitRecord::Kind},
            {QStringLiteral("Note"), {Note}, &TKitRecord::Note},
            {QStringLiteral("Not bound"), {Free}},
        });
    }
    QLineEdit* Name = new QLineEdit(Panel2);
    QLineEdit* Day = new QLineEdit(Panel2);
    QLineEdit* Month = new QLineEdit(Panel2);
    QLineEdit* Year = new QLineEdit(Panel2);
    QCheckBox* Flag = new QCheckBox(Panel2);
    TRadioGroup* Kind = new TRadioGroup(Panel2);
    QPlainTextEdit* Note = new QPlainTextEdit(Panel2);
    QLineEdit* Free = new QLineEdit(Panel2);
    int Filled = 0; // calls of FillRecord

private:
    void FillRecord(TItem&) override { ++Filled; }
    TFault Validate(const TItem& copy) override;
};

TKitDlg& Dlg()
{
    static TKitDlg* dlg = new TKitDlg;
    return *dlg;
}


TRecordDlg::TFault TKitDlg::Validate(const TItem& copy)
{
    if (static_cast<const TKitRecord&>(copy).Name.empty())
        return {Name, "Name, please!"};
    return {};
}

// Plays the user while the dialog runs: each step ends by pressing a
// button; message boxes are read and closed, the widget that has the focus
// after one is noted.
class TDlgUser {
public:
    explicit TDlgUser(std::vector<std::function<void()>> steps) : FSteps(std::move(steps))
    {
        QObject::connect(&FTimer, &QTimer::timeout, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                Boxes.push_back(codepage::ToCp1251(box->text()));
                box->done(QMessageBox::Ok);
            } else if (QApplication::activeModalWidget() == &Dlg() && !FSteps.empty()) {
                if (!Boxes.empty())
                    Focused.push_back(Dlg().focusWidget());
                auto step = FSteps.front();
                FSteps.erase(FSteps.begin());
                step();
            } else if (MakeActList().Count() > 0) {
                MakeActList().Clear();
            }
        });
        FTimer.start(2);
    }
    std::vector<std::string> Boxes;
    std::vector<QWidget*> Focused;

private:
    std::vector<std::function<void()>> FSteps;
    QTimer FTimer;
};

void Ok() { Dlg().Button1->click(); }

class RecordDlgKit : public RecordTest {
protected:
    void SetUp() override
    {
        Dlg();
        RecordTest::SetUp();
        RegisterOnce<TKitRecord>(252);
        if (TItemReg::Find(252)->OpList()->Count() == 0)
            TItemReg::FindProto(252)->SetupOptions();
        record = static_cast<TKitRecord*>(TItemReg::NewItem(252, 7, Group(60, 12)));
        record->Name = "Rec";
        record->Date = Date(2026, 3, 13);
        record->Kind = 1;
        record->Note = "one\r\ntwo";
        EXPECT_EQ(record->Group()->Add(record), 0);
    }

    TKitRecord* record = nullptr;
};

} // namespace

TEST_F(RecordDlgKit, TheRowsShowTheRecordAndAChangeCarriesWhatDiffers)
{
    TKitDlg& d = Dlg();
    {
        TDlgUser user({[&] {
            EXPECT_EQ(d.Name->text(), "Rec");
            EXPECT_EQ(d.Day->text(), "13");
            EXPECT_EQ(d.Month->text(), "3");
            EXPECT_EQ(d.Year->text(), "2026");
            EXPECT_FALSE(d.Flag->isChecked());
            EXPECT_EQ(d.Kind->ItemIndex(), 1);
            EXPECT_EQ(d.Note->toPlainText(), "one\ntwo");
            Ok();
        }});
        EXPECT_EQ(d.EditRecord(record), 1);
        EXPECT_TRUE(host.Sent.empty()); // nothing differs: nothing sent
    }
    TDlgUser user({[&] {
        d.Flag->setChecked(true);
        d.Free->setText("ignored");
        Ok();
    }});
    const int filledBefore = d.Filled;
    EXPECT_EQ(d.EditRecord(record), 1);
    EXPECT_EQ(d.Filled, filledBefore + 1);
    // The ID 7, a mask naming field 4 alone (bit 0x08 of the first byte),
    // the tick as a char; the record stays as the server has it.
    ASSERT_EQ(host.Sent.size(), 1u);
    EXPECT_EQ(Tail(host.Sent[0], 11), (Bytes{0x00, 0x07, 0x00, 0x00, 0x00, 0x04, 0x00, 0x80, 0x08, 0x01, 0x01}));
    EXPECT_EQ(record->Flag, 0);
}

TEST_F(RecordDlgKit, AFaultyFieldKeepsTheDialogOpenWithTheFocusOnIt)
{
    TKitDlg& d = Dlg();
    TDlgUser user({[&] {
                    d.Month->setText("x"); // not a number
                    Ok();
                },
                [&] {
                    d.Month->setText("4");
                    d.Name->clear(); // refused by the dialog's own check
                    Ok();
                },
                [&] {
                    d.Name->setText("New");
                    Ok();
                }});
    EXPECT_EQ(d.EditRecord(record), 1);
    EXPECT_EQ(user.Boxes, (std::vector<std::string>{"'x' is not a valid integer value", "Name, please!"}));
    EXPECT_EQ(user.Focused, (std::vector<QWidget*>{d.Day, d.Name}));
    // One change with the name and the date: both differ.
    ASSERT_EQ(host.Sent.size(), 1u);
    EXPECT_EQ(Tail(host.Sent[0], 14), (Bytes{0x04, 0x00, 0x80, 0x30,           // mask: fields 2 and 3
                                            0x08, 'N', 'e', 'w', 0x00,         // the name
                                            0x00, 0x0D, 0x04, 0xEA, 0x07})); // 13.4.2026
}

TEST_F(RecordDlgKit, CancelSendsNothingAndCreateSendsThePrototypeAsFilled)
{
    TKitDlg& d = Dlg();
    {
        TDlgUser user({[&] {
            d.Name->setText("Other");
            d.Button2->click();
        }});
        EXPECT_EQ(d.EditRecord(record), 2);
        EXPECT_TRUE(host.Sent.empty());
    }
    TItem* proto = TItemReg::FindProto(252);
    proto->Clear();
    proto->SetGID(60);
    TDlgUser user({[&] {
        EXPECT_EQ(d.Name->text(), "");
        EXPECT_EQ(d.Day->text(), ""); // no date
        d.Name->setText("Made");
        Ok();
    }});
    EXPECT_EQ(d.CreateRecord(proto), 1);
    ASSERT_EQ(host.Sent.size(), 1u);
    EXPECT_EQ(host.Sent[0][3], 10); // operation 10: a create request
    EXPECT_EQ(static_cast<TKitRecord*>(proto)->Name, "Made");
}

}  // namespace
}  // namespace record_dlg_test
