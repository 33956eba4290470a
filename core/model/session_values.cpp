#include "core/model/session_values.h"

#include "core/values/date_time.h"
#include "core/values/tdatetime.h"

#include <chrono>

bool IsLoggedOn = false;
uint32_t CurUserID = 0;
int32_t PackedTradeDate = 0;
uint8_t InitialPasswordChanged = 1;
uint32_t LastUpdateNumber = 0;
bool SuperUpdatePending = false;
bool IsTestSystem = false;
uint8_t isBeginKeysInfo = 99;
bool DuplicateLoginPause = false;
std::string CurUserNick;
int SessionKind = 0;

namespace {
// The dates module reads the trading day through its hook.
const auto processStart = std::chrono::steady_clock::now();

const bool tradeDateHooked = [] {
    DateSources().TradeDate = [] { return PackedTradeDate; };
    return true;
}();
} // namespace

double CurTradeDate()
{
    (void)tradeDateHooked;
    const uint32_t packed = uint32_t(PackedTradeDate);
    return EncodeDate(int16_t(packed >> 16), int8_t((packed >> 8) & 0xFF), int8_t(packed & 0xFF));
}

double ProcessClockMs()
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() -
                                                     processStart)
        .count();
}
