#pragma once
// The documents windows of the main window, made once at start-up (the
// file letters reach them as their host, installed by TSecurityWindows);
// the main window's commands that open them and send a file.
#include "security/documents_host.h"
#include "security/send_file.h"
#include "security/ui/incoming_doc_pdf.h"
#include "security/ui/server_files_pdf.h"

class QLabel;
class QProgressBar;

// The small form that shows an upload's progress.
class TFormFileSendProgress : public QDialog, public TFileSendProgress {
public:
    explicit TFormFileSendProgress(QWidget* owner);
    void SendStarted() override;
    void PiecesSent(int percent) override;
    void SendEnded() override { hide(); }
    QLabel* Label1;
    QProgressBar* ProgressBar1;
};

class TDocumentsWindows : public TDocumentsHost {
public:
    TDocumentsWindows(QWidget* owner, TFCheckSignPDF& checkSign);
    ~TDocumentsWindows() override;
    TDocumentsWindows(const TDocumentsWindows&) = delete;
    TDocumentsWindows& operator=(const TDocumentsWindows&) = delete;

    // "Получить документы с сервера" and "Просмотреть / напечатать
    // документ": both wait for the first full update when the setting
    // ("WaitFirstUpd") asks.
    void N16Click(bool waitFirstUpd);
    void N17Click(bool waitFirstUpd);
    // "Отправить файл на сервер": the user picks the file.
    void SendFileClick();

    void FileListArrived(const RemoteFile& transfer) override;
    void StopSectionTimer() override;
    void StartSectionTimer() override;
    void DownloadEnded() override;
    void OpenReceivedDocuments() override;
    void ServerDocumentsWanted() override;
    void VersionFolderWanted() override;

    QWidget* Owner;
    TFServerFilesPDF ServerFiles;
    TFIncomingDocPDF IncomingDocs;
    TFormFileSendProgress SendProgress;

private:
    bool FirstUpdateRuns(bool waitFirstUpd);
};

// The windows made at start-up, none before or after.
TDocumentsWindows* DocumentsWindows();
