#pragma once
#include "tradeapi/Vornalis.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class TItem;
class TOrder;

// The order forms the order records are entered and shown in.
enum class TOrderForm { Order, BOrder, Direct, Repo, DirSat, RepoSat, Transit };

// A create request of the user's that the server refused: the form it was
// entered in, its instrument, and a copy of the values it carried (none
// where the form keeps its own: repo and transit orders).
struct TRefusedOrder {
    TOrderForm Form = TOrderForm::Order;
    uint32_t InstrumentID = 0;
    std::shared_ptr<TItem> Values;
};

// What the user asks of the order and transit records, and what happens to
// the orders the user entered; the trading dialogs answer.  The base is a
// program without them: nothing shows, a question that needs the user is
// answered no, and a refusal is left at its notice.
class TOrderEvents {
public:
    virtual ~TOrderEvents() = default;
    // The user asked for the order's properties (modify: to change it, the
    // market maker's command).
    virtual void PropertiesWanted(TOrderForm /*form*/, TItem& /*order*/, bool /*modify*/) {}
    // The user asked to answer the offer; true when the answer declines it.
    virtual bool OfferAnswerWanted(TOrderForm /*form*/, TItem& /*offer*/) { return false; }
    // The user asked to reject an order that waits for confirmation; true
    // when the user agrees.
    virtual bool RejectionAgreed(TItem& /*order*/) { return false; }
    // The user asked for a new order of the instrument, without a quote line.
    virtual void NewOrder(TItem& /*instrument*/) {}
    // The server refused an order the user entered.  It is reported while
    // the answer letter is handled: whatever asks the user runs after it.
    virtual void OrderRefused(const TRefusedOrder& /*refused*/) {}
};
TOrderEvents* SetOrderEvents(TOrderEvents* events); // none restores the base
TOrderEvents& OrderEvents();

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
