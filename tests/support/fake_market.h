#pragma once
// The demonstration market the local trading server serves: a market with a
// sector of shares and one of bonds, instruments with their trading
// parameters and quote books, firms, organisations, users of every type,
// trade accounts with money and instrument positions, orders and deals, the
// trading calendar.  A small matching engine answers order requests: a limit
// order that crosses the book is filled (deals, position and book updates),
// one that does not rests in the book until it is withdrawn; a market order
// takes what the book offers.  Deals on the confirming account wait for the
// confirming user.  Everything lives in memory and goes with the process.
#include "support/fake_record_layouts.h"
#include "support/fake_trading_session.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

// Field positions of the order records (limit 53, market 54) and deals (27).
namespace FakeOrderField {
enum : int {
    Number = 2, NumberText = 3, UserID = 4, ExtraText = 5, TrdAccID = 6, Direction = 7, Price = 8,
    Quantity = 9, RestQuantity = 10, Status = 11, RegTime = 12, RegDate = 13, VolContr = 17,
    RestVolContr = 18, Hidden = 25, QuoteLineID = 27, ExpTime = 28, ExpDate = 29, MM = 30, Period = 36,
};
} // namespace FakeOrderField
namespace FakeDealField {
enum : int {
    TrdAccID = 2, Serial = 3, NumberText = 4, OrderSerial = 5, Direction = 8, Price = 9, Quantity = 10,
    State = 11, UserNick = 12, Time = 15, Date = 16, OrderID = 19, VolContr = 22, SettlDate = 23,
};
} // namespace FakeDealField

// Field positions of the transit orders (82).
namespace FakeTransitField {
enum : int {
    Number = 2, UserID = 3, FromFirmID = 4, InstrID = 5, Direction = 6, Price = 7, Quantity = 8, RestQuantity = 9,
    State = 10, RegTime = 11, RegDate = 12, VolContr = 13, TrdAccID = 14, ToFirmID = 15, AutoRepoInstrID = 16,
    ZalogCnt = 17, CloseDate = 18, OrderNumber = 19, SignTime = 20, SignNick = 21, SignName = 22, SignFirm = 23,
    SignHex = 24, SignResult = 28, ExpDate = 29,  // SignHex: four lines, 24 to 27
};
} // namespace FakeTransitField

struct FakeMarketOptions {
    int Instruments = 6;     // at least 6: half shares, half bonds
    int Orders = 0;          // resting orders of the demonstration firm, spread over the instruments
    uint32_t TradeDate = 0;  // packed year << 16 | month << 8 | day
    std::string TraderNick = "demo";  // the trader's login, as the session's users have it
    // The operator holds a right on each market of the demonstration, as
    // the demonstration server gives him: he may change their instruments.
    bool OperatorRights = false;
    // The packed time of day that new orders and deals carry.
    std::function<uint32_t()> Time = [] { return uint32_t(12 << 16); };
};

