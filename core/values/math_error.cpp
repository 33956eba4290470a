/*
 * Stops a zero divisor, an overflow or a NaN with EMathError before the value is used.
 */
#include "core/values/math_error.h"

#include <cmath>

double CheckedResult(double value, const char* what)
{
    if (!std::isfinite(value))
        throw EMathError(what);
    return value;
}

double CheckedDiv(double a, double b, const char* what)
{
    // 1e308 / 0.1 passes this test, but its infinite quotient is then refused by CheckedResult.
    if (b == 0)
        throw EMathError(what);
    return CheckedResult(a / b, what);
}
