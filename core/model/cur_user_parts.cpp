/*
 * Forwards user questions to the installed share. With none installed, no user is found and nobody
 * is an administrator, yet UserDll answers true, as CurUserDll does for an unknown user.
 */
#include "core/model/cur_user_parts.h"

#include "platform/host_slot.h"

namespace {
THostSlot<const TUserLookup> users;
} // namespace

const TUserLookup* SetUserLookup(const TUserLookup* lookup) { return users.Install(lookup); }

TUser* TCurUserParts::FindUser(const std::string& nick) const
{
    return users.Get() ? users.Get()->FindUser(nick) : nullptr;
}

// A user reaches these only after the share found it.
bool TCurUserParts::UserAdmin(const TUser& user) const { return users.Get() && users.Get()->UserAdmin(user); }
bool TCurUserParts::UserDll(const TUser& user) const { return !users.Get() || users.Get()->UserDll(user); }
