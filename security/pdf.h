#pragma once
// The PDF component of one document: opens it, adds a page, draws texts on
// it in an embedded TrueType font, so that Cyrillic shows in any viewer, and
// saves it; then draws its pages as pictures for the workstation's viewer.
// Texts are Windows-1251.  Coordinates are PDF points from the page's lower
// left corner.
//
// No byte of a document is read in the workstation: each component starts
// its own PDF worker (the program PdfWorker beside the workstation's) and
// hands it the operations, which it carries out one after another while the
// window goes on.  Every operation is queued at once; an answer the caller
// needs comes to the function given with the operation, on the window's
// event loop.
//
// The first failure ends the component: a checked operation that answers 0
// ("PDF: <operation>: !int_ret", the PDFException text), or a worker that
// crashes, breaks a limit or answers out of form ("PDF: <operation>: the
// document is damaged (...)").  The worker is then killed, the operations
// still queued are dropped, and the failure function is called once.  The
// limits hold per document: the time the worker may spend on it in all,
// the memory it may hold and the pages the document may have.
#include <QObject>

#include <functional>
#include <memory>
#include <string>
#include <vector>

// What ended a component.
enum class TPdfFault {
    Damaged,  // the document cannot be read, or the worker crashed
    Time,     // the worker's time for the document ran out
    Memory,   // the document needs more memory than the worker may hold
    Pages,    // the document has more pages than it may
};

class PDF : public QObject {
public:
    // Starts the worker; raises PDFException "PDF: while create ole
    // object: ..." when it cannot be started.
    explicit PDF(QObject* parent = nullptr);
    ~PDF() override;

    using TFailed = std::function<void(TPdfFault fault, const std::string& message)>;
    void OnFailure(TFailed failed);
    // Whether the component has failed (its failure function then called
    // or about to be).
    bool Failed() const;
    // Ends the worker at once and drops the queued operations: no function
    // given to the component is called after.  The component may then be
    // let go with deleteLater from inside one of its own functions.
    void Stop();

    void loadFromFile(const std::string& path);
    // Writes the whole document; an existing file is replaced only once the
    // new one is complete; `saved` follows.
    void saveToFile(const std::string& path, std::function<void()> saved = {});
    // Adds an A4 page at the end and draws on it from now on; `added` gets
    // the document's page count, which is the new page's number.
    void newPage(std::function<void(int page)> added);
    // The font of the following texts; the names of the original fonts pick
    // their look-alikes among the installed DejaVu fonts ("Courier New" the
    // fixed-pitch one, "[Bold]" the bold one).  `made` gets a font number,
    // 0 when none could be made (unchecked).
    void addTrueTypeFont(const std::string& name, int embed, std::function<void(int)> made = {});
    void drawText(int x, int y, const std::string& text);
    // Shares of red, green and blue from 0 to 1.
    void setTextColor(double red, double green, double blue);
    void setTextSize(double size);

    // A page's size in points.
    struct TPageSize {
        double Width = 0, Height = 0;
    };
    // Opens the document in the file for drawing its pages (the pages
    // counted first: a document of none is damaged); `opened` gets their
    // sizes.
    void open(const std::string& path, std::function<void(const std::vector<TPageSize>&)> opened);
    // Draws page `page` (from 0) of the opened document at `width` by
    // `height` dots; `drawn` gets the picture, width * height pixels of
    // 32-bit ARGB (QImage::Format_ARGB32).
    void renderPage(int page, int width, int height, std::function<void(const std::string& pixels)> drawn);

    // Where the DejaVu font files are looked for (a folder ending in "/");
    // the Debian folder at first.
    static void SetFontFolder(const std::string& folder);
    // The worker program; at first PdfWorker in the running program's folder.
    static void SetWorkerProgram(const std::string& path);
    // How long the worker may work on one document in all, counted while an
    // operation waits for its answer (15 s at first).
    static void SetTimeLimit(int ms);
    // The resident memory the worker may hold (1024 MB at first).
    static void SetMemoryLimit(int megabytes);
    static int TimeLimit();
    static int MemoryLimit();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
