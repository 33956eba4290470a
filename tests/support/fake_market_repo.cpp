// The demonstration market's repo trading: a repo sector of the stock
// market and an auto-repo market, each with one instrument; repo orders
// that the partner firm takes at once (addressed to it, or on the auto-repo
// market against its resting order at the same rate) and that become a repo
// deal and a repo obligation; the partner firm's repo offer to the
// demonstration firm; an obligation on which the partner has proposed a
// prolongation, taken when the demonstration firm proposes the same; the
// pledge bond the auto-repo market lends on and the valuation parameters
// that value it.
#include "support/fake_dates.h"
#include "support/fake_market.h"
#include "support/fake_market_codes.h"

#include <cmath>

using namespace FakeMarketCodes;

namespace {

// The repo order (77), the repo deal (79) and the repo obligation (80).
namespace R {
// These numbers are the keys of a record's FakeValues. Decoded requests arrive under the same
// keys, so each number has to agree with the layout of otRepoOrder.
enum : int {
    Number = 2, NumberText = 3, UserID = 4, TrdAccID = 6, Direction = 7, Price = 8, Quantity = 9, Rest = 10,
    Status = 11, RegTime = 12, RegDate = 13, VolContr = 17, SenderFirm = 23, CounterFirm = 24, Answered = 25,
    ClosePrice = 26, CloseDate = 27, CurrGrp = 28, Collateral = 29, CollateralCount = 30, SupportKoeff = 32,
    RiskLevel = 33, RepoTax = 34, CloseVolume = 35,
};
}
namespace RD {
enum : int {
    TrdAccID = 2, Serial = 3, NumberText = 4, OrderSerial = 5, Direction = 8, Price = 9, Quantity = 10,
    State = 11, UserNick = 12, Time = 15, Date = 16, OrderID = 19, VolContr = 22, SettlDate = 23,
    PartnerName = 36, OwnFirm = 37, PartFirm = 38, ClosePrice = 39, CloseDate = 40, CurrGrp = 42,
    Collateral = 43, CollateralCount = 44, CollateralOpenPrice = 45, RepoOpenPrice = 47, RepoOpenDate = 48, SupportKoeff = 49,
    RiskLevel = 50, RepoTax = 51, CloseVolume = 52,
};
}
namespace RI {
enum : int {
    Instr = 3, Quantity = 4, OpenPrice = 5, ClosePrice = 6, OpenDate = 7, OpenTime = 8, CloseDate = 9,
    PlannedCloseDate = 10, OpenDeal = 11, CollateralOpenPrice = 14, CollateralClosePrice = 15, CloseVolume = 16,
    SellAcc = 17, SellFirm = 18, SellUser = 19, SellProposedDate = 24, SellProposedPrice = 25,
    BuyAcc = 26, BuyFirm = 27, BuyUser = 28, BuyProposedDate = 33, BuyProposedPrice = 34,
    Collateral = 35, CollateralCount = 36, SupportKoeff = 37, RiskLevel = 38, RepoTax = 39,
    TermsCloseVolume = 40, RealRepoTax = 42, MarketPrice = 48,
};
}

bool samePrice(double a, double b) { return std::fabs(a - b) < 0.00005; }

} // namespace

// Goes through day numbers so that an offset carries over the ends of months and years; a negative
// one gives a past date.
uint32_t FakeMarket::RepoDate(int days) const { return FakeFromDayNumber(FakeDayNumber(options.TradeDate) + days); }

// Simple interest on a 365-day year, rounded to four decimals. 100 at 10 % for 30 days earns 10 *
// 30 / 365 = 0.82191, which gives 100.8219. The product is a double before days enters it, so
// nothing is lost to integer division.
double FakeMarket::RepoClose(double open, double rate, int days)
{
    return std::round((open + rate / 100 * open * days / 365) * 10000) / 10000;
}

