#include "core/model/cur_user.h"
#include "core/model/session_values.h"

#include <cstdio>


namespace {
const TCurUserSource* source = nullptr;
const TCurFirmSource* firmSource = nullptr;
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
    return user && source->UserAdmin(*user);
}

void SetCurUserSource(const TCurUserSource* s) { source = s; }
void SetCurFirmSource(const TCurFirmSource* s) { firmSource = s; }

TUser* CurUser() { return source ? source->FindUser(source->LoginName()) : nullptr; }
TFirm* CurFirm()
{
    if (firmSource)
        return firmSource->FindFirm(Session().CurUserFirmID);
    return source ? source->FindFirm(Session().CurUserFirmID) : nullptr;
}

TOrgan* CurOrgan()
{
    if (firmSource)
        return firmSource->FindOrgan(Session().CurUserOrganID);
    return source ? source->FindOrgan(Session().CurUserOrganID) : nullptr;
}

bool CurUserDll()
{
    TUser* user = CurUser();
    return !user || source->UserDll(*user);
}

std::string FirmNick(const TFirm* firm)
{
    if (firm && firmSource)
        return firmSource->FirmNickName(*firm);
    return firm && source ? source->FirmNickName(*firm) : std::string();
}

std::string OrganBankAcc(const TOrgan* organ)
{
    if (organ && firmSource)
        return firmSource->OrganBankAccount(*organ);
    return organ && source ? source->OrganBankAccount(*organ) : std::string();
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
    if (nick.size() < 5)
        nick.resize(5, '_');
    return nick;
}

std::string SendFilePrefix()
{
    // The packed date is year << 16 | month << 8 | day.
    const int32_t date = source ? source->ServerDate() : 0;
    char ddmmyy[16] = "------";
    if (date != 0)
        std::snprintf(ddmmyy, sizeof ddmmyy, "%02d%02d%02d", date & 0xFF, (date >> 8) & 0xFF,
                      (date >> 16) % 100);
    return PaddedFirmNick() + "_" + ddmmyy + "_";
}

bool FirmFizik() { return curFirmFizik; }

void SetFirmFizik()
{
    if (source && source->InFirstUpdate())
        return;
    if (IsRootUser() || IsRootOrOperUser() || IsRootOrConfUser())
        return;
    if (TFirm* firm = CurFirm())
        curFirmFizik = firmSource ? firmSource->FirmIsFizik(*firm) : source->FirmIsFizik(*firm);
}
