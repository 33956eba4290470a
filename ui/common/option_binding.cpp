#include "ui/common/option_binding.h"
#include "core/log/msgbox.h"

#include "core/model/item.h"
#include "core/options/op_list.h"
#include "core/values/convert_error.h"
#include "platform/exception.h"
#include "ui/common/qt_controls.h"



void TOptionBinding::Bind(int position, std::vector<QWidget*> widgets)
{
    FRows.push_back({position, std::move(widgets)});
}

TOption& TOptionBinding::OptionOf(const TItem& item, int position)
{
    TOption* option = item.OpList() ? item.OpList()->Option(position) : nullptr;
    if (!option)
        throw Exception("No option " + std::to_string(position) + " in TOptionBinding");
    return *option;
}

void TOptionBinding::ToControls(const TItem& item) const
{
    for (const TRow& row : FRows) {
        const TOption& option = OptionOf(item, row.Position);
        std::vector<TControlValue> shown(size_t(option.Controls()));
        if (shown.size() != row.Widgets.size())
            throw Exception("Option " + std::to_string(row.Position) + " shows in "
                            + std::to_string(shown.size()) + " controls, bound to "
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
        const TOption& option = OptionOf(item, row.Position);
        std::vector<TControlValue> held;
        for (QWidget* widget : row.Widgets)
            held.push_back(HeldByWidget(widget));
        if (held.size() != size_t(option.Controls()))
            throw Exception("Option " + std::to_string(row.Position) + " bound to the wrong number of controls");
        try {
            option.Fill(item, held);
        } catch (const EConvertError& e) {
            fault.Widget = WidgetOf(row.Position);
            fault.Message = e.Message;
            return false;
        }
    }
    return true;
}

QWidget* TOptionBinding::WidgetOf(int position) const
{
    for (const TRow& row : FRows)
        if (row.Position == position)
            for (QWidget* widget : row.Widgets)
                if (widget)
                    return widget;
    return nullptr;
}

void TOptionBinding::TFault::Tell() const
{
    MsgBox(Message, "", MB_OK);
    if (Widget)
        Widget->setFocus();
}
