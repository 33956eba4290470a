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

void CheckCaCertificate(const std::string& caFile, const std::string& caName, const std::string& trustFolder)
{
    if (!IsPlainFileName(caName))
        throw SSLException("CA certificate: no plain file name: " + caName);
    const std::string received = LibEay32().CertFingerprint(caFile);
    if (received.empty())
        throw SSLException("CA certificate: no certificate in " + caFile);
    MakeOwnerFolder(trustFolder);
    const std::string trusted = trustFolder + caName;
    const std::string stored = FileExist(trusted) ? LibEay32().CertFingerprint(trusted) : std::string();
    if (stored == received)
        return;
    if (!stored.empty()) {
        const bool rus = TextSettings().LanguageRus == 1;
        const std::string text =
            (rus ? W1251("Сертификат центра сертификации (CA) биржи изменился.\nСохранённый SHA-256: ")
                 : std::string("The exchange's CA certificate has changed.\nStored SHA-256: "))
            + stored + (rus ? W1251("\nНовый SHA-256: ") : std::string("\nNew SHA-256: ")) + received
            + (rus ? W1251("\n\nПринять новый сертификат?") : std::string("\n\nAccept the new certificate?"));
        if (UserDialogs().ShowMessageBox(text, rus ? W1251("Сообщение") : std::string("Message"),
                                         MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2)
            != IDYES)
            throw SSLException("CA certificate changed and not accepted: stored " + stored + ", new " + received);
        SysLog("CA certificate " + caName + " changed, accepted by the user: " + received);
    }
    CopyFile(caFile, trusted, false, true);
}

std::string TrustedCaFolder()
{
    return Folders().ProtocolFolder + "trusted/";
}
