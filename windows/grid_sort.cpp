/*
 * Turns cell texts into an order and row colours into the look of the current row, without
 * touching a widget or keeping state. CompareCells orders two cells, and FindInsertRow finds by
 * bisection where a new row goes in a grid that is already sorted. Both read number columns
 * through CellNumber, so they agree on what such a cell is worth. ActiveRowLook tints the colour
 * through ActiveRowTint first and then picks background and text from the tinted value.
 */
#include "windows/grid_sort.h"

#include "platform/codepage.h"

#include <QString>

#include <cstdlib>
#include <cstring>

double CellNumber(const std::string& text)
{
    std::string digits;
    digits.reserve(text.size());
    // Blanks may group the digits: "1 234.50" becomes "1234.50" and reads as 1234.5.
    for (char c : text)
        if (c != ' ')
            digits += c;
    // Read by hand: strtod would take the locale's decimal point, "inf" and hex.
    size_t i = 0;
    bool negative = false;
    if (i < digits.size() && (digits[i] == '-' || digits[i] == '+'))
        negative = digits[i++] == '-';
    double value = 0;
    bool any = false;
    for (; i < digits.size() && digits[i] >= '0' && digits[i] <= '9'; ++i, any = true)
        value = value * 10 + (digits[i] - '0');
    if (i < digits.size() && digits[i] == '.') {
        double scale = 0.1;
        for (++i; i < digits.size() && digits[i] >= '0' && digits[i] <= '9'; ++i, any = true) {
            value += (digits[i] - '0') * scale;
            scale /= 10;
        }
    }
    // A lone sign or point has no digit and counts as 0, while "12abc" stops at the letter and
    // gives 12.
    if (!any)
        return 0;
    return negative ? -value : value;
}

namespace {

int sign(double d) { return d < 0 ? -1 : (d > 0 ? 1 : 0); }

// A date cell "dd/mm/yyyy" (or with dots), and what follows it, as a sortable
// text "yyyymmdd" + rest; any other text stays as it is.
std::string DateKey(const std::string& text)
{
    int d, m, y, n = 0;
    // "05/03/2024 10:15" becomes "20240305 10:15", so byte order is date order. %n is stored only
    // once all three fields have matched, and marks where the rest begins.
    if (std::sscanf(text.c_str(), "%2d%*[./]%2d%*[./]%4d%n", &d, &m, &y, &n) == 3 && n > 0) {
        char key[16];
        std::snprintf(key, sizeof key, "%04d%02d%02d", y, m, d);
        return key + text.substr(n);
    }
    return text;
}

bool NumberKind(uint8_t kind) { return kind == 0 || kind == 2 || kind == 3; }

} // namespace

int CompareCells(uint8_t kind, const std::string& a, const std::string& b)
{
    if (NumberKind(kind))
        return sign(CellNumber(a) - CellNumber(b));
    if (kind == 5)
        return sign(DateKey(a).compare(DateKey(b)));
    return sign(QString::localeAwareCompare(codepage::FromCp1251(a), codepage::FromCp1251(b)));
}

// The rows must already be in the given order. Equal rows end up on different sides: key 20 among
// 10, 20, 20, 30 ascending gives 3, after its equals; among 30, 20, 20, 10 descending it gives 1,
// before them.
int FindInsertRow(uint8_t kind, bool ascending, const std::string& key, int count,
                  const std::function<std::string(int row)>& cellAt)
{
    auto compare = [&](int row) {
        // key against the row: < 0 key smaller.
        if (NumberKind(kind))
            return sign(CellNumber(key) - CellNumber(cellAt(row)));
        return sign(std::strcmp(key.c_str(), cellAt(row).c_str()));
    };
    // Ascending: the first row greater than the key.  Descending: after the
    // last row greater than the key, that is the first row not greater.
    int low = 0, high = count;
    while (low < high) {
        const int middle = (low + high) / 2;
        const int c = compare(middle);
        const bool goesBefore = ascending ? c < 0 : c >= 0;
        if (goesBefore)
            high = middle;
        else
            low = middle + 1;
    }
    return low;
}

uint32_t WrittenRowColour(uint32_t recordColour)
{
    return recordColour == clSilver ? clDisabledRow : recordColour;
}

uint32_t ActiveRowTint(uint32_t colour, bool active, bool gradation)
{
    if (active)
        return colour;
    // Exact values, blue byte first, so 0x0000FF is red. A colour not listed keeps its own value.
    switch (colour) {
    case 0x000000: return gradation ? 0xFFEBDE : 0xE2D5D3;
    case 0x000080: return 0x5C5C8C;
    case 0x0000FF: return 0x8787FF;
    case 0x008000: return 0x5E9C5E;
    case 0x008080: return 0x5AA2A2;
    case 0x00FF00: return 0xACFFAC;
    case 0x00FFFF: return 0xACFCFC;
    case 0x800000: return 0xA05252;
    case 0x800080: return 0xA663A6;
    case 0x808000: return 0xAAAA7D;
    case 0x808080: return 0xB4B4B5;
    case 0x999999: return 0xDCDCDC;
    case 0xC0C0C0: return 0xDCDCDC;
    case 0xFF0000: return 0xFC9090;
    case 0xFF00FF: return 0xFC8CFC;
    case 0xFFFF00: return 0xFFFFD2;
    default: return colour;
    }
}

TActiveRowLook ActiveRowLook(uint32_t rowColour, bool active, bool gradation, uint32_t highlight)
{
    TActiveRowLook look;
    if (rowColour == clNoColour)
        return look; // an empty grid: white, nothing else
    const uint32_t c = ActiveRowTint(rowColour, active, gradation);
    if (gradation) {
        look.GradientEnd = clWhite;
        look.Text = c == clSilver ? clDisabledRow : clBlack;
    } else {
        look.Text = clWhite;
    }
    // Black is left here only in the active window; an inactive black row was already tinted
    // above.
    look.Background = c == clBlack ? (gradation ? 0xFFB281 : highlight) : c;
    return look;
}
