#include "ui/common/qt_controls.h"

#include "platform/codepage.h"
#include "ui/common/radio_group.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextDocument>

#include <unordered_map>

namespace {

std::unordered_map<const TControlSlot*, QPointer<QWidget>>& Claims()
{
    static auto* claims = new std::unordered_map<const TControlSlot*, QPointer<QWidget>>;
    return *claims;
}

} // namespace

void ClaimSlot(TControlSlot& slot, QWidget* widget)
{
    slot.SetClaimed(widget != nullptr);
    Claims()[&slot] = widget;
}

void ReleaseClaims(const QWidget* owner)
{
    for (auto& [slot, widget] : Claims())
        if (widget && (widget == owner || owner->isAncestorOf(widget))) {
            const_cast<TControlSlot*>(slot)->SetClaimed(false);
            widget = nullptr;
        }
}

void ReleaseAllClaims()
{
    for (auto& [slot, widget] : Claims()) {
        const_cast<TControlSlot*>(slot)->SetClaimed(false);
        widget = nullptr;
    }
}

QWidget* SlotWidget(const TControlSlot& slot)
{
    auto found = Claims().find(&slot);
    return found == Claims().end() ? nullptr : found->second.data();
}

void ShowInWidget(QWidget* widget, const TControlValue& value)
{
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
        edit->setText(codepage::FromCp1251(value.Text));
    } else if (auto* memo = qobject_cast<QPlainTextEdit*>(widget)) {
        memo->setPlainText(codepage::FromCp1251(value.Text).replace(QLatin1String("\r\n"), QLatin1String("\n")));
        memo->document()->setModified(false);
    } else if (auto* box = qobject_cast<QCheckBox*>(widget)) {
        box->setChecked(value.On);
    } else if (auto* group = dynamic_cast<TRadioGroup*>(widget)) {
        group->SetItemIndex(value.Index);
    }
}

TControlValue HeldByWidget(const QWidget* widget)
{
    TControlValue value;
    if (!widget) {
        value.Held = false;
    } else if (auto* edit = qobject_cast<const QLineEdit*>(widget)) {
        value.Text = codepage::ToCp1251(edit->text());
    } else if (auto* memo = qobject_cast<const QPlainTextEdit*>(widget)) {
        // A memo's lines joined by carriage return and line feed.
        value.Text = codepage::ToCp1251(memo->toPlainText().replace(QLatin1Char('\n'), QLatin1String("\r\n")));
        value.On = memo->document()->isModified();
    } else if (auto* box = qobject_cast<const QCheckBox*>(widget)) {
        value.On = box->isChecked();
    } else if (auto* group = dynamic_cast<const TRadioGroup*>(widget)) {
        value.Index = group->ItemIndex();
    }
    return value;
}

void TQtControls::Show(const TControlSlot* slot, const TControlValue& value)
{
    if (QWidget* widget = slot ? SlotWidget(*slot) : nullptr)
        ShowInWidget(widget, value);
}

TControlValue TQtControls::Held(const TControlSlot* slot)
{
    return HeldByWidget(slot ? SlotWidget(*slot) : nullptr);
}

void TQtControls::ClearModified(const TControlSlot* slot)
{
    if (auto* memo = slot ? SlotWidget<QPlainTextEdit>(*slot) : nullptr)
        memo->document()->setModified(false);
}
