#pragma once
#include <QWidget>

class QToolButton;

// A pair of small arrow buttons beside an edit; a press (held, it repeats)
// reports one step up or down.
class TUpDown : public QWidget {
    Q_OBJECT
public:
    explicit TUpDown(QWidget* parent = nullptr);
    QToolButton* UpButton() const { return FUp; }
    QToolButton* DownButton() const { return FDown; }

signals:
    void stepped(bool up);

private:
    QToolButton* FUp;
    QToolButton* FDown;
};
