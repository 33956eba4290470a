#pragma once
#include "core/values/tdatetime.h"

#include <chrono>

// The local date and time of a moment of the system clock, to the
// millisecond (Now() is that of the present moment).  A change of time zone
// made with tzset() is seen at once.
TDateTime LocalDateTime(std::chrono::system_clock::time_point moment);
