/*
 * Wraps a default host in a slot through which another can be installed; the default's password
 * setting only logs, returns 3 and leaves newPassword as it was.
 */
#include "security/password_host.h"

#include "core/log/syslog.h"
#include "platform/host_slot.h"

namespace {
TPasswordHost base;
THostSlot<TPasswordHost> installed{base};
} // namespace

int TPasswordHost::SetUserPassword(const std::string& nick, bool, const std::string&, bool, std::string&)
{
    SysLog("Password of " + nick + " not set: the password dialog is not part of this program");
    return 3;
}

TPasswordHost* SetPasswordHost(TPasswordHost* host) { return installed.Install(host); }
TPasswordHost& PasswordHost() { return installed(); }
