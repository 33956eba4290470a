/*
 * Lays bands out into pages once, then paints those stored pages on whatever device is asked for.
 * Prepare walks the band tree through RunBand, and Place copies a band's labels and rules into the
 * current page at the running height FY, breaking the page through NewPage when the band does not
 * fit. The copies let one band print many records, since its callbacks rewrite the same labels
 * before the next print. PageTexts, PaintPage and Print read the stored pages and run no
 * callbacks, so Prepare must come first and again after the data changes.
 */
#include "security/ui/band_report.h"

#include "platform/atomic_file.h"
#include "platform/exception.h"

#include <QFile>
#include <QFont>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>

namespace {
constexpr double kMargin = 28.35; // 10 mm in points
constexpr int kMaxDepth = 16;

QFont FontOf(const TReportLabel& label)
{
    QFont font(label.Mono ? QStringLiteral("DejaVu Sans Mono") : QStringLiteral("DejaVu Sans"));
    font.setStyleHint(label.Mono ? QFont::TypeWriter : QFont::SansSerif);
    font.setPointSizeF(label.Size);
    font.setBold(label.Bold);
    return font;
}
} // namespace

TReportLabel& TReportBand::Label(double x, double y, double width, const QString& text, double size, bool bold)
{
    TReportLabel label;
    label.X = x;
    label.Y = y;
    label.Width = width;
    label.Text = text;
    label.Size = size;
    label.Bold = bold;
    // Labels is a deque, so adding more labels leaves earlier references valid; a vector would
    // move them when it grows.
    Labels.push_back(label);
    return Labels.back();
}

TBandReport::TBandReport() = default;

QPageLayout TBandReport::Layout() const
{
    // The margins are zero here because PaintPage adds kMargin to its coordinates itself.
    return QPageLayout(QPageSize(QPageSize::A4), FOrientation, QMarginsF(0, 0, 0, 0), QPageLayout::Point);
}

// Landscape A4 is 842 points wide, which leaves 842 - 56.7 = 785.3; portrait leaves 595 - 56.7 =
// 538.3.
double TBandReport::Width() const { return Layout().fullRectPoints().width() - 2 * kMargin; }
double TBandReport::Height() const { return Layout().fullRectPoints().height() - 2 * kMargin; }

TReportBand& TBandReport::NewBand(double height)
{
    // Bands are held by pointer, so the references given out survive the growth of FBands.
    FBands.push_back(std::make_unique<TReportBand>(height));
    return *FBands.back();
}

double TBandReport::Bottom() const { return Height() - (PageFooter ? PageFooter->Height : 0); }

void TBandReport::Prepare()
{
    FPages.clear();
    if (BeforePrint)
        BeforePrint();
    NewPage();
    if (Title)
        Place(*Title);
    for (TReportBand* band : Details)
        RunBand(*band, 0);
    if (Summary)
        Place(*Summary);
    // NewPage closes the page before it, so the last page still needs its footer here.
    FinishPage();
}

void TBandReport::NewPage()
{
    // The old page gets its footer before the new one is added, because FinishPage writes to
    // FPages.back().
    if (!FPages.empty())
        FinishPage();
    if (int(FPages.size()) >= MaxPages)
        throw Exception("Too many pages in TBandReport::Prepare()");
    FPages.emplace_back();
    FY = 0;
    FPageHasRecords = false;
    if (PageHeader)
        Place(*PageHeader);
    // Placing the header has set the flag. It is cleared again so that a header alone does not
    // count as content, or a band too tall for a page would break pages without end.
    FPageHasRecords = false;
}

void TBandReport::FinishPage()
{
    if (!PageFooter || FPages.empty())
        return;
    // The footer sits at a fixed place at the foot of the page, however little the page holds. Its
    // BeforePrint runs when the page is full, so it can show values gathered while the page was
    // laid out.
    const double top = Height() - PageFooter->Height;
    if (PageFooter->BeforePrint && !PageFooter->BeforePrint())
        return;
    FPages.back().push_back({top, {PageFooter->Labels.begin(), PageFooter->Labels.end()}, PageFooter->Rules});
    if (PageFooter->AfterPrint)
        PageFooter->AfterPrint();
}

