/*
 * Builds a record form from rows and runs it until the entry is accepted or cancelled. EditRecord
 * and CreateRecord both go through RunFor, which loads the widgets, calls the hooks in a fixed
 * order and hands back a filled copy; they then send it through SendChange or SendCreate. Item
 * points at the record while an edit runs and is null during a create.
 */
#include "ui/common/record_dlg.h"

#include "core/log/msgbox.h"
#include "core/model/item.h"
#include "core/options/op_list.h"
#include "session/request.h"

#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLineEdit>

TRecordDlg::TRecordDlg(QWidget* owner) : TDlg(owner) {}

void TRecordDlg::AddRows(std::initializer_list<TFormRow> rows) { AddRows(Panel2, rows); }

void TRecordDlg::AddRows(QWidget* panel, std::initializer_list<TFormRow> rows)
{
    // A panel that already has a form from an earlier call gets the new rows appended.
    auto* form = qobject_cast<QFormLayout*>(panel->layout());
    if (!form)
        form = new QFormLayout(panel);
    for (const TFormRow& row : rows) {
        // A lone widget becomes the row's field itself; several, or one with a neighbour beside
        // it, share a horizontal line.
        QWidget* field = row.Widgets.size() == 1 && row.Beside.empty() ? row.Widgets.front() : nullptr;
        QHBoxLayout* line = nullptr;
        if (!field) {
            line = new QHBoxLayout;
            for (const auto* widgets : {&row.Widgets, &row.Beside})
                for (QWidget* widget : *widgets)
                    if (widget)
                        line->addWidget(widget);
        }
        if (row.Label)
            field ? form->addRow(row.Label, field) : form->addRow(row.Label, line);
        else if (row.Caption.isEmpty())
            field ? form->addRow(field) : form->addRow(line);
        else
            field ? form->addRow(row.Caption, field) : form->addRow(row.Caption, line);
        if (row.Option)
            FBinding.Bind(row.Option, row.Widgets);
    }
}

std::unique_ptr<TItem> TRecordDlg::RunFor(TItem& record, int& result)
{
    FBinding.ToControls(record);
    ShowRecord(record);
    for (;;) {
        result = exec();
        if (result != 1)
            return nullptr;
        // Each attempt fills a fresh copy, so values from a refused attempt do not linger in the
        // next.
        std::unique_ptr<TItem> copy = record.Copy();
        TOptionBinding::TFault unread;
        // CheckEntry comes first because it may rewrite the texts FromControls reads; FillRecord
        // comes before Validate so that the whole copy is checked.
        TFault fault = CheckEntry();
        if (fault.Passes()) {
            if (!FBinding.FromControls(*copy, unread)) {
                fault = {unread.Widget, unread.Message};
            } else {
                FillRecord(*copy);
                fault = Validate(*copy);
            }
        }
        if (fault.Passes())
            return copy;
        if (!fault.Message.empty())
            MsgBox(fault.Message, "", MB_OK);
        if (fault.Widget)
            fault.Widget->setFocus();
        if (auto* edit = qobject_cast<QLineEdit*>(fault.Widget); edit && fault.Select)
            edit->selectAll();
    }
}

int TRecordDlg::EditRecord(TItem* record)
{
    Item = record;
    int result = 2;
    // OK with nothing changed sends no request, yet the result is still 1.
    if (std::unique_ptr<TItem> copy = RunFor(*record, result); copy && record->DiffersFrom(*copy))
        SendChange(*record, *copy);
    Item = nullptr;
    return result;
}

int TRecordDlg::CreateRecord(TItem* proto)
{
    Item = nullptr;
    int result = 2;
    if (std::unique_ptr<TItem> copy = RunFor(*proto, result)) {
        // The prototype takes the values only from an accepted copy; Cancel skips this.
        proto->OpList()->CopyFrom(proto, copy.get());
        SendCreate(*proto);
    }
    return result;
}

void TRecordDlg::SendCreate(TItem& proto) { TRequest().ProcCrtAction(&proto, false, false, 0); }

void TRecordDlg::SendChange(TItem& original, TItem& copy)
{
    TRequest().ProcChgAction(&original, &copy, false, 0, false, false);
}
