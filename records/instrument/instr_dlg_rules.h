#pragma once
// The rules of the instrument parameter dialog, apart from its widgets:
// which pages and controls each level of the market tree shows and who may
// change them, the checks after OK, the values the dialog computes, and the
// dates file.  The dialog moves texts between these and its controls.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace instr_dlg {

// The level of the market tree the dialog edits: the window type of its class.
enum TKind : int { kMarket = 1, kSector = 2, kGroup = 3, kInstrument = 4 };

// The object types the dialog edits; the kind of each, 0 for any other.
int KindOfObjType(int objType);

// The pages in index order.
enum TPage : int {
    Basic, Additional, Rate, Positions, Orders, Limits, Comission, Currencies, Swift, Futures, PageCount
};
// The form's names of the pages and their captions.
const char* PageName(TPage page);
const char* PageCaption(TPage page);
// The caption of the dialog for the kind.
const char* KindCaption(int kind);

// What the visibility of pages and controls depends on.
struct TContext {
    int Kind = kMarket;
    bool Admin = false;          // the root user or an operator
    bool New = false;            // a new record, not an edited one
    bool MarketStock = false;    // the sector's market has "Фондовый" set
    bool MarketFutures = false;  // the instrument's market is a futures market
    bool SectorClearing = false; // the instrument's sector has a closing date
    bool SectorOpening = false;  // the instrument's sector has an opening date
    bool SwiftEnabled = false;   // the quantity correction can be edited
};
bool PageShown(TPage page, const TContext& context);

// What the rules of a control say; an empty member leaves the control as it is.
struct TControlRule {
    std::string Control; // the form's name
    std::optional<bool> Visible;
    std::optional<bool> Enabled;
};
// The visibility and enabling of the named controls for the context, in the
// order they apply.
std::vector<TControlRule> ControlRules(const TContext& context);

// ---- the checks after OK ----------------------------------------------------------

// A date as its three edits hold it.
struct TDateEntry {
    std::string Day, Month, Year;
    bool Enabled = true;
    bool Visible = true; // the edits' own visibility
};

// What the checks read of the form.
struct TCheckInput {
    int Kind = kMarket;
    bool New = false;
    std::string ExtCode, Name;
    bool NameEnabled = true;
    bool CurrencyPageShown = false;
    bool ContrCurrChosen = false;
    TDateEntry LastPay, NextPay, NoAccrual; // the coupon block
    TDateEntry Closing, Opening;
    bool KorrCntEnabled = false, KorrPrcEnabled = false;
    std::string KorrCnt, KorrPrc;
    std::string Nmin, Nmax;
    bool CuponBox = false;
    std::string PayCnt;
    bool HoursVisible = true, MinutesVisible = true;
    std::string Hours, Minutes;
};

// A refused entry: the message (Windows-1251; empty for a date, whose check
// tells the user itself), the page to bring up and the control to focus
// (empty: neither moves).
struct TFault {
    std::string Message;
    std::string Page;
    std::string Control;
    bool SelectText = false;
};

// Runs the checks in their order; none when the form may be sent.  A date is
// checked with badDate (year, month, day texts), which tells the user.
using TDateCheck = bool (*)(const std::string& year, const std::string& month, const std::string& day);
std::optional<TFault> Check(const TCheckInput& input, TDateCheck badDate);

// ---- values the dialog computes ---------------------------------------------------

// The hours and minutes edits as the dialog shows them: one digit gets a
// leading "0"; an empty text stays empty (an unset time is no change).
std::string TimeEditText(const std::string& text);

// The futures limits in the trading currency, at the display precision.
struct TFuturesLimits {
    std::string FirstMargin, LimUp, LimDown;
};
TFuturesLimits FuturesLimits(double settlePrice, double firstMargin, double limUp, double limDown,
                             double atom, int precision);

// Two currencies chosen alike need no conversion: the method goes to item 0.
bool ConversionCleared(uint32_t contrCurr, uint32_t crossCurr);

// The packed schedule of a typed coupon dates text: every whole entry of it.
std::string PackedDates(const std::string& typedText);

// ---- the dates file ---------------------------------------------------------------

// A dates file: the instrument's short name, the coupon dates text, then
// "rate;paycount"; lines end with CR, LF or both.
struct TDatesFile {
    std::string Dates;   // the coupon dates text
    std::string CuponTax;
    std::string PayCnt;
};
struct TDatesFileResult {
    std::optional<TDatesFile> File;
    std::string Error; // the message when File is empty
};
// The largest dates file read.
constexpr std::size_t kMaxDatesFile = 64 * 1024;
// Reads the file's bytes for the instrument named `name`.
TDatesFileResult ReadDatesFile(const std::string& bytes, const std::string& name);

} // namespace instr_dlg
