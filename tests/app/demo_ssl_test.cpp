// The local trading server as `bash scripts/run.sh` starts it: the SSL road
// with the demonstration PKI made in its folder, and the real workstation
// logging in with the settings the script writes, nothing else chosen.
#include "support/client_process.h"
#include "support/demo_trading_server.h"
#include "support/pki_parts.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

TEST(DemoSsl, TraderAndOperatorLogInOverTlsWithTheirOwnKeys)
{
    QTemporaryDir dir;
    const std::string root = dir.path().toStdString();
    DemoServerOptions options;
    options.SslFolder = root + "/pki";
    DemoTradingServer demo(options);
    ASSERT_TRUE(demo.Pki());

    // Side by side, as a second workstation joins the running server.
    struct Login {
        const char* nick;
        const char* type;
    } logins[] = {{"demo", "type=3"}, {"oper", "type=2"}};
    std::vector<std::unique_ptr<TClientProcess>> clients;
    for (const Login& login : logins) {
        auto& client = *clients.emplace_back(std::make_unique<TClientProcess>(root + "/" + login.nick));
        std::ofstream(client.Ini, std::ios::binary)
            << "[System]\r\nSSLSession=1\r\nKeysStore=0\r\nKeysFolder=" << demo.Pki()->KeyFolder
            << "\r\nUser=demo\r\n";
        ASSERT_TRUE(client.Start(demo.Port(), login.nick, login.nick));
        ASSERT_TRUE(client.WaitLine("first load done", 40000))
            << login.nick << "\n" << client.Process.readAllStandardError().toStdString();
        EXPECT_EQ(client.Count(std::string("logon user=") + login.nick + " " + login.type), 1) << login.nick;
        // The session's report names the cipher: the session ran over TLS,
        // with the user's own key and certificate (the server requires one).
        const std::string sess = ReadWholeFile(client.Data + "/Ardenvo/Protocol/" + login.nick + ".sess");
        EXPECT_NE(sess.find("Cipher is TLS"), std::string::npos) << login.nick;
        // The system log names the cryptographic library the session runs on.
        std::string log;
        for (const auto& entry : std::filesystem::directory_iterator(client.Data + "/Ardenvo"))
            if (entry.path().extension() == ".tsl")
                log += ReadWholeFile(entry.path().string());
        EXPECT_NE(log.find("Session SSL: need OpenSSL 0.9.8k, using: OpenSSL 3."), std::string::npos)
            << login.nick << "\n" << log;
    }
    for (auto& client : clients)
        EXPECT_TRUE(client->Close());
}
