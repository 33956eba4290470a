#pragma once
#include <cstdint>

// The one check every order an outside program asks for passes before its
// request is built: what no order can carry at all.  Who may ask is the
// library right's to say, which each entry looks at first.  It looks at
// plain values only, so that each road (limit, market, direct and transit
// orders) hands it what it has.

enum class TOrderFault : uint8_t {
    None,
    Price,    // not a finite price, or one its field cannot hold
    Quantity, // not 1 to 2^31-1
};

struct TOrderTerms {
    double Price = 0;
    int64_t Quantity = 0;
    int Decimals = 0; // the instrument's price decimals
};

// Any number is a price, below zero too: the server judges it.
TOrderFault CheckOrder(const TOrderTerms& terms);
// The quantity any order may carry, from the dialog as from outside.
bool OrderQuantityValid(int64_t quantity);

// The status an outside request is answered with for a fault (1718); 0 for
// none.
int32_t OrderFaultStatus(TOrderFault fault);

// Whether the price, written with the decimals, has at most 14 digits: a
// double holds every such price exactly enough to tell it from the next
// one, so that what is shown and sent is what was typed.
bool PriceInRange(double price, int decimals);
