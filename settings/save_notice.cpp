/*
 * Turns the outcomes of the settings file's writes into log lines and a message box. Both methods
 * work on the one failing flag, so only a change between good and bad is reported. A recovery goes
 * to the log alone, without a box.
 */
#include "settings/save_notice.h"

#include "core/log/decisions.h"
#include "core/log/msgbox.h"
#include "core/log/syslog.h"
#include "core/texts/texts.h"
#include "platform/codepage.h"

void TSettingsSaveNotice::Written(const std::filesystem::path& file)
{
    if (!failing)
        return;
    failing = false;
    SysLog("Settings saved again to " + file.string());
}

void TSettingsSaveNotice::WriteFailed(const std::filesystem::path& file, const std::string& reason)
{
    // Fail, fail, success, fail gives two boxes and one "saved again" line: the second failure
    // stops here.
    if (failing)
        return;
    // Set ahead of the reporting, so a failure that arose during it would already return above.
    failing = true;
    SysLog("Settings could not be saved to " + file.string() + " (" + reason
           + "); the file keeps the settings saved before");
    // Handed over: the save may run inside a window's event or its end, where
    // no box may wait.
    const bool rus = TextSettings().LanguageRus == 1;
    TDecision notice;
    notice.Text = rus ? W1251("Не удалось сохранить настройки в файл ") + file.string() + " (" + reason
                            + W1251(").\nФайл хранит прежние настройки; программа продолжает работу.")
                      : "The settings could not be saved to " + file.string() + " (" + reason
                            + ").\nThe file keeps the settings saved before; the workstation goes on working.";
    notice.Caption = rus ? W1251("Сообщение") : std::string("Message");
    notice.Style = MB_OK | MB_ICONERROR;
    Decide(std::move(notice));
}
