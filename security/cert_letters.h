#pragma once
// The certificate letters the security layer handles.
#include "session/file_letter_host.h"

#include <string>

class TCertLetters : public TFileLetterHost {
public:
    // Status 2: the certificate is stored in the session's key folder under
    // its plain file name; before a logon it is the user's own for the SSL
    // login, which then starts.  Any other status carries no certificate.
    void InGetCert(TPacket& packet) override;
    // The CA certificate that answers a certificate request: once trusted
    // (the one kept, the first one, or another the user accepts), stored
    // beside the new keys, on the key diskette or the token; the key
    // generation's protocol tells the outcome.  The dispatch hands on only
    // the one answer to a request of this session.
    void InCACert(TPacket& packet) override;
};
