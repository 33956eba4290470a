#pragma once
#include "records/accounts/acc_hosts.h"
#include "records/orders/order_hosts.h"
#include "records/quote/quot_hosts.h"

class TMainForm;

// The main window's grid windows as the quote lines and the accounts reach
// them: the quote book's auction caption, the position accounts' window, and
// a new transit order's alert, sound and window and its report request.
class TMainRecordWindows : public TQuoteWindows, public TAccountHost, public TOrderSources {
public:
    explicit TMainRecordWindows(TMainForm& form) : FForm(form) {}
    TMainRecordWindows(const TMainRecordWindows&) = delete;
    TMainRecordWindows& operator=(const TMainRecordWindows&) = delete;
    bool IsOpen(uint32_t gid) override;
    void AuctionTextChanged(uint32_t gid, const std::string& text, bool fixing, bool clear) override;
    void GroupOpened(uint8_t wndType, TItemGroup* group) override;
    void PosAccChanged(TPosAcc& account) override;
    // The alert on the status bar and the transit sound.
    void TransitArrived() override;
    void TransitOrdersWanted() override;
    void TransitReport(uint32_t number) override;

private:
    TMainForm& FForm;
};
