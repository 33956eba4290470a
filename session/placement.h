#pragma once
#include <cstdint>
#include <string>

class QWidget;

// A window's placement as the settings file keeps it: the 44 bytes of the
// Windows WINDOWPLACEMENT record in memory order, written as 88 upper-case
// hexadecimal digits.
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

// The placement of a window (an MDI sub-window or a top-level window).
TWindowPlacement GetWindowPlacement(const QWidget* w);
// Applies a placement; false (and the window untouched) when the record is
// not a sound placement: wrong length field, an empty or inverted rectangle,
// or an unknown show command.
bool SetWindowPlacement(QWidget* w, const TWindowPlacement& wp);
