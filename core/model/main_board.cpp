/*
 * Holds the program's ownerless standard groups, finds records in them, and works out working days
 * from the calendar. CreateGroups fills FGroups; until then the instance lookups answer null. A
 * lookup goes through Group to the group's own search or a scan, and what the group does not know
 * about a record, such as its code, comes from the installed BoardSources. Working days use no
 * group: they sort the calendar held by BoardSources and walk a copy of it.
 */
#include "core/model/main_board.h"

#include "platform/host_slot.h"

#include "core/model/cur_user.h"
#include "core/values/date_time.h"
#include "core/model/group_host.h"
#include "core/model/session_link.h"
#include "core/model/item.h"
#include "core/model/item_group.h"
#include "core/columns/column.h"
#include "platform/codepage.h"
#include "core/model/session_values.h"

#include <QLocale>
#include <algorithm>
#include <cmath>

namespace {

struct TStandardGroup {
    uint32_t GID;
    int WndType;
};

// In this order the groups are made, and their first refreshes go out.
constexpr TStandardGroup standardGroups[] = {
    {19, 7},  // trade accounts
    {3, 11},  // organisations
    {4, 10},  // firms
    {5, 9},   // users
    {6, 17},  // message board
    {8, 5},   // foreign currencies
    {2, 1},   // markets
    {7, 18},  // trades schedule
    {9, 20},  // depository messages
    {11, 24}, // parameters of valuation groups
    {12, 26}, // non-active transit orders
    {10, 23}, // transit orders
    {21, 25}, // valuation prices table, filled by the workstation
    {13, 27}, // trading calendar days
    {14, 28}, // report descriptions
    {15, 29}, // market-maker obligations
    {16, 31}, // chart trade points
    {17, 32}, // chart history bars
    {22, 33}, // favourite instruments, filled by the workstation
    // Money accounts: without their group none could arrive or be made.
    {20, 6},
};

// These numbers repeat entries of standardGroups, and the resets and lookups use them instead of
// the table, so a change in one place must be made in both.
constexpr uint32_t kMarketsGID = 2;
constexpr uint32_t kOrgansGID = 3;
constexpr uint32_t kFirmsGID = 4;
constexpr uint32_t kUsersGID = 5;
constexpr uint32_t kRepdescGID = 14;
constexpr uint32_t kGrafGID = 16;
constexpr uint32_t kGrafHistGID = 17;
constexpr uint32_t kTrdAccGID = 19;
constexpr uint32_t kCashAccGID = 20;
constexpr uint32_t kMtableGID = 21;
constexpr int kGrafType = 31;
constexpr int kGrafHistType = 32;
constexpr int kMtableType = 25;
constexpr int kBoardObligationsType = 29;
constexpr int kMtableObjType = 86;

// The object types of the user classes.
bool IsUser(TItem& item)
{
    // FindUser passes over records of other types before it reads their login column.
    switch (item.ObjType()) {
    case 5: case 6: case 7: case 9: case 87: case 88: return true;
    default: return false;
    }
}

// Decoded to Unicode first, so that Cyrillic letters change case too; both sides of a comparison
// must go through here.
QString Upper(const std::string& text) { return QLocale().toUpper(codepage::FromCp1251(text)); }

std::vector<TCalendarDay> SortedCalendar()
{
    TMainBoard::SortSchedule();
    return BoardSources().Calendar();
}

// Packed dates compare in calendar order: 15 March 2024 gives 0x07E8030F, with the year above bit
// 16, the month in the next byte and the day in the lowest.
int32_t Pack(int year, int month, int day) { return (year << 16) | (month << 8) | day; }

} // namespace

namespace {

// Declared before the slot that takes it, so it is constructed first.
TBoardSources noRecords;
THostSlot<TBoardSources> installedSources{noRecords};

} // namespace

TBoardSources* SetBoardSources(TBoardSources* sources) { return installedSources.Install(sources); }

TBoardSources& BoardSources() { return installedSources(); }

// ---- the standard groups ---------------------------------------------------

int TMainBoard::IndexOfGroup(uint32_t gid) const
{
    for (size_t i = 0; i < FGroups.size(); ++i)
        if (FGroups[i]->GID() == gid)
            return static_cast<int>(i);
    return -1;
}

