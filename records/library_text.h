#pragma once
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>

// A text into a fixed field of a record for the trading API library: as many
// bytes as fit, no terminating zero when it fills the field.
template <size_t N>
void PutLibraryText(char (&field)[N], const std::string& text)
{
    std::memcpy(field, text.data(), std::min(N, text.size()));
}
