#pragma once
#include "admin/new_user_keys.h"
#include "core/model/cur_user.h"
#include "core/model/group_host.h"
#include "exchange/library_full.h"
#include "platform/host_slot.h"
#include "records/dirquot/dir_quot.h"
#include "records/firm/firm.h"
#include "records/messages/mesg.h"
#include "settings/config.h"
#include "ui/main/main_instr_host.h"
#include "ui/main/main_record_windows.h"
#include "ui/main/sound_options_link.h"

class TConfig;
class TMainForm;

// The main window's implementations of the hosts of the libraries below it,
// installed while this lives: the window itself as the groups', the
// settings store's and the trading library's notices' host, its trading
// host as the messages' and the firms', its trading commands as the direct
// quotes', its user source as the logged-on user's record; the
// instruments' host, the grid windows as the quote lines, the accounts and
// the transit orders reach them, and the key generation for a new user of
// the user dialog; and the sound settings box as the window's options box.
// The program makes one after the main window; it goes before the window.
class TMainHosts final : public TNewUserKeys {
public:
    TMainHosts(TMainForm& form, TConfig& config);
    TMainHosts(const TMainHosts&) = delete;
    TMainHosts& operator=(const TMainHosts&) = delete;
    ~TMainHosts();

    // The main window's key-generation form for the nick.
    void KeysWanted(const std::string& nick) override;

private:
    TMainForm& FForm;
    THostInstall<TGroupHost> GroupInstall;
    THostInstall<TConfigHost> ConfigInstall;
    THostInstall<TLibraryNoticeHost> LibraryNoticeInstall;
    THostInstall<TMsgMainHost> MessagesInstall;
    THostInstall<TFirmHost> FirmsInstall;
    THostInstall<const TCurUserSource> CurUserInstall;
    THostInstall<TDirQuotCommands> DirQuotInstall;
    TMainInstrHost Instruments;
    THostInstall<TInstrMainHost> InstrumentsInstall{SetInstrMainHost, &Instruments};
    TMainRecordWindows RecordWindows;
    THostInstall<TQuoteWindows> QuoteWindowsInstall{SetQuoteWindows, &RecordWindows};
    THostInstall<TAccountHost> AccountInstall{SetAccountHost, &RecordWindows};
    THostInstall<TOrderSources> OrderSourcesInstall{SetOrderSources, &RecordWindows};
    THostInstall<TNewUserKeys> KeysInstall{SetNewUserKeys, this};
    TMainSoundBox SoundBox;
};
