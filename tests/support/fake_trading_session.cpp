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
    server.OnFrame([this](const FakeBytes& body) { return answer(body); });
}

void FakeTradingSession::AddUser(const FakeUser& user)
{
    std::lock_guard lock(mutex);
    users[user.Nick] = user;
}

void FakeTradingSession::AddRecord(const FakeRecord& record)
{
    std::lock_guard lock(mutex);
    records.push_back(record);
}

bool FakeTradingSession::TouchRecord(uint32_t gid, uint32_t id)
{
    FakeFrame update;
    {
        std::lock_guard lock(mutex);
        auto r = std::find_if(records.begin(), records.end(),
                              [&](const FakeRecord& x) { return x.Gid == gid && x.Id == id; });
        if (r == records.end() || !loggedOn)
            return false;
        ++r->Ts;
        update.Char(4).Long(gid).Long(id).Long(r->Ts).Char(0);
    }
    return server.Send(update);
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
    events.push_back(line);
}

std::vector<FakeFrame> FakeTradingSession::greet()
{
    std::lock_guard lock(mutex);
    loggedOn = false;
    loginNick.clear();
    kindExpected = true;
    event("connect");
    return {FakeLetters::Greeting(settings.ServerName, 1, 10, settings.Revision,
                                  settings.TestSystem ? 1 : 0)};
}

std::vector<FakeFrame> FakeTradingSession::answer(const FakeBytes& body)
{
    std::lock_guard lock(mutex);
    std::vector<FakeFrame> out;
    try {
        FakeFrameReader r(body);
        // The three frames of the login phase carry no operation code.
        if (r.NextTag() == 0) {  // the password answer: two longs
            const uint32_t first = r.Long(), second = r.Long();
            auto user = users.find(loginNick);
            uint32_t f = 0, s = 0;
            if (user != users.end())
                FakePasswordDigest(user->second.Password, &f, &s);
            if (user == users.end() || f != first || s != second) {
                event("password wrong");
                out.push_back(FakeFrame().Char(24).Char(5));  // wrong data for registration
                return out;
            }
            event("password ok");
            const FakeUser& u = user->second;
            loggedOn = true;
            out.push_back(FakeLetters::LoginAnswer(u.Type, settings.UpdateNumber, u.Id,
                                                   settings.TradeDate, u.InitialPasswordChanged,
                                                   u.FirmOrOrgan));
            return out;
        }
        if (kindExpected) {  // the first frame after the greeting
            kindExpected = false;
            event("kind " + std::to_string(r.Char()));
            return out;
        }
        if (r.NextTag() > 5) {  // a text alone: the certificate request
            event("certificate " + r.Text());
            return out;
        }

        const uint8_t op = r.Char();
        switch (op) {
        case 1: {
            loginNick = r.Text();
            const uint8_t kind = r.AtEnd() ? 0 : r.Char();
            event("login " + loginNick + " " + std::to_string(kind));
            out.push_back(FakeLetters::PasswordQuestion());
            break;
        }
        case 3: {
            const uint32_t gid = r.Long(), number = r.Long(), ts = r.Long();
            event("refresh " + std::to_string(gid) + " " + std::to_string(ts));
            if (settings.HoldRefreshes)
                break;
            // The group's next record after the stamp, else the refresh end.
            const FakeRecord* next = nullptr;
            for (const FakeRecord& rec : records)
                if (rec.Gid == gid && rec.Ts > ts && (!next || rec.Ts < next->Ts))
                    next = &rec;
            if (next)
                out.push_back(FakeFrame().Char(5).Long(gid).Long(number).Long(next->Id).Long(next->Ts));
            else
                out.push_back(FakeFrame().Char(7).Long(gid).Long(number));
            break;
        }
        case 4: {
            const uint32_t gid = r.Long(), id = r.Long();
            event("update " + std::to_string(gid) + " " + std::to_string(id));
            for (const FakeRecord& rec : records)
                if (rec.Gid == gid && rec.Id == id) {
                    FakeFrame f;
                    f.Char(4).Long(gid).Long(id).Long(rec.Ts).Char(1).Word(rec.ObjType);
                    f.Raw(rec.Fields.Body());
                    out.push_back(f);
                }
            break;
        }
        case 6: case 10: case 11: case 17: {
            const auto header = ReadActionHeader(body);
            event("action " + std::to_string(op) + " " + std::to_string(header->OwnIndex));
            out.push_back(FakeLetters::ActionAnswer({{header->OwnIndex, 0}}));
            break;
        }
        case 13:
            event("resync");
            out.push_back(FakeLetters::ActionAnswer({}));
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
            out.push_back(FakeFrame().Char(15).Long(time).Long(date).Double(echo));
            break;
        }
        case 22:
            event("super update");
            out.push_back(FakeFrame().Char(22).Long(settings.UpdateNumber).Word(0));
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
    return out;
}
