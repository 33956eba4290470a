#pragma once
// The demonstration market served in-process on a free port of 127.0.0.1:
// the server, its session with the market's users, and the market.  The
// server stops first, so its thread never answers through a session or a
// market already gone.
#include "support/fake_market.h"

#include <memory>

struct TDemoSession {
    explicit TDemoSession(uint32_t tradeDate, int orders = 0)
        : Server(std::make_unique<FakeTradingServer>()),
          Session(*Server, settings(tradeDate)),
          Market(Session, options(tradeDate, orders, Session))
    {
        allowTradeApi();
        stockAccounts();
    }
    ~TDemoSession() { Server.reset(); }
    TDemoSession(const TDemoSession&) = delete;
    TDemoSession& operator=(const TDemoSession&) = delete;

    uint16_t Port() const { return Server->Port(); }

    std::unique_ptr<FakeTradingServer> Server;
    FakeTradingSession Session;
    FakeMarket Market;

private:
    // The trader may use the trading API library (the user's field 15): the
    // trader's record is filed again with it.
    void allowTradeApi()
    {
        FakeRecord trader;
        trader.Gid = 5;
        trader.Id = FakeMarket::TraderId;
        trader.ObjType = 7;
        trader.Fields = FakeCreateFields(FakeLayoutOf(7), {{2, int64_t(3000 + FakeMarket::TraderId)},
                                                           {3, std::string("demo")},
                                                           {15, int64_t(1)},
                                                           {19, int64_t(FakeMarket::TraderFirmId)},
                                                           {20, std::string("Demo trader")}});
        Session.CreateRecord(trader);
    }
    // The trade accounts belong to the stock market's kind (field 15), so
    // that order entry lists them for its instruments.
    void stockAccounts()
    {
        for (uint32_t account : {FakeMarket::TradeAccountId, FakeMarket::ConfirmAccountId}) {
            const bool confirms = account == FakeMarket::ConfirmAccountId;
            FakeRecord r;
            r.Gid = 19;
            r.Id = account;
            r.ObjType = 23;
            r.Fields = FakeCreateFields(FakeLayoutOf(23), {{2, int64_t(4000 + account)},
                                                           {3, int64_t(FakeMarket::TraderOrganId)},
                                                           {4, std::string(confirms ? "DEMO-CONF" : "DEMO-01")},
                                                           {5, int64_t(confirms)},
                                                           {15, int64_t(1)},
                                                           {16, int64_t(1)},
                                                           {17, int64_t(1)}});
            Session.CreateRecord(r);
        }
    }
    static FakeTradingSession::Settings settings(uint32_t tradeDate)
    {
        FakeTradingSession::Settings s;
        s.TradeDate = s.ServerDate = tradeDate;
        s.ServerTime = 12 << 16;
        return s;
    }
    // The users join the session before the market files its records.
    static FakeMarketOptions options(uint32_t tradeDate, int orders, FakeTradingSession& session)
    {
        for (const FakeUser& user : FakeMarket::Users())
            session.AddUser(user);
        FakeMarketOptions o;
        o.TradeDate = tradeDate;
        o.Orders = orders;
        return o;
    }
};
