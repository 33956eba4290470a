// The transit report: the server's code page 866 text in the fixed-width
// face, its pages and zoom, printed to PDF and read back.
#include "security/ui/transit_report.h"

#include "platform/codepage.h"
#include "reports/pdf_text.h"
#include "reports/report_files.h"

#include <QLineEdit>
#include <QPrintPreviewWidget>
#include <QSpinBox>
#include <QTest>
#include <gtest/gtest.h>

namespace transit_report_test {
namespace {

namespace {
// The received text: Cyrillic, the box-drawing frame of 866, an empty line,
// and a final line feed.
std::string ReportBytes(int extraLines)
{
    std::string text = codepage::Utf8ToCp866("Отчет по транзитному приказу 42") + "\r\n";
    text += "\xC9\xCD\xCD\xBB\r\n";   // double frame: top
    // The space after \xB3 also ends the hex escape; a digit directly behind it would be read as
    // part of the same escape.
    text += "\xB3 1 \xB3\r\n";        // single frame: sides
    text += "\r\n";                   // kept
    for (int i = 0; i < extraLines; ++i)
        text += "line " + std::to_string(i + 1) + "\r\n";
    // Ends in a bare line feed, unlike the CR LF of the other lines; this is the one expected to
    // show as a blank after the last word.
    text += codepage::Utf8ToCp866("Итого") + "\n";
    return text;
}

incomingfile Image(const TReportFolder& folder, const std::string& bytes)
{
    const std::string path = folder.Root + "transit.txt";
    // The temporary stream closes at the end of this statement, so the bytes are on disk before
    // incomingfile opens the path. Binary mode keeps the CR LF pairs as written. A second call in
    // the same folder overwrites the file.
    std::ofstream(path, std::ios::binary) << bytes;
    return incomingfile(path);
}
} // namespace

TEST(TransitReport, TheTextIsReadableWithItsFramesAsPlainCharactersAndEmptyLinesKept)
{
    TReportFolder folder;
    incomingfile image = Image(folder, ReportBytes(0));
    TFormTransitReport form;
    form.FillReport(image);
    // Five entries for the five lines of ReportBytes(0). The frame's top counts towards the size,
    // but its text is not compared; its characters are checked one by one further down.
    const std::vector<std::string> expected = {W1251("Отчет по транзитному приказу 42"), "=====", "| 1 |", "",
                                               W1251("Итого") + " "};
    ASSERT_EQ(form.MemoLines().size(), expected.size());
    EXPECT_EQ(form.MemoLines()[0], expected[0]);
    EXPECT_EQ(form.MemoLines()[2].substr(0, 5), "| 1 |");
    EXPECT_EQ(form.MemoLines()[3], "");
    EXPECT_EQ(form.MemoLines()[4], expected[4]); // the final line feed shows as a blank
    for (char c : form.MemoLines()[1])
        EXPECT_TRUE(c == '=' || c == '-' || c == '|' || c == ' ') << form.MemoLines()[1];

    form.QuickRep1.Prepare();
    const QString pdf = folder.Pdf("transit.pdf");
    ASSERT_TRUE(form.QuickRep1.PrintToPdf(pdf));
    const QString text = PdfText(pdf);
    EXPECT_EQ(LinesWith(text, {"Отчет по транзитному приказу 42"}).size(), 1u);
    EXPECT_EQ(LinesWith(text, {"| 1 |"}).size(), 1u);
    EXPECT_EQ(LinesWith(text, {"Итого"}).size(), 1u);
}

TEST(TransitReport, APageNumberPastTheEndShowsTheLastPageAndTheZoomFollowsThePreview)
{
    TReportFolder folder;
    // 150 numbered lines and the five fixed ones make 155, enough for the three pages or more
    // required below.
    incomingfile image = Image(folder, ReportBytes(150));
    TFormTransitReport form;
    form.FillReport(image);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    const int pages = form.QuickRep1.PageCount();
    ASSERT_GE(pages, 3);
    EXPECT_EQ(form.LabQtyPage->text(), QString("[%1]").arg(pages));
    EXPECT_EQ(form.EditPage->text(), "1");

    struct Case {
        const char* Typed;
        QString Shown;
    };
    // 99 stands for a page past the end, so the report must stay shorter than that. 0 tests the
    // lower bound, which is page 1. The case "2" comes last because the check after the loop goes
    // on from page 2.
    const Case cases[] = {{"99", QString::number(pages)}, {"0", "1"}, {"2", "2"}};
    for (const Case& c : cases) {
        // Key clicks add to the text already there, so without clearing, the next case would be
        // typed behind the previous page number.
        form.EditPage->clear();
        QTest::keyClicks(form.EditPage, c.Typed);
        EXPECT_EQ(form.EditPage->text(), c.Shown) << c.Typed;
        EXPECT_EQ(form.QRPreview1->currentPage(), c.Shown.toInt());
    }
    // Text that is no number is left alone.
    QTest::keyClicks(form.EditPage, "x");
    EXPECT_EQ(form.EditPage->text(), "2x");
    EXPECT_EQ(form.UpDownPage->value(), 2);

    form.UpDownZoom->setValue(150);
    EXPECT_EQ(form.EditZoom->text(), "150");
    // The field holds percent and the preview a factor: 150 becomes 1.5.
    EXPECT_NEAR(form.QRPreview1->zoomFactor(), 1.5, 0.01);
    // The fitted zoom depends on the window's size, so no number is expected, just that the field
    // and UpDownZoom agree.
    form.ZoomFitClick();
    EXPECT_EQ(form.EditZoom->text().toInt(), form.UpDownZoom->value());

    const QString pdf = folder.Pdf("transit_pages.pdf");
    ASSERT_TRUE(form.QuickRep1.PrintToPdf(pdf));
    // The page count was taken before the zoom changed; the PDF must still have as many pages, so
    // zooming may not alter the layout.
    EXPECT_EQ(PdfPages(pdf), pages);
    PdfPageOnePng(pdf, "transit_report");
    if (!qEnvironmentVariableIsEmpty("VELT_DOCS_DIR"))
        form.grab().save(qEnvironmentVariable("VELT_DOCS_DIR") + "/transit_report_form.png");
}

}  // namespace
}  // namespace transit_report_test