// Builds from the top down: sectors and groups, the two repo instruments, the pledge bond, then
// the seeded orders and the obligation. The seeds index repoInstruments, so they have to come
// after the loop that fills it.
void FakeMarket::buildRepo()
{
    const uint32_t now = options.Time ? options.Time() : 0;
    // The Child field names the group that holds the next level, so this sector leads to
    // gRepoGroups and on to gRepoInstruments. SecRepo names the group where the sector's
    // obligations are filed, the same one the instrument gets as Infos.
    addRecord(gSectors, RepoSectorId, otSector,
              {{F::Child, I(gRepoGroups)}, {F::SecRepo, I(gRepoInfos)}, {F::SecFullRus, T("Repo")},
               {F::SecFullEng, T("Repo")}, {F::SecName, T("REPO")}});
    addRecord(gMarkets, AutoRepoMarketId, otMarket,
              {{F::Child, I(gAutoSectors)}, {F::MktFullRus, T("Auto-repo market")},
               {F::MktFullEng, T("Auto-repo market")}, {F::MktName, T("AUTOREPO")}, {F::MktStock, I(1)},
               {F::MktCode, T("R")}, {F::MktAcnt, T("A")}, {F::MktKred, I(1)}});
    addRecord(gAutoSectors, AutoRepoSectorId, otSector,
              {{F::Child, I(gAutoGroups)}, {F::SecRepo, I(gAutoInfos)}, {F::SecFullRus, T("Auto-repo")},
               {F::SecFullEng, T("Auto-repo")}, {F::SecName, T("AUTOREPO")}});
    addRecord(gRepoGroups, 9, otGroup,
              {{F::Child, I(gRepoInstruments)}, {F::GrpFullRus, T("Repo on bonds")},
               {F::GrpFullEng, T("Repo on bonds")}, {F::GrpName, T("RPB")}});
    addRecord(gAutoGroups, 10, otGroup,
              {{F::Child, I(gAutoInstruments)}, {F::GrpFullRus, T("Auto-repo")}, {F::GrpFullEng, T("Auto-repo")},
               {F::GrpName, T("ARP")}});

    // KredDays also picks the kind of market: zero makes a plain repo, anything else sets Kred.
    // The order of the rows matters, because the seeds below take the plain repo as index 0 and
    // the auto-repo as index 1.
    const struct {
        uint32_t Id;
        const char* Name;
        const char* Code;
        uint32_t Gid, Infos;
        int KredDays;
    } kinds[] = {{RepoInstrumentId, "RBND27", "DMR027", gRepoInstruments, gRepoInfos, 0},
                 {AutoRepoInstrumentId, "AREPO7", "DMA007", gAutoInstruments, gAutoInfos, 7}};
    for (const auto& k : kinds) {
        RepoInstrument in;
        in.Id = k.Id;
        in.Name = k.Name;
        in.Infos = k.Infos;
        in.Kred = k.KredDays != 0;
        // Each instrument gets a block of ten group numbers: the first starts at
        // FixedInstrumentGid, the second at +10. The pledge bond takes +20 by hand, so a third row
        // in kinds would run into its block.
        const uint32_t base = FixedInstrumentGid + 10 * uint32_t(repoInstruments.size());
        in.DealGid = base, in.OrderGid = base + 1;
        // All three groups lead to the same index, which becomes valid once the instrument is
        // pushed at the end of this pass. repoAction recognises its requests by this map and
        // createRepoOrder finds the instrument through it.
        repoGids[in.OrderGid] = repoGids[in.DealGid] = repoInstruments.size();
        repoGids[in.Infos] = repoInstruments.size();
        addAdministered(k.Gid, k.Id, otInstrument,
                  {{F::InDeals, I(base)}, {F::InOrders, I(base + 1)}, {F::InQuotes, I(base + 2)},
                   {F::InInactive, I(base + 3)}, {F::InDirQuot, I(base + 4)}, {F::InSessions, I(base + 5)},
                   {F::InFullRus, std::string(k.Name) + " " + k.Code}, {F::InFullEng, std::string(k.Name) + " " + k.Code},
                   {F::InName, T(k.Name)}, {F::InCode, T(k.Code)}, {F::InStatus, I(3)}, {F::InOpening, 100.0},
                   {F::InPrevDayLast, 100.0}, {F::InLastDeal, FakePriceQty{100.0, 10}},
                   {F::InOpenDate, I(RepoDate(-400))}, {F::InMarketPrice, 100.0}, {F::InKredDays, I(k.KredDays)},
                   {F::InLot, I(1)}, {F::InAtom, I(k.KredDays ? AutoRepoAtom : 1)},
                   {F::InKurs, 1.0}, {F::InKorrCnt, 1.0}, {F::InKorrPrc, 1.0},
                   {F::InLimOrders, I(1)}, {F::InDirOrders, I(1)}, {F::InRepoOrders, I(1)},
                   {F::InPrecision, I(4)}, {F::InPriceStep, 0.0001},
                   {F::InContrCurr, I(MarketCurrencyId)}, {F::InCrossCurr, I(MarketCurrencyId)}});
        // One quote line each: the books are never empty.
        // Numbered below the lines of the other books (nextLine on).
        addRecord(base + 2, 4900001 + uint32_t(repoInstruments.size()), otQuote,
                  {{2, k.KredDays ? 10.0 : 100.0}, {3, I(10)}, {4, I(0)}});
        // Has to stay last in the pass: until here size() is the index of the instrument being
        // built, and the group numbers, repoGids and the quote's id all rely on that.
        repoInstruments.push_back(in);
    }

    // The pledge bond: a coupon bond of the bond sector in the valuation
    // group whose parameters the auto-repo sector values collateral by, at
    // the market price and accrued interest less the discount.
    const uint32_t pledge = FixedInstrumentGid + 20;
    // The last and next coupon dates lie 82 + 100 = 182 days apart, half a year for two payments a
    // year. The bond goes neither into repoInstruments nor into repoGids, so repoAction leaves
    // requests on its groups alone.
    addAdministered(gBonds, CollateralInstrumentId, otInstrument,
              {{F::InDeals, I(pledge)}, {F::InOrders, I(pledge + 1)}, {F::InQuotes, I(pledge + 2)},
               {F::InInactive, I(pledge + 3)}, {F::InDirQuot, I(pledge + 4)}, {F::InSessions, I(pledge + 5)},
               {F::InFullRus, T("PLG28 DM3028")}, {F::InFullEng, T("PLG28 DM3028")}, {F::InName, T("PLG28")},
               {F::InCode, T("DM3028")}, {F::InStatus, I(3)}, {F::InOpenDate, I(RepoDate(-400))},
               {F::InCloseDate, I(RepoDate(730))}, {F::InCirculationEnd, I(RepoDate(728))},
               {F::InLastPayDate, I(RepoDate(-82))}, {F::InNoAccrualDate, I(RepoDate(100))},
               {F::InNextPayDate, I(RepoDate(100))}, {F::InPayCnt, 2.0}, {F::InCuponTax, 8.0},
               {F::InNominal, 1000.0}, {F::InPercent, 8.0}, {F::InCuponBox, I(1)},
               {F::InContrCurr, I(MarketCurrencyId)}, {F::InCrossCurr, I(MarketCurrencyId)},
               {F::InMarketPrice, CollateralMarketPrice}, {F::InAccInt, CollateralAccInt}, {F::InKurs, 1.0},
               {F::InKorrCnt, 1.0}, {F::InKorrPrc, 1.0}, {F::InValuationGroup, I(CollateralValuationGroup)},
               {F::InLot, I(1)}, {F::InPrecision, I(4)}, {F::InPriceStep, 0.0001}});
    // Two links make this row apply: MpGroup equals the bond's InValuationGroup, and MpSector is
    // the auto-repo sector. The first discount is stored as a whole number, so a fraction in
    // CollateralDiscount would be dropped.
    addRecord(gMprices, 1, otMprice,
              {{F::MpGroup, I(CollateralValuationGroup)}, {F::MpDays, I(9999)}, {F::MpWay, I(3)},
               {F::MpDiscount1, I(int64_t(CollateralDiscount))}, {F::MpDiscount2, I(3)}, {F::MpDiscount3, I(5)},
               {F::MpSector, I(AutoRepoSectorId)}});

    // The partner firm's offer to the demonstration firm: it sells 100 of
    // the repo instrument at the market price for 30 days at 10 %.
    {
        const RepoInstrument& in = repoInstruments[0];
        // Comes to 100.8219, and to 10082.19 for the whole quantity. An answer to the offer has to
        // repeat this closing price within samePrice's tolerance.
        const double close = RepoClose(100, 10, 30);
        Kept k;
        k.Gid = in.OrderGid;
        k.ObjType = otRepoOrder;
        k.Instr = 0;
        k.Account = TradeAccountId; // seen as the records of the firm it is addressed to
        // Direction 1 is a sale, so the answer has to carry direction 0, along with the same
        // quantity, both prices and the closing date.
        k.Values = {{R::Number, I(RepoOfferNumber)}, {R::NumberText, std::to_string(RepoOfferNumber)},
                    {R::Direction, I(1)}, {R::Price, 100.0}, {R::Quantity, I(100)}, {R::Rest, I(100)},
                    {R::Status, I(osLimit)}, {R::RegTime, I(now)}, {R::RegDate, I(options.TradeDate)},
                    {R::VolContr, 10000.0}, {R::SenderFirm, I(PartnerFirmId)}, {R::CounterFirm, I(TraderFirmId)},
                    {R::ClosePrice, close}, {R::CloseDate, I(RepoDate(30))}, {R::RepoTax, 10.0},
                    {R::CloseVolume, close * 100}};
        // The session gets the record and repoKept keeps a second copy that later requests are
        // checked against and changed in. The move comes after this call because it takes the
        // values out of k.
        addRecord(k.Gid, RepoOfferNumber, otRepoOrder, k.Values, k.Account);
        repoKept[RepoOfferNumber] = std::move(k);
    }
    // The partner's resting auto-repo order: it lends money (sells) at 10 %
    // a year to a borrower who pledges collateral (buys).
    {
        const RepoInstrument& in = repoInstruments[1];
        Kept k;
        k.Gid = in.OrderGid;
        k.ObjType = otRepoOrder;
        k.Instr = 1;
        // On this market Price is the yearly rate, not a price in money, and ClosePrice repeats
        // it. A purchase of exactly 50 at a rate of 10 matches this order; one of 20, or at 10.5,
        // rests.
        k.Values = {{R::Number, I(RepoOfferNumber + 1)}, {R::NumberText, std::to_string(RepoOfferNumber + 1)},
                    {R::Direction, I(1)}, {R::Price, 10.0}, {R::Quantity, I(50)}, {R::Rest, I(50)},
                    {R::Status, I(osLimit)}, {R::RegTime, I(now)}, {R::RegDate, I(options.TradeDate)},
                    {R::SenderFirm, I(PartnerFirmId)}, {R::ClosePrice, 10.0}, {R::CloseDate, I(RepoDate(7))},
                    // The money it lends: its quantity of standard quantities.
                    {R::VolContr, 50.0 * AutoRepoAtom}};
        addRecord(k.Gid, RepoOfferNumber + 1, otRepoOrder, k.Values);
        repoKept[RepoOfferNumber + 1] = std::move(k);
    }
    // A repo opened two weeks ago: the partner sold, the demonstration firm
    // bought; the partner proposes to close it 30 days later at 101.5.
    {
        Kept k;
        // The group is the obligations' group of the plain repo, which repoGids also knows, so a
        // change request on this record reaches repoAction.
        k.Gid = gRepoInfos;
        k.ObjType = otRepoInfo;
        k.Account = TradeAccountId;
        // The term runs from 14 days ago to 10 days ahead, hence 24 days of interest and a closing
        // price of 100.6575. Only the selling side's proposal is filled in, so a buying side's
        // proposal of RepoDate(40) at 101.5 completes the pair.
        k.Values = {{RI::Instr, I(RepoInstrumentId)}, {RI::Quantity, I(200)}, {RI::OpenPrice, 100.0},
                    {RI::ClosePrice, RepoClose(100, 10, 24)}, {RI::OpenDate, I(RepoDate(-14))},
                    {RI::OpenTime, I(now)}, {RI::CloseDate, I(RepoDate(10))}, {RI::PlannedCloseDate, I(RepoDate(10))},
                    {RI::OpenDeal, I(ProlongedObligationId)}, {RI::SellFirm, I(PartnerFirmId)},
                    {RI::BuyAcc, I(TradeAccountId)}, {RI::BuyFirm, I(TraderFirmId)}, {RI::BuyUser, I(TraderId)},
                    {RI::SellProposedDate, I(RepoDate(40))}, {RI::SellProposedPrice, 101.5},
                    {RI::RepoTax, 10.0}, {RI::MarketPrice, 100.0}};
        addRecord(k.Gid, ProlongedObligationId, otRepoInfo, k.Values, k.Account);
        repoKept[ProlongedObligationId] = std::move(k);
    }
}

