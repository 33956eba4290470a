#pragma once
#include "core/values/deadline.h"
#include "core/values/fix.h"
#include "core/options/option_kinds.h"
#include "core/values/on_demand.h"
#include "core/values/short_text.h"
#include "core/columns/price_instrument.h"
#include "records/instrument/instr_blocks.h"
#include "records/instrument/trade_params.h"
#include "records/market/instr_owner.h"
#include "tradeapi/Vornalis.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class TInstrChart;
class TInstrOrder;
struct TMpriceRow;
struct TTransitEntry;

// The eight flag characters of an instrument, by position.
enum TInstrFlag : int {
    ifBlocked = 0,   // 1 = blocked
    ifOrderDeny = 1, // 0 all allowed, 1 no sells, 2 no buys, 3 none
    ifShowDiscl = 2, // show the placement warning
    iftplusn = 3,    // settlement "T + n"
    ifDatesBase = 4, // the coupon schedule is used
    ifRazm = 5,      // the volume is the quantity (placement)
    ifObrat = 6,     // quote lines are ordered the other way
    ifVolDoh = 7,    // prices are entered as yields
};

// A security traded on the exchange: its names and codes, trading state,
// market data of the day, coupon and valuation parameters and trading
// parameters.  It owns six child groups (deals, orders, quote-book lines,
// non-active orders, direct quotes, trading sessions).  Its options are 2
// placeholders, 78 fields and the 48 trading parameters: 128, the whole
// field mask.
class TInstrument : public TInstrOwner, public TPriceInstrument {
public:
    explicit TInstrument(TOpList* opList);
    TInstrument(uint32_t id, TItemGroup* group);
    ~TInstrument() override;

    bool Ready() override;
    uint32_t Color() override;
    void SetupOptions() override;
    void SetupColumns() override;
    // 1 with the clearing columns, which instruments of clearing sectors show.
    int LayoutKey() override;
    TItem* Instrument() override { return this; }
    uint8_t WndType() override { return 4; }
    uint8_t ChildWndType() override { return 0; }
    void ReadFrom(TLetter& letter, uint32_t flag) override;
    void Assign(TItem* other) override;
    void Received() override;
    void SetActive(uint8_t active) override;
    void OpenChild() override;
    std::string ChildCaption() override;
    void DoCommand(int command) override;
    void AddItem(int64_t windowGID) override;
    std::string CmdText(int command) override;
    void RefreshChildren() override;
    uint32_t CmdMask() override { return 0x2F000F05; }
    virtual TFix2 ScaledVolume(double price, double quantity);

    // ---- actions and their enable predicates --------------------------------------
    virtual void Buy();
    virtual void Sell();
    virtual void BOrder();
    virtual void DirOrder();
    virtual void RepoOrder();
    virtual void DelOwnOrders();
    virtual void SetState18();
    virtual void SetState3();
    virtual void SetState27();
    virtual void Pause();
    virtual void Resume();
    virtual void SetState1();
    virtual bool CanBuy();
    virtual bool CanSell();
    virtual bool CanDirOrder();
    virtual bool CanRepoOrder();
    virtual bool CanDelOwnOrders();
    virtual bool CanSetState18();
    virtual bool CanSetState3();
    virtual bool CanPause();
    virtual bool CanResume();
    virtual bool CanSetState1();

    // ---- states and requests ----------------------------------------------------------
    // Sends the change request that asks the server for the state.
    void RequestState(uint8_t code);
    // The state a pause or a resume asks for in the state; 0 for none.
    static uint8_t PausedState(uint8_t state);
    static uint8_t ResumedState(uint8_t state);
    // Paused auction states: 21, 22 and 23.
    static bool IsPausedAuction(uint8_t state);
    // Order entry: the order, repo or transit dialog with the quote line.
    void NewOrder(TItem* line);
    // The same, prefilled from a transit order; 1 when the dialog returned
    // 1 (or an i-trader got the transit dialog), else 0.
    int NewOrderFrom(const TTransitEntry& entry);
    // The transit dialog; direction -1 none, 0 buy, 1 sell.
    void NewTransit(int direction, TItem* line = nullptr);
    // Withdraws the orders at the price: market orders, or the others.
    void RemoveOrdersAt(bool market, double price);
    // Moves the fixing price one step from the first quote line.
    void FixingStep();

