#include "ui/common/qt_controls.h"

#include "platform/codepage.h"
#include "ui/common/radio_group.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextDocument>

#include <unordered_map>

namespace {

// The widget that claimed a slot; Shows false for a dialog that binds the
// option itself and only holds the claim (Widget: the dialog).
struct TClaim {
    QPointer<QWidget> Widget;
    bool Shows = true;
};

std::unordered_map<const TControlSlot*, TClaim>& Claims()
{
    static auto* claims = new std::unordered_map<const TControlSlot*, TClaim>;
    return *claims;
}

} // namespace

void ClaimSlot(TControlSlot& slot, QWidget* widget)
{
    slot.SetClaimed(widget != nullptr);
    Claims()[&slot] = {widget, true};
}

void ClaimSlotFor(TControlSlot& slot, QWidget* owner)
{
    slot.SetClaimed(owner != nullptr);
    Claims()[&slot] = {owner, false};
}

void ReleaseClaims(const QWidget* owner)
{
    for (auto& [slot, claim] : Claims())
        if (claim.Widget && (claim.Widget == owner || owner->isAncestorOf(claim.Widget))) {
            const_cast<TControlSlot*>(slot)->SetClaimed(false);
            claim.Widget = nullptr;
        }
}

void ReleaseAllClaims()
{
    for (auto& [slot, claim] : Claims()) {
        const_cast<TControlSlot*>(slot)->SetClaimed(false);
        claim.Widget = nullptr;
    }
}

QWidget* SlotWidget(const TControlSlot& slot)
{
    auto found = Claims().find(&slot);
    return found == Claims().end() || !found->second.Shows ? nullptr : found->second.Widget.data();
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
