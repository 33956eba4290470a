#pragma once
#include "session/session_observer.h"

class TMainForm;

// The main window's view of the session: it shows what the session tells
// (the status bar, the menus, the boxes, the loading dialog, the windows of
// a logon) and asks the user what the session asks.  Registered with the
// session for its lifetime.
class TMainSessionView : public TSessionObserver {
public:
    explicit TMainSessionView(TMainForm& form) : FForm(form), FObserving(this) {}

    // ---- the letters' events
    void ConnectionKindRefused() override;
    void InitialPasswordInUse() override;
    void StateChanged() override;
    void OutdatedVersion() override;
    void KeysNeeded(const std::string& nick) override;
    void IdentifierInUse() override;
    void CertificateStored() override;
    void ServerTime(int32_t packedDate, int32_t packedTime) override;
    void CommandAnswered() override;

    // ---- the session's life
    void ConnectionOpened() override;
    void ConnectionClosed() override;
    void ConnectionLost() override;
    void ConnectFailed(const std::string& host) override;
    void ServerRefused(TSslRefusal reason, const std::string& host) override;
    void SessionFailed(const std::string& text) override;
    void RestartNeeded() override;
    void LoginStarted() override;
    void UserLoggedOn() override;
    void SessionOpened(bool relogin) override;
    void LoggingOut() override;
    void SessionEnding() override;
    void LoggedOut() override;
    void NoAnswer() override;
    void FirstLoadEnded() override;
    void LoadSpeedReported() override;
    void SecondPassed() override;
    void LettersRead() override;
    void TradeApiRefused(const std::string& text) override;

    // ---- questions
    std::optional<TCredentials> Credentials(const TCredentials& last) override;
    std::optional<std::string> CryptoLibraryVersion() override;
    std::optional<TDeviation> CurrentInstrumentDeviation() override;

private:
    TMainForm& FForm;
    TSessionObserving FObserving;
};