// Returns false when the request is not one for the repo groups, leaving reply unset. True means
// it was dealt with, and that includes refusals, whose reason is in log.Outcome and whose code is
// in reply.
bool FakeMarket::repoAction(const FakeActionRequest& request, Request& log, FakeActionReply& reply)
{
    if (!repoGids.count(request.Gid))
        return false;
    FakeFrameReader rest = request.Rest();
    const uint8_t op = request.Header.Op;
    if (op == 10) {
        // Reading the type advances only this reader. createRepoOrder opens a fresh one from the
        // request and skips the same word again.
        log.ObjType = rest.Word();
        if (log.ObjType != otRepoOrder)
            return false;
        reply = createRepoOrder(request, log);
        return true;
    }
    if (op != 11)
        return false;
    const uint32_t id = rest.Long();
    auto k = repoKept.find(id);
    // Orders, deals and obligations share repoKept and one run of numbers, so an id alone does not
    // tell the kind. The group comparison rejects, say, a deal's number sent to the order group.
    if (k == repoKept.end() || k->second.Gid != request.Gid)
        return false;
    Kept& record = k->second;
    log.Id = id;
    log.ObjType = record.ObjType;
    const bool staff = request.UserType == 1 || request.UserType == 2;
    const bool trader = request.UserType == 3 || request.UserType == 6 || request.UserType == 7;
    if (!staff && !trader) {
        log.Outcome = "refused: the user may not change it";
        reply = {NotAllowed, 0, {}};
        return true;
    }
    const FakeLayout& layout = FakeLayoutOf(record.ObjType);
    // The reader already stands behind the id, so what is left are the changed fields.
    log.Values = FakeReadChangeRequest(layout, rest);
    // Only the fields that were sent are overwritten. The merge comes before the proposal check
    // below, which needs the new proposal next to the one the other side left in the record.
    for (const auto& [field, value] : log.Values)
        record.Values[field] = value;
    // The fields to announce to clients, at first those the request named; a prolongation replaces
    // the list.
    std::vector<int> fields;
    for (const auto& [field, value] : log.Values)
        fields.push_back(field);
    log.Outcome = "changed";
    // The removal flags are looked for in the request, not in the merged record, so a later change
    // of some other field is not logged as a removal. Removing the firm's own order is a
    // withdrawal; removing the partner's offer declines it.
    if (record.ObjType == otRepoOrder && (FakeInt(log.Values, R::Status) & (osUserRemoved | osOperRemoved)))
        log.Outcome = FakeInt(record.Values, R::SenderFirm) == TraderFirmId ? "withdrawn" : "declined";
    if (record.ObjType == otRepoInfo) {
        FakeValues& v = record.Values;
        // A single one of the four fields is enough, so a side may send its date and price
        // separately; the comparison below runs on the merged record.
        const bool proposal = log.Values.count(RI::SellProposedDate) || log.Values.count(RI::SellProposedPrice) ||
                              log.Values.count(RI::BuyProposedDate) || log.Values.count(RI::BuyProposedPrice);
        if (proposal) {
            log.Outcome = "proposed";
            // Zero stands for no proposal. Without the test for it, two sides with nothing
            // proposed would agree on date 0 and price 0 and wipe out the real close.
            const int64_t date = FakeInt(v, RI::SellProposedDate);
            const double price = FakeDouble(v, RI::SellProposedPrice);
            // Both sides proposed the same close: the repo is prolonged.
            if (date != 0 && date == FakeInt(v, RI::BuyProposedDate) &&
                samePrice(price, FakeDouble(v, RI::BuyProposedPrice))) {
                v[RI::CloseDate] = I(date);
                v[RI::ClosePrice] = price;
                // The proposals are used up: left in place, they would still count as an agreed
                // pair at the next proposal. PlannedCloseDate is not touched and keeps the date
                // set at the opening.
                for (int f : {RI::SellProposedDate, RI::BuyProposedDate})
                    v[f] = I(0);
                for (int f : {RI::SellProposedPrice, RI::BuyProposedPrice})
                    v[f] = 0.0;
                // Clients have to learn the new close and see the proposals cleared, not just the
                // one side's fields that the request carried.
                fields = {RI::ClosePrice, RI::CloseDate, RI::SellProposedDate, RI::SellProposedPrice,
                          RI::BuyProposedDate, RI::BuyProposedPrice};
                log.Outcome = "prolonged";
            }
        }
    }
    FakeValues changed;
    // Values come from the record rather than the request, since a prolongation has just reset the
    // proposals that were sent.
    for (int f : fields)
        changed[f] = record.Values[f];
    // Hands over the whole record in its created form and the difference in its changed form. A
    // frame is passed on only when the session returns one.
    if (auto f = session.ChangeRecord(record.Gid, id, FakeCreateFields(layout, record.Values),
                                      FakeChangeFields(layout, changed)))
        reply.After.push_back(std::move(*f));
    return true;
}

