#pragma once
#include <cstdint>
#include <functional>
#include <string>

// How a grid window orders and colours its rows; no widgets.

// The leading decimal number of a cell text once every blank is removed, "."
// the decimal point; 0 when the text starts with no number.
double CellNumber(const std::string& text);

// -1, 0 or 1 of two cell texts of a column of that sort kind: numbers for
// kinds 0, 2 and 3, dates for 5, text otherwise.
int CompareCells(uint8_t kind, const std::string& a, const std::string& b);

// Where a row with the key text goes among rows 0 to count - 1 of a grid
// sorted by a column of that kind: ascending, before the first greater row;
// descending, after the last greater row.  Numbers for kinds 0, 2 and 3,
// otherwise the texts' bytes.
int FindInsertRow(uint8_t kind, bool ascending, const std::string& key, int count,
                  const std::function<std::string(int row)>& cellAt);

// Windows RGB colours (0x00BBGGRR).
inline constexpr uint32_t clBlack = 0x000000;
inline constexpr uint32_t clWhite = 0xFFFFFF;
inline constexpr uint32_t clSilver = 0xC0C0C0;
inline constexpr uint32_t clDisabledRow = 0x999999;
inline constexpr uint32_t clNoColour = 0xFFFFFFFF; // "none"

// The text colour a row takes when it is written: silver (a disabled record)
// is drawn grey.
uint32_t WrittenRowColour(uint32_t recordColour);

// The current row's colour of a row whose text has that colour: unchanged in
// the active window, a lighter tint in an inactive one.
uint32_t ActiveRowTint(uint32_t colour, bool active, bool gradation);

// The current row's look: background, gradient end (none without
// gradation) and text colour.
struct TActiveRowLook {
    uint32_t Background = clWhite;
    uint32_t GradientEnd = clNoColour;
    uint32_t Text = clNoColour;
};
// For a row of that text colour (clNoColour: empty grid); highlight is the
// system highlight colour used without gradation.
TActiveRowLook ActiveRowLook(uint32_t rowColour, bool active, bool gradation, uint32_t highlight);
