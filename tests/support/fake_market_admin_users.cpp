// The demonstration market's administration of users: users made by the
// exchange's staff or a broker, passwords set by their digest values (one
// set by someone else is an initial password the user must change at the
// next login), rights of users and firms, and text messages delivered to
// their recipients only, with the sender the server knows.
#include "support/fake_market.h"
#include "support/fake_market_codes.h"

using namespace FakeMarketCodes;

namespace {

// Field positions of the users, the rights and the messages.
namespace U {
// A user record. Rights holds the number of the group that keeps the user's rights, and a password
// is set only by a change that carries both digest fields.
enum : int { Rights = 2, Nick = 3, Digest1 = 4, Digest2 = 5, FirmOrOrgan = 19 };
}
namespace Rgt {
// A right on a market has WndType 1 and the market's id in ObjId. Bits is a long with one byte for
// each kind of owner, picked by RightsOffset.
enum : int { Bits = 2, ObjId = 3, WndType = 4 };
}
namespace M {
// Recipient and Sender share position 13: a sent message names its recipient there, while the
// delivered record carries the sender.
enum : int { Type = 2, Modal = 3, Text = 4, Category = 12, Recipient = 13, Sender = 13, Number = 14, Status = 15,
             Time = 16 };
}

// Type 3 and every unlisted number fall to the trading user. UserTypeOf reverses this for the
// kinds a request can create.
uint16_t ObjTypeOf(uint8_t userType)
{
    switch (userType) {
    case 1: return otRoot;
    case 2: return otOperUser;
    case 4: return otConfUser;
    case 6: return otBroker;
    case 7: return otItradUser;
    default: return otTradUser;
    }
}

// The root's object type is not listed and would come out as 3; userAdminAction passes on only the
// five kinds that may be created, so it does not get here.
uint8_t UserTypeOf(uint16_t objType)
{
    switch (objType) {
    case otOperUser: return 2;
    case otConfUser: return 4;
    case otBroker: return 6;
    case otItradUser: return 7;
    default: return 3;
    }
}

bool IsStaff(uint8_t userType) { return userType == 1 || userType == 2; }

// The place of the rights byte in the long by the owner's user type.
int RightsOffset(uint8_t userType)
{
    // The result counts bytes, so callers multiply it by 8 before shifting. A trading user's byte
    // is bits 8 to 15, a type 4 user's is bits 16 to 23.
    switch (userType) {
    case 2: return 0;
    case 4: return 2;
    default: return 1;
    }
}

} // namespace

// Returns false when the request belongs to another part of the market, and true when it was
// answered here, a refusal included. Creation is sorted by object type; changes (11) and deletions
// (6) are sorted by group and record id.
bool FakeMarket::userAdminAction(const FakeActionRequest& request, Request& log, FakeActionReply& reply)
{
    // This reader serves to find the type or the id. The helpers called below take a reader of
    // their own from the request and skip that leading word or long again.
    FakeFrameReader r = request.Rest();
    const uint8_t op = request.Header.Op;
    if (op == 10) {
        const uint16_t type = r.Word();
        log.ObjType = type;
        switch (type) {
        case otOperUser: case otTradUser: case otConfUser: case otItradUser: case otBroker:
            reply = createUser(request, log);
            return true;
        case otRight:
            reply = rightAction(request, log);
            return true;
        case otSentMsg:
            reply = sendMessage(request, log);
            return true;
        default:
            return false;
        }
    }
    if (op != 11 && op != 6)
        return false;
    log.Id = r.Long();
    // Every change in the users' group ends here, even for an unknown id, which changeUser then
    // refuses.
    if (request.Gid == gUsers && op == 11) {
        reply = changeUser(request, log);
        return true;
    }
    // Both the id and the group must match, so a right cannot be reached through another owner's
    // group. rightAction relies on this test, because it looks the id up with at().
    if (rights.count(log.Id) && rights.at(log.Id).first == request.Gid) {
        log.ObjType = otRight;
        reply = rightAction(request, log);
        return true;
    }
    if (request.Gid == gMessages && messages.count(log.Id) && op == 11) {
        log.ObjType = otRcvdMsg;
        // deliver fills messages and messageTo together, so an id found in one is present in the
        // other.
        if (messageTo.at(log.Id) != request.UserId) {
            log.Outcome = "refused: not the recipient";
            reply = {NotAllowed, 0, {}};
            return true;
        }
        FakeValues& kept = messages.at(log.Id);
        // The reader already stands behind the id, so the changed fields follow directly.
        log.Values = FakeReadChangeRequest(FakeLayoutOf(otRcvdMsg), r);
        for (const auto& [field, value] : log.Values)
            kept[field] = value;
        const FakeLayout& layout = FakeLayoutOf(otRcvdMsg);
        if (auto f = session.ChangeRecord(gMessages, log.Id, FakeCreateFields(layout, kept),
                                          FakeChangeFields(layout, log.Values)))
            reply.After.push_back(std::move(*f));
        log.Outcome = "message read";
        return true;
    }
    return false;
}

