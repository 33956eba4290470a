/*
 * Runs the grid window over a group of records and checks its search, paging, export and column
 * layout, then the text rewriting used by the export on its own. A test fills the group through
 * Add(), opens a window on it with Open(), acts on the window as its menu or footer would, and
 * reads the result from the model, the exported files or the settings. Windows opened in one test
 * share one host, and its ini file carries the column layout from a closed window to the next.
 */
#include "windows/grid_export.h"
#include "windows/mdi_child.h"

#include "core/model/session_values.h"
#include "core/model/wnd_info.h"
#include "grid_test_support.h"
#include "platform/codepage.h"

#include <QFile>
#include <QHeaderView>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

namespace grid_tools_test {
namespace {

namespace {

class GridToolsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Registers the record classes once per run and returns at once on later calls. It has to
        // come before Add(), which asks the registry for a record of type 241.
        RegisterGridRecords();
        // The session is global, so TearDown() sets these three values back for the tests that
        // follow.
        Session().IsLoggedOn = true;
        Session().CurUserType = 3;
        Session().CurUserNick = "demo";
        TItemGroup::ResetUpdates();
        deals = new TItemGroup(900, 14, nullptr);
        deals->EndRefresh();
    }
    void TearDown() override
    {
        // The loop ends because a deleted group leaves Groups(). Windows are locals of the test
        // body, so they are already gone when the group they show is deleted here.
        while (!TItemGroup::Groups().empty())
            delete TItemGroup::Groups().back();
        TItemGroup::ResetUpdates();
        Session().IsLoggedOn = false;
        Session().CurUserType = 0;
        Session().CurUserNick.clear();
    }
    TDealRec* Add(uint32_t id, const std::string& title, int value)
    {
        // The cast is unchecked: 241 must stay the type number of TDealRec.
        auto* r = static_cast<TDealRec*>(TItemReg::NewItem(241, id, deals));
        // The fields are filled before the record joins the group, so the group never holds a
        // half-made one.
        r->Title = title;
        r->Value = value;
        deals->Add(r);
        return r;
    }
    std::unique_ptr<TMDIChild> Open()
    {
        return std::make_unique<TMDIChild>(host, 0, deals, deals->WndInfo());
    }
    static QByteArray Read(const QString& path)
    {
        QFile f(path);
        // A file that cannot be opened reads as empty, so a missing export fails the content
        // checks.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Must stay above host, whose ini path is made from this folder while the fixture is being
    // built.
    QTemporaryDir dir;
    TFakeChildHost host{dir.filePath("VELT.ini").toStdString()};
    TItemGroup* deals = nullptr;
};

TEST_F(GridToolsTest, SearchesByPrefixInAHundredThousandRows)
{
    // 100000 records make 100 pages, so a page holds 1000 rows. The padded titles N00000 to N99999
    // sort as texts in the order of their values, which makes the first hit of a prefix
    // predictable.
    for (int i = 0; i < 100000; ++i) {
        char title[16];
        std::snprintf(title, sizeof title, "N%05d", i);
        Add(i + 1, title, i);
    }
    auto w = Open();
    ASSERT_EQ(w->PageCount(), 100);
    // "N0012" fits N00120 to N00129, ten rows. "N0" fits N00000 to N09999, 10000 rows on 10 pages.
    // "12 3" fits the shown values "12 300" to "12 399", 100 rows. With no hit one page with one
    // blank row remains, hence the count of 0 beside the 1 page.
    const struct {
        bool byTitle;       // the user sorted by the title column
        std::string prefix;
        int count, pages;
        std::string first;  // the first row's title
    } cases[] = {
        {true, "N0012", 10, 1, "N00120"},
        {true, "N0", 10000, 10, "N00000"},
        {true, "n01", 0, 1, " "},          // case matters
        {false, "12 3", 100, 1, "N12300"},  // the default search column: the value ("12 300")
        {false, "X", 0, 1, " "},
    };
    for (const auto& c : cases) {
        // Sorts only once for all the title cases, which therefore have to stand first in the
        // table.
        if (c.byTitle && w->SortColumn() == 0)
            w->SortByColumn(w->Model->ColumnOfID(2));
        // A fresh window drops the sort and with it the title as search column. The new window is
        // made before the old one is destroyed.
        if (!c.byTitle && w->SortColumn() != 0)
            w = Open();
        // Leaves the first page in the opening case, so that PageIndex() being 0 below shows that
        // a search goes back to it.
        w->GoToPage(3);
        w->sgListSearchEditChange(c.prefix);
        EXPECT_EQ(w->SearchCount(), c.count) << c.prefix;
        EXPECT_EQ(w->PageCount(), c.pages) << c.prefix;
        EXPECT_EQ(w->PageIndex(), 0);
        EXPECT_EQ(w->Model->CellText(0, w->Model->ColumnOfID(2)), c.first) << c.prefix;
        EXPECT_EQ(w->Model->rowCount(), std::max(1, std::min(c.count, TMDIChild::PageSize)));
    }
    // A record added while searching is matched too.
    w->sgListSearchEditChange("7 777 777");
    // Add() puts the record into the group and AddRow() tells the window about it. Its value is
    // shown as "7 777 777", and the earlier values end at 99999, so it is the only hit.
    w->AddRow(Add(200000, "X1", 7777777));
    EXPECT_EQ(w->SearchCount(), 1);
    w->sgListSearchFooterClose();
    EXPECT_EQ(w->SearchText(), "");
    // 100001 records need a page more than 100.
    EXPECT_EQ(w->PageCount(), 101);
    EXPECT_EQ(w->PageIndex(), 0);
}

TEST_F(GridToolsTest, ExportsEveryRecordAsTextAndThePageAsHtml)
{
    const std::string name = W1251("Пётр Иванов: счёт");
    for (int i = 0; i < 2500; ++i)
        Add(i + 1, i == 0 ? name : "R" + std::to_string(i), 1234567);
    auto w = Open();
    w->GoToPage(1);
    w->SortByColumn(w->Model->ColumnOfID(2));
    // Fits R2, R20 to R29, R200 to R299 and R2000 to R2499, 611 rows in all, so every hit fits on
    // one page.
    w->sgListSearchEditChange("R2");
    const QString text = dir.filePath("out.txt"), sheet = dir.filePath("out.xls"),
                  html = dir.filePath("out.htm");
    ASSERT_TRUE(w->ExportTo(text.toStdString(), 1));
    ASSERT_TRUE(w->ExportTo(sheet.toStdString(), 2));
    ASSERT_TRUE(w->ExportTo(html.toStdString(), 3));

    // Text: the header and every record whatever the search and the page.
    const QByteArray bytes = Read(text);
    const QList<QByteArray> lines = bytes.split('\n');
    ASSERT_EQ(lines.size(), 2502); // the last line break leaves an empty tail
    EXPECT_TRUE(lines[1].startsWith(QByteArray::fromStdString(name + "\t1 234 567\t")));
    // The last line is the last record added. Sorted by title, R2499 would stand before R999, so
    // the text export keeps the order of the group and not that of the window.
    EXPECT_TRUE(lines[2500].startsWith("R2499\t1 234 567\t"));
    // Tabs stand between the columns only, hence one fewer than there are columns.
    EXPECT_EQ(lines[0].count('\t'), w->Columns().Count() - 1);

    // Spreadsheet: parsed back, numbers without group blanks, Cyrillic intact.
    QStringDecoder cp1251("windows-1251");
    const QByteArray sheetBytes = Read(sheet);
    EXPECT_TRUE(sheetBytes.startsWith("<head><meta http-equiv=\"content-type\" content=\"text/html; "
                                      "charset=windows-1251\" /></head>\n"));
    // The spreadsheet form drops the final line break that the HTML form keeps.
    EXPECT_FALSE(sheetBytes.endsWith("\r\n"));
    const QString sheetText = cp1251(sheetBytes);
    // Takes cells that hold plain text only; the second group is that text.
    QRegularExpression cell("<td class=\"(\\w+)\">([^<]*)</td>");
    QStringList values;
    for (auto it = cell.globalMatch(sheetText); it.hasNext();)
        values << it.next().captured(2);
    EXPECT_TRUE(values.contains("1234567"));
    EXPECT_TRUE(values.contains("R2")); // the search narrows the page shown
    EXPECT_FALSE(values.contains(QString::fromUtf8("Пётр Иванов: счёт")));

    // HTML: the page as shown, declaring its code page.
    w->sgListSearchFooterClose();
    // The search had kept the Cyrillic name off the page, so the page is exported again once the
    // search is closed.
    ASSERT_TRUE(w->ExportTo(html.toStdString(), 3));
    const QString htmlText = cp1251(Read(html));
    EXPECT_TRUE(htmlText.contains("charset=windows-1251"));
    EXPECT_TRUE(htmlText.contains(QString::fromUtf8(">Пётр Иванов: счёт<")));
    EXPECT_TRUE(htmlText.contains(">1 234 567<"));
    EXPECT_TRUE(htmlText.endsWith("\r\n"));
}

TEST(GridExportForms, RewritesByTheRules)
{
    // Each punctuation mark becomes one underscore and blanks stay, so the length does not change.
    // Cyrillic letters, single bytes above 127 in this code page, must come through untouched.
    const struct {
        std::string in, caption;
    } captions[] = {
        {"Price, 5% (max)", "Price_ 5_ _max_"},
        {"a.b:c;d!e?f-g+h*i/j[k]l{m}n<o>p&q^r$s#t@u~v`w'x\"y", "a_b_c_d_e_f_g_h_i_j_k_l_m_n_o_p_q_r_s_t_u_v_w_x_y"},
        {W1251("Объём торгов"), W1251("Объём торгов")},
    };
    for (const auto& c : captions)
        EXPECT_EQ(ExportHeaderCaption(c.in), c.caption);

    const std::string head = "<head><meta http-equiv=\"content-type\" content=\"text/html; "
                             "charset=windows-1251\" /></head>\n";
    // The head is put before every body, even an empty one. Blanks inside "1 234 567" go, but in
    // "a b: c d" only those before the colon do. The final two characters are cut off as the line
    // break, so "x", shorter than that, leaves nothing.
    const struct {
        std::string html, body;
    } cases[] = {
        {"<td class=\"n\">1 234 567</td>\r\n", "<td class=\"n\">1234567</td>"},
        {"<td class=\"n\">a b: c d</td>\r\n", "<td class=\"n\">ab: c d</td>"},
        {"<td class=\"c1\">a b</td><td class=\"c2\">c d</td>\r\n", "<td class=\"c1\">a b</td><td class=\"c2\">c d</td>"},
        {"<tr> 1 2 </tr>\r\n", "<tr> 1 2 </tr>"}, // a tag not ending with a quote
        {"x", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SpreadsheetFromHtml(c.html), head + c.body) << c.html;
}

TEST_F(GridToolsTest, HiddenAndRestoredColumnsSurviveReopening)
{
    Add(1, "A", 1);
    const QHeaderView* header = nullptr;
    // Looks a column up by its id, since its place in the table is not the id and column 0 holds
    // the row numbers.
    auto hidden = [&](TMDIChild& w, int id) {
        header = w.sgList->horizontalHeader();
        return header->isSectionHidden(w.Model->ColumnOfID(id));
    };
    {
        auto w = Open();
        w->PM2ColHideClick(w->Model->ColumnOfID(4));
        w->PM2ColHideClick(0); // the number column stays
        EXPECT_TRUE(hidden(*w, 4));
        EXPECT_FALSE(hidden(*w, 2));
        // Closing has to come before the block ends and the window is destroyed, because the next
        // Open() expects the layout in the ini file.
        w->CloseWindow(true);
    }
    {
        auto w = Open();
        EXPECT_TRUE(hidden(*w, 4));
        // The default is the opposite of the expected value, here and for "Vsb2" below, so a key
        // that was never written fails the check.
        EXPECT_EQ(host.Ini.ReadInteger(w->LayoutSection(), "Vsb4", 0), 1);
        w->ShowColumns({}); // nothing chosen: nothing changes
        EXPECT_TRUE(hidden(*w, 4));
        // ShowColumns() takes indexes into Columns(), while PM2ColHideClick() takes columns of the
        // model; the two are looked up by different calls.
        w->ShowColumns({w->Columns().IndexOfID(4)});
        EXPECT_FALSE(hidden(*w, 4));
        w->PM2ColHideClick(w->Model->ColumnOfID(2));
        w->PM2ColHideClick(w->Model->ColumnOfID(4));
        w->PM2ByDefaultClick();
        EXPECT_FALSE(hidden(*w, 2));
        EXPECT_FALSE(hidden(*w, 4));
        // Read before CloseWindow(), so the restored layout must already be in the ini file by
        // now.
        EXPECT_EQ(host.Ini.ReadInteger(w->LayoutSection(), "Vsb2", 1), 0);
        w->PM2BySearchClick();
        EXPECT_TRUE(w->SearchFooterShown());
        w->PM2BySearchClick();
        EXPECT_FALSE(w->SearchFooterShown());
        w->CloseWindow(true);
    }
    auto w = Open();
    EXPECT_FALSE(hidden(*w, 2));
    EXPECT_FALSE(hidden(*w, 4));
}

} // namespace

}  // namespace
}  // namespace grid_tools_test
