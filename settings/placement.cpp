/*
 * Turns a placement record into text and back, and judges whether its numbers fit a window.
 * Decoding checks only the form of the text, so a record it accepts can still hold any numbers;
 * IsSoundPlacement is the separate test for those.
 */
#include "settings/placement.h"

#include <cstring>

namespace {
constexpr int32_t MaxExtent = 1 << 20;  // no screen is a million pixels wide
} // namespace

std::string PlacementToHex(const TWindowPlacement& wp)
{
    static const char digits[] = "0123456789ABCDEF";
    unsigned char bytes[sizeof wp];
    std::memcpy(bytes, &wp, sizeof wp);
    std::string out;
    out.reserve(2 * sizeof wp);
    for (unsigned char b : bytes) {
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

bool PlacementFromHex(const std::string& text, TWindowPlacement& wp)
{
    if (text.size() != 2 * sizeof wp)
        return false;
    auto nibble = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        return -1;
    };
    // Decoded aside first, so that a bad digit leaves wp as it was.
    unsigned char bytes[sizeof wp];
    for (size_t i = 0; i < sizeof wp; ++i) {
        int hi = nibble(text[2 * i]), lo = nibble(text[2 * i + 1]);
        if (hi < 0 || lo < 0)
            return false;
        // The first digit is the high half: "2C" gives 2 << 4 | 12 = 44.
        bytes[i] = (unsigned char)(hi << 4 | lo);
    }
    std::memcpy(&wp, bytes, sizeof wp);
    return true;
}

bool IsSoundPlacement(const TWindowPlacement& wp)
{
    if (wp.length != sizeof wp || wp.showCmd > SW_MAX)
        return false;
    // Widened to 64 bits because the difference of two int32_t values can overflow: right
    // 2147483647 less left -1 is 2147483648.
    int64_t width = int64_t(wp.right) - wp.left, height = int64_t(wp.bottom) - wp.top;
    return width > 0 && height > 0 && width <= MaxExtent && height <= MaxExtent
        && wp.left >= -MaxExtent && wp.left <= MaxExtent && wp.top >= -MaxExtent
        && wp.top <= MaxExtent;
}
