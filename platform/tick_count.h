#pragma once
#include <cstdint>

// Milliseconds of a monotonic clock, truncated to 32 bits: it wraps about
// every 49.7 days, so compare two counts by their difference.
uint32_t GetTickCount();
