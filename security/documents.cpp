/*
 * Maps a kind and a date to the documents folders on the server and on the local disk, filters the
 * names listed in them, and handles one viewed document with its signature files. ExamineDocument
 * comes first; its TViewedDocument then feeds StampDocument, which needs a non-empty Copy, and
 * OfferCountersign. CountersignDocument has DocSigner write signature file 2 and passes the path
 * on to FileRequests. Nothing is remembered here between calls: folders, market data and the
 * signer come from their global accessors.
 */
#include "security/documents.h"

#include "core/log/msgbox.h"
#include "core/log/user_dialogs.h"
#include "core/model/common.h"
#include "core/model/cur_user.h"
#include "core/model/folders.h"
#include "core/model/main_board.h"
#include "core/model/session_link.h"
#include "core/texts/texts.h"
#include "core/values/date_time.h"
#include "core/values/exceptions.h"
#include "platform/codepage.h"
#include "platform/file_name.h"
#include "platform/private_file.h"
#include "security/doc_signer.h"
#include "security/file_image.h"
#include "security/file_letters.h"
#include "security/folder_files.h"
#include "security/pdf.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace {
std::string upper(std::string s)
{
    // toupper is undefined for negative values other than EOF, and a Windows-1251 letter can be
    // negative as a plain char, hence the cast.
    for (char& c : s)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}
} // namespace

// Each path ends in a slash so that a file name can be appended directly. A kind outside the named
// ones gets the same folder as kServerVersion. FileRequests::ProcAskFiles builds the actual and
// archive paths by itself, so a change of their layout has to be made there too.
std::string ServerDocumentsFolder(int kind, TDateTime date)
{
    switch (kind) {
    case kServerActual: return "docs_pdf/actual/" + PaddedFirmNick() + "/" + DashDateStr(date) + "/";
    case kServerArchive: return "docs_pdf/arhive/" + PaddedFirmNick() + "/" + DashDateStr(date) + "/";
    case kServerCommon: return "docs_pdf/common/";
    case kServerInvoice: return "docs_pdf/invoice/" + PaddedFirmNick() + "/";
    default: return "docs_pdf/dist/";
    }
}

std::string ServerDocumentsCaption(int kind, TDateTime date)
{
    switch (kind) {
    case kServerActual: return W1251("Неполученные документы на сервере за дату: ") + DotDateStr(date);
    case kServerArchive: return W1251("Архивные документы на сервере за дату: ") + DotDateStr(date);
    case kServerCommon: return W1251("Общие файлы на сервере");
    case kServerInvoice: return W1251("Важные документы на сервере");
    default: return W1251("Версия клиентского места участников торгов");
    }
}

bool ServerKindHasDate(int kind) { return kind == kServerActual || kind == kServerArchive; }

// Looks at the last three characters only, without requiring a dot, so a full path works as well
// as a bare name.
bool IsPdfName(const std::string& name) { return name.size() >= 3 && upper(name.substr(name.size() - 3)) == "PDF"; }

bool CanGetDocument(const std::string& name, int kind)
{
    if (!IsPdfName(name))
        return true;
    if (!name.empty() && std::toupper(static_cast<unsigned char>(name[0])) == 'A')
        return true;
    if (name.size() > 1 && std::toupper(static_cast<unsigned char>(name[1])) == 'I')
        return true;
    if (kind == kServerCommon)
        return true;
    return !name.empty() && Board().FindMarketByCode(name.substr(0, 1)) != nullptr;
}

std::string LocalDocumentsFolder(int kind, TDateTime date)
{
    if (kind != 0)
        return Folders().CommonFilesFolder;
    return Folders().IncomingPdfFolder + ReplaceChar(DotDateStr(date), '.', '-') + "/";
}

std::string LocalDocumentsCaption(int kind, TDateTime date)
{
    if (kind != 0)
        return W1251("Общие файлы на локальном компьютере");
    return W1251("Документы на локальном компьютере за дату: ") + DotDateStr(date);
}

bool IsTransientFileName(const std::string& name)
{
    // rfind with position 0 can match only at the start, so it is a test for a leading dot.
    // "a.part" has six characters and is caught by the second test.
    return name.rfind('.', 0) == 0 || (name.size() > 5 && name.substr(name.size() - 5) == ".part");
}

std::vector<std::string> LocalDocumentNames(const std::string& folder)
{
    std::vector<std::string> names;
    std::error_code ec;
    // With the error code, a folder that cannot be opened gives an empty list instead of an
    // exception.
    for (const auto& e : std::filesystem::directory_iterator(folder, ec)) {
        const std::string name = e.path().filename().string();
        // Signature files are shown with their document.
        if (!e.is_regular_file() || name.rfind("sign_", 0) == 0 || IsTransientFileName(name))
            continue;
        names.push_back(name);
    }
    // Directory iteration has no defined order. The sort is by byte value, so capitals come before
    // small Latin letters.
    std::sort(names.begin(), names.end());
    return names;
}

