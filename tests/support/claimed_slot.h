#pragma once
// A control slot of its own for a test's widget, claimed by it; the slots
// live for the whole run, as the options that name them may.
#include "ui/common/qt_controls.h"

#include <deque>

inline const TControlSlot* ClaimedBy(QWidget* widget)
{
    static auto* slots_ = new std::deque<TControlSlot>;
    TControlSlot& slot = slots_->emplace_back();
    ClaimSlot(slot, widget);
    return &slot;
}
