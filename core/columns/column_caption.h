#pragma once
#include <cstdint>
#include <string>

// Column ids 1 to 223 name the grid columns across all record classes; the id
// alone gives the header caption.
constexpr int kLastColumnId = 223;

// The caption of a column id in the current interface language, looked up at
// the time of the call.  An id outside 1 to 223 raises EColumnUnknown.
std::string ColumnCaption(uint8_t columnId);
