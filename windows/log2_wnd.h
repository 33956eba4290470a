#pragma once
#include "settings/vars.h"

#include <QWidget>
#include <memory>
#include <string>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TConfig;
class TLogFiles;

// The viewer of the events protocol and of the daily system-log files.  The
// code word typed decides what "Load" shows for the date: the protocol of
// that day in words, or that day's system log with its numbers and stamps
// checked.  The two code words are settings of section "System".  The
// protocol shows its newest page first; scrolling to the top brings the
// page before.
class TLog2Wnd : public QWidget {
    Q_OBJECT
public:
    TLog2Wnd(const TLogFiles& files, TConfig& config);
    ~TLog2Wnd() override;

    void FormCreate();
    void FormShow();
    void BtnLoadClick();
    void BtnCloseClick();
    void BtnPrintClick();
    void BtnSaveClick();

    void LoadProtocol();
    void LoadSysLog();
    QPlainTextEdit* Log;
    QWidget* ControlPanel;
    QLineEdit* Text;
    QLineEdit* Date;
    QPushButton* BtnLoad;
    QPushButton* BtnClose;
    QPushButton* BtnPrint;
    QPushButton* BtnSave;

    std::string SysLogWord = "tsl";        // opens the system-log view
    std::string ProtocolWord = "protocol"; // opens the protocol view

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void addLines(const std::vector<std::string>& lines);

    const TLogFiles& Files;
    TStringVar SysLogVar, ProtocolVar;
};
