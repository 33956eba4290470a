/*
 * Turns a window's state and rectangle into a fixed-size record and back, and that record into
 * hexadecimal text and back. PlacementFromHex checks only the form of the text; SetWindowPlacement
 * then checks the values, before it touches the window.
 */
#include "session/placement.h"

#include <QWidget>
#include <cstring>

namespace {
constexpr uint32_t SW_SHOWNORMAL = 1, SW_SHOWMINIMIZED = 2, SW_SHOWMAXIMIZED = 3;
constexpr uint32_t SW_MINIMIZE = 6, SW_SHOWMINNOACTIVE = 7, SW_MAX = 11;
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
        // High digit first, bytes in memory order: on a little-endian machine a length of 44
        // starts the text as 2C000000.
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
    // Decoded aside, so a bad digit halfway leaves wp as it was.
    unsigned char bytes[sizeof wp];
    for (size_t i = 0; i < sizeof wp; ++i) {
        int hi = nibble(text[2 * i]), lo = nibble(text[2 * i + 1]);
        if (hi < 0 || lo < 0)
            return false;
        bytes[i] = (unsigned char)(hi << 4 | lo);
    }
    std::memcpy(&wp, bytes, sizeof wp);
    return true;
}

TWindowPlacement GetWindowPlacement(const QWidget* w)
{
    TWindowPlacement wp{};
    wp.length = sizeof wp;
    Qt::WindowStates st = w->windowState();
    // Minimized is tested first and wins when both states are set.
    wp.showCmd = st & Qt::WindowMinimized   ? SW_SHOWMINIMIZED
               : st & Qt::WindowMaximized ? SW_SHOWMAXIMIZED
                                          : SW_SHOWNORMAL;
    wp.minX = wp.minY = wp.maxX = wp.maxY = -1;
    // A top-level window remembers its restored rectangle; a sub-window's
    // geometry is the rectangle it has now.
    QRect r = w->geometry();
    if (w->isWindow() && (st & (Qt::WindowMinimized | Qt::WindowMaximized))
        && w->normalGeometry().isValid())
        r = w->normalGeometry();
    wp.left = r.x();
    wp.top = r.y();
    // Right and bottom lie one past the last pixel: x 10 and width 300 give 310, and
    // SetWindowPlacement subtracts back to 300. QRect::right() would give 309.
    wp.right = r.x() + r.width();
    wp.bottom = r.y() + r.height();
    return wp;
}

bool SetWindowPlacement(QWidget* w, const TWindowPlacement& wp)
{
    if (wp.length != sizeof wp || wp.showCmd > SW_MAX)
        return false;
    // Widened to 64 bits first, since the difference of two extreme 32-bit coordinates would
    // overflow.
    int64_t width = int64_t(wp.right) - wp.left, height = int64_t(wp.bottom) - wp.top;
    if (width <= 0 || height <= 0 || width > MaxExtent || height > MaxExtent
        || wp.left < -MaxExtent || wp.left > MaxExtent || wp.top < -MaxExtent
        || wp.top > MaxExtent)
        return false;
    // Back to normal before the geometry is set, so the rectangle is applied as the restored one
    // and not to a maximized window.
    w->setWindowState(w->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
    w->setGeometry(wp.left, wp.top, int(width), int(height));
    // Any other command up to SW_MAX, 0 included, leaves the window neither maximized nor
    // minimized.
    if (wp.showCmd == SW_SHOWMAXIMIZED)
        w->setWindowState(w->windowState() | Qt::WindowMaximized);
    else if (wp.showCmd == SW_SHOWMINIMIZED || wp.showCmd == SW_MINIMIZE
             || wp.showCmd == SW_SHOWMINNOACTIVE)
        w->setWindowState(w->windowState() | Qt::WindowMinimized);
    return true;
}
