// The PDF worker's drawing path over any bytes: the document opened (its
// pages counted and measured, a document over the page limit refused) and
// its first pages drawn small, as the viewer asks for them.  Every answer
// must be in the form the workstation takes: a page count within the limit
// with a size for each page, and a picture of exactly the dots asked for.
#include "pdfworker/pdf_engine.h"
#include "security/pdf_wire.h"

#include <cstdlib>
#include <string>

namespace {

void check(bool ok)
{
    if (!ok)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static TPdfEngine engine;
    TPdfRequest open;
    open.Op = TPdfOp::Open;
    open.Bytes.assign(reinterpret_cast<const char*>(data), size);
    const TPdfAnswer opened = engine.Run(open);
    check(opened.Result <= kPdfMaxPages);
    if (opened.Result <= 0) {
        check(opened.Bytes.empty());
        return 0;
    }
    check(opened.Bytes.size() == size_t(opened.Result) * sizeof(TPdfPageSize));
    for (int32_t page = 0; page < opened.Result && page < 2; ++page) {
        TPdfRequest render;
        render.Op = TPdfOp::RenderPage;
        render.X = page;
        render.Y = 60;
        render.Z = 80;
        const TPdfAnswer drawn = engine.Run(render);
        check(drawn.Result != 1 || drawn.Bytes.size() == size_t(60 * 80 * 4));
    }
    return 0;
}
