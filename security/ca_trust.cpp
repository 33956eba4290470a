/*
 * Decides whether a CA certificate may be used by comparing its fingerprint with that of the copy
 * kept under the same name in the trust folder. A match returns at once, a first certificate is
 * kept, and a different one is put to the user. A normal return means the caller may go on;
 * refusals leave as SSLException.
 */
#include "security/ca_trust.h"

#include "core/log/msgbox.h"
#include "core/log/syslog.h"
#include "core/log/user_dialogs.h"
#include "core/model/folders.h"
#include "core/texts/texts.h"
#include "core/values/exceptions.h"
#include "platform/codepage.h"
#include "platform/file_name.h"
#include "security/folder_files.h"
#include "security/openssl_binding.h"
#include "settings/vars.h"

namespace {

// Where the user keeps the CA certificate the session copied: the key
// folder's file, or the token.
std::string keptAt(const std::string& caName, bool rus)
{
    if (TextSettings().KeysStore == 1)
        return caName + (rus ? W1251(" (на USB-ключе)") : std::string(" (on the USB token)"));
    // The slash is added only to a non-empty folder that lacks one, so an empty setting gives a
    // relative path and not one from the root.
    std::string folder = Options().KeysFolder;
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    return folder + CaSubFolder + caName;
}

// The user hears which file it is: without it the logon only never comes.
void tellUnreadable(const std::string& caFile, const std::string& caName)
{
    const bool rus = TextSettings().LanguageRus == 1;
    // The test looks at the session's copy, while the text names the place where the user keeps
    // the original.
    const bool missing = !FileExist(caFile);
    const std::string text =
        (rus ? W1251(missing ? "Нет файла сертификата центра сертификации (CA) биржи: "
                             : "Файл сертификата центра сертификации (CA) биржи повреждён (пуст, обрезан или испорчен): ")
             : std::string(missing ? "The exchange's CA certificate file is missing: "
                                   : "The exchange's CA certificate file is damaged (empty, cut short or garbled): "))
        + keptAt(caName, rus)
        + (rus ? W1251("\nЗащищённое соединение не может быть установлено.")
               : std::string("\nThe secure connection cannot be made."));
    UserDialogs().ShowMessageBox(text, rus ? W1251("Сообщение") : std::string("Message"), MB_OK | MB_ICONERROR);
}

} // namespace

void CheckCaCertificate(const std::string& caFile, const std::string& caName, const std::string& trustFolder)
{
    // The name is appended to trustFolder below, so it must not carry a folder part of its own.
    if (!IsPlainFileName(caName))
        throw SSLException("CA certificate: no plain file name: " + caName);
    const std::string received = LibEay32().CertFingerprint(caFile);
    if (received.empty()) {
        tellUnreadable(caFile, caName);
        throw SSLException("CA certificate: no certificate in " + caFile);
    }
    MakeOwnerFolder(trustFolder);
    const std::string trusted = trustFolder + caName;
    const std::string stored = FileExist(trusted) ? LibEay32().CertFingerprint(trusted) : std::string();
    // An empty stored fingerprint cannot match here, because received is known to be non-empty.
    if (stored == received)
        return;
    if (!stored.empty()) {
        const bool rus = TextSettings().LanguageRus == 1;
        const std::string text =
            (rus ? W1251("Сертификат центра сертификации (CA) биржи изменился.\nСохранённый SHA-256: ")
                 : std::string("The exchange's CA certificate has changed.\nStored SHA-256: "))
            + stored + (rus ? W1251("\nНовый SHA-256: ") : std::string("\nNew SHA-256: ")) + received
            + (rus ? W1251("\n\nПринять новый сертификат?") : std::string("\n\nAccept the new certificate?"));
        // The second button, No, is the default, so a plain Enter refuses. Any answer but Yes
        // raises and leaves the trusted copy as it was.
        if (UserDialogs().ShowMessageBox(text, rus ? W1251("Сообщение") : std::string("Message"),
                                         MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2)
            != IDYES)
            throw SSLException("CA certificate changed and not accepted: stored " + stored + ", new " + received);
        SysLog("CA certificate " + caName + " changed, accepted by the user: " + received);
    }
    // Reached for a first or a newly accepted certificate; the next check compares against this
    // copy.
    CopyFile(caFile, trusted, false, true);
}

std::string TrustedCaFolder()
{
    // The closing slash is part of the result, because CheckCaCertificate appends the file name
    // directly.
    return Folders().ProtocolFolder + "trusted/";
}