TViewedDocument ExamineDocument(const std::string& path)
{
    TViewedDocument viewed;
    // Index 0 stays unused so that the index is the signature file's number.
    bool present[3] = {false, false, false};
    for (int n = 1; n <= 2; ++n) {
        present[n] = FileExist(SignFileName(path, n));
        viewed.Signatures += present[n] ? 1 : 0;
    }
    viewed.OwnSignature = present[2];
    if (!IsPdfName(path) || viewed.Signatures == 0)
        return viewed;
    const std::string name = AfterLastDelimiter(path, "/");
    const std::string dated = PdfDateFolder(name);
    // The dated folder is derived from the document's name and becomes part of the copy's path, so
    // it must be a plain name before Copy is built from it.
    if (!IsPlainFileName(dated))
        throw IOFileException("StampDocument: no dated folder for " + name);
    for (int h = 1; h <= 2; ++h) {
        if (!present[h])
            continue;
        TViewedDocument::TStamp stamp;
        stamp.Number = h;
        // Reading stands outside the try below: a signature file that is missing by now or longer
        // than iofile::BufSize ends the whole examination. Only a failing check is turned into a
        // result.
        outgoingfile sign(SignFileName(path, h));
        sign.splitLines(true);
        for (int k = 0; k < sign.getCount(); ++k)
            stamp.Lines.push_back(sign.getLine(k));
        // A check that throws counts as not verified, so the other signature file is still
        // examined and the document can still be shown.
        try {
            stamp.Valid = DocSigner().CheckSign(path, h);
        } catch (const std::exception&) {
            stamp.Valid = false;
        }
        viewed.Stamps.push_back(std::move(stamp));
    }
    viewed.Copy = Folders().SignedPdfFolder + dated + "/" + name;
    return viewed;
}

void StampDocument(PDF& pdf, const std::string& path, const TViewedDocument& viewed, std::function<void()> stamped)
{
    const std::string name = AfterLastDelimiter(path, "/");
    // The cut keeps the trailing slash of the folder. The folder has to exist before the queued
    // saveToFile writes the copy into it.
    MakePrivateFolder(viewed.Copy.substr(0, viewed.Copy.rfind('/') + 1));
    pdf.loadFromFile(path);
    pdf.addTrueTypeFont("Courier New [Bold]{1251}", 1);
    // The callback may run after this function has returned, so the examined data, the name and
    // the continuation are captured by value. The component is captured by reference and must
    // outlive the callback.
    pdf.newPage([&pdf, viewed, name, stamped](int page) {
        // Each signature file at the place of its number, so that the user's
        // own signature stands second even when the exchange's is missing.
        for (const TViewedDocument::TStamp& stamp : viewed.Stamps) {
            // Signature 1 starts at height 800 and signature 2 at 600, with 15 between lines. A
            // signature 2 of three lines is drawn at 600, 585 and 570, and its result at 555.
            const int top = 800 - 200 * (stamp.Number - 1);
            pdf.setTextColor(0, 0, 0);
            for (size_t k = 0; k < stamp.Lines.size(); ++k)
                pdf.drawText(30, top - 15 * int(k), stamp.Lines[k]);
            pdf.setTextColor(stamp.Valid ? 0 : 1, stamp.Valid ? 1 : 0, 0);
            pdf.drawText(30, top - 15 * int(stamp.Lines.size()),
                         W1251("Подпись: ") + W1251(stamp.Valid ? "ВЕРНА" : "НЕ ВЕРНА"));
        }
        pdf.addTrueTypeFont("Arial {1251}", 1);
        pdf.setTextColor(0, 0, 0);
        pdf.setTextSize(10);
        pdf.drawText(25, 38, upper(name));
        // The added page is the copy's last, so its number is also the page count: page 4 prints
        // "4/4".
        pdf.drawText(533, 38, std::to_string(page) + "/" + std::to_string(page));
        pdf.saveToFile(viewed.Copy, stamped);
    });
}

bool OfferCountersign(const std::string& name, const TViewedDocument& viewed)
{
    // Takes the bare file name, since the third character of a path would be another one. A name
    // of fewer than three characters has no such character and does not prevent the offer.
    return viewed.Signatures > 0 && !viewed.OwnSignature && !(name.size() > 2 && name[2] == 'N');
}

bool CountersignReachesServer() { return ConnectionLink().IsConnected(); }

void CountersignDocument(const std::string& path)
{
    // The signature file is complete on disk before ProcSendDocSign reads it back into an image,
    // so an exception from SignFile leaves nothing to send.
    FileRequests::ProcSendDocSign(DocSigner().SignFile(path, 2));
}

bool OpenReceivedFile(const std::string& path)
{
    static const char* const allowed[] = {"PDF", "TXT", "CSV", "XLS", "XLSX", "DOC", "DOCX", "RTF", "ZIP"};
    // Only the last path component is examined, so a dot in a folder name cannot pass for an
    // extension. Upper case makes "pdf" and "PDF" equal to the listed entry.
    const std::string ext = upper(FileExtension(AfterLastDelimiter(path, "/")));
    if (std::find(std::begin(allowed), std::end(allowed), ext) == std::end(allowed)) {
        const bool rus = TextSettings().LanguageRus == 1;
        MsgBox(rus ? W1251("Файлы этого типа не открываются: ") + AfterLastDelimiter(path, "/")
                   : "Files of this type are not opened: " + AfterLastDelimiter(path, "/"),
               "", MB_OK | MB_ICONWARNING);
        return false;
    }
    UserDialogs().ShellOpen(path);
    return true;
}
