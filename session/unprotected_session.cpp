#include "session/unprotected_session.h"
#include "core/model/session_link.h"

#include "core/log/msgbox.h"
#include "core/log/syslog.h"
#include "core/log/decisions.h"
#include "core/log/user_dialogs.h"
#include "core/model/session_values.h"
#include "core/texts/texts.h"
#include "platform/codepage.h"
#include "session/letter_host.h"
#include "session/session_observer.h"
#include "settings/vars.h"

namespace {
bool sslWanted()
{
    const TSessionValues& s = Session();
    if (s.SessionKind == 1 || s.SessionKind == 2)
        return true;
    // Kind 10 while a plain session is logged on (its first password change
    // made) asks SSL of the next login only.
    return !s.IsLoggedOn && (s.SessionKind == 10 || Options().SSLSession);
}
} // namespace

bool SessionLettersTaken() { return !sslWanted() || ConnectionLink().IsSecure(); }

void RefuseUnprotected(const std::string& what)
{
    SysLog(what + " before the SSL session: the server offered an unprotected session, connection closed");
    // The letters behind the first refused one are only logged.
    if (!ConnectionLink().IsConnected())
        return;
    // The disconnect goes first: the close it follows is no broken session
    // to reconnect to.
    SessionObservers().Notify(&TSessionObserver::DisconnectNeeded);
    ConnectionLink().CloseSocket();
    UserDialogs().RestoreCursor();
    const bool rus = TextSettings().LanguageRus == 1;
    // Told once the letter is handled.
    Later([text = rus ? W1251("Сервер предложил незащищённый сеанс вместо SSL.\n"
                              "Соединение закрыто, пароль не отправлен.")
                      : std::string("The server offered an unprotected session instead of SSL.\n"
                                    "The connection was closed; the password was not sent."),
           caption = rus ? W1251("Сообщение") : std::string("Message")] {
        UserDialogs().ShowMessageBox(text, caption, MB_OK | MB_ICONERROR);
    });
}
