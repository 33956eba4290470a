#pragma once
// What the file-operation letters ask of the two documents windows.  The
// documents windows install their implementation; the base is a program
// without them: no list is shown and no question is asked.
#include <string>

class RemoteFile;

class TDocumentsHost {
public:
    virtual ~TDocumentsHost() = default;
    // A file list of the user's download state arrived.
    virtual void FileListArrived(const RemoteFile& /*transfer*/) {}
    // The server documents window's 50 ms timer, which asks for the next
    // section of the running download.
    virtual void StopSectionTimer() {}
    virtual void StartSectionTimer() {}
    // The user's download ended, complete or not: the window lists its
    // folder again, its progress bar returns to 0 and its buttons are on.
    virtual void DownloadEnded() {}
    // After a complete download the user asked to view the received files:
    // the server documents window closes and the local documents window
    // opens for its date and kind.
    virtual void OpenReceivedDocuments() {}
    // The server's documents were asked for (the server documents window,
    // shown modally).
    virtual void ServerDocumentsWanted() {}
    // The same, for the new version's folder.
    virtual void VersionFolderWanted() {}
};

TDocumentsHost* SetDocumentsHost(TDocumentsHost* host);
TDocumentsHost& DocumentsHost();
