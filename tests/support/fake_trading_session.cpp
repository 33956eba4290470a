/*
 * Plays the server's half of each connection, turning received frames into answer frames. The
 * server's callbacks report a connection's start, frames and end: greet makes a Client, answer
 * takes it through the login and the operations, gone drops it. Records lie in groups under two
 * indexes, by ID and by change stamp; refreshes walk the stamps, while a create, change or delete
 * takes the next stamp and goes through update to the clients concerned. One recursive mutex
 * guards this state, so a handler run from answer may call the public methods.
 */
#include "support/fake_trading_session.h"

#include <zlib.h>

#include <algorithm>
#include <stdexcept>

// One CRC runs through the whole computation and is never reset: 1024 rounds over the password
// fill the buffer with the values in between, 1024 passes over the buffer give the first result,
// and 1024 more give the second.
void FakePasswordDigest(const std::string& password, uint32_t* first, uint32_t* second)
{
    const auto* pw = reinterpret_cast<const Bytef*>(password.data());
    // The password counts only up to its first NUL: the four bytes a, b, NUL, c give n = 2.
    const uInt n = uInt(std::find(password.begin(), password.end(), '\0') - password.begin());
    uLong v = crc32(0L, Z_NULL, 0);
    unsigned char buffer[4096];
    for (int i = 0; i < 1024; ++i) {
        v = crc32(v, pw, n);
        // Low byte first, whatever the host's byte order: 0x11223344 is stored as 44 33 22 11. The
        // 1024 values of four bytes fill the 4096-byte buffer exactly.
        for (int b = 0; b < 4; ++b)
            buffer[i * 4 + b] = static_cast<unsigned char>(v >> (8 * b));
    }
    for (int i = 0; i < 1024; ++i)
        v = crc32(v, buffer, sizeof buffer);
    *first = uint32_t(v);
    for (int i = 0; i < 1024; ++i)
        v = crc32(v, buffer, sizeof buffer);
    *second = uint32_t(v);
}

FakeTradingSession::FakeTradingSession(FakeTradingServer& server, Settings settings)
    : server(server), settings(std::move(settings))
{
    // The server's thread may still report a connection's end while the
    // session goes: each call checks, under the token's lock, that the
    // session is there.
    server.OnConnection([this, alive = alive](ConnectionId id) {
        std::lock_guard lock(alive->Mutex);
        return alive->On ? greet(id) : std::vector<FakeFrame>{};
    });
    server.OnConnectionFrame([this, alive = alive](ConnectionId from, std::span<const uint8_t> body, FakeBytes& out) {
        std::lock_guard lock(alive->Mutex);
        if (alive->On)
            answer(from, body, out);
    });
    server.OnDisconnect([this, alive = alive](ConnectionId id) {
        std::lock_guard lock(alive->Mutex);
        if (alive->On)
            gone(id);
    });
}

// Taking the token's lock waits for a callback still running. Handlers run with that non-recursive
// lock held, so none of them may destroy the session.
FakeTradingSession::~FakeTradingSession()
{
    std::lock_guard lock(alive->Mutex);
    alive->On = false;
}

// A client already logged on keeps the copy of the user taken at its login; a replacement counts
// from the next login.
void FakeTradingSession::AddUser(const FakeUser& user)
{
    std::lock_guard lock(mutex);
    users[user.Nick] = user;
}

std::optional<FakeUser> FakeTradingSession::UserById(uint32_t id) const
{
    std::lock_guard lock(mutex);
    for (const auto& [nick, user] : users)
        if (user.Id == id)
            return user;
    return std::nullopt;
}

std::optional<FakeUser> FakeTradingSession::UserByNick(const std::string& nick) const
{
    std::lock_guard lock(mutex);
    auto user = users.find(nick);
    return user == users.end() ? std::nullopt : std::optional<FakeUser>(user->second);
}

// Sends nothing by itself: the new rule is asked at the next refresh, record request or change. It
// is called with the session's lock held.
void FakeTradingSession::SetVisibility(Visibility rule)
{
    std::lock_guard lock(mutex);
    visibility = std::move(rule);
}

bool FakeTradingSession::maySee(const Client& client, const FakeRecord& record) const
{
    return !visibility || visibility(client.User, record);
}

// Skips the same head that answer reads: the operation code, the user, two indexes and, where
// there is one, the group.
FakeFrameReader FakeActionRequest::Rest() const
{
    FakeFrameReader r(Body);
    r.Char();
    r.Long();
    r.Word();
    r.Word();
    // Operation 17 carries no group, so its own values start one long earlier.
    if (Header.Op != 17)
        r.Long();
    return r;
}

