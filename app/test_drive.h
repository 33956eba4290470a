#pragma once
#include <QObject>
#include <QTimer>

#include <memory>
#include <string>

class QAbstractButton;
class QSocketNotifier;
class TMainForm;

// What the end-to-end tests use to drive the real program without a screen,
// switched on only by the environment variable VELT_TEST_DRIVE="user:password":
// it fills and confirms every login dialog with those values, answers every
// message box with its default button, reports the session on standard output
// ("state N", "logon ...", "first update end", "box ..."), and reads commands from standard
// input, one a line, each answered by a report line that starts with its word:
//   close                 closes the main window
//   grab FILE             saves a picture of it, with the modal window open over it
//   resize W H            gives the main window that size
//   menu NAME             runs the main menu item of that object name
//   menus                 the object names of the menu bar's items (submenus too) that
//                         the user sees and may run
//   windows               a line per grid window: "window TYPE GID ROWS X Y W H CAPTION",
//                         a line per chart window: "chart INSTRUMENT POINTS X Y W H" (the
//                         points of its price line), "desk W H" (the size of the area
//                         the windows lie in), then "windows end"
// A grid window of a type is the one over all groups, else the first one.
//   rows TYPE             the cells of the grid window of that type, a row a
//                         line ("row TYPE N cell|cell|..."), then "rows TYPE COUNT"
//   current TYPE ROW      activates that window and makes the row current
//   command TYPE N        runs item command N of that window's current row
//   sub TYPE I            opens the window of that row's child group I
//   open|edit|new TYPE    that window's row action (a double click), the row's
//                         properties, or a new record
//   modal                 the modal window open: "modal NAME TITLE [BUTTON]..." or
//                         "modal none"
//   set NAME VALUE        sets a control of the modal window (text, list entry or
//                         the first one that starts so, check box 0/1, radio group index)
//   type NAME TEXT        types into an edit of the modal window as the user does: the
//                         edit takes the focus, TEXT replaces what it shows, and Tab
//                         moves on (unless the edit already gave the focus away), so its
//                         focus-in and focus-out handlers run, not only its change ones;
//                         "type NAME unfocused" when the edit could not take the focus;
//                         a message box those handlers show is answered before the report
//   cell ROW COLUMN TEXT  writes a cell of the modal window's grid
//   click NAME            clicks a button of the modal window (by name, else by caption)
//   file PATH             the modal file dialog chooses that file and is accepted
//   moves NAME N          moves the mouse N times over a control of the modal window
//   text NAME             what a control of the modal window shows: "text NAME VALUE"
//                         (an edit's text, a list's current entry, a label's text)
//   dismiss               closes the modal dialog as Escape does (one without buttons,
//                         such as the print preview)
//   disk BYTES            the disk takes BYTES more bytes of the program's files, then is
//                         full; -1: no limit
// Commands that open a modal window run after their report, from the event loop.
class TTestDrive : public QObject {
public:
    static std::unique_ptr<TTestDrive> FromEnvironment(TMainForm& form);
    TTestDrive(TMainForm& form, std::string user, std::string password);

private:
    void poll();
    void command();
    void run(const std::string& line);
    void report(const std::string& line);
    void grab(const QString& fileName);
    void menus();
    void windows();
    void rows(int type);
    void current(int type, int row);
    void set(const std::string& name, const std::string& value);
    void type(const std::string& name, const std::string& value);
    void text(const std::string& name);
    QAbstractButton* modalButton(const std::string& name);

    TMainForm& form;
    std::string user, password;
    QTimer timer;
    QSocketNotifier* input;
    std::string pending; // input not yet ended by a new line
    int lastState = -1;
    bool lastLoggedOn = false;
    bool lastFirstLoadDone = false;
    bool firstUpdateRuns = false; // of the last logon, not yet reported ended
};
