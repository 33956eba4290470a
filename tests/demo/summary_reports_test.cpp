// The four summary reports over the records the workstation holds after
// loading the demonstration market: the firm's deals of the day on the
// shares sector with their partner sides, a second pair, a rejected deal and
// two direct deals filed beside them; each report printed to PDF, read back
// with pdftotext, and page 1 kept as a picture for the docs.
#include "demo_workstation.h"

#include "core/model/item_group.h"
#include "core/model/wnd_info.h"
#include "records/firm/firm.h"
#include "reports/pdf_text.h"
#include "security/ui/summary_reports.h"
#include "ui/main/main_form.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <functional>
#include <memory>

namespace summary_reports_test {
namespace {

namespace {

// Dates are packed as year in the upper 16 bits, month in the next byte and day in the lowest, so
// this is 2 March 2026. The settlement date below uses the same packing with day 4 and prints as
// 04.03.2026.
constexpr uint32_t kTradeDate = 2026 << 16 | 3 << 8 | 2;
constexpr uint32_t kAlfa = 101, kBrvk = 102, kCemn = 103; // shares: ALFA, BRVK, CEMN
constexpr uint32_t kPartnerAccount = 33;
// The window type whose count SetUp waits on. It counts both deal record types, 27 and 41, because
// the ten deals filed in SetUp include four direct ones.
constexpr int kDeals = 14;

// Deals (27) and direct deals (41), by field position.
enum : int {
    dTrdAccID = 2, dSerial = 3, dNumberText = 4, dDirection = 8, dPrice = 9, dQuantity = 10, dState = 11,
    dUserNick = 12, dTime = 15, dDate = 16, dSettlDate = 23, dPartName = 36, dPartFirmName = 37,
};

// Takes integers of any width through int64_t, so unsigned ids, int states and quantities all
// enter a record as the same value type.
FakeValue I(int64_t v) { return v; }

class SummaryReports : public ::testing::Test {
protected:
    // Files the extra records first, then waits for logon, for the first load and for the deal
    // count, and only then looks up the sector and the firm. The lookups need loaded records, so
    // they must stay last. A failed ASSERT here ends SetUp, and the test body is then not run.
    void SetUp() override
    {
        TDemoWorkstation::Setup setup;
        setup.Market.TradeDate = kTradeDate;
        ws = std::make_unique<TDemoWorkstation>(setup);
        // Finds the deal group of an instrument by a linear search through the market, giving 0
        // when the id is not there.
        const auto deals = [&](uint32_t instrument) {
            for (const auto& i : ws->Market().Instruments())
                if (i.Id == instrument)
                    return i.DealGid;
            // The u suffix matters: both returns of the lambda must deduce the same type, or it
            // does not compile.
            return 0u;
        };
        // The partner firm's account on the stock market.
        File(19, kPartnerAccount, 23,
             {{2, I(4000 + kPartnerAccount)}, {3, I(FakeMarket::PartnerOrganId)}, {4, std::string("PART-01")},
              {15, I(1)}, {16, I(1)}, {17, I(1)}},
             kPartnerAccount);
        // The firm's own sides already carry these numbers in the market. The partner's sides
        // reuse them, and the shared number is what makes two records one deal: the reports expect
        // 3000001 for ALFA, then 3000002 and 3000003.
        const uint32_t first = FakeMarket::FirstDealNumber;
        // The partner's sides of the firm's deals on the three shares: the
        // firm bought 10 ALFA at 125.50, sold 20 BRVK at 43.20, bought 30
        // CEMN at 870.00.
        Deal(deals(kAlfa), 27, 1, kPartnerAccount, first, 1, 125.50, 10);
        // Direction is seen from the account's side, 1 for a sale and 0 for a purchase. The firm
        // sold BRVK, so the partner's side here is a purchase.
        Deal(deals(kBrvk), 27, 2, kPartnerAccount, first + 1, 0, 43.20, 20);
        Deal(deals(kCemn), 27, 3, kPartnerAccount, first + 2, 1, 870.00, 30);
        // The firm sold 5 ALFA at 126.00 to the partner.
        Deal(deals(kAlfa), 27, 4, FakeMarket::TradeAccountId, 3100001, 1, 126.00, 5);
        // The other half of 3100001: same number, price and quantity, opposite direction and the
        // partner's account. Changing one half alone would break the totals expected below.
        Deal(deals(kAlfa), 27, 5, kPartnerAccount, 3100001, 0, 126.00, 5);
        // A rejected deal is in no report.
        Deal(deals(kCemn), 27, 6, kPartnerAccount, 3100002, 1, 871.00, 99, 1);
        // Direct deals: the firm sold 100 BRVK at 44.00, settled on 4 March;
        // it bought 50 ALFA at 125.00, no settlement date.
        Deal(deals(kBrvk), 41, 7, FakeMarket::TradeAccountId, 3200001, 1, 44.00, 100, 0, "PARTNER",
             2026 << 16 | 3 << 8 | 4);
        // Each side of a direct deal names the other firm, so the partner's record says DEMO where
        // the firm's says PARTNER.
        Deal(deals(kBrvk), 41, 8, kPartnerAccount, 3200001, 0, 44.00, 100, 0, "DEMO", 2026 << 16 | 3 << 8 | 4);
        // The settlement date is left at its default of 0, which the direct certificate prints as
        // --.--.----.
        Deal(deals(kAlfa), 41, 9, FakeMarket::TradeAccountId, 3200002, 0, 125.00, 50, 0, "PARTNER");
        Deal(deals(kAlfa), 41, 10, kPartnerAccount, 3200002, 1, 125.00, 50, 0, "DEMO");

        TMainForm& form = ws->Form();
        ASSERT_TRUE(ws->Run([&] { return form.SessionCtl->State() == TConnection::csLoggedOn; }));
        ASSERT_TRUE(ws->Run([&] { return !TItemGroup::InFirstUpdate() && form.SessionCtl->FirstLoadDone(); }));
        // Every deal of the day: the market's seven and the ten filed here.
        const auto dealCount = [] {
            // Until the window's list exists the lookup gives null, which counts as zero deals and
            // keeps the wait going.
            const TWndInfo* list = TWndInfo::Get(kDeals, false);
            return list ? list->Count() : 0;
        };
        // The count must be exactly 17, so adding or dropping a Deal call above means changing
        // this number too.
        ASSERT_TRUE(ws->Run([&] { return dealCount() == 17; })) << dealCount();
        Sector = FindItem(2, FakeMarket::ShareSectorId);
        // The cast gives null both for a missing record and for one of another class, so the check
        // below covers both.
        Firm = dynamic_cast<TFirm*>(FindItem(10, FakeMarket::TraderFirmId));
        ASSERT_NE(Sector, nullptr);
        ASSERT_NE(Firm, nullptr);
    }
    // The forms are locals of the test body and are already destroyed when the workstation goes.
    // Sector and Firm must not be used after this.
    void TearDown() override { ws.reset(); }

