#include "ui/main/main_record_windows.h"

#include "exchange/ui/exchange_commands.h"
#include "records/quote/quot.h"
#include "ui/main/main_form.h"
#include "windows/mdi_child.h"

TMainRecordWindows::TMainRecordWindows(TMainForm& form) : FForm(form)
{
    SetQuoteWindows(this);
    SetAccountHost(this);
}

TMainRecordWindows::~TMainRecordWindows()
{
    SetQuoteWindows(nullptr);
    SetAccountHost(nullptr);
}

bool TMainRecordWindows::IsOpen(uint32_t gid) { return FForm.Child(TQuot::kWndType, gid) != nullptr; }

void TMainRecordWindows::SetAuctionText(uint32_t gid, const std::string& text, bool fixing, bool clear)
{
    if (TMDIChild* child = FForm.Child(TQuot::kWndType, gid)) {
        child->SetAuctionText(text, fixing, clear);
        child->FormPaint();
    }
}

void TMainRecordWindows::ShowChild(uint8_t wndType, TItemGroup* group)
{
    FForm.ShowChild(wndType, group, 0, 0);
}

void TMainRecordWindows::PosAccChanged(TPosAcc& account)
{
    if (FForm.Exchange)
        FForm.Exchange->PosAccChanged(account);
}
