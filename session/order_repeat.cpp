/*
 * Keeps one interval in milliseconds for the whole process, 0 until set.
 */
#include "session/order_repeat.h"

namespace {
int repeatInterval = 0;
} // namespace

void SetOrderRepeatInterval(int ms)
{
    repeatInterval = ms;
}

int OrderRepeatInterval()
{
    return repeatInterval;
}