class FakeMarket {
public:
    // Numbers of the demonstration market.
    static constexpr uint32_t MarketId = 1, ShareSectorId = 2, BondSectorId = 3;
    static constexpr uint32_t TraderFirmId = 11, PartnerFirmId = 12, TraderOrganId = 21,
                              PartnerOrganId = 22;
    static constexpr uint32_t TraderId = 101, OperatorId = 201, ConfirmerId = 301;
    // The investor of the demonstration firm sends it transit orders.
    static constexpr uint32_t InvestorId = 401;
    // Deals on the confirming account wait for the confirming user.
    static constexpr uint32_t TradeAccountId = 31, ConfirmAccountId = 32;
    static constexpr uint32_t FirstInstrumentId = 101;
    // The day's first deal, the firm's on the first instrument; a deal's
    // number is its serial number.
    static constexpr uint32_t FirstDealNumber = 3000001;
    // The currencies: roubles, then dollars.
    static constexpr uint32_t MarketCurrencyId = 810;
    // Market-maker obligations' group; the offer another firm addressed to
    // the demonstration firm (a direct order of PartnerFirmId, sell).
    static constexpr uint32_t ObligationGid = 15, FirstOfferNumber = 7000001;
    // Repo trading: a repo sector of the stock market and an auto-repo
    // market, one instrument each; the partner firm's repo offer to the
    // demonstration firm, its resting auto-repo order, and an obligation
    // on which it proposed a prolongation (fake_market_repo.cpp).  The
    // auto-repo market lends on a pledge bond of the bond sector, valued by
    // the valuation parameters of its valuation group.  The auto-repo market
    // has the number workstations know it by.  The instruments of these
    // are numbered below FirstInstrumentId, and their groups below
    // FirstInstrumentGid, so that no count of numbered instruments reaches
    // them.
    static constexpr uint32_t RepoSectorId = 6, AutoRepoMarketId = 1354624, AutoRepoSectorId = 8,
                              RepoInstrumentId = 91, AutoRepoInstrumentId = 92, RepoOfferNumber = 7100001,
                              ProlongedObligationId = 7200001, CollateralInstrumentId = 93,
                              CollateralValuationGroup = 7;
    // The groups of the numbered instruments: ten numbers each from this
    // one; the fixed instruments' groups lie below it.
    static constexpr uint32_t FirstInstrumentGid = 100000, FixedInstrumentGid = 99000;
    // The pledge bond's market price and accrued interest, the discount of
    // its valuation parameters for terms up to 30 days (percent), and the
    // auto-repo instrument's standard quantity (Atom).
    static constexpr double CollateralMarketPrice = 100.5, CollateralAccInt = 1.5, CollateralDiscount = 2;
    static constexpr uint32_t AutoRepoAtom = 1000;
    // The packed date the days after the trading date.
    uint32_t RepoDate(int days) const;
    // The repo close price of a 365-day year, to 4 decimals.
    static double RepoClose(double open, double rate, int days);
    // The largest quantity one order may ask for.
    static constexpr int64_t MaxQuantity = 1'000'000;
    // Order states (bits) and deal states.
    static constexpr int32_t osLimit = 1, osTrade = 2, osUserRemoved = 8, osOperRemoved = 16,
                             osSysRemoved = 32, osDeal = 64;
    static constexpr uint8_t dsDone = 0, dsRejected = 1, dsWaitsConfirm = 4;
    // Result codes of refused requests, the trading server's own, so that the
    // workstation shows its text for each.  Codes 1 and 2 would read as
    // "placed" and "taken" to a program using the trading API library.
    static constexpr uint16_t NotAllowed = 1000,       // "You have no rights to perform the operation."
                              WrongGroup = 1001,       // "Wrong GID. Possible, the object is just deleted."
                              NoSuchRecord = 1002,     // "Wrong ID. Possible, the object is just deleted."
                              TransitDenied = 1304,    // "No rights to send transit orders by this instrument"
                              WrongVolume = 1402,      // "Wrong order volume (check lot)."
                              OverLimit = 1403,        // "Wrong order volume (check limits)."
                              WrongPrice = 1404,       // "Invalid order price (check price step)"
                              WrongState = 1410,       // "Wrong state specified."
                              WrongAccount = 1700,     // "Wrong or just deleted trade account"
                              DealConcluded = 1709,    // "...on it the deal has been concluded"
                              DirectDenied = 2300,     // "Direct orders are disabled"
                              CannotCreate = 7003,     // "You can't create such objects."
                              CannotChange = 7004,     // "You can't change such objects."
                              BadRequest = 8000;       // "Wrong data type in the packet."

    // The users of the market: the trader (whose nick and password may be
    // chosen), the operator "oper"/"oper", the confirming user "conf"/"conf"
    // and the investor "inv"/"inv".
    static std::vector<FakeUser> Users(const std::string& traderNick = "demo",
                                       const std::string& traderPassword = "demo");

    // Files the market's records with the session and answers its actions.
    FakeMarket(FakeTradingSession& session, FakeMarketOptions options);
    FakeMarket(const FakeMarket&) = delete;
    FakeMarket& operator=(const FakeMarket&) = delete;

    // One move of the quote books of the first six instruments, sent to the
    // logged-on clients (the server program runs it every second).
    void Tick();

    // Who sees an account's records: the exchange's staff all, a trader
    // its firm's, the confirming user the accounts that need confirmation.
    static bool MaySee(const FakeUser& user, const FakeRecord& record);

