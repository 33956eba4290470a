#pragma once
#include <vector>

class TFirm;
class TInstrument;
class TTrdAcc;

// The firms a transit may be addressed to, in the firms group's order: those
// of the logged-on user's organisation that are no natural persons (every
// firm for root and operators).  Empty while the logged-on user is not found
// among the users.
std::vector<TFirm*> TransitFirms();

// The trade accounts an order of the instrument may use (a transit, an
// answer to a direct or repo offer): those of the instrument's market kind.  A missing market or sector raises with the
// caller's name in the text.
std::vector<TTrdAcc*> MarketTrdAccs(TInstrument& instrument, const char* caller);
