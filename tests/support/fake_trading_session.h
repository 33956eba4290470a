#pragma once
// The server side of the sessions played over a FakeTradingServer, one per
// connection, all over the same records: the greeting, the session-kind
// announcement, the login with the password checked against its digest, the
// login answer, the session start, group refreshes record by record, record
// updates, action answers, the time and super updates.  Each session sees the
// records its user may see (SetVisibility) and is sent the changes of those
// it holds.  Every step it sees is kept as a line (Events) for tests.
#include "support/fake_trading_server.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <string>
#include <vector>

// The two values a workstation sends in place of a password (the standard
// CRC-32 chained over the password and a 4 KB buffer), computed here with
// zlib's CRC-32 so that the check shares no code with the workstation.
void FakePasswordDigest(const std::string& password, uint32_t* first, uint32_t* second);

struct FakeUser {
    std::string Nick;
    std::string Password;  // Windows-1251
    uint8_t Type = 3;      // 1 root, 2 operator, 3 trader, 4 confirming, 6 broker, 7 i-trader
    uint32_t Id = 0;
    uint32_t FirmOrOrgan = 0;
    uint8_t InitialPasswordChanged = 1;
    // A password set through the workstation is known by its two digest
    // values only (no password at all while both are 0).
    bool ByDigest = false;
    uint32_t Digest1 = 0, Digest2 = 0;
};

// A record the server holds: its group, ID, change stamp, object type and
// the values of its create update (the fields with flag 2, in option order).
struct FakeRecord {
    uint32_t Gid = 0, Id = 0, Ts = 0;
    uint16_t ObjType = 0;
    FakeFrame Fields;
    // The trade account the record belongs to (0: none), for the rule of
    // who may see it.
    uint32_t Account = 0;
    // The sessions' own: bit n is set while the client of session slot n
    // holds the record (it was sent it).
    uint64_t SentTo = 0;
};

// An action request (operations 6, 10, 11, 17) as the session hands it on.
struct FakeActionRequest {
    FakeActionHeader Header;
    uint32_t Gid = 0;          // of operations 6, 10 and 11
    FakeBytes Body;
    std::string UserNick;      // of the logged-on user
    uint8_t UserType = 0;
    uint32_t UserId = 0;
    // A reader past the header and the GID: the request's own values.
    FakeFrameReader Rest() const;
};

// What the session answers an action with: the result code, a value for the
// answer's leading long (the new record's ID for a create) and the updates
// that follow the answer.
struct FakeActionReply {
    uint16_t Code = 0;
    uint32_t NewId = 0;
    std::vector<FakeFrame> After;
};

class FakeTradingSession {
public:
    struct Settings {
        std::string ServerName = "VELT-TEST";
        uint8_t Revision = 0;
        bool TestSystem = true;
        uint32_t TradeDate = 0;    // packed year << 16 | month << 8 | day
        uint32_t ServerDate = 0;   // packed
        uint32_t ServerTime = 0;   // packed hours << 16 | minutes << 8 | seconds
        // When set, each time answer carries the date and time it gives
        // (packed as above) rather than ServerDate and ServerTime.
        std::function<void(uint32_t& date, uint32_t& time)> Now;
        uint32_t UpdateNumber = 1;
        bool HoldRefreshes = false;  // group refreshes are never answered
        // Every step is kept as a line (Events); a server that runs for
        // long, or a benchmark, keeps none.
        bool KeepEvents = true;
    };

    FakeTradingSession(FakeTradingServer& server, Settings settings);
    ~FakeTradingSession();
    FakeTradingSession(const FakeTradingSession&) = delete;
    FakeTradingSession& operator=(const FakeTradingSession&) = delete;

    // Adds the user, or replaces the user of that nick.
    void AddUser(const FakeUser& user);
    std::optional<FakeUser> UserById(uint32_t id) const;
    std::optional<FakeUser> UserByNick(const std::string& nick) const;
    // Served by group refreshes; a record with a new stamp is a change.
    void AddRecord(const FakeRecord& record);

    // Which records a user may see; without a rule every user sees all.
    using Visibility = std::function<bool(const FakeUser& user, const FakeRecord& record)>;
    void SetVisibility(Visibility rule);

