#pragma once
// The checks a new repo order passes before it is sent, apart from the
// dialog: the entry as texts in, the first fault out with the field that
// takes the focus.  The order dialog and orders from outside programs share
// them.
#include <cstdint>
#include <optional>
#include <string>

// The fields of the repo order entry a fault points at.
enum class TRepoField {
    None, Direction, OpenPrice, ClosePrice, Quantity, TrdAcc, Firm, Day, Nins, RepoTax, RiskLevel, SupportKoeff
};

// The entry as typed, with what the dialog knows about it.
struct TRepoEntry {
    bool Kred = false;           // an auto-repo market
    int Direction = -1;          // 0 buy, 1 sell, -1 none
    std::string OpenPrice;       // the opening price; the rate on an auto-repo market
    std::string OpnPrice;        // the computed opening price (repo market)
    std::string ClosePrice;
    std::string Quantity;
    bool TrdAccChosen = false;
    bool FirmShown = true;
    bool FirmChosen = false;
    std::string Day, Month, Year; // the close date
    std::string Yield;           // auto-repo: empty when the close date failed
    bool CollateralShown = false;
    bool CollateralValid = false;
    bool ValuationChanged = false; // the valuation table changed since the dialog opened
    std::string RepoTax, RiskLevel, SupportKoeff;
    int CurrGrp = 0;             // 1: prices in the trading currency
    int Precision = 4;           // the instrument's display precision
    double Nominal = 0;          // the instrument's nominal
    int32_t TradeDate = 0;       // packed
};

// The first fault of an entry.
struct TRepoFault {
    std::string Text;            // shown in a message box; empty when the date check showed its own
    TRepoField Focus = TRepoField::None;
    bool Select = false;         // the focused edit's text is selected
    bool Renew = false;          // the dialog sets itself up again (the valuation table changed)
};

// The entry's values once every check passed, in their sent form.
struct TRepoChecked {
    std::string OpenPrice, ClosePrice; // short form
    uint32_t Quantity = 0;
};

// Runs the checks in their order and gives the first fault, or none; the
// checked values land in out.  The close date check of a bad date reports
// itself (IsBadDateInput) and gives a fault without text.
std::optional<TRepoFault> CheckRepoEntry(const TRepoEntry& entry, TRepoChecked& out);

// A price text as typed: digits and blanks with one '.', no '-' (minus
// where allowed); none otherwise.
std::optional<double> PriceValue(const std::string& text, bool minusAllowed = false);
// A whole number: digits and blanks only, within 32 bits; none otherwise.
std::optional<uint32_t> WholeValue(const std::string& text);
// The decimals of the number's short form.
int ShortDecimals(double value);
