/*
 * Passes what the quote, account and order records report on to the main window, keeping no state
 * but the reference to the form. The quote book is looked up by window type and instrument id, and
 * windows are opened through the form's ShowChild.
 */
#include "ui/main/main_record_windows.h"

#include "session/request.h"
#include "exchange/ui/exchange_commands.h"
#include "records/instrument/instr_hosts.h"
#include "records/quote/quot.h"
#include "ui/main/main_form.h"
#include "windows/mdi_child.h"

namespace {
constexpr int kTransitWndType = 23;
} // namespace

bool TMainRecordWindows::IsOpen(uint32_t gid) { return FForm.Child(TQuot::kWndType, gid) != nullptr; }

void TMainRecordWindows::AuctionTextChanged(uint32_t gid, const std::string& text, bool fixing, bool clear)
{
    // With no book open for the id the text is dropped here; an open one is repainted after its
    // text changes.
    if (TMDIChild* child = FForm.Child(TQuot::kWndType, gid)) {
        child->SetAuctionText(text, fixing, clear);
        child->FormPaint();
    }
}

void TMainRecordWindows::GroupOpened(uint8_t wndType, TItemGroup* group)
{
    FForm.ShowChild(wndType, group, 0, 0);
}

void TMainRecordWindows::PosAccChanged(TPosAcc& account)
{
    if (FForm.Exchange)
        FForm.Exchange->PosAccChanged(account);
}

void TMainRecordWindows::TransitArrived()
{
    // The form's notice comes before the market event.
    FForm.NewTransitNotice();
    InstrMainHost().MarketEvent(TMarketEvent::TransitArrived);
}

void TMainRecordWindows::TransitOrdersWanted() { FForm.ShowChild(kTransitWndType, nullptr, 0, 0); }

void TMainRecordWindows::TransitReport(uint32_t number) { TRequest().ProcTransitReport(int32_t(number)); }
