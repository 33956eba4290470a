// The obligation's change and prolongation dialogs over a repo obligation
// of the order world's instrument.
#include "trading/avt_repo_chg_dlg.h"
#include "support/when_shown.h"
#include "transit_world.h"

#include "core/model/cur_user.h"
#include "core/model/session_values.h"
#include "core/texts/texts.h"
#include "platform/codepage.h"
#include "records/repo/repo_info.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace repo_change_dlgs_test {
namespace {

namespace {

class RepoChangeTest : public TransitTest {
protected:
    static TRepoDialogsUi& Ui()
    {
        // Built before the obligation's class binds its options to the edits.
        static TRepoDialogsUi* ui = [] {
            auto* u = new TRepoDialogsUi;
            RegisterItemClass<TRepoInfo>();
            TItemReg::FindProto(80)->SetupOptions();
            return u;
        }();
        return *ui;
    }
    void SetUp() override
    {
        TransitTest::SetUp();
        SetRepoEvents(&Ui());
        repos = new TItemGroup(20, 22, nullptr);
        info = static_cast<TRepoInfo*>(TItemReg::NewItem(80, 1, repos));
        info->InstrID = Bond->ID();
        info->OpenDeal = 5;
        info->CloseDate = Packed(2026, 4, 1);
        info->ClosePrice = 100.82;
        repos->Add(info);
    }
    // Opens the dialog through the obligation's own command: the first step
    // types and presses a button, the second answers the dialog shown again.
    void Edit(std::function<void(TRepoInfoDlg&)> first, std::function<void(TRepoInfoDlg&)> second = {})
    {
        TRepoInfoDlg& d = Ui().InfoDlg;
        WhenShown(d, [&d, first, second] {
            if (second)
                WhenShown(d, [&d, second] { second(d); });
            first(d);
        });
        info->EditDlg();
    }
    void TearDown() override
    {
        SetRepoEvents(nullptr);
        TransitTest::TearDown();
    }
    TItemGroup* repos = nullptr;
    TRepoInfo* info = nullptr;
};

TEST_F(RepoChangeTest, CloseTermsAreCheckedWholeAndSentWhenChanged)
{
    const struct {
        const char* what;
        const char* day;
        const char* price;
        std::string text; // the refusal, empty: accepted
    } cases[] = {
        {"31 April", "31", "101", Str(720)},
        {"a price of 0", "2", "0", Str(716)},
        {"a comma is no point", "2", "12,5", Str(722)},
        {"letters after the number", "2", "12abc", Str(722)},
    };
    for (const auto& c : cases) {
        transitBoxes.Texts.clear();
        Edit(
            [&c](TRepoInfoDlg& d) {
                d.Day->setText(c.day);
                d.ClosePrice->setText(c.price);
                d.Button1->click();
            },
            [](TRepoInfoDlg& d) { d.Button2->click(); });
        EXPECT_EQ(transitBoxes.Texts, std::vector<std::string>{c.text}) << c.what;
        EXPECT_TRUE(frames.Frames.empty()) << c.what;
    }
    // Unchanged: nothing to send.
    Edit([](TRepoInfoDlg& d) { d.Button1->click(); });
    EXPECT_TRUE(frames.Frames.empty());
    // 0.0001 is a price.
    Edit([](TRepoInfoDlg& d) {
        d.ClosePrice->setText("0.0001");
        d.Button1->click();
    });
    ASSERT_EQ(frames.Frames.size(), 1u);
    EXPECT_EQ(Op(0), 11) << "a change request";
}

TEST_F(RepoChangeTest, ProlongationMatchesTheOtherSidesProposal)
{
    TProlongDlg& d = Ui().ProlongDlg;
    Session().CurUserType = 3;
    auto generation = std::make_shared<int>(0);
    auto propose = [&](int side, const char* day, const char* price) {
        const int mine = ++*generation;
        WhenShown(d, [&d, generation, mine, side, day, price] {
            (side == 0 ? d.DayS : d.DayB)->setText(day);
            (side == 0 ? d.MonthS : d.MonthB)->setText("5");
            (side == 0 ? d.YearS : d.YearB)->setText("2026");
            (side == 0 ? d.ClosePriceS : d.ClosePriceB)->setText(price);
            // Shown again after a refusal; a later proposal's showing is
            // not this one's.
            WhenShown(d, [&d, generation, mine] {
                if (*generation == mine)
                    d.CancelBtn->click();
            });
            d.OKBtn->click();
        });
        info->Prolong(side);
    };
    // The first side sees no proposal: nothing to compare, it goes out.
    propose(0, "4", "101.5");
    ASSERT_EQ(frames.Frames.size(), 1u);
    EXPECT_TRUE(transitBoxes.Texts.empty());
    EXPECT_FALSE(d.GroupBox2->isEnabled()) << "the seller's box only";
    // The buyer must enter the same terms; 101.50 is the same price.
    info->Sides[TRepoInfo::Seller].ProposedDate = Packed(2026, 5, 4);
    info->Sides[TRepoInfo::Seller].ProposedPrice = 101.5;
    propose(1, "5", "101.5");
    EXPECT_EQ(transitBoxes.Texts.back().substr(0, 10), W1251("Введенная Вами дата").substr(0, 10));
    propose(1, "4", "101.6");
    EXPECT_EQ(transitBoxes.Texts.back().substr(0, 10), W1251("Введенная Вами цена").substr(0, 10));
    EXPECT_EQ(frames.Frames.size(), 1u);
    propose(1, "04", "101.50");
    EXPECT_EQ(frames.Frames.size(), 2u) << "the buyer compares numbers";
}

TEST_F(RepoChangeTest, AThirdDecimalIsRemovedWhileTyping)
{
    TProlongDlg& d = Ui().ProlongDlg;
    d.pItem = info;
    Bond->Params.VisualPrecision = 2;
    d.ClosePriceS->setText("101.257");
    EXPECT_EQ(d.ClosePriceS->text(), "101.25");
}

} // namespace

}  // namespace
}  // namespace repo_change_dlgs_test
