#pragma once
// The check of the exchange's signature on a received deal report: block 1
// of the saved file, checked with the exchange's certificate.
#include "security/deal_sign_rows.h"

#include <string>

TSignState CheckReportSign(const std::string& path);
