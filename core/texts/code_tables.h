#pragma once
#include <array>
#include <string>

// Two 256-byte recoding tables in one 512-byte area: Windows-1251 to DOS code
// page 866 first, then 866 to Windows-1251.  Only the Cyrillic letters (and
// the number sign and the line-drawing characters from 866) change.
inline constexpr int CodeTableSize = 256;

// Fills the two tables into a 512-byte area.
void InitCodeTables(unsigned char* area);

// The program-wide area, filled at compile time, so that recoding works from
// the very start whatever the order of start-up.
extern const std::array<unsigned char, 2 * CodeTableSize> CodeTables;
extern const unsigned char* const WinToDosTable; // table 1
extern const unsigned char* const DosToWinTable; // table 2

// A text of the same length with every byte replaced by the table's byte at
// that index.
std::string Recode(const std::string& text, const unsigned char* table);
