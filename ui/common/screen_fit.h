#pragma once
// Keeps every dialog inside the available area of its screen and sized to
// its content: when a dialog is shown, and whenever its content changes
// (controls shown or hidden), it takes the size its layout asks for, growing
// or shrinking, and moves up or left as far as it needs to stay on the
// screen; one larger than the area is cut down to it.
#include <QObject>

class QDialog;

class TScreenFit : public QObject {
public:
    using QObject::QObject;
    // Fits the dialog now: to its content when asked, then into the area.
    static void Fit(QDialog& dialog, bool toContent);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void later(QDialog* dialog, bool toContent);
};
