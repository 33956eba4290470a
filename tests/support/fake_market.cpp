/*
 * Plays an exchange over a trading session: it builds instruments, accounts, orders and deals in
 * its own tables, publishes them as records and answers the users' requests. The records are made
 * from the tables, so a step changes its table first and then publishes the change. A new order
 * passes from onAction through createOrder to match, which books deals, positions and turnover;
 * what a limit order has left rests in the price book. Prices are whole hundredths in the tables
 * and become doubles in the published values. The session's lock guards the tables for the public
 * readers.
 */
#include "support/fake_dates.h"
#include "support/fake_market.h"
#include "support/fake_market_codes.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

using namespace FakeMarketCodes;

namespace {

namespace O = FakeOrderField;
namespace D = FakeDealField;

// 12550 becomes 125.5. Prices stay whole numbers until they are published, so that they can serve
// as exact keys of the book.
double price(int64_t hundredths) { return double(hundredths) / 100.0; }

// The packed time of day some minutes before a packed time, not before midnight.
uint32_t minutesBefore(uint32_t packed, int minutes)
{
    // 12:00:00 less 40 minutes is 43200 - 2400 = 40800 seconds, or 11:20:00. At 00:10:00 the
    // result would be negative and is held at 0.
    const int seconds = int(packed >> 16) * 3600 + int(packed >> 8 & 0xFF) * 60 + int(packed & 0xFF);
    const int t = std::max(0, seconds - minutes * 60);
    return uint32_t(t / 3600) << 16 | uint32_t(t / 60 % 60) << 8 | uint32_t(t % 60);
}

struct BaseInstrument {
    const char* Name;
    const char* Code;
    const char* Full;
    bool Bond;
    int64_t Last;  // hundredths
    double Coupon; // percent a year, of a bond
};
// The order matters: build repeats the table by i % 6, and it places the deal that waits for
// confirmation on index 3, the first bond.
const BaseInstrument kBase[] = {
    {"ALFA", "DM0001", "Alfa Telecom", false, 12550, 0},
    {"BRVK", "DM0002", "Bravik Bank", false, 4320, 0},
    {"CEMN", "DM0003", "Cementa Works", false, 87000, 0},
    {"BND27", "DM1027", "Treasury bond 2027, 8%", true, 10125, 8},
    {"BND30", "DM1030", "Treasury bond 2030, 9.5%", true, 9870, 9.5},
    {"MUNI29", "DM2029", "City bond 2029, 7.25%", true, 9950, 7.25},
};

} // namespace

// The first number is the user type that the checks branch on: types 3 and 7 may place orders,
// type 2 passes MaySee for every account, and type 4 confirms deals. The confirming user carries
// an organ's id where the traders carry their firm's.
std::vector<FakeUser> FakeMarket::Users(const std::string& traderNick, const std::string& traderPassword)
{
    FakeUser trader{traderNick, traderPassword, 3, TraderId, TraderFirmId, 1};
    FakeUser oper{"oper", "oper", 2, OperatorId, 0, 1};
    FakeUser conf{"conf", "conf", 4, ConfirmerId, TraderOrganId, 1};
    FakeUser inv{"inv", "inv", 7, InvestorId, TraderFirmId, 1};
    return {trader, oper, conf, inv};
}

FakeMarket::FakeMarket(FakeTradingSession& session, FakeMarketOptions options)
    : session(session), options(std::move(options))
{
    // The opening orders and deals are laid on instruments 0 to 5 without further checks, so a
    // smaller market would be indexed out of range.
    if (this->options.Instruments < 6)
        throw std::invalid_argument("the demonstration market needs at least six instruments");
    // Held until the handlers are set, so that another thread taking the lock finds either no
    // market or a complete one.
    auto lock = session.Lock();
    build();
    // The handlers keep a pointer to this market, so the session must not call them once the
    // market is gone. A record is shown when both checks agree.
    session.SetVisibility([this](const FakeUser& user, const FakeRecord& record) {
        return MaySee(user, record) && adminMaySee(user, record);
    });
    session.OnAction([this](const FakeActionRequest& r) { return onAction(r); });
    session.OnChartFeed([this](uint32_t instrumentId) { return chartPoints(instrumentId); });
}

FakeFrame FakeMarket::chartPoint(const Deal& d) const
{
    enum : int { GrafInstr = 2, GrafPrice = 3, GrafQuantity = 4, GrafTime = 5 };
    const FakeValues values = {{GrafInstr, int64_t(instruments[d.Instr].Id)},
                               {GrafPrice, price(d.Price)},
                               {GrafQuantity, d.Quantity},
                               {GrafTime, int64_t(d.Time)}};
    // A point is the deal's number; the stamp is the deal's too, as the
    // points are never changed.
    FakeFrame f;
    f.Char(4).Long(gGraf).Long(d.Id).Long(d.Id).Char(1).Word(otGraf).Raw(
        FakeCreateFields(FakeLayoutOf(otGraf), values).Body());
    return f;
}

// Gives the points of deals already made; fill feeds each later one as it happens. A deal that
// still waits for confirmation has a point, a rejected one does not.
std::vector<FakeFrame> FakeMarket::chartPoints(uint32_t instrumentId) const
{
    std::vector<FakeFrame> points;
    for (const auto& [id, d] : deals)
        if (instruments[d.Instr].Id == instrumentId && d.State != dsRejected)
            points.push_back(chartPoint(d));
    return points;
}

// For the default types the account itself is not compared: a user of the demonstration firm
// passes for every account, the confirming one included. A user of another firm passes just for
// records without an account.
bool FakeMarket::MaySee(const FakeUser& user, const FakeRecord& record)
{
    if (!record.Account)
        return true;  // the market's own records are everyone's
    switch (user.Type) {
    case 1: case 2:
        return true;  // the exchange's staff see every account
    case 4:
        // The confirming user: the accounts whose deals wait for it.
        return record.Account == ConfirmAccountId;
    default:
        // Traders and brokers: their firm's accounts.
        return user.FirmOrOrgan == TraderFirmId;
    }
}

// ---- records ------------------------------------------------------------------------------

void FakeMarket::addRecord(uint32_t gid, uint32_t id, uint16_t objType, const FakeValues& values,
                           uint32_t account)
{
    // Used while the market is being built: whatever frame the session returns for the new record
    // is dropped, whereas created below hands it on.
    FakeRecord r;
    r.Account = account;
    r.Gid = gid;
    r.Id = id;
    r.ObjType = objType;
    r.Fields = FakeCreateFields(FakeLayoutOf(objType), values);
    noteTree(gid, id, objType, values);
    session.CreateRecord(std::move(r));
}

