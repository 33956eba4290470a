// The demonstration market's administration of the market tree: the
// exchange's staff (the root user and operators) create markets, sectors,
// groups of instruments and instruments, and change the ones they created;
// the records keep the values the requests carried.  The currencies the
// instrument parameters name are served too.
#include "support/fake_market.h"

namespace {

enum : uint16_t { otSector = 15, otMarket = 17, otCurrency = 50, otGroup = 46, otInstrument = 48 };
enum : uint32_t { gCurrencies = 8 };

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
        return false;
    TreeRecord& record = found->second;
    log.Id = id;
    log.ObjType = record.ObjType;
    if (!staff) {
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
