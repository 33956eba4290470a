/*
 * Answers the board's questions about instruments, report descriptions, calendar days and
 * chart-independent price rows by casting plain items to their record classes. An item of another
 * class gives false, an empty string or no action.
 */
#include "records/board_sources.h"

#include "records/calendar/repdesc.h"
#include "records/calendar/schedule.h"
#include "records/instrument/instr_hosts.h"
#include "records/instrument/instrument.h"
#include "records/valuation/mprice.h"

std::vector<TItem*> TRecordBoardSources::Instruments()
{
    const std::vector<TInstrument*>& all = AllInstruments();
    // The pointers are copied into a vector of the base type, as the two vector types do not
    // convert. The instruments themselves are not copied.
    return std::vector<TItem*>(all.begin(), all.end());
}

bool TRecordBoardSources::HasValuationPrice(TItem& item)
{
    auto* instrument = dynamic_cast<TInstrument*>(&item);
    if (!instrument)
        return false;
    const bool grouped = instrument->MarketGroup() != 0 ||
                         MarketFacts().GroupMarketGroup(instrument->Owner()) != 0;
    // The price is calculated only for an instrument with a market group, its own or that of its
    // owner group.
    return grouped && instrument->CalcMprice(0, 0, false) != 0;
}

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
    // Days come in the list's present order, so SortCalendar must run first when date order
    // matters. They are copied by value and outlive their records.
    for (TSchedule* day : TSchedule::Calendar())
        days.push_back({day->Date, static_cast<uint8_t>(day->Holiday)});
    return days;
}

void TRecordBoardSources::SetFirstMtableRow(TItem& row)
{
    if (auto* first = dynamic_cast<TMtable*>(&row))
        first->SetChangedMark(true);
}