void FakeMarket::created(std::vector<FakeFrame>& out, uint32_t gid, uint32_t id, uint16_t objType,
                         const FakeValues& values, uint32_t account)
{
    FakeRecord r;
    r.Account = account;
    r.Gid = gid;
    r.Id = id;
    r.ObjType = objType;
    r.Fields = FakeCreateFields(FakeLayoutOf(objType), values);
    noteTree(gid, id, objType, values);
    // The session may return no frame; then there is nothing to pass on, but the record has still
    // been handed over.
    if (auto f = session.CreateRecord(std::move(r)))
        out.push_back(std::move(*f));
}

// Remembers which market a child group belongs to, so that marketOf can answer for records deeper
// in the tree. The market record notes the sectors' group, a sector filed there finds its market
// and notes its own groups, and so on down to an instrument, whose child is its quote group.
void FakeMarket::noteTree(uint32_t gid, uint32_t id, uint16_t objType, const FakeValues& values)
{
    const int childField = objType == otInstrument ? int(F::InQuotes) : int(F::Child);
    if (objType != otMarket && objType != otSector && objType != otGroup && objType != otInstrument)
        return;
    if (!values.count(childField))
        return;
    FakeRecord self;
    self.Gid = gid;
    self.Id = id;
    self.ObjType = objType;
    // A market of 0 means the parent is unknown; nothing is noted then, and marketOf gives 0 for
    // the children as well.
    if (const uint32_t market = marketOf(self))
        treeMarket[uint32_t(FakeInt(values, childField))] = market;
}

uint32_t FakeMarket::marketOf(const FakeRecord& record) const
{
    if (record.ObjType == otMarket)
        return record.Id;
    const auto found = treeMarket.find(record.Gid);
    return found == treeMarket.end() ? 0 : found->second;
}

// Takes the whole record in `all`, which becomes the stored state, and in `fields` the ones to
// announce as changed. A field changed in the table but not listed here would be missing from the
// announced change.
void FakeMarket::change(std::vector<FakeFrame>& out, uint32_t gid, uint32_t id, uint16_t objType,
                        const FakeValues& all, std::initializer_list<int> fields)
{
    const FakeLayout& layout = FakeLayoutOf(objType);
    FakeValues changed;
    // A listed field without a value is announced as the empty value of its kind: an empty text,
    // 0.0 or 0.
    for (int f : fields)
        if (auto v = all.find(f); v != all.end())
            changed[f] = v->second;
        else
            changed[f] = layout.Fields.at(size_t(f)).Kind == FakeKind::Text ? FakeValue(std::string())
                         : layout.Fields.at(size_t(f)).Kind == FakeKind::Double ? FakeValue(0.0)
                                                                                 : FakeValue(int64_t(0));
    if (auto f = session.ChangeRecord(gid, id, FakeCreateFields(layout, all), FakeChangeFields(layout, changed)))
        out.push_back(std::move(*f));
}

// Builds the full set afresh from the tables at each call, so the best prices and counts are those
// of the moment. Callers must finish their changes to the book first.
FakeValues FakeMarket::instrumentValues(size_t i) const
{
    const Instrument& in = instruments[i];
    const uint32_t today = options.TradeDate;
    const int64_t day = FakeDayNumber(today);
    FakeValues v{
        {F::InDeals, I(in.DealGid)}, {F::InOrders, I(in.OrderGid)}, {F::InQuotes, I(in.QuoteGid)},
        {F::InInactive, I(in.InactiveGid)}, {F::InDirQuot, I(in.DirQuotGid)},
        {F::InSessions, I(in.SessionGid)}, {F::InFullRus, in.Name + " " + in.Code},
        {F::InFullEng, in.Name + " " + in.Code}, {F::InName, in.Name}, {F::InCode, in.Code},
        {F::InStatus, I(3)},  // trading
        {F::InOpening, price(in.Last)}, {F::InPrevDayLast, price(in.Last)},
        {F::InLastDeal, FakePriceQty{price(in.Last), 10}}, {F::InLot, I(1)}, {F::InPrecision, I(2)},
        {F::InPriceStep, 0.01}, {F::InLimOrders, I(1)}, {F::InTrdOrders, I(1)},
        {F::InDirOrders, I(1)}, {F::InDirQuotes, I(1)},
        {F::InOpenDate, I(FakeFromDayNumber(day - 400))},
        {F::InBestBuy, price(BestBuy(in.Id))}, {F::InBestSell, price(BestSell(in.Id))},
        // The money of a deal is price times quantity, as this market books
        // it: no conversion rate, correction or standard quantity of its own.
        {F::InKurs, 1.0}, {F::InKorrCnt, 1.0}, {F::InKorrPrc, 1.0}, {F::InAtom, I(1)},
        // Traded and settled in the market's currency: the instrument
        // dialog asks for both.
        {F::InContrCurr, I(MarketCurrencyId)}, {F::InCrossCurr, I(MarketCurrencyId)},
    };
    v[F::InOrderCount] = orderCount[i];
    v[F::InDealCount] = dealCount[i];
    // Values held in staffChanges replace the ones set above, so publishing the instrument again
    // does not bring those back.
    if (auto c = staffChanges.find({in.Gid, in.Id}); c != staffChanges.end())
        for (const auto& [field, value] : c->second)
            v[field] = value;
    if (in.Bond) {
        // Terms vary with the index: instrument 3 gets 3 + 3 = 6 years and a rate of 7 + 3 * 0.75
        // = 9.25. Years are counted as 365 days, so the closing date drifts from today's day and
        // month by the leap days between.
        const int years = 3 + int(i % 5);
        v[F::InNominal] = 1000.0;
        v[F::InPercent] = 7.0 + double(i % 4) * 0.75;
        v[F::InPayCnt] = 2.0;
        v[F::InCuponTax] = kBase[i % 6].Coupon;
        v[F::InCuponBox] = I(1);
        v[F::InCloseDate] = I(FakeFromDayNumber(day + 365 * years));
        v[F::InCirculationEnd] = I(FakeFromDayNumber(day + 365 * years - 2));
        // 60 days back and 122 ahead make 182 days between payments, about half a year, which fits
        // the payment count of 2.
        v[F::InLastPayDate] = I(FakeFromDayNumber(day - 60));
        // The next payment, as the dialog's date and as the one the
        // accrued interest counts to.
        v[F::InNoAccrualDate] = I(FakeFromDayNumber(day + 122));
        v[F::InNextPayDate] = I(FakeFromDayNumber(day + 122));
    }
    return v;
}

FakeValues FakeMarket::orderValues(const Order& o) const
{
    FakeValues v{
        {O::Number, I(o.Id)}, {O::NumberText, std::to_string(o.Id)}, {O::UserID, I(o.User)},
        {O::ExtraText, o.ExtraText}, {O::TrdAccID, I(o.Account)}, {O::Direction, I(o.Direction)},
        {O::Price, price(o.Price)}, {O::Quantity, I(o.Quantity)}, {O::RestQuantity, I(o.Rest)},
        {O::Status, I(o.Status)}, {O::RegTime, I(o.RegTime)}, {O::RegDate, I(o.RegDate)},
        {O::VolContr, price(o.Price) * double(o.Quantity)},
        {O::RestVolContr, price(o.Price) * double(o.Rest)},
    };
    // A market order does not rest in the book, so it has no quote line to name.
    if (o.ObjType == otLimOrder)
        v[O::QuoteLineID] = I(o.QuoteLine);
    return v;
}

