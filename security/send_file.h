#pragma once
// Sending a document to the exchange: a prepared copy of the file goes to
// the server in pieces of 5000 bytes, then its signature file with the
// user's signature.
#include <cstdint>
#include <string>

// How far an upload has come.  The documents windows install the progress
// form; the base shows nothing.
class TFileSendProgress {
public:
    virtual ~TFileSendProgress() = default;
    virtual void SendStarted() {}
    virtual void PiecesSent(int /*percent*/) {}
    virtual void SendEnded() {}
};

// Word, Excel, Acrobat and PowerPoint files, the extension in any case.
bool SendFileAllowed(const std::string& path);

// The percentage sent before piece n of a file of `size` bytes.
int SendFilePercent(int32_t pieceNumber, int64_t size);

// The whole command on a chosen file: the connection and the extension are
// checked first (each refusal is told in a box and nothing is copied or
// sent), then the copy in OutgoingTmp/ (SendFilePrefix + the file's name) is
// sent in pieces and signed, and its signature file is sent.  Returns
// whether the pieces and the signature file went out; file and signature
// faults raise (IOFileException, SignException), pieces sent stay sent.
bool SendFileToServer(const std::string& path, TFileSendProgress& progress);
