#pragma once
#include "core/model/cur_user.h"

#include <cstdint>
#include <string>

// The users' share of the current-user source: the user family installs it
// when its classes are registered; while none is installed no user is found.
class TUserLookup {
public:
    virtual TUser* FindUser(const std::string& nick) const = 0;
    virtual bool UserAdmin(const TUser& user) const = 0;
    virtual bool UserDll(const TUser& user) const = 0;
protected:
    ~TUserLookup() = default;
};

// Installs the share (none to remove it); the caller keeps it alive.
const TUserLookup* SetUserLookup(const TUserLookup* lookup);

// A current-user source whose user lookups go to the installed share; the
// session answers the login name, the server date and the first update.
// Firms and organisations are not found here: their family installs a
// source of its own for them.
class TCurUserParts : public TCurUserSource {
public:
    TUser* FindUser(const std::string& nick) const override;
    bool UserAdmin(const TUser& user) const override;
    bool UserDll(const TUser& user) const override;
    TFirm* FindFirm(uint32_t) const override { return nullptr; }
    TOrgan* FindOrgan(uint32_t) const override { return nullptr; }
    std::string FirmNickName(const TFirm&) const override { return {}; }
    bool FirmIsFizik(const TFirm&) const override { return true; }
    std::string OrganBankAccount(const TOrgan&) const override { return {}; }
};
