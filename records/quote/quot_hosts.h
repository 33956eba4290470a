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
    // The auction text of the quote book changed (clear: the book has none
    // now); fixing: the text is the fixing's difference and step.
    virtual void AuctionTextChanged(uint32_t /*gid*/, const std::string& /*text*/, bool /*fixing*/,
                                bool /*clear*/) {}
};
TQuoteWindows* SetQuoteWindows(TQuoteWindows* windows); // none restores the base
TQuoteWindows& QuoteWindows();