// Checks the request, numbers the order, looks for whoever takes it and announces the results. The
// frames in reply.After come in a fixed order: the new order, the change to the order it met, the
// deal, the obligation.
FakeActionReply FakeMarket::createRepoOrder(const FakeActionRequest& request, Request& log)
{
    const auto refused = [&](const char* why, uint16_t code) {
        log.Outcome = std::string("refused: ") + why;
        return FakeActionReply{code, 0, {}};
    };
    const size_t instr = repoGids.at(request.Gid);
    const RepoInstrument& in = repoInstruments[instr];
    // repoGids also holds the deal and obligation groups, and new orders may not be created in
    // those.
    if (request.Gid != in.OrderGid)
        return refused("not an order group", WrongGroup);
    FakeFrameReader reader = request.Rest();
    reader.Word();
    // Decoded before the user is checked, so the log shows the values of a refused request too.
    log.Values = FakeReadCreateRequest(FakeLayoutOf(otRepoOrder), reader);
    if (!(request.UserType == 3 || request.UserType == 6 || request.UserType == 7))
        return refused("the user may not create it", NotAllowed);
    Kept k;
    k.Gid = request.Gid;
    k.ObjType = otRepoOrder;
    k.Instr = instr;
    k.Values = log.Values;
    k.Account = uint32_t(FakeInt(k.Values, R::TrdAccID));
    if (!positions.count(k.Account))
        return refused("no such account", WrongAccount);
    const int64_t qty = FakeInt(k.Values, R::Quantity);
    if (qty <= 0 || qty > MaxQuantity)
        return refused("wrong quantity", WrongVolume);
    // The number is taken before the offer is checked, so a refused answer leaves a gap. Deals and
    // obligations draw from the same counter, which keeps ids unique within repoKept.
    const uint32_t id = nextRepo++;
    const uint32_t now = options.Time ? options.Time() : 0;
    // From here the market's own values overwrite whatever the client sent in these fields.
    k.Values[R::Number] = I(id);
    k.Values[R::NumberText] = std::to_string(id);
    k.Values[R::UserID] = I(request.UserId);
    k.Values[R::Rest] = I(qty);
    k.Values[R::Status] = I(osLimit);
    k.Values[R::RegTime] = I(now);
    k.Values[R::RegDate] = I(options.TradeDate);
    k.Values[R::SenderFirm] = I(TraderFirmId);

    // Who takes it: the offer answered, the partner firm it is addressed
    // to, or on the auto-repo market the partner's order at the same rate.
    Kept* taker = nullptr;
    // Stays 0 when the partner takes an order addressed to it, as no order of its own is involved
    // then.
    uint32_t takerId = 0;
    const uint32_t answered = uint32_t(FakeInt(k.Values, R::Answered));
    if (answered != 0) {
        auto offer = repoKept.find(answered);
        if (offer == repoKept.end() || offer->second.ObjType != otRepoOrder)
            return refused("no such offer", NoSuchRecord);
        const FakeValues& o = offer->second.Values;
        // A concluded offer carries osDeal, so it can be answered once only.
        if (FakeInt(o, R::Status) & (osUserRemoved | osOperRemoved | osDeal))
            return refused("the offer is no longer live", DealConcluded);
        // Directions are 0 for buying and 1 for selling, so opposite sides add up to 1, while two
        // purchases give 0 and two sales give 2.
        if (FakeInt(o, R::Direction) + FakeInt(k.Values, R::Direction) != 1)
            return refused("not the opposite direction", BadRequest);
        // An offer is taken whole or not at all; 50 against the seeded 100 is refused.
        if (FakeInt(o, R::Quantity) != qty)
            return refused("not the offer's quantity", WrongVolume);
        // All three terms have to be repeated. For the seeded offer, a closing price of 100.82
        // instead of 100.8219 is 0.0019 off and refused.
        if (!samePrice(FakeDouble(o, R::Price), FakeDouble(k.Values, R::Price)) ||
            !samePrice(FakeDouble(o, R::ClosePrice), FakeDouble(k.Values, R::ClosePrice)) ||
            FakeInt(o, R::CloseDate) != FakeInt(k.Values, R::CloseDate))
            return refused("not the offer's terms", WrongPrice);
        taker = &offer->second;
        takerId = offer->first;
    } else if (!in.Kred && FakeInt(k.Values, R::CounterFirm) == PartnerFirmId) {
        // Closing on the trade date itself is refused as well. This branch only checks; the same
        // condition below marks the order as taken although there is no taker.
        if (FakeInt(k.Values, R::CloseDate) <= int64_t(options.TradeDate))
            return refused("the repo closes before it opens", BadRequest);
    } else if (in.Kred) {
        // Only the partner's live orders count, and the remaining quantity has to equal the new
        // one exactly, so there are no partial fills. The first match ends the search; without one
        // the order rests.
        for (auto& [otherId, other] : repoKept)
            if (other.ObjType == otRepoOrder && other.Instr == instr &&
                FakeInt(other.Values, R::SenderFirm) == PartnerFirmId &&
                !(FakeInt(other.Values, R::Status) & (osUserRemoved | osOperRemoved | osDeal)) &&
                FakeInt(other.Values, R::Direction) + FakeInt(k.Values, R::Direction) == 1 &&
                FakeInt(other.Values, R::Rest) == qty &&
                samePrice(FakeDouble(other.Values, R::Price), FakeDouble(k.Values, R::Price))) {
                taker = &other;
                takerId = otherId;
                break;
            }
    }
    FakeActionReply reply;
    reply.NewId = id;
    const bool taken = taker || (!in.Kred && FakeInt(k.Values, R::CounterFirm) == PartnerFirmId);
    if (taken) {
        // Set before the order is announced, so clients see it arrive already concluded instead of
        // getting a second frame for it.
        k.Values[R::Rest] = I(0);
        k.Values[R::Status] = I(osLimit | osDeal);
    }
    created(reply.After, k.Gid, id, otRepoOrder, k.Values, k.Account);
    log.Outcome = "rests";
    if (taken) {
        if (taker) {
            taker->Values[R::Rest] = I(0);
            taker->Values[R::Status] = I(osLimit | osDeal);
            change(reply.After, taker->Gid, takerId, otRepoOrder, taker->Values, {R::Rest, R::Status});
        }
        // Needs k intact, so the order is moved into repoKept only afterwards.
        repoConcluded(reply.After, k, id, nickOf(request.UserId), log);
        log.Outcome = answered ? "answered" : "matched";
    }
    // Resting orders are kept as well as concluded ones, which lets a later change request
    // withdraw them.
    repoKept[id] = std::move(k);
    return reply;
}

