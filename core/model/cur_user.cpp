/*
 * Answers who is logged on by combining the type and IDs held in Session() with lookups in two
 * installable sources. User questions go to source alone. Firm and organisation questions go to
 * firmSource while it is installed, and a miss there is final: source is asked only when
 * firmSource is absent. The nick helpers build on these lookups and end in the name prefix of sent
 * files.
 */
#include "core/model/cur_user.h"

#include "platform/host_slot.h"
#include "core/model/session_values.h"

#include <cstdio>


namespace {
THostSlot<const TCurUserSource> source;
THostSlot<const TCurFirmSource> firmSource;
bool curFirmFizik = true;
} // namespace

bool IsRootUser() { return Session().CurUserType == 1; }
bool IsRootOrOperUser() { return Session().CurUserType == 1 || Session().CurUserType == 2; }
bool IsRootOrFirmUser() { return Session().CurUserType == 1 || IsFirmUser(); }
bool IsFirmUser() { return Session().CurUserType == 3 || Session().CurUserType == 6 || Session().CurUserType == 7; }
bool IsItradUser() { return Session().CurUserType == 7; }
bool IsBrokUser() { return Session().CurUserType == 6; }
bool IsConfUser() { return Session().CurUserType == 4; }
bool IsRootOrConfUser() { return Session().CurUserType == 1 || Session().CurUserType == 4; }

bool IsBrokAdmin()
{
    if (!IsBrokUser())
        return false;
    TUser* user = CurUser();
    // A user can only have come from source, so a found user proves that source is installed.
    return user && source.Get()->UserAdmin(*user);
}

const TCurUserSource* SetCurUserSource(const TCurUserSource* s) { return source.Install(s); }
const TCurFirmSource* SetCurFirmSource(const TCurFirmSource* s) { return firmSource.Install(s); }

TUser* CurUser() { return source.Get() ? source.Get()->FindUser(source.Get()->LoginName()) : nullptr; }
TFirm* CurFirm()
{
    if (firmSource.Get())
        return firmSource.Get()->FindFirm(Session().CurUserFirmID);
    return source.Get() ? source.Get()->FindFirm(Session().CurUserFirmID) : nullptr;
}

TOrgan* CurOrgan()
{
    if (firmSource.Get())
        return firmSource.Get()->FindOrgan(Session().CurUserOrganID);
    return source.Get() ? source.Get()->FindOrgan(Session().CurUserOrganID) : nullptr;
}

bool CurUserDll()
{
    TUser* user = CurUser();
    // An unknown user counts as permitted; the source is asked only once it has found one.
    return !user || source.Get()->UserDll(*user);
}

std::string FirmNick(const TFirm* firm)
{
    if (firm && firmSource.Get())
        return firmSource.Get()->FirmNickName(*firm);
    return firm && source.Get() ? source.Get()->FirmNickName(*firm) : std::string();
}

std::string OrganBankAcc(const TOrgan* organ)
{
    if (organ && firmSource.Get())
        return firmSource.Get()->OrganBankAccount(*organ);
    return organ && source.Get() ? source.Get()->OrganBankAccount(*organ) : std::string();
}

std::string CurFirmNick()
{
    if (TFirm* firm = CurFirm())
        return FirmNick(firm);
    if (TOrgan* organ = CurOrgan())
        return OrganBankAcc(organ);
    return {};
}

std::string PaddedFirmNick()
{
    std::string nick = CurFirmNick();
    // Only short nicks change: "AB" becomes "AB___", an empty nick five underscores, and a longer
    // one is not cut.
    if (nick.size() < 5)
        nick.resize(5, '_');
    return nick;
}

std::string SendFilePrefix()
{
    // The packed date is year << 16 | month << 8 | day.
    const int32_t date = source.Get() ? source.Get()->ServerDate() : 0;
    char ddmmyy[16] = "------";
    // For 5 March 2024 the low byte gives 05, the next 03 and 2024 % 100 gives 24, so the text is
    // "050324".
    if (date != 0)
        std::snprintf(ddmmyy, sizeof ddmmyy, "%02d%02d%02d", date & 0xFF, (date >> 8) & 0xFF,
                      (date >> 16) % 100);
    return PaddedFirmNick() + "_" + ddmmyy + "_";
}

bool FirmFizik() { return curFirmFizik; }

void SetFirmFizik()
{
    if (source.Get() && source.Get()->InFirstUpdate())
        return;
    // Types 1, 2 and 4 leave the flag as it was, as does a firm that is not found.
    if (IsRootUser() || IsRootOrOperUser() || IsRootOrConfUser())
        return;
    // With no firmSource the firm was found through source, so source is installed here.
    if (TFirm* firm = CurFirm())
        curFirmFizik = firmSource.Get() ? firmSource.Get()->FirmIsFizik(*firm) : source.Get()->FirmIsFizik(*firm);
}
