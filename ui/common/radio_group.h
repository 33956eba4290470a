#pragma once
#include <QGroupBox>

class QButtonGroup;
class QVBoxLayout;

// A framed column of radio buttons chosen by item index, -1 for none.
class TRadioGroup : public QGroupBox {
public:
    explicit TRadioGroup(QWidget* parent = nullptr);

    void AddItem(const QString& text);
    // Recaptions an item; an index outside the items is ignored.
    void SetItemText(int index, const QString& text);
    // Shows or hides an item; an index outside the items is ignored.
    void SetItemVisible(int index, bool visible);
    // Removes every item.
    void Clear();
    // The buttons, whose idClicked names the item the user chose.
    QButtonGroup* Buttons() const { return FButtons; }
    int Count() const;
    int ItemIndex() const;
    // -1 clears the choice; an index outside the items is ignored.
    void SetItemIndex(int index);

private:
    QButtonGroup* FButtons;
    QVBoxLayout* FLayout;
};
