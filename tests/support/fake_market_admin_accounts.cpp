// The demonstration market's administration of participants: organisations,
// firms, currencies and money, trade and position accounts, made and changed
// by the exchange's staff, who also change the incoming position of the
// positions the market opened with; brokers make and change firms and accounts.
// Everyone else is refused with the server's own codes.  The records keep
// the values their requests carried, as the records served carry them.
#include "support/fake_market.h"
#include "support/fake_market_codes.h"

using namespace FakeMarketCodes;

namespace {

// Field positions the market fills itself.
namespace Adm {
enum : int { FirmRights = 2, AccPositions = 2, PosInstr = 2, PosIn = 3, PosCur = 4 };
}

bool AdminType(uint16_t type)
{
    return type == otCashAcc || type == otTrdAcc || type == otPosAcc || type == otFirm || type == otOrgan ||
           type == otCurrency;
}

// The exchange's staff keep every kind; a broker its clients' firms and
// accounts.
bool MayKeep(uint8_t userType, uint16_t type)
{
    if (userType == 1 || userType == 2)
        return true;
    return userType == 6 && type != otOrgan && type != otCurrency;
}

} // namespace

bool FakeMarket::adminAction(const FakeActionRequest& request, Request& log, FakeActionReply& reply)
{
    FakeFrameReader rest = request.Rest();
    const uint8_t op = request.Header.Op;
    if (op == 10) {
        const uint16_t type = rest.Word();
        if (!AdminType(type))
            return false;
        log.ObjType = type;
        reply = createAdmin(request, log);
        return true;
    }
    if (op != 11)
        return false;
    const uint32_t id = rest.Long();
    auto k = adminKept.find(id);
    if (k == adminKept.end() || k->second.Gid != request.Gid)
        return servedPositionChange(request, id, rest, log, reply);
    Kept& record = k->second;
    log.Id = id;
    log.ObjType = record.ObjType;
    const FakeLayout& layout = FakeLayoutOf(record.ObjType);
    log.Values = FakeReadChangeRequest(layout, rest);
    if (!MayKeep(request.UserType, record.ObjType)) {
        log.Outcome = "refused: the user may not change it";
        reply = {CannotChange, 0, {}};
        return true;
    }
    FakeValues changed;
    for (const auto& [field, value] : log.Values)
        changed[field] = record.Values[field] = value;
    if (record.ObjType == otPosAcc && changed.count(Adm::PosIn))
        changed[Adm::PosCur] = record.Values[Adm::PosCur] = record.Values[Adm::PosIn];
    if (auto f = session.ChangeRecord(record.Gid, id, FakeCreateFields(layout, record.Values),
                                      FakeChangeFields(layout, changed)))
        reply.After.push_back(std::move(*f));
    log.Outcome = "changed";
    return true;
}

// A position account the market opened with: the exchange's staff change
// its incoming position, which the market takes as the account's position.
bool FakeMarket::servedPositionChange(const FakeActionRequest& request, uint32_t id, FakeFrameReader& rest,
                                      Request& log, FakeActionReply& reply)
{
    for (auto& [account, slots] : positions) {
        if (posGid(account) != request.Gid)
            continue;
        for (auto& [slot, qty] : slots) {
            if (posId(account, slot) != id)
                continue;
            log.Id = id;
            log.ObjType = otPosAcc;
            log.Values = FakeReadChangeRequest(FakeLayoutOf(otPosAcc), rest);
            if (request.UserType != 1 && request.UserType != 2) {
                log.Outcome = "refused: the user may not change it";
                reply = {CannotChange, 0, {}};
            } else if (log.Values.size() != 1 || !log.Values.count(Adm::PosIn)) {
                log.Outcome = "refused: the market changes only the incoming position";
                reply = {CannotChange, 0, {}};
            } else {
                // The day's deals stay on top of the new incoming position.
                double& in = openings[account][slot];
                const double incoming = FakeDouble(log.Values, Adm::PosIn);
                qty += incoming - in;
                in = incoming;
                change(reply.After, request.Gid, id, otPosAcc, positionValues(account, slot), {Adm::PosIn, Adm::PosCur});
                log.Outcome = "changed";
            }
            return true;
        }
    }
    return false;
}

FakeActionReply FakeMarket::createAdmin(const FakeActionRequest& request, Request& log)
{
    const auto refused = [&](const char* why, uint16_t code) {
        log.Outcome = std::string("refused: ") + why;
        return FakeActionReply{code, 0, {}};
    };
    FakeFrameReader reader = request.Rest();
    reader.Word();
    log.Values = FakeReadCreateRequest(FakeLayoutOf(log.ObjType), reader);
    if (!MayKeep(request.UserType, log.ObjType))
        return refused("the user may not create it", CannotCreate);

    Kept k;
    k.Gid = request.Gid;
    k.ObjType = log.ObjType;
    k.Values = log.Values;
    const uint32_t id = nextAdmin++;
    uint32_t want = 0;
    switch (k.ObjType) {
    case otOrgan: want = gOrgans; break;
    case otFirm: want = gFirms; k.Values[Adm::FirmRights] = int64_t(2000 + id); break;
    case otCurrency: want = gCurrencies; break;
    case otCashAcc: want = gCashAccounts; break;
    case otTrdAcc:
        want = gTradeAccounts;
        k.Account = id;
        k.Values[Adm::AccPositions] = int64_t(posGid(id));
        break;
    case otPosAcc: {
        // Under a trade account of the market or one made here.
        want = request.Gid;
        uint32_t owner = 0;
        for (const auto& [account, slots] : positions)
            if (posGid(account) == request.Gid)
                owner = account;
        for (const auto& [account, made] : adminKept)
            if (made.ObjType == otTrdAcc && posGid(account) == request.Gid)
                owner = account;
        if (!owner)
            return refused("no such trade account", WrongGroup);
        bool known = false;
        for (const Instrument& in : instruments)
            known = known || in.Code == FakeText(k.Values, Adm::PosInstr);
        if (!known)
            return refused("no such instrument", NoSuchRecord);
        k.Account = owner;
        k.Values[Adm::PosCur] = k.Values[Adm::PosIn];
        break;
    }
    }
    if (request.Gid != want)
        return refused("not the kind's group", WrongGroup);
    FakeActionReply reply;
    reply.NewId = id;
    created(reply.After, k.Gid, id, k.ObjType, k.Values, k.Account);
    log.Outcome = "created";
    adminKept[id] = std::move(k);
    return reply;
}
