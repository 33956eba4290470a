#pragma once
#include <string>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class TRadioGroup;

// How the option kinds reach the dialog controls that show their fields.
// The options hold the controls only as handles; the user-interface layer
// installs the implementation that reads and writes them (SetControlHost).
// The base class is a program with no dialogs, where no control exists: it
// reads empty texts, unticked boxes and no radio choice, and writes nothing.
// Texts are Windows-1251 bytes.
class TControlHost {
public:
    virtual ~TControlHost() = default;

    virtual std::string Text(const QLineEdit* /*edit*/) { return {}; }
    virtual void SetText(QLineEdit* /*edit*/, const std::string& /*text*/) {}
    virtual bool Checked(const QCheckBox* /*box*/) { return false; }
    virtual void SetChecked(QCheckBox* /*box*/, bool /*checked*/) {}
    // A memo's lines joined by carriage return and line feed.
    virtual std::string MemoText(const QPlainTextEdit* /*memo*/) { return {}; }
    // Shows the text and clears the memo's modified mark.
    virtual void SetMemoText(QPlainTextEdit* /*memo*/, const std::string& /*text*/) {}
    // The user edited the memo since its text was last set or read.
    virtual bool MemoModified(const QPlainTextEdit* /*memo*/) { return false; }
    virtual void ClearMemoModified(QPlainTextEdit* /*memo*/) {}
    // The chosen radio button, -1 for none.
    virtual int ItemIndex(const TRadioGroup* /*group*/) { return -1; }
    virtual void SetItemIndex(TRadioGroup* /*group*/, int /*index*/) {}
};

// Installs the implementation (none restores the base); the caller keeps it alive.
void SetControlHost(TControlHost* host);
TControlHost& ControlHost();
