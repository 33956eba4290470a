#include "support/fake_trading_session.h"

#include <zlib.h>

#include <algorithm>
#include <stdexcept>

void FakePasswordDigest(const std::string& password, uint32_t* first, uint32_t* second)
{
    const auto* pw = reinterpret_cast<const Bytef*>(password.data());
    const uInt n = uInt(std::find(password.begin(), password.end(), '\0') - password.begin());
    uLong v = crc32(0L, Z_NULL, 0);
    unsigned char buffer[4096];
    for (int i = 0; i < 1024; ++i) {
        v = crc32(v, pw, n);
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
    server.OnConnect([this] { return greet(); });
    server.OnFrameWrite([this](std::span<const uint8_t> body, FakeBytes& out) { answer(body, out); });
}

void FakeTradingSession::AddUser(const FakeUser& user)
{
    std::lock_guard lock(mutex);
    users[user.Nick] = user;
}

FakeFrameReader FakeActionRequest::Rest() const
{
    FakeFrameReader r(Body);
    r.Char();
    r.Long();
    r.Word();
    r.Word();
    if (Header.Op != 17)
        r.Long();
    return r;
}

void FakeTradingSession::store(FakeRecord record)
{
    Group& g = groups[record.Gid];
    if (auto old = g.ById.find(record.Id); old != g.ById.end()) {
        g.IdByTs.erase(old->second.Ts);
        record.Sent = old->second.Sent;
    }
    lastTs = std::max(lastTs, record.Ts);
    g.IdByTs[record.Ts] = record.Id;
    g.ById[record.Id] = std::move(record);
}

void FakeTradingSession::AddRecord(const FakeRecord& record)
{
    std::lock_guard lock(mutex);
    store(record);
}

bool FakeTradingSession::TouchRecord(uint32_t gid, uint32_t id)
{
    std::optional<FakeFrame> frame;
    {
        std::lock_guard lock(mutex);
        auto g = groups.find(gid);
        if (g == groups.end() || !g->second.ById.count(id))
            return false;
        FakeRecord r = g->second.ById[id];
        r.Ts = std::max(r.Ts + 1, ++lastTs);
        store(r);
        frame = update(gid, id, r.Ts, 0, g->second.ById[id].Sent);
        if (!frame)
            return false;
    }
    return server.Send(*frame);
}

std::optional<FakeFrame> FakeTradingSession::update(uint32_t gid, uint32_t id, uint32_t ts,
                                                    uint8_t code, bool& sent)
{
    if (!loggedOn)
        return std::nullopt;
    if (code == 1 ? !subscribed.count(gid) : !sent)
        return std::nullopt;
    sent = code != 3;
    FakeFrame f;
    f.Char(4).Long(gid).Long(id).Long(ts).Char(code);
    return f;
}

std::optional<FakeFrame> FakeTradingSession::CreateRecord(FakeRecord record)
{
    std::lock_guard lock(mutex);
    record.Ts = ++lastTs;
    store(record);
    auto f = update(record.Gid, record.Id, record.Ts, 1, groups[record.Gid].ById[record.Id].Sent);
    if (f)
        f->Word(record.ObjType).Raw(record.Fields.Body());
    return f;
}

std::optional<FakeFrame> FakeTradingSession::ChangeRecord(uint32_t gid, uint32_t id, FakeFrame fields,
                                                          const FakeFrame& change)
{
    std::lock_guard lock(mutex);
    auto g = groups.find(gid);
    if (g == groups.end() || !g->second.ById.count(id))
        return std::nullopt;
    FakeRecord r = g->second.ById[id];
    r.Fields = std::move(fields);
    r.Ts = ++lastTs;
    store(r);
    auto f = update(gid, id, r.Ts, 2, g->second.ById[id].Sent);
    if (f)
        f->Raw(change.Body());
    return f;
}

std::optional<FakeFrame> FakeTradingSession::DeleteRecord(uint32_t gid, uint32_t id)
{
    std::lock_guard lock(mutex);
    auto g = groups.find(gid);
    if (g == groups.end())
        return std::nullopt;
    auto r = g->second.ById.find(id);
    if (r == g->second.ById.end())
        return std::nullopt;
    bool sent = r->second.Sent;
    g->second.IdByTs.erase(r->second.Ts);
    g->second.ById.erase(r);
    return update(gid, id, ++lastTs, 3, sent);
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

std::map<uint32_t, size_t> FakeTradingSession::GroupSizes() const
{
    std::lock_guard lock(mutex);
    std::map<uint32_t, size_t> sizes;
    for (const auto& [gid, g] : groups)
        if (!g.ById.empty())
            sizes[gid] = g.ById.size();
    return sizes;
}

void FakeTradingSession::OnAction(ActionHandler handler)
{
    std::lock_guard lock(mutex);
    actionHandler = std::move(handler);
}

std::vector<std::string> FakeTradingSession::Events() const
{
    std::lock_guard lock(mutex);
    return events;
}

bool FakeTradingSession::LoggedOn() const
{
    std::lock_guard lock(mutex);
    return loggedOn;
}

void FakeTradingSession::event(const std::string& line)
{
    if (settings.KeepEvents)
        events.push_back(line);
}

std::vector<FakeFrame> FakeTradingSession::greet()
{
    std::lock_guard lock(mutex);
    loggedOn = false;
    loginNick.clear();
    subscribed.clear();
    for (auto& [gid, g] : groups)
        for (auto& [id, r] : g.ById)
            r.Sent = false;
    kindExpected = true;
    event("connect");
    return {FakeLetters::Greeting(settings.ServerName, 1, 10, settings.Revision,
                                  settings.TestSystem ? 1 : 0)};
}

void FakeTradingSession::answer(std::span<const uint8_t> bytes, FakeBytes& out)
{
    std::lock_guard lock(mutex);
    const auto put = [&out](const FakeFrame& frame) { frame.AppendTo(out); };
    try {
        FakeFrameReader r = FakeFrameReader::Over(bytes);
        // The three frames of the login phase carry no operation code.
        if (r.NextTag() == 0) {  // the password answer: two longs
            const uint32_t first = r.Long(), second = r.Long();
            auto user = users.find(loginNick);
            uint32_t f = 0, s = 0;
            if (user != users.end())
                FakePasswordDigest(user->second.Password, &f, &s);
            if (user == users.end() || f != first || s != second) {
                event("password wrong");
                put(FakeFrame().Char(24).Char(5));  // wrong data for registration
                return;
            }
            event("password ok");
            const FakeUser& u = user->second;
            loggedOn = true;
            put(FakeLetters::LoginAnswer(u.Type, settings.UpdateNumber, u.Id,
                                                   settings.TradeDate, u.InitialPasswordChanged,
                                                   u.FirmOrOrgan));
            return;
        }
        if (kindExpected) {  // the first frame after the greeting
            kindExpected = false;
            event("kind " + std::to_string(r.Char()));
            return;
        }
        if (r.NextTag() > 5) {  // a text alone: the certificate request
            event("certificate " + r.Text());
            return;
        }

        const uint8_t op = r.Char();
        switch (op) {
        case 1: {
            loginNick = r.Text();
            const uint8_t kind = r.AtEnd() ? 0 : r.Char();
            event("login " + loginNick + " " + std::to_string(kind));
            put(FakeLetters::PasswordQuestion());
            break;
        }
        case 3: {
            const uint32_t gid = r.Long(), number = r.Long(), ts = r.Long();
            if (settings.KeepEvents)
                event("refresh " + std::to_string(gid) + " " + std::to_string(ts));
            subscribed.insert(gid);
            if (settings.HoldRefreshes)
                break;
            // The group's next record after the stamp, else the refresh end.
            auto g = groups.find(gid);
            auto next = g == groups.end() ? std::map<uint32_t, uint32_t>::const_iterator()
                                          : g->second.IdByTs.upper_bound(ts);
            if (g != groups.end() && next != g->second.IdByTs.end())
                put(FakeFrame().Char(5).Long(gid).Long(number).Long(next->second).Long(next->first));
            else
                put(FakeFrame().Char(7).Long(gid).Long(number));
            break;
        }
        case 4: {
            const uint32_t gid = r.Long(), id = r.Long();
            if (settings.KeepEvents)
                event("update " + std::to_string(gid) + " " + std::to_string(id));
            auto g = groups.find(gid);
            if (g == groups.end())
                break;
            if (auto found = g->second.ById.find(id); found != g->second.ById.end()) {
                FakeRecord& rec = found->second;
                rec.Sent = true;
                // The create update: its head, then the record's fields as
                // they are, straight into the answer.
                FakeFrame head;
                head.Char(4).Long(gid).Long(id).Long(rec.Ts).Char(1).Word(rec.ObjType);
                const FakeBytes& fields = rec.Fields.Body();
                const size_t length = head.Body().size() + fields.size();
                out.push_back(uint8_t(length));
                out.push_back(uint8_t(length >> 8));
                out.insert(out.end(), head.Body().begin(), head.Body().end());
                out.insert(out.end(), fields.begin(), fields.end());
            }
            break;
        }
        case 6: case 10: case 11: case 17: {
            FakeActionRequest request;
            const FakeBytes body(bytes.begin(), bytes.end());
            request.Header = *ReadActionHeader(body);
            event("action " + std::to_string(op) + " " + std::to_string(request.Header.OwnIndex));
            request.Body = body;
            if (auto user = users.find(loginNick); user != users.end()) {
                request.UserNick = user->second.Nick;
                request.UserType = user->second.Type;
                request.UserId = user->second.Id;
            }
            if (op != 17) {  // the user, the two indexes, then the group
                r.Long();
                r.Word();
                r.Word();
                request.Gid = r.Long();
            }
            FakeActionReply reply;
            if (actionHandler)
                reply = actionHandler(request);
            // The answer's leading long carries the new record's ID.
            FakeFrame answer;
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
            if (settings.Now)
                settings.Now(date, time);
            put(FakeFrame().Char(15).Long(time).Long(date).Double(echo));
            break;
        }
        case 22:
            event("super update");
            put(FakeFrame().Char(22).Long(settings.UpdateNumber).Word(0));
            break;
        case 28:
            event("load speed");
            break;
        case 29:
            event("round trip");
            break;
        default:
            event("op " + std::to_string(op));
            break;
        }
    } catch (const std::runtime_error& e) {
        event(std::string("bad frame: ") + e.what());
    }
}
