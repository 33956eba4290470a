#pragma once
#include "core/options/op_list.h"

#include <QWidget>

// The moves of control values in and out of Qt widgets: a QLineEdit or a
// QPlainTextEdit holds a text, a QCheckBox a tick, a TRadioGroup a choice.

// A value into a widget and out of it; no widget holds nothing (Held false).
void ShowInWidget(QWidget* widget, const TControlValue& value);
TControlValue HeldByWidget(const QWidget* widget);