    struct Instrument {
        uint32_t Id = 0;
        std::string Name, Code;
        bool Bond = false;
        uint32_t Gid = 0;  // the instrument group that holds it
        uint32_t DealGid = 0, OrderGid = 0, QuoteGid = 0, InactiveGid = 0, DirQuotGid = 0,
                 SessionGid = 0;
        int64_t Last = 0;  // price of the last deal, in hundredths
    };
    std::vector<Instrument> Instruments() const;
    // Best prices in hundredths: 0 when the side is empty.
    int64_t BestBuy(uint32_t instrumentId) const;
    int64_t BestSell(uint32_t instrumentId) const;
    // Quantities at a price (hundredths) of the book: to sell, to buy.
    std::pair<int64_t, int64_t> Level(uint32_t instrumentId, int64_t price) const;
    // The position of an account in an instrument (0: money), as served.
    double Position(uint32_t account, uint32_t instrumentId) const;
    // The position the day opened with (the incoming one), as served.
    double Opening(uint32_t account, uint32_t instrumentId) const;
    // A deal of the market as its signed report tells it; none for an ID
    // the market does not hold.  A repo deal (the opening leg the partner
    // firm took) carries its repo terms as well.
    struct RepoFacts {
        bool AutoRepo = false;             // of the auto-repo market: money lent against collateral
        double OpenPrice = 0, ClosePrice = 0;
        double OpenVolume = 0, CloseVolume = 0;
        double Rate = 0;                   // percent a year
        double RiskLevel = 0;
    };
    struct DealFacts {
        uint32_t Serial = 0;
        std::string Instrument, Account, Firm;
        bool Sell = false;
        int64_t Price = 0, Quantity = 0;  // hundredths; pieces
        uint32_t Time = 0;                // packed
        bool Done = false;                // concluded, not waiting or rejected
        std::optional<RepoFacts> Repo;
    };
    std::optional<DealFacts> DealOf(uint32_t id) const;

    // An action request as the market saw it, in arrival order.
    struct Request {
        uint8_t Op = 0;          // 6 delete, 10 create, 11 change
        uint16_t ObjType = 0;    // of a create; of the record otherwise
        uint32_t Gid = 0, Id = 0;
        uint32_t UserId = 0;
        FakeValues Values;       // decoded: a create's fields, a change's masked fields
                                 // (none for the kinds the market does not carry)
        FakeBytes Body;          // as received
        uint16_t Code = 0;       // the answer
        uint32_t NewId = 0;      // of a created order
        std::string Outcome;     // "filled", "partly filled", "rests", "withdrawn", "confirmed",
                                 // "rejected", "refused: ..."
        std::vector<uint32_t> Deals;  // made by the request
    };
    std::vector<Request> Requests() const;

    // Transit orders are taken when the check passes their signature for
    // the nick that sent them; without a check they are refused.
    using TransitCheck = std::function<bool(const std::string& nick, const FakeValues& transit)>;
    void CheckTransitsWith(TransitCheck check);

    // A text message to the user of the nick, from "system" or from a user's
    // nick, delivered as the server delivers messages (fake_market_admin_users.cpp).
    void SendMessage(const std::string& from, const std::string& to, const std::string& text);
    // Gives the user of the nick a right on a market, as the rights dialog
    // makes one: the right bytes of each owner type packed as the server
    // keeps them (the operator's in the lowest byte).
    void GiveMarketRight(const std::string& nick, uint32_t market, uint32_t bits);

private:
    struct Order {
        uint32_t Id = 0;
        uint16_t ObjType = 53;
        size_t Instr = 0;
        uint32_t Account = 0, User = 0;
        uint8_t Direction = 0;  // 0 buy, 1 sell
        int64_t Price = 0;      // hundredths
        int64_t Quantity = 0, Rest = 0;
        int32_t Status = 0;
        uint32_t RegTime = 0, RegDate = 0;
        uint32_t QuoteLine = 0;
        std::string ExtraText;
    };
    struct Deal {
        uint32_t Id = 0;
        size_t Instr = 0;
        uint32_t Account = 0, Order = 0;
        uint8_t Direction = 0;
        int64_t Price = 0, Quantity = 0;
        uint8_t State = 0;
        std::string UserNick;
        uint32_t Time = 0, Date = 0;
    };
    struct Line {
        uint32_t Id = 0;
        int64_t Sell = 0, Buy = 0;        // quantities, the market's own
        std::vector<uint32_t> Orders;     // resting orders at the price, in time order
    };
    struct Book {
        std::map<int64_t, Line> Lines;    // by price in hundredths
    };

    void build();
    // account: the trade account the record belongs to (0: none).
    void addRecord(uint32_t gid, uint32_t id, uint16_t objType, const FakeValues& values,
                   uint32_t account = 0);
    void change(std::vector<FakeFrame>& out, uint32_t gid, uint32_t id, uint16_t objType,
                const FakeValues& all, std::initializer_list<int> fields);
    void created(std::vector<FakeFrame>& out, uint32_t gid, uint32_t id, uint16_t objType,
                 const FakeValues& values, uint32_t account = 0);
    // The market each tree record belongs to, kept by the groups the
    // market's records hold (their child groups); 0 when not known.
    void noteTree(uint32_t gid, uint32_t id, uint16_t objType, const FakeValues& values);
    uint32_t marketOf(const FakeRecord& record) const;
    std::map<uint32_t, uint32_t> treeMarket; // child group -> market

