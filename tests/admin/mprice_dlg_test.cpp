#include "admin/mprice_dlg.h"
#include "platform/codepage.h"
#include "records/records_support.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

namespace mprice_dlg_test {
namespace {

namespace {

// The one dialog of the run; it binds its controls before the option lists
// are built.
TMpriceDlg& Dlg()
{
    static TMpriceDlg* dlg = [] {
        RegisterOnce<TMprice>(84);
        return new TMpriceDlg;
    }();
    return *dlg;
}

// Plays the user: when the dialog is up, runs the next step (which ends by
// pressing a button); closes message boxes and answers pending requests.
class TPlayer {
public:
    explicit TPlayer(std::vector<std::function<void()>> steps) : FSteps(std::move(steps))
    {
        QObject::connect(&FTimer, &QTimer::timeout, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                Boxes.push_back(codepage::ToCp1251(box->text()));
                box->done(QMessageBox::Ok);
            } else if (QApplication::activeModalWidget() == &Dlg() && !FSteps.empty()) {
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

private:
    std::vector<std::function<void()>> FSteps;
    QTimer FTimer;
};

// The program makes its dialogs before it builds any option list, so a
// dialog's fields are bound; the tests do the same before the first test of
// the program, whichever file's tests run first.
class TMpriceDlgFirst : public ::testing::Environment {
public:
    void SetUp() override { Dlg(); }
};
[[maybe_unused]] const auto* const kMpriceDlgFirst = ::testing::AddGlobalTestEnvironment(new TMpriceDlgFirst);

void Ok() { Dlg().Button1->click(); }
void Cancel() { Dlg().Button2->click(); }

class MpriceDlgTest : public RecordTest {
protected:
    void SetUp() override
    {
        Dlg();
        RecordTest::SetUp();
        SetMpriceEvents(&Dlg());
        for (uint32_t id : {1, 2}) {
            auto* sector = Add<TTestSector>(240, id, Group(2, 2));
            sector->Text = "S" + std::to_string(id);
            auto* group = Add<TInstrGroup>(243, id * 10 + 1, Group(30 + id, 3, sector));
            group->Text = "G" + std::to_string(id * 10 + 1);
        }
        row = static_cast<TMprice*>(TItemReg::NewItem(84, 5, Group(11, 24)));
        row->NGroup = 7;
        row->Ndays = 90;
        row->SectorID = 1;
        row->GroupID = 11;
        EXPECT_EQ(row->Group()->Add(row), 0);
    }
    void TearDown() override
    {
        SetMpriceEvents(nullptr);
        RecordTest::TearDown();
    }

    TMprice* row = nullptr;
};

} // namespace

TEST_F(MpriceDlgTest, OkSendsAChangeOnlyWhenSomethingChanged)
{
    {
        TPlayer user({Ok});
        row->EditDlg();
        EXPECT_TRUE(host.Sent.empty());
    }
    TPlayer user({[] {
        EXPECT_EQ(Dlg().NGroup->text(), "7");
        Dlg().NGroup->setText("9");
        Ok();
    }});
    row->EditDlg();
    // Field 2 is bit 0x20 of mask byte 0, then the number as a long.
    ASSERT_EQ(host.Sent.size(), 1u);
    EXPECT_EQ(Tail(host.Sent[0], 9), (Bytes{0x04, 0x00, 0x80, 0x20, 0x00, 0x09, 0x00, 0x00, 0x00}));
}

TEST_F(MpriceDlgTest, AnotherSectorClearsTheChosenGroup)
{
    TPlayer user({[] {
        EXPECT_EQ(Dlg().SListBox->currentText(), "S1");
        EXPECT_EQ(Dlg().GListBox->currentText(), "G11");
        Dlg().SListBox->setCurrentIndex(1);
        EXPECT_EQ(Dlg().GListBox->count(), 1);
        EXPECT_EQ(Dlg().GListBox->currentIndex(), -1);
        Ok();
    }});
    row->EditDlg();
    // The change ends with the fields 8 and 9: the sector 2 and no group,
    // each a long.
    ASSERT_EQ(host.Sent.size(), 1u);
    EXPECT_EQ(Tail(host.Sent[0], 10), (Bytes{0x00, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}));
}

TEST_F(MpriceDlgTest, ANewRowStartsFromTheLastUseAndNeedsASector)
{
    {
        TPlayer user({Cancel});
        row->EditDlg(); // leaves the row's values in the controls
    }
    TPlayer user({[] {
                    EXPECT_EQ(Dlg().NGroup->text(), "7");
                    EXPECT_EQ(Dlg().Ndays->text(), "90");
                    EXPECT_EQ(Dlg().SListBox->currentText(), "S1");
                    EXPECT_EQ(Dlg().GListBox->currentText(), "G11");
                    Dlg().SListBox->setCurrentIndex(-1);
                    Ok();
                },
                [] {
                    Dlg().SListBox->setCurrentIndex(1);
                    Dlg().NGroup->setText("12");
                    Ok();
                }});
    row->AddItem(kNoGridWindow);
    EXPECT_EQ(user.Boxes, (std::vector<std::string>{"Select a sector, please!"}));
    ASSERT_EQ(host.Sent.size(), 1u);
    EXPECT_EQ(host.Sent[0][3], 10); // operation 10: a create request
    EXPECT_EQ(TItemReg::FindProto(84)->GID(), 11u);
    // What the last new row left is where the next one starts.
    TPlayer again({[] {
        EXPECT_EQ(Dlg().NGroup->text(), "12");
        EXPECT_EQ(Dlg().SListBox->currentText(), "S2");
        Cancel();
    }});
    row->AddItem(kNoGridWindow);
}

}  // namespace
}  // namespace mprice_dlg_test
