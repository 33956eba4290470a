#include "core/model/cur_user_parts.h"

namespace {
const TUserLookup* users = nullptr;
} // namespace

void SetUserLookup(const TUserLookup* lookup) { users = lookup; }

TUser* TCurUserParts::FindUser(const std::string& nick) const
{
    return users ? users->FindUser(nick) : nullptr;
}

// A user reaches these only after the share found it.
bool TCurUserParts::UserAdmin(const TUser& user) const { return users && users->UserAdmin(user); }
bool TCurUserParts::UserDll(const TUser& user) const { return !users || users->UserDll(user); }
