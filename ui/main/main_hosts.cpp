#include "ui/main/main_hosts.h"

#include "ui/main/main_form.h"

TMainHosts::TMainHosts(TMainForm& form, TConfig& config)
    : FForm(form), Instruments(config, form), RecordWindows(form), SoundBox(form)
{
    form.SetSoundOptionsBox(&SoundBox);
}

TMainHosts::~TMainHosts() { FForm.SetSoundOptionsBox(nullptr); }

void TMainHosts::KeysWanted(const std::string& nick) { FForm.GenerateKeysForUser(nick); }
