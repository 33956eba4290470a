#pragma once
#include <string>

// Amounts and prices are doubles treated as decimals with a fixed number of
// places: two for amounts, volumes and positions, four for prices, yields and
// rates.  Every text made or read here uses "." as the decimal point whatever
// the locale, except StrToFloatAny.

// A field shown and read with 2 decimals.  It does not round.
struct TFix2 {
    TFix2() = default;
    TFix2(double v) : Value(v) {}
    TFix2& operator+=(TFix2 other)
    {
        Value += other.Value;
        return *this;
    }
    operator double() const { return Value; }

    double Value = 0;
};
static_assert(sizeof(TFix2) == 8);

// A field shown and read with 4 decimals.
struct TFix4 {
    TFix4() = default;
    TFix4(double v) : Value(v) {}
    operator double() const { return Value; }

    double Value = 0;
};
static_assert(sizeof(TFix4) == 8);

// "%.2lf" / "%.4lf" of the value in a static buffer of each routine's own,
// valid until that routine's next call.
const char* Fix2Text(const TFix2* value);
const char* Fix4Text(const TFix4* value);

// Equal within 0.001 (amounts) or 0.00001 (prices).
bool SameFix2(const double* a, double b);
bool SameFix4(const double* a, double b);
bool DiffersFix4(const double* a, double b);

// x rounded half away from zero to n decimals through its 8-decimal text;
// n below 0 or from 8 up gives the 8-decimal value.
double RoundTo(double x, int n);
// x + 0.0000001 rounded to 0, 2, 4 or 6 decimals (any other n rounds to 2).
double RoundFix(double x, int n);

// Display text: RoundFix at the decimals count (below 0 or above 6 means 6),
// the integer digits grouped by three with blanks.
std::string FloatToSpacedStr(double x, int decimals);
// The shortest text of up to 10 decimals; 0 gives "0" when zeroShown, else "".
std::string FloatToShortStr(const double* x, bool zeroShown);
// The integer with a blank before every group of three digits.
std::string IntToSpacedStr(int n);
// "%f" (six decimals).
std::string FloatToStdStr(double x);
// The "%f" text cut (not rounded) to the decimals and padded on the left with
// blanks to the width.
std::string FloatToFixedStr(double x, unsigned width, unsigned decimals);

// Tolerant readings for edits that were checked before:
// TextToInt skips white space, takes digits and "-" and stops at anything else;
// TextToFloat takes digits, "-" and the first "." and skips everything else.
int TextToInt(const std::string& text);
double TextToFloat(const std::string& text);
// The locale's own conversion; on failure again with "." replaced by ",".
// Raises EConvertError when both fail.
double StrToFloatAny(const std::string& text);

bool IsNumChar(char c);
// True unless the text is digits and "-" with at most one "."; empty is bad.
bool IsBadNumber(const std::string& text);
// True when the entry is not acceptable: blanks are skipped, one "." and one
// "-" are allowed where asked for, anything else but digits is bad; empty is
// good.
bool IsBadNumberText(const char* text, bool dotAllowed, bool minusAllowed);
