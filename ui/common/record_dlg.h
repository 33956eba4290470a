#pragma once
#include "ui/common/dlg.h"
#include "ui/common/option_binding.h"

#include <QString>
#include <initializer_list>
#include <string>
#include <vector>

class QLabel;

// One row of a record dialog's form: a caption and the widgets on its line,
// and the record's field whose option they show (none: a widget the dialog
// fills itself, such as a choice from a list), then widgets beside them
// that show no option (an echo of the edit's value), and a label the
// dialog rewrites (a caption echoing the value) in place of the caption.
// No caption and no label: the widgets span the row.
struct TFormRow {
    QString Caption;
    std::vector<QWidget*> Widgets;
    TOptionBinding::TFieldOf Option = {};
    std::vector<QWidget*> Beside = {};
    QLabel* Label = nullptr;
};

// The pattern of every record dialog: the form declared as a table of rows
// (AddRows), which also binds the options to their widgets; one modal loop
// (EditRecord, CreateRecord) that shows the record, and on OK fills a copy
// of it from the widgets, validates the copy with the focus put on the
// faulty field, and sends it: a create request, or a change request that
// carries the fields that differ.  A dialog adds what its table cannot say
// through the hooks below; its calculations live in a widget-free unit.
class TRecordDlg : public TDlg {
public:
    explicit TRecordDlg(QWidget* owner = nullptr);

    // Shows the record and runs the dialog; on OK sends the fields that
    // changed (nothing when none did).  The modal result: 1 OK, 2 Cancel.
    int EditRecord(TItem* record);
    // Shows the class prototype and runs the dialog; on OK the prototype
    // takes the filled values and goes out as a create request.
    int CreateRecord(TItem* proto);

    const TOptionBinding& Binding() const { return FBinding; }

protected:
    // Lays the rows out in the field panel and binds their options.
    void AddRows(std::initializer_list<TFormRow> rows);
    // The same in a part of the field panel (a group box of a side).
    void AddRows(QWidget* panel, std::initializer_list<TFormRow> rows);
    // Binds the option over the field to widgets a row laid out beside others.
    void BindOption(TOptionBinding::TFieldOf field, std::vector<QWidget*> widgets)
    {
        FBinding.Bind(std::move(field), std::move(widgets));
    }

    // A field the dialog refuses: the message (Windows-1251) is shown and
    // the widget takes the focus (an edit's text selected on Select);
    // neither widget nor message: the values are accepted.
    struct TFault {
        QWidget* Widget = nullptr;
        std::string Message;
        bool Select = false;
        bool Passes() const { return !Widget && Message.empty(); }
    };

    // What the rows do not show: called after they show the record.
    virtual void ShowRecord(const TItem& /*record*/) {}
    // Checks the entry as typed, before it fills the copy, and may put its
    // texts into the form the options read (a quantity without blanks, a
    // year with its century); a confirmation the user refuses is a fault
    // without a message.
    virtual TFault CheckEntry() { return {}; }
    // What the rows do not fill: called on the copy after they filled it.
    virtual void FillRecord(TItem& /*copy*/) {}
    // Checks the filled copy before it is sent.
    virtual TFault Validate(const TItem& /*copy*/) { return {}; }
    // Sends the requests; a dialog with another kind of request (an order,
    // a password) overrides them.
    virtual void SendCreate(TItem& proto);
    virtual void SendChange(TItem& original, TItem& copy);

private:
    // Runs the dialog until Cancel or a copy that passes; none on Cancel.
    std::unique_ptr<TItem> RunFor(TItem& record, int& result);

    TOptionBinding FBinding;
};
