#pragma once
// The PDF component: opens a document, adds a page, and draws texts on it in
// an embedded TrueType font, so that Cyrillic shows in any viewer.  Texts
// are Windows-1251.  Coordinates are PDF points from the page's lower left
// corner.  Each checked operation answers 0 on failure, which raises
// PDFException "PDF: <operation>: !int_ret".
//
// The PDF library crashes, or runs away, on some malformed files, so it
// never runs in the workstation: each component starts its own PDF worker
// (the program PdfWorker beside the workstation's) and hands it the
// operations.  A worker that crashes, hits its limits or does not answer in
// time is stopped, and the operation raises PDFException "PDF: <operation>:
// the document is damaged (...)"; every later operation of the component
// fails alike.
#include <memory>
#include <string>

class PDF {
public:
    PDF();
    ~PDF();
    PDF(const PDF&) = delete;
    PDF& operator=(const PDF&) = delete;

    int loadFromFile(const std::string& path);
    // Writes the whole document; an existing file is replaced only once the
    // new one is complete.
    int saveToFile(const std::string& path);
    // Adds an A4 page at the end and draws on it from now on; answers the
    // document's page count, which is the new page's number.
    int newPage();
    // The font of the following texts; the names of the original fonts pick
    // their look-alikes among the installed DejaVu fonts ("Courier New" the
    // fixed-pitch one, "[Bold]" the bold one).  Answers a font number, 0 when
    // none could be made (unchecked).
    int addTrueTypeFont(const std::string& name, int embed);
    void drawText(int x, int y, const std::string& text);
    // Shares of red, green and blue from 0 to 1.
    void setTextColor(double red, double green, double blue);
    int setTextSize(double size);

    // Where the DejaVu font files are looked for (a folder ending in "/");
    // the Debian folder at first.
    static void SetFontFolder(const std::string& folder);
    // The worker program; at first PdfWorker in the running program's folder.
    static void SetWorkerProgram(const std::string& path);
    // How long one operation may take the worker (15 s at first).
    static void SetTimeLimit(int ms);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
