#pragma once
#include "core/options/controls.h"

// The option kinds' access to Qt dialog controls.  The start-up installs one
// for the whole run.
class TQtControls : public TControlHost {
public:
    std::string Text(const QLineEdit* edit) override;
    void SetText(QLineEdit* edit, const std::string& text) override;
    bool Checked(const QCheckBox* box) override;
    void SetChecked(QCheckBox* box, bool checked) override;
    std::string MemoText(const QPlainTextEdit* memo) override;
    void SetMemoText(QPlainTextEdit* memo, const std::string& text) override;
    bool MemoModified(const QPlainTextEdit* memo) override;
    void ClearMemoModified(QPlainTextEdit* memo) override;
    int ItemIndex(const TRadioGroup* group) override;
    void SetItemIndex(TRadioGroup* group, int index) override;
};
