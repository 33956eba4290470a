#pragma once
#include "session/ssl_refusal.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// What the session reports to the views that show it, and the few answers
// it needs of them.  A view derives, overrides what it shows, and registers
// for its lifetime (TSessionObserving).  With no view registered the
// session runs alone: nothing is shown and every question goes unanswered.
class TSessionObserver {
public:
    virtual ~TSessionObserver() = default;

    // ---- the connection ----------------------------------------------------
    // The session is beyond use or was refused: a new connection is wanted.
    virtual void ReconnectNeeded() {}
    // The server ended the session or cannot serve this workstation.
    virtual void DisconnectNeeded() {}
    // The server accepts the other connection kind only (SSL or plain TCP).
    virtual void ConnectionKindRefused() {}
    // The server has no certificate of the user: connect again.
    virtual void CertificateNotFound() {}

    // ---- the login ---------------------------------------------------------
    // The server greeted the workstation: the user's name and password are
    // wanted for the login.
    virtual void CredentialsNeeded() {}
    // A user is logged on; the session's data may be loaded.
    virtual void LoggedOn() {}
    // The user still has the password given at registration: whatever the
    // views show goes before the user is asked to change it.
    virtual void InitialPasswordInUse() {}
    // The user's identity or the session's kind has changed.
    virtual void StateChanged() {}
    // The server speaks a newer protocol than this workstation.
    virtual void OutdatedVersion() {}

    // ---- keys and certificates ---------------------------------------------
    // A new client's first SSL login: the user has to make own keys.
    virtual void KeysNeeded(const std::string& /*nick*/) {}
    // The server refused an identifier the user entered: it is in use.
    virtual void IdentifierInUse() {}
    // The user's certificate for an SSL login is stored: the SSL session
    // may start.
    virtual void CertificateStored() {}

    // ---- the server's data -------------------------------------------------
    // The server's clock from a time answer.
    virtual void ServerTime(int32_t /*packedDate*/, int32_t /*packedTime*/) {}
    // A command of the user was answered: what the screen shows may be old.
    virtual void CommandAnswered() {}

    // ---- the session's life, as the session controller tells it -----------
    // The socket is connected (not yet logged on).
    virtual void ConnectionOpened() {}
    // The socket is closed: nothing is connected any more.
    virtual void ConnectionClosed() {}
    // The connection broke while it was wanted and the user reconnects by
    // hand: the view asks, and passes a yes on as a connect command.
    virtual void ConnectionLost() {}
    // An attempt to connect failed, or the server did not answer in time.
    virtual void ConnectFailed(const std::string& /*host*/) {}
    // The SSL handshake refused the server (told once for a run of the
    // same refusal).
    virtual void ServerRefused(TSslRefusal /*reason*/, const std::string& /*host*/) {}
    // A letter or a command failed in a way that ends the session; the
    // text says what happened in the user's language (the technical line
    // is in the log).
    virtual void SessionFailed(const std::string& /*text*/) {}
    // The connection broke in the middle of the first full update: the
    // program ends, after the view has said why.
    virtual void RestartNeeded() {}
    // The login request goes out: until the logon, nothing may use the
    // logon's password.
    virtual void LoginStarted() {}
    // The server accepted the user: the user's settings are loaded (before
    // the session's groups are made).
    virtual void UserLoggedOn() {}
    // The logon is complete: the groups exist and the load runs; relogin
    // is set when the session was opened again after a break.
    virtual void SessionOpened(bool /*relogin*/) {}
    // The session ends, its socket still open; next, while the groups still
    // exist, SessionEnding (not when the program ends), then LoggedOut.
    virtual void LoggingOut() {}
    virtual void SessionEnding() {}
    virtual void LoggedOut() {}
    // The server has not answered for too long: the connection is cut.
    virtual void NoAnswer() {}
    // The first full update of the run has ended.
    virtual void FirstLoadEnded() {}
    // The load speed of the first load was reported to the server.
    virtual void LoadSpeedReported() {}
    // A second of the connection passed (the server's clock has ticked).
    virtual void SecondPassed() {}
    // The letters being read are all done.
    virtual void LettersRead() {}
    // The trading API library refused what its poll wrote (a table is
    // full): the text says so.  The poll waits until this returns.
    virtual void TradeApiRefused(const std::string& /*text*/) {}

    // ---- questions (nullopt: this view does not know) ----------------------
    // The user's name and password for a login, the last ones given shown
    // (nullopt: not given, the login is cancelled).
    struct TCredentials {
        std::string User, Password;
    };
    virtual std::optional<TCredentials> Credentials(const TCredentials& /*last*/) { return std::nullopt; }
    // The password entered for the running login.
    virtual std::optional<std::string> LoginPassword() { return std::nullopt; }
    // The version text of the cryptographic library, once it is bound.
    virtual std::optional<std::string> CryptoLibraryVersion() { return std::nullopt; }
    // The allowed price deviations in percent of the instrument the user
    // works with (from the calculated and from the last deal's price).
    struct TDeviation {
        double CalcPrice = 0, LastDealPrice = 0;
    };
    virtual std::optional<TDeviation> CurrentInstrumentDeviation() { return std::nullopt; }
};

// The views registered with the session, in registration order.
class TSessionObservers {
public:
    void Add(TSessionObserver* observer);
    void Remove(TSessionObserver* observer);

    // Tells every registered view; one that leaves meanwhile is not told.
    template <class... P, class... A>
    void Notify(void (TSessionObserver::*event)(P...), const A&... args)
    {
        const std::vector<TSessionObserver*> now = FObservers;
        for (TSessionObserver* o : now)
            if (registered(o))
                (o->*event)(args...);
    }

    // The first answer a registered view gives.
    template <class T, class... P, class... A>
    std::optional<T> Ask(std::optional<T> (TSessionObserver::*query)(P...), const A&... args)
    {
        const std::vector<TSessionObserver*> now = FObservers;
        for (TSessionObserver* o : now)
            if (registered(o))
                if (std::optional<T> answer = (o->*query)(args...))
                    return answer;
        return std::nullopt;
    }

private:
    bool registered(const TSessionObserver* observer) const;
    std::vector<TSessionObserver*> FObservers;
};

TSessionObservers& SessionObservers();

// Registers a view for the guard's lifetime.
class [[nodiscard]] TSessionObserving {
public:
    explicit TSessionObserving(TSessionObserver* observer) : FObserver(observer)
    {
        SessionObservers().Add(observer);
    }
    ~TSessionObserving() { SessionObservers().Remove(FObserver); }
    TSessionObserving(const TSessionObserving&) = delete;
    TSessionObserving& operator=(const TSessionObserving&) = delete;

private:
    TSessionObserver* FObserver;
};
