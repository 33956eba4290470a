/*
 * Ties the main window's hosts to the libraries' slots through the initialiser list, which needs
 * the form's TradingHost and Trading already made.
 */
#include "ui/main/main_hosts.h"

#include "ui/main/main_form.h"
#include "trading/trading_commands.h"
#include "ui/main/main_trading_host.h"

TMainHosts::TMainHosts(TMainForm& form, TConfig& config)
    : FForm(form),
      GroupInstall(SetGroupHost, &form),
      ConfigInstall(SetConfigHost, &form),
      LibraryNoticeInstall(SetLibraryNoticeHost, &form),
      MessagesInstall(SetMsgMainHost, form.TradingHost.get()),
      FirmsInstall(SetFirmHost, form.TradingHost.get()),
      CurUserInstall(SetCurUserSource, &form.UserSource()),
      DirQuotInstall(SetDirQuotCommands, form.Trading.get()),
      Instruments(config, form),
      RecordWindows(form),
      SoundBox(form)
{
    form.SetSoundOptionsBox(&SoundBox);
}

// The body runs before the members are destroyed, so the form lets go of SoundBox while it still
// exists.
TMainHosts::~TMainHosts() { FForm.SetSoundOptionsBox(nullptr); }

void TMainHosts::KeysWanted(const std::string& nick) { FForm.GenerateKeysForUser(nick); }