// Expects log.ObjType to be set by the caller. Refusals come before the id is taken, so they leave
// no trace but the log.
FakeActionReply FakeMarket::createUser(const FakeActionRequest& request, Request& log)
{
    // The exchange's staff make users of every kind but the root user; a
    // broker makes i-traders.
    if (!IsStaff(request.UserType) && !(request.UserType == 6 && log.ObjType == otItradUser)) {
        log.Outcome = "refused: may not make users";
        return {NotAllowed, 0, {}};
    }
    FakeFrameReader r = request.Rest();
    // Skips the object type, which the caller has already read.
    r.Word();
    FakeValues v = FakeReadCreateRequest(FakeLayoutOf(log.ObjType), r);
    log.Values = v;
    const std::string nick = FakeText(v, U::Nick);
    // A nick has 1 to 10 characters and is unique in the session: ten pass, eleven are refused.
    if (nick.empty() || nick.size() > 10 || session.UserByNick(nick)) {
        log.Outcome = "refused: nick taken or empty";
        return {CannotCreate, 0, {}};
    }
    const uint32_t id = nextUserId++;
    // The group of rights is derived from the id, so user 50 would own group 3050. rightAction
    // goes back from group to user by subtracting the same base, so both must change together.
    v[U::Rights] = I(gUserRights + id);
    // Digests sent with the creation are not kept; a password comes only through changeUser.
    v.erase(U::Digest1);
    v.erase(U::Digest2);
    // Membership in madeUsers has consequences elsewhere: changeUser alters the fields of these
    // users only, adminMaySee limits what they see of the market tree, and sendMessage walks the
    // map to find recipients.
    madeUsers[id] = v;
    FakeUser user;
    user.Nick = nick;
    user.Type = UserTypeOf(log.ObjType);
    user.Id = id;
    user.FirmOrOrgan = uint32_t(FakeInt(v, U::FirmOrOrgan));
    user.InitialPasswordChanged = 0;
    user.ByDigest = true; // no password until one is set
    session.AddUser(user);
    FakeActionReply reply;
    reply.NewId = id;
    created(reply.After, gUsers, id, log.ObjType, v);
    log.Outcome = "user created";
    return reply;
}

// Does one of two things. A request with both digests sets a password, for any user the session
// knows, and ends there; otherwise the fields are changed, which needs staff and a user from
// madeUsers.
FakeActionReply FakeMarket::changeUser(const FakeActionRequest& request, Request& log)
{
    const std::optional<FakeUser> found = session.UserById(log.Id);
    if (!found) {
        log.Outcome = "refused: no such user";
        return {NoSuchRecord, 0, {}};
    }
    // A working copy: edits to it take effect only when it is handed back through AddUser.
    FakeUser user = *found;
    log.ObjType = ObjTypeOf(user.Type);
    FakeFrameReader r = request.Rest();
    r.Long();
    const FakeLayout& layout = FakeLayoutOf(log.ObjType);
    log.Values = FakeReadChangeRequest(layout, r);
    const bool self = request.UserId == user.Id;
    if (log.Values.count(U::Digest1) && log.Values.count(U::Digest2)) {
        // Allowed are the user himself, the staff, and a broker (6) when the target is an i-trader
        // (7).
        if (!self && !IsStaff(request.UserType) && !(request.UserType == 6 && user.Type == 7)) {
            log.Outcome = "refused: may not set the password";
            return {NotAllowed, 0, {}};
        }
        user.ByDigest = true;
        user.Digest1 = uint32_t(FakeInt(log.Values, U::Digest1));
        user.Digest2 = uint32_t(FakeInt(log.Values, U::Digest2));
        // A password someone else set is the user's initial one.
        user.InitialPasswordChanged = self ? 1 : 0;
        session.AddUser(user);
        // Once copied to the user, the digests are taken out of the log, so the entry of a
        // successful password change does not show them.
        log.Values.erase(U::Digest1);
        log.Values.erase(U::Digest2);
        log.Outcome = self ? "own password set" : "password set";
        return {};
    }
    // Users that were not made by createUser have no kept values to merge into, so even the staff
    // are refused here.
    auto made = madeUsers.find(user.Id);
    if (made == madeUsers.end() || !IsStaff(request.UserType)) {
        log.Outcome = "refused: the market does not change it";
        return {CannotChange, 0, {}};
    }
    for (const auto& [field, value] : log.Values)
        made->second[field] = value;
    FakeActionReply reply;
    // The session gets the full merged record as well as the changed fields alone.
    if (auto f = session.ChangeRecord(gUsers, user.Id, FakeCreateFields(layout, made->second),
                                      FakeChangeFields(layout, log.Values)))
        reply.After.push_back(std::move(*f));
    log.Outcome = "user changed";
    return reply;
}

