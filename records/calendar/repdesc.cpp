/*
 * Binds the code and text of a report description to options and columns, and passes add and edit
 * requests to the one receiver installed through SetRepdescEvents.
 */
#include "records/calendar/repdesc.h"

#include "platform/host_slot.h"

#include "core/columns/column.h"
#include "core/options/option_kinds.h"

namespace {
THostSlot<TRepdescEvents> repdescEvents;
} // namespace

TRepdescEvents* SetRepdescEvents(TRepdescEvents* e) { return repdescEvents.Install(e); }
TRepdescEvents* RepdescEvents() { return repdescEvents.Get(); }

void TRepdesc::SetupOptions()
{
    TItem::SetupOptions();
    AddOption(new TStrOption(&TRepdesc::Code, 15, kSent, 250));
    AddOption(new TStrOption(&TRepdesc::Desc, 15, kSent, 250));
}

void TRepdesc::SetupColumns()
{
    AddColumn(new TStrColumn(4, 0xFFFFFFFFu, &Code, 10));
    AddColumn(new TStrColumn(2, 0xFFFFFFFFu, &Desc, 100));
}

void TRepdesc::AddItem(int64_t)
{
    // The slot may be empty, so it is tested before each use. The dialog's result is not passed on
    // to the caller.
    if (repdescEvents.Get())
        repdescEvents.Get()->DescriptionWanted(nullptr);
}

void TRepdesc::EditDlg()
{
    if (repdescEvents.Get())
        repdescEvents.Get()->DescriptionWanted(this);
}

void RegisterRepdescClass() { RegisterItemClass<TRepdesc>(); }
