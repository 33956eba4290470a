// The SSL road of the login: the certificate request, the key files put
// into the session's key folder, the switch of the connection to SSL.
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
#include "session/request.h"
#include "session/sock.h"
#include "settings/vars.h"

#include <vector>

void TMainForm::RequestCertificate()
{
    UserDialogs().SetWaitCursor();
    TRequest letter;
    letter.ProcRequestCertificate(Settings.User);
}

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
        Conn->Sock().create_ssl_session(user, FPassword);
        Session().SessionKind = Session().isBeginKeysInfo == 1 ? 1 : 2;
    } catch (const ZEQ_Exception& e) {
        CreateSSLSessionError(e);
    }
    TRequest letter;
    letter.ProcLogin(user);
    UserDialogs().RestoreCursor();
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
        CreateSSLSessionError(e);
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

void TMainForm::CreateSSLSessionError(const ZEQ_Exception& e)
{
    SysLog(e.Text());
    Conn->Sock().ReportError(8, 0, 0);
    Conn->Sock().SClose();
    UserDialogs().RestoreCursor();
    e.Reraise();
}

void TMainForm::SslRefused(TSslRefusal reason)
{
    UserDialogs().RestoreCursor();
    if (Settings.AutoReconnect)
        Reconnect.Failed(Clock.Ms());
    // Each retry meets the same refusal: the user hears of it once, and
    // again only when the reason changes or after a logon.
    if (SslRefusals.Tell(reason))
        MsgBox(SslRefusalText(reason, Conn->Sock().HostText(), TextSettings().LanguageRus == 1),
               TextSettings().LanguageRus == 1 ? W1251("Сообщение") : std::string("Message"),
               MB_OK | MB_ICONERROR);
}

std::string TMainForm::SslVersionText()
{
    return LibEay32().Loaded() ? std::string(LibEay32().SSLeay_version(0)) : std::string();
}
