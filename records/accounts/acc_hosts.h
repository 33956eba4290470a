#pragma once
#include <cstdint>
#include <string>

class TCashAcc;
class TItemGroup;
class TPosAcc;
class TTrdAcc;

// What the account records ask of the windows and dialogs above them.  The
// window layer installs it; the base is a program without windows: nothing
// opens and no positions import form is shown.
class TAccountHost {
public:
    virtual ~TAccountHost() = default;
    // Opens (or brings up) the grid window of the group.
    virtual void ShowChild(uint8_t /*wndType*/, TItemGroup* /*group*/) {}
    // The account dialogs, on the record or empty for a new one (none).
    virtual void CashAccDlg(TCashAcc* /*account*/) {}
    virtual void TrdAccDlg(TTrdAcc* /*account*/) {}
    // A new position account is filed under the owner's position group.
    virtual void PosAccDlg(TPosAcc* /*account*/, TTrdAcc* /*owner*/) {}
    // A position account was read; the positions import form, when it is
    // shown, compares it again.
    virtual void PosAccChanged(TPosAcc& /*account*/) {}
};
void SetAccountHost(TAccountHost* host); // none restores the base
TAccountHost& AccountHost();

// The families of records published to the trading API library that name
// trade accounts, in the order a changed account publishes them again.
enum class TAccDependantKind { RepoInfo, Deal, Transit, Order };

// The trade accounts one published record names.  A repo obligation names
// its seller's and its buyer's; any other record its booking account, as
// the seller.
struct TNamedAccounts {
    uint32_t Seller = 0;
    uint32_t Buyer = 0;
};

// The program-wide lists of those records, as a trade account walks them.
// The families' units install it; the base is a program where none of these
// families is loaded: every list is empty and no deal is known.
class TTrdAccDependants {
public:
    virtual ~TTrdAccDependants() = default;
    virtual int Count(TAccDependantKind /*kind*/) { return 0; }
    virtual TNamedAccounts Accounts(TAccDependantKind /*kind*/, int /*index*/) { return {}; }
    // Publishes entry index again with the given account codes; an empty
    // code lets the record take its account's name itself.
    virtual void Publish(TAccDependantKind /*kind*/, int /*index*/, const std::string& /*sellerCode*/,
                         const std::string& /*buyerCode*/) {}
    // Whether a done deal (state 0) among all deals is booked on the account.
    virtual bool HasDoneDeal(uint32_t /*accountId*/) { return false; }
};
void SetTrdAccDependants(TTrdAccDependants* dependants); // none restores the base
TTrdAccDependants& TrdAccDependants();