// Writes one deal and one obligation from the order's terms. Both are seen from the demonstration
// firm's side, with the partner as the other party.
void FakeMarket::repoConcluded(std::vector<FakeFrame>& out, const Kept& order, uint32_t orderId,
                               const std::string& nick, Request& log)
{
    const RepoInstrument& in = repoInstruments[order.Instr];
    const FakeValues& o = order.Values;
    const uint32_t now = options.Time ? options.Time() : 0;
    const int64_t direction = FakeInt(o, R::Direction);
    const int64_t qty = FakeInt(o, R::Quantity);
    const double open = FakeDouble(o, R::Price);
    const double close = FakeDouble(o, R::ClosePrice);
    // On the auto-repo market the term is fixed at seven days, the instrument's KredDays, whatever
    // closing date the order gives.
    const int64_t closeDate = in.Kred ? int64_t(RepoDate(7)) : FakeInt(o, R::CloseDate);
    const uint32_t dealId = nextRepo++;
    // Declared out here because only the obligation has a field for it; it is worked out with the
    // deal and used further down.
    double collateralClose = 0;
    Kept deal;
    deal.Gid = in.DealGid;
    deal.ObjType = otRepoDeal;
    deal.Instr = order.Instr;
    deal.Account = order.Account;
    // The auto-repo price is a rate, so price times quantity would not be money and the order's
    // own volume is taken. For a plain repo, 100 at 100.0 gives 10000.
    deal.Values = {{RD::TrdAccID, I(order.Account)}, {RD::Serial, I(dealId)}, {RD::NumberText, std::to_string(dealId)},
                   {RD::OrderSerial, I(orderId)}, {RD::Direction, I(direction)}, {RD::Price, open},
                   {RD::Quantity, I(qty)}, {RD::UserNick, nick}, {RD::Time, I(now)},
                   {RD::Date, I(options.TradeDate)}, {RD::OrderID, I(orderId)},
                   {RD::VolContr, in.Kred ? FakeDouble(o, R::VolContr) : open * double(qty)},
                   {RD::SettlDate, I(options.TradeDate)}, {RD::PartnerName, T("PARTNER")},
                   {RD::OwnFirm, I(TraderFirmId)}, {RD::PartFirm, I(PartnerFirmId)}, {RD::ClosePrice, close},
                   {RD::CloseDate, I(closeDate)}, {RD::CurrGrp, I(FakeInt(o, R::CurrGrp))},
                   {RD::Collateral, I(FakeInt(o, R::Collateral))},
                   {RD::CollateralCount, I(FakeInt(o, R::CollateralCount))}, {RD::RepoOpenPrice, open},
                   {RD::RepoOpenDate, I(options.TradeDate)}, {RD::SupportKoeff, FakeDouble(o, R::SupportKoeff)},
                   {RD::RiskLevel, FakeDouble(o, R::RiskLevel)}, {RD::RepoTax, FakeDouble(o, R::RepoTax)},
                   {RD::CloseVolume, FakeDouble(o, R::CloseVolume)}};
    // The collateral's unit price at the opening, as the order valued it,
    // and at the close.
    if (const int64_t count = FakeInt(o, R::CollateralCount); count > 0) {
        // Spreads a sum of money over the pledged bonds, to four decimals: 50000 over 60 bonds is
        // 833.3333. The test for a positive count keeps the division from meeting zero.
        const auto unit = [count](double volume) { return std::round(volume / double(count) * 10000) / 10000; };
        deal.Values[RD::CollateralOpenPrice] = unit(FakeDouble(o, R::VolContr));
        collateralClose = unit(FakeDouble(o, R::CloseVolume));
    }
    created(out, deal.Gid, dealId, otRepoDeal, deal.Values, deal.Account);
    log.Deals.push_back(dealId);
    // The seller of the opening leg buys back at the close.
    const bool demoSells = direction == 1;
    Kept info;
    info.Gid = in.Infos;
    info.ObjType = otRepoInfo;
    info.Instr = order.Instr;
    info.Account = order.Account;
    // The direction chooses the keys: the demonstration firm's account, firm and user go to its
    // side, while the partner's side gets a firm only. OpenDeal ties the obligation to the deal
    // just made.
    info.Values = {{RI::Instr, I(in.Id)}, {RI::Quantity, I(qty)}, {RI::OpenPrice, open}, {RI::ClosePrice, close},
                   {RI::OpenDate, I(options.TradeDate)}, {RI::OpenTime, I(now)}, {RI::CloseDate, I(closeDate)},
                   {RI::PlannedCloseDate, I(closeDate)}, {RI::OpenDeal, I(dealId)},
                   {RI::CloseVolume, FakeDouble(o, R::CloseVolume)},
                   {demoSells ? RI::SellAcc : RI::BuyAcc, I(order.Account)},
                   {demoSells ? RI::SellFirm : RI::BuyFirm, I(TraderFirmId)},
                   {demoSells ? RI::SellUser : RI::BuyUser, I(FakeInt(o, R::UserID))},
                   {demoSells ? RI::BuyFirm : RI::SellFirm, I(PartnerFirmId)},
                   {RI::Collateral, I(FakeInt(o, R::Collateral))},
                   {RI::CollateralCount, I(FakeInt(o, R::CollateralCount))},
                   {RI::SupportKoeff, FakeDouble(o, R::SupportKoeff)}, {RI::RiskLevel, FakeDouble(o, R::RiskLevel)},
                   {RI::RepoTax, FakeDouble(o, R::RepoTax)}, {RI::TermsCloseVolume, FakeDouble(o, R::CloseVolume)},
                   {RI::MarketPrice, 100.0}};
    // The opening price is present only when the order named a positive count of collateral, so
    // its presence decides for both fields.
    if (deal.Values.count(RD::CollateralOpenPrice)) {
        info.Values[RI::CollateralOpenPrice] = deal.Values[RD::CollateralOpenPrice];
        info.Values[RI::CollateralClosePrice] = collateralClose;
    }
    const uint32_t infoId = nextRepo++;
    created(out, info.Gid, infoId, otRepoInfo, info.Values, info.Account);
    // The moves come last because the obligation still reads deal.Values above. From here
    // repoDealOf can find the deal, and repoAction the obligation.
    repoKept[dealId] = std::move(deal);
    repoKept[infoId] = std::move(info);
}