    // ---- updates and publication ----------------------------------------------------
    // The record the trading API library keeps for the instrument.
    TDllInstrument LibraryRecord();
    void PublishInstrument();
    // Answers an outside program's quote-list request.
    void PutShortQuots();
    // The sums of the user's own orders at the price, for the quote book;
    // the instrument is offered to the library again (OfferAgain).
    void OwnQuantityAt(uint32_t& quantity, uint32_t& rest, double price);
    // Confirmation and withdrawal of an order an outside program names.
    void ConfExternOrder(uint32_t number, uint32_t ownNumber);
    void DelExternOrder(uint32_t number, uint32_t ownNumber);
    std::string NetChangeText() const;
    void UpdateColor();
    // Whole days from the trading day to the closing date; 0 without one.
    int32_t DaysToCloseNow() const;
    void ShowChart();
    void AddGrafTrade(double price, int32_t quantity, int32_t time);
    void AddGrafHistBar(double maximum, double minimum, double opening, double closing,
                        double market, int32_t quantity, int32_t date);

    // ---- the market tree and the fields ------------------------------------
    TItem* Market() const;  // the owner of the sector
    TItem* Sector() const;  // the owner of the instrument's group
    bool Blocked() const { return Flags[ifBlocked] != 0; }
    bool IsObrat() override { return Flags[ifObrat] != 0; }
    bool IsRazm() const { return Flags[ifRazm] != 0; }
    bool HasDatesBase() const { return Flags[ifDatesBase] != 0; }
    bool IsVolDoh() const { return Flags[ifVolDoh] != 0; }
    int8_t CuponYear() const { return Params.CuponYear; }
    uint32_t MarketGroup() const { return Params.MarketGroupI; }
    uint8_t VisualPrecision() const { return Params.VisualPrecision; }
    double BaseRate() const { return Bond().koeff0; }
    // The price with the display precision.
    std::string PriceText(double price) const;
    // What the order dialogs append to their price label: nothing.
    std::string PriceHint(int direction, double price) const;
    // With first set, the first line of the quote book; otherwise the first
    // line whose positive price equals the price within 0.00001.
    TItem* FindQuot(double price, bool first) const;
    // The direct-quote line of the firm.
    TItem* FindFirmDirQuot(uint32_t firmId) const;
    // Marks the instrument as a favourite or not, and saves the choice.
    void SetFavouriteInstr(bool on);
    // Auction states: 18, 19, 20, 25 and 26.
    static bool IsFrankAuction(uint8_t state);

    // ---- price and yield arithmetic ------------------------------------------
    // The dirty price for a yield in percent; 0 when it cannot be computed.
    double PriceFromDohod(double yield);
    // The yield in percent for a clean price; 0 when it cannot be computed.
    double DohodFromPrice(double price) override;
    // The same, with no value when the conversion fails (no convergence, a
    // zero divisor, a result that is no number).
    std::optional<double> TryPriceFromDohod(double yield);
    std::optional<double> TryDohodFromPrice(double price);
    // The value that answers a price or yield request of the trading API
    // library (the price of a yield less the accrued interest, or the yield
    // of a price); 0 when the conversion fails, which withdraws the request
    // so that its asker learns of the failure.
    double LibraryAnswer(double yield, double price);
    // The valuation price rounded to 4 decimals; 0 when there is none.
    double CalcMprice(int32_t afterDate, int term, bool noDiscount);
    const TMpriceRow* FindMprice();
    double IndexCoeff();
    // The quantity factor of SWIFT messages.
    double KorrSwiftCntFactor() const;
    // Money volumes, cut after the third decimal.
    double CalcVolume(double quantity, double price);
    double CalcPriceVolume(double quantity, double price);
    double CalcKursVolume(double quantity, double price);
    double CalcRazmVolume(double quantity);
    // The typed coupon schedule becomes the working text; the stored form is
    // returned.
    std::string EncodeDates(const std::string& typedText);
    // The working form of a stored schedule.
    static std::string DecodeDates(const std::string& storedText);
    // The working schedule anew from the stored one.
    void DecodeSchedule();
    // The number of entries of the working schedule; 0 without DatesBase.
    int DatesCount() const;
    // The packed payment date of entry i (from 1); 0 outside the entries.
    int32_t DatesEntry(int i) const;

    // ---- what the price columns read ---------------------------------------------
    int PricePrecision() override;
    bool PricesAreYields() override { return Params.Dohod != 0; }
    double OpeningYieldField() override { return Extra().ExtraPrice1; }
    uint8_t PriceCalcWay() override { return uint8_t(Params.PriceCalcWay); }
    uint32_t Atom() override { return Params.Atom; }
    int32_t RepoTermDays() override { return KredDays; }
    bool OnKredMarket() override;

