/*
 * Sends and receives the file letters, and runs two independent downloads: the user's, on
 * ServerFilesTransfer, and the library's, on AskedFilesTransfer. The user's download goes section
 * by section: InUserFileSection saves a section and restarts the window's timer, and
 * NextSectionTick asks for the next. The library's begins with ProcAskFiles, takes its names from
 * the list that arrives, and is driven by the replies alone, each one causing the next request.
 * Session().AskedFilesStatus and askedListPending decide which download a reply belongs to. The
 * remaining handlers store a received signature file or put a question whose answer calls
 * DocumentsHost.
 */
#include "security/file_letters.h"

#include "core/log/decisions.h"
#include "core/log/msgbox.h"
#include "core/log/syslog.h"
#include "core/model/common.h"
#include "core/model/cur_user.h"
#include "core/model/folders.h"
#include "core/model/session_values.h"
#include "core/texts/texts.h"
#include "core/values/exceptions.h"
#include "session/request.h"
#include "platform/codepage.h"
#include "platform/file_name.h"
#include "platform/private_file.h"
#include "platform/host_slot.h"
#include "security/documents_host.h"
#include "security/file_image.h"
#include "security/folder_files.h"
#include "session/awaited_certs.h"

#include <filesystem>

namespace {
constexpr uint8_t kCertRequest = 6;
constexpr uint8_t kSendDocSign = 17;
constexpr uint8_t kSendFileSign = 22;

TDocumentsHost baseDocuments;
THostSlot<TDocumentsHost> documentsSlot(baseDocuments);

// The library asked for a list that has not come yet.
bool askedListPending = false;

bool Rus() { return TextSettings().LanguageRus == 1; }

// The letter is sent only after build returns, so an exception while filling the packet sends
// nothing.
template <class Build>
void sendLetter(Build build)
{
    TRequest letter;
    build(letter.Packet());
    letter.Send();
}

// The path of a section reply, read from a copy of its packet.
std::string sectionPath(const TPacket& letter)
{
    // Reading the copy leaves the packet itself at its start for recievedSection. The path comes
    // after the four numbers, so they have to be taken first.
    TPacket p = letter;
    int32_t count = 0, number = 0, length = 0;
    uint8_t type = 0;
    std::string path;
    p >> count >> number >> length >> type >> path;
    return path;
}

// ProcAskFiles sets the status to 1. It returns to 0 when the list cannot be read or when
// AskNextFile finds no name left.
bool libraryRequestRuns() { return CurUserDll() && Session().AskedFilesStatus == 1; }
} // namespace

TDocumentsHost* SetDocumentsHost(TDocumentsHost* host) { return documentsSlot.Install(host); }
TDocumentsHost& DocumentsHost() { return documentsSlot(); }

RemoteFile& ServerFilesTransfer()
{
    static RemoteFile transfer;
    return transfer;
}

// The library's downloads keep a transfer state of their own: one shared with
// the user's downloads would let a section of one file land in the other's
// file when both run at once.
RemoteFile& AskedFilesTransfer()
{
    static RemoteFile transfer;
    return transfer;
}

TAskedFiles& AskedFiles()
{
    static TAskedFiles files;
    return files;
}

TDocumentTransfer& DocumentTransfer()
{
    static TDocumentTransfer state;
    return state;
}

