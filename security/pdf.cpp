#include "security/pdf.h"

#include "core/values/exceptions.h"
#include "platform/atomic_file.h"
#include "platform/codepage.h"

#include <podofo/podofo.h>

#include <QString>

#include <cstdio>
#include <filesystem>
#include <map>

using namespace PoDoFo;

namespace {
std::string& fontFolder()
{
    static std::string folder = "/usr/share/fonts/truetype/dejavu/";
    return folder;
}

int checked(int result, const char* operation)
{
    if (result == 0)
        throw PDFException(std::string("PDF: ") + operation + ": !int_ret");
    return result;
}
} // namespace

struct PDF::Impl {
    PdfMemDocument doc;
    PdfPainter painter;
    bool painting = false;
    PdfFont* font = nullptr;
    double size = 12;
    double red = 0, green = 0, blue = 0;
    std::map<std::string, PdfFont*> fonts;

    void finish()
    {
        if (painting) {
            painter.FinishPage();
            painting = false;
        }
    }
};

void PDF::SetFontFolder(const std::string& folder) { fontFolder() = folder; }

PDF::PDF()
{
    try {
        PdfError::EnableDebug(false);
        PdfError::EnableLogging(false);
        d = std::make_unique<Impl>();
    } catch (const std::exception& e) {
        throw PDFException(std::string("PDF: while create ole object: ") + e.what());
    } catch (const PdfError& e) {
        throw PDFException(std::string("PDF: while create ole object: ") + PdfError::ErrorMessage(e.GetError()));
    }
}

PDF::~PDF()
{
    try {
        d->finish();
    } catch (...) {
    }
}

int PDF::loadFromFile(const std::string& path)
{
    int result = 0;
    try {
        d->finish();
        d->doc.Load(path.c_str());
        result = 1;
    } catch (const PdfError&) {
    }
    return checked(result, "loadFromFile");
}

int PDF::saveToFile(const std::string& path)
{
    int result = 0;
    try {
        d->finish();
        // The document library writes by name: into a fresh owner-only file
        // beside the target, which then takes the target's place whole.
        TAtomicFile out(path);
        if (out.Ok()) {
            d->doc.Write(out.TemporaryName().c_str());
            result = out.Commit() ? 1 : 0;
        }
    } catch (const PdfError&) {
    }
    return checked(result, "saveToFile");
}

int PDF::newPage()
{
    int result = 0;
    try {
        d->finish();
        PdfPage* page = d->doc.CreatePage(PdfPage::CreateStandardPageSize(ePdfPageSize_A4));
        d->painter.SetPage(page);
        d->painting = true;
        if (d->font) {
            d->painter.SetFont(d->font);
            d->painter.SetColor(d->red, d->green, d->blue);
        }
        result = d->doc.GetPageCount();
    } catch (const PdfError&) {
    }
    return checked(result, "newPage");
}

int PDF::addTrueTypeFont(const std::string& name, int embed)
{
    const bool mono = name.find("Courier") != std::string::npos;
    const bool bold = name.find("[Bold]") != std::string::npos;
    const std::string file = fontFolder() + (mono ? "DejaVuSansMono" : "DejaVuSans") + (bold ? "-Bold" : "") + ".ttf";
    auto known = d->fonts.find(file);
    if (known != d->fonts.end()) {
        d->font = known->second;
    } else {
        try {
            // Identity encoding: every character of the text, Cyrillic too,
            // is drawn from the embedded font.
            d->font = d->doc.CreateFont(mono ? "DejaVu Sans Mono" : "DejaVu Sans", bold, false, false,
                                        PdfEncodingFactory::GlobalIdentityEncodingInstance(),
                                        PdfFontCache::eFontCreationFlags_None, embed != 0, file.c_str());
        } catch (const PdfError&) {
            d->font = nullptr;
        }
        if (!d->font)
            return 0;
        d->fonts[file] = d->font;
    }
    d->font->SetFontSize(float(d->size));
    if (d->painting)
        d->painter.SetFont(d->font);
    return int(d->fonts.size());
}

void PDF::drawText(int x, int y, const std::string& text)
{
    if (!d->painting || !d->font)
        return;
    const QByteArray utf8 = codepage::FromCp1251(text).toUtf8();
    try {
        d->painter.DrawText(x, y, PdfString(reinterpret_cast<const pdf_utf8*>(utf8.constData())));
    } catch (const PdfError&) {
    }
}

void PDF::setTextColor(double red, double green, double blue)
{
    d->red = red;
    d->green = green;
    d->blue = blue;
    if (d->painting)
        d->painter.SetColor(red, green, blue);
}

int PDF::setTextSize(double size)
{
    if (!d->font || !(size > 0))
        return checked(0, "setTextSize");
    d->size = size;
    d->font->SetFontSize(float(size));
    if (d->painting)
        d->painter.SetFont(d->font);
    return 1;
}
