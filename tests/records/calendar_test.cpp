/*
 * Checks the day-off calendar, the working-day arithmetic built on it, and the lookup of report
 * texts by code. The fixture files day records into one group, and the static calls then read them
 * through the program-wide calendar. Days must therefore be filed before the arithmetic is asked.
 * A start date the calendar lacks comes back unchanged.
 */
#include "core/columns/column.h"
#include "core/model/main_board.h"
#include "records/calendar/repdesc.h"
#include "records/calendar/schedule.h"
#include "records_env.h"

namespace calendar_test {
namespace {

namespace {

// Year, month and day sit in descending bit order, so comparing the integers compares the dates;
// 13.03.2026 is 0x07EA030D.
constexpr int32_t Day(int y, int m, int d) { return (y << 16) | (m << 8) | d; }

class Calendar : public RecordsTest {
protected:
    TSchedule* AddDay(uint32_t id, int32_t date, int8_t kind)
    {
        // The group is made by the first day filed, so days stays null in a test that files none.
        if (!days)
            days = Group(TSchedule::kGID, TSchedule::kWndType);
        auto* day = New<TSchedule>(id, days);
        day->Date = date;
        day->Holiday = kind;
        EXPECT_EQ(days->Add(day), 0);
        return day;
    }
    TItemGroup* days = nullptr;
};

} // namespace

TEST_F(Calendar, CreateUpdateCarriesDateAndKindAndTheKindSetsMarkAndColour)
{
    // Bytes of a create update: the two placeholders are not in the mask.
    const Bytes body = {0x00, 0x0D, 0x03, 0xEA, 0x07, // date 13.03.2026
                        0x01, 0x01};                  // a day off
    auto frame = FrameOf(body);
    TLetter in(frame.get());
    TSchedule* day = AddDay(5, 0, 0);
    // The body has no mask of its own: the day fills it in for kind 2, and it is rewound so that
    // reading starts at its first field.
    day->Mask(in.Mask(), 2);
    in.Mask().SetPos(0);
    day->ReadFrom(in, 2);
    EXPECT_EQ(day->Date, Day(2026, 3, 13));

    struct Case { int8_t kind; const char* mark; uint32_t colour; };
    // Kind 7 looks the same as kind 1, so what counts is being nonzero.
    for (Case c : {Case{0, "-", 0u}, Case{1, "+", 0x0000FFu}, Case{7, "+", 0x0000FFu}}) {
        day->Holiday = c.kind;
        EXPECT_EQ(day->FindCol(57)->Contents(), c.mark) << int(c.kind);
        EXPECT_EQ(day->Color(), c.colour) << int(c.kind);
    }
    EXPECT_EQ(day->FindCol(70)->Contents(), "13.03.2026");
}

TEST_F(Calendar, WorkingDaysSkipTheCalendarsDaysOffInDateOrder)
{
    // Filed out of order; the 14th and 15th are days off.
    AddDay(1, Day(2026, 3, 16), 0);
    AddDay(2, Day(2026, 3, 13), 0);
    AddDay(3, Day(2026, 3, 15), 1);
    AddDay(4, Day(2026, 3, 14), 1);
    AddDay(5, Day(2026, 3, 17), 0);
    EXPECT_EQ(TMainBoard::AddWorkDays(Day(2026, 3, 13), 1), Day(2026, 3, 16));
    EXPECT_EQ(TMainBoard::AddWorkDays(Day(2026, 3, 13), 2), Day(2026, 3, 17));
    // Past the calendar's end, and a date it does not hold: the date itself.
    EXPECT_EQ(TMainBoard::AddWorkDays(Day(2026, 3, 13), 3), Day(2026, 3, 13));
    EXPECT_EQ(TMainBoard::AddWorkDays(Day(2026, 4, 1), 1), Day(2026, 4, 1));

    // A destroyed day leaves the calendar.
    days->Remove(2, true);
    // Record 2 was 13 March, the start date itself, so the next call hands that date back.
    EXPECT_EQ(TSchedule::Calendar().size(), 4u);
    EXPECT_EQ(TMainBoard::AddWorkDays(Day(2026, 3, 13), 1), Day(2026, 3, 13));
}

TEST_F(Calendar, ReportDescriptionsAreFoundByCode)
{
    TMainBoard board;
    board.AddGroup(TRepdesc::kGID, TRepdesc::kWndType);
    auto* desc = New<TRepdesc>(9, TItemGroup::Find(TRepdesc::kGID));
    desc->Code = "r1";
    desc->Desc = W("Отчёт");
    TItemGroup::Find(TRepdesc::kGID)->Add(desc);
    EXPECT_EQ(board.RepdescText("R1"), W("Отчёт"));
    EXPECT_EQ(board.RepdescText("r2"), "- unknown -");

    board.DeleteGroups();
}

}  // namespace
}  // namespace calendar_test
