#pragma once
#include <cstdint>
#include <string>

class TUser;
class TFirm;
class TOrgan;

// The user's type, firm and organisation are session values
// (core/model/session_values.h).

// The logged-on user's type.
bool IsRootUser();
bool IsRootOrOperUser();
bool IsRootOrFirmUser();
bool IsFirmUser();
bool IsItradUser();
bool IsBrokUser();
bool IsConfUser();
bool IsRootOrConfUser();
bool IsBrokAdmin(); // a broker whose own user record carries the administrator flag

// What the common services read of the session to find the logged-on user,
// firm and organisation: the main window's login name and server date, the
// group root's lookups and the fields of the records it finds.  The session
// installs it when the main window, the group root and the record classes
// exist; while none is installed no user, firm or organisation is found.
class TCurUserSource {
public:
    virtual ~TCurUserSource() = default;
    virtual std::string LoginName() const = 0;   // the main window's "User" setting
    virtual int32_t ServerDate() const = 0;      // packed date of the server's clock
    virtual bool InFirstUpdate() const = 0;      // the first full update after logon runs
    virtual TUser* FindUser(const std::string& nick) const = 0;
    virtual TFirm* FindFirm(uint32_t id) const = 0;
    virtual TOrgan* FindOrgan(uint32_t id) const = 0;
    virtual bool UserAdmin(const TUser& user) const = 0;
    virtual bool UserDll(const TUser& user) const = 0;
    virtual std::string FirmNickName(const TFirm& firm) const = 0;
    virtual bool FirmIsFizik(const TFirm& firm) const = 0;
    virtual std::string OrganBankAccount(const TOrgan& organ) const = 0;
};

// Installs the source (none to remove it); the caller keeps it alive.
const TCurUserSource* SetCurUserSource(const TCurUserSource* source);

// What the same lookups read of firms and organisations.  The firm unit
// installs it; while it is installed it answers in place of the user source.
class TCurFirmSource {
public:
    virtual ~TCurFirmSource() = default;
    virtual TFirm* FindFirm(uint32_t id) const = 0;
    virtual TOrgan* FindOrgan(uint32_t id) const = 0;
    virtual std::string FirmNickName(const TFirm& firm) const = 0;
    virtual bool FirmIsFizik(const TFirm& firm) const = 0;
    virtual std::string OrganBankAccount(const TOrgan& organ) const = 0;
};
const TCurFirmSource* SetCurFirmSource(const TCurFirmSource* source);

TUser* CurUser();   // the user whose nick is the login name, or none
TFirm* CurFirm();   // the firm of CurUserFirmID, or none
TOrgan* CurOrgan(); // the organisation of CurUserOrganID, or none

// Whether the logged-on user may use the trading API library; true while the
// user is not found.
bool CurUserDll();

std::string FirmNick(const TFirm* firm);       // the firm's nick
std::string OrganBankAcc(const TOrgan* organ); // the organisation's bank account

// The firm nick of the logged-on user: the firm's nick, else the bank account
// of the organisation, else empty; padded with "_" to at least 5 characters.
std::string CurFirmNick();
std::string PaddedFirmNick();

// The start of the name of a file sent to the server: PaddedFirmNick, "_",
// the server date as ddmmyy ("------" while it is not known), "_".
std::string SendFilePrefix();

// The natural-person flag of the logged-on user's firm (true at start), read
// by key generation for broker users.
bool FirmFizik();
void SetFirmFizik();
