// The demonstration market's direct trading: an offer of the partner firm
// addressed to the demonstration firm and its answer (a deal), two-sided
// orders, the demonstration firm's market-maker obligations and the firms'
// direct quotes.  The records keep the values their requests carried.
#include "support/fake_market.h"
#include "support/fake_market_codes.h"

#include <cmath>

using namespace FakeMarketCodes;

namespace {

// Field positions of the direct order (55), the two-sided order (97), the
// obligation (95) and the direct quote lines (73 to 75).
namespace Dir {
// Two-sided orders use these positions too. Direction is 1 for a sale and 0 for a purchase, and
// Answered names the id under which the offer is kept.
enum : int {
    Number = 2, NumberText = 3, UserID = 4, TrdAccID = 6, Direction = 7, Price = 8, Quantity = 9, Rest = 10,
    Status = 11, RegTime = 12, RegDate = 13, VolContr = 17, SenderFirm = 23, CounterFirm = 24, Answered = 25,
    PayDate = 26, Settlement = 27,
};
}
namespace Two {
// The account of the buying side, which a two-sided order has besides TrdAccID.
enum : int { BTrdAccID = 41 };
}
namespace Obl {
// Instr holds the instrument's record id, whereas Kept::Instr is an index into instruments.
enum : int {
    Instr = 2, Firm = 3, SellQty = 4, SellPrice = 6, BuyQty = 7, BuyPrice = 9, MinQty = 13, MinVol = 14,
    SpredPC = 15, SpredYTM = 16, Spred = 17, Status = 24,
};
}
namespace Quot {
// One set of positions for the average, best and firm lines; buildDirect fills only the prices and
// quantities of the first two.
enum : int { BuyPrice = 2, SellPrice = 3, BuyQty = 4, SellQty = 5, Firm = 6, Note = 7, DirSav = 8, Active = 9,
             RegDate = 10, RegTime = 11 };
}

} // namespace

