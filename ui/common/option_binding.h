#pragma once
#include <functional>
#include <string>
#include <vector>

class QWidget;
class TItem;
class TOption;

// The one place a record's options meet a dialog's widgets: the dialog owns
// a binding of options, by the record's field or by position, to the
// widgets that show them, in the order the option's kind names its controls
// (a date: day, month, year).  A
// QLineEdit or a QPlainTextEdit holds a text, a QCheckBox a tick, a
// TRadioGroup a choice; a null widget is a control the dialog leaves out.
// The options themselves know no widget: they show a field as values and
// read it back (TOption::Show, TOption::Fill).
class TOptionBinding {
public:
    // The field an option could not read from its widgets.
    struct TFault {
        QWidget* Widget = nullptr; // the first widget of the faulty option
        std::string Message;       // Windows-1251
        // Tells the user and puts the focus on the faulty field.
        void Tell() const;
    };

    // Where a field lies in a record: its address in a record of the class
    // the row binds, none in a record of another class.
    using TFieldOf = std::function<const void*(const TItem&)>;
    // The field `member` of the records of class R.
    template <class R, class F>
    static TFieldOf Member(F R::*member)
    {
        return [member](const TItem& item) -> const void* {
            const auto* record = dynamic_cast<const R*>(&item);
            return record ? &(record->*member) : nullptr;
        };
    }

    // Binds the option at `position` of the records' class to the widgets.
    void Bind(int position, std::vector<QWidget*> widgets);
    // Binds the option over the field to the widgets.
    void Bind(TFieldOf field, std::vector<QWidget*> widgets);
    // The option of the record's class over the field, none when no option
    // of it shows that field.
    static const TOption* OptionOver(const TItem& item, const void* field);

    // Shows the record's bound fields.
    void ToControls(const TItem& item) const;
    // Fills the record's bound fields from the widgets.  Stops at the first
    // option whose widgets hold what it cannot read, and names it.
    bool FromControls(TItem& item, TFault& fault) const;

    // The first widget bound to the option at `position`, none when unbound.
    QWidget* WidgetOf(int position) const;
    bool Empty() const { return FRows.empty(); }

private:
    struct TRow {
        int Position = -1; // none: bound by Field
        TFieldOf Field;
        std::vector<QWidget*> Widgets;
    };
    static const TOption& OptionOf(const TItem& item, const TRow& row);
    static QWidget* FirstWidget(const TRow& row);

    std::vector<TRow> FRows;
};
