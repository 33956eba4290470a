#pragma once
#include <QDialog>
#include <QElapsedTimer>

class QLabel;
class QProgressBar;
class QPushButton;

// The "Loading..." dialog shown while a full update of the groups runs.  It
// lives on the user-interface thread as a modeless dialog that keeps its
// owner from input; the load runs in the same event loop, so the dialog
// paints between the letters.  It may be ended at any moment by deleting it,
// also before it was ever painted.  Cancel (or Esc) tells the owner, which
// gives the load up.
class TLoadingDlg : public QDialog {
    Q_OBJECT
public:
    TLoadingDlg(QWidget* owner, const QString& text);

    QProgressBar* Animation;  // runs without end while the dialog is up
    QLabel* Text;
    QPushButton* CancelBtn;

signals:
    void Cancelled();

protected:
    void reject() override { emit Cancelled(); }
    // Lets the busy bar repaint at most every kFrameMs: its animation asks
    // for a frame each few milliseconds, and every frame painted is raster
    // work, handed to the painting threads and waited for, that the load
    // does not get; a few frames a second still show that it goes on.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static constexpr qint64 kFrameMs = 250;
    QElapsedTimer FLastFrame;
};