// Needs the instruments to be built already, with their groups and last prices, and at least four
// of them, since indexes 0 and 3 are used without a check.
void FakeMarket::buildDirect()
{
    const uint32_t now = options.Time ? options.Time() : 0;
    // The way back from a direct-quote group to its instrument, by which createDirect recognises a
    // valid group.
    for (size_t i = 0; i < instruments.size(); ++i)
        dirQuotGids[instruments[i].DirQuotGid] = i;

    // The partner firm's offers to the demonstration firm: sell 100 of the
    // first share and of the first bond at the last price.
    uint32_t number = FirstOfferNumber;
    for (size_t i : {size_t(0), size_t(3)}) {
        Kept k;
        k.Gid = instruments[i].OrderGid;
        k.ObjType = otDirOrder;
        k.Instr = i;
        // Last is kept in hundredths: 12345 becomes 123.45, and the volume of 100 pieces is then
        // 12345.
        const double p = double(instruments[i].Last) / 100.0;
        k.Values = {{Dir::Number, I(number)}, {Dir::NumberText, std::to_string(number)},
                    {Dir::UserID, I(0)}, {Dir::Direction, I(1)}, {Dir::Price, p}, {Dir::Quantity, I(100)},
                    {Dir::Rest, I(100)}, {Dir::Status, I(osLimit)}, {Dir::RegTime, I(now)},
                    {Dir::RegDate, I(options.TradeDate)}, {Dir::VolContr, p * 100},
                    {Dir::SenderFirm, I(PartnerFirmId)}, {Dir::CounterFirm, I(TraderFirmId)},
                    {Dir::PayDate, I(options.TradeDate)}};
        // Seen as the records of the firm it is addressed to.
        k.Account = TradeAccountId;
        // The record id and the order number come from separate counters here. An answer finds the
        // offer by the id, not by the number.
        const uint32_t id = nextKept++;
        addRecord(k.Gid, id, otDirOrder, k.Values, k.Account);
        // The move must come last, because addRecord still reads the values.
        kept[id] = std::move(k);
        ++number;
    }

    // The demonstration firm's obligations: on the first share a minimum
    // spread of 2 %, on the first bond 0.5 in yield points.
    const struct {
        // Instr is an index into instruments; the obligation's record gets that instrument's id
        // instead.
        size_t Instr;
        double SpredPC, SpredYTM, Spred;
    } duties[] = {{0, 2, 0, 0}, {3, 0, 0.5, 0}};
    for (const auto& d : duties) {
        Kept k;
        k.Gid = ObligationGid;
        k.ObjType = otNtrade;
        k.Instr = d.Instr;
        k.Values = {{Obl::Instr, I(instruments[d.Instr].Id)}, {Obl::Firm, I(TraderFirmId)},
                    {Obl::MinQty, I(1000)}, {Obl::MinVol, 100000.0}, {Obl::SpredPC, d.SpredPC},
                    {Obl::SpredYTM, d.SpredYTM}, {Obl::Spred, d.Spred}, {Obl::Status, I(1)}};
        const uint32_t id = nextKept++;
        addRecord(k.Gid, id, otNtrade, k.Values);
        kept[id] = std::move(k);
    }

    // Direct quotes of the first six instruments: the average and the best
    // line, the partner firm's line, and the demonstration firm's on the
    // first three.
    for (size_t i = 0; i < std::min<size_t>(6, instruments.size()); ++i) {
        const double last = double(instruments[i].Last) / 100.0;
        const uint32_t gid = instruments[i].DirQuotGid;
        // The sides lie one unit around the last price: 120 gives 119 to buy and 121 to sell.
        const FakeValues sides{{Quot::BuyPrice, last - 1}, {Quot::SellPrice, last + 1}, {Quot::BuyQty, I(50)},
                               {Quot::SellQty, I(60)}};
        // The average and best lines take ids from the same counter but are not entered in kept,
        // so directAction does not find them and leaves a request to change them unhandled.
        addRecord(gid, nextKept++, otAvgQuot, sides);
        addRecord(gid, nextKept++, otBestQuot, sides);
        for (uint32_t firm : {PartnerFirmId, TraderFirmId}) {
            if (firm == TraderFirmId && i >= 3)
                continue;
            Kept k;
            k.Gid = gid;
            k.ObjType = otFirmQuot;
            k.Instr = i;
            k.Values = sides;
            k.Values[Quot::Firm] = I(firm);
            k.Values[Quot::Note] = std::string(firm == PartnerFirmId ? "partner" : "demo");
            k.Values[Quot::Active] = I(1);
            k.Values[Quot::RegDate] = I(options.TradeDate);
            k.Values[Quot::RegTime] = I(now);
            const uint32_t id = nextKept++;
            addRecord(gid, id, otFirmQuot, k.Values);
            kept[id] = std::move(k);
        }
    }
}

// Returns false for what is not its own and true for what it answered, refusals included. Creation
// is recognised by object type, changes and deletions by a kept id whose group matches the
// request's.
bool FakeMarket::directAction(const FakeActionRequest& request, Request& log, FakeActionReply& reply)
{
    FakeFrameReader rest = request.Rest();
    const uint8_t op = request.Header.Op;
    if (op == 10) {
        const uint16_t type = rest.Word();
        if (type != otDirOrder && type != otBOrder && type != otNtrade && type != otFirmQuot)
            return false;
        log.ObjType = type;
        reply = createDirect(request, log);
        return true;
    }
    if (op != 11 && op != 6)
        return false;
    const uint32_t id = rest.Long();
    auto k = kept.find(id);
    if (k == kept.end() || k->second.Gid != request.Gid)
        return false;
    Kept& record = k->second;
    log.Id = id;
    log.ObjType = record.ObjType;
    const bool staff = request.UserType == 1 || request.UserType == 2;
    // Obligations are for the staff alone. Orders and quotes may be changed by the staff and by
    // user types 3, 6 and 7, so type 4 is refused in both cases.
    if (record.ObjType == otNtrade ? !staff : !(staff || request.UserType == 3 || request.UserType == 6 ||
                                                 request.UserType == 7)) {
        log.Outcome = "refused: the user may not change it";
        reply = {NotAllowed, 0, {}};
        return true;
    }
    if (op == 6) {
        // The record is a reference into kept, so the session's deletion comes before the erase
        // that ends its life.
        if (auto f = session.DeleteRecord(record.Gid, id))
            reply.After.push_back(std::move(*f));
        kept.erase(k);
        log.Outcome = "deleted";
        return true;
    }
    const FakeLayout& layout = FakeLayoutOf(record.ObjType);
    log.Values = FakeReadChangeRequest(layout, rest);
    // Fields the request does not name keep their values.
    for (const auto& [field, value] : log.Values)
        record.Values[field] = value;
    std::vector<int> fields;
    for (const auto& [field, value] : log.Values)
        fields.push_back(field);
    FakeValues changed;
    for (int f : fields)
        changed[f] = record.Values[f];
    if (auto f = session.ChangeRecord(record.Gid, id, FakeCreateFields(layout, record.Values),
                                      FakeChangeFields(layout, changed)))
        reply.After.push_back(std::move(*f));
    // Looks at the status this request carried, not at the kept one. Status 9 is 1 + 8, and 9 & 24
    // leaves 8, so it counts as declined; a later change of another field of the same order is
    // logged as changed.
    const bool declined = record.ObjType == otDirOrder &&
                          (FakeInt(log.Values, Dir::Status) & (osUserRemoved | osOperRemoved)) != 0;
    log.Outcome = declined ? "declined" : "changed";
    return true;
}

