/*
 * Lays the pages out in one scrolled column and keeps pictures for those near the visible part.
 * SetPages and each resize run layout, which works out every page's top and size; scrolling,
 * layout and Drawn end in askNext, which requests at most one picture at a time through Wanted.
 * asked_ holds that page until Drawn answers, so a request left unanswered stops further ones
 * until SetPages is called again.
 */
#include "security/ui/pdf_pages_view.h"

#include <QPainter>
#include <QScrollBar>

#include <algorithm>

namespace {
constexpr int kGap = 8;
// Pictures kept either side of the pages in sight.
constexpr int kKeptAround = 3;
} // namespace

TPdfPagesView::TPdfPagesView(QWidget* parent) : QAbstractScrollArea(parent)
{
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setBackgroundRole(QPalette::Dark);
    viewport()->setAutoFillBackground(true);
}

void TPdfPagesView::SetPages(std::vector<QSizeF> points)
{
    points_ = std::move(points);
    pictures_.clear();
    asked_ = -1;
    verticalScrollBar()->setValue(0);
    layout();
}

// A view of 716 x 916 leaves 700 x 900 inside the gaps, so a page of 595 x 842 points is fitted to
// 636 x 900 and the next top is 8 + 900 + 8 = 916; with a device pixel ratio of 2 its dots are
// 1272 x 1800.
void TPdfPagesView::layout()
{
    const QSize area = viewport()->size() - QSize(2 * kGap, 2 * kGap);
    const double ratio = devicePixelRatioF();
    tops_.assign(points_.size(), 0);
    dots_.assign(points_.size(), QSize());
    int top = kGap;
    for (size_t page = 0; page < points_.size(); ++page) {
        const QSizeF fitted = points_[page].scaled(QSizeF(area.expandedTo(QSize(1, 1))), Qt::KeepAspectRatio);
        dots_[page] = (fitted * ratio).toSize().expandedTo(QSize(1, 1));
        tops_[page] = top;
        top += fitted.toSize().height() + kGap;
    }
    verticalScrollBar()->setPageStep(viewport()->height());
    verticalScrollBar()->setSingleStep(40);
    verticalScrollBar()->setRange(0, std::max(0, top - viewport()->height()));
    viewport()->update();
    askNext();
}

QRect TPdfPagesView::placeOf(int page) const
{
    const QSize size = (QSizeF(dots_[size_t(page)]) / devicePixelRatioF()).toSize();
    return QRect(QPoint((viewport()->width() - size.width()) / 2, tops_[size_t(page)] - verticalScrollBar()->value()),
                 size);
}

// tops_ ascends, so a binary search finds the last page starting at or above the scroll position:
// with tops 8, 208, 408 and a scroll of 250 that is page 1, and a view 300 high ends at 550,
// giving {1, 3}.
std::pair<int, int> TPdfPagesView::inSight() const
{
    const int top = verticalScrollBar()->value();
    const int bottom = top + viewport()->height();
    // The first page whose bottom is below the view's top.
    int first = int(std::upper_bound(tops_.begin(), tops_.end(), top) - tops_.begin()) - 1;
    first = std::max(first, 0);
    int end = first;
    while (end < int(tops_.size()) && tops_[size_t(end)] < bottom)
        ++end;
    // A view too low to reach even the first top still gets one page; no pages give {0, 0}.
    return {first, std::max(end, std::min(first + 1, int(tops_.size())))};
}

void TPdfPagesView::askNext()
{
    if (asked_ >= 0 || points_.empty() || !Wanted)
        return;
    const auto [first, end] = inSight();
    // Pictures far from sight are let go.
    for (auto it = pictures_.begin(); it != pictures_.end();)
        it = (it->first < first - kKeptAround || it->first >= end + kKeptAround) ? pictures_.erase(it) : std::next(it);
    for (int page = first; page < end; ++page) {
        const auto kept = pictures_.find(page);
        // A picture drawn for an earlier layout has the wrong size and is asked for again, so
        // Drawn must bring exactly the dots requested, or the same page is requested over and
        // over.
        if (kept == pictures_.end() || kept->second.size() != dots_[size_t(page)]) {
            asked_ = page;
            Wanted(page, dots_[size_t(page)]);
            return;
        }
    }
}

void TPdfPagesView::Drawn(int page, const QImage& picture)
{
    if (page == asked_)
        asked_ = -1;
    if (page >= 0 && page < PageCount()) {
        QImage kept = picture;
        kept.setDevicePixelRatio(devicePixelRatioF());
        pictures_[page] = kept;
    }
    viewport()->update();
    askNext();
}

QImage TPdfPagesView::Picture(int page) const
{
    const auto kept = pictures_.find(page);
    return kept == pictures_.end() ? QImage() : kept->second;
}

void TPdfPagesView::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    if (points_.empty())
        return;
    const auto [first, end] = inSight();
    for (int page = first; page < end; ++page) {
        const QRect place = placeOf(page);
        painter.fillRect(place, Qt::white);
        const auto kept = pictures_.find(page);
        // A picture of another size (the window was resized) stands in,
        // scaled, until the page is drawn again.
        if (kept != pictures_.end())
            painter.drawImage(place, kept->second);
    }
}

void TPdfPagesView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    layout();
}

void TPdfPagesView::scrollContentsBy(int, int)
{
    viewport()->update();
    askNext();
}
