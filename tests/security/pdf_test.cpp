// The PDF component: texts drawn in the embedded fonts, read back with
// pdftotext at their places; failures named as the component names them;
// documents that crash the PDF library, and a worker that never answers,
// end in PDFException while the workstation lives on.
#include "support/hostile_pdfs.h"
#include "support/pdf_to_text.h"
#include "core/values/exceptions.h"
#include "platform/codepage.h"
#include "security/pdf.h"
#include "support/fake_file_server.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

namespace pdf_test {
namespace {

namespace {

struct Word {
    std::string text;
    double xMin, yMin, xMax, yMax;
};

// The words of page `page` as pdftotext places them (points from the top
// left corner).
std::vector<Word> WordsOf(const std::string& pdf, int page)
{
    const std::string html = PdfToText(pdf, page, "-bbox");
    static const std::regex word(
        R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="([0-9.]+)">([^<]*)</word>)re");
    std::vector<Word> out;
    for (auto it = std::sregex_iterator(html.begin(), html.end(), word); it != std::sregex_iterator(); ++it)
        out.push_back({(*it)[5], std::stod((*it)[1]), std::stod((*it)[2]), std::stod((*it)[3]), std::stod((*it)[4])});
    return out;
}

const Word* Find(const std::vector<Word>& words, const std::string& text)
{
    for (const Word& w : words)
        if (w.text == text)
            return &w;
    return nullptr;
}

std::string PdfException(const std::function<void()>& run)
{
    try {
        run();
    } catch (const PDFException& e) {
        return e.Message;
    }
    return "no exception";
}

class PdfComponent : public ::testing::Test {
protected:
    void SetUp() override { PDF::SetWorkerProgram(VELT_PDF_WORKER_PATH); }
    void TearDown() override
    {
        PDF::SetWorkerProgram(VELT_PDF_WORKER_PATH);
        PDF::SetTimeLimit(15000);
    }
    std::string path(const std::string& name) { return dir.path().toStdString() + "/" + name; }
    void write(const std::string& name, const std::string& bytes)
    {
        std::ofstream(path(name), std::ios::binary) << bytes;
    }
    // What the documents window does with a signed document: the stamped
    // copy's page drawn and saved.
    void stamp(const std::string& name)
    {
        PDF pdf;
        pdf.loadFromFile(path(name));
        pdf.addTrueTypeFont("Courier New [Bold]{1251}", 1);
        const int page = pdf.newPage();
        pdf.setTextColor(0, 1, 0);
        pdf.drawText(30, 800, W1251("Подпись: ВЕРНА"));
        pdf.setTextSize(10);
        pdf.drawText(533, 38, std::to_string(page) + "/" + std::to_string(page));
        pdf.saveToFile(path("stamped_" + name));
    }
    QTemporaryDir dir;
};

TEST_F(PdfComponent, CyrillicAndLatinTextsStandWhereTheyAreDrawn)
{
    const std::string original = path("original.pdf");
    const FakeBytes bytes = FakePdf({"Original page"});
    std::ofstream(original, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), long(bytes.size()));
    {
        PDF pdf;
        pdf.loadFromFile(original);
        pdf.addTrueTypeFont("Courier New [Bold]{1251}", 1);
        EXPECT_EQ(pdf.newPage(), 2);
        pdf.setTextColor(0, 1, 0);
        pdf.drawText(30, 800, W1251("Подпись: ВЕРНА"));
        pdf.setTextColor(0, 0, 0);
        pdf.drawText(30, 785, "User nick: VELT");
        pdf.addTrueTypeFont("Arial {1251}", 1);
        EXPECT_EQ(pdf.setTextSize(10), 1);
        pdf.drawText(25, 38, "DOCUMENT.PDF");
        pdf.drawText(533, 38, "2/2");
        pdf.saveToFile(path("stamped.pdf"));
    }
    EXPECT_NE(Find(WordsOf(path("stamped.pdf"), 1), "Original"), nullptr) << "the document's own page stays";
    const std::vector<Word> words = WordsOf(path("stamped.pdf"), 2);
    // Baselines at y from the bottom of the A4 page of 842 points: the box
    // of each word ends a little below 842 - y.
    struct Expect {
        std::string text;
        double x, baseline;
    } expects[] = {{"Подпись:", 30, 800}, {"ВЕРНА", 0, 800}, {"nick:", 0, 785}, {"DOCUMENT.PDF", 25, 38}, {"2/2", 533, 38}};
    for (const Expect& e : expects) {
        const Word* w = Find(words, e.text);
        ASSERT_NE(w, nullptr) << e.text;
        if (e.x > 0) {
            EXPECT_NEAR(w->xMin, e.x, 1.5) << e.text;
        }
        EXPECT_NEAR(w->yMax, 842 - e.baseline, 5) << e.text;
    }
}

TEST_F(PdfComponent, FailuresAreNamedByTheOperation)
{
    EXPECT_EQ(PdfException([&] { PDF().loadFromFile(path("missing.pdf")); }), "PDF: loadFromFile: !int_ret");
    std::ofstream(path("broken.pdf")) << "not a pdf";
    EXPECT_EQ(PdfException([&] { PDF().loadFromFile(path("broken.pdf")); }), "PDF: loadFromFile: !int_ret");
    EXPECT_EQ(PdfException([&] { PDF().setTextSize(10); }), "PDF: setTextSize: !int_ret");
    EXPECT_EQ(PdfException([&] {
                  PDF pdf;
                  pdf.newPage();
                  pdf.saveToFile(path("no/such/folder/x.pdf"));
              }),
              "PDF: saveToFile: !int_ret");
    // Without the font files no font is made.
    PDF::SetFontFolder(path("nofonts/"));
    PDF pdf;
    EXPECT_EQ(pdf.addTrueTypeFont("Arial {1251}", 1), 0);
    PDF::SetFontFolder("/usr/share/fonts/truetype/dejavu/");
}

TEST_F(PdfComponent, DocumentsThatCrashThePdfLibraryRaiseAndTheNextOneIsStamped)
{
    for (const THostilePdf& hostile : HostilePdfs()) {
        write("hostile.pdf", hostile.Bytes);
        const std::string message = PdfException([&] { stamp("hostile.pdf"); });
        EXPECT_EQ(message.rfind("PDF: ", 0), 0u) << hostile.Name << ": " << message;
        EXPECT_FALSE(std::filesystem::exists(path("stamped_hostile.pdf"))) << hostile.Name;
    }
    write("good.pdf", PdfWithPageCount("1"));
    EXPECT_EQ(PdfException([&] { stamp("good.pdf"); }), "no exception");
    EXPECT_NE(PdfToText(path("stamped_good.pdf"), 2, "-layout").find("2/2"), std::string::npos);
}

TEST_F(PdfComponent, AWorkerThatCrashesOrStallsIsStoppedAndNamed)
{
    write("good.pdf", PdfWithPageCount("1"));
    struct Case {
        const char* script;
        const char* expected;
    } cases[] = {
        {"exec sleep 600", "PDF: loadFromFile: the document is damaged (the PDF worker did not answer within 300 ms)"},
        {"kill -SEGV $$", "PDF: loadFromFile: the document is damaged (the PDF worker stopped on signal 11)"},
        {"exit 3", "PDF: loadFromFile: the document is damaged (the PDF worker ended with code 3)"},
    };
    PDF::SetTimeLimit(300);
    for (const Case& c : cases) {
        write("worker.sh", std::string("#!/bin/sh\n") + c.script + "\n");
        std::filesystem::permissions(path("worker.sh"), std::filesystem::perms::owner_all);
        PDF::SetWorkerProgram(path("worker.sh"));
        PDF pdf;
        EXPECT_EQ(PdfException([&] { pdf.loadFromFile(path("good.pdf")); }), c.expected);
        // The worker is gone: later operations fail at once, the unchecked
        // ones quietly.
        EXPECT_EQ(pdf.addTrueTypeFont("Arial {1251}", 1), 0);
        pdf.drawText(1, 1, "x");
        EXPECT_EQ(PdfException([&] { pdf.newPage(); }).rfind("PDF: newPage: the document is damaged", 0), 0u);
    }
    PDF::SetWorkerProgram(path("missing"));
    EXPECT_EQ(PdfException([&] { PDF(); }).rfind("PDF: while create ole object: ", 0), 0u);
}

} // namespace

}  // namespace
}  // namespace pdf_test
