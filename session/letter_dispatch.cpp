// Incoming letters: the dispatch by operation code and the handlers of the
// session's own letters (greeting, login, time, answers, notices).
#include "session/incoming_letter.h"

#include "core/log/decisions.h"
#include "core/log/user_dialogs.h"
#include "core/model/session_link.h"
#include "core/model/common.h"
#include "core/values/crc32.h"
#include "core/model/cur_user.h"
#include "platform/exception.h"
#include "platform/file_name.h"
#include "core/values/exceptions.h"
#include "core/log/msgbox.h"
#include "core/log/syslog.h"
#include "core/texts/texts.h"
#include "platform/codepage.h"
#include "session/action.h"
#include "session/awaited_certs.h"
#include "session/session_observer.h"
#include "session/letter_trace.h"
#include "session/request.h"
#include "session/unprotected_session.h"
#include "core/model/session_values.h"

#include <iterator>

void TIncomingLetter::Dispatch()
{
    static int incoming = 0;
    ++incoming;
    if (LetterTraceOn())
        LetterTraceOf("\nIncoming Letter ", incoming, "\n");
    MakeActList();
    uint8_t code;
    Packet() >> code;
    FErrorFlag = code & 0x80;
    FOperCode = code & 0x7F;
    if (FOperCode == 0 || FOperCode > 31)
        throw EInLetterWrongOperCode();
    // Before TLS only the greeting, the notices and the answers to the
    // certificate request may come (the file operations sort theirs out).
    const bool beforeLogin = !FErrorFlag && (FOperCode == 19 || FOperCode == 23 || FOperCode == 24 || FOperCode == 30);
    if (!beforeLogin && !SessionLettersTaken()) {
        RefuseUnprotected("Letter " + std::to_string(FOperCode));
        return;
    }
    if (FErrorFlag) {
        ProcInError();
        return;
    }
    // Operations 4 to 18 and 22 are for a logged-on session only (the
    // refresh, full-update and time answers trace and check it themselves).
    switch (FOperCode) {
    case 1: ProcInPassword(); return;
    case 2: ProcInLogin(); return;
    case 5: ProcInRefresh(); return;
    case 8: ProcInFin32(); return;
    case 15: ProcInGetTime(); return;
    case 19: ProcInGreeting(); return;
    case 23: ProcInFileOperation(); return;
    case 24: ProcInSimpleMessage(); return;
    case 30: ProcInGetActPassword(); return;
    }
    if (!Session().IsLoggedOn) {
        if (FOperCode != 4 && FOperCode != 6 && FOperCode != 7 && FOperCode != 9 &&
            FOperCode != 12 && FOperCode != 13 && FOperCode != 16 && FOperCode != 18 &&
            FOperCode != 22)
            throw EInLetterWrongOperCode();
        return;
    }
    switch (FOperCode) {
    case 4: ProcInUpdate(); return;
    case 6: ProcInDelete(); return;
    case 7: ProcInRefreshEnd(); return;
    case 9: return; // accepted and ignored
    case 12: {
        TRequest reply;
        reply.ProcReSync();
        return;
    }
    case 13: ProcInAnswer(); return;
    case 16: ProcInDebugQuestion(); return;
    case 18: ProcInDisconnect(); return;
    case 22: ProcInSuperUpdate(); return;
    }
    throw EInLetterWrongOperCode();
}

// The answer to the server's password question carries no operation code:
// two longs of the password digest, written into the letter's own frame.
void TIncomingLetter::ProcInPassword()
{
    uint32_t first = 0, second = 0;
    HashPassword(SessionObservers().Ask(&TSessionObserver::LoginPassword).value_or(""), &first, &second);
    Packet() = TPacket(&Frame());
    Packet() << first << second;
    ConnectionLink().Send(Frame());
}

