#pragma once
// The message boxes a test's workstation shows, kept as UTF-8 texts and
// each answered with OK.
#include "core/log/user_dialogs.h"
#include "platform/codepage.h"

#include <string>
#include <vector>

struct TKeptBoxes : TUserDialogs {
    int ShowMessageBox(const std::string& text, const std::string&, int) override
    {
        Texts.push_back(codepage::Cp1251ToUtf8(text));
        return 1;
    }
    std::vector<std::string> Texts;
};
