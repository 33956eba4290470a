// The PDF component: texts drawn in the embedded fonts, read back with
// pdftotext at their places; pages drawn as pictures; failures named as the
// component names them; documents that crash the PDF libraries or hold
// them up, and a worker that never answers, end the component, named, the
// worker killed, while the workstation lives on; the worker confined.
#include "support/hostile_pdfs.h"
#include "support/pdf_to_text.h"
#include "core/values/exceptions.h"
#include "platform/codepage.h"
#include "security/pdf.h"
#include "support/fake_file_server.h"
#include "support/pdf_workers.h"
#include "support/wait_for.h"

#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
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

// A component and how it ended: `failures` counts the calls of its
// failure function.
struct TRun {
    TRun()
    {
        pdf.OnFailure([this](TPdfFault kind, const std::string& message) {
            fault = kind;
            failure = message;
            ++failures;
        });
    }
    // Runs the event loop until `done` holds or the component fails.
    bool Wait(const bool& done)
    {
        return WaitFor([&] { return done || failures > 0; }, 60000) && done;
    }
    PDF pdf;
    TPdfFault fault = TPdfFault::Damaged;
    std::string failure;
    int failures = 0;
};

class PdfComponent : public ::testing::Test {
protected:
    void SetUp() override { PDF::SetWorkerProgram(VELT_PDF_WORKER_PATH); }
    void TearDown() override
    {
        PDF::SetWorkerProgram(VELT_PDF_WORKER_PATH);
        PDF::SetTimeLimit(15000);
        PDF::SetMemoryLimit(1024);
        // Every worker is killed with its component.
        EXPECT_TRUE(WaitFor([] { return LivePdfWorkers().empty(); }));
    }
    std::string path(const std::string& name) { return dir.path().toStdString() + "/" + name; }
    void write(const std::string& name, const std::string& bytes)
    {
        std::ofstream(path(name), std::ios::binary) << bytes;
    }
    // What the documents window does with a signed document: the stamped
    // copy's page drawn and saved; the failure's text, or "no failure".
    std::string stamp(const std::string& name)
    {
        TRun run;
        bool saved = false;
        run.pdf.loadFromFile(path(name));
        run.pdf.addTrueTypeFont("Courier New [Bold]{1251}", 1);
        run.pdf.newPage([&](int page) {
            run.pdf.setTextColor(0, 1, 0);
            run.pdf.drawText(30, 800, W1251("Подпись: ВЕРНА"));
            run.pdf.setTextSize(10);
            run.pdf.drawText(533, 38, std::to_string(page) + "/" + std::to_string(page));
            run.pdf.saveToFile(path("stamped_" + name), [&] { saved = true; });
        });
        return run.Wait(saved) ? "no failure" : run.failure;
    }
    QTemporaryDir dir;
};