FakeValues FakeMarket::dealValues(const Deal& d) const
{
    return {
        {D::TrdAccID, I(d.Account)}, {D::Serial, I(d.Id)}, {D::NumberText, std::to_string(d.Id)},
        {D::OrderSerial, I(d.Order)}, {D::Direction, I(d.Direction)}, {D::Price, price(d.Price)},
        {D::Quantity, I(d.Quantity)}, {D::State, I(d.State)}, {D::UserNick, d.UserNick},
        {D::Time, I(d.Time)}, {D::Date, I(d.Date)}, {D::OrderID, I(d.Order)},
        {D::VolContr, price(d.Price) * double(d.Quantity)}, {D::SettlDate, I(d.Date)},
    };
}

// A published quantity is the market's own plus the rest of the orders standing at that price: own
// 100 with resting sells of 20 and 5 shows 125. The line must therefore be published again
// whenever an order's rest changes.
FakeValues FakeMarket::lineValues(int64_t p, const Line& line) const
{
    return {{F::QPrice, price(p)}, {F::QSell, I(line.Sell + restingQty(line, 1))},
            {F::QBuy, I(line.Buy + restingQty(line, 0))}};
}

// Slot 0 is the account's money and slot s is instrument s - 1. Both the account and the slot must
// exist already, or at() throws.
FakeValues FakeMarket::positionValues(uint32_t account, size_t slot) const
{
    const double qty = positions.at(account).at(slot);
    // The day's opening: what the account held before its first deal.
    const auto& open = openings.at(account);
    // No opening entry means the account did not hold the instrument when the day began, so its
    // opening is 0.
    const double in = open.count(slot) ? open.at(slot) : 0;
    if (slot == 0)
        return {{F::PosInstr, std::string("KZT")}, {F::PosIn, in}, {F::PosCur, qty}, {F::PosMoney, I(1)}};
    // A position names its instrument by the instrument's external code.
    FakeValues v{{F::PosInstr, instruments[slot - 1].Code}, {F::PosIn, in}, {F::PosCur, qty}};
    // Without a deal in the instrument today there is no turnover entry, and the four turnover
    // fields are left out.
    if (auto t = turnovers.find(account); t != turnovers.end())
        if (auto day = t->second.find(slot); day != t->second.end()) {
            v[F::PosBought] = day->second.Bought;
            v[F::PosBuyVolume] = day->second.BuyVolume;
            v[F::PosSold] = day->second.Sold;
            v[F::PosSellVolume] = day->second.SellVolume;
        }
    return v;
}

// Built from the same list the session's users come from, so a renamed trader appears under the
// new nick. An id outside the list gives "demo".
std::string FakeMarket::nickOf(uint32_t userId) const
{
    for (const FakeUser& u : Users(options.TraderNick))
        if (u.Id == userId)
            return u.Nick;
    return "demo";
}

// ---- the market as it opens ----------------------------------------------------------------

