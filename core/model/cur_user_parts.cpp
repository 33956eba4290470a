#include "core/model/cur_user_parts.h"

namespace {
const TUserLookup* users = nullptr;
const TFirmLookup* firms = nullptr;
const TOrganLookup* organs = nullptr;
} // namespace

void SetUserLookup(const TUserLookup* lookup) { users = lookup; }
void SetFirmLookup(const TFirmLookup* lookup) { firms = lookup; }
void SetOrganLookup(const TOrganLookup* lookup) { organs = lookup; }

TUser* TCurUserParts::FindUser(const std::string& nick) const
{
    return users ? users->FindUser(nick) : nullptr;
}

TFirm* TCurUserParts::FindFirm(uint32_t id) const { return firms ? firms->FindFirm(id) : nullptr; }

TOrgan* TCurUserParts::FindOrgan(uint32_t id) const
{
    return organs ? organs->FindOrgan(id) : nullptr;
}

// A user, firm or organisation reaches these only after its share found it.
bool TCurUserParts::UserAdmin(const TUser& user) const { return users && users->UserAdmin(user); }
bool TCurUserParts::UserDll(const TUser& user) const { return !users || users->UserDll(user); }

std::string TCurUserParts::FirmNickName(const TFirm& firm) const
{
    return firms ? firms->FirmNickName(firm) : std::string();
}

bool TCurUserParts::FirmIsFizik(const TFirm& firm) const { return !firms || firms->FirmIsFizik(firm); }

std::string TCurUserParts::OrganBankAccount(const TOrgan& organ) const
{
    return organs ? organs->OrganBankAccount(organ) : std::string();
}
