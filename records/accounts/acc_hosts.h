#pragma once
#include "core/values/fix.h"

#include <cstdint>
#include <string>

class TCashAcc;
class TItem;
class TItemGroup;
class TPosAcc;
class TTrdAcc;

// What the account records ask of the windows above them.  The window
// layer installs it; the base is a program without windows: nothing opens
// and no positions import form is shown.
class TAccountHost {
public:
    virtual ~TAccountHost() = default;
    // The user opened a trading account: its position accounts' group, shown
    // as the window type shows it.
    virtual void GroupOpened(uint8_t /*wndType*/, TItemGroup* /*group*/) {}
    // A position account was read; the positions import form, when it is
    // shown, compares it again.
    virtual void PosAccChanged(TPosAcc& /*account*/) {}
};
TAccountHost* SetAccountHost(TAccountHost* host); // none restores the base
TAccountHost& AccountHost();

// What the positions import sets before a new position account's dialog:
// the instrument to choose and the incoming position to show.  After OK it
// holds the incoming position entered.
struct TPosAccPreset {
    TItem* Instrument = nullptr;
    TFix2 InPos;
};

// What the user asks of the account records: an account's properties, or a
// new account (none); the administration dialogs answer with the entry's
// modal result.  The base is a program without them: nothing opens and
// each answers Cancel (2).
class TAccountEvents {
public:
    virtual ~TAccountEvents() = default;
    virtual int CashAccountWanted(TCashAcc* /*account*/) { return 2; }
    virtual int TradeAccountWanted(TTrdAcc* /*account*/) { return 2; }
    // A new position account is filed under the owner's position group;
    // the preset, when given, is the positions import's.
    virtual int PositionAccountWanted(TPosAcc* /*account*/, TTrdAcc* /*owner*/, TPosAccPreset* /*preset*/) { return 2; }
};
TAccountEvents* SetAccountEvents(TAccountEvents* events); // none restores the base
TAccountEvents& AccountEvents();

// The deals published to the trading API library, as a trade account walks
// them.  The deals' unit installs it; the base is a program without deal
// records: there are none, and none is done.
class TTrdAccDeals {
public:
    virtual ~TTrdAccDeals() = default;
    virtual int DealCount() { return 0; }
    // The trade account deal index is booked on.
    virtual uint32_t DealAccount(int /*index*/) { return 0; }
    // Publishes deal index again with the account's name.
    virtual void PublishDeal(int /*index*/, const std::string& /*accountName*/) {}
    // Whether a done deal (state 0) among all deals is booked on the account.
    virtual bool HasDoneDeal(uint32_t /*accountId*/) { return false; }
};
TTrdAccDeals* SetTrdAccDeals(TTrdAccDeals* deals); // none restores the base
TTrdAccDeals& TrdAccDeals();
