/*
 * Carries out requests one at a time on two separate documents: one that PoDoFo loads, draws on
 * and writes out, and one that Qt PDF holds open for rendering. Run picks the operation, whose
 * return value becomes the answer's Result, while saved files, page sizes and pixels travel in its
 * Bytes. State lasts between requests: text needs a page from NewPage and a font from AddFont, and
 * RenderPage needs an earlier Open. Load borrows the Qt document to count pages and then closes
 * it, so after a Load nothing can be rendered until Open has run again.
 */
#include "pdfworker/pdf_engine.h"

#include <podofo/podofo.h>

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QPdfDocument>

#include <algorithm>
#include <cstring>
#include <map>
#include <new>
#include <sstream>

using namespace PoDoFo;

namespace {

// The pages of the document in the buffer as the drawing library counts
// them, without reading their contents; -1 when it cannot open it.
int countPages(QPdfDocument& doc, QBuffer& device, QByteArray& held, const std::string& bytes)
{
    // The Qt document reads from the device and the device from held, so both are closed before
    // the bytes under them are replaced. An open QBuffer would also ignore setBuffer.
    doc.close();
    device.close();
    // A copy of the engine's own, since pages are still read from it after the request that
    // brought the bytes is gone.
    held = QByteArray(bytes.data(), qsizetype(bytes.size()));
    device.setBuffer(&held);
    device.open(QIODevice::ReadOnly);
    doc.load(&device);
    if (doc.status() != QPdfDocument::Status::Ready)
        return -1;
    return doc.pageCount();
}

} // namespace

struct TPdfEngine::Impl {
    std::unique_ptr<PdfMemDocument> doc = std::make_unique<PdfMemDocument>();
    std::unique_ptr<PdfPainter> painter = std::make_unique<PdfPainter>();
    bool painting = false;
    // Points into fonts, which owns the object; null until a font is added, and again after reset.
    PdfFont* font = nullptr;
    // Size and colour outlive reset, so a newly loaded document starts with the last ones set.
    double size = 12;
    double red = 0, green = 0, blue = 0;
    // The fonts made from the font files' bytes, by the file's name; each
    // keeps a handle to the document's FreeType library.
    FT_Library fontLibrary = nullptr;
    std::map<std::string, std::unique_ptr<PdfFont>> fonts;

    // The document drawn, and the bytes it reads.
    QPdfDocument shown;
    QBuffer device;
    QByteArray held;

    ~Impl()
    {
        try {
            finish();
        } catch (...) {
        }
        // Members are destroyed in reverse order, held and device before shown, so the document
        // lets go of them here first.
        shown.close();
    }

    void finish()
    {
        if (painting) {
            // Cleared before the call, so that a FinishPage that throws is not run again by the
            // next reset, save or destructor.
            painting = false;
            painter->FinishPage();
        }
    }

    void reset()
    {
        finish();
        // The painter and the fonts go before the document, because the fonts use the FreeType
        // library of the document being replaced.
        painter = std::make_unique<PdfPainter>();
        font = nullptr;
        fonts.clear();
        doc = std::make_unique<PdfMemDocument>();
        fontLibrary = doc->GetFontLibrary();
    }

    int load(const std::string& bytes)
    {
        reset();
        // The page tree is counted first, so that a document of more pages
        // than any report has is refused before its objects are all read.
        const int pages = countPages(shown, device, held, bytes);
        shown.close();
        // A count of -1 passes here: a file Qt cannot open is still tried with PoDoFo, whose own
        // count is checked after loading.
        if (pages > kPdfMaxPages)
            return kPdfTooManyPages;
        doc->LoadFromBuffer(bytes.data(), long(bytes.size()));
        return doc->GetPageCount() > kPdfMaxPages ? kPdfTooManyPages : 1;
    }

    int save(std::string& bytes)
    {
        finish();
        std::ostringstream out;
        {
            PdfOutputDevice output(&out);
            doc->Write(&output);
            output.Flush();
        }
        bytes = out.str();
        return 1;
    }

    int newPage()
    {
        finish();
        PdfPage* page = doc->CreatePage(PdfPage::CreateStandardPageSize(ePdfPageSize_A4));
        painter->SetPage(page);
        painting = true;
        // A new page's content starts without font or colour, so the ones in force are set again.
        if (font) {
            painter->SetFont(font);
            painter->SetColor(red, green, blue);
        }
        return std::max(doc->GetPageCount(), 0);
    }

