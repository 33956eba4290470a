// The workstation program killed (SIGKILL) again and again while it saves its
// settings, writes order files and appends to its daily log: after every kill
// the settings file reads whole, every order file is whole, and the daily
// log's numbers run on without a gap or a reuse.
#include "core/logs/log_view.h"
#include "platform/ini_file.h"
#include "support/client_process.h"
#include "support/client_rows.h"
#include "support/demo_session.h"
#include "tradeapi/Vornalis.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <regex>
#include <set>
#include <sstream>
#include <thread>

namespace client_kills_test {
namespace {

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr uint32_t kTradeDate = 2026 << 16 | 3 << 8 | 2;
constexpr int kKills = 50, kInstruments = 4;

std::string ReadAll(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Sends SIGKILL to the program once the time set comes; a time of zero is
// no time yet.
class TKiller {
public:
    explicit TKiller(qint64 pid)
        : thread([this, pid] {
              while (!stop) {
                  const int64_t at = deadline.load();
                  if (at != 0 && Clock::now().time_since_epoch().count() >= at) {
                      ::kill(pid_t(pid), SIGKILL);
                      return;
                  }
                  std::this_thread::sleep_for(std::chrono::milliseconds(1));
              }
          })
    {
    }
    ~TKiller()
    {
        stop = true;
        thread.join();
    }
    void KillAfter(std::chrono::milliseconds wait)
    {
        deadline = (Clock::now() + wait).time_since_epoch().count();
    }
    // At once, unless a time is set already.
    void KillNow()
    {
        int64_t none = 0;
        deadline.compare_exchange_strong(none, Clock::now().time_since_epoch().count());
    }

private:
    std::atomic<bool> stop{false};
    std::atomic<int64_t> deadline{0};
    std::thread thread;
};

class ClientKills : public ::testing::Test {
protected:
    // What the files held after the kill before: every later state must
    // keep it.
    struct TSeen {
        std::map<std::string, std::vector<std::string>> logs; // by daily file
        std::set<std::string> orderFiles, leftovers;
    };

    fs::path folder() const { return fs::path(client.Data) / "Ardenvo"; }
    bool alive() const { return client.Process.state() != QProcess::NotRunning; }

    // Keeps the program saving until it ends: the instrument's favourite
    // mark switched (the settings file rewritten) and a buy order saved to
    // a file (an order file and a log line), over and over.  The first
    // kill comes `kill` after the work started, when given.
    void Work(TKiller& killer, const std::optional<std::chrono::milliseconds>& kill)
    {
        if (!client.WaitLine("first load done") || client.Ask1("menu MIInstrs") != "menu MIInstrs")
            return;
        int row = -1;
        WaitFor([&] {
            return (row = RowWith(Rows(client, kInstruments), instrument.Name)) >= 0
                   || !alive();
        });
        const std::string current = "current 4 " + std::to_string(row);
        if (row < 0 || client.Ask1(current) != current)
            return;
        workStarted = Clock::now();
        if (kill) {
            killer.KillAfter(*kill);
            ++killedWorking;
        }
        const auto modalIs = [&](const std::string& start) {
            bool is = false;
            WaitFor([&] { return (is = client.Ask1("modal").rfind(start, 0) == 0) || !alive(); }, 5000);
            return is;
        };
        while (alive()) {
            if (client.Ask1("command 4 18") != "command 4 18" || client.Ask1("menu MIBuy") != "menu MIBuy"
                || !modalIs("modal OrderDlg "))
                return;
            if (client.Ask1("set Volume 1") != "set Volume" || client.Ask1("set TrdAcc DEMO-01") != "set TrdAcc"
                || client.Ask1("click Купить") != "click Купить")
                return;
            // Saving answers with a message box, which the drive closes.
            if (!modalIs("modal none"))
                return;
            ++ordersAsked;
        }
    }

    // The files as a kill left them, checked against what the kill before
    // left.  `started`: the run got past its start, where the settings'
    // leftovers are swept (a kill early in the start can come before it).
    void Check(TSeen& seen, int kill, bool started)
    {
        SCOPED_TRACE("after kill " + std::to_string(kill));
        // The settings file is one the program wrote whole: every section
        // and key the test gave it is still there, and it ends with a line.
        const fs::path ini = folder() / "VELT.ini";
        const std::string text = ReadAll(ini);
        ASSERT_FALSE(text.empty());
        EXPECT_EQ(text.back(), '\n') << text;
        TIniFile settings(ini);
        EXPECT_EQ(settings.ReadString("System", "SSLSession", "?"), "0") << text;
        EXPECT_TRUE(settings.ReadBool("demo", "ORD", false)) << text;
        EXPECT_EQ(settings.ReadInteger("demo", "UpdateTime", 0), 1) << text;
        EXPECT_TRUE(settings.ReadBool("demo_Selected", std::to_string(instrument.Id), false)) << text;

        // A copy that a kill left beside the settings is gone after the
        // next start that got that far.
        std::set<std::string> leftovers;
        for (const auto& entry : fs::directory_iterator(folder()))
            if (const std::string name = entry.path().filename().string(); name.rfind("VELT.ini.", 0) == 0
                                                                           && name != "VELT.ini.lock") {
                EXPECT_FALSE(started && seen.leftovers.count(name)) << name << " stayed after a start";
                leftovers.insert(name);
            }
        seen.leftovers = leftovers;

        // Every file of the order folder is a whole order, and none goes.
        static const std::regex orderName("[0-9]+_[0-9]+(_[0-9]+)?");
        std::set<std::string> orders;
        for (const auto& entry : fs::directory_iterator(folder() / "OrderFiles")) {
            const std::string name = entry.path().filename().string();
            orders.insert(name);
            EXPECT_TRUE(std::regex_match(name, orderName)) << name << " is no order file";
            const std::string bytes = ReadAll(entry.path());
            ASSERT_EQ(bytes.size(), sizeof(TDllOrder)) << name;
            TDllOrder order;
            std::memcpy(&order, bytes.data(), sizeof order);
            EXPECT_EQ(order.kind, 1) << name;
            EXPECT_EQ(order.quantity, 1) << name;
            EXPECT_EQ(order.instrId, int32_t(instrument.Id)) << name;
            EXPECT_EQ(std::string(order.trdAcc, strnlen(order.trdAcc, sizeof order.trdAcc)), "DEMO-01") << name;
        }
        for (const std::string& name : seen.orderFiles)
            EXPECT_TRUE(orders.count(name)) << name << " went";
        seen.orderFiles = orders;

        // The daily log: the viewer flags nothing, and what was there stays
        // as it was.
        for (const auto& entry : fs::directory_iterator(folder())) {
            if (entry.path().extension() != ".tsl")
                continue;
            std::vector<std::string> lines = ReadLines(entry.path());
            const std::vector<std::string> read = lines;
            CheckSysLog(lines);
            EXPECT_EQ(lines, read) << "the log viewer flags a line of " << entry.path().filename();
            const std::vector<std::string>& before = seen.logs[entry.path().filename().string()];
            ASSERT_GE(read.size(), before.size());
            EXPECT_TRUE(std::equal(before.begin(), before.end(), read.begin())) << "a logged line changed";
            seen.logs[entry.path().filename().string()] = read;
        }
    }

    QTemporaryDir dir;
    TDemoSession demo{kTradeDate};
    TClientProcess client{dir.path().toStdString()};
    FakeMarket::Instrument instrument = demo.Market.Instruments()[0];
    int ordersAsked = 0, killedWorking = 0;
    Clock::time_point workStarted;
};

// Half the kills fall anywhere in the start (the daily log's first lines,
// the settings written at logon, the sweep of a killed run's leftovers), the
// others while orders and settings are being saved.
TEST_F(ClientKills, EveryFileStaysWholeAndNoLogNumberIsReused)
{
    // Orders go to files, without a confirmation box.
    client.WriteIni("[demo]\r\nUpdateTime=1\r\nORD=1\r\nConfOrd=0\r\n[demo_Selected]\r\n"
                    + std::to_string(instrument.Id) + "=1\r\n");
    std::mt19937 random(20260302);
    TSeen seen;
    std::chrono::milliseconds start{0};
    for (int kill = 0; kill < kKills; ++kill) {
        const auto began = Clock::now();
        ASSERT_TRUE(client.Start(demo.Port(), "demo", "demo"));
        {
            TKiller killer(client.Process.processId());
            const bool inStart = kill % 2 == 1 && start.count() > 0;
            if (inStart)
                killer.KillAfter(std::chrono::milliseconds(
                    std::uniform_int_distribution<int64_t>(0, start.count())(random)));
            Work(killer, inStart ? std::nullopt
                                 : std::optional(std::chrono::milliseconds(
                                       std::uniform_int_distribution<int>(0, 600)(random))));
            // How long a start takes, from the first run.
            if (start.count() == 0 && workStarted > began)
                start = std::chrono::duration_cast<std::chrono::milliseconds>(workStarted - began);
            killer.KillNow(); // the work stopped short of the kill
            ASSERT_TRUE(!alive() || client.Process.waitForFinished(20000));
        }
        ASSERT_EQ(client.Process.exitStatus(), QProcess::CrashExit) << "kill " << kill;
        Check(seen, kill, workStarted > began);
        if (HasFatalFailure() || HasFailure())
            return;
    }
    // A last run ends as it should and leaves nothing behind.
    ASSERT_TRUE(client.Start(demo.Port(), "demo", "demo"));
    ASSERT_TRUE(client.WaitLine("first load done"));
    ASSERT_TRUE(client.Close());
    Check(seen, kKills, true);
    EXPECT_TRUE(seen.leftovers.empty());
    // The kills did fall while orders were being saved.
    EXPECT_GE(killedWorking, kKills / 2);
    EXPECT_GT(seen.orderFiles.size(), size_t(kKills / 4)) << ordersAsked << " orders saved";
}

} // namespace

}  // namespace
}  // namespace client_kills_test