TEST_F(PdfComponent, CyrillicAndLatinTextsStandWhereTheyAreDrawn)
{
    const std::string original = path("original.pdf");
    const FakeBytes bytes = FakePdf({"Original page"});
    std::ofstream(original, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), long(bytes.size()));
    {
        TRun run;
        PDF& pdf = run.pdf;
        int added = 0;
        bool saved = false;
        pdf.loadFromFile(original);
        pdf.addTrueTypeFont("Courier New [Bold]{1251}", 1);
        pdf.newPage([&](int page) { added = page; });
        pdf.setTextColor(0, 1, 0);
        pdf.drawText(30, 800, W1251("Подпись: ВЕРНА"));
        pdf.setTextColor(0, 0, 0);
        pdf.drawText(30, 785, "User nick: VELT");
        pdf.addTrueTypeFont("Arial {1251}", 1);
        pdf.setTextSize(10);
        pdf.drawText(25, 38, "DOCUMENT.PDF");
        pdf.drawText(533, 38, "2/2");
        pdf.saveToFile(path("stamped.pdf"), [&] { saved = true; });
        ASSERT_TRUE(run.Wait(saved)) << run.failure;
        EXPECT_EQ(added, 2);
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
    std::ofstream(path("broken.pdf")) << "not a pdf";
    struct Case {
        const char* what;
        std::function<void(PDF&)> run;
        const char* failure;
    } cases[] = {
        {"a missing file", [&](PDF& pdf) { pdf.loadFromFile(path("missing.pdf")); }, "PDF: loadFromFile: !int_ret"},
        {"not a PDF", [&](PDF& pdf) { pdf.loadFromFile(path("broken.pdf")); }, "PDF: loadFromFile: !int_ret"},
        {"a size without a font", [](PDF& pdf) { pdf.setTextSize(10); }, "PDF: setTextSize: !int_ret"},
        {"a folder that is not there",
         [&](PDF& pdf) {
             pdf.newPage({});
             pdf.saveToFile(path("no/such/folder/x.pdf"));
         },
         "PDF: saveToFile: !int_ret"},
        {"not a PDF to show", [&](PDF& pdf) { pdf.open(path("broken.pdf"), {}); }, "PDF: open: !int_ret"},
    };
    for (const Case& c : cases) {
        TRun run;
        c.run(run.pdf);
        EXPECT_TRUE(WaitFor([&] { return run.failures > 0; })) << c.what;
        EXPECT_EQ(run.failure, c.failure) << c.what;
        EXPECT_EQ(run.fault, TPdfFault::Damaged) << c.what;
    }
    // Without the font files no font is made.
    PDF::SetFontFolder(path("nofonts/"));
    TRun run;
    int made = -1;
    run.pdf.addTrueTypeFont("Arial {1251}", 1, [&](int font) { made = font; });
    EXPECT_TRUE(WaitFor([&] { return made >= 0; }));
    EXPECT_EQ(made, 0);
    EXPECT_EQ(run.failures, 0);
    PDF::SetFontFolder("/usr/share/fonts/truetype/dejavu/");
}

TEST_F(PdfComponent, DocumentsThatCrashThePdfLibraryFailAndTheNextOneIsStamped)
{
    for (const THostilePdf& hostile : HostilePdfs()) {
        write("hostile.pdf", hostile.Bytes);
        const std::string message = stamp("hostile.pdf");
        EXPECT_EQ(message.rfind("PDF: ", 0), 0u) << hostile.Name << ": " << message;
        EXPECT_FALSE(std::filesystem::exists(path("stamped_hostile.pdf"))) << hostile.Name;
    }
    write("good.pdf", PdfWithPageCount("1"));
    EXPECT_EQ(stamp("good.pdf"), "no failure");
    EXPECT_NE(PdfToText(path("stamped_good.pdf"), 2, "-layout").find("2/2"), std::string::npos);
}

TEST_F(PdfComponent, AWorkerThatCrashesOrStallsIsStoppedAndNamed)
{
    write("good.pdf", PdfWithPageCount("1"));
    struct Case {
        const char* script;
        TPdfFault fault;
        const char* expected;
    } cases[] = {
        {"exec sleep 600", TPdfFault::Time,
         "PDF: loadFromFile: the document is damaged (the PDF worker did not finish the document within 300 ms)"},
        {"kill -SEGV $$", TPdfFault::Damaged,
         "PDF: loadFromFile: the document is damaged (the PDF worker stopped on signal 11)"},
        {"exit 3", TPdfFault::Damaged, "PDF: loadFromFile: the document is damaged (the PDF worker ended with code 3)"},
    };
    PDF::SetTimeLimit(300);
    for (const Case& c : cases) {
        write("worker.sh", std::string("#!/bin/sh\n") + c.script + "\n");
        std::filesystem::permissions(path("worker.sh"), std::filesystem::perms::owner_all);
        PDF::SetWorkerProgram(path("worker.sh"));
        TRun run;
        int made = -1;
        run.pdf.loadFromFile(path("good.pdf"));
        run.pdf.addTrueTypeFont("Arial {1251}", 1, [&](int font) { made = font; });
        ASSERT_TRUE(WaitFor([&] { return run.failures > 0; })) << c.script;
        EXPECT_EQ(run.failure, c.expected);
        EXPECT_EQ(run.fault, c.fault) << c.script;
        EXPECT_TRUE(run.pdf.Failed());
        // The worker is gone: the operations queued behind are dropped, and
        // later ones too, and the failure is told once.
        run.pdf.newPage([&](int) { made = 1; });
        QCoreApplication::processEvents();
        EXPECT_EQ(made, -1) << c.script;
        EXPECT_EQ(run.failures, 1) << c.script;
    }
    PDF::SetWorkerProgram(path("missing"));
    try {
        PDF pdf;
        ADD_FAILURE() << "a worker that is not there started";
    } catch (const PDFException& e) {
        EXPECT_EQ(e.Message.rfind("PDF: while create ole object: ", 0), 0u) << e.Message;
    }
}

