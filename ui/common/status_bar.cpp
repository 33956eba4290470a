#include "ui/common/status_bar.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

TStatusPanel::TStatusPanel(QWidget* parent, int index, int width, int preferred)
    : QFrame(parent), FIndex(index), FPreferred(preferred)
{
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setMinimumWidth(width);
    setMinimumHeight(19);
    // A narrow window shrinks the panels down to their original widths; the
    // last panel takes the rest of the bar, as the platform's bar does.
    if (index != TStatusBar::PanelCount - 1)
        setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
}

QSize TStatusPanel::sizeHint() const
{
    return QSize(FPreferred, QFrame::sizeHint().height());
}

void TStatusPanel::SetText(const QString& text)
{
    if (text == FText)
        return;
    FText = text;
    update();
}

void TStatusPanel::SetOwnerDraw(bool on)
{
    if (on == FOwnerDraw)
        return;
    FOwnerDraw = on;
    update();
}

void TStatusPanel::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    QPainter painter(this);
    const QRect inner = contentsRect();
    if (FOwnerDraw) {
        if (OnDraw)
            OnDraw(painter, FIndex, inner);
        return;
    }
    painter.setFont(font());
    painter.drawText(inner.adjusted(2, 0, -2, 0), Qt::AlignVCenter | Qt::AlignLeft, FText);
}

TStatusBar::TStatusBar(QWidget* parent) : QStatusBar(parent)
{
    static const int widths[PanelCount] = {140, 150, 170, 200, 250, 50};
    setSizeGripEnabled(false);
    setAutoFillBackground(true);
    // The panels' pixel widths were made for an 8-point font.
    QFont small = font();
    small.setPointSize(8);
    setFont(small);
    // That font averaged 5 pixels a character; with a wider font here the
    // panels ask for more room, so that their texts (bold ones too) fit.
    const double scale = std::max(1.0, QFontMetrics(small).averageCharWidth() / 5.0);
    for (int i = 0; i < PanelCount; ++i) {
        Panels[i] = new TStatusPanel(this, i, widths[i], int(widths[i] * scale + 0.5));
        addWidget(Panels[i], i == PanelCount - 1 ? 1 : 0);
    }
    SetColor(clStatusSilver);
}

void TStatusBar::SetColor(const QColor& color)
{
    // The clock sets it every second and at every connected instrument: a
    // palette set again reaches every panel.
    if (color == FColor)
        return;
    FColor = color;
    QPalette p = palette();
    p.setColor(QPalette::Window, color);
    setPalette(p);
    update();
}

void TStatusBar::SetBold(bool bold)
{
    if (bold == FBold && font().bold() == bold)
        return;
    FBold = bold;
    QFont f = font();
    f.setBold(bold);
    setFont(f);  // the panels inherit it
    update();
}
