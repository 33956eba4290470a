/*
 * Joins the document windows to the menu clicks and server events that drive them. The menu
 * handlers first ask FirstUpdateRuns whether to hold back, while the methods for arriving files
 * and lists pass straight to ServerFiles or IncomingDocs. The object registers itself in the
 * constructor, and DocumentsWindows() gives null when none is registered.
 */
#include "security/ui/documents_windows.h"

#include "core/log/msgbox.h"
#include "core/model/item_group.h"
#include "core/texts/texts.h"
#include "core/values/exceptions.h"
#include "platform/codepage.h"
#include "security/documents.h"
#include "security/file_letters.h"

#include <QFileDialog>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

namespace {
TDocumentsWindows* instance = nullptr;
QString q(const char* utf8) { return QString::fromUtf8(utf8); }
} // namespace

TDocumentsWindows* DocumentsWindows() { return instance; }

TFormFileSendProgress::TFormFileSendProgress(QWidget* owner) : QDialog(owner)
{
    setObjectName("FormFileSendProgress");
    Label1 = new QLabel(q("Отправка файла..."), this);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setRange(0, 100);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(ProgressBar1);
}

void TFormFileSendProgress::SendStarted()
{
    ProgressBar1->setValue(0);
    show();
}

void TFormFileSendProgress::PiecesSent(int percent)
{
    // A value outside the range is brought to its nearest end, so 120 shows as 100.
    ProgressBar1->setValue(std::clamp(percent, 0, 100));
    // Draws at once, without waiting for control to return to the event loop during the sending.
    repaint();
}

TDocumentsWindows::TDocumentsWindows(QWidget* owner, TFCheckSignPDF& checkSign)
    : Owner(owner), ServerFiles(owner), IncomingDocs(owner, checkSign), SendProgress(owner)
{
    instance = this;
}

TDocumentsWindows::~TDocumentsWindows()
{
    // The pointer is cleared just when it still names this object, so a later one that took its
    // place stays registered.
    if (instance == this)
        instance = nullptr;
}

bool TDocumentsWindows::FirstUpdateRuns(bool waitFirstUpd)
{
    // True means the click is to be dropped, and the user has been told so. Without waitFirstUpd
    // the windows open even during the first update.
    if (!waitFirstUpd || !TItemGroup::InFirstUpdate())
        return false;
    MsgBox(Str(742), "", MB_OK);
    return true;
}

void TDocumentsWindows::N16Click(bool waitFirstUpd)
{
    if (!FirstUpdateRuns(waitFirstUpd))
        ServerFiles.ShowModal();
}

void TDocumentsWindows::N17Click(bool waitFirstUpd)
{
    if (!FirstUpdateRuns(waitFirstUpd))
        IncomingDocs.ShowForDate(false);
}

void TDocumentsWindows::SendFileClick()
{
    const QString chosen = QFileDialog::getOpenFileName(
        Owner, QString(), QString(),
        q("Word (*.doc *.DOC);;Excel (*.xls *.XLS);;Acrobat (*.pdf *.PDF);;PowerPoint (*.ppt *.PPT)"));
    // An empty name means the user cancelled the choice.
    if (chosen.isEmpty())
        return;
    try {
        SendFileToServer(chosen.toStdString(), SendProgress);
    } catch (const Exception& e) {
        // A failure can leave the progress box on the screen, so it is hidden before the message
        // opens.
        SendProgress.hide();
        MsgBox(e.Message, "", MB_OK | MB_ICONERROR);
    }
}

void TDocumentsWindows::FileListArrived(const RemoteFile& transfer) { ServerFiles.ShowFileList(transfer); }
void TDocumentsWindows::StopSectionTimer() { ServerFiles.TF->stop(); }
void TDocumentsWindows::StartSectionTimer() { ServerFiles.TF->start(); }
void TDocumentsWindows::DownloadEnded() { ServerFiles.DownloadEnded(); }

void TDocumentsWindows::OpenReceivedDocuments()
{
    // The choice is read before the window closes. If that window runs modally, its loop returns
    // only after this method does, so the received documents open from inside it.
    const TDateTime date = ServerFiles.ChosenDate();
    const int kind = ServerFiles.Kind();
    ServerFiles.hide();
    ServerFiles.done(QDialog::Rejected);
    IncomingDocs.ShowForDate(true, date, kind);
}

void TDocumentsWindows::ServerDocumentsWanted()
{
    // An open window is left alone, as running it again would nest a second modal loop.
    if (!ServerFiles.isVisible())
        ServerFiles.ShowModal();
}

void TDocumentsWindows::VersionFolderWanted()
{
    // The kind is set before the refresh so that the refresh works with it, and both come before
    // exec, which blocks until the window closes. A window already open is switched and refreshed
    // in place.
    ServerFiles.SetKind(kServerVersion);
    ServerFiles.BitBtnRefreshClick();
    if (!ServerFiles.isVisible())
        ServerFiles.exec();
}
