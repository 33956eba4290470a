#pragma once
#include <cstdint>
#include <string>

class TInstrument;
class TItem;

// An order of an instrument's order group, as the quote book reads it: what
// the user has at a price, and its withdrawal.  The order classes implement it.
class TBookOrder {
public:
    virtual double BookPrice() = 0;
    // Neither waiting for confirmation nor rejected by it.
    virtual bool ConfOk() = 0;
    // The quoted quantity of a limit order; the initial quantity of a repo
    // order; the remaining quantity of either.
    virtual uint32_t QuotedQty() = 0;
    virtual uint32_t InitialQty() = 0;
    virtual uint32_t RestQty() = 0;
    // The order's withdrawal request.
    virtual void Remove() = 0;

protected:
    ~TBookOrder() = default;
};

// What a quote line asks of its instrument's services and of the sector
// above it.  The instrument commands install it; the base is a program
// without them: no order dialog opens, nothing is published to the trading
// API library, and no sector has a random-closing window.
class TQuoteInstrHost {
public:
    virtual ~TQuoteInstrHost() = default;
    // The order, repo order or transit dialog for the instrument, prefilled
    // from the line (none: a new order without one).
    virtual void NewOrderFromQuote(TInstrument& /*instrument*/, TItem* /*line*/) {}
    virtual void PublishInstrument(TInstrument& /*instrument*/) {}
    // The sector's random-closing window in minutes (its low byte counts).
    virtual uint32_t RandomFrank(TItem& /*sector*/) { return 0; }
};
void SetQuoteInstrHost(TQuoteInstrHost* host); // none restores the base
TQuoteInstrHost& QuoteInstrHost();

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
void SetQuoteWindows(TQuoteWindows* windows); // none restores the base
TQuoteWindows& QuoteWindows();
