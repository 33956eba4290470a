/*
 * Builds one message in the language set in TextSettings and hands it to MsgBox, which also logs
 * it.
 */
#include "core/log/exception_box.h"

#include "core/log/msgbox.h"
#include "core/texts/texts.h"
#include "platform/codepage.h"

void ShowExceptionBox(const std::exception* e, const std::string& russian, const std::string& english,
                      bool withMessage)
{
    const bool rus = TextSettings().LanguageRus == 1;
    std::string text = rus ? russian : english;
    // A null e leaves the text as it is.
    if (withMessage && e)
        text += e->what();
    MsgBox(text, rus ? W1251("Сообщение") : std::string("Message"), MB_OK);
}