// Keeps both indexes in step: each ID in IdByTs must be found in ById, as a refresh looks it up
// with at(). Stamps must differ within a group, since IdByTs holds one ID per stamp.
void FakeTradingSession::store(FakeRecord record)
{
    Group& g = groups[record.Gid];
    // A replaced record loses its old stamp, or a refresh would meet it twice. The marks of who
    // holds it carry over from the stored record, whatever the caller passed.
    if (auto old = g.ById.find(record.Id); old != g.ById.end()) {
        g.IdByTs.erase(old->second.Ts);
        record.SentTo = old->second.SentTo;
    }
    // Added records bring their own stamps, and later changes must lie above them: after one
    // stamped 25 the next change gets 26, and adding one stamped 7 afterwards alters nothing.
    lastTs = std::max(lastTs, record.Ts);
    g.IdByTs[record.Ts] = record.Id;
    g.ById[record.Id] = std::move(record);
}

// Keeps the record's own stamp and tells no client; a refresh from a lower stamp finds it.
void FakeTradingSession::AddRecord(const FakeRecord& record)
{
    std::lock_guard lock(mutex);
    store(record);
}

// The codes are 1 for a create, 2 for a change and 3 for a delete. The caller holds the lock and
// has already given the record its new stamp.
std::optional<FakeFrame> FakeTradingSession::update(const FakeRecord& record, uint8_t code,
                                                    uint64_t& sentTo, const FakeBytes& fields)
{
    std::optional<FakeFrame> mine;
    for (const auto& [id, client] : clients) {
        const uint64_t bit = uint64_t(1) << client.Slot;
        if (!client.LoggedOn || !maySee(client, record))
            continue;
        // A create goes to those who follow the group, while a change or delete goes only to those
        // who were sent the record. A client in slot 3 is looked up as bit 8 of sentTo.
        if (code == 1 ? !client.Subscribed.count(record.Gid) : !(sentTo & bit))
            continue;
        sentTo = code == 3 ? sentTo & ~bit : sentTo | bit;
        FakeFrame f;
        f.Char(4).Long(record.Gid).Long(record.Id).Long(record.Ts).Char(code).Raw(fields);
        // The client being answered is marked like the others though nothing is sent to it here,
        // so the handler has to pass the returned frame on in After.
        if (answering && *answering == id)
            mine = std::move(f);
        else
            server.SendTo(id, f.Bytes());
    }
    return mine;
}

// The caller's stamp is overwritten. With an ID the group already has, the record is replaced and
// still announced as a create.
std::optional<FakeFrame> FakeTradingSession::CreateRecord(FakeRecord record)
{
    std::lock_guard lock(mutex);
    record.Ts = ++lastTs;
    store(record);
    // A reference to the stored record, not the local copy, so that the marks update sets in
    // SentTo last.
    FakeRecord& stored = groups[record.Gid].ById[record.Id];
    if (clients.empty())
        return std::nullopt;  // a market being filed: nobody to tell
    FakeFrame tail;
    tail.Word(stored.ObjType).Raw(stored.Fields.Body());
    return update(stored, 1, stored.SentTo, tail.Body());
}

std::optional<FakeFrame> FakeTradingSession::ChangeRecord(uint32_t gid, uint32_t id, FakeFrame fields,
                                                          const FakeFrame& change)
{
    std::lock_guard lock(mutex);
    auto g = groups.find(gid);
    if (g == groups.end() || !g->second.ById.count(id))
        return std::nullopt;
    // Works on a copy and stores it again, so that store can take the old stamp out of the index;
    // a stamp edited in place would leave the old entry behind.
    FakeRecord r = g->second.ById[id];
    r.Fields = std::move(fields);
    r.Ts = ++lastTs;
    store(r);
    FakeRecord& stored = g->second.ById[id];
    // Clients get only the change, while the full new fields stay in the record for later
    // requests.
    return update(stored, 2, stored.SentTo, change.Body());
}

