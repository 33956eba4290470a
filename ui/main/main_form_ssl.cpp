// The SSL road of the login as the main window takes it: the key files put
// into the session's key folder from the token or the key diskette; the
// session controller then switches the connection to SSL.
#include "ui/main/main_form.h"

#include "core/log/msgbox.h"
#include "core/log/syslog.h"
#include "core/log/user_dialogs.h"
#include "core/model/folders.h"
#include "core/model/session_values.h"
#include "core/texts/texts.h"
#include "core/values/exceptions.h"
#include "platform/codepage.h"
#include "platform/file_name.h"
#include "security/ca_trust.h"
#include "security/file_image.h"
#include "security/folder_files.h"
#include "security/openssl_binding.h"
#include "security/usb_token.h"
#include "settings/vars.h"

#include <vector>

// The user's certificate has arrived (a certificate letter before logon).
void TMainForm::CreateSSLSession()
{
    const std::string& user = Settings.User;
    try {
        if (!IsPlainFileName(user))
            throw SSLException("CreateSSLSession: the user's nick is no file name: " + user);
        const std::string& caName = Session().ca_cert_filename;
        if (!IsPlainFileName(caName))
            throw SSLException("CreateSSLSession: the server named no CA certificate");
        const std::string sslFolder = Folders().SslFolder;
        MakeOwnerFolder(sslFolder);
        MakeOwnerFolder(sslFolder + CaSubFolder);
        const std::string keyName = user + ".p8";
        if (TextSettings().KeysStore == 1)
            PlaceTokenKeys(keyName, caName);
        else
            PlaceDisketteKeys(keyName, caName);
        CheckCaCertificate(sslFolder + CaSubFolder + caName, caName, TrustedCaFolder());
    } catch (const ZEQ_Exception& e) {
        SessionCtl->SslSessionFailed(e);
    }
    SessionCtl->CreateSslSession();
}

namespace {
// A token file's copy is named by its id in four hexadecimal digits.
bool IsTokenCopyName(const std::string& name)
{
    return name.size() == 4 && name.find_first_not_of("0123456789ABCDEF") == std::string::npos;
}

void wipeAll(const std::vector<std::string>& paths)
{
    for (const std::string& path : paths)
        AbsolutelyRemove(path);
}
} // namespace

// The token's files are copied into the temporary folder; the user's key
// and the CA certificate among them go into the session's key folder.  The
// copies are wiped at once: they hold the encrypted key.
void TMainForm::PlaceTokenKeys(const std::string& keyName, const std::string& caName)
{
    try {
        USBLogin();
        USBLogout();
    } catch (const USBException& e) {
        ShowExceptionBox(&e, "", "", true);
        SessionCtl->SslSessionFailed(e);
    }
    const std::string tmp = Folders().TmpFolder;
    MakeOwnerFolder(tmp);
    USBCopyFilesToFolder(tmp);
    std::vector<std::string> copies;
    for (int n = 0;; ++n) {
        std::string path;
        GetFolderFile(tmp, n, path);
        if (path.empty())
            break;
        if (IsTokenCopyName(AfterLastDelimiter(path, "/")))
            copies.push_back(path);
    }
    const std::string sslFolder = Folders().SslFolder;
    try {
        for (const std::string& copy : copies) {
            incomingfile file(copy);
            const FileDescription d = file.getDescription();
            if (d.caname != caName)
                continue;
            // The names come from the token: only the two files the session
            // needs are written, under the names the workstation makes.
            if (d.filename == caName)
                file.saveF(sslFolder + CaSubFolder + caName);
            else if (d.filename == keyName)
                file.saveF(sslFolder + keyName);
        }
    } catch (...) {
        wipeAll(copies);
        throw;
    }
    wipeAll(copies);
}

void TMainForm::PlaceDisketteKeys(const std::string& keyName, const std::string& caName)
{
    const std::string sslFolder = Folders().SslFolder;
    std::string keys = Options().KeysFolder;
    if (!keys.empty() && keys.back() != '/')
        keys += '/';
    try {
        if (keys.empty())
            throw IOFileException("no key folder chosen");
        CopyFile(keys + keyName, sslFolder + keyName, false, true);
        CopyFile(keys + CaSubFolder + caName, sslFolder + CaSubFolder + caName, false, true);
    } catch (const ZEQ_Exception&) {
        MsgBox(TextSettings().LanguageRus == 1 ? W1251("Отсутствует ключевая дискета!")
                                               : std::string("Key diskette not exist!"),
               "", MB_OK);
        throw SSLException("Key diskette not exist");
    }
}

std::string TMainForm::SslVersionText()
{
    return LibEay32().Loaded() ? std::string(LibEay32().SSLeay_version(0)) : std::string();
}
