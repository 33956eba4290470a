// The user records' commands: a message to the user, extending and setting
// the password, disconnecting the user.
#include "records/users/user.h"

#include "platform/host_slot.h"

#include "core/model/cur_user.h"
#include "core/values/date_time.h"
#include "core/values/convert_error.h"
#include "core/texts/texts.h"
#include "platform/codepage.h"
#include "records/users/user_dlg_host.h"
#include "session/request.h"
#include "core/model/session_values.h"

namespace {

TUserEvents userBaseEvents;
// Starts out with the base, whose methods do nothing, so the calls below need no null test.
THostSlot<TUserEvents> userEvents{userBaseEvents};

bool rootOrOperator() { return Session().CurUserType == 1 || Session().CurUserType == 2; }

std::string byLanguage(const char* russian, const char* english)
{
    return TextSettings().LanguageRus ? W1251(russian) : std::string(english);
}

} // namespace

TUserEvents* SetUserEvents(TUserEvents* h) { return userEvents.Install(h); }
TUserEvents& UserEvents() { return userEvents(); }

std::string TUser::CmdText(int command)
{
    // The type of the user in this row; Session().CurUserType is that of the user logged on.
    const int mine = UserType();
    switch (command) {
    case 1:
        return Str(179);
    case 7:
        // Type 1 may extend any user, type 2 those above type 2, and type 6 only type 7: a broker
        // gets no such command on a type 3 trader.
        if (Session().CurUserType == 1 || (Session().CurUserType == 2 && mine > 2) || (Session().CurUserType == 6 && mine == 7))
            return byLanguage("Продлить срок действия пароля", "Extend password period of validity");
        break;
    case 9:
        // Strictly less, so type 2 is offered this for type 3 but not for another type 2.
        if (rootOrOperator() && Session().CurUserType < mine)
            return byLanguage("Установить пароль", "Set password");
        break;
    case 10:
        if (rootOrOperator() && FConnState != 0)
            return W1251("Отсоединить пользователя");
        break;
    }
    return {};
}

bool TUser::CommandEnabled(int command) const
{
    switch (command) {
    case 7:
        try {
            // Exactly 120 days is not enough, 121 is. ExtendPassword sets the date 117 days back,
            // so the command is enabled again four days later.
            return FPwdDate != 0 && DaysSince(FPwdDate) > 120;
        } catch (const EConvertError&) {
            return false; // no valid server date, or a date the server got wrong
        }
    case 9:
        return FSSLOnly == 0;
    default:
        return true;
    }
}

void TUser::DoCommand(int command)
{
    // The text doubles as the permission check: a command that CmdText does not offer is not
    // carried out.
    if (CmdText(command).empty())
        return;
    switch (command) {
    case 1:
        userEvents().MessageWanted(FNick);
        break;
    case 7:
        ExtendPassword();
        break;
    case 9:
        SetPassword();
        break;
    case 10: {
        TRequest letter;
        letter.ProcDisconnectUser(ID());
        break;
    }
    }
}

void TUser::SetPassword() { userEvents().PasswordChangeWanted(*this); }

void TUser::SendPassword(uint32_t first, uint32_t second)
{
    std::unique_ptr<TItem> changed = Copy();
    auto& user = static_cast<TUser&>(*changed);
    // Declared after the copy, so it is destroyed first and clears the fields while the copy still
    // exists, also when the request throws.
    struct TWipe {
        TUser& User;
        ~TWipe() { User.FPwdHash1 = User.FPwdHash2 = 0; }
    } wipe{user};
    user.FPwdHash1 = first;
    user.FPwdHash2 = second;
    TRequest().ProcChgAction(this, changed.get(), true, 0, false, false);
}

void TUser::ExtendPassword()
{
    // Always 117 days before the server date, whatever the user's date.
    std::unique_ptr<TItem> changed = Copy();
    // Only the copy gets the new date; this record goes along unchanged as the other side of the
    // request.
    static_cast<TUser&>(*changed).FPwdDate = DateDaysBefore(117);
    TRequest().ProcChgAction(this, changed.get(), false, 0, false, false);
}

void TUser::AddItem(int64_t)
{
    userEvents().UserWanted(nullptr);
}

void TUser::EditDlg()
{
    userEvents().UserWanted(this);
}