// The deletion's stamp goes into the letter but not into the index, so a later refresh says
// nothing of the deleted record.
std::optional<FakeFrame> FakeTradingSession::DeleteRecord(uint32_t gid, uint32_t id)
{
    std::lock_guard lock(mutex);
    auto g = groups.find(gid);
    if (g == groups.end())
        return std::nullopt;
    auto r = g->second.ById.find(id);
    if (r == g->second.ById.end())
        return std::nullopt;
    // Taken out before the erase, because SentTo tells who must hear of it. The old stamp has to
    // leave the index before the new one overwrites it.
    FakeRecord gone = std::move(r->second);
    g->second.IdByTs.erase(gone.Ts);
    g->second.ById.erase(r);
    gone.Ts = ++lastTs;
    return update(gone, 3, gone.SentTo, {});
}

bool FakeTradingSession::HasRecord(uint32_t gid, uint32_t id) const
{
    std::lock_guard lock(mutex);
    auto g = groups.find(gid);
    return g != groups.end() && g->second.ById.count(id) > 0;
}

size_t FakeTradingSession::RecordCount() const
{
    std::lock_guard lock(mutex);
    size_t n = 0;
    for (const auto& g : groups)
        n += g.second.ById.size();
    return n;
}

std::map<uint32_t, size_t> FakeTradingSession::GroupSizes(const std::string& nick) const
{
    std::lock_guard lock(mutex);
    // No nick and an unknown nick both end up here as users.end(), and then every record is
    // counted.
    const auto user = nick.empty() ? users.end() : users.find(nick);
    std::map<uint32_t, size_t> sizes;
    for (const auto& [gid, g] : groups) {
        size_t n = g.ById.size();
        if (user != users.end() && visibility)
            n = size_t(std::count_if(g.ById.begin(), g.ById.end(),
                                     [&](const auto& r) { return visibility(user->second, r.second); }));
        // A group stays in the map after its last record is deleted, hence the test.
        if (n > 0)
            sizes[gid] = n;
    }
    return sizes;
}

void FakeTradingSession::OnAction(ActionHandler handler)
{
    std::lock_guard lock(mutex);
    actionHandler = std::move(handler);
}

void FakeTradingSession::OnFileOperation(FileHandler handler)
{
    std::lock_guard lock(mutex);
    fileHandler = std::move(handler);
}

void FakeTradingSession::OnChartFeed(ChartHandler handler)
{
    std::lock_guard lock(mutex);
    chartHandler = std::move(handler);
}

// Unlike update, this makes no exception for the client whose action is being answered.
void FakeTradingSession::FeedChart(uint32_t instrumentId, const FakeFrame& point)
{
    std::lock_guard lock(mutex);
    for (const auto& [id, client] : clients)
        if (client.LoggedOn && client.Charts.count(instrumentId))
            server.SendTo(id, point.Bytes());
}

std::vector<std::string> FakeTradingSession::Events() const
{
    std::lock_guard lock(mutex);
    return events;
}

size_t FakeTradingSession::LoggedOnCount() const
{
    std::lock_guard lock(mutex);
    return size_t(std::count_if(clients.begin(), clients.end(), [](const auto& c) { return c.second.LoggedOn; }));
}

// Takes no lock itself; greet and answer call it with the mutex held.
void FakeTradingSession::event(const std::string& line)
{
    if (settings.KeepEvents)
        events.push_back(line);
}

std::vector<FakeFrame> FakeTradingSession::greet(ConnectionId id)
{
    std::lock_guard lock(mutex);
    event("connect");
    // A slot that no client holds; a server of tests never has 64 at once.
    int slot = 0;
    // The bound is tested first, since shifting a 64-bit value by 64 is undefined. With slots 0, 1
    // and 3 taken (slotsTaken = 11) the loop stops at 2.
    while (slot < 64 && (slotsTaken >> slot & 1))
        ++slot;
    // A refused connection gets no Client, which is how answer and gone know to ignore it.
    if (slot == 64)
        return {FakeFrame().Char(24).Char(5)};
    slotsTaken |= uint64_t(1) << slot;
    Client& client = clients[id];
    client.Slot = slot;
    return {FakeLetters::Greeting(settings.ServerName, 1, 10, settings.Revision,
                                  settings.TestSystem ? 1 : 0)};
}

void FakeTradingSession::gone(ConnectionId id)
{
    std::lock_guard lock(mutex);
    auto c = clients.find(id);
    if (c == clients.end())
        return;
    // The slot is free again, with nothing marked as its client's.
    const uint64_t bit = uint64_t(1) << c->second.Slot;
    // A mark left behind would have the slot's next client sent changes to records it never
    // received.
    for (auto& [gid, g] : groups)
        for (auto& [rid, r] : g.ById)
            r.SentTo &= ~bit;
    slotsTaken &= ~bit;
    clients.erase(c);
}

