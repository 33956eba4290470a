#include "pdfworker/pdf_engine.h"

#include <podofo/podofo.h>

#include <map>
#include <sstream>

using namespace PoDoFo;

struct TPdfEngine::Impl {
    std::unique_ptr<PdfMemDocument> doc = std::make_unique<PdfMemDocument>();
    std::unique_ptr<PdfPainter> painter = std::make_unique<PdfPainter>();
    bool painting = false;
    PdfFont* font = nullptr;
    double size = 12;
    double red = 0, green = 0, blue = 0;
    std::map<std::string, PdfFont*> fonts;

    ~Impl()
    {
        try {
            finish();
        } catch (...) {
        }
    }

    void finish()
    {
        if (painting) {
            painting = false;
            painter->FinishPage();
        }
    }

    int load(const std::string& bytes)
    {
        finish();
        fonts.clear();
        font = nullptr;
        painter = std::make_unique<PdfPainter>();
        doc = std::make_unique<PdfMemDocument>();
        doc->LoadFromBuffer(bytes.data(), long(bytes.size()));
        return 1;
    }

    int save(std::string& bytes)
    {
        finish();
        std::ostringstream out;
        {
            PdfOutputDevice device(&out);
            doc->Write(&device);
            device.Flush();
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
        if (font) {
            painter->SetFont(font);
            painter->SetColor(red, green, blue);
        }
        return doc->GetPageCount();
    }

    int addFont(const std::string& file, int32_t flags, bool embed)
    {
        const bool mono = flags & kPdfFontMono;
        auto known = fonts.find(file);
        if (known != fonts.end()) {
            font = known->second;
        } else {
            // Identity encoding: every character of the text, Cyrillic too,
            // is drawn from the embedded font.
            font = doc->CreateFont(mono ? "DejaVu Sans Mono" : "DejaVu Sans", (flags & kPdfFontBold) != 0, false,
                                   false, PdfEncodingFactory::GlobalIdentityEncodingInstance(),
                                   PdfFontCache::eFontCreationFlags_None, embed, file.c_str());
            if (!font)
                return 0;
            fonts[file] = font;
        }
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
        if (!font || !(value > 0))
            return 0;
        size = value;
        font->SetFontSize(float(value));
        if (painting)
            painter->SetFont(font);
        return 1;
    }
};

TPdfEngine::TPdfEngine()
{
    PdfError::EnableDebug(false);
    PdfError::EnableLogging(false);
    d = std::make_unique<Impl>();
}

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
        }
    } catch (...) {
        // The library's own faults, and the standard library's (a page count
        // it cannot hold, memory over the worker's limit), alike.
        answer = TPdfAnswer();
    }
    return answer;
}
