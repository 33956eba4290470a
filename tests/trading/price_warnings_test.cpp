// The price-deviation checks and their display.
#include "trading/logic/price_warnings.h"
#include "trading/price_warning_view.h"

#include "core/texts/texts.h"
#include "platform/codepage.h"
#include "records/instrument/instrument.h"
#include "settings/vars.h"

#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

namespace price_warnings_test {
namespace {

namespace {

// Direction codes as CheckPriceWarnings takes them. With kBuy the BuyLim check applies, with kSell
// the SellLim check does.
enum { kBuy = 0, kSell = 1 };

// Keeps the order of Fired, so a comparison with an expected list checks the order too. The order
// matters because the last fired warning is the one shown.
std::vector<int> Codes(const TWarningResult& r)
{
    std::vector<int> codes;
    for (const TPriceWarning& w : r.Fired)
        codes.push_back(w.Code);
    return codes;
}

class PriceWarnings : public ::testing::Test {
protected:
    // The expected warning texts are English, so the shared language setting goes to 0 before each
    // test and to 1 after it.
    void SetUp() override { TextSettings().LanguageRus = 0; }
    void TearDown() override { TextSettings().LanguageRus = 1; }
};

} // namespace

TEST_F(PriceWarnings, ChecksAndBands)
{
    // The fired codes are listed in firing order. The band belongs to the last of them and is not
    // compared when nothing fires.
    struct Case {
        const char* what;
        TWarningInputs in;
        double price;
        int direction;
        std::vector<int> fired;
        std::string band;   // of the shown warning
    };
    // Starts from a default TWarningInputs, so a case names only the fields it depends on. The
    // cases without a percentage or an average rely on the defaults of the fields they leave out.
    const auto in = [](auto set) {
        TWarningInputs i;
        set(i);
        return i;
    };
    // A band is the reference price plus and minus a percentage of it: Bid 100 with BuyLim 5 gives
    // 95 to 105, so a buy at 110 fires and one at 103 does not. The bound itself is still allowed:
    // 101 with 5% ends at 106.05, and that price passes.
    const Case cases[] = {
        {"buy beyond the best buy price",
         in([](auto& i) { i.Bid = 100, i.Ask = 101, i.BuyLim = 5; }), 110, kBuy, {1001},
         " min (95.00) max (105.00)"},
        {"buy inside the band", in([](auto& i) { i.Bid = 100, i.Ask = 101, i.BuyLim = 5; }), 103,
         kBuy, {}, ""},
        {"buy on the bound", in([](auto& i) { i.Bid = 101, i.Ask = 102, i.BuyLim = 5; }), 106.05,
         kBuy, {}, ""},
        {"the buy limit does not apply to a sell",
         in([](auto& i) { i.Bid = 100, i.Ask = 101, i.BuyLim = 5; }), 110, kSell, {}, ""},
        {"sell beyond best sell and last deal",
         in([](auto& i) {
             // Both checks fire at 90: Ask 100 less 5% is 95, and the last deal's 100 less 8% is
             // 92. The expected band is that of 1004, the later one.
             i.Bid = 99, i.Ask = 100, i.SellLim = 5, i.Last = 100, i.LastDealPriceDispPerc = 8;
         }),
         90, kSell, {1002, 1004}, " min (92.00) max (108.00)"},
        {"no sellers: weighted average", in([](auto& i) { i.Ask = 0, i.Percent = 5, i.Avg = 100; }),
         106, kBuy, {1003}, " min (95.00) max (105.00)"},
        {"no sellers, inside", in([](auto& i) { i.Ask = 0, i.Percent = 5, i.Avg = 100; }), 105,
         kBuy, {}, ""},
        {"no buyers, no percentage", in([](auto& i) { i.Bid = 0, i.Ask = 100, i.Avg = 100; }), 300,
         kBuy, {}, ""},
        // With a percentage of 0 the band would shrink to the average and
        // refuse every other price.
        {"no sellers, no percentage", in([](auto& i) { i.Ask = 0, i.Avg = 100; }), 106, kBuy, {},
         ""},
        {"no average at all", in([](auto& i) { i.Ask = 0, i.Bid = 95, i.Percent = 5; }), 10, kSell,
         {}, ""},
        {"previous average stands in, hard",
         in([](auto& i) { i.Bid = 1, i.Ask = 2, i.PrevAvg = 100, i.CalcPriceDispPerc = 10; }), 111,
         kBuy, {1005}, " min (90.00) max (110.00)"},
        {"precision 4", in([](auto& i) { i.Bid = 1000, i.Ask = 1, i.BuyLim = 5, i.Precision = 4; }),
         1100, kBuy, {1001}, " min (950.0000) max (1 050.0000)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TWarningResult r = CheckPriceWarnings(c.in, c.price, c.direction);
        // Cleared is kept for price 0; a price that merely fires nothing leaves it false.
        EXPECT_FALSE(r.Cleared);
        EXPECT_EQ(Codes(r), c.fired);
        if (c.fired.empty()) {
            // Shown() is null when nothing fired, so the loop must move on before the lines that
            // dereference it.
            EXPECT_EQ(r.Shown(), nullptr);
            continue;
        }
        EXPECT_EQ(r.Shown()->Band, c.band);
        // Only 1004 and 1005 block the order; 1001 to 1003 just warn.
        EXPECT_EQ(r.Blocks(), c.fired.back() == 1004 || c.fired.back() == 1005);
    }
}

TEST_F(PriceWarnings, TextsCarryTheCodeAndPercentage)
{
    TWarningInputs in;
    in.Bid = 100;
    in.Ask = 101;
    in.BuyLim = 2.5;
    const TWarningResult r = CheckPriceWarnings(in, 110, kBuy);
    ASSERT_NE(r.Shown(), nullptr);
    EXPECT_EQ(r.Shown()->Heading, "Price variance: ");
    EXPECT_EQ(r.Shown()->Short, "from the best buy price, exceeds 2.5% (code 1001)");
    EXPECT_EQ(r.Shown()->Long,
              "Your order price variance from the best buy price exceeds 2.5% (code 1001)");
    EXPECT_NEAR(r.Shown()->Min, 97.5, 1e-9);
    EXPECT_NEAR(r.Shown()->Max, 102.5, 1e-9);

    // The same price now also breaks the average's band, 100 plus and minus 5%. Code 1005 comes
    // after 1001 and takes over the shown texts.
    in.CalcPriceDispPerc = 5;
    in.Avg = 100;
    const TWarningResult hard = CheckPriceWarnings(in, 110, kBuy);
    EXPECT_EQ(Codes(hard), (std::vector<int>{1001, 1005}));
    EXPECT_EQ(hard.Shown()->Heading, "Excess of  ");
    EXPECT_EQ(hard.Shown()->Short, "insurmountable limit of AVG price more than 5% (code 1005)");
}

TEST_F(PriceWarnings, WaitingRangeAndZeroPrice)
{
    // The waiting range is AuctPers percent around the reference price: 200 with 10% gives 180 to
    // 220. Above it the text names the maximum, below it the minimum, and inside it stays empty.
    TWarningInputs in;
    in.AuctPers = 10;
    in.PrevDayLast = 200;
    in.Bid = 190;
    // This prefix is Russian even though the fixture has set the language to 0.
    const std::string prefix = W1251("Режим ожидания (франк.аукцион): ");
    EXPECT_EQ(CheckPriceWarnings(in, 225, kSell).Waiting, prefix + "max (220.00)");
    EXPECT_EQ(CheckPriceWarnings(in, 170, -1).Waiting, prefix + "min (180.00)");
    EXPECT_EQ(CheckPriceWarnings(in, 200, kSell).Waiting, "");
    // A buy looks at the sellers: none, no waiting range.
    EXPECT_EQ(CheckPriceWarnings(in, 225, kBuy).Waiting, "");
    // With Last set the range becomes 90 to 110, so 115 exceeds the maximum; around 200 it would
    // have been under the minimum.
    in.Last = 100;   // the last deal comes before the previous day's
    EXPECT_EQ(CheckPriceWarnings(in, 115, kSell).Waiting, prefix + "max (110.00)");

    // Price 0 clears everything, whatever would fire.
    in.BuyLim = 1;
    // A sell at 0 is far outside 1% of the last deal's 100, so the empty result below comes from
    // the zero price alone.
    in.LastDealPriceDispPerc = 1;
    const TWarningResult zero = CheckPriceWarnings(in, 0, kSell);
    EXPECT_TRUE(zero.Cleared);
    EXPECT_TRUE(zero.Fired.empty());
    EXPECT_EQ(zero.Waiting, "");
}

TEST_F(PriceWarnings, InstrumentValues)
{
    // Each source field gets a different number, so two swapped fields would show in the
    // comparison. AvgPrice feeds Avg, while AverPrice feeds PrevAvg.
    TOpList list;
    TCurInstr instrument{&list};
    instrument.BestBuy = 1;
    instrument.BestSell = 2;
    instrument.LastDeal.Price = 3;
    instrument.AvgPrice = 4;
    instrument.AverPrice = 5;
    instrument.PrevDayLast = 6;
    instrument.SettleBlock.Make().Percent = 7;
    instrument.Params.BuyLim = 8;
    instrument.Params.SellLim = 9;
    instrument.Params.CalcPriceDispPerc = 10;
    instrument.Params.LastDealPriceDispPerc = 11;
    instrument.Params.VisualPrecision = 4;
    const TWarningInputs in = WarningInputs(instrument);
    const std::vector<double> got{in.Bid,     in.Ask,     in.Last,   in.Avg,
                                  in.PrevAvg, in.PrevDayLast, in.Percent, in.BuyLim,
                                  in.SellLim, in.CalcPriceDispPerc, in.LastDealPriceDispPerc};
    EXPECT_EQ(got, (std::vector<double>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
    EXPECT_EQ(in.Precision, 4);
    EXPECT_EQ(in.AuctPers, 0u);   // no sector
}

TEST_F(PriceWarnings, ViewShowsAndBlocks)
{
    QLabel attention, attTxt, minMax, waiting;
    QPushButton ok;
    TPriceWarningView view({&attention, &attTxt, &minMax, &waiting, &ok});
    TWarningInputs in;
    in.Bid = 99;
    in.Ask = 100;
    in.SellLim = 5;
    in.Last = 100;
    in.LastDealPriceDispPerc = 8;
    in.AuctPers = 10;
    // ConfOrd is a shared option, so its value is kept here and put back at the end.
    const bool confOrd = Options().ConfOrd;

    Options().ConfOrd = false;
    // At 85 both 1002 and 1004 fire and the blocking 1004 is shown. The waiting range around Last
    // 100 is 90 to 110, hence its minimum of 90.
    view.Show(CheckPriceWarnings(in, 85, kSell));
    EXPECT_EQ(attTxt.text().toStdString(), "from the last deal price more than 8% (code 1004)");
    EXPECT_EQ(attention.text().toStdString(), "Price variance: ");
    EXPECT_EQ(minMax.text().toStdString(), " min (92.00) max (108.00)");
    EXPECT_TRUE(attTxt.styleSheet().contains("#ff0000"));
    EXPECT_FALSE(attTxt.isHidden());
    EXPECT_FALSE(waiting.isHidden());
    EXPECT_EQ(waiting.text(), QString::fromUtf8("Режим ожидания (франк.аукцион): min (90.00)"));
    EXPECT_FALSE(ok.isEnabled());
    EXPECT_FALSE(view.BoxOkEnabled());
    // The box gets the long text, while the label above has the short one.
    EXPECT_EQ(view.ErrorText(), "Your order price variance from the last price exceeds 8% (code 1004)");

    // Confirmed orders: the box's OK blocks, the dialog's stays.
    Options().ConfOrd = true;
    view.Show(CheckPriceWarnings(in, 85, kSell));
    EXPECT_TRUE(ok.isEnabled());
    EXPECT_FALSE(view.BoxOkEnabled());

    // A soft warning in green.
    view.Show(CheckPriceWarnings(in, 94, kSell));
    // 94 is under the sell limit's 95 but inside the last deal's 92 to 108, so only the soft 1002
    // fires.
    EXPECT_TRUE(attTxt.styleSheet().contains("#008000"));
    EXPECT_TRUE(view.BoxOkEnabled());

    // No warning: the three labels hidden, the box's text gone.
    view.Show(CheckPriceWarnings(in, 100, kSell));
    EXPECT_TRUE(attTxt.isHidden() && attention.isHidden() && minMax.isHidden());
    EXPECT_TRUE(waiting.isHidden());
    EXPECT_EQ(view.ErrorText(), "");

    // Price 0 after a blocking price: texts emptied and OK back.
    Options().ConfOrd = false;
    view.Show(CheckPriceWarnings(in, 90, kSell));
    // OK must really be disabled here, or the next step would not prove that price 0 enables it
    // again.
    ASSERT_FALSE(ok.isEnabled());
    view.Show(CheckPriceWarnings(in, 0, kSell));
    EXPECT_TRUE(ok.isEnabled());
    EXPECT_TRUE(view.BoxOkEnabled());
    EXPECT_EQ(attTxt.text(), "");
    EXPECT_EQ(waiting.text(), "");
    EXPECT_EQ(view.ErrorText(), "");
    Options().ConfOrd = confOrd;
}

}  // namespace
}  // namespace price_warnings_test