// Checks the group, then the user, then what the kind of record requires. The record enters kept
// only at the end, so a refusal stores nothing.
FakeActionReply FakeMarket::createDirect(const FakeActionRequest& request, Request& log)
{
    const auto refused = [&](const char* why, uint16_t code) {
        log.Outcome = std::string("refused: ") + why;
        return FakeActionReply{code, 0, {}};
    };
    const bool staff = request.UserType == 1 || request.UserType == 2;
    const bool trader = request.UserType == 3 || request.UserType == 6 || request.UserType == 7;
    Kept k;
    k.Gid = request.Gid;
    k.ObjType = log.ObjType;
    if (k.ObjType == otNtrade) {
        if (request.Gid != ObligationGid)
            return refused("not the obligations' group", WrongGroup);
    } else if (k.ObjType == otFirmQuot) {
        // The group decides which instrument the record belongs to: quotes go by the direct-quote
        // groups, both kinds of order by the order groups.
        auto i = dirQuotGids.find(request.Gid);
        if (i == dirQuotGids.end())
            return refused("not a direct-quote group", WrongGroup);
        k.Instr = i->second;
    } else {
        auto i = orderGids.find(request.Gid);
        if (i == orderGids.end())
            return refused("not an order group", WrongGroup);
        k.Instr = i->second;
    }
    FakeFrameReader reader = request.Rest();
    reader.Word();
    // Read before the user is checked, so that the log shows what a refused request asked for.
    log.Values = FakeReadCreateRequest(FakeLayoutOf(k.ObjType), reader);
    k.Values = log.Values;
    // Narrower than the rule for changes: the staff may change or delete orders and quotes but not
    // create them.
    if (k.ObjType == otNtrade ? !staff : !trader)
        return refused("the user may not create it", NotAllowed);

    // Taken before the remaining checks, so a refusal further down leaves a gap in the ids.
    const uint32_t id = nextKept++;
    const uint32_t now = options.Time ? options.Time() : 0;
    FakeActionReply reply;
    reply.NewId = id;
    if (k.ObjType == otFirmQuot) {
        if (FakeInt(k.Values, Quot::Firm) != TraderFirmId)
            return refused("another firm's quote", NotAllowed);
        k.Values[Quot::RegDate] = I(options.TradeDate);
        k.Values[Quot::RegTime] = I(now);
        log.Outcome = "quote created";
    } else if (k.ObjType == otNtrade) {
        log.Outcome = "obligation created";
    } else {
        k.Account = uint32_t(FakeInt(k.Values, Dir::TrdAccID));
        // The keys of positions serve as the list of known trade accounts; a two-sided order must
        // name two of them.
        if (!positions.count(k.Account))
            return refused("no such account", WrongAccount);
        if (k.ObjType == otBOrder && !positions.count(uint32_t(FakeInt(k.Values, Two::BTrdAccID))))
            return refused("no such buy account", WrongAccount);
        // From here the market's own values replace whatever the request sent in these fields. The
        // whole quantity is still open, and the number equals the record id.
        k.Values[Dir::Number] = I(id);
        k.Values[Dir::NumberText] = std::to_string(id);
        k.Values[Dir::UserID] = I(request.UserId);
        k.Values[Dir::Rest] = k.Values[Dir::Quantity];
        k.Values[Dir::Status] = I(osLimit);
        k.Values[Dir::RegTime] = I(now);
        k.Values[Dir::RegDate] = I(options.TradeDate);
        if (k.ObjType == otDirOrder)
            k.Values[Dir::SenderFirm] = I(TraderFirmId);
        log.Outcome = k.ObjType == otBOrder ? "two-sided placed" : "rests";
        if (k.ObjType == otDirOrder && FakeInt(k.Values, Dir::Answered) != 0) {
            auto offer = kept.find(uint32_t(FakeInt(k.Values, Dir::Answered)));
            // An id may belong to a kept record of another kind, so the type is tested as well.
            if (offer == kept.end() || offer->second.ObjType != otDirOrder)
                return refused("no such offer", NoSuchRecord);
            // Alters both the answer and the offer in place, so the record created below already
            // shows the executed state.
            FakeActionReply answered = answerOffer(request, log, k, id, offer->second, offer->first);
            if (answered.Code != 0)
                return answered;
            created(reply.After, k.Gid, id, k.ObjType, k.Values, k.Account);
            // The answer's own record goes out first, followed by the offer's change and whatever
            // the deal added.
            for (FakeFrame& f : answered.After)
                reply.After.push_back(std::move(f));
            kept[id] = std::move(k);
            return reply;
        }
    }
    created(reply.After, k.Gid, id, k.ObjType, k.Values, k.Account);
    kept[id] = std::move(k);
    return reply;
}

