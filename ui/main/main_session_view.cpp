#include "ui/main/main_session_view.h"

#include "ui/main/main_form.h"

void TMainSessionView::ReconnectNeeded() { FForm.PostConnect(); }
void TMainSessionView::DisconnectNeeded() { FForm.PostDisconnect(); }
// The user picks the connection kind the server accepts.
void TMainSessionView::ConnectionKindRefused() { FForm.MIConnOptClick(); }
void TMainSessionView::CertificateNotFound() { FForm.MIConnectClick(); }
void TMainSessionView::CredentialsNeeded() { FForm.PostLogin(); }
void TMainSessionView::LoggedOn() { FForm.PostLogon(); }
void TMainSessionView::InitialPasswordInUse() { FForm.CloseAllWindows(); }
void TMainSessionView::StateChanged() { FForm.SetCaption(); }
void TMainSessionView::OutdatedVersion() { FForm.ShowUpdateOpt(); }
void TMainSessionView::KeysNeeded(const std::string& nick) { FForm.CreateGenerateKeysForm(nick); }
// The keys form of a new client names the identifier the server refused.
void TMainSessionView::IdentifierInUse() { FForm.CloseGenerateKeysForm(); }
void TMainSessionView::CertificateStored() { FForm.CreateSSLSession(); }
void TMainSessionView::ServerTime(int32_t packedDate, int32_t packedTime) { FForm.SetTime(packedDate, packedTime); }
// The screen is refreshed at once (with the server's time).
void TMainSessionView::CommandAnswered() { FForm.MIRefreshClick(); }
std::optional<std::string> TMainSessionView::LoginPassword() { return FForm.Password(); }
std::optional<std::string> TMainSessionView::CryptoLibraryVersion() { return FForm.SslVersionText(); }

std::optional<TSessionObserver::TDeviation> TMainSessionView::CurrentInstrumentDeviation()
{
    TDeviation d;
    if (!FForm.CurInstrDispPerc(d.CalcPrice, d.LastDealPrice))
        return std::nullopt;
    return d;
}
