#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TItem;
class TItemGroup;

// A day of the trading calendar: its packed date (year << 16 | month << 8 |
// day) and its kind (0 working day, 1 day off).
struct TCalendarDay {
    int32_t Date = 0;
    uint8_t Holiday = 0;
};

// What the group root reads of records whose classes live in the records
// layer above it.  The records layer installs its implementation once at
// start-up (SetBoardSources); the base class reads as nothing: no market or
// report-description code matches, the calendar is empty and no instrument
// has a valuation price.
class TBoardSources {
public:
    virtual ~TBoardSources() = default;
    virtual std::string MarketCode(TItem& /*market*/) { return {}; }
    virtual std::string RepdescCode(TItem& /*repdesc*/) { return {}; }
    virtual std::string RepdescText(TItem& /*repdesc*/) { return {}; }
    // Orders the calendar list by date.
    virtual void SortCalendar() {}
    // The calendar list, in its order.
    virtual std::vector<TCalendarDay> Calendar() { return {}; }
    // Every instrument, in creation order.
    virtual std::vector<TItem*> Instruments() { return {}; }
    // The instrument has a valuation group (its own or its group's) and a
    // valuation price other than 0.
    virtual bool HasValuationPrice(TItem& /*instrument*/) { return false; }
    // The first valuation row's mark.
    virtual void SetFirstMtableRow(TItem& /*row*/) {}
};

// Installs the implementation (none restores the base); the caller keeps it alive.
TBoardSources* SetBoardSources(TBoardSources* sources);
TBoardSources& BoardSources();

// The root of the standard groups: made after each logon, destroyed at
// logout with every record and every group a record owns.  One board serves
// the whole run (Board()).
class TMainBoard {
public:
    TMainBoard() = default;
    // The groups must have been destroyed before (DeleteGroups).
    ~TMainBoard() = default;
    TMainBoard(const TMainBoard&) = delete;
    TMainBoard& operator=(const TMainBoard&) = delete;

    int IndexOfGroup(uint32_t gid) const;
    void AddGroup(uint32_t gid, int wndType);
    void CreateGroups();
    void DeleteGroups();
    const std::vector<std::unique_ptr<TItemGroup>>& Groups() const { return FGroups; }

    // Rebuilds of the groups the workstation fills or resets itself.
    void ResetGraf();
    void ResetGrafHist();
    void RebuildMtable();
    void ReopenNtrade();
    void SuperUpdate();

    TItem* FindOrgan(uint32_t id) const;
    TItem* FindFirm(uint32_t id) const;
    TItem* FindMarket(uint32_t id) const;
    TItem* FindMarketByCode(const std::string& code) const;
    TItem* FindUser(const std::string& nick) const;
    TItem* FindRepdesc(const std::string& code) const;
    std::string RepdescText(const std::string& code) const;
    static uint32_t CurUserFirmID();
    static uint32_t CurUserOrganID();
    static TItemGroup* TrdAccGroup();
    static TItemGroup* CashAccGroup();

    // Working days over the trading calendar.
    static void SortSchedule();
    // The n-th working day after the date; the date itself when n is 0, the
    // date is not in the calendar or the calendar ends first.
    static int32_t AddWorkDays(int32_t packedDate, int n);
    // The first working day from the trading day plus n days; beyond the
    // calendar, the first day from there that is not a Saturday or Sunday.
    static void NextWorkDay(int n, int& year, int& month, int& day);

private:
    TItemGroup* Group(uint32_t gid) const;
    void ReplaceGroup(uint32_t gid, int wndType);

    std::vector<std::unique_ptr<TItemGroup>> FGroups; // in creation order
};

// The program's one board.
TMainBoard& Board();
