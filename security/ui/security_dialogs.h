#pragma once
// The security dialogs of the main window, made once at start-up: the hidden
// signature form (made before the record classes set up their options), the
// certificate wait box behind the signature checks, and the document
// signature check.
#include "platform/host_slot.h"
#include "security/ui/cert_wait_box.h"
#include "security/ui/check_sign_pdf.h"
#include "security/ui/sign_options.h"

class TSecurityDialogs {
public:
    explicit TSecurityDialogs(QWidget* owner) : SignOptions(owner), CertBox(owner), CheckSignPDF(owner) {}
    TSecurityDialogs(const TSecurityDialogs&) = delete;
    TSecurityDialogs& operator=(const TSecurityDialogs&) = delete;

    TFormSignOptions SignOptions;
    TFGCertificate CertBox;
    THostInstall<TCertWaitHost> CertWaitInstall{SetCertWaitHost, &CertBox};
    TFCheckSignPDF CheckSignPDF;
};
