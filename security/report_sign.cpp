#include "security/report_sign.h"

// The workstation does not verify the exchange's signature blocks yet: a
// report is shown as not verifiable, never as verified.
TSignState CheckReportSign(const std::string& /*path*/) { return TSignState::Unverifiable; }
