#include "security/cert_letters.h"

#include "core/log/syslog.h"
#include "core/log/user_dialogs.h"
#include "core/model/folders.h"
#include "core/model/session_values.h"
#include "core/values/exceptions.h"
#include "core/wire/packet.h"
#include "platform/file_name.h"
#include "security/file_image.h"
#include "security/folder_files.h"
#include "security/signer.h"
#include "session/session_observer.h"

void TCertLetters::InGetCert(TPacket& packet)
{
    int32_t status = 0;
    packet >> status;
    if (status != 2) {
        SysLog("InGetCert: no certificate, status " + std::to_string(status));
        if (!Session().IsLoggedOn)
            UserDialogs().RestoreCursor();
        else
            SignerCertificateMissing();
        return;
    }
    incomingfile cert(packet);
    // The server names the file; it lands in the key folder and nowhere else.
    if (!IsPlainFileName(cert.getFileName()))
        throw IOFileException("InGetCert: refused file name " + cert.getFileName());
    MakeOwnerFolder(Folders().SslFolder);
    cert.setFolder(Folders().SslFolder);
    cert.save();
    if (!Session().IsLoggedOn) {
        SessionObservers().Notify(&TSessionObserver::CertificateStored);
        return;
    }
    // A signer's certificate for a signature check: the verifier takes its
    // key, and the check decides whether it may be trusted.
    SysLog("InGetCert: recieved: " + cert.getFileName());
    SignerCertificateArrived(Folders().SslFolder + cert.getFileName());
}