TItemGroup* TMainBoard::Group(uint32_t gid) const
{
    const int index = IndexOfGroup(gid);
    // The pointer is borrowed: FGroups keeps ownership, and a reset of that group leaves the
    // pointer dangling.
    return index < 0 ? nullptr : FGroups[index].get();
}

void TMainBoard::AddGroup(uint32_t gid, int wndType)
{
    // The group constructor raises on a GID already filed, so one held here is passed over;
    // calling CreateGroups again makes just the groups that are absent.
    if (IndexOfGroup(gid) >= 0)
        return;
    FGroups.push_back(std::make_unique<TItemGroup>(gid, wndType, nullptr));
}

void TMainBoard::CreateGroups()
{
    for (const TStandardGroup& g : standardGroups)
        AddGroup(g.GID, g.WndType);
}

void TMainBoard::DeleteGroups()
{
    // In reverse order of creation, one at a time: a group's destruction may
    // still look up the groups made before it.
    while (!FGroups.empty()) {
        // Taken out of the vector before it is destroyed at the end of the pass, so lookups made
        // by its destructor meet no empty slot.
        std::unique_ptr<TItemGroup> group = std::move(FGroups.back());
        FGroups.pop_back();
    }
}

void TMainBoard::ReplaceGroup(uint32_t gid, int wndType)
{
    const int index = IndexOfGroup(gid);
    if (index >= 0) {
        // The old group dies at the end of this block, which frees its GID for the AddGroup that
        // callers make next. Its slot is erased, not left null, because IndexOfGroup dereferences
        // each one.
        std::unique_ptr<TItemGroup> group = std::move(FGroups[index]);
        FGroups.erase(FGroups.begin() + index);
    }
    group_notices::TypeGroupRenewed(static_cast<uint8_t>(wndType));
}

void TMainBoard::ResetGraf()
{
    ReplaceGroup(kGrafGID, kGrafType);
    AddGroup(kGrafGID, kGrafType);
}

void TMainBoard::ResetGrafHist()
{
    ReplaceGroup(kGrafHistGID, kGrafHistType);
    AddGroup(kGrafHistGID, kGrafHistType);
}

void TMainBoard::RebuildMtable()
{
    if (TItemGroup::InFirstUpdate())
        return;
    ReplaceGroup(kMtableGID, kMtableType);
    AddGroup(kMtableGID, kMtableType);
    // Fetched only after AddGroup, since an earlier pointer would name the destroyed table.
    TItemGroup* table = Group(kMtableGID);

    TBoardSources& sources = BoardSources();
    for (TItem* instrument : sources.Instruments()) {
        if (!sources.HasValuationPrice(*instrument))
            continue;
        // The row carries its instrument's ID, so the table can be searched by that ID. Until Add
        // returns 0 the unique_ptr owns the row, and a refused one is destroyed here.
        std::unique_ptr<TItem> row(TItemReg::NewItem(kMtableObjType, instrument->ID(), table));
        if (row && table->Add(row.get()) == 0)
            row.release(); // the table owns it now
    }
    // Item does not check its index, hence the test for an empty table. Row 0 is the first in the
    // group's sort order, not necessarily the first added.
    if (table->GetCount() > 0)
        sources.SetFirstMtableRow(*table->Item(0));
}

void TMainBoard::ReopenNtrade()
{
    if (TItemGroup::InFirstUpdate())
        return;
    GroupHost().TypeRecordsReplaced(kBoardObligationsType);
}

void TMainBoard::SuperUpdate()
{
    // Without a connection and a login the request is dropped, not kept for later.
    if (ConnectionLink().IsConnected() && Session().IsLoggedOn)
        ConnectionLink().SendSuperUpdate();
}

// ---- lookups -----------------------------------------------------------------

TItem* TMainBoard::FindOrgan(uint32_t id) const
{
    TItemGroup* group = Group(kOrgansGID);
    return group ? group->FindItem(id) : nullptr;
}

TItem* TMainBoard::FindFirm(uint32_t id) const
{
    TItemGroup* group = Group(kFirmsGID);
    return group ? group->FindItem(id) : nullptr;
}

TItem* TMainBoard::FindMarket(uint32_t id) const
{
    TItemGroup* group = Group(kMarketsGID);
    return group ? group->FindItem(id) : nullptr;
}

