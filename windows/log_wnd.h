#pragma once
#include "core/logs/log_files.h"

#include <QMdiSubWindow>
#include <QPointer>
#include <QWidget>

class QCheckBox;
class QLabel;
class QMdiArea;
class QPlainTextEdit;
class QPushButton;

// The system log window: every line of the run, as the daily file got it
// without its stamp, and the count of lines that a log file did not take.
// Lives from start-up to the end of the program; closing hides it (or, as a
// child of the main window, minimises it).  At first it stays on top of the
// other windows; "Always on the top" unchecked makes it a child window of
// the main window's client area.
class TLogWnd : public QWidget, public TLogFilesHost {
    Q_OBJECT
public:
    // Shows the log files' lines once installed as their host (TLogHosts).
    TLogWnd();
    ~TLogWnd() override;

    // The client area that the window joins as a child window.  None makes
    // a child window a stay-on-top window again: the window must leave the
    // client area before the area goes.
    void SetMdiArea(QMdiArea* area);
    // Shows the window where it lives (the menu's "System log").
    void ShowLog();

    void LineAdded(const std::string& shown) override;
    void WriteFailuresChanged(int failures) override;

    void FormCreate();
    void AlwaysOnTopClick();
    void BtnClearClick();
    void BtnCloseClick();
    void BtnPrintClick();
    void BtnSaveClick();

    QPlainTextEdit* Log;
    QWidget* ControlPanel;
    QCheckBox* AlwaysOnTop;
    QPushButton* BtnClear;
    QPushButton* BtnClose;
    QPushButton* BtnPrint;
    QPushButton* BtnSave;
    QLabel* Failures;

    bool IsChild() const { return SubWindow != nullptr; }

signals:
    // The number of log lines lost so far, for the status bar.
    void WriteFailuresShown(int failures);

protected:
    void closeEvent(QCloseEvent* event) override;
    // Escape acts as Close, the cancel button.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void makeTopMost();
    void makeChild();

    QPointer<QMdiArea> MdiArea;
    QPointer<QMdiSubWindow> SubWindow;
};
