#pragma once
#include <cstdint>
#include <optional>
#include <string>

// The editing rules of the order dialogs' numeric fields, on plain values so
// that they hold without a widget: what a typed key does to the price, how
// the texts are rewritten on entering and leaving a field, how the up-down
// arrows step the price and the quantity, and the legs of a swap instrument.

// What the price key filter does with one typed character.
enum class TPriceKeyVerdict {
    Pass,          // the key goes to the edit (Key may have become '.')
    Drop,          // the key is dropped
    NoDirection,   // dropped, and the user is told that no direction is chosen
    PrefixMinus,   // dropped; the edit's text becomes "-" + text, caret at the end
};

struct TPriceKeyResult {
    TPriceKeyVerdict Verdict = TPriceKeyVerdict::Drop;
    char Key = 0;   // the key that passes: a comma is passed as a point
};

// The edit as the key finds it.  SelStart is the lower end of the selection,
// or the caret without one.
struct TEditState {
    std::string Text;
    int SelStart = 0;
    int SelLength = 0;
};

inline constexpr char kBackspace = '\b';

// The price key filter: a comma becomes a point; a second minus, a second
// point, any key in front of a leading minus and a decimal beyond the
// precision (caret after the point, nothing selected) are dropped; only
// digits, the point, the minus and backspace pass; a minus is put in front
// of the text.  Without a chosen direction every key is refused.
TPriceKeyResult PriceKey(const TEditState& edit, char key, int precision, bool directionChosen);

// The quantity key filter: digits and backspace.
bool QuantityKeyPasses(char key);

// Entering the price: a number with an optional point and no minus becomes
// the plain number (up to 10 decimals, no trailing zeros); none when the
// text stays (empty, no such number, or one too large to be written back
// as typed).
std::optional<std::string> PriceEnterText(const std::string& text);
// Leaving the price: a number (one point and one minus allowed, blanks
// skipped, empty reads as 0) becomes the price with the decimals and a blank
// every three digits; none when the text is no number or no price in range
// (PriceInRange), which is refused rather than rewritten.
std::optional<std::string> PriceExitText(const std::string& text, int precision);
// The quantity of a text of digits and blanks (empty reads as 0); none for
// any other text and for a number above 2^31-1, which no order carries.
std::optional<int32_t> QuantityOf(const std::string& text);
// Entering a quantity: a quantity (QuantityOf) becomes the plain integer,
// and "" when it is 0; none when the text stays.
std::optional<std::string> QuantityEnterText(const std::string& text);
// Leaving a quantity: a quantity becomes the integer with a blank every
// three digits; none when the text is none, which is refused.
std::optional<std::string> QuantityExitText(const std::string& text);
// A yield text is a number with one point and one minus allowed.
bool IsYieldText(const std::string& text);

// The price after one step of the arrows: the price step, or without one
// 0.01 (precision 2), 0.0001 (precision 4) or 1 (any other); a step down
// only from above the step, otherwise the price stays.
double PriceArrow(double price, bool up, double priceStep, int precision);

// The quantity after one step of the arrows: to the multiples of the lot,
// and not below the first multiple above the minimum (0 no minimum).  A lot
// of 0 counts as 1.
int64_t QuantityArrow(int64_t quantity, bool up, uint32_t lot, uint32_t min);

// The two legs of a swap instrument, read from its name ("USDKZT_0_1"): the
// 8th character is the first leg, the 10th to 12th the second; 0 "TOD",
// 1 "TOM", 2 "SPT", text that is no number reads as 0; any other first leg
// reads "0", any other second leg is the three characters themselves.
struct TSwapLegs {
    std::string First;        // "TOD", "TOM", "SPT" or "0"
    std::string Second;       // "TOD", "TOM", "SPT" or the name's 10th to 12th characters
    std::string FirstLegName; // the name's first 7 characters followed by First
};
TSwapLegs SwapLegs(const std::string& name);
