#pragma once
// The pages of a document one under another, each fitted into the view, as
// pictures drawn elsewhere (by the document's PDF worker): the view says
// which page it wants drawn at which size, one at a time, the pages in
// sight first, and paints a blank sheet for a page not drawn yet.  It keeps
// the pictures of the pages near the ones in sight only.
#include <QAbstractScrollArea>
#include <QImage>

#include <functional>
#include <map>
#include <vector>

class TPdfPagesView : public QAbstractScrollArea {
public:
    explicit TPdfPagesView(QWidget* parent);

    // The pages' sizes in points; none clears the view.
    void SetPages(std::vector<QSizeF> points);
    int PageCount() const { return int(points_.size()); }
    QSizeF PagePoints(int page) const { return points_[size_t(page)]; }
    // The size in dots the page is drawn at in the view as it is now.
    QSize PageDots(int page) const { return dots_[size_t(page)]; }
    // Asked for a page's picture at a size in dots; the answer is Drawn.
    std::function<void(int page, QSize dots)> Wanted;
    void Drawn(int page, const QImage& picture);
    // The picture of the page last drawn; null when none is kept.
    QImage Picture(int page) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void layout();
    // The first page in sight, and the one after the last.
    std::pair<int, int> inSight() const;
    QRect placeOf(int page) const;
    void askNext();

    std::vector<QSizeF> points_;
    std::vector<int> tops_;  // each page's top in the whole column
    std::vector<QSize> dots_;
    std::map<int, QImage> pictures_;
    int asked_ = -1;  // the page asked for and not yet drawn
};