namespace FileRequests {

void ProcSendFile(const iofile& image, uint8_t subOperation)
{
    sendLetter([&](TPacket& p) { image.toLetter(p, subOperation); });
    // A certificate request is answered with the CA certificate.
    if (subOperation == kCertRequest)
        AwaitedCerts().Ask(TAwaitedCerts::CaCert);
}

void ProcFileList(const std::string& serverFolder)
{
    sendLetter([&](TPacket& p) { ServerFilesTransfer().askFileList(p, serverFolder); });
}

// Both starts a download and continues it. The caller gives no section number; that comes from the
// transfer's own state.
void ProcGetFile(const std::string& path, uint8_t type)
{
    sendLetter([&](TPacket& p) { ServerFilesTransfer().askSection(p, path, type); });
}

// Answers the percentage to show, or -1 when nothing was asked. LastSectionShown keeps repeated
// ticks from asking again until a reply has moved the section number on.
int NextSectionTick()
{
    RemoteFile& transfer = ServerFilesTransfer();
    TDocumentTransfer& state = DocumentTransfer();
    if (!transfer.inProcess() || transfer.getSectionNum() == state.LastSectionShown)
        return -1;
    state.LastSectionShown = transfer.getSectionNum();
    // The product is taken in 64 bits because a section number times 100 can exceed int32_t.
    // Section 3 of 8 gives 37, and a count of 0 gives 0 instead of a division by zero.
    const int percent = transfer.getSectionCnt() > 0
                            ? int(int64_t(transfer.getSectionNum()) * 100 / transfer.getSectionCnt())
                            : 0;
    ProcGetFile(transfer.getFilenameFull(), transfer.getFiletype());
    return percent;
}

void ProcAskSection(const std::string& path, uint8_t type)
{
    if (!CurUserDll())
        return;
    sendLetter([&](TPacket& p) { AskedFilesTransfer().askSection(p, path, type); });
}

// The file is read into an image before a letter is begun, so one that is missing or over
// iofile::BufSize raises IOFileException and nothing is sent.
void ProcSendDocSign(const std::string& path)
{
    ProcSendFile(outgoingfile(path), kSendDocSign);
}

void ProcSendFileSign(const std::string& path)
{
    ProcSendFile(outgoingfile(path), kSendFileSign);
}

// A date before the server's goes to the archive folder, the server's own date or a later one to
// the actual folder. The packed dates are compared as plain numbers.
void ProcAskFiles(int32_t packedDate)
{
    if (!CurUserDll())
        return;
    // The path first: a date that is none raises before the request counts
    // as running.
    std::string path = packedDate < Session().ServerDate ? "docs_pdf/arhive/" : "docs_pdf/actual/";
    path += PaddedFirmNick() + "/" + DashDateStr(EncodePacked(packedDate)) + "/";
    // The status, the empty store and the pending flag are set before the letter leaves, because
    // InFileList routes the reply by them.
    Session().AskedFilesStatus = 1;
    AskedFiles().Next = 0;
    AskedFiles().Count = 0;
    askedListPending = true;
    sendLetter([&](TPacket& p) { AskedFilesTransfer().askFileList(p, path); });
}

} // namespace FileRequests

void TFileLetters::InFileList(TPacket& packet)
{
    // The first list to arrive after ProcAskFiles is taken as the library's; lists after it go to
    // the user's transfer and the window.
    if (libraryRequestRuns() && askedListPending) {
        InAskedFileList(packet);
        return;
    }
    ServerFilesTransfer().readFileList(packet);
    DocumentsHost().FileListArrived(ServerFilesTransfer());
}

void TFileLetters::InAskedFileList(TPacket& packet)
{
    // Cleared before reading, so that after a broken list the next one goes to the user again.
    askedListPending = false;
    RemoteFile& list = AskedFilesTransfer();
    TAskedFiles& asked = AskedFiles();
    try {
        list.readFileList(packet);
    } catch (...) {
        // No file will be asked for after this failure, so the request must stop counting as
        // running.
        Session().AskedFilesStatus = 0;
        throw;
    }
    // The library's store holds 100 names: the rest of a longer list is not
    // fetched, and the log says so.
    asked.Count = std::min(list.getCount(), int(TAskedFiles::MaxNames));
    if (list.getCount() > TAskedFiles::MaxNames)
        SysLog("Asked files: " + std::to_string(list.getCount()) + " files listed, only the first "
               + std::to_string(TAskedFiles::MaxNames) + " are fetched");
    asked.Next = 0;
    // AskNextFile works from this store, while the RemoteFile that held the list goes on to carry
    // the sections of the files. A list of 250 names leaves 100 here.
    for (int i = 0; i < asked.Count; ++i)
        asked.Names[size_t(i)] = list.getLine(i);
    AskNextFile();
}