// The time limit is the worker's for the whole document: a worker that
// answers every operation well within it still runs out on the sum.
TEST_F(PdfComponent, TheTimeLimitHoldsForTheWholeDocument)
{
    write("good.pdf", PdfWithPageCount("1"));
    // Answers each request (a head without bytes: newPage) with success
    // after a seventh of the limit.
    write("slow.sh", "#!/bin/sh\n"
                     "while [ \"$(head -c 41 | wc -c)\" = 41 ]; do\n"
                     "  sleep 0.3\n"
                     "  printf '\\001\\000\\000\\000\\000\\000\\000\\000'\n"
                     "done\n");
    std::filesystem::permissions(path("slow.sh"), std::filesystem::perms::owner_all);
    PDF::SetWorkerProgram(path("slow.sh"));
    PDF::SetTimeLimit(2000);
    TRun run;
    int answered = 0;
    for (int k = 0; k < 10; ++k)
        run.pdf.newPage([&](int) { ++answered; });
    ASSERT_TRUE(WaitFor([&] { return run.failures > 0; }));
    EXPECT_EQ(run.fault, TPdfFault::Time);
    EXPECT_EQ(run.failure,
              "PDF: newPage: the document is damaged (the PDF worker did not finish the document within 2000 ms)");
    EXPECT_GE(answered, 1) << "each operation alone is within the limit";
    EXPECT_LT(answered, 7);
}

// Documents that hold up the PDF libraries end at the limits of their
// worker, named, the worker killed: stamped (the libraries read the whole
// document) or shown (the pages counted and the first drawn).
TEST_F(PdfComponent, DocumentsOverTheLimitsEndWithTheLimitNamed)
{
    struct Case {
        const char* name;
        TPdfFault fault;
        const char* reason;
    } cases[] = {
        {"looping page tree", TPdfFault::Time, "the PDF worker did not finish the document within 3000 ms"},
        {"inflating stream", TPdfFault::Memory, "the PDF worker needed more than 150 MB"},
        {"many pages", TPdfFault::Pages, "the document has more than 10000 pages"},
    };
    const std::vector<THostilePdf> documents = RunawayPdfs();
    for (const Case& c : cases) {
        const auto document = std::find_if(documents.begin(), documents.end(),
                                           [&](const THostilePdf& d) { return d.Name == c.name; });
        ASSERT_NE(document, documents.end()) << c.name;
        write("runaway.pdf", document->Bytes);
        for (const bool stamped : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (stamped ? ", stamped" : ", shown"));
            // The inflating page is read only when it is drawn.
            if (stamped && c.fault == TPdfFault::Memory)
                continue;
            // Only the looping document may end by the time: the others
            // must reach their own limit however slow the machine is.
            PDF::SetTimeLimit(c.fault == TPdfFault::Time ? 3000 : 60000);
            PDF::SetMemoryLimit(150);
            TRun run;
            bool drawn = false;
            if (stamped) {
                run.pdf.loadFromFile(path("runaway.pdf"));
                run.pdf.newPage({});
                run.pdf.saveToFile(path("stamped.pdf"), [&] { drawn = true; });
            } else {
                run.pdf.open(path("runaway.pdf"), [&](const std::vector<PDF::TPageSize>&) {
                    run.pdf.renderPage(0, 595, 842, [&](const std::string&) { drawn = true; });
                });
            }
            ASSERT_FALSE(run.Wait(drawn));
            EXPECT_EQ(run.fault, c.fault) << run.failure;
            EXPECT_NE(run.failure.find(c.reason), std::string::npos) << run.failure;
            EXPECT_TRUE(WaitFor([] { return LivePdfWorkers().empty(); })) << "the worker is killed";
        }
    }
}