void FakeMarket::build()
{
    const auto text = [](const char* s) { return FakeValue(std::string(s)); };
    // Filed from the market downwards, parents before children, because noteTree finds a record's
    // market through the group its parent has noted.
    addRecord(gMarkets, MarketId, otMarket,
              {{F::Child, I(gSectors)}, {F::MktFullRus, text("Stock market")},
               {F::MktFullEng, text("Stock market")}, {F::MktName, text("STOCK")},
               {F::MktStock, I(1)}, {F::MktCode, text("S")}, {F::MktAcnt, text("A")}});
    addRecord(gSectors, ShareSectorId, otSector,
              {{F::Child, I(gShareGroups)}, {F::SecRepo, I(gShareRepo)}, {F::SecFullRus, text("Shares")},
               {F::SecFullEng, text("Shares")}, {F::SecName, text("SHARES")},
               {F::SecBLimOrders, I(1)}});
    addRecord(gSectors, BondSectorId, otSector,
              {{F::Child, I(gBondGroups)}, {F::SecRepo, I(gBondRepo)}, {F::SecFullRus, text("Bonds")},
               {F::SecFullEng, text("Bonds")}, {F::SecName, text("BONDS")},
               {F::SecBLimOrders, I(1)}});
    addRecord(gShareGroups, 4, otGroup,
              {{F::Child, I(gShares)}, {F::GrpFullRus, text("Listed shares")},
               {F::GrpFullEng, text("Listed shares")}, {F::GrpName, text("SHR")}});
    addRecord(gBondGroups, 5, otGroup,
              {{F::Child, I(gBonds)}, {F::GrpFullRus, text("Government and city bonds")},
               {F::GrpFullEng, text("Government and city bonds")}, {F::GrpName, text("BND")}});

    addRecord(gOrgans, TraderOrganId, otOrgan, {{F::OrgName, text("Demo Broker JSC")}, {F::OrgAddress, text("1 Exchange Square")}});
    addRecord(gOrgans, PartnerOrganId, otOrgan, {{F::OrgName, text("Partner Securities LLP")}, {F::OrgAddress, text("7 Market Street")}});
    addRecord(gFirms, TraderFirmId, otFirm,
              {{F::FirmRights, I(2000 + TraderFirmId)}, {F::FirmOrgan, I(TraderOrganId)},
               {F::FirmNick, text("DEMO")}, {F::FirmLongCode, text("DEMO-BROKER")}});
    addRecord(gFirms, PartnerFirmId, otFirm,
              {{F::FirmRights, I(2000 + PartnerFirmId)}, {F::FirmOrgan, I(PartnerOrganId)},
               {F::FirmNick, text("PARTNER")}, {F::FirmLongCode, text("PARTNER-SEC")}});
    const struct {
        uint32_t Id;
        uint16_t Type;
        const char* Name;
        uint32_t Firm;
    } users[] = {{TraderId, otTradUser, "Demo trader", TraderFirmId},
                 {OperatorId, otOperUser, "Exchange operator", 0},
                 {ConfirmerId, otConfUser, "Confirming officer", TraderOrganId},
                 {InvestorId, otItradUser, "Demo investor", TraderFirmId}};
    for (const auto& u : users)
        // The trader may also trade through the trading API library.
        addRecord(gUsers, u.Id, u.Type,
                  {{F::UsrRights, I(3000 + u.Id)}, {F::UsrNick, nickOf(u.Id)},
                   {F::UsrTradeApi, I(u.Id == TraderId)}, {F::UsrFirm, I(u.Firm)},
                   {F::UsrName, text(u.Name)}});

    // The trading calendar: working days from a week back to two months on.
    const int64_t today = FakeDayNumber(options.TradeDate);
    for (int64_t d = today - 7; d <= today + 62; ++d) {
        // Day 0 gives 4, a Thursday when Sunday is 0; so 0 and 6 are the weekend days marked as
        // holidays.
        const int weekday = int((d + 4) % 7); // 1970-01-01 was a Thursday
        // Ids run from 93 for a week ago through 100 for today to 162 for the last day.
        addRecord(gCalendar, uint32_t(d - today + 100), otCalendarDay,
                  {{F::DayDate, I(FakeFromDayNumber(d))}, {F::DayHoliday, I(weekday == 0 || weekday == 6)}});
    }

    // Instruments: the six of the demonstration, then numbered ones.
    const size_t n = size_t(options.Instruments);
    // Start past the ids and groups handed out below, ten group numbers to an instrument, so that
    // later additions do not collide with them.
    nextTreeId = FirstInstrumentId + uint32_t(n);
    nextTreeGid = FirstInstrumentGid + 10 * uint32_t(n);
    instruments.resize(n);
    books.resize(n);
    orderCount.resize(n);
    dealCount.resize(n);
    for (size_t i = 0; i < n; ++i) {
        Instrument& in = instruments[i];
        const BaseInstrument& base = kBase[i % 6];
        in.Id = FirstInstrumentId + uint32_t(i);
        in.Bond = base.Bond;
        // Past the first six, names and codes are numbered to stay distinct: instrument 7 repeats
        // BRVK as "BRV7" with the code DX100007.
        in.Name = i < 6 ? base.Name : std::string(base.Name).substr(0, 3) + std::to_string(i);
        in.Code = i < 6 ? base.Code : "DX" + std::to_string(100000 + i);
        in.Gid = in.Bond ? gBonds : gShares;
        const uint32_t childBase = FirstInstrumentGid + 10 * uint32_t(i);
        in.DealGid = childBase, in.OrderGid = childBase + 1, in.QuoteGid = childBase + 2;
        in.InactiveGid = childBase + 3, in.DirQuotGid = childBase + 4, in.SessionGid = childBase + 5;
        // Each further round of six lies ten hundredths higher: instrument 7 opens at 4320 + 10 =
        // 4330.
        in.Last = base.Last + int64_t(i / 6) * 10;
        // The way back from a group to its instrument: requests name the group, and onAction and
        // createOrder look it up here.
        orderGids[in.OrderGid] = i;
        dealGids[in.DealGid] = i;
        // Three levels each side around the last price, a tick apart.
        const int64_t tick = in.Bond ? 5 : std::max<int64_t>(1, in.Last / 500);
        for (int k = 1; k <= 3; ++k) {
            Line& sell = books[i].Lines[in.Last + k * tick];
            sell.Sell = 100 * k + int64_t(i % 7) * 10;
            Line& buy = books[i].Lines[in.Last - k * tick];
            buy.Buy = 120 * k + int64_t(i % 5) * 10;
        }
    }

    // Accounts of the stock market's kind (order entry lists them for its
    // instruments): money and a position in each of the first instruments.
    for (uint32_t account : {TradeAccountId, ConfirmAccountId}) {
        addRecord(gTradeAccounts, account, otTrdAcc,
                  {{F::AccPositions, I(posGid(account))}, {F::AccOrgan, I(TraderOrganId)},
                   {F::AccName, account == TradeAccountId ? text("DEMO-01") : text("DEMO-CONF")},
                   {F::AccReqConfirm, I(account == ConfirmAccountId)}, {F::AccMarketKind, I(1)},
                   {F::AccShowPos, I(1)}, {F::AccOwn, I(1)}},
                  account);
        positions[account][0] = account == TradeAccountId ? 50'000'000.0 : 10'000'000.0;
        // At most the first 20 instruments are held at the start. An instrument beyond them gets
        // its position slot when bookDeal first books a deal in it.
        for (size_t i = 0; i < std::min<size_t>(n, 20); ++i)
            positions[account][i + 1] = double(1000 * (i % 3 + 1));
        // Copied before the deals below are booked; taken later, the opening would already contain
        // the day's trading.
        openings[account] = positions[account];
    }

    // The day so far, by the server's clock: a filled order with its deal on
    // each of the six first instruments, a deal waiting for confirmation,
    // and the resting orders.
    const uint32_t now = options.Time ? options.Time() : 0;
    for (size_t i = 0; i < 6; ++i) {
        // Written straight into the tables without matching, so the books keep their opening
        // quantities. The order has nothing left and therefore joins no quote line.
        Order o;
        o.Id = nextOrder++;
        o.Instr = i;
        o.Account = TradeAccountId;
        o.User = TraderId;
        o.Direction = uint8_t(i % 2);
        o.Price = instruments[i].Last;
        o.Quantity = 10 * int64_t(i + 1);
        o.Rest = 0;
        o.Status = osLimit | osDeal;
        // The six orders run from 40 minutes ago to 15 minutes ago, five minutes apart.
        o.RegTime = minutesBefore(now, 40 - 5 * int(i));
        o.RegDate = options.TradeDate;
        orders[o.Id] = o;
        ++orderCount[i];
        Deal d;
        d.Id = nextDeal++;
        d.Instr = i;
        d.Account = o.Account;
        d.Order = o.Id;
        d.Direction = o.Direction;
        d.Price = o.Price;
        d.Quantity = o.Quantity;
        d.State = dsDone;
        d.UserNick = nickOf(TraderId);
        d.Time = o.RegTime;
        d.Date = options.TradeDate;
        deals[d.Id] = d;
        ++dealCount[i];
    }
    {
        Deal d;
        d.Id = nextDeal++;
        d.Instr = 3;
        d.Account = ConfirmAccountId;
        // No order stands behind this deal, so its order number is 0. It gives the confirming user
        // something to decide before anyone has traded.
        d.Order = 0;
        d.Direction = 0;
        d.Price = instruments[3].Last;
        d.Quantity = 25;
        d.State = dsWaitsConfirm;
        d.UserNick = nickOf(TraderId);
        d.Time = now;
        d.Date = options.TradeDate;
        deals[d.Id] = d;
        ++dealCount[3];
    }
    // The day's deals so far have moved their accounts' positions and money
    // as a new deal does, before any workstation sees them.
    for (const auto& [id, d] : deals) {
        std::vector<FakeFrame> none;
        // Not served, because the position records are filed further down and there is nothing to
        // change yet; `none` stays empty.
        bookDeal(none, d, 1, false);
    }
    // Resting orders of the firm, below the bids and above the asks so that
    // none crosses: one per first instrument, then as many as asked for.
    const size_t resting = std::max<size_t>(6, size_t(std::max(options.Orders, 0)));
    for (size_t k = 0; k < resting; ++k) {
        Order o;
        o.Id = nextOrder++;
        o.Instr = k % n;
        o.Account = TradeAccountId;
        o.User = TraderId;
        // The side changes with each full round over the instruments: with six of them, orders 0
        // to 5 buy, 6 to 11 sell and 12 to 17 buy again.
        o.Direction = uint8_t(k / n % 2);
        const int64_t tick = instruments[o.Instr].Bond ? 5 : std::max<int64_t>(1, instruments[o.Instr].Last / 500);
        // The market's own levels reach 3 ticks out, so resting orders start at 4 and go to 7
        // before returning. The first ALFA order buys at 12550 - 4 * 25 = 12450.
        const int64_t away = (4 + int64_t(k / n / 2 % 4)) * tick;
        o.Price = instruments[o.Instr].Last + (o.Direction == 0 ? -away : away);
        o.Quantity = o.Rest = 5 + int64_t(k % 10) * 5;
        o.Status = osLimit;
        o.RegTime = minutesBefore(now, 5);
        o.RegDate = options.TradeDate;
        Line& line = books[o.Instr].Lines[o.Price];
        // The id is needed now, as the order carries it; lines that hold just the market's own
        // quantity get theirs when they are filed below.
        if (!line.Id)
            line.Id = nextLine++;
        line.Orders.push_back(o.Id);
        o.QuoteLine = line.Id;
        orders[o.Id] = o;
        ++orderCount[o.Instr];
    }

    // Records are filed after all the tables are complete, so each goes out once with its final
    // values. The instrument precedes its quotes, because it notes the group they lie in.
    for (size_t i = 0; i < n; ++i) {
        addRecord(instruments[i].Gid, instruments[i].Id, otInstrument, instrumentValues(i));
        for (auto& [p, line] : books[i].Lines) {
            if (!line.Id)
                line.Id = nextLine++;
            addRecord(instruments[i].QuoteGid, line.Id, otQuote, lineValues(p, line));
        }
    }
    for (const auto& [id, o] : orders)
        addRecord(instruments[o.Instr].OrderGid, id, o.ObjType, orderValues(o), o.Account);
    for (const auto& [id, d] : deals)
        addRecord(instruments[d.Instr].DealGid, id, otDeal, dealValues(d), d.Account);
    for (const auto& [account, slots] : positions)
        for (const auto& [slot, qty] : slots)
            addRecord(posGid(account), posId(account, slot), otPosAcc, positionValues(account, slot), account);
    buildDirect();
    buildRepo();
    buildMarketAdmin();
    if (options.OperatorRights)
        for (uint32_t market : {MarketId, AutoRepoMarketId})
            addMarketRight(OperatorId, market, 1);
}