void TFileLetters::AskNextFile()
{
    TAskedFiles& asked = AskedFiles();
    // An empty list ends the request here at once, with no section asked.
    if (asked.Next >= asked.Count) {
        Session().AskedFilesStatus = 0;
        return;
    }
    const std::string& name = asked.Names[size_t(asked.Next)];
    // Advanced before the request, so a file that fails is not asked for again.
    ++asked.Next;
    FileRequests::ProcAskSection(name, RemoteFile::AskedType);
}

void TFileLetters::InFileSection(TPacket& packet)
{
    RemoteFile& asked = AskedFilesTransfer();
    // Both downloads can run at once, so the path in the reply has to match the file the library
    // asked for. The packet is copied and parsed for it only when the first two conditions hold.
    if (libraryRequestRuns() && asked.inProcess() && sectionPath(packet) == asked.getAsked())
        InAskedFileSection(packet);
    else
        InUserFileSection(packet);
}

void TFileLetters::InAskedFileSection(TPacket& packet)
{
    RemoteFile& transfer = AskedFilesTransfer();
    bool last = false;
    try {
        last = transfer.recievedSection(packet);
        // Saved before the next section is requested below; an error in either step gives up this
        // file only.
        transfer.saveSectionToFile();
    } catch (...) {
        // A file that fails is left; the library's request goes on with the next.
        transfer.reset();
        // RefusedSize and getAsked are read after reset, which therefore has to leave both as they
        // are.
        const bool tooLarge = transfer.RefusedSize() > 0;
        if (tooLarge)
            SysLog("Asked files: " + transfer.getAsked() + " not fetched, larger than "
                   + std::to_string(RemoteFile::SizeLimit()) + " bytes");
        // Comes before the rethrow: no other event would request the next file, and the library's
        // request would stay at status 1.
        AskNextFile();
        if (tooLarge)
            return;
        throw;
    }
    if (last)
        AskNextFile();
    else
        FileRequests::ProcAskSection(transfer.getFilenameFull(), transfer.getFiletype());
}

void TFileLetters::InUserFileSection(TPacket& packet)
{
    TDocumentsHost& window = DocumentsHost();
    TDocumentTransfer& state = DocumentTransfer();
    RemoteFile& transfer = ServerFilesTransfer();
    // No tick may ask for a section while this one is being taken in. The timer starts again only
    // when the section is saved and more are to come.
    window.StopSectionTimer();
    bool last = false;
    try {
        last = transfer.recievedSection(packet);
        transfer.saveSectionToFile();
    } catch (...) {
        // The download is over: the window is ready for the next one.
        transfer.reset();
        // Forgets the last section shown, so that a section of the next download with the same
        // number is not taken for one already handled.
        state.LastSectionShown = -2;
        state.DownloadInProgress = false;
        window.DownloadEnded();
        if (transfer.RefusedSize() > 0) {
            // Too large for the setting: the user is told, the session goes on.
            const std::string name = AfterLastDelimiter(transfer.getAsked(), "/");
            // Shifting by 20 divides by 1048576: a limit of 20971520 bytes is shown as 20.
            const std::string mb = std::to_string(RemoteFile::SizeLimit() >> 20);
            SysLog("File " + name + " refused: larger than " + mb + " MB");
            MsgBox(Rus() ? W1251("Файл ") + name + W1251(" не принят: он больше допустимых ") + mb
                               + W1251(" МБ (настройка MaxDocumentMB).")
                         : "File " + name + " is not recieved: it is larger than the allowed " + mb
                               + " MB (setting MaxDocumentMB).",
                   "", MB_OK | MB_ICONERROR);
            // A refused size is dealt with by the message and returns normally; any other failure
            // is passed on to the caller.
            return;
        }
        throw;
    }
    if (!last) {
        window.StartSectionTimer();
        return;
    }
    state.LastSectionShown = -2;
    // Cleared before DownloadEnded, so the window finds no download in progress when it refreshes.
    state.DownloadInProgress = false;
    const std::string name = AfterLastDelimiter(transfer.getFilenameFull(), "/");
    SysLog("PDF file recieved: " + name);
    window.DownloadEnded();
    // The receipt leaves with the end of this letter; the user is told,
    // and asked, after it.
    TRequest().ProcFileReceived(name);
    if (state.VersionListShown) {
        // The flag serves one download. A file from the version list gets a plain notice, without
        // the offer to view received documents.
        state.VersionListShown = false;
        Decide({Rus() ? W1251("Файл принят") : "File has been recieved", "", MB_OK, {}});
        return;
    }
    const std::string question =
        Rus() ? W1251("Файл принят. Перейти в режим просмотра/печати принятых файлов?")
              : "File has been recieved. Open view/print form of recieving files?";
    // The host is looked up when the answer comes, not when the question is put, so a window
    // installed in between is the one called.
    Decide({question, "", MB_YESNO | MB_ICONQUESTION, [](int answer) {
                if (answer == IDYES)
                    DocumentsHost().OpenReceivedDocuments();
            }});
}

