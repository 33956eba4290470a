#include "windows/graf_ticks.h"

#include <algorithm>
#include <cmath>

double RoundTickStep(double span, int maxTicks, int decimals)
{
    decimals = std::clamp(decimals, 0, 8);
    const double finest = std::pow(10.0, -decimals);
    const double wanted = std::isfinite(span) && span > 0 ? span / std::max(maxTicks, 1) : finest;
    // Counted from the finest step in whole powers of ten, so that the step
    // is exactly what the decimals write.
    for (int power = -decimals;; ++power) {
        const double decade = std::pow(10.0, power);
        for (int mantissa : {1, 2, 5})
            if (mantissa * decade >= wanted * (1 - 1e-9) || power > 300)
                return mantissa * decade;
    }
}

TTickRange RoundTickRange(double low, double high, double step)
{
    if (!(step > 0) || !std::isfinite(low) || !std::isfinite(high))
        return {low, high};
    // A value on a tick stays its own tick, not the next one.
    const double slack = step * 1e-9;
    TTickRange range{std::floor((low + slack) / step) * step, std::ceil((high - slack) / step) * step};
    if (range.High < range.Low + step)
        range.High = range.Low + step;
    return range;
}

int LabelStride(double pixelsPerBar, int labelWidth, int gap)
{
    const double wanted = std::max(labelWidth, 0) + std::max(gap, 0);
    if (!(pixelsPerBar > 0))
        return 1 << 20;
    return std::max(1, int(std::ceil(wanted / pixelsPerBar)));
}
