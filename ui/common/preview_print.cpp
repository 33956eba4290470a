#include "ui/common/preview_print.h"

#include "core/log/msgbox.h"
#include "core/texts/texts.h"
#include "platform/codepage.h"

void TellPrintFileUnwritten(const QString& chosen)
{
    const std::string name = codepage::ToCp1251(chosen);
    MsgBox(TextSettings().LanguageRus == 1 ? W1251("Не удалось записать файл ") + name + "."
                                           : "Cannot write the file " + name + ".",
           "", MB_OK | MB_ICONERROR);
}
