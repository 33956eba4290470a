// The demonstration market's direct trading, through requests written out
// by hand from the record layouts: the answer to the partner firm's offer
// (a direct order, 55), two-sided orders (97), obligations (95) and the
// firm's direct quote lines (73).
#include "support/frame_client.h"
#include "support/fake_market.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace direct_desk_test {
namespace {

namespace {

constexpr uint32_t kAlfa = 101; // a share: last 125.50
// Packed as year in the high 16 bits, then month and day in a byte each, so this is 2 March 2026.
constexpr uint32_t kTradeDate = 2026 << 16 | 3 << 8 | 2;
constexpr uint32_t kFirstOffer = 6000001; // sell 100 ALFA at 125.50

// Runs a trading server, its session and the market in one process for each test. The members are
// built in two stages: the server exists before the constructor body runs, so the session can take
// it there, and the market is then built on the session. Being declared last, the server is
// destroyed first, while the session and market still exist.
class DirectDemo {
public:
    DirectDemo()
    {
        FakeTradingSession::Settings settings;
        settings.TradeDate = settings.ServerDate = kTradeDate;
        session = std::make_unique<FakeTradingSession>(server, settings);
        for (const FakeUser& u : FakeMarket::Users("demo", "demo"))
            session->AddUser(u);
        FakeMarketOptions options;
        options.TradeDate = kTradeDate;
        market = std::make_unique<FakeMarket>(*session, options);
    }
    // Scans by ID and returns a copy; an unknown ID throws, so a test stops there instead of going
    // on with a blank instrument.
    FakeMarket::Instrument Instr(uint32_t id) const
    {
        for (const auto& i : market->Instruments())
            if (i.Id == id)
                return i;
        throw std::out_of_range("no instrument");
    }
    // The operator's password is his own nick, any other nick logs in with "demo". A failed login
    // is recorded but the client is still returned.
    std::unique_ptr<TFrameClient> Client(const std::string& nick)
    {
        auto c = std::make_unique<TFrameClient>(server.Port());
        EXPECT_NE(c->LogIn(nick, nick == "oper" ? nick : "demo"), 0);
        return c;
    }
    // Needs at least one request to have been received, so call it after an action's answer has
    // been read.
    FakeMarket::Request Last() const { return market->Requests().back(); }

    std::unique_ptr<FakeTradingSession> session;
    std::unique_ptr<FakeMarket> market;
    FakeTradingServer server; // its thread goes first
};

// A direct order's create request: the fields that create requests carry.
FakeFrame DirectOrder(uint32_t gid, uint8_t direction, double price, uint32_t qty, uint32_t answered)
{
    FakeFrame f;
    // Create requests carry no mask, so the order and width of the values alone tell the fields
    // apart; one left out would shift all that follow.
    f.Long(gid).Word(55);
    f.Text("").Long(31).Char(direction).Double(price).Long(qty).Long(qty);   // 5-10
    f.Long(0).Long(0).Double(0).Double(0).Long(0).Char(0).Char(0);          // 14-17, 19, 20, 22
    // A nonzero answered names the offer being taken; 0 makes this a new order to the partner
    // firm.
    f.Long(FakeMarket::PartnerFirmId).Long(answered).Long(0).Char(0);         // 24-27
    f.Text("").Text("").Double(0).Text("").Text("").Text("");                // 28-33
    return f;
}

TEST(DirectDesk, TheOfferIsAnsweredOnceWithADeal)
{
    DirectDemo demo;
    const uint32_t gid = demo.Instr(kAlfa).OrderGid;
    auto client = demo.Client("demo");
    // The order of the cases matters: the three refusals leave the offer live, the fourth case
    // takes it, and the fifth finds it gone.
    const struct {
        const char* what;
        FakeFrame request;
        uint16_t code;
        const char* outcome;
    } cases[] = {
        {"the offer's own direction", DirectOrder(gid, 1, 125.50, 100, kFirstOffer), FakeMarket::BadRequest,
         "refused: not the opposite direction"},
        {"another price", DirectOrder(gid, 0, 125.60, 100, kFirstOffer), FakeMarket::WrongPrice,
         "refused: not the offer's price"},
        {"another quantity", DirectOrder(gid, 0, 125.50, 99, kFirstOffer), FakeMarket::WrongVolume,
         "refused: not the offer's quantity"},
        {"the answer", DirectOrder(gid, 0, 125.50, 100, kFirstOffer), 0, "answered"},
        {"a second answer", DirectOrder(gid, 0, 125.50, 100, kFirstOffer), FakeMarket::DealConcluded,
         "refused: the offer is no longer live"},
        {"an order of its own to the partner", DirectOrder(gid, 1, 130, 10, 0), 0, "rests"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ReadActionAnswer(client->Action(10, c.request)).Code, c.code);
        EXPECT_EQ(demo.Last().Outcome, c.outcome);
    }
    const auto requests = demo.market->Requests();
    // Index 3 is the accepted answer, as each case adds one request.
    EXPECT_EQ(requests[3].Deals.size(), 1u) << "the answer makes the deal";
    // On top of the opening 1,000 and the day's earlier buy of 10.
    EXPECT_DOUBLE_EQ(demo.market->Position(31, kAlfa), 1000 + 10 + 100);
}

TEST(DirectDesk, QuotesAndObligationsKeepWhatTheyCarry)
{
    DirectDemo demo;
    const auto alfa = demo.Instr(kAlfa);
    auto trader = demo.Client("demo");
    // The firm's quote line: buy 10 at 120, sell 10 at 130, the note, flags.
    FakeFrame quote;
    quote.Long(alfa.DirQuotGid).Word(73).Double(120).Double(130).Long(10).Long(10);
    quote.Long(FakeMarket::TraderFirmId).Text("mine").Char(1).Char(1);
    // The answer's lead is the new line's ID, which the change and the deletion below need.
    const uint32_t line = ReadActionAnswer(trader->Action(10, quote)).Lead;
    EXPECT_EQ(demo.Last().Outcome, "quote created");
    // Mask bits count from the high end of each byte, so 0x01 in byte 0 is field 7, the note.
    uint8_t noteBit[16] = {0x01};
    FakeFrame note;
    note.Long(alfa.DirQuotGid).Long(line).Mask(noteBit).Text("changed");
    EXPECT_EQ(ReadActionAnswer(trader->Action(11, note)).Code, 0);
    EXPECT_EQ(FakeText(demo.Last().Values, 7), "changed");
    FakeFrame drop;
    drop.Long(alfa.DirQuotGid).Long(line);
    EXPECT_EQ(ReadActionAnswer(trader->Action(6, drop)).Code, 0);
    EXPECT_EQ(demo.Last().Outcome, "deleted");

    // An obligation is the exchange's to set.
    FakeFrame duty;
    duty.Long(FakeMarket::ObligationGid).Word(95).Long(kAlfa).Long(FakeMarket::TraderFirmId);
    duty.Long(500).Double(1000).Double(1).Double(0).Double(0);
    // The same frame goes out twice, so the user alone decides between refusal and success.
    EXPECT_EQ(ReadActionAnswer(trader->Action(10, duty)).Code, FakeMarket::NotAllowed);
    EXPECT_EQ(ReadActionAnswer(demo.Client("oper")->Action(10, duty)).Code, 0);
    EXPECT_EQ(demo.Last().Outcome, "obligation created");
    // Values are keyed by the record's field number, not by place in the request: the 500 is field
    // 13.
    EXPECT_EQ(FakeInt(demo.Last().Values, 13), 500);
}

} // namespace

}  // namespace
}  // namespace direct_desk_test
