// The reports' engine: the order in which bands print, their data steps,
// skipping, new pages, page numbers, and the PDF it writes.
#include "security/ui/band_report.h"

#include "reports/pdf_text.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace band_report_test {
namespace {

namespace {

// A report of groups with items: the items print before their group's
// total line, as the deal reports print them.
struct TGroupsReport {
    // The order of the members matters: the bands are made from Report and the labels from their
    // bands, so Report has to be built first. The handlers set in the constructor capture this, so
    // the object must stay where it was built.
    TBandReport Report;
    std::vector<std::vector<int>> Groups;
    size_t Group = 0, Item = 0;
    int Total = 0;
    TReportBand& Header = Report.NewBand(20);
    TReportBand& Footer = Report.NewBand(20);
    TReportBand& GroupBand = Report.NewBand(16);
    TReportBand& ItemBand = Report.NewBand(14);
    TReportBand& Summary = Report.NewBand(20);
    TReportLabel& ItemText = ItemBand.Label(20, 0, 100);
    TReportLabel& TotalText = GroupBand.Label(20, 0, 200);

    explicit TGroupsReport(std::vector<std::vector<int>> groups) : Groups(std::move(groups))
    {
        Header.Label(0, 0, 200, "Header of the page", 10, true);
        Footer.Label(0, 0, Report.Width(), {}, 10).PageNumber = true;
        Footer.Labels.back().Align = Qt::AlignHCenter;
        Summary.Label(0, 0, 200, "The end");
        Report.PageHeader = &Header;
        Report.PageFooter = &Footer;
        Report.Summary = &Summary;
        Report.Details = {&GroupBand};
        // The items of a group step first, while Group still names it; the total line's handler
        // then uses the finished sum and moves on.
        GroupBand.Child(ItemBand).PrintBefore = true;
        // Total needs no reset here, because the group handler zeroes it for every group, even one
        // whose line is skipped.
        Report.BeforePrint = [this] { Group = Item = 0; };
        GroupBand.NeedData = [this] { return Group < Groups.size(); };
        ItemBand.NeedData = [this] {
            // Relies on the group's NeedData having returned true first, which keeps Group inside
            // the vector.
            if (Item >= Groups[Group].size())
                return false;
            const int value = Groups[Group][Item++];
            ItemText.Text = QString("item %1").arg(value);
            Total += value;
            return true;
        };
        GroupBand.BeforePrint = [this] {
            // Taken before Group moves on; afterwards it would describe the next group, or index
            // past the end after the last one.
            const bool any = !Groups[Group].empty();
            TotalText.Text = QString("total of group %1: %2").arg(Group + 1).arg(Total);
            Total = 0;
            Item = 0;
            // Moves on for an empty group too, or NeedData would go on returning true for the same
            // group.
            ++Group;
            return any; // an empty group prints no total line
        };
    }
};

} // namespace

TEST(BandReport, SubDetailsPrintBeforeTheirMasterAndSkippedBandsLeaveNoLine)
{
    TGroupsReport groups({{1, 2}, {}, {5}});
    groups.Report.Prepare();
    ASSERT_EQ(groups.Report.PageCount(), 1);
    // Group 2 is empty but still uses up its number, so the second total printed is group 3's. The
    // last text is the footer's page number.
    EXPECT_EQ(groups.Report.PageTexts(0),
              QStringList({"Header of the page", "item 1", "item 2", "total of group 1: 3", "item 5",
                           "total of group 3: 5", "The end", "1"}));
    // A second run starts again from the first record with the same result.
    groups.Report.Prepare();
    EXPECT_EQ(groups.Report.PageTexts(0).size(), 8);
}

TEST(BandReport, BandsFlowOverPagesWithTheHeaderAndNumberOnEach)
{
    std::vector<int> many(100);
    for (int i = 0; i < 100; ++i)
        many[size_t(i)] = i;
    TGroupsReport groups({many});
    groups.Report.Prepare();
    ASSERT_GT(groups.Report.PageCount(), 1);
    for (int page = 0; page < groups.Report.PageCount(); ++page) {
        const QStringList texts = groups.Report.PageTexts(page);
        EXPECT_EQ(texts.front(), "Header of the page");
        EXPECT_EQ(texts.back(), QString::number(page + 1));
    }
    // The items 0 to 99 add up to 4950, so the sum must carry over the page breaks.
    EXPECT_TRUE(groups.Report.PageTexts(groups.Report.PageCount() - 1).contains("total of group 1: 4950"));

    QTemporaryDir dir;
    const QString pdf = dir.filePath("groups.pdf");
    ASSERT_TRUE(groups.Report.PrintToPdf(pdf));
    const QString text = PdfText(pdf);
    EXPECT_EQ(PdfPages(pdf), groups.Report.PageCount());
    EXPECT_EQ(LinesWith(text, {"item 99"}).size(), 1);
    EXPECT_EQ(LinesWith(text, {"total of group 1: 4950"}).size(), 1);
    EXPECT_EQ(LinesWith(text, {"Header of the page"}).size(), size_t(groups.Report.PageCount()));
}

TEST(BandReport, ANewPageBandStartsEachRecordOnItsOwnPageAndARunawayStepIsStopped)
{
    TBandReport report;
    // NeedData sees 3, 2 and 1 and stops at 0: three records on three pages, so the first record
    // leaves no blank page before it.
    int left = 3;
    TReportBand& band = report.NewBand(10);
    band.NewPage = true;
    band.NeedData = [&left] { return left-- > 0; };
    report.Details = {&band};
    report.Prepare();
    EXPECT_EQ(report.PageCount(), 3);

    band.NewPage = false;
    // This step never runs out of records, so Prepare can end only by throwing.
    band.NeedData = [] { return true; };
    EXPECT_THROW(report.Prepare(), std::exception);
}

}  // namespace
}  // namespace band_report_test
