// The conversation with the PDF worker from either side: the worker reads
// the workstation's requests, and the workstation reads the answers of a
// worker that has parsed a hostile document.  Every frame taken is encoded
// again and must give back the very bytes it was read from; a frame that is
// refused, or one not yet whole, ends the walk.
#include "security/pdf_wire.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

void check(bool ok)
{
    if (!ok)
        std::abort();
}

template <class Frame>
void walk(std::string bytes, ptrdiff_t (*decode)(const std::string&, Frame&), std::string (*encode)(const Frame&))
{
    for (;;) {
        Frame frame;
        const ptrdiff_t used = decode(bytes, frame);
        check(used <= ptrdiff_t(bytes.size()));
        if (used <= 0)
            return;
        check(frame.Bytes.size() <= kPdfMaxBytes);
        check(encode(frame) == bytes.substr(0, size_t(used)));
        bytes.erase(0, size_t(used));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    walk<TPdfRequest>(bytes, DecodePdfRequest, EncodePdfRequest);
    walk<TPdfAnswer>(bytes, DecodePdfAnswer, EncodePdfAnswer);
    return 0;
}