    FakeValues instrumentValues(size_t i) const;
    FakeValues orderValues(const Order& o) const;
    FakeValues dealValues(const Deal& d) const;
    // A deal as a trade point of its instrument's chart (a create update of
    // the chart group); the points of an instrument's deals so far, rejected
    // ones left out.
    FakeFrame chartPoint(const Deal& d) const;
    std::vector<FakeFrame> chartPoints(uint32_t instrumentId) const;
    FakeValues lineValues(int64_t price, const Line& line) const;
    FakeValues positionValues(uint32_t account, size_t instrSlot) const;

    int64_t restingQty(const Line& line, uint8_t side) const;
    void lineChanged(std::vector<FakeFrame>& out, size_t instr, int64_t price);
    void bestChanged(std::vector<FakeFrame>& out, size_t instr);
    // Fills the order against the opposite side while it crosses.
    void match(std::vector<FakeFrame>& out, Order& order, Request& request);
    void fill(std::vector<FakeFrame>& out, size_t instr, uint32_t account, uint32_t order,
              uint8_t direction, int64_t price, int64_t qty, const std::string& nick,
              Request& request);
    void rest(std::vector<FakeFrame>& out, Order& order);
    // A deal's move of its account's instrument position and money, with
    // the day's turnover, times 1 to book it and -1 to take it back out;
    // sent to the clients when served (the market's records are filed
    // already).
    void bookDeal(std::vector<FakeFrame>& out, const Deal& d, int times, bool served);

    FakeActionReply onAction(const FakeActionRequest& request);
    FakeActionReply createOrder(const FakeActionRequest& request, Request& log);
    FakeActionReply withdrawOrder(const FakeActionRequest& request, Request& log, Order& order,
                                  int32_t bit);
    FakeActionReply changeDeal(const FakeActionRequest& request, Request& log, Deal& deal);
    // A signed transit order of the investor (fake_market_transit.cpp).
    FakeActionReply createTransit(const FakeActionRequest& request, Request& log);
    TransitCheck transitCheck;
    uint32_t nextTransit = 7300001;

    // Direct orders, two-sided orders, market-maker obligations and direct
    // quotes: kept with the values their requests carried
    // (fake_market_direct.cpp).
    struct Kept {
        uint32_t Gid = 0;
        uint16_t ObjType = 0;
        size_t Instr = 0;
        uint32_t Account = 0;
        FakeValues Values;
    };
    void buildDirect();
    // Handles the request when it is one of these kinds; false otherwise.
    bool directAction(const FakeActionRequest& request, Request& log, FakeActionReply& reply);
    FakeActionReply createDirect(const FakeActionRequest& request, Request& log);
    FakeActionReply answerOffer(const FakeActionRequest& request, Request& log, Kept& answer, uint32_t answerId,
                                Kept& offer, uint32_t offerId);
    // Users, their passwords and rights, and text messages: created,
    // changed and delivered as their requests ask (fake_market_admin_users.cpp).
    bool userAdminAction(const FakeActionRequest& request, Request& log, FakeActionReply& reply);
    FakeActionReply createUser(const FakeActionRequest& request, Request& log);
    FakeActionReply changeUser(const FakeActionRequest& request, Request& log);
    FakeActionReply rightAction(const FakeActionRequest& request, Request& log);
    FakeActionReply sendMessage(const FakeActionRequest& request, Request& log);
    // Delivers one message record to the user; the update for the client
    // being answered, if any, goes to out.
    void deliver(std::vector<FakeFrame>& out, uint32_t userId, const std::string& from, const FakeValues& message);
    // Users made here see the market's tree only where a right lets them.
    bool adminMaySee(const FakeUser& user, const FakeRecord& record) const;
    // GiveMarketRight under the session's lock.
    void addMarketRight(uint32_t userId, uint32_t market, uint32_t bits);
    std::map<uint32_t, FakeValues> madeUsers;               // by user ID
    std::map<uint32_t, std::pair<uint32_t, FakeValues>> rights; // by right ID: its group and values
    std::map<uint32_t, uint32_t> messageTo;                 // received message ID -> its user
    std::map<uint32_t, FakeValues> messages;                // by received message ID
    uint32_t nextUserId = 7500001;

    std::map<uint32_t, Kept> kept;          // by record ID