void TIncomingLetter::ProcInLogin()
{
    uint8_t type;
    Packet() >> type;
    if (type > 7)
        throw Exception("Wrong User Type in TLetter::ProcInLogin()");
    // An SSL login is answered only once its session runs (kind 1 or 2).
    if (const int kind = Session().SessionKind; kind != 0 && kind != 1 && kind != 2) {
        RefuseUnprotected("Login answer");
        return;
    }
    Session().CurUserType = type;
    Session().IsLoggedOn = type != 0;
    TSessionObservers& views = SessionObservers();
    if (Session().IsLoggedOn) {
        uint32_t updateNumber, userId, firmOrOrgan = 0;
        int32_t tradeDate;
        uint8_t passwordChanged;
        Packet() >> updateNumber >> userId >> tradeDate >> passwordChanged;
        if (type == 3 || type == 4 || type == 6 || type == 7)
            Packet() >> firmOrOrgan;
        if (Session().LastUpdateNumber == 0)
            Session().LastUpdateNumber = updateNumber;
        Session().CurUserID = userId;
        Session().PackedTradeDate = tradeDate;
        Session().InitialPasswordChanged = passwordChanged;
        Session().CurUserFirmID = (type == 3 || type == 6 || type == 7) ? firmOrOrgan : 0;
        Session().CurUserOrganID = type == 4 ? firmOrOrgan : 0;

        TRequest start;
        start.ProcSessionStart();
        if (Session().SessionKind == 0) {
            // The version is known once the cryptographic library is bound.
            if (const std::string version = views.Ask(&TSessionObserver::CryptoLibraryVersion).value_or(""); !version.empty())
                SysLog("Session TCP: need OpenSSL 0.9.8k, using: " + version);
            if (Session().InitialPasswordChanged == 0) {
                views.Notify(&TSessionObserver::InitialPasswordInUse);
                // The logon goes on once the user has read the welcome.
                Decide({W1251("Добро пожаловать в программу Client!\n"
                              "Вам был установлен первоначальный пароль.\n"
                              "В целях безопасности Вы должны изменить первоначальный пароль на свой"),
                        "", MB_OK, [](int) {
                            // A session lost while the box was up is not logged on.
                            if (!Session().IsLoggedOn)
                                return;
                            UserDialogs().SetWaitCursor();
                            SessionObservers().Notify(&TSessionObserver::LoggedOn);
                        }});
            } else {
                views.Notify(&TSessionObserver::LoggedOn);
            }
        } else if (Session().SessionKind == 2) {
            views.Notify(&TSessionObserver::StateChanged);
            SetFirmFizik();
            // The keys are asked for once the user has read what comes; the
            // session stays open for them.
            Decide({W1251("Добро пожаловать в программу Client!\n"
                          "Для успешного установления SSL-сессии и регистрации\n"
                          "в торговой системе Вам необходимо произвести следующие действия:\n\n"
                          "1. Сгенерировать собственные ключи, установить пароль, сформировать "
                          "запрос на получение личного сертификата\n"
                          "2. Отправить Ваш запрос на получение личного сертификата в центр "
                          "сертификации.\n"),
                    "", MB_OK, [nick = Session().CurUserNick](int) {
                        SessionObservers().Notify(&TSessionObserver::KeysNeeded, nick);
                    }});
        } else { // 1: the SSL session runs
            views.Notify(&TSessionObserver::LoggedOn);
        }
    } else {
        Session().CurUserNick.clear();
        views.Notify(&TSessionObserver::ReconnectNeeded);
    }
    Session().SuperUpdatePending = false;
}

// Action answers: (own index, result code) pairs up to a word 0; one pending
// action is completed per letter.
void TIncomingLetter::ProcInAnswer()
{
    uint32_t unused;
    Packet() >> unused;
    TActList& list = MakeActList();
    for (;;) {
        uint16_t index;
        Packet() >> index;
        if (index == 0)
            break;
        int16_t code;
        Packet() >> code;
        list.Answer(index, code);
    }
    list.ProcessFirst();
}

void TIncomingLetter::ProcInGetTime()
{
    LetterTrace("TLetter::ProcInGetTime() - ");
    if (!Session().IsLoggedOn) {
        LetterTrace("not logged\n");
        return;
    }
    int32_t time, date;
    double echo;
    Packet() >> time >> date >> echo;
    SessionObservers().Notify(&TSessionObserver::ServerTime, date, time);
    const TFix4 roundTrip((ProcessClockMs() - echo) * 0.001);
    TRequest report;
    report.ProcRoundTrip(roundTrip);
}

void TIncomingLetter::ProcInDebugQuestion()
{
    uint16_t n;
    Packet() >> n;
    Decide({"Reply on the debug Question: " + std::to_string(n), "New Debug Feature!", MB_OK, {}});
}

void TIncomingLetter::ProcInDisconnect()
{
    int16_t code;
    Packet() >> code;
    TAction1::ErrorReport(18, code, false);
}

