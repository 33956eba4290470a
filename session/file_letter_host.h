#pragma once
#include <cstdint>

class TPacket;

// The handlers of file-operation letters that the security layer owns (the
// file images, the key and certificate folders).  It installs them at
// start-up; the base is a program without that layer: the letter is logged
// and dropped.
class TFileLetterHost {
public:
    virtual ~TFileLetterHost() = default;
    // Sub-operation 10: a long status, then on status 2 the certificate's
    // file image.
    virtual void InGetCert(TPacket& packet);
};

// Installs the host (none restores the base) and returns the one it
// replaces; the caller keeps it alive.
TFileLetterHost* SetFileLetterHost(TFileLetterHost* host);
TFileLetterHost& FileLetterHost();
