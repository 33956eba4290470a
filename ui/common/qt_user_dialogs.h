#pragma once
#include "core/log/user_dialogs.h"

// The message boxes, busy cursor, please-wait form and file opening of the
// model, on Qt widgets.  The start-up installs one for the whole run.
class TQtUserDialogs : public TUserDialogs {
public:
    int ShowMessageBox(const std::string& text, const std::string& caption, int style) override;
    void SetWaitCursor() override;
    void RestoreCursor() override;
    void ShellOpen(const std::string& fileName) override;
    void ShowWait(const std::string& text) override;
    void CloseWait() override;
    bool ModalShown() override;
};
