#pragma once
// The rules of the two documents windows, without widgets: the server's
// folders of each kind, who may fetch which document, the local folders and
// their lists, the stamped copy of a document with the results of its
// signature checks, the user's countersignature, and which received files
// are opened and how.
#include "core/values/tdatetime.h"

#include <functional>
#include <string>
#include <vector>

// Kinds of server folder: 0 documents not yet received, 1 archive, 2 common
// files, 3 important documents, 4 the new version.
enum : int { kServerActual = 0, kServerArchive, kServerCommon, kServerInvoice, kServerVersion };

std::string ServerDocumentsFolder(int kind, TDateTime date);
// The caption of the list (Windows-1251).
std::string ServerDocumentsCaption(int kind, TDateTime date);
// The calendar matters to the kinds of a day only.
bool ServerKindHasDate(int kind);
// Whether the user may fetch the file of the list: any file but a PDF, a
// PDF whose report code begins with "A" or has "I" second, any common file,
// else a PDF of a market the user sees (its first character is the
// market's code).
bool CanGetDocument(const std::string& name, int kind);

// Kinds of local folder: 0 the documents of a day, 1 the common files.
std::string LocalDocumentsFolder(int kind, TDateTime date);
std::string LocalDocumentsCaption(int kind, TDateTime date);
// A file a download is still writing (".part") or a hidden file: neither is
// a document, in any list of a documents folder.
bool IsTransientFileName(const std::string& name);
// The plain files of the folder but the signature files, by name.
std::vector<std::string> LocalDocumentNames(const std::string& folder);

bool IsPdfName(const std::string& name);

// A document viewed: how many signature files it has and, for a PDF with
// any, where its stamped copy goes under SignedPDF/ (empty otherwise) and
// what the copy's last page shows of each signature file.
struct TViewedDocument {
    int Signatures = 0;
    bool OwnSignature = false;  // signature file 2, the user's, is there
    std::string Copy;
    struct TStamp {
        int Number = 0;                  // the signature file's number, 1 or 2
        std::vector<std::string> Lines;  // its lines (Windows-1251)
        bool Valid = false;              // whether it verifies
    };
    std::vector<TStamp> Stamps;
};
// Counts the signature files of the document and, for a PDF with any,
// reads each and checks whether it verifies (a check may wait for the
// exchange's certificate).  A signature file that cannot be read raises
// IOFileException; nothing is opened here.
TViewedDocument ExamineDocument(const std::string& path);
class PDF;
// Queues on the component the stamping of the examined document: the copy
// with a last page that shows each signature file and whether it verifies,
// saved as viewed.Copy; `stamped` follows.  Failures end the component
// (security/pdf.h).
void StampDocument(PDF& pdf, const std::string& path, const TViewedDocument& viewed, std::function<void()> stamped);
// Whether the user is asked to countersign the viewed document: it has a
// signature, not yet the user's, and its name's third character is not "N".
bool OfferCountersign(const std::string& name, const TViewedDocument& viewed);
// Whether a countersignature would reach the server now.  A signature file
// written without a connection would never be sent, and the document, then
// signed, would not be offered again.
bool CountersignReachesServer();
// Writes the user's signature file 2 beside the document and sends it to
// the server (sub-operation 17); the server sends no answer to it, and
// nothing waits for one.  Signature faults raise SignException and nothing
// is sent.
void CountersignDocument(const std::string& path);

// Opens a received file with the desktop's program: PDF, TXT, CSV, XLS,
// XLSX, DOC, DOCX, RTF and ZIP only; any other type (a program or script
// among them) is refused with a message.  Answers whether it was opened.
bool OpenReceivedFile(const std::string& path);
