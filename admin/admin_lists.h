#pragma once
// What the administration dialogs share: texts of the text table as Qt
// strings, the records of a window type, a record's grid text, and the
// captions of a record dialog's form rows.
#include "core/columns/column.h"
#include "core/model/item.h"
#include "core/model/item_group.h"
#include "core/model/wnd_info.h"
#include "core/texts/texts.h"
#include "platform/codepage.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QString>

#include <string>
#include <vector>

namespace admin {

inline QString Text(const char* utf8) { return QString::fromUtf8(utf8); }
inline QString StrQ(int number) { return codepage::FromCp1251(Str(number)); }
inline QString Q(const std::string& cp1251) { return codepage::FromCp1251(cp1251); }

// Every record of the window type, in the list's order.
inline std::vector<TItem*> Records(uint8_t wndType)
{
    std::vector<TItem*> items;
    if (TWndInfo* list = TWndInfo::Get(wndType, false))
        for (int i = 0; i < list->Count(); ++i)
            items.push_back(list->Item(i));
    return items;
}

// Every record of the group, in the group's order.
inline std::vector<TItem*> GroupRecords(uint32_t gid)
{
    std::vector<TItem*> items;
    if (TItemGroup* group = TItemGroup::Find(gid))
        for (int i = 0; i < group->GetCount(); ++i)
            items.push_back(group->Item(i));
    return items;
}

// The record's grid column text, empty without the column.
inline std::string ColText(TItem* item, int columnId)
{
    const TColumnRef column = item ? item->FindCol(columnId) : TColumnRef();
    return column ? column->Contents() : std::string();
}

// The form and the row of a field panel's form that holds the widget (on
// its own or on a line with others); -1 when none does.
inline int FormRow(QWidget* widget, QFormLayout*& form)
{
    form = widget && widget->parentWidget() ? qobject_cast<QFormLayout*>(widget->parentWidget()->layout()) : nullptr;
    for (int row = 0; form && row < form->rowCount(); ++row) {
        QLayoutItem* item = form->itemAt(row, QFormLayout::FieldRole);
        if (!item)
            item = form->itemAt(row, QFormLayout::SpanningRole);
        if (item && (item->widget() == widget || (item->layout() && item->layout()->indexOf(widget) >= 0)))
            return row;
    }
    return -1;
}

// The caption of the form row that shows the widget.
inline void SetRowCaption(QWidget* widget, const QString& caption)
{
    QFormLayout* form = nullptr;
    const int row = FormRow(widget, form);
    QLayoutItem* item = row >= 0 ? form->itemAt(row, QFormLayout::LabelRole) : nullptr;
    if (auto* label = item ? qobject_cast<QLabel*>(item->widget()) : nullptr)
        label->setText(caption);
}

// Shows or hides the form row of the widget, caption and all.
inline void SetRowVisible(QWidget* widget, bool visible)
{
    QFormLayout* form = nullptr;
    const int row = FormRow(widget, form);
    if (row >= 0)
        form->setRowVisible(row, visible);
}

// Enables or disables the widget and the caption of its form row.
inline void SetRowEnabled(QWidget* widget, bool enabled)
{
    widget->setEnabled(enabled);
    QFormLayout* form = nullptr;
    const int row = FormRow(widget, form);
    QLayoutItem* item = row >= 0 ? form->itemAt(row, QFormLayout::LabelRole) : nullptr;
    if (item && item->widget())
        item->widget()->setEnabled(enabled);
}

} // namespace admin
