#include "records/board_sources.h"

#include "records/calendar/repdesc.h"
#include "records/calendar/schedule.h"

std::string TRecordBoardSources::RepdescCode(TItem& item)
{
    auto* d = dynamic_cast<TRepdesc*>(&item);
    return d ? d->Code : std::string();
}

std::string TRecordBoardSources::RepdescText(TItem& item)
{
    auto* d = dynamic_cast<TRepdesc*>(&item);
    return d ? d->Desc : std::string();
}

void TRecordBoardSources::SortCalendar() { TSchedule::SortCalendar(); }

std::vector<TCalendarDay> TRecordBoardSources::Calendar()
{
    std::vector<TCalendarDay> days;
    for (TSchedule* day : TSchedule::Calendar())
        days.push_back({day->Date, static_cast<uint8_t>(day->Holiday)});
    return days;
}
