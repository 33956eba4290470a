#pragma once
#include <QColor>
#include <QFrame>
#include <QStatusBar>

#include <functional>

class QPainter;

// One panel of the main window's status bar: plain text, or drawn by the
// owner's draw handler.
class TStatusPanel : public QFrame {
public:
    // width: the panel's width for an 8-point font of 5 pixels a character,
    // and the least it shrinks to; preferred: its width for the font in use.
    TStatusPanel(QWidget* parent, int index, int width, int preferred);
    QSize sizeHint() const override;

    void SetText(const QString& text);
    const QString& Text() const { return FText; }
    void SetOwnerDraw(bool on);
    bool OwnerDraw() const { return FOwnerDraw; }

    // Draws an owner-drawn panel: the painter, the panel's number, its rect.
    std::function<void(QPainter&, int, const QRect&)> OnDraw;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int FIndex;
    int FPreferred;
    QString FText;
    bool FOwnerDraw = false;
};

// The status bar with its six panels (widths 140, 150, 170, 200, 250 and 50
// pixels), its colour and a plain or bold font.
class TStatusBar : public QStatusBar {
public:
    explicit TStatusBar(QWidget* parent);

    static constexpr int PanelCount = 6;
    TStatusPanel* Panels[PanelCount];

    void SetColor(const QColor& color);
    QColor Color() const { return FColor; }
    void SetBold(bool bold);
    bool Bold() const { return FBold; }

private:
    QColor FColor;
    bool FBold = false;
};

// The Windows silver (0x00C0C0C0) of the status bar; the grids have their own
// clSilver as a Windows RGB value.
inline const QColor clStatusSilver(192, 192, 192);