// ---- the book -------------------------------------------------------------------------------

int64_t FakeMarket::restingQty(const Line& line, uint8_t side) const
{
    int64_t qty = 0;
    for (uint32_t id : line.Orders)
        if (const Order& o = orders.at(id); o.Direction == side)
            qty += o.Rest;
    return qty;
}

// Walks from the highest price down and skips levels with nothing to buy; 0 means no bid at all.
// An id outside the instrument range makes at() throw.
int64_t FakeMarket::BestBuy(uint32_t instrumentId) const
{
    // instrumentValues comes here while build already holds the lock, so the session's lock has to
    // let the same thread take it again.
    auto lock = session.Lock();
    const Book& book = books.at(instrumentId - FirstInstrumentId);
    for (auto l = book.Lines.rbegin(); l != book.Lines.rend(); ++l)
        if (l->second.Buy + restingQty(l->second, 0) > 0)
            return l->first;
    return 0;
}

// The lowest price with something on sale, or 0 when nobody sells. The book is ordered by price,
// so the first hit is the best.
int64_t FakeMarket::BestSell(uint32_t instrumentId) const
{
    auto lock = session.Lock();
    const Book& book = books.at(instrumentId - FirstInstrumentId);
    for (const auto& [p, line] : book.Lines)
        if (line.Sell + restingQty(line, 1) > 0)
            return p;
    return 0;
}

// Gives the sell quantity first and the buy quantity second, resting orders included.
std::pair<int64_t, int64_t> FakeMarket::Level(uint32_t instrumentId, int64_t p) const
{
    auto lock = session.Lock();
    const Book& book = books.at(instrumentId - FirstInstrumentId);
    auto l = book.Lines.find(p);
    if (l == book.Lines.end())
        return {0, 0};
    return {l->second.Sell + restingQty(l->second, 1), l->second.Buy + restingQty(l->second, 0)};
}

double FakeMarket::Position(uint32_t account, uint32_t instrumentId) const
{
    auto lock = session.Lock();
    const auto& slots = positions.at(account);
    // Instrument 0 asks for the money in slot 0; the first instrument is slot 1. A slot the
    // account lacks reads as 0, but an unknown account throws.
    auto p = slots.find(instrumentId == 0 ? 0 : instrumentId - FirstInstrumentId + 1);
    return p == slots.end() ? 0 : p->second;
}

// Reads the same slots as Position from the copy made at the opening, which booking a deal leaves
// alone.
double FakeMarket::Opening(uint32_t account, uint32_t instrumentId) const
{
    auto lock = session.Lock();
    const auto& slots = openings.at(account);
    auto p = slots.find(instrumentId == 0 ? 0 : instrumentId - FirstInstrumentId + 1);
    return p == slots.end() ? 0 : p->second;
}

std::optional<FakeMarket::DealFacts> FakeMarket::DealOf(uint32_t id) const
{
    auto lock = session.Lock();
    // A number not found among the market's own deals is looked up among the repo deals, whose
    // answer is returned as it is.
    const auto d = deals.find(id);
    if (d == deals.end())
        return repoDealOf(id);
    DealFacts facts;
    facts.Serial = d->second.Id;
    facts.Instrument = instruments[d->second.Instr].Name;
    facts.Account = d->second.Account == TradeAccountId ? "DEMO-01" : "DEMO-CONF";
    facts.Firm = "DEMO";
    facts.Sell = d->second.Direction == 1;
    facts.Price = d->second.Price;
    facts.Quantity = d->second.Quantity;
    facts.Time = d->second.Time;
    facts.Done = d->second.State == dsDone;
    return facts;
}

std::vector<FakeMarket::Instrument> FakeMarket::Instruments() const
{
    auto lock = session.Lock();
    return instruments;
}

std::vector<FakeMarket::Request> FakeMarket::Requests() const
{
    auto lock = session.Lock();
    return requests;
}

