#pragma once
#include "platform/exception.h"

// The arithmetic fault: a division by zero, an overflow or an invalid
// operation.  The platform raises no floating-point traps, so the arithmetic
// checks its divisors and results and raises this itself.
class EMathError : public Exception {
public:
    using Exception::Exception;
};

// The value when it is a finite number; otherwise EMathError with the text.
double CheckedResult(double value, const char* what);
// a / b; a divisor of 0 raises EMathError with the text.
double CheckedDiv(double a, double b, const char* what);
