#pragma once
#include <string>

// Reads a whole text as an integer the way the platform's StrToInt does:
// leading blanks, an optional sign, then decimal digits, or hexadecimal ones
// after "$" or "0x".  A decimal value must fit 32 signed bits; a hexadecimal
// one is the 32-bit pattern ("$FFFFFFFF" is -1) and a minus negates it modulo
// 2^32.  False, with value untouched, for anything else, trailing blanks too.
bool TryStrToInt(const std::string& text, int& value);
