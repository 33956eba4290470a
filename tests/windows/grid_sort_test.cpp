/*
 * Checks the grid functions that read a number from a cell's text, compare two cells, find where a
 * new row belongs and choose the current row's colours. The functions are called directly with
 * plain values, with no window or record behind them. Most checks run through a table of cases,
 * and each failure prints the case's text or colour, so that it can be told from its neighbours.
 */
#include "windows/grid_sort.h"

#include <gtest/gtest.h>

#include <vector>

TEST(GridSort, CellNumberReadsTheLeadingNumberWithoutBlanks)
{
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"1 234 567", 1234567}, {"1234567", 1234567}, {"-12.50 %", -12.5}, {" 3.25KZ", 3.25},
        {"abc", 0},             {"", 0},             {"7,5", 7},          {".5", 0.5},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(CellNumber(c.text), c.value) << c.text;
}

TEST(GridSort, CompareCellsFollowsTheColumnKind)
{
    // Each pair orders differently by kind: 9 is below 10 as a number, but "9" is above "10" as a
    // text because '9' follows '1'.
    EXPECT_LT(CompareCells(2, "9", "10"), 0);           // numbers
    EXPECT_GT(CompareCells(1, "9", "10"), 0);           // texts
    // Compared as texts these would go the other way, "31" after "01", so only reading day, month
    // and year gives this result.
    EXPECT_LT(CompareCells(5, "31/12/2025", "01/01/2026"), 0); // dates
    EXPECT_EQ(CompareCells(3, "1 000", "1000"), 0);
}

TEST(GridSort, InsertPlaceInASortedGrid)
{
    // Both lists hold an equal pair, which shows where a duplicate goes: "20" into the descending
    // list gives row 1, before its equals, while "BETA" into the ascending one gives row 3, after
    // them.
    const std::vector<std::string> descendingNumbers = {"30", "20", "20", "10"};
    const std::vector<std::string> ascendingTexts = {"ALFA", "BETA", "BETA", "GAMMA"};
    const struct {
        uint8_t kind;
        bool ascending;
        const std::vector<std::string>* rows;
        const char* key;
        int row;
    } cases[] = {
        {2, false, &descendingNumbers, "40", 0},  // above the first
        {2, false, &descendingNumbers, "5", 4},   // below the last: the end
        {2, false, &descendingNumbers, "20", 1},  // above the equal rows
        {2, false, &descendingNumbers, "2 0", 1}, // blanks between digits read alike
        {1, true, &ascendingTexts, "BAKER", 1},   // between two texts
        {1, true, &ascendingTexts, "BETA", 3},    // below the equal rows
        {1, true, &ascendingTexts, "ZULU", 4},
        {1, true, &ascendingTexts, "A", 0},
    };
    for (const auto& c : cases) {
        const auto& rows = *c.rows;
        EXPECT_EQ(FindInsertRow(c.kind, c.ascending, c.key, int(rows.size()),
                                [&](int r) { return rows[r]; }),
                  c.row)
            << c.key;
    }
    // With no rows the only place is 0, whatever the key.
    EXPECT_EQ(FindInsertRow(2, true, "1", 0, [](int) { return std::string(); }), 0);
}

TEST(GridSort, CurrentRowLook)
{
    // An arbitrary colour, so it turns up in a result only where the function passed it through:
    // an active window with gradation off.
    const uint32_t highlight = 0x123456;
    const struct {
        uint32_t row;
        bool active, gradation;
        TActiveRowLook look;
    } cases[] = {
        {0x0000FF, false, true, {0x8787FF, clWhite, clBlack}},   // red, inactive window
        {0x0000FF, true, true, {0x0000FF, clWhite, clBlack}},    // red, active window
        {clBlack, true, true, {0xFFB281, clWhite, clBlack}},
        {clBlack, true, false, {highlight, clNoColour, clWhite}},
        {clBlack, false, false, {0xE2D5D3, clNoColour, clWhite}},
        {clSilver, true, true, {clSilver, clWhite, clDisabledRow}},
        {clSilver, false, true, {0xDCDCDC, clWhite, clBlack}},
        {0x123123, false, true, {0x123123, clWhite, clBlack}},   // no tint of its own
        {clNoColour, true, true, {clWhite, clNoColour, clNoColour}}, // empty grid
    };
    for (const auto& c : cases) {
        const TActiveRowLook look = ActiveRowLook(c.row, c.active, c.gradation, highlight);
        EXPECT_EQ(look.Background, c.look.Background) << std::hex << c.row;
        EXPECT_EQ(look.GradientEnd, c.look.GradientEnd) << std::hex << c.row;
        EXPECT_EQ(look.Text, c.look.Text) << std::hex << c.row;
    }
    EXPECT_EQ(WrittenRowColour(clSilver), clDisabledRow);
    EXPECT_EQ(WrittenRowColour(0x0000FF), 0x0000FFu);
}