    // Builds one record of the given type from a sparse set of field positions and hands it to the
    // server session. The account is kept on the record itself, apart from any account field among
    // the values.
    void File(uint32_t gid, uint32_t id, uint16_t type, const FakeValues& values, uint32_t account)
    {
        FakeRecord r;
        r.Gid = gid;
        r.Id = id;
        r.ObjType = type;
        r.Account = account;
        r.Fields = FakeCreateFields(FakeLayoutOf(type), values);
        ws->Session().CreateRecord(std::move(r));
    }
    // Files one side of a deal. n only makes the record id unique, while serial is the deal number
    // both sides share. The defaults describe a done deal with no counterparty name and no
    // settlement date.
    void Deal(uint32_t gid, uint16_t type, uint32_t n, uint32_t account, uint32_t serial, int direction,
              double price, int64_t quantity, int state = 0, const char* counterparty = "", uint32_t settles = 0)
    {
        FakeValues v{{dTrdAccID, I(account)}, {dSerial, I(serial)}, {dNumberText, std::to_string(serial)},
                     {dDirection, I(direction)}, {dPrice, price}, {dQuantity, I(quantity)}, {dState, I(state)},
                     {dUserNick, std::string(account == kPartnerAccount ? "partner" : "demo")},
                     {dTime, I(11 << 16)}, {dDate, I(kTradeDate)}, {dSettlDate, I(settles)}};
        // Only direct deals get the counterparty's name; for type 27 the argument is ignored.
        if (type == 41)
            v[dPartFirmName] = std::string(counterparty);
        File(gid, 3900000 + n, type, v, account);
    }