    // ---- fields -----------------------------------------------------------------
    // Widest first, so that a market of thousands of instruments keeps no
    // padding; the option list (SetupOptions) gives the order on the wire.
    // The texts are one word each: most are empty or a few characters.
    // (Full names and Name are the owner's fields.)  The fields few
    // instruments set lie in blocks made when one of them is set: read them
    // through Extra(), Bond(), Settle() and Placing(), and write them through
    // the block's Make().
    TVP LastDeal;
    TVP MinDeal;
    TVP MaxDeal;
    TFix4 OpeningPrice;
    TFix2 LastVol;
    TFix4 BestSell;
    TFix4 BestBuy;
    TFix4 BestDirSell;
    TFix4 BestDirBuy;
    TFix2 TotalVol;
    TFix4 AvgPrice;
    TFix4 AverPrice;             // previous weighted average price
    TFix4 PrevDayLast;
    TShortText ExtCode;
    // Not carried in letters:
    TShortText NetChange;
    // The favourites sheet the instrument is filed on, "0" when none; the
    // favourites window writes it.
    TShortText TabName{"0"};
    TOnDemand<TInstrExtra> ExtraBlock;
    TOnDemand<TBondTerms> BondBlock;
    TOnDemand<TSettleTerms> SettleBlock;
    TOnDemand<TPlacement> PlacementBlock;
    TItemGroup* DealGroup = nullptr;
    TItemGroup* OrderGroup = nullptr;
    TItemGroup* QuoteGroup = nullptr;
    TItemGroup* InactiveOrderGroup = nullptr;
    TItemGroup* DirQuotGroup = nullptr;
    TItemGroup* SessionGroup = nullptr;
    TInstrChart* ChartForm = nullptr;
    TTradeParams Params;
    uint32_t DealGID = 0;
    uint32_t OrderGID = 0;
    uint32_t QuoteGID = 0;
    uint32_t InactiveOrderGID = 0;
    uint32_t DirQuotGID = 0;
    uint32_t SessionGID = 0;
    int32_t CloseDate = 0;       // redemption date
    int32_t OpenDate = 0;
    int32_t CirculationEnd = 0;
    int32_t TotalQty = 0;
    uint32_t OrderCount = 0;
    uint32_t DealCount = 0;
    uint32_t FirmOrderCount = 0;
    uint32_t FirmDealCount = 0;
    uint32_t OpLimit = 0;
    int32_t SessionDate = 0;
    int32_t KredDays = 0;        // repo term of automatic repo, days
    int32_t LastDealDate = 0;
    // Not carried in letters:
    int32_t DaysToClose = 0;
    int32_t DaysLeft = 0;
    TDeadline HighlightEnd;      // tick at which the price highlight ends
    uint32_t RowColor = 0;       // 0 = default
    uint8_t Status = 0;          // trading state
    uint8_t NumSes = 0;
    uint8_t Flags[8] = {};       // TInstrFlag

private:
    // An offer of a quote line or order that waits for the end of the first
    // load; beside the flags, where the record has room.
    bool FOfferHeld = false;

public:
    const TInstrExtra& Extra() const { return ExtraBlock.Get(); }
    const TBondTerms& Bond() const { return BondBlock.Get(); }
    const TSettleTerms& Settle() const { return SettleBlock.Get(); }
    const TPlacement& Placing() const { return PlacementBlock.Get(); }

private:
    friend class TBondMath;
    // Offers the instrument to the library again after an own-order sum:
    // at once, or while the first load runs, once when it ends.
    void OfferAgain();
    // The held offers, in creation order, as the first load ends.
    static void OfferHeld();
    // Letters and copies write every field they carry: the blocks they
    // leave holding nothing go again.
    void DropUnsetBlocks();
    // The trading day moved on by the sector's "T +" working days.
    int32_t SettlementDate() const;
    // Trading states where orders are entered: 3, 27, 24 and the auctions.
    bool OrderState() const;
    // Open trading states: 3, 27 and the auctions.
    bool TradingState() const;
    // The orders of the order group an outside program names by the
    // exchange's number or by its own, and one of their commands run on each.
    std::vector<uint32_t> ExternOrderIds(uint32_t number, uint32_t ownNumber) const;
    void ActOnExternOrders(uint32_t number, uint32_t ownNumber, void (TInstrOrder::*act)());
    // Orders of the order group, by ID, so that a withdrawal whose request
    // waits in the event loop never leaves a stale pointer behind.
    std::vector<uint32_t> OrderIds() const;
    void EnterOrder(TItem* line, int direction);
};

// The instrument class the server's object type 48 makes.
class TCurInstr : public TInstrument {
public:
    using TInstrument::TInstrument;
    int16_t ObjType() override { return 48; }
};

// Every instrument made from a letter (not the prototype), in creation order;
// an instrument leaves it when destroyed.
std::vector<TInstrument*>& AllInstruments();
// The instrument of that ID in the program-wide list, or none.
TInstrument* ListedInstrument(uint32_t id);
