/*
 * Tells the user which of the library's tables has run out of room. A binding calls Refused for
 * the table; the method reads that table's record count from the same binding, writes a long text
 * to the system log and passes a short one to the installed notice host.
 */
#include "exchange/library_full.h"

#include "core/log/syslog.h"
#include "exchange/vornalis_dll.h"
#include "platform/host_slot.h"

namespace {

TLibraryNoticeHost noHost;
THostSlot<TLibraryNoticeHost> host{noHost};

struct TTableNames {
    const char* table;    // "the library's <table> table"
    const char* records;  // "only the first N <records>"
};

// Indexed by the value of TLibraryTable, so the rows must keep the enum's order: Deals is 3 and
// picks the "deal" row. A new table needs a row here, a case in Refused and a larger Reported
// array.
constexpr TTableNames kNames[] = {
    {"instrument", "instruments"},
    {"order", "orders"},
    {"repo obligation", "repo obligations"},
    {"deal", "deals"},
    {"transit order", "transit orders"},
};

} // namespace

TLibraryNoticeHost* SetLibraryNoticeHost(TLibraryNoticeHost* h) { return host.Install(h); }
TLibraryNoticeHost& LibraryNoticeHost() { return host(); }

void TLibraryFullReport::Refused(TLibraryTable table)
{
    const auto i = static_cast<size_t>(table);
    if (Reported[i])
        return;
    // Set before the texts go out, so a refusal that arrives during the notice finds the table
    // already reported.
    Reported[i] = true;
    int32_t held = 0;
    switch (table) {
    case TLibraryTable::Instruments: held = Dll.getInstrumentCount(); break;
    case TLibraryTable::Orders: held = Dll.getOrderCount(); break;
    case TLibraryTable::RepoInfos: held = Dll.getRepoInfoCount(); break;
    case TLibraryTable::Deals: held = Dll.getDealCount(); break;
    case TLibraryTable::Transits: held = Dll.getTransitCount(); break;
    }
    const std::string count = std::to_string(held);
    SysLog(std::string("The trading API library's ") + kNames[i].table
           + " table is full: outside programs see only the first " + count + " "
           + kNames[i].records + "; the workstation keeps them all");
    host().LibraryTableFull(std::string("API library: ") + kNames[i].table + " table full (" + count
                           + ")");
}
