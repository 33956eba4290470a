/*
 * Picks one of five user texts for a failure, by the message's wording first and by the
 * exception's class after that, and ends each with the same closing sentence.
 */
#include "session/session_failure.h"

#include "platform/codepage.h"
#include "core/values/exceptions.h"

namespace {

// The security and file layer names the failing operation at the start of
// its message; these are the failures a letter from the server can cause.
bool names(const std::string& message, const char* part)
{
    return message.find(part) != std::string::npos;
}

} // namespace

std::string SessionFailureText(const ZEQ_Exception& e, bool russian)
{
    const std::string& m = e.Text();
    const char* ru;
    const char* en;
    // The wording goes before the class: a USBException or SSLException whose message holds
    // "refused file name" still gets the file text.
    if (names(m, "refused file name")) {
        ru = "Сервер прислал файл с именем, которое рабочее место не принимает; файл не сохранён.";
        en = "The server sent a file whose name the workstation refuses; the file was not saved.";
    } else if (m.rfind("RemoteFile.", 0) == 0) {
        // rfind from position 0 matches at the very start only; "RemoteFile." further inside a
        // message falls through to the class tests.
        ru = "Документ с сервера не принят: он больше допустимого размера или пришёл не целиком.";
        en = "A document from the server was not received: it is over the size limit or came incomplete.";
    } else if (dynamic_cast<const USBException*>(&e)) {
        ru = "Ключевой носитель не ответил.";
        en = "The key token did not answer.";
    } else if (dynamic_cast<const SSLException*>(&e)) {
        ru = "Защищённое соединение с сервером прервано.";
        en = "The secure connection to the server broke.";
    } else {
        ru = "Сообщение сервера не удалось обработать.";
        en = "A message from the server could not be handled.";
    }
    // The English literals are plain ASCII, the same bytes in Windows-1251, so only the Russian
    // text is converted.
    return russian ? W1251(std::string(ru) + " Сеанс закрыт, подробности в системном журнале.")
                   : std::string(en) + " The session was closed; the details are in the system log.";
}
