// The last step of making keys: the exchange's CA certificate stored beside
// the new keys, once it is trusted.
#include "core/log/msgbox.h"
#include "core/log/syslog.h"
#include "core/log/user_dialogs.h"
#include "core/model/session_values.h"
#include "core/texts/texts.h"
#include "core/values/exceptions.h"
#include "core/wire/packet.h"
#include "platform/codepage.h"
#include "platform/file_name.h"
#include "security/ca_trust.h"
#include "security/cert_letters.h"
#include "security/file_image.h"
#include "security/folder_files.h"
#include "security/key_state.h"
#include "security/openssl_binding.h"
#include "security/token_password.h"
#include "security/usb_token.h"
#include "session/session_observer.h"

#include "core/model/folders.h"

namespace {

bool russian()
{
    return TextSettings().LanguageRus == 1;
}

void protocol(const std::string& line)
{
    if (TKeyProtocol* form = KeyGen().GenerateKeys)
        form->AddToProtocol(line);
}

void store(incomingfile& cert)
{
    TKeyGenState& state = KeyGen();
    // The server names the file; it lands in the CA folder and nowhere else.
    if (!IsPlainFileName(cert.getFileName()))
        throw IOFileException("ProcInCACert: refused file name " + cert.getFileName());
    const std::string folder = KeyStoreFolder() + CaSubFolder;
    cert.setFolder(folder);
    if (TextSettings().KeysStore == 1) {
        if (state.KeysForNewClient) {
            USBDeleteCERTifNeeded(Session().ca_cert_filename);
        } else {
            USBSetPassword(state.NewKeysPassword, false);
            USBDeleteCERTifNeededRetry(Session().ca_cert_filename);
        }
        cert.saveToUSB(uint16_t(USBGetNextFileId(false)));
        return;
    }
    MakeOwnerFolder(folder);
    cert.save();
}

// The certificate is trusted before it is kept: the one trusted already,
// the first one met, or another the user accepts by its fingerprints.  Its
// copy for the check is wiped whatever the outcome.
void trust(const incomingfile& cert)
{
    if (!IsPlainFileName(cert.getFileName()))
        throw IOFileException("ProcInCACert: refused file name " + cert.getFileName());
    const std::string folder = Folders().TmpFolder;
    MakeOwnerFolder(folder);
    const std::string copy = folder + cert.getFileName();
    try {
        cert.saveF(copy);
        // The letter's own fault, told by the caller's box: the key store's
        // file is not concerned.
        if (LibEay32().CertFingerprint(copy).empty())
            throw SSLException("ProcInCACert: the letter holds no certificate");
        CheckCaCertificate(copy, cert.getFileName(), TrustedCaFolder());
    } catch (...) {
        AbsolutelyRemove(copy);
        throw;
    }
    AbsolutelyRemove(copy);
}

void cannotStore(const ZEQ_Exception& e)
{
    MsgBox((russian() ? W1251("Не удалось сохранить сертификат центра (CA): ")
                      : std::string("Cannot store CA certificate: "))
               + e.Text(),
           russian() ? W1251("Сообщение") : std::string("Message"), MB_OK);
}

} // namespace

void TCertLetters::InCACert(TPacket& packet)
{
    incomingfile cert(packet);
    try {
        trust(cert);
    } catch (const ZEQ_Exception& e) {
        // Not trusted: neither the key folder nor the token is touched, and
        // the key generation ends without it.
        SysLog("ProcInCACert: " + e.Text());
        UserDialogs().RestoreCursor();
        cannotStore(e);
        return;
    }
    try {
        store(cert);
    } catch (const ZEQ_Exception& e) {
        cannotStore(e);
    }
    protocol(Str(527));
    const TKeyGenState& state = KeyGen();
    if (state.KeysForNewClient || state.KeysFromMenu) {
        UserDialogs().RestoreCursor();
        protocol("");
        protocol(russian() ? W1251("Операция завершена, можно закрыть окно протокола.")
                           : std::string("Operation finished, may close protocol window."));
        MsgBox(russian() ? W1251("Операция завершена.") : std::string("Operation finished."), "", MB_OK);
        return;
    }
    // The keys a new client had to make at its first SSL login: the logon
    // held for them goes on.  No other session is logged on again.
    if (Session().SessionKind != 2) {
        UserDialogs().RestoreCursor();
        return;
    }
    protocol("");
    protocol(W1251("Идет завершение операции.."));
    UserDialogs().SetWaitCursor();
    SessionObservers().Notify(&TSessionObserver::LoggedOn);
}
