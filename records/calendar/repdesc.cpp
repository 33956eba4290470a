#include "records/calendar/repdesc.h"

#include "platform/host_slot.h"

#include "core/columns/column.h"
#include "core/options/option_kinds.h"

namespace {
THostSlot<TRepdescEvents> events;
} // namespace

TRepdescEvents* SetRepdescEvents(TRepdescEvents* e) { return events.Install(e); }
TRepdescEvents* RepdescEvents() { return events.Get(); }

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
    if (events.Get())
        events.Get()->DescriptionWanted(nullptr);
}

void TRepdesc::EditDlg()
{
    if (events.Get())
        events.Get()->DescriptionWanted(this);
}

void RegisterRepdescClass() { RegisterItemClass<TRepdesc>(); }
