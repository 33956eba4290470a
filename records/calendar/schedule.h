#pragma once
#include "core/model/item.h"

#include <cstdint>
#include <vector>

class TSchedule;

// What the administrator asks of a calendar day: its properties, or a new
// day (none); the day dialog answers with its modal result.  Without it
// nothing opens.
class TScheduleEvents {
public:
    virtual int DayWanted(TSchedule* day) = 0;

protected:
    ~TScheduleEvents() = default;
};
TScheduleEvents* SetScheduleEvents(TScheduleEvents* events);
TScheduleEvents* ScheduleEvents();

// One day of the trading calendar: a working day or a day off.  Every day
// (not the prototype) stands in one program-wide calendar list while it lives.
class TSchedule : public TItem {
public:
    static constexpr int16_t kObjType = 91;
    static constexpr uint8_t kWndType = 27;
    static constexpr uint32_t kGID = 13;

    explicit TSchedule(TOpList* opList);
    TSchedule(uint32_t id, TItemGroup* group);
    ~TSchedule() override;

    uint32_t Color() override;
    void SetupOptions() override;
    void SetupColumns() override;
    int16_t ObjType() override { return kObjType; }
    uint8_t WndType() override { return kWndType; }
    void EditDlg() override;

    // -1 when this day is earlier, 1 when later, 0 for the same date.
    int CompareByDate(const TSchedule& other) const;

    int32_t Date = 0;    // packed year << 16 | month << 8 | day
    int8_t Holiday = 0;  // 0 working day, 1 day off

    // The calendar list in its present order.
    static const std::vector<TSchedule*>& Calendar();
    static void SortCalendar();
};

void RegisterScheduleClass();
