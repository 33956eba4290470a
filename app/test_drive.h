#pragma once
#include <QObject>
#include <QTimer>

#include <memory>
#include <string>

class QSocketNotifier;
class TMainForm;

// What the end-to-end tests use to drive the real program without a screen,
// switched on only by the environment variable VELT_TEST_DRIVE="user:password":
// it fills and confirms every login dialog with those values, answers every
// message box with its default button, reports the session on standard output
// ("state N", "logon ...", "first update end", "box ..."), and reads commands from standard
// input: "close" closes the main window, "grab FILE" saves a picture of it.
class TTestDrive : public QObject {
public:
    static std::unique_ptr<TTestDrive> FromEnvironment(TMainForm& form);
    TTestDrive(TMainForm& form, std::string user, std::string password);

private:
    void poll();
    void command();
    void report(const std::string& line);
    void grab(const QString& fileName);

    TMainForm& form;
    std::string user, password;
    QTimer timer;
    QSocketNotifier* input;
    int lastState = -1;
    bool lastLoggedOn = false;
    bool lastFirstLoadDone = false;
    bool firstUpdateRuns = false; // of the last logon, not yet reported ended
};