    // The font file comes as its bytes: the worker opens no file.
    int addFont(const std::string& request, int32_t flags, bool embed)
    {
        // The request is the font's name, a zero byte, then the file's bytes. A known name selects
        // its font again, ignoring bytes and flags. The answer is the number of fonts held: adding
        // A, B and A again gives 1, 2, 2.
        const size_t cut = request.find('\0');
        if (cut == std::string::npos)
            return 0;
        const std::string name = request.substr(0, cut);
        auto known = fonts.find(name);
        if (known != fonts.end()) {
            font = known->second.get();
        } else {
            const std::string data = request.substr(cut + 1);
            if (data.empty())
                return 0;
            auto* metrics = new PdfFontMetricsFreetype(&fontLibrary, data.data(), unsigned(data.size()), false);
            // Identity encoding: every character of the text, Cyrillic too,
            // is drawn from the embedded font.
            const int style = (embed ? ePdfFont_Embedded : ePdfFont_Normal) | ((flags & kPdfFontBold) ? int(ePdfFont_Bold) : 0);
            PdfFont* made = PdfFontFactory::CreateFontObject(
                metrics, style, PdfEncodingFactory::GlobalIdentityEncodingInstance(), &doc->GetObjects());
            if (!made)
                return 0;
            font = made;
            fonts[name].reset(made);
        }
        // The size sits in each font object: if A had 12 and B was then chosen and resized to 9,
        // choosing A again must bring it to 9 too.
        font->SetFontSize(float(size));
        if (painting)
            painter->SetFont(font);
        return int(fonts.size());
    }

    int drawText(int32_t x, int32_t y, const std::string& utf8)
    {
        if (painting && font)
            painter->DrawText(x, y, PdfString(reinterpret_cast<const pdf_utf8*>(utf8.c_str())));
        return 1;
    }

    int setColor(double r, double g, double b)
    {
        red = r;
        green = g;
        blue = b;
        if (painting)
            painter->SetColor(r, g, b);
        return 1;
    }

    int setSize(double value)
    {
        // Written as a negation so that NaN is refused as well.
        if (!font || !(value > 0))
            return 0;
        size = value;
        font->SetFontSize(float(value));
        if (painting)
            painter->SetFont(font);
        return 1;
    }

    int open(const std::string& bytes, std::string& sizes)
    {
        const int pages = countPages(shown, device, held, bytes);
        if (pages > kPdfMaxPages)
            return kPdfTooManyPages;
        if (pages < 1)
            return 0;
        sizes.resize(size_t(pages) * sizeof(TPdfPageSize));
        for (int page = 0; page < pages; ++page) {
            const QSizeF points = shown.pagePointSize(page);
            const TPdfPageSize measured{float(points.width()), float(points.height())};
            std::memcpy(sizes.data() + size_t(page) * sizeof measured, &measured, sizeof measured);
        }
        return pages;
    }

    int render(int32_t page, int32_t width, int32_t height, std::string& pixels)
    {
        // The product is taken in 64 bits: 100000 by 100000 dots is 10000000000, which would
        // overflow an int and could slip under the limit.
        if (shown.status() != QPdfDocument::Status::Ready || page < 0 || page >= shown.pageCount() || width < 1
            || height < 1 || int64_t(width) * height > kPdfMaxDots)
            return 0;
        QImage image = shown.render(page, QSize(width, height));
        if (image.isNull())
            return 0;
        image = std::move(image).convertToFormat(QImage::Format_ARGB32);
        // The copy below reads width * 4 bytes from each of height rows, so the image must have
        // exactly the size asked for. At 300 by 200 the answer is 240000 bytes, and row 1 starts
        // at byte 1200.
        if (image.width() != width || image.height() != height)
            return 0;
        pixels.resize(size_t(width) * size_t(height) * 4);
        for (int row = 0; row < height; ++row)
            std::memcpy(pixels.data() + size_t(row) * size_t(width) * 4, image.constScanLine(row), size_t(width) * 4);
        return 1;
    }
};

TPdfEngine::TPdfEngine()
{
    PdfError::EnableDebug(false);
    PdfError::EnableLogging(false);
    d = std::make_unique<Impl>();
    d->fontLibrary = d->doc->GetFontLibrary();
}

// Defined here, where Impl is complete, as the unique_ptr needs to delete it.
TPdfEngine::~TPdfEngine() = default;

TPdfAnswer TPdfEngine::Run(const TPdfRequest& r)
{
    TPdfAnswer answer;
    try {
        switch (r.Op) {
        case TPdfOp::Load: answer.Result = d->load(r.Bytes); break;
        case TPdfOp::Save: answer.Result = d->save(answer.Bytes); break;
        case TPdfOp::NewPage: answer.Result = d->newPage(); break;
        case TPdfOp::AddFont: answer.Result = d->addFont(r.Bytes, r.Y, r.X != 0); break;
        case TPdfOp::DrawText: answer.Result = d->drawText(r.X, r.Y, r.Bytes); break;
        case TPdfOp::SetTextColor: answer.Result = d->setColor(r.Red, r.Green, r.Blue); break;
        case TPdfOp::SetTextSize: answer.Result = d->setSize(r.Red); break;
        case TPdfOp::Open: answer.Result = d->open(r.Bytes, answer.Bytes); break;
        case TPdfOp::RenderPage: answer.Result = d->render(r.X, r.Y, r.Z, answer.Bytes); break;
        }
    } catch (const std::bad_alloc&) {
        // A fresh answer drops any bytes the operation had already put in before it failed.
        answer = TPdfAnswer();
        answer.Result = kPdfOutOfMemory;
    } catch (...) {
        // The library's own faults, and the standard library's (a page count
        // it cannot hold), alike.
        answer = TPdfAnswer();
    }
    return answer;
}
