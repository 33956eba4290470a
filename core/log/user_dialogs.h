#pragma once
#include <string>

// What the model asks of the user interface: message boxes, the busy cursor,
// the please-wait form of pending actions and opening a file with its program.  The user-interface layer installs its
// implementation once at start-up (SetUserDialogs); the base class is a
// program with no screen: a box answers its default button at once, the
// cursor does not change, the please-wait form returns at once and no file
// is opened.
class TUserDialogs {
public:
    virtual ~TUserDialogs() = default;

    // Shows the box (texts in Windows-1251) and returns the number of the
    // button pressed (IDOK...).
    virtual int ShowMessageBox(const std::string& text, const std::string& caption, int style);
    virtual void SetWaitCursor() {}
    virtual void RestoreCursor() {}
    virtual void ShellOpen(const std::string& /*fileName*/) {}
    // Shows the please-wait text modally and returns when the form is closed;
    // nothing when the form is already shown.
    virtual void ShowWait(const std::string& /*text*/) {}
    virtual void CloseWait() {}
    // A modal window is up (shown modally, whether or not in a loop of its own).
    virtual bool ModalShown() { return false; }
};

// Installs the implementation (none restores the base); the caller keeps it alive.
TUserDialogs* SetUserDialogs(TUserDialogs* dialogs);
TUserDialogs& UserDialogs();