// All checks come before the first change, so a refused answer leaves the offer as it was and open
// to another answer.
FakeActionReply FakeMarket::answerOffer(const FakeActionRequest& request, Request& log, Kept& answer,
                                        uint32_t answerId, Kept& offer, uint32_t offerId)
{
    const auto refused = [&](const char* why, uint16_t code) {
        log.Outcome = std::string("refused: ") + why;
        return FakeActionReply{code, 0, {}};
    };
    // The three bits add up to 88. A resting offer has status 1, and 1 & 88 is 0; an answered one
    // has 65, and 65 & 88 leaves 64, so it cannot be answered twice.
    if (FakeInt(offer.Values, Dir::Status) & (osUserRemoved | osOperRemoved | osDeal))
        return refused("the offer is no longer live", DealConcluded);
    // One side must be 0 and the other 1: an offer to sell (1) needs an answer that buys (0),
    // while two sales add up to 2.
    if (FakeInt(answer.Values, Dir::Direction) + FakeInt(offer.Values, Dir::Direction) != 1)
        return refused("not the opposite direction", BadRequest);
    // Prices are compared as whole hundredths, so a rounding difference between two doubles does
    // not count. The same whole number is the price passed to fill.
    const int64_t p = hundredths(FakeDouble(offer.Values, Dir::Price));
    if (hundredths(FakeDouble(answer.Values, Dir::Price)) != p)
        return refused("not the offer's price", WrongPrice);
    // An offer is taken whole: an answer for 50 of 100 is refused rather than filled in part.
    const int64_t qty = FakeInt(offer.Values, Dir::Quantity);
    if (FakeInt(answer.Values, Dir::Quantity) != qty)
        return refused("not the offer's quantity", WrongVolume);

    FakeActionReply reply;
    answer.Values[Dir::Rest] = I(0);
    // Gives 65 on both sides, with nothing left open.
    answer.Values[Dir::Status] = I(osLimit | osDeal);
    offer.Values[Dir::Rest] = I(0);
    offer.Values[Dir::Status] = I(osLimit | osDeal);
    // Only the offer needs a change frame, as it is already served; the answer is announced by
    // createDirect afterwards.
    change(reply.After, offer.Gid, offerId, otDirOrder, offer.Values, {Dir::Rest, Dir::Status});
    // The deal is booked from the answering side, with its account and direction.
    fill(reply.After, answer.Instr, answer.Account, answerId, uint8_t(FakeInt(answer.Values, Dir::Direction)), p,
         qty, nickOf(request.UserId), log);
    // Replaces the outcome "rests" that createDirect set before the offer was looked up.
    log.Outcome = "answered";
    return reply;
}
