/*
 * Reads steady_clock, so setting the system time does not move the count.
 */
#include "platform/tick_count.h"

#include <chrono>

uint32_t GetTickCount()
{
    using namespace std::chrono;
    return uint32_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}
