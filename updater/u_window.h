#pragma once
#include <QWidget>
#include <atomic>
#include <functional>

#include "updater/update_engine.h"

class QLabel;
class QProgressBar;
class QPushButton;

// The updater's one window: a picture, the status line, the bar and two
// buttons.  It shows what the update run reports.
class TUWindow : public QWidget, public UpdateReports {
    Q_OBJECT
public:
    // Starts the update on the first activation; the default builds the
    // UpdateEngine, tests pass their own.
    using EngineStarter = std::function<void(TUWindow&)>;
    explicit TUWindow(EngineStarter starter = {});

    void FormActivate();
    void b_exitClick();

    // UpdateReports, called from the worker.
    void ShowStatus(const std::string& text) override;
    void ShowBar(int position) override;
    void ShowMessage(const std::string& text, const std::string& title, int style) override;
    void StartProcess(const std::filesystem::path& program) override;
    void RequestClose() override;

    QProgressBar* p_bar;
    QPushButton* b_exit;
    QPushButton* b_settings;
    QLabel* AdvOfficeImage1;
    QLabel* viewing_text;

protected:
    bool event(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void showMessageNow(const std::string& text, const std::string& title, int style);

    EngineStarter starter_;
    bool engineStarted_ = false;
    std::atomic<bool> closed_{false};
};

// The program's one window.
extern TUWindow* UWindow;
