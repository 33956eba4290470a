/*
 * Moves values between a record's options and a dialog's widgets. Bind collects rows of a field
 * and its widgets; ToControls and FromControls walk them in that order and look up each row's
 * option anew in the record given, so one binding serves many records.
 */
#include "ui/common/option_binding.h"
#include "core/log/msgbox.h"

#include "core/model/item.h"
#include "core/options/op_list.h"
#include "core/values/convert_error.h"
#include "platform/exception.h"
#include "ui/common/qt_controls.h"

void TOptionBinding::Bind(TFieldOf field, std::vector<QWidget*> widgets)
{
    FRows.push_back({std::move(field), std::move(widgets)});
}

// Options are matched by the address of the field they show, and the first match wins. Options
// without controls are passed over; a null field or a record without options gives null.
const TOption* TOptionBinding::OptionOver(const TItem& item, const void* field)
{
    const TOpList* options = item.OpList();
    for (int i = 0; field && options && i < options->Count(); ++i) {
        const TOption* option = options->Option(i);
        if (option->Controls() > 0 && option->FieldIn(item) == field)
            return option;
    }
    return nullptr;
}

const TOption& TOptionBinding::OptionOf(const TItem& item, const TRow& row)
{
    if (const TOption* option = row.Field ? OptionOver(item, row.Field(item)) : nullptr)
        return *option;
    throw Exception("No option over the bound field in TOptionBinding");
}

void TOptionBinding::ToControls(const TItem& item) const
{
    for (const TRow& row : FRows) {
        const TOption& option = OptionOf(item, row);
        std::vector<TControlValue> shown(size_t(option.Controls()));
        // Null widgets count too: an option with three controls needs three entries, even if one
        // is null. A mismatch throws before this row's widgets are touched.
        if (shown.size() != row.Widgets.size())
            throw Exception("An option shows in " + std::to_string(shown.size()) + " controls, bound to "
                            + std::to_string(row.Widgets.size()));
        option.Show(item, shown);
        for (size_t i = 0; i < shown.size(); ++i)
            if (row.Widgets[i])
                ShowInWidget(row.Widgets[i], shown[i]);
    }
}

bool TOptionBinding::FromControls(TItem& item, TFault& fault) const
{
    for (const TRow& row : FRows) {
        const TOption& option = OptionOf(item, row);
        std::vector<TControlValue> held;
        // Null widgets are passed on as well, so that each value keeps the position of its
        // control.
        for (QWidget* widget : row.Widgets)
            held.push_back(HeldByWidget(widget));
        if (held.size() != size_t(option.Controls()))
            throw Exception("An option bound to the wrong number of controls");
        try {
            option.Fill(item, held);
        } catch (const EConvertError& e) {
            // Rows before this one have already been written to the item, so after false the
            // record is partly filled. Exceptions of other types go through to the caller.
            fault.Widget = FirstWidget(row);
            fault.Message = e.Message;
            return false;
        }
    }
    return true;
}

QWidget* TOptionBinding::FirstWidget(const TRow& row)
{
    for (QWidget* widget : row.Widgets)
        if (widget)
            return widget;
    return nullptr;
}

void TOptionBinding::TFault::Tell() const
{
    // The focus is set after the message box has closed, as the open box holds the focus itself.
    MsgBox(Message, "", MB_OK);
    if (Widget)
        Widget->setFocus();
}
