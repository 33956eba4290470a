/*
 * Checks a chosen document, copies it to the outgoing folder, sends the copy in numbered pieces,
 * then signs it and sends the signature. The size, the pieces and the signature are all taken from
 * the copy, so a change to the original meanwhile cannot make them disagree.
 */
#include "security/send_file.h"
#include "core/model/session_link.h"

#include "core/log/msgbox.h"
#include "core/model/cur_user.h"
#include "core/model/folders.h"
#include "core/texts/texts.h"
#include "core/values/exceptions.h"
#include "session/request.h"
#include "platform/codepage.h"
#include "security/doc_signer.h"
#include "security/file_letters.h"
#include "security/folder_files.h"
#include "session/letter_host.h"

#include <array>
#include <cctype>
#include <fstream>

namespace {
constexpr int32_t kPieceSize = 5000;
}

bool SendFileAllowed(const std::string& path)
{
    // Only the file's name is looked at, so a dot in a folder's name is not taken for the start of
    // an extension.
    std::string ext = FileExtension(AfterLastDelimiter(path, "/"));
    for (char& c : ext)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return ext == "DOC" || ext == "XLS" || ext == "PDF" || ext == "PPT";
}

// Rounds down, and an empty file gives 0 instead of a division by zero. For 12000 bytes the pieces
// 0, 1 and 2 report 0, 41 and 83: the value stays below 100 during the upload, and SendEnded marks
// its end.
int SendFilePercent(int32_t pieceNumber, int64_t size)
{
    // In 64 bits: 5000 × n × 100 leaves 32 bits for files above 21 MB.
    return size > 0 ? int(int64_t(kPieceSize) * pieceNumber * 100 / size) : 0;
}

bool SendFileToServer(const std::string& path, TFileSendProgress& progress)
{
    const bool rus = TextSettings().LanguageRus == 1;
    if (!ConnectionLink().IsConnected()) {
        MsgBox(rus ? W1251("Нет соединения с сервером: файл не отправлен.")
                   : "No connection to the server: the file was not sent.",
               W1251("Сообщение"), MB_OK | MB_ICONWARNING);
        return false;
    }
    if (!SendFileAllowed(path)) {
        MsgBox(W1251("Недопустимое расширение файла!"), W1251("Сообщение"), MB_OK | MB_ICONWARNING);
        return false;
    }
    const std::string copy = Folders().OutgoingTmpFolder + SendFilePrefix() + AfterLastDelimiter(path, "/");
    CopyFile(path, copy, false, true);
    const int64_t size = getFileSize(copy);
    std::ifstream in(copy, std::ios::binary);
    if (!in)
        throw IOFileException("SendFile: ifs == NULL");
    const std::string name = AfterLastDelimiter(copy, "/");
    progress.SendStarted();
    std::array<char, kPieceSize> piece{};
    for (int32_t n = 0;; ++n) {
        in.read(piece.data(), kPieceSize);
        const auto got = int32_t(in.gcount());
        // The last piece may be short and goes out with its own length; the read after it gets
        // nothing and ends the loop. 12000 bytes go as 5000, 5000 and 2000, and an empty file
        // sends no piece.
        if (got <= 0)
            break;
        TRequest().ProcSendFilePart(name, int32_t(size), n, piece.data(), got);
        progress.PiecesSent(SendFilePercent(n, size));
    }
    progress.SendEnded();
    const std::string sign = DocSigner().SignFile(copy, 1);
    FileRequests::ProcSendFileSign(sign);
    return true;
}