    std::unique_ptr<TDemoWorkstation> ws;
    TItem* Sector = nullptr;
    TFirm* Firm = nullptr;
    // Removed together with the fixture, so the PDFs do not outlive the test.
    QTemporaryDir out;
};

} // namespace

TEST_F(SummaryReports, EachReportPrintsTheSectorsDoneDealsWithTheirTotals)
{
    TSvodMForm money;
    TSvodDForm trades, directs;
    TSvidTForm certificate;
    TSvidDForm directCertificate;
    using Lines = std::vector<QStringList>;
    // Expected sums follow from the filed deals. For ALFA the firm bought 10 at 125.50 for 1
    // 255.00 and sold 5 at 126.00 for 630.00, and the partner mirrors it, so both money totals are
    // 1 885.00. The deals report counts each pair once: 10 + 5 + 20 + 30 gives 65, and the amounts
    // add up to 28 849.00.
    const struct {
        const char* Name;
        // A reference to a form declared above, so the forms must outlive the table.
        TSummaryForm& Form;
        // The forms take different Init arguments, so each case wraps its own call and the loop
        // can treat all forms alike.
        std::function<void()> Init;
        Lines Want;   // each a line holding these parts in order
        QStringList Absent;
    } cases[] = {
        {"svod_money_report", money, [&] { money.Init(Sector, 0); },
         {{"Сводная ведомость по денежным средствам (по торговым сделкам)"},
          {"Операции по (DM0001) ALFA DM0001"},
          {"DEMO", "10", "5", "630.00", "1 255.00"},
          {"PARTNER", "5", "10", "1 255.00", "630.00"},
          {"Итого:", "2", "15", "15", "1 885.00", "1 885.00"},
          {"Операции по (DM0002) BRVK DM0002"},
          {"Итого:", "2", "20", "20", "864.00", "864.00"},
          {"Операции по (DM0003) CEMN DM0003"},
          {"Итого:", "2", "30", "30", "26 100.00", "26 100.00"},
          {"Подпись"}},
         {"BND27", "99", "4 400.00"}},
        {"svod_deals_report", trades, [&] { trades.Init(Sector, 0); },
         {{"Сводная ведомость по заключенным торговым сделкам"},
          {"3000001", "DM0001", "ALFA", "PART-01", "PARTNER", "DEMO-01", "DEMO", "125.5000", "10", "1 255.00"},
          {"3100001", "DM0001", "ALFA", "DEMO-01", "DEMO", "PART-01", "PARTNER", "126.0000", "5", "630.00"},
          {"3000002", "DM0002", "BRVK", "DEMO-01", "DEMO", "PART-01", "PARTNER", "43.2000", "20", "864.00"},
          {"3000003", "DM0003", "CEMN", "PART-01", "PARTNER", "DEMO-01", "DEMO", "870.0000", "30", "26 100.00"},
          {"Итого:", "4", "65", "28 849.00"}},
         {"3100002", "3200001", "BND27"}},
        {"svod_direct_deals_report", directs, [&] { directs.Init(Sector, 1); },
         {{"Сводная ведомость по заключенным прямым сделкам"},
          {"3200001", "DM0002", "BRVK", "DEMO-01", "DEMO", "PART-01", "PARTNER", "44.0000", "100", "4 400.00"},
          {"3200002", "DM0001", "ALFA", "PART-01", "PARTNER", "DEMO-01", "DEMO", "125.0000", "50", "6 250.00"},
          {"Итого:", "2", "150", "10 650.00"}},
         {"3000001", "3100001"}},
        {"svid_trade_certificate", certificate, [&] { certificate.Init(Firm, Sector); },
         {{"Биржевое свидетельство № -BR"},
          {"Участник торгов:", "Demo Broker JSC"},
          {"Код:", "DEMO-BROKER"},
          {"Операции по DM0001", "ALFA DM0001"},
          {"3000001", "DEMO-01", "10", "1 255.00", "125.50"},
          {"3100001", "DEMO-01", "5", "630.00", "126.00"},
          {"Итого:", "2", "10", "5", "630.00", "1 255.00"},
          {"3000002", "DEMO-01", "20", "864.00", "43.20"},
          {"Итого:", "1", "0", "20", "864.00", "0.00"},
          {"3000003", "DEMO-01", "30", "26 100.00", "870.00"},
          {"Итого по купленным инструментам", "27 355.00"},
          {"Итого по проданным инструментам", "1 494.00"},
          // The account section: the firm's one account with done deals.
          {"Операции по DEMO-01"},
          {"ALFA DM0001", "DM0001", "10", "5"},
          {"BRVK DM0002", "DM0002", "0", "20"},
          {"CEMN DM0003", "DM0003", "30", "0"},
          {"Итого:", "40", "25"},
          {"трейдер участника торгов"}},
         {"PART-01", "DEMO-CONF", "3200001"}},
        {"svid_direct_certificate", directCertificate, [&] { directCertificate.Init(Firm, Sector); },
         {{"Биржевое свидетельство прямым сделкам № -BR"},
          {"Операции по DM0001", "ALFA DM0001"},
          {"3200002", "DEMO-01", "50", "6 250.00", "125.00", "PARTNER", "--.--.----"},
          {"Итого:", "1", "50", "0", "0.00", "6 250.00"},
          {"Операции по DM0002", "BRVK DM0002"},
          {"3200001", "DEMO-01", "100", "4 400.00", "44.00", "PARTNER", "04.03.2026"},
          {"Итого:", "1", "0", "100", "4 400.00", "0.00"},
          {"маклер биржи"}},
         {"3000001", "PART-01"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        c.Init();
        const QString pdf = out.filePath(QString(c.Name) + ".pdf");
        // A failed print stops the whole test, so the later reports are not tried.
        ASSERT_TRUE(c.Form.PrintToPdf(pdf));
        const QString text = PdfText(pdf);
        EXPECT_EQ(PdfPages(pdf), 1);
        // Exactly one line must match, so a row printed twice fails just as a missing one does.
        // Parts must therefore be specific enough to tell similar rows apart, such as the several
        // total lines.
        for (const QStringList& parts : c.Want)
            EXPECT_EQ(LinesWith(text, parts).size(), 1u) << parts.join(" | ").toStdString() << "\n"
                                                         << text.toStdString();
        for (const QString& absent : c.Absent)
            EXPECT_TRUE(LinesWith(text, {absent}).isEmpty()) << absent.toStdString();
        PdfPageOnePng(pdf, c.Name);
    }
}

}  // namespace
}  // namespace summary_reports_test
