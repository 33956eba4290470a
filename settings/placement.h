#pragma once
#include <cstdint>
#include <string>

// A window's placement as the settings file keeps it: the 44 bytes of the
// Windows WINDOWPLACEMENT record in memory order, written as 88 upper-case
// hexadecimal digits.
// Show commands of the placement record.
inline constexpr uint32_t SW_SHOWNORMAL = 1, SW_SHOWMINIMIZED = 2, SW_SHOWMAXIMIZED = 3;
inline constexpr uint32_t SW_MINIMIZE = 6, SW_SHOWMINNOACTIVE = 7, SW_MAX = 11;

#pragma pack(push, 1)
struct TWindowPlacement {
    uint32_t length;   // 44
    uint32_t flags;
    uint32_t showCmd;  // SW_SHOWNORMAL 1, SW_SHOWMINIMIZED 2, SW_SHOWMAXIMIZED 3
    int32_t minX, minY;
    int32_t maxX, maxY;
    int32_t left, top, right, bottom;  // the normal (restored) frame rectangle
};
#pragma pack(pop)
static_assert(sizeof(TWindowPlacement) == 44);

std::string PlacementToHex(const TWindowPlacement& wp);
// False unless the text is exactly 88 hexadecimal digits.
bool PlacementFromHex(const std::string& text, TWindowPlacement& wp);

// A placement a window can take: the length field right, a rectangle that is
// neither empty nor inverted nor beyond any screen, a known show command.
bool IsSoundPlacement(const TWindowPlacement& wp);