    // Changes to the served records; each takes a new stamp and is sent at
    // once to the clients that hold the record's group, but for the client
    // whose action is being answered: its update letter is returned, for the
    // action handler to hand back after the answer (nothing when that client
    // is not to have it).
    std::optional<FakeFrame> CreateRecord(FakeRecord record);
    // fields: the record's new create-update values; change: the mask and the
    // values of the change update.
    std::optional<FakeFrame> ChangeRecord(uint32_t gid, uint32_t id, FakeFrame fields,
                                          const FakeFrame& change);
    std::optional<FakeFrame> DeleteRecord(uint32_t gid, uint32_t id);
    bool HasRecord(uint32_t gid, uint32_t id) const;
    size_t RecordCount() const;
    // The number of records of every group that holds any; given a user's
    // nick, of those the user may see.
    std::map<uint32_t, size_t> GroupSizes(const std::string& nick = {}) const;

    // Action requests go to the handler; without one every action is answered
    // with code 0.  The handler runs on the server's thread under Lock().
    using ActionHandler = std::function<FakeActionReply(const FakeActionRequest&)>;
    void OnAction(ActionHandler handler);
    // File-operation letters (operation 23) go to the handler with the
    // reader after the operation code; its frames are the answer.  Without
    // one they are only noted ("op 23").
    using FileHandler = std::function<std::vector<FakeFrame>(FakeFrameReader& request)>;
    void OnFileOperation(FileHandler handler);
    // The chart feed (operation 26): switching it on for an instrument asks
    // the handler for the instrument's trade points so far, sent at once;
    // FeedChart then sends a new point to every client whose feed of the
    // instrument is on.  Without a handler the letters are only noted.
    using ChartHandler = std::function<std::vector<FakeFrame>(uint32_t instrumentId)>;
    void OnChartFeed(ChartHandler handler);
    void FeedChart(uint32_t instrumentId, const FakeFrame& point);
    // The session's lock, for a caller that changes records in several steps.
    std::unique_lock<std::recursive_mutex> Lock() const { return std::unique_lock(mutex); }

    // What the client did, in order: "kind 0", "login demo", "password ok",
    // "password wrong", "session start", "refresh <gid> <ts>", "update <gid>
    // <id>", "time", "super update", "action <op> <index>", "resync",
    // "load speed", "round trip", "chart <instrument> on|off", "op <n>" for
    // anything else.
    std::vector<std::string> Events() const;
    // How many clients are logged on.
    size_t LoggedOnCount() const;

private:
    using ConnectionId = FakeTradingServer::ConnectionId;
    // What one connection's client holds: its login, the groups it has
    // refreshed and its slot, the bit of the records' SentTo.
    struct Client {
        bool KindExpected = true;  // the session-kind announcement comes next
        bool LoggedOn = false;
        std::string LoginNick;     // of the running login
        FakeUser User;             // once logged on
        std::unordered_set<uint32_t> Subscribed;
        std::set<uint32_t> Charts;  // instruments whose chart feed is on
        int Slot = 0;
    };
    // Writes the answers to a received body at the end of out.
    void answer(ConnectionId from, std::span<const uint8_t> bytes, FakeBytes& out);
    std::vector<FakeFrame> greet(ConnectionId id);
    void gone(ConnectionId id);
    void event(const std::string& line);
    bool maySee(const Client& client, const FakeRecord& record) const;

    // The records of one group, by ID and by stamp (a refresh walks the stamps).
    struct Group {
        std::unordered_map<uint32_t, FakeRecord> ById;
        std::map<uint32_t, uint32_t> IdByTs;
    };
    void store(FakeRecord record);
    // Sends the update to every client that is to have it and returns the
    // one for the client being answered; sentTo is the record's, which a
    // create sets and a delete clears; fields follow the head.
    std::optional<FakeFrame> update(const FakeRecord& record, uint8_t code, uint64_t& sentTo,
                                    const FakeBytes& fields);

    // Whether the session is still there, for the server's thread.
    struct Alive {
        std::mutex Mutex;
        bool On = true;
    };
    std::shared_ptr<Alive> alive = std::make_shared<Alive>();
    FakeTradingServer& server;
    const Settings settings;
    mutable std::recursive_mutex mutex;
    std::map<std::string, FakeUser> users;
    std::unordered_map<uint32_t, Group> groups;
    uint32_t lastTs = 0;
    ActionHandler actionHandler;
    FileHandler fileHandler;
    ChartHandler chartHandler;
    Visibility visibility;
    // The clients connected.  Updates go only to the groups they refreshed
    // and the records they were sent; the others reach them by the next
    // refresh.
    std::map<ConnectionId, Client> clients;
    uint64_t slotsTaken = 0;
    std::optional<ConnectionId> answering;  // whose action the handler runs for
    std::vector<std::string> events;
};