// Frames are told apart in a fixed order: the password answer by its tag, then the kind
// announcement, then a lone text, and the rest by operation code. The lock is held throughout,
// handlers included.
void FakeTradingSession::answer(ConnectionId from, std::span<const uint8_t> bytes, FakeBytes& out)
{
    std::lock_guard lock(mutex);
    auto found = clients.find(from);
    if (found == clients.end())
        return;  // refused at the greeting
    Client& client = found->second;
    const auto put = [&out](const FakeFrame& frame) { frame.AppendTo(out); };
    try {
        FakeFrameReader r = FakeFrameReader::Over(bytes);
        // The three frames of the login phase carry no operation code.
        if (r.NextTag() == 0) {  // the password answer: two longs
            const uint32_t first = r.Long(), second = r.Long();
            // The nick was noted by an earlier operation 1. An unknown one is refused only here,
            // with the same answer as a wrong password.
            auto user = users.find(client.LoginNick);
            uint32_t f = 0, s = 0;
            if (user != users.end() && user->second.ByDigest)
                f = user->second.Digest1, s = user->second.Digest2;
            else if (user != users.end())
                FakePasswordDigest(user->second.Password, &f, &s);
            // Two zero values mean that no password is set, so they are refused even when the
            // client sends two zeros as well.
            if (user == users.end() || f != first || s != second || (f == 0 && s == 0)) {
                event("password wrong");
                put(FakeFrame().Char(24).Char(5));  // wrong data for registration
                return;
            }
            event("password ok");
            const FakeUser& u = user->second;
            client.LoggedOn = true;
            client.User = u;
            put(FakeLetters::LoginAnswer(u.Type, settings.UpdateNumber, u.Id,
                                                   settings.TradeDate, u.InitialPasswordChanged,
                                                   u.FirmOrOrgan));
            return;
        }
        if (client.KindExpected) {  // the first frame after the greeting
            // Cleared before the read, so the frame counts as the announcement even if reading it
            // throws.
            client.KindExpected = false;
            event("kind " + std::to_string(r.Char()));
            return;
        }
        if (r.NextTag() > 5) {  // a text alone: the certificate request
            event("certificate " + r.Text());
            return;
        }

        const uint8_t op = r.Char();
        // The records and the actions on them are for a logged-on user only.
        const bool needsLogin = op == 3 || op == 4 || op == 6 || op == 10 || op == 11 || op == 17;
        // Such a frame gets no answer. Operations 23 and 26 test the login in their own cases,
        // since they are noted either way.
        if (needsLogin && !client.LoggedOn) {
            event("op " + std::to_string(op) + " before the login");
            return;
        }
        switch (op) {
        case 1: {
            client.LoginNick = r.Text();
            // The kind may be missing from the frame and is then noted as 0, as in "login demo 0".
            const uint8_t kind = r.AtEnd() ? 0 : r.Char();
            event("login " + client.LoginNick + " " + std::to_string(kind));
            put(FakeLetters::PasswordQuestion());
            break;
        }
        case 3: {
            const uint32_t gid = r.Long(), number = r.Long();
            uint32_t ts = r.Long();
            // Tested before the call as well, to spare building the strings when no events are
            // kept.
            if (settings.KeepEvents)
                event("refresh " + std::to_string(gid) + " " + std::to_string(ts));
            // A stamp this server never gave comes from its previous run (a
            // workstation that kept its records through a restart): it is
            // sent every record again, or it would show the old ones.  All
            // ones asks for nothing old, only to follow the group.
            if (ts > lastTs && ts != 0xFFFFFFFFu)
                ts = 0;
            // Done before the hold, so creates in the group reach the client even when its refresh
            // is never answered.
            client.Subscribed.insert(gid);
            if (settings.HoldRefreshes)
                break;
            // The group's next record after the stamp that the user may
            // see, else the refresh end.
            auto g = groups.find(gid);
            // The search is for a stamp strictly above ts: with stamps 5, 9 and 12, a ts of 5
            // finds 9 and a ts of 12 finds the end. All ones also finds the end. Without a group
            // the empty iterator is never compared, as each test below checks g first.
            auto next = g == groups.end() ? std::map<uint32_t, uint32_t>::const_iterator()
                                          : g->second.IdByTs.upper_bound(ts);
            if (g != groups.end() && visibility)
                while (next != g->second.IdByTs.end() && !maySee(client, g->second.ById.at(next->second)))
                    ++next;
            // Only the ID and stamp are given, and the record is not yet marked as sent; operation
            // 4 delivers the fields and sets the mark.
            if (g != groups.end() && next != g->second.IdByTs.end())
                FakeFrameAt(out).Char(5).Long(gid).Long(number).Long(next->second).Long(next->first);
            else
                FakeFrameAt(out).Char(7).Long(gid).Long(number);
            break;
        }
        case 4: {
            const uint32_t gid = r.Long(), id = r.Long();
            if (settings.KeepEvents)
                event("update " + std::to_string(gid) + " " + std::to_string(id));
            auto g = groups.find(gid);
            if (g == groups.end())
                break;
            // An unknown ID and a record hidden from the user are treated alike: no answer at all.
            if (auto found = g->second.ById.find(id);
                found != g->second.ById.end() && maySee(client, found->second)) {
                FakeRecord& rec = found->second;
                // From here on the client is sent the record's changes and its deletion.
                rec.SentTo |= uint64_t(1) << client.Slot;
                // The create update: its head, then the record's fields as
                // they are, straight into the answer.
                FakeFrameAt(out).Char(4).Long(gid).Long(id).Long(rec.Ts).Char(1).Word(rec.ObjType).Raw(
                    rec.Fields.Body());
            }
            break;
        }
        case 6: case 10: case 11: case 17: {
            FakeActionRequest request;
            const FakeBytes body(bytes.begin(), bytes.end());
            request.Header = *ReadActionHeader(body);
            event("action " + std::to_string(op) + " " + std::to_string(request.Header.OwnIndex));
            request.Body = body;
            request.UserNick = client.User.Nick;
            request.UserType = client.User.Type;
            request.UserId = client.User.Id;
            if (op != 17) {  // the user, the two indexes, then the group
                r.Long();
                r.Word();
                r.Word();
                request.Gid = r.Long();
            }
            FakeActionReply reply;
            if (actionHandler) {
                // The changes it makes reach the other clients at once and
                // this one after the answer.
                answering = from;
                try {
                    // The handler may call CreateRecord and the like on this thread, which the
                    // recursive mutex allows.
                    reply = actionHandler(request);
                } catch (...) {
                    // Left set, it would make later changes from outside a handler withhold this
                    // client's frame. A runtime_error then ends as a "bad frame" line, and the
                    // action gets no answer.
                    answering.reset();
                    throw;
                }
                answering.reset();
            }
            // The answer's leading long carries the new record's ID.
            FakeFrame answer;
            // The request's own index is sent back with the result. Without a handler the reply is
            // all zeros.
            answer.Char(13).Long(reply.NewId).Word(request.Header.OwnIndex).Word(reply.Code).Word(0);
            put(answer);
            for (FakeFrame& f : reply.After)
                put(std::move(f));
            break;
        }
        case 13:
            event("resync");
            put(FakeLetters::ActionAnswer({}));
            break;
        case 14:
            event("session start");
            break;
        case 15: {
            const double echo = r.Double();
            event("time");
            uint32_t date = settings.ServerDate, time = settings.ServerTime;
            // The fixed values are loaded first, so Now may set just one of the two.
            if (settings.Now)
                settings.Now(date, time);
            put(FakeFrame().Char(15).Long(time).Long(date).Double(echo));
            break;
        }
        case 22:
            event("super update");
            put(FakeFrame().Char(22).Long(settings.UpdateNumber).Word(0));
            break;
        case 26: {
            const bool on = r.Char() != 0;
            const uint32_t instrument = r.Long();
            event("chart " + std::to_string(instrument) + (on ? " on" : " off"));
            if (!on) {
                client.Charts.erase(instrument);
                break;
            }
            if (!client.LoggedOn || !chartHandler)
                break;
            // The lock is held until the earlier points are in the answer, so FeedChart on another
            // thread cannot send a new point in between.
            client.Charts.insert(instrument);
            for (const FakeFrame& frame : chartHandler(instrument))
                put(frame);
            break;
        }
        case 28:
            event("load speed");
            break;
        case 29:
            event("round trip");
            break;
        case 23:
            event("op 23");
            if (fileHandler && client.LoggedOn)
                for (const FakeFrame& frame : fileHandler(r))
                    put(frame);
            break;
        default:
            event("op " + std::to_string(op));
            break;
        }
    } catch (const std::runtime_error& e) {
        // The connection goes on after a bad frame, and whatever was already changed or put in the
        // answer stays.
        event(std::string("bad frame: ") + e.what());
    }
}
