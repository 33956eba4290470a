#pragma once
#include <cstdint>

class TPacket;

// The handlers of file-operation letters that the security layer owns (the
// file images, the sectioned transfer, the key and certificate folders and
// the documents windows).  It installs them at start-up; the base is a
// program without that layer: the letter is logged and dropped.
class TFileLetterHost {
public:
    virtual ~TFileLetterHost() = default;
    // Sub-operation 5: a signed deal report (file image, two longs).
    virtual void InDealReport(TPacket& packet);
    // Sub-operation 8: the CA certificate's file image.
    virtual void InCACert(TPacket& packet);
    // Sub-operation 10: a long status, then on status 2 the certificate's
    // file image.
    virtual void InGetCert(TPacket& packet);
    // Sub-operation 13: a long count, then that many server paths.
    virtual void InFileList(TPacket& packet);
    // Sub-operation 15: one section of a file being fetched.
    virtual void InFileSection(TPacket& packet);
    // Sub-operation 16: a document's signature file (file image).
    virtual void InDocSign(TPacket& packet);
    // Sub-operation 18: important documents wait on the server (flag not 0).
    virtual void InDocsWaiting(uint8_t flag);
    // Sub-operation 19: a transit order's report (file image).
    virtual void InTransitReport(TPacket& packet);
    // Sub-operation 23: the server offers workstation version `version`.
    virtual void InNewVersion(int32_t version);
};

// Installs the host (none restores the base) and returns the one it
// replaces; the caller keeps it alive.
TFileLetterHost* SetFileLetterHost(TFileLetterHost* host);
TFileLetterHost& FileLetterHost();
