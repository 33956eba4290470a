#pragma once
#include "tradeapi/Vornalis.h"

#include <cstdint>
#include <optional>
#include <string>

class TItem;
class TOrder;

// The order forms the order records hand themselves to.
enum class TOrderForm { Order, BOrder, Direct, Repo, DirSat, RepoSat, Transit };

// What the order and transit records ask of the order dialogs.  The base is
// a program without them: no form opens (Cancel), no retry is pending, and a
// question that needs the user is answered no.
class TOrderDlgHost {
public:
    virtual ~TOrderDlgHost() = default;
    // Hands the instrument and the record (either may be none) to the form,
    // which shows the record when it opens.
    virtual void Bind(TOrderForm /*form*/, TItem* /*instrument*/, TItem* /*record*/) {}
    // Opens the form modally with its mode arguments; the modal result.
    virtual int ShowModal(TOrderForm /*form*/, int /*a*/, int /*b*/, int /*c*/, int /*d*/) { return 2; }
    virtual bool RetryFlag(TOrderForm /*form*/) { return false; }
    virtual void SetRetryFlag(TOrderForm /*form*/, bool /*on*/) {}
    // The repo form: the sector is one of automatic repo; its date edits.
    virtual void SetRepoKred(bool /*kred*/) {}
    virtual void EnableRepoDates() {}
    // The plain question before an order is rejected: true to go on.
    virtual bool AskRejectOrder() { return false; }
    // The instrument's order entry without a quote line.
    virtual void NewOrder(TItem& /*instrument*/) {}
    // The instrument's order entry prefilled from a transit order.
    virtual void NewOrderFrom(TItem& /*instrument*/, int /*direction*/, double /*price*/,
                              uint32_t /*quantity*/, uint32_t /*trdAccId*/, uint32_t /*autoRepoId*/,
                              uint32_t /*transitId*/, int32_t /*expDate*/, int /*show*/) {}
};
TOrderDlgHost* SetOrderDlgHost(TOrderDlgHost* host); // none restores the base
TOrderDlgHost& OrderDlgHost();

// A user-action record of a created, removed or declined order.
struct TOrderLogRecord {
    enum Kind { RmvLim, RmvDir, RmvRep, DclnDir, DclnRep, CrtLim, CrtTrd } What = RmvLim;
    std::string Serial;
    int Direction = 0;
    std::string Instrument;
    std::string Quantity;
    std::string Price;
    std::string Account;   // removals and creations
    std::string Firm;      // direct and repo: the counterparty (removal) or sender (decline)
    std::string User;
    std::string ClosePrice; // repo only
    int32_t CloseDate = 0;  // repo only
};

// What the order records read of records that other units build and of the
// main window.  The base reads the firm and user records, tells the quote
// lines and writes the user-action records; for the rest it is a program
// without them: the transit alert shows nothing.
class TOrderSources {
public:
    virtual ~TOrderSources() = default;
    // The quote-book line recomputes its own quantities and then adds a and b
    // when the order counts.
    virtual void QuotChange(TItem& line, uint32_t a, uint32_t b, TOrder& order);
    // The nick of a firm record.
    virtual std::string FirmNick(TItem& firm);
    // The firm of the logged-on user's record; none while it is not known.
    virtual std::optional<uint32_t> CurUserRecordFirm();
    virtual void WriteLog(const TOrderLogRecord& record);
    // A transit order to the user's firm arrived.
    virtual void TransitArrived() {}
    // The user asked, at a transit order's arrival, to see the transit
    // orders.
    virtual void TransitOrdersWanted() {}
    // Asks the server for the report of the transit order.
    virtual void TransitReport(uint32_t /*number*/) {}
};
TOrderSources* SetOrderSources(TOrderSources* sources); // none restores the base
TOrderSources& OrderSources();

// One signature block of a signed text.
struct TSignBlock {
    std::string Time, Nick, Name, Firm;
    std::string Hex[4];
};

// The program's user signer, which the security layer installs.  The base
// is a program without one: nothing can be signed, so it raises and no
// request is built.
class TOrderSigner {
public:
    virtual ~TOrderSigner() = default;
    // Sets the signer's identity from the logged-on user and signs the text
    // as block 1; a failure raises the signer's exception.
    virtual TSignBlock SignText(const std::string& text);
};
TOrderSigner* SetOrderSigner(TOrderSigner* signer); // none restores the base
TOrderSigner& OrderSigner();
