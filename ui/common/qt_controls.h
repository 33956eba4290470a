#pragma once
#include "core/options/controls.h"
#include "core/options/op_list.h"

#include <QWidget>

// The dialogs' claims of the records' control slots, and the moves of
// control values in and out of Qt widgets: a QLineEdit or a QPlainTextEdit
// holds a text, a QCheckBox a tick, a TRadioGroup a choice.

// The dialog that owns the widget (or the dialog itself) binds the slot's
// option to its widgets (TOptionBinding): the option lists built after this
// count the slot as bound.  The claim goes with the dialog (ReleaseClaims).
void ClaimSlot(TControlSlot& slot, QWidget* widget);
// Gives up the claims of the widgets inside owner (a dialog that goes): the
// option lists built after this count their slots as unbound.
void ReleaseClaims(const QWidget* owner);
// Gives up every claim (a test that bound controls of its own).
void ReleaseAllClaims();

// A value into a widget and out of it; no widget holds nothing (Held false).
void ShowInWidget(QWidget* widget, const TControlValue& value);
TControlValue HeldByWidget(const QWidget* widget);