void TFileLetters::InDocSign(TPacket& packet)
{
    incomingfile sign(packet);
    const std::string& name = sign.getFileName();
    // Drops the seven characters of a prefix such as "sign_1_", so "sign_1_AB.pdf" yields the
    // dated folder of "AB.pdf". A name of seven characters or fewer passes an empty string on.
    const std::string dated = PdfDateFolder(name.size() > 7 ? name.substr(7) : std::string());
    // The server names the file and, through it, the dated folder: both must
    // stay plain names inside the documents folder.
    if (!IsPlainFileName(name) || !IsPlainFileName(dated)) {
        SysLog("PDF sign refused: file name " + name);
        throw IOFileException("ProcInDocSign: refused file name " + name);
    }
    const std::string folder = Folders().IncomingPdfFolder + dated + "/";
    MakePrivateFolder(folder);
    // Replaces the folder that came in the letter; of the server's path only the checked name is
    // used. save() joins the two, so the folder ends in a slash and must exist by now.
    sign.setFolder(folder);
    sign.save();
    SysLog("PDF sign recieved and stored: " + folder + name);
}

void TFileLetters::InDocsWaiting(uint8_t flag)
{
    // Nothing is asked in a session of kind 0 or when the letter's flag is 0.
    if (Session().SessionKind == 0 || flag == 0)
        return;
    const std::string question =
        Rus() ? W1251("Для Вас есть неполученные (важные) документы на сервере!\nВывести подробную информацию?")
              : "You have actual (invoice) documents on server!\nShow detail information?";
    Decide({question, "", MB_YESNO | MB_ICONQUESTION, [](int answer) {
                if (answer == IDYES)
                    DocumentsHost().ServerDocumentsWanted();
            }});
}

std::string TFileLetters::VersionText(int32_t version)
{
    const std::string digits = std::to_string(version);
    // A digit that is not there gives an empty text, since substr beyond the end would raise. 1234
    // becomes "1.23.4", and digits after the fourth are not shown.
    auto digit = [&](size_t i) { return i < digits.size() ? digits.substr(i, 1) : std::string(); };
    return digit(0) + "." + digit(1) + digit(2) + "." + digit(3);
}

void TFileLetters::InNewVersion(int32_t version)
{
    const std::string question =
        Rus() ? W1251("На сервере обнаружена новая версия терминала: ") + VersionText(version)
                    + W1251(" скачать сейчас?")
              : "Download new version now?";
    Decide({question, "", MB_YESNO | MB_ICONQUESTION, [](int answer) {
                if (answer == IDYES)
                    DocumentsHost().VersionFolderWanted();
            }});
}