// Brings one published quote in step with its line after the quantity or the orders have changed:
// an empty line is deleted, a new one is created and otherwise the quantities are updated. A price
// with no line is ignored.
void FakeMarket::lineChanged(std::vector<FakeFrame>& out, size_t instr, int64_t p)
{
    Book& book = books[instr];
    auto l = book.Lines.find(p);
    if (l == book.Lines.end())
        return;
    Line& line = l->second;
    const uint32_t gid = instruments[instr].QuoteGid;
    if (line.Sell + restingQty(line, 1) == 0 && line.Buy + restingQty(line, 0) == 0 && line.Orders.empty()) {
        if (line.Id)
            if (auto f = session.DeleteRecord(gid, line.Id))
                out.push_back(std::move(*f));
        // Erasing ends every reference and iterator to this line, so callers must not use theirs
        // after the call. That is why match copies the price and rest looks the line up again.
        book.Lines.erase(l);
        return;
    }
    // A line made by a resting order has no id until it is first published; it keeps that id for
    // as long as it stands in the book.
    if (!line.Id || !session.HasRecord(gid, line.Id)) {
        if (!line.Id)
            line.Id = nextLine++;
        created(out, gid, line.Id, otQuote, lineValues(p, line));
        return;
    }
    // The price is the line's key and does not change, so the two quantities are enough.
    change(out, gid, line.Id, otQuote, lineValues(p, line), {F::QSell, F::QBuy});
}

// Call it once the book, the last price and the counts are settled, since the values are computed
// during the call.
void FakeMarket::bestChanged(std::vector<FakeFrame>& out, size_t instr)
{
    const Instrument& in = instruments[instr];
    change(out, in.Gid, in.Id, otInstrument, instrumentValues(instr),
           {F::InBestSell, F::InBestBuy, F::InLastDeal, F::InOrderCount, F::InDealCount});
}

void FakeMarket::bookDeal(std::vector<FakeFrame>& out, const Deal& d, int times, bool served)
{
    const uint32_t account = d.Account;
    const size_t instr = d.Instr;
    // `times` is 1 to book a deal and -1 to take it back. Buying 10 at 12550 gives a volume of
    // 1255.0: the instrument's slot rises by 10 and the money falls by 1255.0.
    const double qty = double(times) * double(d.Quantity), volume = qty * price(d.Price);
    auto& slots = positions[account];
    // The day's turnover of the instrument: what was bought and sold, and for
    // how much.  A deal taken back comes off its own side.
    Turnover& day = turnovers[account][instr + 1];
    if (d.Direction == 0) {
        day.Bought += qty;
        day.BuyVolume += volume;
    } else {
        day.Sold += qty;
        day.SellVolume += volume;
    }
    const double sign = d.Direction == 0 ? 1 : -1;
    for (const auto& [slot, delta] : {std::pair<size_t, double>{instr + 1, sign * qty}, {0, -sign * volume}}) {
        // Must be asked before the next line, which creates a missing slot: a new slot needs a
        // created record, a known one a change.
        const bool known = slots.count(slot) > 0;
        slots[slot] += delta;
        if (!served)
            continue;
        if (known && slot == 0)
            change(out, posGid(account), posId(account, slot), otPosAcc, positionValues(account, slot),
                   {F::PosCur});
        else if (known)
            change(out, posGid(account), posId(account, slot), otPosAcc, positionValues(account, slot),
                   {F::PosCur, F::PosBought, F::PosBuyVolume, F::PosSold, F::PosSellVolume});
        else
            created(out, posGid(account), posId(account, slot), otPosAcc, positionValues(account, slot),
                    account);
    }
}

void FakeMarket::fill(std::vector<FakeFrame>& out, size_t instr, uint32_t account, uint32_t order,
                      uint8_t direction, int64_t p, int64_t qty, const std::string& nick, Request& request)
{
    // Books one side of a trade; an order met by another order needs two calls. The instrument's
    // new last price and deal count are published later, by bestChanged.
    Deal d;
    d.Id = nextDeal++;
    d.Instr = instr;
    d.Account = account;
    d.Order = order;
    d.Direction = direction;
    d.Price = p;
    d.Quantity = qty;
    // A deal of the confirming account waits, yet its position and money move at once like any
    // other; changeDeal undoes them if it is rejected.
    d.State = account == ConfirmAccountId ? dsWaitsConfirm : dsDone;
    d.UserNick = nick;
    d.Time = options.Time ? options.Time() : 0;
    d.Date = options.TradeDate;
    deals[d.Id] = d;
    ++dealCount[instr];
    request.Deals.push_back(d.Id);
    instruments[instr].Last = p;
    // The deal's record goes out before the position changes it causes.
    created(out, instruments[instr].DealGid, d.Id, otDeal, dealValues(d), account);
    session.FeedChart(instruments[instr].Id, chartPoint(d));
    bookDeal(out, d, 1, true);
}

void FakeMarket::match(std::vector<FakeFrame>& out, Order& order, Request& request)
{
    Book& book = books[order.Instr];
    const uint8_t other = order.Direction == 0 ? 1 : 0;
    const bool market = order.ObjType == otTrdOrder;
    const std::string nick = nickOf(order.User);
    // Each pass takes the best line of the other side and either fills the order or empties that
    // side of the line, so the loop ends. It also stops when the other side is empty or the limit
    // is passed.
    while (order.Rest > 0) {
        // The best price of the other side.
        auto best = book.Lines.end();
        if (other == 1) {
            for (auto l = book.Lines.begin(); l != book.Lines.end(); ++l)
                if (l->second.Sell + restingQty(l->second, 1) > 0) {
                    best = l;
                    break;
                }
        } else {
            for (auto l = book.Lines.rbegin(); l != book.Lines.rend(); ++l)
                if (l->second.Buy + restingQty(l->second, 0) > 0) {
                    // base() stands one element past the reverse iterator, so one step back gives
                    // the same line as a forward iterator.
                    best = std::prev(l.base());
                    break;
                }
        }
        if (best == book.Lines.end())
            break;
        // Deals are made at the standing line's price, not the incoming order's: a buy limited to
        // 12600 that meets an ask at 12575 trades at 12575. The price is copied because
        // lineChanged may erase the line.
        const int64_t p = best->first;
        // A limit buy stops at a dearer ask and a limit sell at a cheaper bid; a market order
        // takes any price.
        if (!market && (order.Direction == 0 ? p > order.Price : p < order.Price))
            break;
        Line& line = best->second;
        // Resting orders first, in time order, then the market's own quantity.
        for (auto id = line.Orders.begin(); id != line.Orders.end() && order.Rest > 0;) {
            Order& resting = orders.at(*id);
            // A line can hold orders of both sides; those on the incoming order's own side are
            // passed over.
            if (resting.Direction != other) {
                ++id;
                continue;
            }
            const int64_t qty = std::min(order.Rest, resting.Rest);
            order.Rest -= qty;
            resting.Rest -= qty;
            // Two deals come of this, the resting side's first and then the incoming side's, for
            // the same price and quantity.
            fill(out, resting.Instr, resting.Account, resting.Id, resting.Direction, p, qty,
                 nickOf(resting.User), request);
            fill(out, order.Instr, order.Account, order.Id, order.Direction, p, qty, nick, request);
            if (resting.Rest == 0) {
                resting.Status |= osDeal;
                // A filled order leaves the line but stays in the order table, so `resting`
                // remains valid for the change sent below.
                id = line.Orders.erase(id);
            } else {
                ++id;
            }
            change(out, instruments[resting.Instr].OrderGid, resting.Id, resting.ObjType,
                   orderValues(resting), {O::RestQuantity, O::Status, O::RestVolContr});
        }
        int64_t& own = other == 1 ? line.Sell : line.Buy;
        // The market's own quantity has no account behind it, so this trade makes one deal, for
        // the incoming order.
        if (order.Rest > 0 && own > 0) {
            const int64_t qty = std::min(order.Rest, own);
            own -= qty;
            order.Rest -= qty;
            fill(out, order.Instr, order.Account, order.Id, order.Direction, p, qty, nick, request);
        }
        // Published once per price, after all trades on it. `line` and `own` may be gone from here
        // on, and the next pass searches the book afresh.
        lineChanged(out, order.Instr, p);
    }
}

