#pragma once

// One control a dialog may show an option's field in, widget-free.  A record
// class's options name the slots of the dialogs that edit them; a dialog
// claims the slots it has widgets for (ClaimSlot, ui/common/qt_controls.h)
// before the option lists are built, so an option whose slots are all
// claimed is bound and the others keep only their update bits.  The slot
// only decides that: the dialog binds the option to its widgets itself
// (TOptionBinding).
class TControlSlot {
public:
    TControlSlot() = default;
    TControlSlot(const TControlSlot&) = delete;
    TControlSlot& operator=(const TControlSlot&) = delete;

    bool Claimed() const { return FClaimed; }
    void SetClaimed(bool claimed) { FClaimed = claimed; }

private:
    bool FClaimed = false;
};
