/*
 * Holds the trading calendar as day records that enter a shared list when built with an ID and
 * leave it when destroyed. The list keeps arrival order until SortCalendar is called, so readers
 * who need date order must sort first, and again after new days arrive.
 */
#include "records/calendar/schedule.h"

#include "platform/host_slot.h"

#include "core/columns/column_number.h"
#include "core/options/option_kinds.h"
#include "core/wire/letter.h"

#include <algorithm>

namespace {

THostSlot<TScheduleEvents> scheduleEvents;

// Never destroyed: registries may destroy their prototypes after the
// function statics at the end of the run.
std::vector<TSchedule*>& CalendarList()
{
    static auto* list = new std::vector<TSchedule*>;
    return *list;
}

} // namespace

TScheduleEvents* SetScheduleEvents(TScheduleEvents* e) { return scheduleEvents.Install(e); }
TScheduleEvents* ScheduleEvents() { return scheduleEvents.Get(); }

TSchedule::TSchedule(TOpList* opList) : TItem(opList) {}

TSchedule::TSchedule(uint32_t id, TItemGroup* group) : TItem(id, group)
{
    CalendarList().push_back(this);
}

TSchedule::~TSchedule()
{
    auto& list = CalendarList();
    // A prototype was never put in the list. The remove-erase pair then finds nothing and leaves
    // the list unchanged.
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

uint32_t TSchedule::Color() { return Holiday != 0 ? 0x0000FFu : 0u; }

void TSchedule::SetupOptions()
{
    TItem::SetupOptions();
    // The date travels only in create updates: a change carries the kind.
    AddOption(new TDateOption(&TSchedule::Date, 2, kSent));
    AddOption(new TRadioOption(&TSchedule::Holiday, 14, kSent));
}

void TSchedule::SetupColumns()
{
    AddColumn(new TDateColumn(70, 0xFFFFFFFFu, &Date));
    AddColumn(new TCharColumn(57, 0xFFFFFFFFu, &Holiday, "-+"));
}

void TSchedule::EditDlg()
{
    if (scheduleEvents.Get())
        scheduleEvents.Get()->DayWanted(this);
}

int TSchedule::CompareByDate(const TSchedule& other) const
{
    // The year sits in the highest bits, then month and day, so plain integer order is date order:
    // 31 December 2024 packs to 132647967 and 1 January 2025 to 132710657.
    return Date < other.Date ? -1 : (Date > other.Date ? 1 : 0);
}

// This is the live list, not a copy: creating, destroying or sorting days during a walk over it
// invalidates the iterators.
const std::vector<TSchedule*>& TSchedule::Calendar() { return CalendarList(); }

void TSchedule::SortCalendar()
{
    auto& list = CalendarList();
    // Days with the same date keep their relative order. The test must stay a strict "less than",
    // as the sort requires.
    std::stable_sort(list.begin(), list.end(),
                     [](TSchedule* a, TSchedule* b) { return a->CompareByDate(*b) < 0; });
}

void RegisterScheduleClass() { RegisterItemClass<TSchedule>(); }
