#pragma once
#include <cstdint>
#include <string>

// How the option kinds read numbers out of control texts.

// Leading blanks, an optional sign and the digits after it; the rest is
// ignored, no digits give 0.  Digits beyond the range wrap like the classic
// C conversion, so callers take the low bits they need.
int64_t LenientInt64(const std::string& text);
inline int32_t LenientInt(const std::string& text) { return static_cast<int32_t>(LenientInt64(text)); }
// A decimal number with "." as the point and an optional exponent, the rest
// ignored, none gives 0; the locale plays no part.
double LenientFloat(const std::string& text);
// The whole text must be a decimal integer, else EConvertError.
int32_t StrictInt(const std::string& text);
