// Feeds key-information letters (operation 30) and certificate letters
// (operation 23, sub-operation 10) through the letter dispatch, with the
// security layer's certificate handler installed.  Whatever the bytes, the
// only files written lie directly in the key folder, and the names kept
// from the key information are plain file names or empty.
//
// Input: a selector byte (0: key information, else a certificate letter),
// then the bytes that follow the operation code (and the sub-operation).
#include "core/model/folders.h"
#include "session/incoming_letter.h"
#include "core/model/session_values.h"
#include "platform/exception.h"
#include "platform/file_name.h"
#include "security/cert_letters.h"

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

// A folder of its own: the key folder inside, nothing else may appear.
const std::string& root()
{
    static const std::string folder = [] {
        char name[] = "/tmp/fuzz_cert_letters.XXXXXX";
        check(::mkdtemp(name) != nullptr);
        return std::string(name) + "/";
    }();
    return folder;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static TCertLetters letters;
    SetFileLetterHost(&letters);
    Folders().SslFolder = root() + "ssl/";
    Session().IsLoggedOn = false;
    if (size < 1)
        return 0;
    static TData* frame = new TData;
    const bool keys = data[0] == 0;
    const size_t head = keys ? 2 : 4;
    const size_t n = std::min<size_t>(size - 1, size_t(TData::BodySize) - head);
    frame->Body[0] = 0x01;
    frame->Body[1] = char(keys ? 30 : 23);
    frame->Body[2] = 0x01;
    frame->Body[3] = 10;
    std::memcpy(frame->Body + head, data + 1, n);
    frame->Length = uint16_t(n + head);
    try {
        TIncomingLetter(frame).Dispatch();
    } catch (const Exception&) {
    }
    for (const std::string* name : {&Session().ca_cert_filename, &Session().ts_cert_filename})
        check(name->empty() || IsPlainFileName(*name));
    std::error_code ec;
    for (const auto& e : std::filesystem::recursive_directory_iterator(root(), ec)) {
        const std::string path = e.path().string();
        check(path == root() + "ssl" || path.rfind(root() + "ssl/", 0) == 0);
        check(path.find('/', root().size() + 4) == std::string::npos);
    }
    std::filesystem::remove_all(Folders().SslFolder, ec);
    return 0;
}
