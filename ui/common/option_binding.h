#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

class QWidget;
class TItem;
class TOption;

// The one place a record's options meet a dialog's widgets: the dialog owns
// a binding of options, named by the record's field they show, to the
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
    // the row binds, none in a record of another class.  A dialog names a
    // field by its member (&TFirm::Nick), an element of a member array by
    // the array and the index, and a field reached otherwise (through a
    // reader, in a part of the record) by the function that finds it.
    class TFieldOf {
    public:
        using TFinder = std::function<const void*(const TItem&)>;
        TFieldOf() = default;
        explicit TFieldOf(TFinder find) : FFind(std::move(find)) {}
        template <class R, class F>
            requires(!std::is_function_v<F>)
        TFieldOf(F R::*member) // implicit: a row names its field as &R::field
            : FFind([member](const TItem& item) -> const void* {
                  const auto* record = dynamic_cast<const R*>(&item);
                  return record ? &(record->*member) : nullptr;
              })
        {
        }
        template <class R, class F, std::size_t N>
        TFieldOf(F (R::*array)[N], std::size_t index)
            : FFind([array, index](const TItem& item) -> const void* {
                  const auto* record = dynamic_cast<const R*>(&item);
                  return record && index < N ? &(record->*array)[index] : nullptr;
              })
        {
        }

        // Some field named.
        explicit operator bool() const { return bool(FFind); }
        const void* operator()(const TItem& item) const { return FFind(item); }

    private:
        TFinder FFind;
    };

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

private:
    struct TRow {
        TFieldOf Field;
        std::vector<QWidget*> Widgets;
    };
    static const TOption& OptionOf(const TItem& item, const TRow& row);
    static QWidget* FirstWidget(const TRow& row);

    std::vector<TRow> FRows;
};
