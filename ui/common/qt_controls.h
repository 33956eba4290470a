#pragma once
#include "core/options/controls.h"

#include <QPointer>
#include <QWidget>

// The widgets that claimed the records' control slots, and the moves of
// control values in and out of Qt widgets: a QLineEdit or a QPlainTextEdit
// holds a text, a QCheckBox a tick, a TRadioGroup a choice.  The start-up
// installs one host for the whole run (InstallUiHosts).

// A dialog's widget shows the slot's control from now on; the option lists
// built after this count the slot as bound.
void ClaimSlot(TControlSlot& slot, QWidget* widget);
// A record dialog that binds the slot's option to its widgets itself
// (TOptionBinding) holds the claim alone: the option lists built after this
// count the slot as bound, while the slot names no widget, so a record's
// own ToControls and FromControls leave the dialog alone.  The claim goes
// with the dialog (ReleaseClaims).
void ClaimSlotFor(TControlSlot& slot, QWidget* dialog);
// Gives up the claims of the widgets inside owner (a dialog that goes): the
// option lists built after this count their slots as unbound.
void ReleaseClaims(const QWidget* owner);
// Gives up every claim (a test that bound controls of its own).
void ReleaseAllClaims();
// The widget that claimed the slot, none when it is gone or never came.
QWidget* SlotWidget(const TControlSlot& slot);
template <class W>
W* SlotWidget(const TControlSlot& slot)
{
    return dynamic_cast<W*>(SlotWidget(slot));
}

// A value into a widget and out of it.
void ShowInWidget(QWidget* widget, const TControlValue& value);
TControlValue HeldByWidget(const QWidget* widget);

class TQtControls : public TControlHost {
public:
    void Show(const TControlSlot* slot, const TControlValue& value) override;
    TControlValue Held(const TControlSlot* slot) override;
    void ClearModified(const TControlSlot* slot) override;
};
