// The real workstation program, headless, against the local trading server.
#include "support/wait_for.h"
#include "support/fake_trading_session.h"

#include <QApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

namespace client_e2e_test {
namespace {

namespace {


int count(const std::vector<std::string>& lines, const std::string& line)
{
    return int(std::count(lines.begin(), lines.end(), line));
}

// The client's report lines so far.
class Output {
public:
    explicit Output(QProcess& p) : process(p) {}
    std::vector<std::string> Lines()
    {
        text += process.readAllStandardOutput().toStdString();
        std::vector<std::string> lines;
        std::istringstream in(text);
        for (std::string l; std::getline(in, l);)
            lines.push_back(l);
        return lines;
    }
    int Starting(const std::string& start)
    {
        const auto lines = Lines();
        return int(std::count_if(lines.begin(), lines.end(),
                                 [&](const std::string& l) { return l.rfind(start, 0) == 0; }));
    }

private:
    QProcess& process;
    std::string text;
};

TEST(Client, LogsInReconnectsAndExitsThroughTheExitCheck)
{
    QTemporaryDir dir;
    std::filesystem::create_directories(dir.filePath("Ardenvo").toStdString());
    std::ofstream(dir.filePath("Ardenvo/VELT.ini").toStdString())
        << "[System]\r\nSSLSession=0\r\n[demo]\r\nUpdateTime=1\r\n";

    FakeTradingServer server;
    FakeTradingSession::Settings settings;
    settings.ServerName = "LOCAL";
    settings.TradeDate = settings.ServerDate = 2026 << 16 | 3 << 8 | 2;
    settings.ServerTime = 10 << 16;
    FakeTradingSession session(server, settings);
    FakeUser demo;
    demo.Nick = "demo";
    demo.Password = "demo";
    demo.Type = 3;
    demo.Id = 101;
    demo.FirmOrOrgan = 11;
    session.AddUser(demo);

    const QString debugLog = dir.filePath("debug.log");
    QProcess client;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("LOCALAPPDATA", dir.path());
    env.insert("VELT_TEST_DRIVE", "demo:demo");
    client.setProcessEnvironment(env);
    client.setProcessChannelMode(QProcess::SeparateChannels);
    client.start(VELT_CLIENT_PATH, {"-h:127.0.0.1", QString("/P%1").arg(server.Port()),
                                    "/L" + debugLog});
    ASSERT_TRUE(client.waitForStarted());
    Output out(client);

    // The login through the dialog, over plain TCP, with the digest.
    ASSERT_TRUE(WaitFor([&] { return out.Starting("logon ") == 1; })) << client.readAllStandardError().toStdString();
    const auto lines = out.Lines();
    const auto logon = *std::find_if(lines.begin(), lines.end(),
                                     [](const std::string& l) { return l.rfind("logon ", 0) == 0; });
    EXPECT_NE(logon.find("user=demo type=3 id=101 firm=11 tradeDate=" + std::to_string(settings.TradeDate)
                         + " server=LOCAL test=1"), std::string::npos) << logon;
    EXPECT_EQ(out.Starting("login dialog"), 1);
    ASSERT_TRUE(WaitFor([&] { return count(session.Events(), "session start") == 1; }));
    auto events = session.Events();
    for (const char* e : {"connect", "kind 0", "login demo 0", "password ok", "session start"})
        EXPECT_EQ(count(events, e), 1) << e;
    EXPECT_TRUE(WaitFor([&] { return count(session.Events(), "time") >= 1; }));
    ASSERT_TRUE(WaitFor([&] { return out.Starting("first load done") == 1; }));

    ASSERT_TRUE(WaitFor([&] { return out.Starting("first update end") == 1; }));

    // A dropped connection comes back by itself and logs in again; with
    // nothing changed on the server the login's first full update still
    // ends, so a second drop is one more reconnect, not the end.
    for (int drop = 1; drop <= 2; ++drop) {
        SCOPED_TRACE(drop);
        server.DropClient();
        ASSERT_TRUE(WaitFor([&] { return count(session.Events(), "password ok") == drop + 1; }));
        ASSERT_TRUE(WaitFor([&] { return out.Starting("logon ") == drop + 1; }));
        EXPECT_EQ(count(session.Events(), "connect"), drop + 1);
        EXPECT_EQ(out.Starting("login dialog"), drop + 1);
        ASSERT_TRUE(WaitFor([&] { return out.Starting("first update end") == drop + 1; }));
    }
    EXPECT_EQ(client.state(), QProcess::Running);

    // Closing the main window runs the exit check, which asks; yes ends with 0.
    client.write("close\n");
    ASSERT_TRUE(client.waitForFinished(20000));
    // A sanitizer's report (a leak at the end, say) is on the error output.
    const std::string errors = client.readAllStandardError().toStdString();
    EXPECT_EQ(client.exitStatus(), QProcess::NormalExit) << errors;
    EXPECT_EQ(client.exitCode(), 0) << errors;
    EXPECT_GE(out.Starting("box "), 1);

    // The debug log: a date line, then the letter traces.
    std::ifstream log(debugLog.toStdString());
    std::string first, rest((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    std::istringstream head(rest);
    std::getline(head, first);
    EXPECT_NE(first.find(", 20"), std::string::npos) << first;
    EXPECT_NE(rest.find("Outgoing Letter 1"), std::string::npos);
    EXPECT_NE(rest.find("Incoming Letter 1"), std::string::npos);
}

TEST(Client, AFailedStartEndsWithANonZeroCode)
{
    // The data folder cannot be made under a file.
    QTemporaryDir dir;
    std::ofstream(dir.filePath("not-a-folder").toStdString()) << "x";
    QProcess client;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("LOCALAPPDATA", dir.filePath("not-a-folder"));
    client.setProcessEnvironment(env);
    client.start(VELT_CLIENT_PATH, {});
    ASSERT_TRUE(client.waitForFinished(20000));
    EXPECT_EQ(client.exitStatus(), QProcess::NormalExit);
    EXPECT_NE(client.exitCode(), 0);
    EXPECT_NE(client.readAllStandardError().toStdString().find("Cannot create the data folder"), std::string::npos);
}

} // namespace

}  // namespace
}  // namespace client_e2e_test
