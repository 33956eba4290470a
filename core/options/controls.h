#pragma once
#include "core/options/op_list.h"

// One control a dialog may show an option's field in, widget-free.  A record
// class's options name the slots of the dialogs that edit them; a dialog
// claims the slots it has widgets for (ui/common/control_slots.h) before the
// option lists are built, so an option whose slots are all claimed is bound
// and the others keep only their update bits.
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

// Moves control values between the slots and the widgets that claimed them;
// the user-interface layer installs the implementation (SetControlHost).
// The base is a program with no dialogs, where no slot has a widget: it
// holds nothing and shows nothing.
class TControlHost {
public:
    virtual ~TControlHost() = default;

    // Shows the value in the slot's widget, if one claimed it.
    virtual void Show(const TControlSlot* /*slot*/, const TControlValue& /*value*/) {}
    // What the slot's widget holds; Held false when no widget claimed it.
    virtual TControlValue Held(const TControlSlot* /*slot*/)
    {
        TControlValue none;
        none.Held = false;
        return none;
    }
    // Marks a memo as not typed into since now.
    virtual void ClearModified(const TControlSlot* /*slot*/) {}
};

// Installs the implementation (none restores the base); the caller keeps it alive.
TControlHost* SetControlHost(TControlHost* host);
TControlHost& ControlHost();
