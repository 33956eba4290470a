#pragma once
#include <QStyledItemDelegate>

// Draws a grid cell straight from the model's roles (background, picture,
// font, colour, alignment, text) without the style's item machinery: a page
// of rows paints several times faster, which the grids need while records
// change many times a second.
class TGridDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
};