FakeActionReply FakeMarket::rightAction(const FakeActionRequest& request, Request& log)
{
    if (!IsStaff(request.UserType) && request.UserType != 6) {
        log.Outcome = "refused: may not give rights";
        return {NotAllowed, 0, {}};
    }
    const FakeLayout& layout = FakeLayoutOf(otRight);
    FakeActionReply reply;
    if (request.Header.Op == 10) {
        FakeFrameReader r = request.Rest();
        r.Word();
        // The first comparison guards the unsigned subtraction: group 2001 minus 3000 would wrap
        // round to a huge id. Group 3012 passes it and is valid if user 12 exists.
        const bool userGroup = request.Gid > gUserRights && session.UserById(request.Gid - gUserRights);
        const bool firmGroup = request.Gid == gFirmRights + TraderFirmId || request.Gid == gFirmRights + PartnerFirmId;
        if (!userGroup && !firmGroup) {
            log.Outcome = "refused: not a group of rights";
            return {WrongGroup, 0, {}};
        }
        log.Values = FakeReadCreateRequest(layout, r);
        // Rights, users and messages draw on one counter, so an id given out here is not repeated
        // among the three.
        const uint32_t id = nextUserId++;
        rights[id] = {request.Gid, log.Values};
        reply.NewId = id;
        created(reply.After, request.Gid, id, otRight, log.Values);
        log.Outcome = "right created";
        return reply;
    }
    // These are references into the map. The deletion below must use gid before the erase, after
    // which both dangle; the change writes through values, so mayAdminister and adminMaySee see it
    // at once.
    auto& [gid, values] = rights.at(log.Id);
    if (request.Header.Op == 6) {
        if (auto f = session.DeleteRecord(gid, log.Id))
            reply.After.push_back(std::move(*f));
        rights.erase(log.Id);
        log.Outcome = "right deleted";
        return reply;
    }
    FakeFrameReader change = request.Rest();
    change.Long();
    log.Values = FakeReadChangeRequest(layout, change);
    for (const auto& [field, value] : log.Values)
        values[field] = value;
    if (auto f = session.ChangeRecord(gid, log.Id, FakeCreateFields(layout, values), FakeChangeFields(layout, log.Values)))
        reply.After.push_back(std::move(*f));
    log.Outcome = "right changed";
    return reply;
}

// Type 0 addresses one user by nick, type 1 a firm by name, and type 2 everybody, for the staff
// only. Type 2 from anyone else collects no recipients and gets the same refusal as an unknown
// name.
FakeActionReply FakeMarket::sendMessage(const FakeActionRequest& request, Request& log)
{
    FakeFrameReader r = request.Rest();
    r.Word();
    log.Values = FakeReadCreateRequest(FakeLayoutOf(otSentMsg), r);
    const int64_t type = FakeInt(log.Values, M::Type);
    const std::string to = FakeText(log.Values, M::Recipient);
    std::vector<uint32_t> recipients;
    if (type == 0) {
        if (auto user = session.UserByNick(to))
            recipients.push_back(user->Id);
    } else if (type == 1) {
        // An unknown firm name gives 0. The tests on firm below keep that 0 from matching users
        // whose own firm number is 0. Users of type 4 are left out of a firm's messages even if
        // the number matches.
        const uint32_t firm = to == "DEMO" ? TraderFirmId : to == "PARTNER" ? PartnerFirmId : 0;
        for (uint32_t id : {TraderId, OperatorId, ConfirmerId})
            if (auto user = session.UserById(id); user && user->Type != 4 && user->FirmOrOrgan == firm && firm)
                recipients.push_back(id);
        for (const auto& [id, values] : madeUsers)
            if (auto user = session.UserById(id); user && user->Type != 4 && user->FirmOrOrgan == firm && firm)
                recipients.push_back(id);
    } else if (type == 2 && IsStaff(request.UserType)) {
        for (uint32_t id : {TraderId, OperatorId, ConfirmerId})
            recipients.push_back(id);
        for (const auto& [id, values] : madeUsers)
            recipients.push_back(id);
    }
    if (recipients.empty()) {
        log.Outcome = "refused: no such recipient";
        return {NoSuchRecord, 0, {}};
    }
    FakeActionReply reply;
    // Each recipient gets a record with its own id, so one reader's change of status does not
    // touch another's copy.
    for (uint32_t id : recipients)
        deliver(reply.After, id, request.UserNick, log.Values);
    log.Outcome = "message sent";
    return reply;
}