void FakeMarket::rest(std::vector<FakeFrame>& out, Order& order)
{
    Line& line = books[order.Instr].Lines[order.Price];
    // Added at the end, which gives orders at one price their turn by time of arrival.
    line.Orders.push_back(order.Id);
    lineChanged(out, order.Instr, order.Price);
    // Read after lineChanged, which gives a new line its id. The line cannot have been erased, as
    // it now holds this order.
    order.QuoteLine = books[order.Instr].Lines[order.Price].Id;
}

// ---- requests ----------------------------------------------------------------------------------

FakeActionReply FakeMarket::onAction(const FakeActionRequest& request)
{
    // Each request is logged with its outcome and reply code, refused ones included, so a test can
    // check what was asked and how it ended.
    Request log;
    log.Op = request.Header.Op;
    log.Gid = request.Gid;
    log.UserId = request.UserId;
    log.Body = request.Body;
    FakeActionReply reply;
    try {
        FakeFrameReader rest = request.Rest();
        // The handlers are asked in turn, and the first to return true has dealt with the request,
        // hence the empty branch. Orders and deals of this market are tried after all of them have
        // declined.
        if (repoAction(request, log, reply) || directAction(request, log, reply) || adminAction(request, log, reply) ||
            userAdminAction(request, log, reply) || marketAdminAction(request, log, reply)) {
        } else if (request.Header.Op == 10) {
            log.ObjType = rest.Word();
            reply = createOrder(request, log);
        } else if (request.Header.Op == 11 || request.Header.Op == 6) {
            log.Id = rest.Long();
            // The number must be an order's and the group an order group; otherwise it is tried as
            // a deal and then as some other record.
            if (auto o = orders.find(log.Id); o != orders.end() && orderGids.count(request.Gid)) {
                log.ObjType = o->second.ObjType;
                // Operation 6 carries no values, so the kind of withdrawal follows from the user:
                // staff types 1 and 2 set the operator's bit, others the user's.
                int32_t bit = request.UserType == 2 || request.UserType == 1 ? osOperRemoved : osUserRemoved;
                if (request.Header.Op == 11) {
                    log.Values = FakeReadChangeRequest(FakeLayoutOf(log.ObjType), rest);
                    // Operation 11 says by its status which withdrawal is meant. With neither
                    // removal bit the result is 0, and the change is refused.
                    bit = int32_t(FakeInt(log.Values, O::Status)) & (osUserRemoved | osOperRemoved);
                }
                reply = bit ? withdrawOrder(request, log, o->second, bit)
                            : FakeActionReply{CannotChange, 0, {}};
                if (!bit)
                    log.Outcome = "refused: not a withdrawal";
            } else if (auto d = deals.find(log.Id); d != deals.end() && dealGids.count(request.Gid) &&
                                                    request.Header.Op == 11) {
                log.ObjType = otDeal;
                log.Values = FakeReadChangeRequest(FakeLayoutOf(otDeal), rest);
                reply = changeDeal(request, log, d->second);
            } else if (session.HasRecord(request.Gid, log.Id)) {
                // A record the market keeps as it is (an instrument's state,
                // a user): refused for what it is, not as a missing one.
                reply.Code = CannotChange;
                log.Outcome = "refused: the market does not change it";
            } else {
                reply.Code = NoSuchRecord;
                log.Outcome = "refused: no such record";
            }
        } else {
            // Any other operation is just logged and gets the default reply.
            log.Outcome = "accepted";
        }
    } catch (const std::exception& e) {
        // An exception, from reading the body for instance, becomes a refusal with its text in the
        // log. The reply is replaced whole, so frames gathered before the failure are not sent.
        reply = FakeActionReply{BadRequest, 0, {}};
        log.Outcome = std::string("refused: ") + e.what();
    }
    log.Code = reply.Code;
    log.NewId = reply.NewId;
    requests.push_back(std::move(log));
    return reply;
}