void TBandReport::RunBand(TReportBand& band, int depth)
{
    // Depths 0 to 16 are allowed. The limit also stops a band that has been made its own
    // descendant.
    if (depth > kMaxDepth)
        throw Exception("Bands nested too deep in TBandReport::Prepare()");
    for (bool first = true;; first = false) {
        // Without NeedData the band runs for one record. With it, the loop goes on until it
        // answers false, and a child's NeedData is asked anew for the next master record, so it
        // has to start over by itself.
        const bool more = band.NeedData ? band.NeedData() : first;
        if (!more)
            return;
        for (TReportBand* child : band.Children)
            if (child->PrintBefore)
                RunBand(*child, depth + 1);
        Place(band);
        for (TReportBand* child : band.Children)
            if (!child->PrintBefore)
                RunBand(*child, depth + 1);
    }
}

void TBandReport::Place(TReportBand& band)
{
    // The band's BeforePrint runs ahead of the page break, so the old page's footer and the new
    // page's header are placed when the coming record's data is already set.
    if (band.BeforePrint && !band.BeforePrint())
        return;
    const bool header = &band == PageHeader;
    // A break needs something on the page besides the header: a band higher than the page is
    // placed on a fresh one and runs over its foot. The header itself is exempt, as NewPage places
    // it and would call itself again.
    if (!header && ((band.NewPage && FPageHasRecords) || (FY + band.Height > Bottom() && FPageHasRecords)))
        NewPage();
    FPages.back().push_back({FY, {band.Labels.begin(), band.Labels.end()}, band.Rules});
    FY += band.Height;
    FPageHasRecords = true;
    if (band.AfterPrint)
        band.AfterPrint();
}

QStringList TBandReport::PageTexts(int page) const
{
    QStringList texts;
    // A page outside the prepared range raises std::out_of_range; page counts from 0 while the
    // printed number counts from 1.
    for (const TPlaced& placed : FPages.at(size_t(page)))
        for (const TReportLabel& label : placed.Labels)
            texts << (label.PageNumber ? QString::number(page + 1) : label.Text);
    return texts;
}

void TBandReport::PaintPage(QPainter& painter, int page, double dotsPerInch) const
{
    // Points become device dots: at 144 dpi k is 2, so the margin of 28.35 points is 56.7 dots.
    // Font sizes stay in points and Qt scales them by the device's resolution, so dotsPerInch must
    // be that of the painter's device.
    const double k = dotsPerInch / 72.0;
    painter.save();
    for (const TPlaced& placed : FPages.at(size_t(page))) {
        const double top = kMargin + placed.Y;
        for (const TReportLabel& label : placed.Labels) {
            const QString text = label.PageNumber ? QString::number(page + 1) : label.Text;
            if (text.isEmpty())
                continue;
            painter.setFont(FontOf(label));
            painter.setPen(label.Color);
            const QRectF rect((kMargin + label.X) * k, (top + label.Y) * k, label.Width * k, label.Size * 1.5 * k);
            painter.drawText(rect, int(label.Align) | Qt::AlignTop | Qt::TextDontClip | Qt::TextSingleLine, text);
        }
        painter.setPen(QPen(Qt::black, 0.75 * k));
        for (const TReportRule& rule : placed.Rules)
            painter.drawLine(QPointF((kMargin + rule.X1) * k, (top + rule.Y) * k),
                             QPointF((kMargin + rule.X2) * k, (top + rule.Y) * k));
    }
    painter.restore();
}

void TBandReport::Print(QPrinter& printer, int from, int to) const
{
    printer.setPageLayout(Layout());
    if (from < 1)
        from = 1;
    // The defaults of 0 and 0 become 1 and PageCount(), the whole report; a last page beyond the
    // end is cut back to it.
    if (to < 1 || to > PageCount())
        to = PageCount();
    QPainter painter;
    if (!painter.begin(&printer))
        return;
    for (int page = from; page <= to; ++page) {
        // Starting the painter has already opened the first sheet, so a new one is asked for from
        // the second page on.
        if (page > from)
            printer.newPage();
        PaintPage(painter, page - 1, printer.resolution());
    }
    painter.end();
}

bool TBandReport::PrintToPdf(const QString& path) const
{
    // The printer writes by name: into a fresh owner-only file beside the
    // target, which then takes the target's place whole.
    TAtomicFile out(QFile::encodeName(path).toStdString());
    if (!out.Ok())
        return false;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QFile::decodeName(out.TemporaryName().c_str()));
    Print(printer);
    // Print has ended its painter by now, which finishes the PDF, and a printer error keeps Commit
    // from running.
    return printer.printerState() != QPrinter::Error && out.Commit();
}
