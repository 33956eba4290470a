#pragma once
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

    // ---- questions (nullopt: this view does not know) ----------------------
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
    template <class T>
    std::optional<T> Ask(std::optional<T> (TSessionObserver::*query)())
    {
        const std::vector<TSessionObserver*> now = FObservers;
        for (TSessionObserver* o : now)
            if (registered(o))
                if (std::optional<T> answer = (o->*query)())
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
