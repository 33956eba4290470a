/*
 * Shows a modal message box and returns the ID of the button pressed, logging the text before and
 * the answer after. MsgBox first looks for the same text among the open boxes and, when it finds
 * it, answers IDOK at once, whatever the style. Otherwise the text stays listed while showBox runs
 * its nested event loop, from which further calls can arrive.
 */
#include "core/msgbox.h"

#include "core/syslog.h"
#include "core/texts.h"
#include "platform/codepage.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <algorithm>
#include <utility>
#include <vector>

namespace {

// Texts of the boxes now open, the outermost first.  Boxes opened from an
// open box's event loop close before it, so the list works as a stack.
std::vector<std::string> openTexts;

// Lists a text for exactly as long as its box is open, also when showBox throws. A copy would pop
// a second entry on destruction, so copying is deleted.
struct OpenBox {
    explicit OpenBox(const std::string& text) { openTexts.push_back(text); }
    ~OpenBox() { openTexts.pop_back(); }
    OpenBox(const OpenBox&) = delete;
    OpenBox& operator=(const OpenBox&) = delete;
};

using Button = std::pair<QMessageBox::StandardButton, int>;

// The order counts: the style's default-button number is an index into this list.
std::vector<Button> buttonsOf(int style)
{
    switch (style & MB_TYPEMASK) {
    case MB_OKCANCEL:
        return {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}};
    case MB_ABORTRETRYIGNORE:
        return {{QMessageBox::Abort, IDABORT}, {QMessageBox::Retry, IDRETRY},
                {QMessageBox::Ignore, IDIGNORE}};
    case MB_YESNOCANCEL:
        return {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO},
                {QMessageBox::Cancel, IDCANCEL}};
    case MB_YESNO:
        return {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}};
    case MB_RETRYCANCEL:
        return {{QMessageBox::Retry, IDRETRY}, {QMessageBox::Cancel, IDCANCEL}};
    default:
        return {{QMessageBox::Ok, IDOK}};
    }
}

QMessageBox::Icon iconOf(int style)
{
    switch (style & MB_ICONMASK) {
    case MB_ICONHAND: return QMessageBox::Critical;
    case MB_ICONQUESTION: return QMessageBox::Question;
    case MB_ICONEXCLAMATION: return QMessageBox::Warning;
    case MB_ICONASTERISK: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

int showBox(const std::string& text, const std::string& caption, int style)
{
    QMessageBox box(iconOf(style), codepage::FromCp1251(caption), codepage::FromCp1251(text),
                    QMessageBox::NoButton, QApplication::activeWindow());
    box.setWindowModality(Qt::ApplicationModal);

    std::vector<Button> buttons = buttonsOf(style);
    // Runs parallel to buttons, so one index gives both the widget and its answer ID.
    std::vector<QPushButton*> widgets;
    for (const Button& b : buttons)
        widgets.push_back(box.addButton(b.first));

    // With MB_YESNO, 0x100 gives 1 and makes No the default; 0x200 gives 2, past the end, and
    // falls back to Yes.
    size_t def = size_t((style & MB_DEFMASK) >> 8);
    box.setDefaultButton(widgets[def < widgets.size() ? def : 0]);

    // Escape and the close button answer Cancel, or OK where OK is alone.
    for (size_t i = 0; i < buttons.size(); ++i)
        if (buttons[i].second == IDCANCEL || buttons.size() == 1)
            box.setEscapeButton(widgets[i]);

    box.exec();

    QAbstractButton* pressed = box.clickedButton();
    for (size_t i = 0; i < widgets.size(); ++i)
        if (widgets[i] == pressed)
            return buttons[i].second;
    // No listed button was clicked; the log then reads "something strange: 0".
    return 0;
}

std::string answerText(int id)
{
    static const char* const names[] = {"Ok", "Cancel", "Abort", "Retry", "Ignore", "Yes", "No"};
    // The IDs run from 1, hence the shift: IDYES is 6 and takes names[5].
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
        // The scope ends before the answer is logged, so the text can be asked again from then on.
        OpenBox open(text);
        answer = showBox(text, title, style);
    }
    SysLog("User has selected " + answerText(answer));
    return answer;
}