void FakeMarket::deliver(std::vector<FakeFrame>& out, uint32_t userId, const std::string& from, const FakeValues& message)
{
    const uint32_t id = nextUserId++;
    FakeValues v;
    // Copies positions 2 to 12 and stops short of 13, where the request holds the recipient and
    // the delivered record needs the sender. Fields the message lacks stay absent.
    for (int field = M::Type; field <= M::Category; ++field)
        if (auto value = message.find(field); value != message.end())
            v[field] = value->second;
    v[M::Sender] = FakeValue(from);
    v[M::Number] = I(id);
    v[M::Status] = I(0);
    v[M::Time] = I(options.Time ? options.Time() : 0);
    messages[id] = v;
    // adminMaySee hides a received message that has no entry here, so the entry is made before the
    // record is handed to created.
    messageTo[id] = userId;
    created(out, gMessages, id, otRcvdMsg, v);
}

// For calls from outside the handling of requests: it takes the session's lock itself and throws
// if the nick is unknown. The sender's name is not looked up.
void FakeMarket::SendMessage(const std::string& from, const std::string& to, const std::string& text)
{
    auto lock = session.Lock();
    const std::optional<FakeUser> user = session.UserByNick(to);
    if (!user)
        throw std::invalid_argument("no user " + to);
    // deliver needs somewhere to put its frames; there is no reply to carry them here, so they are
    // dropped.
    std::vector<FakeFrame> none;
    deliver(none, user->Id, from, {{M::Type, I(0)}, {M::Text, FakeValue(text)}});
}

// The bits are the whole long, so the caller must place the byte for the user's kind: 0x0100 makes
// a market visible to a trading user, 0x01 to an operator.
void FakeMarket::GiveMarketRight(const std::string& nick, uint32_t market, uint32_t bits)
{
    auto lock = session.Lock();
    const std::optional<FakeUser> user = session.UserByNick(nick);
    if (!user)
        throw std::invalid_argument("no user " + nick);
    addMarketRight(user->Id, market, bits);
}

// Takes no lock; GiveMarketRight holds it around the call. The right is entered both in rights,
// which the checks read, and among the session's records.
void FakeMarket::addMarketRight(uint32_t userId, uint32_t market, uint32_t bits)
{
    const uint32_t id = nextUserId++;
    FakeValues values{{Rgt::WndType, I(1)}, {Rgt::ObjId, I(market)}, {Rgt::Bits, I(bits)}};
    rights[id] = {gUserRights + userId, values};
    addRecord(gUserRights + userId, id, otRight, values);
}

// The root passes without a right. Anyone else needs a right on this market with something set in
// the lowest byte, the operators' place: 0x02 is enough, 0x0100 is not.
bool FakeMarket::mayAdminister(const FakeActionRequest& request, uint32_t market) const
{
    if (request.UserType == 1)
        return true;
    const std::optional<FakeUser> user = session.UserByNick(request.UserNick);
    if (!user)
        return false;
    for (const auto& [id, right] : rights) {
        const auto& [gid, values] = right;
        if (gid == gUserRights + user->Id && FakeInt(values, Rgt::WndType) == 1 &&
            uint32_t(FakeInt(values, Rgt::ObjId)) == market && (FakeInt(values, Rgt::Bits) & 0xFF) != 0)
            return true;
    }
    return false;
}

// The order of the tests matters. Received messages are restricted for everybody, the root
// included; after that, users not made by createUser pass, and only made users are held to their
// rights.
bool FakeMarket::adminMaySee(const FakeUser& user, const FakeRecord& record) const
{
    if (record.ObjType == otRcvdMsg) {
        auto to = messageTo.find(record.Id);
        return to != messageTo.end() && to->second == user.Id;
    }
    if (!madeUsers.count(user.Id))
        return true;
    switch (record.ObjType) {
    case otMarket: case otSector: case otGroup: case otInstrument: case otQuote:
        break;
    default:
        return true;
    }
    // A user made here sees a market's tree when a right of his makes that
    // market visible.
    const uint32_t market = marketOf(record);
    for (const auto& [id, right] : rights) {
        const auto& [gid, values] = right;
        if (gid != gUserRights + user.Id || FakeInt(values, Rgt::WndType) != 1 ||
            uint32_t(FakeInt(values, Rgt::ObjId)) != market)
            continue;
        const uint32_t bits = uint32_t(FakeInt(values, Rgt::Bits));
        // Only the value 1 in the two low bits of the user's byte makes the market visible. For a
        // trading user 0x0100 gives 1 and passes, while 0x0300 gives 3 and does not. One matching
        // right is enough.
        if (((bits >> (8 * RightsOffset(user.Type))) & 3) == 1)
            return true;
    }
    return false;
}
