/*
 * Turns a refusal reason into a sentence for the user and filters out repeats. SslRefusalText
 * joins the server's name and the reason from reasonTexts, in Russian or English.
 * TSslRefusalStreak works apart from the text: it remembers the reason told last, so Tell can
 * answer before a text is built.
 */
#include "session/ssl_refusal.h"

#include "platform/codepage.h"

namespace {

struct Texts {
    const char* russian;
    const char* english;
};

Texts reasonTexts(TSslRefusal reason)
{
    switch (reason) {
    case TSslRefusal::UnknownCa:
        return {"сертификат сервера выдан неизвестным центром сертификации (не CA биржи).",
                "the server's certificate is issued by an unknown certification authority (not the exchange's CA)."};
    case TSslRefusal::Expired:
        return {"срок действия сертификата сервера истёк или ещё не начался.",
                "the server's certificate has expired or is not valid yet."};
    case TSslRefusal::WrongHost:
        return {"сертификат сервера выдан не для этого адреса.",
                "the server's certificate is not issued for this address."};
    case TSslRefusal::OldProtocol:
        return {"сервер поддерживает только устаревшую версию протокола (нужен TLS 1.2 или новее).",
                "the server supports only an outdated protocol version (TLS 1.2 or newer is required)."};
    case TSslRefusal::TimedOut:
        return {"сервер не завершил установку защищённого соединения вовремя.",
                "the server did not complete the secure handshake in time."};
    case TSslRefusal::WeakKey:
        return {"ключ сертификата сервера слишком слабый (нужен RSA не короче 2048 бит или равный ему по стойкости).",
                "the server's certificate has too weak a key (RSA of at least 2048 bits or an equally strong key is "
                "required)."};
    case TSslRefusal::None:
    case TSslRefusal::Failed:
        // None, Failed and a value outside the enumerators get the general sentence below the
        // switch.
        break;
    }
    return {"не удалось установить защищённое соединение.", "the secure connection could not be established."};
}

} // namespace

std::string SslRefusalText(TSslRefusal reason, const std::string& host, bool russian)
{
    const Texts t = reasonTexts(reason);
    // Only the literals pass through W1251; host is joined as it comes, so it must already suit
    // Windows-1251, as plain ASCII does.
    if (russian)
        return W1251("Защищённое соединение с сервером ") + host + W1251(" отклонено: ") + W1251(t.russian);
    return "The secure connection to the server " + host + " was refused: " + t.english;
}

bool TSslRefusalStreak::Tell(TSslRefusal reason)
{
    // Only the last reason counts: Expired, Expired, UnknownCa, Expired gives true, false, true,
    // true. After Reset told is None, so Tell(None) gives false.
    if (reason == told)
        return false;
    told = reason;
    return true;
}
