/*
 * Keeps the dialogs in use: the installed ones or, with none, the headless base, which answers a
 * box from its style alone.
 */
#include "core/log/user_dialogs.h"

#include "platform/host_slot.h"

#include "core/log/msgbox.h"

namespace {

TUserDialogs headless;
THostSlot<TUserDialogs> installedDialogs{headless};

} // namespace

int TUserDialogs::ShowMessageBox(const std::string&, const std::string&, int style)
{
    static const int buttons[][3] = {
        {IDOK, 0, 0},          {IDOK, IDCANCEL, 0},   {IDABORT, IDRETRY, IDIGNORE},
        {IDYES, IDNO, IDCANCEL}, {IDYES, IDNO, 0},     {IDRETRY, IDCANCEL, 0},
    };
    const int set = style & MB_TYPEMASK;
    const auto& row = buttons[set < 6 ? set : 0];
    const int def = (style & MB_DEFMASK) >> 8;
    // MB_YESNOCANCEL | MB_DEFBUTTON2 gives set 3 and def 1, so IDNO; a default button the set
    // lacks falls back to the first.
    return def < 3 && row[def] != 0 ? row[def] : row[0];
}

TUserDialogs* SetUserDialogs(TUserDialogs* dialogs) { return installedDialogs.Install(dialogs); }

TUserDialogs& UserDialogs() { return installedDialogs(); }
