#pragma once
// Reading a positions file: an XML document with a Root of Account elements,
// each with a Code and Instrument elements of a Name and an InPosition.  The
// reader gives, in document order, the entries to add and the messages to
// show; it knows no records and no widgets.
#include "core/values/fix.h"

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

struct TXmlPosItem {
    // Not empty: a message to show (Windows-1251), and no entry.
    std::string Message;
    std::string Code, Name; // as stored in the file, Windows-1251
    TFix2 Value;
};

struct TXmlPosFile {
    // False: Items holds the one message of a file that could not be read.
    bool Loaded = false;
    std::vector<TXmlPosItem> Items;
};

// Bounds of what a file may hold: its size, its entries and messages
// together, and the length of a position text.
inline constexpr size_t MaxXmlPosFileSize = 16u << 20;
inline constexpr size_t MaxXmlPosEntries = 100000;
inline constexpr size_t MaxPositionTextLength = 32;

// A position: an optional "-", then digits with at most one "." among or
// after them ("-5", "5.", "007", ".5"); nothing else, no blanks, no sign "+",
// no exponent, no comma, and at most MaxPositionTextLength characters.
bool IsPositionNumber(const std::string& text);

// The file's bytes; pathText names it in the message of a file that cannot
// be parsed.  A file in an 8-bit encoding is read byte for byte (an encoding
// named in its declaration is not applied); a file with a byte-order mark
// or in UTF-16 or UTF-32 has its texts converted to Windows-1251.  No
// document type or external entity is read.
TXmlPosFile ReadXmlPos(const char* data, size_t size, const std::string& pathText);
// Reads the file from disk first; a file that cannot be opened or is larger
// than MaxXmlPosFileSize gives the same one message.
TXmlPosFile ReadXmlPosFile(const std::filesystem::path& fileName, const std::string& pathText);