// Pages drawn by the worker: the size asked for, the page's own ink on it.
TEST_F(PdfComponent, PagesAreDrawnToTheSizeAskedFor)
{
    const FakeBytes bytes = FakePdf({"Exchange report"});
    write("report.pdf", std::string(bytes.begin(), bytes.end()));
    TRun run;
    std::vector<PDF::TPageSize> sizes;
    std::string pixels;
    run.pdf.open(path("report.pdf"), [&](const std::vector<PDF::TPageSize>& pages) {
        sizes = pages;
        run.pdf.renderPage(0, 300, 400, [&](const std::string& picture) { pixels = picture; });
    });
    bool drawn = false;
    ASSERT_TRUE(WaitFor([&] { return !pixels.empty() || run.failures > 0; })) << run.failure;
    drawn = !pixels.empty();
    ASSERT_TRUE(drawn) << run.failure;
    ASSERT_EQ(sizes.size(), 1u);
    EXPECT_GT(sizes[0].Width, 0);
    ASSERT_EQ(pixels.size(), 300u * 400u * 4u);
    // Some dot is dark: the text is drawn.
    bool ink = false;
    for (size_t k = 0; k + 3 < pixels.size() && !ink; k += 4)
        ink = uint8_t(pixels[k + 3]) > 128 && uint8_t(pixels[k]) < 100;
    EXPECT_TRUE(ink);
}

// The worker runs confined: a file or a socket it opens after it has
// entered its sandbox is refused, and the real worker is under the filter
// before it reads a request.
TEST_F(PdfComponent, TheWorkerOpensNoFileAndNoSocket)
{
    QTcpServer listener;
    ASSERT_TRUE(listener.listen(QHostAddress::LocalHost));
    QProcess probe;
    probe.start(VELT_PDF_SANDBOX_PROBE_PATH,
                {QString::fromStdString(dir.path().toStdString()), QString::number(listener.serverPort())});
    ASSERT_TRUE(probe.waitForFinished(30000));
    const QString report = QString::fromUtf8(probe.readAllStandardOutput());
    EXPECT_EQ(report.trimmed(), "sandbox: on\n"
                                "read /etc/hostname: refused\n"
                                "write a new file: refused\n"
                                "inet socket: refused\n"
                                "unix socket: refused\n"
                                "run a program: refused")
        << report.toStdString();
    EXPECT_FALSE(std::filesystem::exists(path("written"))) << "nothing was written";
    EXPECT_FALSE(listener.waitForNewConnection(0)) << "nothing connected";

    const FakeBytes bytes = FakePdf({"Exchange report"});
    write("report.pdf", std::string(bytes.begin(), bytes.end()));
    TRun run;
    bool opened = false;
    run.pdf.open(path("report.pdf"), [&](const std::vector<PDF::TPageSize>&) { opened = true; });
    ASSERT_TRUE(run.Wait(opened)) << run.failure;
    const std::vector<int> workers = LivePdfWorkers();
    ASSERT_EQ(workers.size(), 1u);
    EXPECT_EQ(ProcessStatus(workers[0], "Seccomp"), "2");
    EXPECT_EQ(ProcessStatus(workers[0], "NoNewPrivs"), "1");
}

} // namespace

}  // namespace
}  // namespace pdf_test
