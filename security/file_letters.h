#pragma once
// The file-operation letters (operation 23) that carry file images or the
// sectioned transfer's state: their requests and the handlers of the
// server's letters.
#include "security/cert_letters.h"
#include "security/remote_file.h"
#include "core/model/asked_files.h"

#include <array>
#include <cstdint>
#include <string>

class iofile;

// The download state of the user's downloads (the server documents window)
// and, apart from it, that of the trading API library's requests, so that
// neither ever disturbs the other.
RemoteFile& ServerFilesTransfer();
RemoteFile& AskedFilesTransfer();

// The files of the library's current request.
struct TAskedFiles {
    static constexpr int MaxNames = 100;
    std::array<std::string, MaxNames> Names;
    int Count = 0;
    int Next = 0;  // the next name to fetch
};
TAskedFiles& AskedFiles();

// What the server documents window and the letters share.
struct TDocumentTransfer {
    bool VersionListShown = false;   // the window lists the version folder
    bool DownloadInProgress = false; // the user's download runs
    int LastSectionShown = -2;       // the section number the window last showed
};
TDocumentTransfer& DocumentTransfer();

// The requests.  Each sends one letter (only while connected).
namespace FileRequests {
// Sub-operation 6 (or the one given) with the file image; an empty image
// raises the codec's fault and nothing is sent.
void ProcSendFile(const iofile& image, uint8_t subOperation);
// Sub-operation 13 on the user's download state.
void ProcFileList(const std::string& serverFolder);
// Sub-operation 14: the next section of the user's download (a fresh one
// when none runs; another path than the running one raises before anything
// is sent).
void ProcGetFile(const std::string& path, uint8_t type);
// The server documents window's 50 ms tick: when a new section has come
// since the last tick, asks for the next one and answers the download's
// percentage; -1 when nothing was asked.
int NextSectionTick();
// Sub-operation 14 for the library's request.
void ProcAskSection(const std::string& path, uint8_t type);
// Sub-operation 17: the user's signature file of a viewed document.
void ProcSendDocSign(const std::string& path);
// Sub-operation 22: the signature file of an uploaded file.
void ProcSendFileSign(const std::string& path);
// Sub-operation 13 for the library: the documents of a packed date, while
// the user may use the library.
void ProcAskFiles(int32_t packedDate);
} // namespace FileRequests

// The handlers of the server's file letters, the certificate's included.
class TFileLetters : public TCertLetters, public TAskFilesSender {
public:
    void InFileList(TPacket& packet) override;
    void InFileSection(TPacket& packet) override;
    void InDocSign(TPacket& packet) override;
    void InDocsWaiting(uint8_t flag) override;
    void InNewVersion(int32_t version) override;
    // The library's request for the documents of a day.
    void Send(int32_t packedDate) override { FileRequests::ProcAskFiles(packedDate); }

    // "d1.d2d3.d4" of the version's decimal digits.
    static std::string VersionText(int32_t version);

private:
    void InAskedFileList(TPacket& packet);
    void InAskedFileSection(TPacket& packet);
    void InUserFileSection(TPacket& packet);
    void AskNextFile();
};
