/*
 * Paints a cell in layers from the roles the model answers: background, then picture, then text in
 * the space the picture leaves. The option's state is not consulted, so a current row stands out
 * only through the brushes the model returns.
 */
#include "windows/grid_delegate.h"

#include <QPainter>
#include <QPixmap>

void TGridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const
{
    const QRect cell = option.rect;
    const QVariant background = index.data(Qt::BackgroundRole);
    if (background.isValid())
        painter->fillRect(cell, background.value<QBrush>());
    QRect text = cell.adjusted(3, 0, -3, 0);
    const QVariant picture = index.data(Qt::DecorationRole);
    if (picture.isValid()) {
        const QPixmap pixmap = picture.value<QPixmap>();
        // Centred in height: a 12-pixel picture in a 20-pixel cell starts 4 pixels down, and the
        // text moves 15 pixels right.
        painter->drawPixmap(text.left(), cell.top() + (cell.height() - pixmap.height()) / 2, pixmap);
        text.setLeft(text.left() + pixmap.width() + 3);
    }
    const QString value = index.data(Qt::DisplayRole).toString();
    if (value.isEmpty())
        return;
    const QVariant font = index.data(Qt::FontRole);
    const QVariant colour = index.data(Qt::ForegroundRole);
    const QVariant align = index.data(Qt::TextAlignmentRole);
    // The view reuses the painter for the next cell, so font and pen must not outlast this one.
    painter->save();
    if (font.isValid())
        painter->setFont(font.value<QFont>());
    painter->setPen(colour.isValid() ? colour.value<QBrush>().color() : option.palette.text().color());
    const int flags = align.isValid() ? align.toInt() : int(Qt::AlignLeft | Qt::AlignVCenter);
    // Measured after the font is set, so a bold text is shortened by its bold width.
    painter->drawText(text, flags | Qt::TextSingleLine,
                      painter->fontMetrics().elidedText(value, Qt::ElideRight, text.width()));
    painter->restore();
}
