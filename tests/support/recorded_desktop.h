#pragma once
// The desktop a test's workstation talks to: message boxes kept (in the
// workstation's own encoding) and answered with `answer`, files the
// workstation hands to the desktop's viewer kept instead of opened.
#include "core/log/msgbox.h"
#include "core/log/user_dialogs.h"

#include <string>
#include <vector>

struct TRecordedDesktop : TUserDialogs {
    int ShowMessageBox(const std::string& text, const std::string&, int) override
    {
        texts.push_back(text);
        return answer;
    }
    void ShellOpen(const std::string& file) override { opened.push_back(file); }
    int answer = IDNO;
    std::vector<std::string> texts;
    std::vector<std::string> opened;
};
