/*
 * Keeps a column of radio buttons whose ids in the QButtonGroup are their positions, so an item
 * index serves directly as a button id. AddItem hands the ids out in order, and only Clear takes
 * buttons away, all together, which keeps the ids free of gaps. Hidden items keep their index and
 * still count.
 */
#include "ui/common/radio_group.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QRadioButton>
#include <QVBoxLayout>

TRadioGroup::TRadioGroup(QWidget* parent)
    : QGroupBox(parent), FButtons(new QButtonGroup(this)), FLayout(new QVBoxLayout(this))
{
}

void TRadioGroup::AddItem(const QString& text)
{
    auto* button = new QRadioButton(text, this);
    // Count() is read before the button joins: the first gets id 0, the third 2.
    FButtons->addButton(button, Count());
    FLayout->addWidget(button);
}

void TRadioGroup::SetItemText(int index, const QString& text)
{
    if (QAbstractButton* button = FButtons->button(index))
        button->setText(text);
}

void TRadioGroup::SetItemVisible(int index, bool visible)
{
    if (QAbstractButton* button = FButtons->button(index))
        button->setVisible(visible);
}

void TRadioGroup::Clear()
{
    for (QAbstractButton* button : FButtons->buttons()) {
        FButtons->removeButton(button);
        delete button;
    }
}

int TRadioGroup::Count() const { return static_cast<int>(FButtons->buttons().size()); }

// checkedId() is -1 when no button is checked.
int TRadioGroup::ItemIndex() const { return FButtons->checkedId(); }

void TRadioGroup::SetItemIndex(int index)
{
    if (index < -1 || index >= Count())
        return;
    if (index >= 0) {
        FButtons->button(index)->setChecked(true);
        return;
    }
    // An exclusive group never unchecks its last button by itself.
    if (QAbstractButton* checked = FButtons->checkedButton()) {
        FButtons->setExclusive(false);
        checked->setChecked(false);
        FButtons->setExclusive(true);
    }
}