    // Markets, sectors, groups and instruments the exchange's staff create
    // and change, and the currencies (fake_market_admin_market.cpp).
    struct TreeRecord {
        uint32_t Gid = 0;
        uint16_t ObjType = 0;
        FakeValues Values;
    };
    void buildMarketAdmin();
    // Handles the request when it creates a record of the tree or changes
    // one created so; false otherwise.
    bool marketAdminAction(const FakeActionRequest& request, Request& log, FakeActionReply& reply);
    std::map<std::pair<uint32_t, uint32_t>, TreeRecord> tree; // by group and ID
    // Seeds an instrument the staff may change as one of the tree.
    void addAdministered(uint32_t gid, uint32_t id, uint16_t objType, const FakeValues& values);
    std::set<std::pair<uint32_t, uint32_t>> seededInstruments; // by group and ID
    // An operator changes the seeded instruments of a market he holds a right
    // on; the root user any.
    bool mayAdminister(const FakeActionRequest& request, uint32_t market) const;
    // What the staff changed in an instrument of the demonstration (its
    // state when trading is paused), laid over the values the market keeps.
    std::map<std::pair<uint32_t, uint32_t>, FakeValues> staffChanges; // by group and ID
    // Changes a seeded instrument for the staff; false when the request names none.
    bool changeSeededInstrument(const FakeActionRequest& request, uint32_t id, FakeFrameReader& rest, Request& log,
                                FakeActionReply& reply);
    // Records and groups the staff create are numbered after the numbered
    // instruments' (set as the market is built).
    uint32_t nextTreeId = 0, nextTreeGid = 0;
    std::map<uint32_t, size_t> dirQuotGids; // direct-quote group -> instrument
    uint32_t nextKept = 6000001;

    // Organisations, firms, currencies and money, trade and position
    // accounts that the exchange's staff and brokers make and change
    // (fake_market_admin_accounts.cpp); kept with their values.  Handles
    // the request when it is one of these; false otherwise.
    bool adminAction(const FakeActionRequest& request, Request& log, FakeActionReply& reply);
    bool servedPositionChange(const FakeActionRequest& request, uint32_t id, FakeFrameReader& rest, Request& log,
                              FakeActionReply& reply);
    FakeActionReply createAdmin(const FakeActionRequest& request, Request& log);
    std::map<uint32_t, Kept> adminKept;     // by record ID
    uint32_t nextAdmin = 9000001;

    // Repo records, kept with the values their requests carried.
    struct RepoInstrument {
        uint32_t Id = 0;
        std::string Name;
        bool Kred = false;
        uint32_t DealGid = 0, OrderGid = 0, Infos = 0;
    };
    void buildRepo();
    // Handles the request when it is about repo records; false otherwise.
    bool repoAction(const FakeActionRequest& request, Request& log, FakeActionReply& reply);
    FakeActionReply createRepoOrder(const FakeActionRequest& request, Request& log);
    void repoConcluded(std::vector<FakeFrame>& out, const Kept& order, uint32_t orderId, const std::string& nick,
                       Request& log);
    // DealOf for a repo deal, under the session's lock.
    std::optional<DealFacts> repoDealOf(uint32_t id) const;
    std::vector<RepoInstrument> repoInstruments;
    std::map<uint32_t, size_t> repoGids; // order, deal and obligation groups -> repo instrument
    std::map<uint32_t, Kept> repoKept;   // by record ID
    uint32_t nextRepo = 8000001;

    uint32_t posGid(uint32_t account) const { return 4000 + account; }
    // Slots up to the most instruments the server serves, and the accounts'
    // positions apart.
    uint32_t posId(uint32_t account, size_t slot) const { return account * 1000000 + uint32_t(slot); }
    std::string nickOf(uint32_t userId) const;

    FakeTradingSession& session;
    const FakeMarketOptions options;
    std::vector<Instrument> instruments;
    std::vector<Book> books;
    std::map<uint32_t, Order> orders;
    std::map<uint32_t, Deal> deals;
    std::map<uint32_t, size_t> orderGids, dealGids;  // child group -> instrument
    // Positions by account: money (slot 0) and instruments (slot i + 1).
    std::map<uint32_t, std::map<size_t, double>> positions;
    // The positions the day opened with, by account and slot.
    std::map<uint32_t, std::map<size_t, double>> openings;
    // The day's buys and sells of the instrument positions, by account and slot.
    struct Turnover {
        double Bought = 0, BuyVolume = 0, Sold = 0, SellVolume = 0;
    };
    std::map<uint32_t, std::map<size_t, Turnover>> turnovers;
    std::vector<int64_t> orderCount, dealCount;  // by instrument
    std::vector<Request> requests;
    uint32_t nextOrder = 1000001, nextDeal = FirstDealNumber, nextLine = 5000001;
    uint64_t random = 88172645463325252ull;
};
