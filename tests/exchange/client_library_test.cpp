// The real workstation and an outside program meeting in the library: the
// workstation keeps the control block current and answers the outside
// program's order requests while it runs against the local trading server.
#include "exchange/outside.h"
#include "support/fake_trading_session.h"
#include "support/wait_for.h"
#include "tradeapi/Vornalis.h"

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace {

TEST(ClientLibrary, TheRunningWorkstationAnswersAnOutsideProgram)
{
    QTemporaryDir dir;
    const std::string data = dir.path().toStdString(), run = data + "/run";
    std::filesystem::create_directories(data + "/Ardenvo");
    std::filesystem::create_directories(run);
    std::filesystem::permissions(run, std::filesystem::perms::owner_all);
    std::ofstream(data + "/Ardenvo/VELT.ini") << "[System]\r\nSSLSession=0\r\n[demo]\r\nUpdateTime=1\r\n";

    FakeTradingServer server;
    FakeTradingSession::Settings settings;
    settings.TradeDate = settings.ServerDate = 2026 << 16 | 3 << 8 | 2;
    settings.ServerTime = 10 << 16;
    FakeTradingSession session(server, settings);
    FakeUser demo;
    demo.Nick = demo.Password = "demo";
    demo.Id = 101;
    demo.FirmOrOrgan = 11;
    session.AddUser(demo);

    QProcess client;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("LOCALAPPDATA", dir.path());
    env.insert("XDG_RUNTIME_DIR", QString::fromStdString(run));
    env.insert("VELT_TEST_DRIVE", "demo:demo");
    client.setProcessEnvironment(env);
    client.start(VELT_CLIENT_PATH, {"-h:127.0.0.1", QString("/P%1").arg(server.Port())});
    ASSERT_TRUE(client.waitForStarted());

    // The outside program: the same user, the same folders.
    const auto outside = [&](const std::function<std::vector<int32_t>()>& body) {
        return Outside([&] {
            setenv("LOCALAPPDATA", data.c_str(), 1);
            setenv("XDG_RUNTIME_DIR", run.c_str(), 1);
            return body();
        });
    };
    const auto controlBlock = [&] {
        return outside([] { return std::vector<int32_t>{getClientVersion(), getDate(), getLoadStatus()}; });
    };
    ASSERT_TRUE(WaitFor([&] { return controlBlock() == std::vector<int32_t>{201, int32_t(settings.ServerDate), 2}; }))
        << client.readAllStandardError().toStdString();

    // Orders for instruments the workstation does not hold, by id and by name.
    outside([] {
        TDllOrder r{};
        r.instrId = 77;
        r.ownOrderNum = 501;
        r.kind = 1;
        r.direction = 1;
        r.price = 99.5;
        r.quantity = 10;
        std::memcpy(r.trdAcc, "ACC1", 4);
        TDllOrder byName = r;
        byName.instrId = 0;
        std::memcpy(byName.instrName, "KZTO", 4);
        byName.ownOrderNum = 502;
        return std::vector<int32_t>{putOrder(r), putOrder(byName)};
    });
    // Reading an answer frees it: each key's first answer is kept.
    std::vector<int32_t> answers{0, 0};
    ASSERT_TRUE(WaitFor([&] {
        const auto now = outside([] { return std::vector<int32_t>{getOrderStatus(501), getOrderStatus(502)}; });
        for (size_t i = 0; i < now.size() && i < answers.size(); ++i)
            if (answers[i] == 0 && now[i] > 2)
                answers[i] = now[i];
        return answers[0] != 0 && answers[1] != 0;
    }));
    EXPECT_EQ(answers, (std::vector<int32_t>{2000, 2000}));

    client.write("close\n");
    EXPECT_TRUE(client.waitForFinished(20000));
}

} // namespace