void TIncomingLetter::ProcInGreeting()
{
    TSessionObservers& views = SessionObservers();
    try {
        Packet() >> Session().ServerName;
    } catch (...) {
        // Not a greeting this workstation can read: an older or newer server.
        views.Notify(&TSessionObserver::OutdatedVersion);
        views.Notify(&TSessionObserver::DisconnectNeeded);
        return;
    }
    uint8_t major, minor, revision, testFlag;
    Packet() >> major >> minor >> revision >> testFlag;
    Session().IsTestSystem = testFlag != 0;
    if (major != 1 || minor != 10) {
        views.Notify(&TSessionObserver::OutdatedVersion);
        views.Notify(&TSessionObserver::DisconnectNeeded);
        return;
    }
    if (revision > 1 && Session().CurUserType != 0)
        views.Notify(&TSessionObserver::OutdatedVersion); // a newer revision: the session goes on
    Session().IsLoggedOn = false;
    Session().CurUserType = 0;
    AwaitedCerts().Clear();
    TRequest kind;
    kind.ProcSessionKind();
    views.Notify(&TSessionObserver::CredentialsNeeded);
}

void TIncomingLetter::ProcInSimpleMessage()
{
    struct Message {
        const char* ru;
        const char* en;
    };
    static const Message messages[] = {
        {"Вы можете работать только через SSL", "You can work through SSL only"},
        {"Срок действия старого пароля/ключей истек", "Password/keys period of validity is done"},
        {"В данный момент такой пользователь уже работает в системе!", "This user is already login!"},
        {"Попытка использовать неактуальные ключи!", "Your keys deprecated!"},
        {"Ошибка при создании SSL сессии.", "Error while creating SSL session!"},
        {"Неверные данные для регистрации!", "Wrong data for registration!"},
        {"Вы можете работать только через TCP", "You can work through TCP only"},
        {"Извините, Вашей организации заблокирован удаленный доступ.",
         "Sorry, access denied for your organization."},
        {"Сертификат не найден!\r\nВозможно указан неверный ID пользователя",
         "Certificate did't found!"},
    };
    uint8_t k;
    Packet() >> k;
    if (k >= std::size(messages))
        throw Exception("Unknown Simple Message Type.");
    TSessionObservers& views = SessionObservers();
    if (k == 2) {
        Session().DuplicateLoginPause = true;
        views.Notify(&TSessionObserver::DisconnectNeeded);
    } else if (k == 5) {
        UserDialogs().RestoreCursor();
    }
    // A plain system box: these notices are not written to the system log.
    // What follows the notice waits until the user has read it.
    const std::string text = TextSettings().LanguageRus == 1 ? W1251(messages[k].ru) : messages[k].en;
    Later([text, k] {
        UserDialogs().ShowMessageBox(text, "", MB_OK);
        TSessionObservers& observers = SessionObservers();
        switch (k) {
        case 0:
        case 6: observers.Notify(&TSessionObserver::ConnectionKindRefused); break;
        case 2:
            Session().DuplicateLoginPause = false;
            observers.Notify(&TSessionObserver::ReconnectNeeded);
            break;
        case 5: observers.Notify(&TSessionObserver::ReconnectNeeded); break;
        case 8: observers.Notify(&TSessionObserver::CertificateNotFound); break;
        }
    });
}

void TIncomingLetter::ProcInGetActPassword()
{
    // Read whole before anything is kept: a letter cut short leaves the
    // values of the last complete one.
    uint8_t beginKeysInfo = 0;
    std::string caName, tsName;
    Packet() >> beginKeysInfo >> caName >> tsName;
    Session().isBeginKeysInfo = beginKeysInfo;
    Session().ca_cert_filename = caName;
    Session().ts_cert_filename = tsName;
    SysLog("ProcInGetActPassword: isBeginKeysInfo  = " + std::to_string(Session().isBeginKeysInfo));
    SysLog("ProcInGetActPassword: ca_cert_filename = " + Session().ca_cert_filename);
    SysLog("ProcInGetActPassword: ts_cert_filename = " + Session().ts_cert_filename);
    // The names become files of the certificates' folder: one that would
    // reach elsewhere is not kept.
    for (std::string* name : {&Session().ca_cert_filename, &Session().ts_cert_filename})
        if (!name->empty() && !IsPlainFileName(*name)) {
            SysLog("ProcInGetActPassword: refused file name " + *name);
            name->clear();
        }
}
