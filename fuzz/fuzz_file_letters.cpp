// Feeds file-operation letters (operation 23, every sub-operation) through
// the letter dispatch into the security layer's handlers, with a download of
// the user and one of the trading API library in process or not.  Whatever
// the bytes, nothing is written outside the data folder, and a failed
// section leaves no download in process.
//
// Input: a state byte (bit 0: the user's download runs, bit 1: the
// library's request runs), then the bytes that follow the operation code.
#include "core/model/folders.h"
#include "session/incoming_letter.h"
#include "core/model/session_values.h"
#include "platform/exception.h"
#include "security/file_letters.h"
#include "session/letter_host.h"
#include "core/model/session_link.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

void check(bool ok)
{
    if (!ok)
        std::abort();
}

// Connected: the requests the handlers send are built, then dropped.
struct Host : TConnectionLink {
    bool IsConnected() override { return true; }
};

const std::string& root()
{
    static const std::string folder = [] {
        char name[] = "/tmp/fuzz_file_letters.XXXXXX";
        check(::mkdtemp(name) != nullptr);
        return std::string(name) + "/";
    }();
    return folder;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Host host;
    static TFileLetters letters;
    SetConnectionLink(&host);
    SetFileLetterHost(&letters);
    const std::string inside = root() + "data/";
    Folders().IncomingPdfFolder = inside + "IncomingPDF/";
    Folders().CommonFilesFolder = inside + "CommonFiles/";
    Folders().DistFilesFolder = inside + "DistFiles/";
    Folders().SslFolder = inside + "ssl/";
    Session().IsLoggedOn = true;
    if (size < 1)
        return 0;
    const uint8_t state = data[0];
    ServerFilesTransfer().reset();
    AskedFilesTransfer().reset();
    Session().AskedFilesStatus = 0;
    try {
        if (state & 1)
            FileRequests::ProcGetFile("docs_pdf/common/a.txt", 3);
        if (state & 2) {
            Session().AskedFilesStatus = 1;
            FileRequests::ProcAskSection("docs_pdf/actual/F/x/ABC_______010112.pdf", 3);
        }
    } catch (const Exception&) {
    }
    static TData* frame = new TData;
    const size_t n = std::min<size_t>(size - 1, size_t(TData::BodySize) - 2);
    frame->Body[0] = 0x01;
    frame->Body[1] = 23;
    std::memcpy(frame->Body + 2, data + 1, n);
    frame->Length = uint16_t(n + 2);
    bool failed = false;
    try {
        TIncomingLetter(frame).Dispatch();
    } catch (const Exception&) {
        failed = true;
    } catch (const std::exception&) {
        failed = true;
    }
    if (failed && (state & 1))
        check(!ServerFilesTransfer().inProcess() || ServerFilesTransfer().getSectionNum() == 0);
    std::error_code ec;
    for (const auto& e : std::filesystem::recursive_directory_iterator(root(), ec))
        check(e.path().string().rfind(inside, 0) == 0 || e.path().string() + "/" == inside);
    std::filesystem::remove_all(inside, ec);
    return 0;
}
