#pragma once
// Helpers of the letter and action tests: the system log and the message
// boxes shown meanwhile, and a bounded wait on an event.
#include "core/syslog.h"
#include "platform/codepage.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QMessageBox>
#include <QTimer>
#include <functional>
#include <string>
#include <vector>

struct LogCapture {
    LogCapture() { SetSysLogSink([this](const std::string& l) { lines.push_back(l); }); }
    ~LogCapture() { SetSysLogSink({}); }
    bool Has(const std::string& line) const
    {
        for (const std::string& l : lines)
            if (l == line)
                return true;
        return false;
    }
    std::vector<std::string> lines;
};

// Closes every message box as soon as it is the active modal widget and
// keeps its caption and text (Windows-1251).
class BoxCloser {
public:
    struct Box {
        std::string Caption, Text;
    };
    BoxCloser()
    {
        QObject::connect(&timer, &QTimer::timeout, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                boxes.push_back({codepage::ToCp1251(box->windowTitle()),
                                 codepage::ToCp1251(box->text())});
                box->done(QMessageBox::Ok);
            }
        });
        timer.start(2);
    }
    std::vector<Box> boxes;

private:
    QTimer timer;
};

// Runs the event loop until the condition holds or the time is up.
inline bool WaitFor(const std::function<bool()>& done, int ms = 5000)
{
    QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}