TItem* TMainBoard::FindMarketByCode(const std::string& code) const
{
    TItemGroup* group = Group(kMarketsGID);
    if (!group)
        return nullptr;
    // The group is not searched by code but scanned in full, ignoring case; the first match wins.
    const QString wanted = Upper(code);
    for (int i = 0; i < group->GetCount(); ++i)
        if (Upper(BoardSources().MarketCode(*group->Item(i))) == wanted)
            return group->Item(i);
    return nullptr;
}

TItem* TMainBoard::FindUser(const std::string& nick) const
{
    TItemGroup* group = Group(kUsersGID);
    if (!group)
        return nullptr;
    for (int i = 0; i < group->GetCount(); ++i) {
        TItem* item = group->Item(i);
        if (!IsUser(*item))
            continue;
        // Unlike the code lookups, this compares exactly, case included.
        if (const TColumnRef login = item->FindCol(3); login && login->Contents() == nick)
            return item;
    }
    return nullptr;
}

TItem* TMainBoard::FindRepdesc(const std::string& code) const
{
    TItemGroup* group = Group(kRepdescGID);
    if (!group)
        return nullptr;
    const QString wanted = Upper(code);
    for (int i = 0; i < group->GetCount(); ++i)
        if (Upper(BoardSources().RepdescCode(*group->Item(i))) == wanted)
            return group->Item(i);
    return nullptr;
}

std::string TMainBoard::RepdescText(const std::string& code) const
{
    TItem* repdesc = FindRepdesc(code);
    return repdesc ? BoardSources().RepdescText(*repdesc) : "- unknown -";
}

uint32_t TMainBoard::CurUserFirmID() { return Session().CurUserFirmID; }
uint32_t TMainBoard::CurUserOrganID() { return Session().CurUserOrganID; }
// Found through the program-wide list, so no board instance is needed.
TItemGroup* TMainBoard::TrdAccGroup() { return TItemGroup::Find(kTrdAccGID); }
TItemGroup* TMainBoard::CashAccGroup() { return TItemGroup::Find(kCashAccGID); }

// ---- working days --------------------------------------------------------------

void TMainBoard::SortSchedule()
{
    BoardSources().SortCalendar();
}

int32_t TMainBoard::AddWorkDays(int32_t packedDate, int n)
{
    // Counts working days after the given date: from a Friday followed by a holiday Saturday and
    // Sunday, n = 1 gives Monday and n = 2 Tuesday. A date not in the calendar, or a calendar that
    // ends too soon, gives the date back unchanged.
    if (n == 0)
        return packedDate;
    bool found = false;
    int counter = 0;
    for (const TCalendarDay& day : SortedCalendar()) {
        // Tested before the date is matched, so the starting day itself is not counted.
        if (found && day.Holiday == 0 && ++counter == n)
            return day.Date;
        if (day.Date == packedDate) {
            found = true;
            counter = 0;
        }
    }
    return packedDate;
}

void TMainBoard::NextWorkDay(int n, int& year, int& month, int& day)
{
    // Here n is calendar days, and the result then moves forward to a working day: Thursday 14
    // March 2024 with n = 2 lands on Saturday 16, and if the calendar marks both weekend days as
    // holidays, the answer is Monday 18.
    TDateTime t = CurTradeDate() + n;
    DecodeDate(t, year, month, day);
    const int32_t p = Pack(year, month, day);

    bool found = false;
    for (const TCalendarDay& d : SortedCalendar()) {
        // Matched before the holiday test, the reverse of AddWorkDays, so the target day itself
        // can be the answer.
        if (d.Date == p)
            found = true;
        if (found && d.Holiday == 0) {
            year = d.Date >> 16;
            month = (d.Date >> 8) & 0xFF;
            day = d.Date & 0xFF;
            return;
        }
    }
    // Day 0 of the platform's dates, 30 December 1899, was a Saturday.
    auto weekday = [](TDateTime value) { return ((static_cast<int64_t>(std::floor(value)) % 7) + 7) % 7; };
    // Reached when the calendar lacks the date or has no working day from it on; only weekends are
    // skipped then. Remainder 0 is Saturday and 1 Sunday: day 45367, 16 March 2024, divides by 7
    // exactly and moves on to 45369.
    while (weekday(t) == 0 || weekday(t) == 1)
        t += 1;
    DecodeDate(t, year, month, day);
}

TMainBoard& Board()
{
    // Constructed at the first call, so it does not depend on the initialisation order of other
    // statics.
    static TMainBoard board;
    return board;
}
