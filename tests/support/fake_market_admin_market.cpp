// The demonstration market's administration of the market tree: the
// exchange's staff (the root user and operators) create markets, sectors,
// groups of instruments and instruments, and change the ones they created
// and the instruments of the demonstration (pausing trading changes their
// state); the records keep the values the requests carried.  The currencies the
// instrument parameters name are served too.
#include "support/fake_market.h"
#include "support/fake_market_codes.h"

#include <algorithm>

using namespace FakeMarketCodes;

namespace {

// The positions of the group numbers a record of the tree owns: its child
// group; a sector's repo group; an instrument's deals, orders, quotes,
// inactive orders, direct quotes and sessions.
std::vector<int> ownedGroups(uint16_t objType)
{
    switch (objType) {
    case otSector: return {2, 3};
    case otInstrument: return {2, 3, 4, 5, 6, 7};
    default: return {2};
    }
}

bool isTree(uint16_t objType)
{
    return objType == otMarket || objType == otSector || objType == otGroup || objType == otInstrument;
}

} // namespace

void FakeMarket::buildMarketAdmin()
{
    // Currencies: code (column 2), the full names and the set rate.
    addRecord(gCurrencies, MarketCurrencyId, otCurrency,
              {{2, std::string("RUB")}, {3, std::string("Russian rouble")}, {4, std::string("Russian rouble")},
               {5, 1.0}});
    addRecord(gCurrencies, MarketCurrencyId + 1, otCurrency,
              {{2, std::string("USD")}, {3, std::string("US dollar")}, {4, std::string("US dollar")}, {5, 90.0}});
}

bool FakeMarket::marketAdminAction(const FakeActionRequest& request, Request& log, FakeActionReply& reply)
{
    FakeFrameReader rest = request.Rest();
    const bool staff = request.UserType == 1 || request.UserType == 2;
    if (request.Header.Op == 10) {
        const uint16_t objType = rest.Word();
        if (!isTree(objType))
            return false;
        log.ObjType = objType;
        if (!staff) {
            reply.Code = CannotCreate;
            log.Outcome = "refused: not the exchange's staff";
            return true;
        }
        TreeRecord record{request.Gid, objType, FakeReadCreateRequest(FakeLayoutOf(objType), rest)};
        for (int position : ownedGroups(objType))
            record.Values[position] = int64_t(nextTreeGid++);
        const uint32_t id = nextTreeId++;
        log.Values = record.Values;
        log.Id = id;
        log.Outcome = "created";
        reply.NewId = id;
        created(reply.After, record.Gid, id, objType, record.Values);
        tree[{record.Gid, id}] = std::move(record);
        return true;
    }
    if (request.Header.Op != 11)
        return false;
    const uint32_t id = rest.Long();
    auto found = tree.find({request.Gid, id});
    if (found == tree.end())
        return changeSeededInstrument(request, id, rest, log, reply);
    TreeRecord& record = found->second;
    log.Id = id;
    log.ObjType = record.ObjType;
    FakeRecord where;
    where.Gid = request.Gid;
    where.ObjType = record.ObjType;
    if (!staff || (seededInstruments.count({request.Gid, id}) && !mayAdminister(request, marketOf(where)))) {
        reply.Code = CannotChange;
        log.Outcome = "refused: not the exchange's staff";
        return true;
    }
    const FakeLayout& layout = FakeLayoutOf(record.ObjType);
    log.Values = FakeReadChangeRequest(layout, rest);
    for (const auto& [position, value] : log.Values)
        record.Values[position] = value;
    log.Outcome = "changed";
    if (auto f = session.ChangeRecord(record.Gid, id, FakeCreateFields(layout, record.Values),
                                      FakeChangeFields(layout, log.Values)))
        reply.After.push_back(std::move(*f));
    return true;
}

void FakeMarket::addAdministered(uint32_t gid, uint32_t id, uint16_t objType, const FakeValues& values)
{
    addRecord(gid, id, objType, values);
    tree[{gid, id}] = TreeRecord{gid, objType, values};
    seededInstruments.insert({gid, id});
}

bool FakeMarket::changeSeededInstrument(const FakeActionRequest& request, uint32_t id, FakeFrameReader& rest,
                                        Request& log, FakeActionReply& reply)
{
    auto in = std::find_if(instruments.begin(), instruments.end(),
                           [&](const Instrument& i) { return i.Id == id && i.Gid == request.Gid; });
    if (in == instruments.end())
        return false;
    log.Id = id;
    log.ObjType = otInstrument;
    if ((request.UserType != 1 && request.UserType != 2) || !mayAdminister(request, MarketId)) {
        reply.Code = CannotChange;
        log.Outcome = "refused: not the exchange's staff";
        return true;
    }
    const FakeLayout& layout = FakeLayoutOf(otInstrument);
    log.Values = FakeReadChangeRequest(layout, rest);
    for (const auto& [position, value] : log.Values)
        staffChanges[{in->Gid, id}][position] = value;
    log.Outcome = "changed";
    if (auto f = session.ChangeRecord(in->Gid, id, FakeCreateFields(layout, instrumentValues(size_t(in - instruments.begin()))),
                                      FakeChangeFields(layout, log.Values)))
        reply.After.push_back(std::move(*f));
    return true;
}
