#pragma once
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string_view>

// A text into a fixed field of a record for the trading API library: as many
// bytes as fit, zeros after a shorter one, no terminating zero when it fills
// the field.  An absent text (no data at all) leaves the field zeros.
template <size_t N>
void PutLibraryText(char (&field)[N], std::string_view text)
{
    const size_t n = std::min(N, text.size());
    if (n != 0)
        std::memcpy(field, text.data(), n);
    std::memset(field + n, 0, N - n);
}