FakeActionReply FakeMarket::createOrder(const FakeActionRequest& request, Request& log)
{
    // Direct and repo orders are kept in the log and refused: the market
    // carries no such records.
    switch (log.ObjType) {
    case otLimOrder: case otTrdOrder: break;
    case otTransit: return createTransit(request, log);
    case otRepoOrder: log.Outcome = "refused: repo orders are disabled"; return {NotAllowed, 0, {}};
    default: log.Outcome = "refused: not an order"; return {CannotCreate, 0, {}};
    }
    auto instr = orderGids.find(request.Gid);
    if (instr == orderGids.end()) {
        log.Outcome = "refused: not an order group";
        return {WrongGroup, 0, {}};
    }
    FakeFrameReader reader = request.Rest();
    // onAction read the type through a reader of its own; this one starts anew, so the type is
    // stepped over.
    reader.Word();
    log.Values = FakeReadCreateRequest(FakeLayoutOf(log.ObjType), reader);
    Order o;
    o.ObjType = log.ObjType;
    o.Instr = instr->second;
    o.Account = uint32_t(FakeInt(log.Values, O::TrdAccID));
    o.User = request.UserId;
    o.Direction = uint8_t(FakeInt(log.Values, O::Direction));
    o.Price = hundredths(FakeDouble(log.Values, O::Price));
    o.Quantity = o.Rest = FakeInt(log.Values, O::Quantity);
    o.ExtraText = FakeText(log.Values, O::ExtraText);
    if (request.UserType != 3 && request.UserType != 6 && request.UserType != 7) {
        log.Outcome = "refused: the user may not trade";
        return {NotAllowed, 0, {}};
    }
    // All checks come before an order number is taken or a table changed, so a refused order
    // leaves no trace but its log entry.
    const auto refused = [&](const char* why, uint16_t code) {
        log.Outcome = std::string("refused: ") + why;
        return FakeActionReply{code, 0, {}};
    };
    // An account counts as known when it has positions; bookDeal relies on that, since publishing
    // looks up the account's opening.
    if (!positions.count(o.Account))
        return refused("no such account", WrongAccount);
    if (o.Direction > 1)
        return refused("bad direction", BadRequest);
    if (o.Quantity <= 0)
        return refused("bad quantity", WrongVolume);
    if (o.Quantity > MaxQuantity)
        return refused("over the order limit", OverLimit);
    // Market orders skip this check, because match pays no heed to their price.
    if (o.ObjType == otLimOrder && o.Price <= 0)
        return refused("bad price", WrongPrice);
    o.Id = nextOrder++;
    o.Status = o.ObjType == otLimOrder ? osLimit : osTrade;
    o.RegTime = options.Time ? options.Time() : 0;
    o.RegDate = options.TradeDate;
    orders[o.Id] = o;
    ++orderCount[o.Instr];
    // From here the table's own entry is used, so that match and rest change the stored order; `o`
    // remains the copy as entered.
    Order& order = orders[o.Id];

    FakeActionReply reply;
    reply.NewId = o.Id;
    // Published with its full quantity before matching, so clients know the order when its deals
    // arrive.
    created(reply.After, instruments[o.Instr].OrderGid, o.Id, o.ObjType, orderValues(order), o.Account);
    match(reply.After, order, log);
    // What a limit order has left goes into the book. Of 100 with 30 still open the outcome is
    // "partly filled"; with all 100 open it is "rests".
    if (order.Rest > 0 && order.ObjType == otLimOrder) {
        rest(reply.After, order);
        log.Outcome = order.Rest < order.Quantity ? "partly filled" : "rests";
    } else {
        if (order.Rest > 0)
            order.Status |= osSysRemoved; // a market order's rest is cancelled
        log.Outcome = order.Rest == order.Quantity ? "not filled" : order.Rest > 0 ? "partly filled" : "filled";
    }
    if (order.Rest < order.Quantity)
        order.Status |= osDeal;
    if (order.ObjType == otLimOrder)
        change(reply.After, instruments[o.Instr].OrderGid, o.Id, o.ObjType, orderValues(order),
               {O::RestQuantity, O::Status, O::RestVolContr, O::QuoteLineID});
    else
        change(reply.After, instruments[o.Instr].OrderGid, o.Id, o.ObjType, orderValues(order),
               {O::RestQuantity, O::Status, O::RestVolContr});
    // Sent last, when matching and resting have settled the best prices, the last deal and the
    // counts.
    bestChanged(reply.After, o.Instr);
    return reply;
}

FakeActionReply FakeMarket::withdrawOrder(const FakeActionRequest& request, Request& log, Order& order,
                                          int32_t bit)
{
    // Users withdraw their own orders; types 1 and 2, the exchange's staff, may withdraw anyone's.
    const bool own = order.User == request.UserId || request.UserType == 1 || request.UserType == 2;
    if (!own) {
        log.Outcome = "refused: not the user's order";
        return {NotAllowed, 0, {}};
    }
    // Tested before the filled case. The unfilled part of a market order was already cancelled by
    // the system and is answered here.
    if (order.Status & (osUserRemoved | osOperRemoved | osSysRemoved)) {
        log.Outcome = "refused: the order is withdrawn";
        return {NoSuchRecord, 0, {}};
    }
    if (order.Rest == 0) {
        log.Outcome = "refused: the order is filled";
        return {DealConcluded, 0, {}};
    }
    FakeActionReply reply;
    order.Status |= bit;
    Book& book = books[order.Instr];
    if (auto l = book.Lines.find(order.Price); l != book.Lines.end()) {
        auto& ids = l->second.Orders;
        // The id must leave the line before lineChanged runs, or the quote would still count the
        // withdrawn quantity. The order itself stays in the table with its rest unchanged.
        ids.erase(std::remove(ids.begin(), ids.end(), order.Id), ids.end());
    }
    lineChanged(reply.After, order.Instr, order.Price);
    change(reply.After, instruments[order.Instr].OrderGid, order.Id, order.ObjType, orderValues(order),
           {O::Status});
    bestChanged(reply.After, order.Instr);
    log.Outcome = "withdrawn";
    return reply;
}

FakeActionReply FakeMarket::changeDeal(const FakeActionRequest& request, Request& log, Deal& deal)
{
    if (!log.Values.count(D::State)) {
        log.Outcome = "refused: no state";
        return {BadRequest, 0, {}};
    }
    if (request.UserType != 4 && request.UserType != 1) {
        log.Outcome = "refused: only the confirming user confirms";
        return {NotAllowed, 0, {}};
    }
    // Lets a deal be decided once. A second answer, or one for a deal done without confirmation,
    // is refused, so a rejection cannot take the position back twice.
    if (deal.State != dsWaitsConfirm) {
        log.Outcome = "refused: the deal does not wait for confirmation";
        return {WrongState, 0, {}};
    }
    // In a request this field is an answer code, 0 to confirm and 1 to reject, and not one of the
    // deal's own states.
    const int64_t code = FakeInt(log.Values, D::State);
    if (code != 0 && code != 1) {
        log.Outcome = "refused: unknown code";
        return {WrongState, 0, {}};
    }
    deal.State = code == 0 ? dsDone : dsRejected;
    FakeActionReply reply;
    change(reply.After, instruments[deal.Instr].DealGid, deal.Id, otDeal, dealValues(deal), {D::State});
    if (deal.State == dsRejected)
        // A rejected deal is undone: the position, the money and the day's
        // turnover are as they were before it.
        bookDeal(reply.After, deal, -1, true);
    log.Outcome = code == 0 ? "confirmed" : "rejected";
    return reply;
}

// ---- the moving books ---------------------------------------------------------------------------

void FakeMarket::Tick()
{
    // The changes reach the clients as they are made.
    std::vector<FakeFrame> out;
    {
        auto lock = session.Lock();
        for (size_t i = 0; i < std::min<size_t>(6, instruments.size()); ++i) {
            // Shifts and exclusive-ors make the next pseudo-random number from the last, so a
            // given start repeats the same moves. The state must not be zero, because it would
            // then stay zero.
            random ^= random << 13;
            random ^= random >> 7;
            random ^= random << 17;
            Book& book = books[i];
            std::vector<int64_t> own;
            // Takes just the levels where the market has a quantity of its own; levels made up of
            // users' orders alone are left as they are.
            for (const auto& [p, line] : book.Lines)
                if (line.Sell > 0 || line.Buy > 0)
                    own.push_back(p);
            if (own.empty())
                continue;
            const int64_t p = own[random % own.size()];
            Line& line = book.Lines[p];
            int64_t& qty = line.Sell > 0 ? line.Sell : line.Buy;
            // Four bits give 0 to 15, so a step is 0 to 75 in fives.
            const int64_t step = int64_t(random >> 8 & 15) * 5;
            // One bit picks up or down. A fall stops at 5, so 30 less 75 becomes 5: the level is
            // not emptied, and a tick does not shift the best prices.
            qty = random >> 20 & 1 ? qty + step : std::max<int64_t>(5, qty - step);
            lineChanged(out, i, p);
        }
    }
}