// Ids of orders and obligations live in the same map, so they too give nullopt, just like unknown
// ones.
std::optional<FakeMarket::DealFacts> FakeMarket::repoDealOf(uint32_t id) const
{
    const auto k = repoKept.find(id);
    if (k == repoKept.end() || k->second.ObjType != otRepoDeal)
        return std::nullopt;
    const Kept& deal = k->second;
    const FakeValues& v = deal.Values;
    const RepoInstrument& in = repoInstruments[deal.Instr];
    DealFacts facts;
    facts.Serial = id;
    facts.Instrument = in.Name;
    facts.Account = deal.Account == TradeAccountId ? "DEMO-01" : "DEMO-CONF";
    facts.Firm = "DEMO";
    facts.Sell = FakeInt(v, RD::Direction) == 1;
    facts.Quantity = FakeInt(v, RD::Quantity);
    // In hundredths, rounded: a rate of 10.5 becomes 1050. Finer decimals are lost here but remain
    // in repo.OpenPrice.
    facts.Price = std::llround(FakeDouble(v, RD::Price) * 100);
    facts.Time = uint32_t(FakeInt(v, RD::Time));
    // A new deal has no State; it counts as done once the record holds dsDone, which a change
    // request on the deal group can write.
    facts.Done = FakeInt(v, RD::State) == dsDone;
    RepoFacts repo;
    repo.AutoRepo = in.Kred;
    repo.OpenPrice = FakeDouble(v, RD::RepoOpenPrice);
    repo.ClosePrice = FakeDouble(v, RD::ClosePrice);
    repo.OpenVolume = FakeDouble(v, RD::VolContr);
    // The auto-repo market's price is its rate; a repo's rate is its tax.
    repo.Rate = in.Kred ? FakeDouble(v, RD::Price) : FakeDouble(v, RD::RepoTax);
    repo.CloseVolume = FakeDouble(v, RD::CloseVolume);
    // An order may come without a closing volume; it is then worked out from the closing price,
    // for example 100.8219 * 100 = 10082.19.
    if (repo.CloseVolume == 0)
        repo.CloseVolume = repo.ClosePrice * double(facts.Quantity);
    repo.RiskLevel = FakeDouble(v, RD::RiskLevel);
    facts.Repo = repo;
    return facts;
}
