#include "security/report_sign.h"

#include "core/values/exceptions.h"
#include "security/signer.h"

// A signature that cannot be checked (no certificate, a damaged block) is
// told apart from one that checks false; neither stops the report loading.
TSignState CheckReportSign(const std::string& path)
{
    try {
        return check_sign(path, 1) ? TSignState::Verified : TSignState::Failed;
    } catch (const SignException&) {
        return TSignState::Unverifiable;
    }
}
