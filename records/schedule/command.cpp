/*
 * Builds the trading schedule's command records and keeps one program-wide list of them. The
 * ID-and-group constructor enters a record in the list and the destructor takes it out, so List()
 * holds living commands in arrival order. The setup methods bind a record's fields to options and
 * columns, and ReadFrom re-sorts a row whose time has changed. Adding and editing go to the
 * installed TCommandEvents.
 */
#include "records/schedule/command.h"

#include "platform/host_slot.h"

#include "core/columns/column_link.h"
#include "core/columns/column_number.h"
#include "core/columns/column_state.h"
#include "core/options/option_kinds.h"

#include <algorithm>

namespace {

constexpr uint32_t kCommandAll = 0xFFFFFFFFu;
THostSlot<TCommandEvents> commandEvents;

// Never destroyed: registries may destroy their prototypes after the
// function statics at the end of the run.
std::vector<TCommand*>& Commands()
{
    static auto* list = new std::vector<TCommand*>;
    return *list;
}

} // namespace

TCommandEvents* SetCommandEvents(TCommandEvents* e) { return commandEvents.Install(e); }
TCommandEvents* CommandEvents() { return commandEvents.Get(); }

TCommand::TCommand(uint32_t id, TItemGroup* group) : TItem(id, group)
{
    // Column 71 shows Time, packed so that plain integers order as times do: 10:30 is 663040 and
    // 11:00 is 720896.
    SetSortCol(71);
    Commands().push_back(this);
}

TCommand::~TCommand()
{
    auto& list = Commands();
    // A prototype was never entered, so nothing matches and nothing is erased. Code walking List()
    // must not delete commands on the way, because this shifts the later entries.
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

const std::vector<TCommand*>& TCommand::List() { return Commands(); }

void TCommand::SetupOptions()
{
    TItem::SetupOptions();
    AddOption(new TIDOption(&TCommand::ObjID, 3, kSent));
    AddOption(new TTimeOption(&TCommand::Time, 15, kSent));
    AddOption(new TBoolOption(&TCommand::Vis, 15, kSent));
    AddOption(new TCharOption(&TCommand::Action, 3, kSent));
    AddOption(new TBoolOption(&TCommand::DisabledFlag, 15, kSent));
    AddOption(new TCharOption(&TCommand::AucType, 15, kSent));
    AddOption(new TBoolOption(&TCommand::CupTrade, 15, kSent));
    AddOption(new TDateOption(&TCommand::PayDate, 15, kSent));
    AddOption(new TIntOption(&TCommand::Percent, 15, kSent));
    AddOption(new TBoolOption(&TCommand::OrdCnf, 15, kSent));
    AddOption(new TIntOption(&TCommand::MinsCnf, 15, kSent));
    AddOption(new TRadioOption(&TCommand::CD, 15, kSent));
    AddOption(new TRadioOption(&TCommand::TradeOrders, 15, kSent));
    AddOption(new TBoolOption(&TCommand::Negative, 15, kSent));
    AddOption(new TIntOption(&TCommand::FrMin, 15, kSent));
}

void TCommand::SetupColumns()
{
    AddColumn(new TTimeColumn(71, kCommandAll, &Time));
    // ObjWndType() is pure virtual in TCommand, so this setup must not be called from TCommand's
    // constructor.
    AddColumn(new TLinkColumn(27, 15, ObjWndType(), &ObjID, 2, kCommandAll));
    AddColumn(new TActionColumn(reinterpret_cast<const int8_t*>(&Action), kCommandAll));
}

void TCommand::ReadFrom(TLetter& letter, uint32_t flag)
{
    // Taken before the base call, which may overwrite Time.
    const int32_t before = Time;
    TItem::ReadFrom(letter, flag);
    // A new time moves the row, so the schedule stays in time order.
    if (flag == 8 && Time != before)
        Resort();
}

void TCommand::AddItem(int64_t)
{
    if (commandEvents.Get())
        commandEvents.Get()->CommandWanted(nullptr);
}

void TCommand::EditDlg()
{
    if (commandEvents.Get())
        commandEvents.Get()->CommandWanted(this);
}

void RegisterCommandClasses()
{
    RegisterItemClass<TInstrCmd>();
    RegisterItemClass<TSectorCmd>();
    RegisterItemClass<TMarketCmd>();
}
