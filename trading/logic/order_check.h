#pragma once
#include <cstdint>

// The one check every order passes before its request is built, wherever it
// comes from: the order dialog, an outside program through the trading API
// library, the repo, direct and two-sided paths.  It looks at plain values
// only, so that each path hands it what it has.

enum class TOrderFault : uint8_t {
    None,
    NoRight,  // the user may not place this order from where it comes
    Price,    // not a finite price above 0 and in range, or more decimals than the instrument has
    Quantity, // not 1 to 2^31-1
};

struct TOrderTerms {
    double Price = 0;
    int64_t Quantity = 0;
    int Decimals = 0; // the instrument's price decimals
};

// Who asks: the administrator and firm users place orders (as the order
// dialog lets them); an outside program's request also needs the user's
// right to the library.
struct TOrderAsker {
    bool TradingUser = false;
    bool Outside = false;
    bool LibraryRight = false;
};

TOrderFault CheckOrder(const TOrderTerms& terms, const TOrderAsker& asker);
// Its parts, for a path that has no price of its own (a market order in
// the dialog) or whose asker was checked on the way (the dialog's menus).
bool OrderPriceValid(double price, int decimals);
bool OrderQuantityValid(int64_t quantity);

// The status an outside request is answered with for the fault: 1401 for
// no right, 1718 for a price or quantity; 0 for none.
int32_t OrderFaultStatus(TOrderFault fault);

// Whether the price has no more than the decimals (a double's own rounding
// aside); only a price within PriceInRange can tell.
bool PriceHasAtMostDecimals(double price, int decimals);
// Whether the price, written with the decimals, has at most 14 digits: a
// double holds every such price exactly enough to tell it from the next
// one, so that what is shown and sent is what was typed.
bool PriceInRange(double price, int decimals);

// The logged-on user as the asker of an order from the dialog or from
// outside.
TOrderAsker CurrentAsker(bool outside);
