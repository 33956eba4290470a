#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "core/columns/column.h"
#include "platform/exception.h"
#include "core/texts/texts.h"
#include "platform/codepage.h"

namespace column_test {
namespace {

namespace {

TEST(ColumnTest, PlainCopyKeepsOnlyTheLayout)
{
    std::string name = "Bond";
    TStrColumn column(9, 63, &name, 15);
    TColumn1 copy(column);
    EXPECT_EQ(copy.ColID(), 9);
    EXPECT_EQ(copy.Mask(), 63u);
    EXPECT_EQ(copy.Kind(), ckText);
    EXPECT_EQ(copy.Width(), 15);
    EXPECT_EQ(copy.Align(nullptr), caLeft);
    for (const std::function<void()>& ask : std::initializer_list<std::function<void()>>{
             [&] { copy.Contents(nullptr); }, [&] { copy.Text(nullptr); }}) {
        try {
            ask();
            ADD_FAILURE() << "a plain column gave a text";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message, "TColumn1 can't have contents");
        }
    }
}

// Which user types see a column in which windows, for every mask in use.
TEST(ColumnTest, VisibleExactlyWhereTheMaskAllows)
{
    const int userTypes[] = {1, 2, 3, 4, 6, 7};
    struct Case {
        uint32_t mask;
        const char* allGroups; // per user type above: 1 shown, 0 hidden
        const char* oneGroup;
    };
    const Case cases[] = {
        {0xFFFFFFFF, "111111", "111111"},
        {27, "110100", "110100"},  // root, operator, confirming user
        {63, "111110", "111110"},  // not the i-trader
        {111, "111111", "000000"}, // only windows over all groups
        {124, "001111", "001111"}, // not root or operators
    };
    for (const Case& c : cases) {
        TColumn1 column(2, 10, ckText, c.mask);
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(column.Visible(ColumnViewSet(userTypes[i], false)), c.allGroups[i] == '1')
                << "mask " << c.mask << " user type " << userTypes[i] << " all groups";
            EXPECT_EQ(column.Visible(ColumnViewSet(userTypes[i], true)), c.oneGroup[i] == '1')
                << "mask " << c.mask << " user type " << userTypes[i] << " one group";
        }
    }
    EXPECT_EQ(ColumnViewSet(3, false), 4u | 8u);
    EXPECT_EQ(ColumnViewSet(7, true), 64u | 16u);
    // No user logged on: only the scope bit is asked.
    EXPECT_EQ(ColumnViewSet(0, true), 16u);
}

struct TextCase {
    const char* what;
    std::shared_ptr<TColumn1> column;
    std::string contents;
    int align;
};

void CheckTexts(const std::vector<TextCase>& cases)
{
    for (const TextCase& c : cases) {
        EXPECT_EQ(c.column->Contents(nullptr), c.contents) << c.what;
        EXPECT_EQ(c.column->Text(nullptr), c.contents) << c.what;
        EXPECT_EQ(c.column->Align(nullptr), c.align) << c.what;
    }
}

TEST(ColumnTest, TextAndCodeKinds)
{
    const uint8_t saved = TextSettings().LanguageRus;
    std::string name = W1251("Облигация");
    int8_t code0 = 0, code1 = 1, code2 = 2, code127 = 127, codeMinus = -1, state5 = 5;
    uint8_t off = 0, on = 1, on200 = 200;
    std::string rus = W1251("Рубль"), eng = "Rouble";
    uint8_t rights3 = 3, rights2 = 2, rights0 = 0, rights12 = 12, rights8 = 8, rights4 = 4;
    const std::string state = "-CATatX----xX-a---FUAfuaPFFBb-----";

    TextSettings().LanguageRus = 2; // not Russian for the text table, Russian for these fields
    CheckTexts({
        {"str", std::make_shared<TStrColumn>(2, 0, &name, 20), name, caLeft},
        {"str 9", std::make_shared<TStrColumn>(9, 0, &name, 20), name, caCenter},
        {"B", std::make_shared<TCharColumn>(43, 0, &code0, "BS"), "B", caCenter},
        {"S", std::make_shared<TCharColumn>(43, 0, &code1, "BS"), "S", caCenter},
        {"past the end", std::make_shared<TCharColumn>(43, 0, &code2, "BS"), "S", caCenter},
        {"127", std::make_shared<TCharColumn>(43, 0, &code127, "BS"), "S", caCenter},
        {"negative", std::make_shared<TCharColumn>(43, 0, &codeMinus, "BS"), "S", caCenter},
        {"state 5", std::make_shared<TCharColumn>(57, 0, &state5, state), "t", caCenter},
        {"flag off", std::make_shared<TBoolColumn>(12, 0, &off, " X"), " ", caCenter},
        {"flag on", std::make_shared<TBoolColumn>(12, 0, &on, " X"), "X", caCenter},
        {"flag 200", std::make_shared<TBoolColumn>(12, 0, &on200, "-+"), "+", caCenter},
        {"rus-eng", std::make_shared<TRusEngColumn>(2, 0, &rus, &eng, 20), rus, caLeft},
        {"char int", std::make_shared<TCharIntColumn>(33, 0, &codeMinus), "-1", caCenter},
        {"rt2 set", std::make_shared<TRt2Column>(37, 0, &rights2, 2), "+", caCenter},
        {"rt2 clear", std::make_shared<TRt2Column>(37, 0, &rights2, 4), "", caCenter},
        {"rt3 3/3", std::make_shared<TRt3Column>(186, 0, &rights3, 3), "Y", caCenter},
        {"rt3 2/3", std::make_shared<TRt3Column>(186, 0, &rights2, 3), "N", caCenter},
        {"rt3 0/3", std::make_shared<TRt3Column>(186, 0, &rights0, 3), "", caCenter},
        {"rt3 12/12", std::make_shared<TRt3Column>(186, 0, &rights12, 12), "Y", caCenter},
        {"rt3 8/12", std::make_shared<TRt3Column>(186, 0, &rights8, 12), "N", caCenter},
        {"rt3 0/12", std::make_shared<TRt3Column>(186, 0, &rights0, 12), "", caCenter},
        {"rt3 4/12", std::make_shared<TRt3Column>(186, 0, &rights4, 12), "Y", caCenter},
        {"rt3 3/12", std::make_shared<TRt3Column>(186, 0, &rights3, 12), "", caCenter},
    });
    TextSettings().LanguageRus = 0;
    EXPECT_EQ(TRusEngColumn(2, 0, &rus, &eng, 20).Contents(nullptr), "Rouble");

    // Kinds and widths fixed by the classes.
    EXPECT_EQ(TStrColumn(2, 0, &name, 20).Kind(), ckText);
    EXPECT_EQ(TCharColumn(43, 0, &code0, "BS").Kind(), ckCode);
    EXPECT_EQ(TCharColumn(43, 0, &code0, "BS").Width(), 3);
    EXPECT_EQ(TBoolColumn(12, 0, &on, " X").Kind(), ckFlag);
    EXPECT_EQ(TBoolColumn(12, 0, &on, " X").Width(), 3);
    EXPECT_EQ(TCharIntColumn(33, 0, &code0).Width(), 4);
    EXPECT_EQ(TCharIntColumn(33, 0, &code0).Kind(), ckText);
    EXPECT_EQ(TRt2Column(37, 0, &rights0, 1).Kind(), ckCode);
    EXPECT_EQ(TRt3Column(186, 0, &rights0, 3).Width(), 5);
    TextSettings().LanguageRus = saved;
}

TEST(ColumnTest, TextOrderIsByteOrder)
{
    std::string a = "Zeta", b = W1251("Альфа"), c = "Zeta";
    TStrColumn ca(2, 0, &a, 10), cb(2, 0, &b, 10), cc(2, 0, &c, 10);
    // Cyrillic bytes lie above ASCII.
    EXPECT_EQ(ca.CompareTo(nullptr, &cb, nullptr), -1);
    EXPECT_EQ(cb.CompareTo(nullptr, &ca, nullptr), 1);
    EXPECT_EQ(ca.CompareTo(nullptr, &cc, nullptr), 0);
    // The same order through a record's column.
    EXPECT_LT(TColumnRef(&ca, nullptr).CompareTo(TColumnRef(&cb, nullptr)), 0);
    EXPECT_GT(TColumnRef(&cb, nullptr).CompareTo(TColumnRef(&ca, nullptr)), 0);
    EXPECT_EQ(TColumnRef(&ca, nullptr).CompareTo(TColumnRef(&cc, nullptr)), 0);

    // A column that makes its text itself compares that text, not its field,
    // from either side.
    struct TShown : TStrColumn {
        using TStrColumn::TStrColumn;
        std::string Contents(TItem*) const override { return "Alpha"; }
    };
    std::string beta = "Beta";
    TStrColumn plain(2, 0, &beta, 10);
    TShown shown(2, 0, &a, 10); // the field says "Zeta"
    EXPECT_EQ(shown.CompareTo(nullptr, &plain, nullptr), -1);
    EXPECT_EQ(plain.CompareTo(nullptr, &shown, nullptr), 1);
}

} // namespace

}  // namespace
}  // namespace column_test
