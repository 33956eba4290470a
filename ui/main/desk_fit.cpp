#include "ui/main/desk_fit.h"

#include <QChildEvent>
#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QResizeEvent>
#include <QStyle>
#include <QTimer>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace {

constexpr int kDeskGap = 5;
// Marks a window whose first showing has placed it (or kept its place).
constexpr char kPlacedProperty[] = "deskPlaced";

int64_t Area(const QRect& r) { return r.isEmpty() ? 0 : int64_t(r.width()) * r.height(); }

// The strip of a window's title bar: down to its contents.
QRect TitleBar(const QMdiSubWindow& window)
{
    int height = window.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &window);
    if (const QWidget* contents = window.widget(); contents && contents->y() > 0)
        height = contents->y();
    return QRect(window.x(), window.y(), window.width(), height);
}

struct TDeskWindows {
    std::vector<QRect> Frames, Titles;
};

// The other windows shown on the desk, not minimised.
TDeskWindows OthersOf(QMdiArea& area, const QMdiSubWindow& window)
{
    TDeskWindows others;
    for (QMdiSubWindow* other : area.subWindowList())
        if (other != &window && other->isVisible() && !other->isMinimized()) {
            others.Frames.push_back(other->geometry());
            others.Titles.push_back(TitleBar(*other));
        }
    return others;
}

// The largest rectangle of the desk that none of the taken rectangles
// covers, kept the gap from them, counted as much of it as a window of at
// most `cap` would fill; empty when none is at least 200 by 100.  Its every
// edge lies on the desk's edge or a gap away from a taken rectangle: every
// such rectangle is tried.
QRect LargestFreeRoom(const QSize& desk, const std::vector<QRect>& taken, QSize cap = QSize(1 << 20, 1 << 20))
{
    std::vector<int> lefts{0}, rights{desk.width()}, tops{0}, bottoms{desk.height()};
    for (const QRect& r : taken) {
        lefts.push_back(r.x() + r.width() + kDeskGap);
        rights.push_back(r.x() - kDeskGap);
        tops.push_back(r.y() + r.height() + kDeskGap);
        bottoms.push_back(r.y() - kDeskGap);
    }
    QRect best;
    for (int left : lefts)
        for (int right : rights)
            for (int top : tops)
                for (int bottom : bottoms) {
                    const QRect room(left, top, right - left, bottom - top);
                    if (room.width() < 200 || room.height() < 100 || left < 0 || top < 0
                        || right > desk.width() || bottom > desk.height()
                        || Area(QRect(QPoint(), room.size().boundedTo(cap)))
                            <= Area(QRect(QPoint(), best.size().boundedTo(cap))))
                        continue;
                    if (std::none_of(taken.begin(), taken.end(), [&](const QRect& r) { return r.intersects(room); }))
                        best = room;
                }
    return best;
}

} // namespace

TDeskFit::TDeskFit(QMdiArea& area) : QObject(&area), FArea(area), FViewport(area.viewport())
{
    area.viewport()->installEventFilter(this);
}

void TDeskFit::Fit(QMdiArea& area, QMdiSubWindow& window)
{
    const QSize desk = area.viewport()->size();
    // A desk not laid out yet (a hidden main window) tells nothing.
    if (desk.width() < 100 || desk.height() < 100 || window.isMaximized() || window.isMinimized())
        return;
    if (window.width() > desk.width() || window.height() > desk.height())
        window.resize(std::min(window.width(), desk.width()), std::min(window.height(), desk.height()));
    const int x = std::clamp(window.x(), 0, desk.width() - window.width());
    const int y = std::clamp(window.y(), 0, desk.height() - window.height());
    if (x != window.x() || y != window.y())
        window.move(x, y);
}

void TDeskFit::KeepPlace(QMdiSubWindow& window) { window.setProperty(kPlacedProperty, true); }

