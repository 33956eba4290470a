#pragma once
// The reports' engine: a report is a tree of bands (labels and rules laid
// out in points), run by data steps into pages that are then previewed,
// printed or written to PDF.
//
// A run (Prepare) calls the report's BeforePrint, puts the title band on
// the first page and runs each detail band of the report once.  Running a
// band asks its NeedData for a record before each print (a band without one
// prints a single record); for every record it runs the children marked
// PrintBefore, prints itself unless its BeforePrint answers false, then
// runs its other children.  The page header and footer go on every page,
// the summary after the last record.
#include <QColor>
#include <QPageLayout>
#include <QString>

#include <deque>
#include <functional>
#include <memory>
#include <vector>

class QPainter;
class QPrinter;

struct TReportLabel {
    QString Text;
    double X = 0, Y = 0, Width = 0; // points from the band's top left
    double Size = 8;                // font size in points
    bool Bold = false;
    bool Mono = false;              // the fixed-width face
    Qt::Alignment Align = Qt::AlignLeft;
    QColor Color = Qt::black;
    bool PageNumber = false;        // shows the page's number instead of the text
};

struct TReportRule {
    double X1 = 0, Y = 0, X2 = 0;
};

class TReportBand {
public:
    explicit TReportBand(double height) : Height(height) {}

    // A label of the band; the reference stays valid as long as the band.
    TReportLabel& Label(double x, double y, double width, const QString& text = {}, double size = 8,
                        bool bold = false);
    void Rule(double x1, double y, double x2) { Rules.push_back({x1, y, x2}); }
    TReportBand& Child(TReportBand& child)
    {
        Children.push_back(&child);
        return child;
    }

    double Height;
    std::deque<TReportLabel> Labels;
    std::vector<TReportRule> Rules;
    std::vector<TReportBand*> Children;
    // One more record?  None: one record for each record of the master.
    std::function<bool()> NeedData;
    // False skips this print of the band.
    std::function<bool()> BeforePrint;
    std::function<void()> AfterPrint;
    bool PrintBefore = false; // prints before its master's record
    bool NewPage = false;     // each record starts a new page
};

class TBandReport {
public:
    // A4 with 10 mm margins.
    TBandReport();
    virtual ~TBandReport() = default;
    TBandReport(const TBandReport&) = delete;
    TBandReport& operator=(const TBandReport&) = delete;

    void SetOrientation(QPageLayout::Orientation orientation) { FOrientation = orientation; }
    QPageLayout::Orientation Orientation() const { return FOrientation; }
    QPageLayout Layout() const;
    // The width and height inside the margins, in points.
    double Width() const;
    double Height() const;

    // A band the report owns.
    TReportBand& NewBand(double height);
    TReportBand* Title = nullptr;
    TReportBand* PageHeader = nullptr;
    TReportBand* PageFooter = nullptr;
    TReportBand* Summary = nullptr;
    std::vector<TReportBand*> Details; // the sub-details of the report itself
    std::function<void()> BeforePrint;

    // Runs the data steps into pages; the pages of the run before go.  A run
    // beyond MaxPages raises Exception.
    void Prepare();
    static constexpr int MaxPages = 5000;
    int PageCount() const { return int(FPages.size()); }
    // Every text of the page, top to bottom, for a look at a prepared page.
    QStringList PageTexts(int page) const;

    // Paints page (0-based) on a painter of a device with the resolution.
    void PaintPage(QPainter& painter, int page, double dotsPerInch) const;
    // Prints every prepared page, or pages from..to (1-based) when given.
    void Print(QPrinter& printer, int from = 0, int to = 0) const;
    // Prints the prepared pages to a PDF file; false when it cannot be written.
    bool PrintToPdf(const QString& path) const;

private:
    struct TPlaced {
        double Y = 0;
        std::vector<TReportLabel> Labels;
        std::vector<TReportRule> Rules;
    };
    using TPage = std::vector<TPlaced>;

    void RunBand(TReportBand& band, int depth);
    void Place(TReportBand& band);
    void NewPage();
    void FinishPage();
    double Bottom() const;

    QPageLayout::Orientation FOrientation = QPageLayout::Portrait;
    std::vector<std::unique_ptr<TReportBand>> FBands;
    std::vector<TPage> FPages;
    double FY = 0;
    bool FPageHasRecords = false;
};
