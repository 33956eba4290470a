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
#include "security/folder_files.h"
#include "security/openssl_binding.h"
#include "core/wire/letter.h"
#include "session/sock.h"
#include "settings/vars.h"

void TMainForm::RequestCertificate()
{
    UserDialogs().SetWaitCursor();
    TLetter letter;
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
        if (TextSettings().KeysStore == 1) {
            // The token library is not bound in this build; its keys cannot
            // be read, which the user is told in the token's own words.
            try {
                throw USBException("USB token: the token library is not available in this version; "
                                   "choose the key folder in the connection options");
            } catch (const USBException& e) {
                ShowExceptionBox(&e, "", "", true);
                CreateSSLSessionError(e);
            }
        }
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
        CheckCaCertificate(sslFolder + CaSubFolder + caName, caName, Folders().ProtocolFolder + "trusted/");
        Sock->create_ssl_session(user, FPassword);
        Session().SessionKind = Session().isBeginKeysInfo == 1 ? 1 : 2;
    } catch (const ZEQ_Exception& e) {
        CreateSSLSessionError(e);
    }
    TLetter letter;
    letter.ProcLogin(user);
    UserDialogs().RestoreCursor();
}

void TMainForm::CreateSSLSessionError(const ZEQ_Exception& e)
{
    SysLog(e.Text());
    Sock->ReportError(8, 0, 0);
    Sock->SClose();
    UserDialogs().RestoreCursor();
    e.Reraise();
}

std::string TMainForm::SslVersionText()
{
    return LibEay32().Loaded() ? std::string(LibEay32().SSLeay_version(0)) : std::string();
}
