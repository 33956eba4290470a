#include "ui/main/main_hosts.h"

#include "ui/main/main_form.h"

TMainHosts::TMainHosts(TMainForm& form, TConfig& config)
    : FForm(form), Instruments(config, form), RecordWindows(form)
{
}

void TMainHosts::KeysWanted(const std::string& nick) { FForm.GenerateKeysForUser(nick); }
