/*
 * Builds two byte-translation tables at compile time and applies them to text by plain lookup.
 * Both directions sit back to back in CodeTables, and the two exported pointers address its
 * halves. InitCodeTables copies the same bytes into an area the caller owns, and Recode works with
 * whichever table it is handed.
 */
#include "core/texts/code_tables.h"

#include <array>
#include <cstring>

namespace {

using Area = std::array<unsigned char, 2 * CodeTableSize>;

constexpr Area buildTables()
{
    Area a{};
    unsigned char* toDos = a.data();
    unsigned char* toWin = a.data() + CodeTableSize;
    // Identity comes first, so ASCII and every byte not overridden below passes through unchanged.
    for (int i = 0; i < CodeTableSize; ++i)
        toDos[i] = toWin[i] = static_cast<unsigned char>(i);

    // Windows-1251 letters to 866.
    for (int i = 0xC0; i <= 0xDF; ++i) toDos[i] = static_cast<unsigned char>(i - 0x40); // А..Я
    // Lowercase letters need two shifts because 866 splits them: 0xEF goes to 0xAF, but 0xF0 goes
    // to 0xE0.
    for (int i = 0xE0; i <= 0xEF; ++i) toDos[i] = static_cast<unsigned char>(i - 0x40); // а..п
    for (int i = 0xF0; i <= 0xFF; ++i) toDos[i] = static_cast<unsigned char>(i - 0x10); // р..я
    toDos[0xA8] = 0xF0; // Ё
    toDos[0xB8] = 0xF1; // ё

    // 866 letters back to Windows-1251; frames become plain ASCII strokes.
    for (int i = 0x80; i <= 0x9F; ++i) toWin[i] = static_cast<unsigned char>(i + 0x40);
    for (int i = 0xA0; i <= 0xAF; ++i) toWin[i] = static_cast<unsigned char>(i + 0x40);
    for (int i = 0xE0; i <= 0xEF; ++i) toWin[i] = static_cast<unsigned char>(i + 0x10);
    toWin[0xF0] = 0xA8;
    toWin[0xF1] = 0xB8;
    toWin[0xFC] = 0xB9; // №
    // Many frame bytes share one stroke, so this direction cannot be undone by recoding back.
    for (int i : {0xB3, 0xB4, 0xB5, 0xB8, 0xB9, 0xBA, 0xBB, 0xBC, 0xBE, 0xBF, 0xC0,
                  0xC1, 0xC2, 0xC3, 0xC5, 0xC6, 0xC8, 0xC9, 0xCA, 0xCB, 0xCC, 0xCE,
                  0xCF, 0xD0, 0xD1, 0xD2, 0xD4, 0xD5, 0xD8, 0xD9, 0xDA})
        toWin[i] = '|';
    toWin[0xC4] = '-';
    toWin[0xCD] = '=';
    return a;
}

} // namespace

constinit const Area CodeTables = buildTables();
constinit const unsigned char* const WinToDosTable = CodeTables.data();
constinit const unsigned char* const DosToWinTable = CodeTables.data() + CodeTableSize;

void InitCodeTables(unsigned char* area)
{
    std::memcpy(area, CodeTables.data(), CodeTables.size());
}

std::string Recode(const std::string& text, const unsigned char* table)
{
    std::string out(text.size(), '\0');
    // Plain char may be signed; without the inner cast a Cyrillic byte would give a negative
    // index.
    for (size_t i = 0; i < text.size(); ++i)
        out[i] = static_cast<char>(table[static_cast<unsigned char>(text[i])]);
    return out;
}
