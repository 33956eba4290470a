#pragma once
#include <QWidget>
#include <atomic>
#include <functional>
#include <future>
#include <memory>

#include "updater/update_engine.h"

class QLabel;
class QProgressBar;
class QPushButton;

class WindowReports;

// The updater's one window: a picture, the status line, the bar and two
// buttons.  It shows what the update run reports.
class TUWindow : public QWidget {
    Q_OBJECT
public:
    // Starts the update on the first activation; the default builds the
    // UpdateEngine, tests pass their own.
    using EngineStarter = std::function<void(TUWindow&)>;
    explicit TUWindow(EngineStarter starter = {});
    ~TUWindow() override;

    void FormActivate();
    void b_exitClick();

    // What the update run reports to, from any thread: the reports take
    // effect on the window's thread in the order made.  They outlive the
    // window and drop what comes after it has gone; a message box waits until
    // the user has closed it, or until the window goes.
    std::shared_ptr<UpdateReports> Reports() const;

    QProgressBar* p_bar;
    QPushButton* b_exit;
    QPushButton* b_settings;
    QLabel* AdvOfficeImage1;
    QLabel* viewing_text;

protected:
    bool event(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    friend class WindowReports;
    void postStatus(const std::string& text);
    void postBar(int position);
    std::future<void> postMessage(const std::string& text, const std::string& title, int style);
    void postStart(const std::filesystem::path& program);
    void postClose();
    void showMessageNow(const std::string& text, const std::string& title, int style);


    EngineStarter starter_;
    bool engineStarted_ = false;
    std::atomic<bool> closed_{false};
    std::shared_ptr<WindowReports> reports_;
};

// The program's one window.
extern TUWindow* UWindow;
