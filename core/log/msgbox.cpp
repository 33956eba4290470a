#include "core/log/msgbox.h"

#include "core/log/syslog.h"
#include "core/log/user_dialogs.h"
#include "core/texts/texts.h"

#include <algorithm>
#include <vector>

namespace {

// Texts of the boxes now open, the outermost first.  Boxes opened from an
// open box's event loop close before it, so the list works as a stack.
std::vector<std::string> openTexts;

struct OpenBox {
    explicit OpenBox(const std::string& text) { openTexts.push_back(text); }
    ~OpenBox() { openTexts.pop_back(); }
    OpenBox(const OpenBox&) = delete;
    OpenBox& operator=(const OpenBox&) = delete;
};

std::string answerText(int id)
{
    static const char* const names[] = {"Ok", "Cancel", "Abort", "Retry", "Ignore", "Yes", "No"};
    if (id >= IDOK && id <= IDNO)
        return std::string("\"") + names[id - 1] + "\"";
    return "something strange: " + std::to_string(id);
}

} // namespace

int MsgBox(const std::string& text, const std::string& caption, int style)
{
    SysLog("MsgBox: " + text);
    const std::string title = caption.empty() ? Str(690) : caption;

    // The same question is not asked twice at once.
    if (std::find(openTexts.begin(), openTexts.end(), text) != openTexts.end())
        return IDOK;

    int answer;
    {
        OpenBox open(text);
        answer = UserDialogs().ShowMessageBox(text, title, style);
    }
    SysLog("User has selected " + answerText(answer));
    return answer;
}

void RunUserCommand(const std::function<void()>& command)
{
    try {
        command();
    } catch (const std::exception& e) {
        MsgBox(e.what(), "", MB_OK | MB_ICONERROR);
    }
}
