#pragma once
#include "core/model/cur_user.h"

#include <cstdint>
#include <string>

// The shares of the current-user source that the record families answer.
// Each family installs its share when its classes are registered; a share not
// installed finds nothing.
class TUserLookup {
public:
    virtual TUser* FindUser(const std::string& nick) const = 0;
    virtual bool UserAdmin(const TUser& user) const = 0;
    virtual bool UserDll(const TUser& user) const = 0;
protected:
    ~TUserLookup() = default;
};

class TFirmLookup {
public:
    virtual TFirm* FindFirm(uint32_t id) const = 0;
    virtual std::string FirmNickName(const TFirm& firm) const = 0;
    virtual bool FirmIsFizik(const TFirm& firm) const = 0;
protected:
    ~TFirmLookup() = default;
};

class TOrganLookup {
public:
    virtual TOrgan* FindOrgan(uint32_t id) const = 0;
    virtual std::string OrganBankAccount(const TOrgan& organ) const = 0;
protected:
    ~TOrganLookup() = default;
};

// Installs a family's share (none to remove it); the caller keeps it alive.
void SetUserLookup(const TUserLookup* lookup);
void SetFirmLookup(const TFirmLookup* lookup);
void SetOrganLookup(const TOrganLookup* lookup);

// A current-user source whose record lookups go to the installed shares; the
// session answers the login name, the server date and the first update.
class TCurUserParts : public TCurUserSource {
public:
    TUser* FindUser(const std::string& nick) const override;
    TFirm* FindFirm(uint32_t id) const override;
    TOrgan* FindOrgan(uint32_t id) const override;
    bool UserAdmin(const TUser& user) const override;
    bool UserDll(const TUser& user) const override;
    std::string FirmNickName(const TFirm& firm) const override;
    bool FirmIsFizik(const TFirm& firm) const override;
    std::string OrganBankAccount(const TOrgan& organ) const override;
};
