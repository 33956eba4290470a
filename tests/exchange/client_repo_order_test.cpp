// An outside program's repo orders through the library to the running
// workstation: each is refused with its status or sent to the server, whose
// answer is the status.
#include "exchange/order_ask.h"
#include "exchange/outside.h"
#include "support/client_process.h"
#include "support/demo_session.h"
#include "tradeapi/Vornalis.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>

namespace client_repo_order_test {
namespace {

namespace {

constexpr int32_t P(int y, int m, int d) { return int32_t(y << 16 | m << 8 | d); }

TEST(ClientLibrary, OutsideRepoOrdersAreCarriedOut)
{
    QTemporaryDir dir;
    TDemoSession demo(uint32_t(P(2026, 3, 2)));
    const FakeMarket::Instrument alfa = demo.Market.Instruments()[0];
    TClientProcess client(dir.path().toStdString());
    client.WriteIni("[demo]\r\nUpdateTime=1\r\n");
    ASSERT_TRUE(client.Start(demo.Port(), "demo", "demo"));
    const auto outside = [&](const std::function<std::vector<int32_t>()>& body) {
        return Outside([&] {
            setenv("LOCALAPPDATA", client.Data.c_str(), 1);
            setenv("XDG_RUNTIME_DIR", client.Run.c_str(), 1);
            return body();
        });
    };
    ASSERT_TRUE(WaitFor([&] { return outside([] { return std::vector<int32_t>{getLoadStatus()}; })[0] == 2; }));

    struct TCase {
        int32_t key;
        const char* account;
        const char* firm;
        int32_t closeDate;
        double rate;
        int32_t status;
    };
    const TCase cases[] = {
        // Sent; the demonstration market takes no repo orders and says so.
        {601, "DEMO-01", "PARTNER", P(2026, 4, 1), 10, FakeMarket::NotAllowed},
        {602, "DEMO-01", "NOBODY", P(2026, 4, 1), 10, 1717},
        {603, "ACC9", "PARTNER", P(2026, 4, 1), 10, 1700},
        {604, "DEMO-01", "PARTNER", P(2026, 4, 31), 10, 1710},
        {605, "DEMO-01", "PARTNER", P(2026, 4, 1), std::nan(""), 1404},
    };
    outside([&] {
        std::vector<int32_t> put;
        for (const TCase& c : cases) {
            TDllOrder r = DllOrder({c.key, 2, 1, int32_t(alfa.Id), "", c.account, 1.0, 10, 7001, 0, 0});
            std::memcpy(r.firm, c.firm, std::strlen(c.firm));
            r.closeDate = c.closeDate;
            r.repoRate = c.rate;
            put.push_back(putOrder(r));
        }
        return put;
    });
    std::map<int32_t, int32_t> answers;
    ASSERT_TRUE(WaitFor([&] {
        const auto now = outside([&] {
            std::vector<int32_t> out;
            for (const TCase& c : cases)
                out.push_back(getOrderStatus(c.key));
            return out;
        });
        for (size_t i = 0; i < now.size(); ++i)
            if (now[i] != 1 && now[i] != 2 && !answers.count(cases[i].key))
                answers[cases[i].key] = now[i];
        return answers.size() == std::size(cases);
    })) << ::testing::PrintToString(answers);
    for (const TCase& c : cases)
        EXPECT_EQ(answers[c.key], c.status) << c.key;

    // Only the order that passed every check reached the server, as a repo
    // order of the instrument's order group.
    const auto requests = demo.Market.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].Op, 10);
    EXPECT_EQ(requests[0].ObjType, 77);
    EXPECT_EQ(requests[0].Gid, alfa.OrderGid);
    EXPECT_TRUE(client.Close());
}

} // namespace

}  // namespace
}  // namespace client_repo_order_test
