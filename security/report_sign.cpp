#include "security/report_sign.h"

#include "core/log/syslog.h"
#include "core/values/exceptions.h"
#include "security/signer.h"

// A signature that cannot be checked (no exchange CA, no certificate, a
// missing file) is told apart from one that checks false; none stops the
// report loading.
TSignState CheckReportSign(const std::string& path)
{
    if (!ExchangeCaHeld()) {
        SysLog("Check sign of document " + path + ": not checked, no exchange CA certificate is held.");
        return TSignState::NoExchangeCa;
    }
    try {
        return check_sign(path, 1) ? TSignState::Verified : TSignState::Failed;
    } catch (const SignException&) {
        return TSignState::Unverifiable;
    }
}
