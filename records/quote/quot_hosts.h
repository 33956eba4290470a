#pragma once
#include <cstdint>
#include <string>

// The quote-book windows (window type 13) of the main window, by group
// number.  The window layer installs it; the base is a program without
// windows: none is open.
class TQuoteWindows {
public:
    virtual ~TQuoteWindows() = default;
    virtual bool IsOpen(uint32_t /*gid*/) { return false; }
    // Sets the open window's auction text and repaints it.
    virtual void SetAuctionText(uint32_t /*gid*/, const std::string& /*text*/, bool /*fixing*/,
                                bool /*clear*/) {}
};
TQuoteWindows* SetQuoteWindows(TQuoteWindows* windows); // none restores the base
TQuoteWindows& QuoteWindows();