void TDeskFit::Place(QMdiArea& area, QMdiSubWindow& window)
{
    const QSize desk = area.viewport()->size();
    if (desk.width() < 100 || desk.height() < 100 || window.isMaximized() || window.isMinimized())
        return;
    KeepPlace(window);
    const TDeskWindows others = OthersOf(area, window);
    const QSize size = window.size().boundedTo(desk);
    // Where it stands first, then beside, below, above and cascaded over
    // the others.
    std::vector<int> xs{window.x(), 0}, ys{window.y(), 0};
    for (size_t i = 0; i < others.Frames.size(); ++i) {
        const QRect& r = others.Frames[i];
        const int title = others.Titles[i].height();
        xs.insert(xs.end(), {r.x() + r.width() + kDeskGap, r.x() - kDeskGap - size.width(), r.x(), r.x() + title});
        ys.insert(ys.end(), {r.y() + r.height() + kDeskGap, r.y() - kDeskGap - size.height(), r.y() + title});
    }
    std::sort(xs.begin() + 1, xs.end());
    std::sort(ys.begin() + 1, ys.end());
    // What a place costs: the title bars it hides, then how much of the
    // other windows it covers.
    auto cost = [&](const QRect& place) {
        std::pair<int, int64_t> c{0, 0};
        for (size_t i = 0; i < others.Frames.size(); ++i) {
            c.first += others.Titles[i].intersects(place) ? 1 : 0;
            c.second += Area(others.Frames[i].intersected(place));
        }
        return c;
    };
    QRect best;
    std::pair<int, int64_t> bestCost;
    for (size_t yi = 0; yi < ys.size(); ++yi)
        for (size_t xi = 0; xi < xs.size(); ++xi) {
            // The place where it stands is tried alone, before the others.
            if ((xi == 0) != (yi == 0))
                continue;
            const QRect place(std::clamp(xs[xi], 0, desk.width() - size.width()),
                              std::clamp(ys[yi], 0, desk.height() - size.height()), size.width(), size.height());
            const auto c = cost(place);
            if (best.isNull() || c < bestCost) {
                best = place;
                bestCost = c;
            }
        }
    if (bestCost.first > 0 || bestCost.second > 0) {
        const QRect room = LargestFreeRoom(desk, others.Frames, size);
        if (room.width() * 3 >= size.width() * 2 && room.height() * 3 >= size.height() * 2)
            best = QRect(room.topLeft(), size.boundedTo(room.size()));
        else if (bestCost.first > 0) {
            // A full desk: between the others' title bars, over their
            // contents, when that keeps two thirds of its width and half
            // its height.
            const QRect between = LargestFreeRoom(desk, others.Titles, size);
            if (between.width() * 3 >= size.width() * 2 && between.height() * 2 >= size.height())
                best = QRect(between.topLeft(), size.boundedTo(between.size()));
        }
    }
    window.setGeometry(best);
}

bool TDeskFit::eventFilter(QObject* watched, QEvent* event)
{
    // The viewport is known by its address: while the area is being
    // destroyed its children still send events, and the area can no longer
    // be asked for anything.
    if (watched == FViewport) {
        // A window is added while still being built, before it is known
        // for a window: what it is shows when it is shown.
        if (event->type() == QEvent::ChildAdded)
            static_cast<QChildEvent*>(event)->child()->installEventFilter(this);
        // A desk made smaller (the main window shrunk) would cut windows
        // off at its edges: each is fitted again.  A larger desk cuts none.
        if (event->type() == QEvent::Resize) {
            const auto* resize = static_cast<QResizeEvent*>(event);
            if (resize->size().width() < resize->oldSize().width()
                || resize->size().height() < resize->oldSize().height())
                for (QObject* child : FViewport->children())
                    if (auto* window = qobject_cast<QMdiSubWindow*>(child); window && window->isVisible())
                        Fit(FArea, *window);
        }
        return false;
    }
    // The area places a new window as it is shown: the placement and the
    // fit follow.  A window already placed is only fitted.
    if (event->type() == QEvent::Show)
        if (auto* window = qobject_cast<QMdiSubWindow*>(watched))
            QTimer::singleShot(0, window, [this, guarded = QPointer<QMdiSubWindow>(window)] {
                if (!guarded)
                    return;
                if (!guarded->property(kPlacedProperty).toBool())
                    Place(FArea, *guarded);
                Fit(FArea, *guarded);
            });
    return false;
}
