#pragma once
#include "session/session_observer.h"

class TMainForm;

// The main window's view of the session: it answers the session's events
// with its menus and dialogs and knows the password of the running login.
// Registered with the session for its lifetime.
class TMainSessionView : public TSessionObserver {
public:
    explicit TMainSessionView(TMainForm& form) : FForm(form), FObserving(this) {}

    void ReconnectNeeded() override;
    void DisconnectNeeded() override;
    void ConnectionKindRefused() override;
    void CertificateNotFound() override;
    void CredentialsNeeded() override;
    void LoggedOn() override;
    void InitialPasswordInUse() override;
    void StateChanged() override;
    void OutdatedVersion() override;
    void KeysNeeded(const std::string& nick) override;
    void IdentifierInUse() override;
    void CertificateStored() override;
    void ServerTime(int32_t packedDate, int32_t packedTime) override;
    void CommandAnswered() override;
    std::optional<std::string> LoginPassword() override;
    std::optional<std::string> CryptoLibraryVersion() override;
    std::optional<TDeviation> CurrentInstrumentDeviation() override;

private:
    TMainForm& FForm;
    TSessionObserving FObserving;
};
