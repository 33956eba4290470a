// The positions import's rows over real trade and position accounts and a
// market tree: what each file entry binds, the section tests, the requests
// and the server's answers.
#include "exchange/xml_pos_model.h"
#include "session/incoming_letter.h"
#include "records/accounts/pos_acc.h"
#include "records/accounts/trd_acc.h"
#include "records/instrument/instrument.h"
#include "records/market/market.h"
#include "records_env.h"
#include "support/tagged_values.h"

namespace xml_pos_model_test {
namespace {

using namespace tagged;

namespace {

// A plain tree node for the levels between a market and its instruments, with the window type
// given by the caller.
struct TLevel : TItem {
    TLevel(uint32_t id, TItemGroup* group, uint8_t wnd) : TItem(id, group), FWnd(wnd) {}
    uint8_t WndType() override { return FWnd; }
    uint8_t FWnd;
};

struct TNamedInstr : TCurInstr {
    using TCurInstr::TCurInstr;
    // These instruments are made directly and not by an update, so the name is written straight
    // into the field.
    void SetName(const std::string& name) { FName = name; }
};

// Keeps requests as short texts instead of sending them: a change names the position account by
// ID, a create names the trade account and the instrument's code because no position account
// exists yet.
struct TKeptRequests : TPosAccRequests {
    void SendChange(TPosAcc& account, const std::string& inPos) override
    {
        Sent.push_back("change " + std::to_string(account.ID()) + " " + inPos);
    }
    void SendCreate(TTrdAcc& owner, TInstrument& instrument, const std::string& inPos) override
    {
        Sent.push_back("create " + owner.AccName + " " + instrument.ExtCode.Str() + " " + inPos);
    }
    std::vector<std::string> Sent;
};

// Builds a small market tree directly, then brings in the accounts through create updates, so that
// the model binds its rows to records made the usual way.
class XmlPosModel : public RecordsTest {
protected:
    void SetUp() override
    {
        RecordsTest::SetUp();
        // The group has to exist before the create updates of the trade accounts arrive.
        Group(TTrdAcc::kGID, TTrdAcc::kWndType);
        // Two markets, stock (1) and futures (2), each with one instrument.
        TItemGroup* markets = Group(600, 1);
        for (uint32_t m : {1u, 2u}) {
            auto* market = new TMarket(m, markets);
            market->SetOpList(TItemReg::Find(17) ? TItemReg::Find(17)->OpList() : nullptr);
            (m == 1 ? market->Stock : market->Futures) = 1;
            markets->Add(market);
            TItem* owner = market;
            // Each level becomes the owner of the next group, so the instruments hang two levels
            // below their market. For market 1 the groups are 612, 613 and 614, for market 2 they
            // are 622, 623 and 624.
            for (uint8_t wnd : {2, 3}) {
                TItemGroup* g = Group(600 + m * 10 + wnd, wnd, owner);
                owner->AddChildGroup(g);
                auto* level = new TLevel(m * 10 + wnd, g, wnd);
                g->Add(level);
                owner = level;
            }
            TItemGroup* instruments = Group(600 + m * 10 + 4, 4, owner);
            owner->AddChildGroup(instruments);
            for (uint32_t i : {m * 100 + 1, m * 100 + 2, m * 100 + 3}) {
                auto* in = new TNamedInstr(i, instruments);
                in->SetOpList(TItemReg::Find(48)->OpList());
                // Instruments 202 and 203 both get the name TWIN, which is what makes a lookup by
                // that name ambiguous.
                in->SetName(i == 101 ? "ALFA" : i == 102 ? "BRVK" : i == 103 ? "CEMN" : i == 201 ? "FUT1" : "TWIN");
                // Position accounts refer to an instrument by this code: "KZ101" on an account
                // leads to ALFA.
                in->ExtCode = "KZ" + std::to_string(i);
                instruments->Add(in);
            }
        }
        // Each trade account names the group of its position accounts: 800 for ACC1, 801 for OWN
        // and 802 for FUT, which stays empty.
        TrdAcc(5, "ACC1", 1, 0, 800);
        TrdAcc(6, "OWN", 1, 1, 801);
        TrdAcc(7, "FUT", 2, 0, 802);
        PosAcc(800, 1, "KZ101", 10);
        // The money account, which the import file calls KZT.
        PosAcc(800, 2, "500", 20, 1, 0);
        PosAcc(801, 3, "501", 100, 0, 1); // the aggregated account
    }
    // A trade account as the server creates it, of the market kind.
    static void TrdAcc(uint32_t id, const std::string& name, uint32_t market, uint8_t own, uint32_t posGid)
    {
        auto frame = FrameOf(CreateHead(TTrdAcc::kGID, id, TTrdAcc::kObjType) + L(posGid) + L(40) + T(name) +
                             C(0) + C(0) + C(0) + C(0) + C(0) + L(2) + L(3) + L(1) + L(4) + L(1) + L(market) +
                             C(1) + C(own) + C(0) + C(0));
        TIncomingLetter(frame.get()).Dispatch();
    }
    static void PosAcc(uint32_t gid, uint32_t id, const std::string& code, double inPos, uint8_t money = 0,
                       uint8_t client = 0)
    {
        // The position comes right after the code; the twelve zeros only fill the amounts up to
        // the two flags, and their number has to match what the record reads.
        Bytes fields = T(code) + D(inPos);
        for (int i = 0; i < 12; ++i)
            fields = fields + D(0);
        auto frame = FrameOf(CreateHead(gid, id, TPosAcc::kObjType) + fields + C(money) + C(client) + T("") + D(0));
        TIncomingLetter(frame.get()).Dispatch();
    }
    // Looks the account up afresh at each call, so no pointer outlives a removal. The group itself
    // must exist; an unknown ID in it gives null.
    static TPosAcc* Pos(uint32_t gid, uint32_t id) { return dynamic_cast<TPosAcc*>(TItemGroup::Find(gid)->FindItem(id)); }

    TXmlPosModel model;
    TKeptRequests requests;
};

} // namespace

TEST_F(XmlPosModel, EachEntryBindsItsAccountOrIsRefused)
{
    const struct {
        const char* Code;
        const char* Name;
        double Value;
        const char* Refused;
    } cases[] = {
        {"ACC1", "ALFA", 15, ""},  // its position account: "D"
        {"ACC1", "KZT", 20, ""},   // the money account, unchanged: "L"
        {"ACC1", "BRVK", 7, ""},   // no position account yet: "N"
        {"OWN", "KZT_CLNT", 100, ""},
        {"ACC1", "FUT1", 1, "Торговый счет ACC1 не найден, \nлибо не соответствует типу рынка для инструмента FUT1"},
        {"ACC1", "KZT_CLNT", 1, "Торговый счет ACC1 не найден, \nлибо не соответствует типу рынка для инструмента KZT_CLNT"},
        {"NONE", "ALFA", 1, "Торговый счет NONE не найден, \nлибо не соответствует типу рынка для инструмента ALFA"},
        {"", "ALFA", 1, "Торговый счет  не найден, \nлибо не соответствует типу рынка для инструмента ALFA"},
        {"ACC1", "NOPE", 1, "Инструмент NOPE не найден"},
        {"FUT", "TWIN", 1, "Инструмент TWIN указан неоднозначно"}, // two instruments have the name
    };
    // AddRow answers with an empty text when it took the entry and with a Windows-1251 message
    // when it refused it, hence the conversion before comparing.
    for (const auto& c : cases)
        EXPECT_EQ(codepage::Cp1251ToUtf8(model.AddRow(c.Code, c.Name, c.Value)), c.Refused) << c.Name;
    // The six refused entries leave no row behind.
    ASSERT_EQ(model.Rows.size(), 4u);
    // The status follows from the two positions: 10 against 15 gives "D", 20 against 20 gives "L",
    // and a row without a position account is "N" with a current position of "0".
    const std::vector<std::vector<std::string>> shown = {{"D", "ACC1", "ALFA", "10.00", "15.00"},
                                                         {"L", "ACC1", "KZT", "20.00", "20.00"},
                                                         {"N", "ACC1", "BRVK", "0", "7.00"},
                                                         {"L", "OWN", "KZT (клиентск.)", "100.00", "100.00"}};
    for (size_t i = 0; i < shown.size(); ++i) {
        const TXmlPosRow& r = model.Rows[i];
        EXPECT_EQ((std::vector<std::string>{r.Status, r.Code, codepage::Cp1251ToUtf8(r.Name), r.InPos, r.NewInPos}),
                  shown[i]);
    }
    EXPECT_EQ(model.Record(0), Pos(800, 1));
    // The "N" row has no position account, so its record is the trade account that would own the
    // new one.
    EXPECT_EQ(model.Record(2), TItemGroup::Find(TTrdAcc::kGID)->FindItem(5));
}

TEST_F(XmlPosModel, RequestsCarryTheRowsValuesAndLeaveOnce)
{
    model.AddRow("ACC1", "ALFA", 100);
    model.AddRow("ACC1", "KZT", 20);
    model.AddRow("ACC1", "BRVK", 7.5);
    for (int pass = 0; pass < 2; ++pass) // a second load sends nothing again
        for (size_t row = 0; row < model.Rows.size(); ++row)
            model.SendRow(row, requests);
    // The unchanged KZT row sends nothing. The values leave in short form, "100" and "7.5", not
    // with the two decimals shown in the rows.
    EXPECT_EQ(requests.Sent, (std::vector<std::string>{"change 1 100", "create ACC1 KZ102 7.5"}));

    // The server's answers: the change refreshes its row, the creation binds
    // the "N" row to the new account.
    Pos(800, 1)->InPos = 100;
    Pos(800, 1)->ImportPos = 100;
    EXPECT_EQ(model.PosAccChanged(*Pos(800, 1)), 0);
    EXPECT_EQ(model.Rows[0].Status, "L");
    PosAcc(800, 9, "KZ102", 7.5);
    // The new account is matched to row 2 through its group, which belongs to ACC1, and its code
    // KZ102, which is BRVK's.
    EXPECT_EQ(model.PosAccChanged(*Pos(800, 9)), 2);
    EXPECT_EQ(model.Rows[2].Status, "L");
    EXPECT_EQ(model.Record(2), Pos(800, 9));

    // A bound account the server deletes leaves its row unbound, never dangling.
    TItemGroup::Find(800)->Remove(9, true);
    EXPECT_EQ(model.Record(2), nullptr);
    // The status is forced to "D" so that the missing account is the one thing that keeps SendRow
    // from sending; the count stays at the two earlier requests.
    model.Rows[2].Status = "D";
    model.SendRow(2, requests);
    EXPECT_EQ(requests.Sent.size(), 2u);
}

TEST_F(XmlPosModel, TheSameAccountTwiceGivesTwoRowsEachSendingItsOwnValue)
{
    model.AddRow("ACC1", "ALFA", 11);
    model.AddRow("ACC1", "ALFA", 12);
    ASSERT_EQ(model.Rows.size(), 2u);
    // The account has a single imported position and the later entry overwrites it, so each row
    // has to keep its own value for sending.
    EXPECT_DOUBLE_EQ(Pos(800, 1)->ImportPos, 12);
    EXPECT_EQ(model.Rows[0].NewInPos, "11.00");
    model.SendRow(0, requests);
    model.SendRow(1, requests);
    EXPECT_EQ(requests.Sent, (std::vector<std::string>{"change 1 11", "change 1 12"}));
    EXPECT_EQ(model.PosAccChanged(*Pos(800, 1)), 0);
    // A change of the account refreshes the first row bound to it from the account's imported
    // position, which is 12 by now.
    EXPECT_EQ(model.Rows[0].NewInPos, "12.00");
}

TEST_F(XmlPosModel, SectionTestsSumTheCurrentPositionsOfTheBoundAccounts)
{
    // The client stock account's current position is 10, within the
    // aggregated 100, whatever the file brings.
    model.AddRow("ACC1", "ALFA", 150);
    EXPECT_TRUE(model.CheckStockSection());
    EXPECT_TRUE(model.CheckFuturesSection());
    // A row without a position account yet adds nothing.
    model.AddRow("ACC1", "BRVK", 1000);
    ASSERT_EQ(model.Rows[1].Status, "N");
    EXPECT_TRUE(model.CheckStockSection());
    // A current position above the aggregated one fails the section; the
    // file's new value for the aggregated account does not count.
    Pos(800, 1)->InPos = 150;
    model.AddRow("OWN", "KZT_CLNT", 200);
    EXPECT_FALSE(model.CheckStockSection());
    EXPECT_TRUE(model.CheckFuturesSection());
    // Equal positions pass: the section fails only when the clients' sum is above the aggregated
    // one.
    Pos(801, 3)->InPos = 150;
    EXPECT_TRUE(model.CheckStockSection());
}

TEST_F(XmlPosModel, SortingMovesWholeRowsAndTheLoadingOrderFollows)
{
    model.AddRow("ACC1", "ALFA", 15);    // 1: D, 10.00 -> 15.00
    model.AddRow("ACC1", "KZT", 20);     // 2: L, 20.00
    model.AddRow("ACC1", "BRVK", 7);     // 3: N, 0 -> 7.00
    model.AddRow("OWN", "KZT_CLNT", 100); // 4: L, 100.00
    const auto numbers = [&] {
        std::vector<int> n;
        for (const TXmlPosRow& r : model.Rows)
            n.push_back(r.Number);
        return n;
    };
    // Each case sorts the order left by the one before. The last relies on this: the three ACC1
    // rows stay as 1, 2, 3 because the sort by number came just before.
    const struct {
        int Column;
        bool Ascending;
        std::vector<int> Numbers;
    } cases[] = {
        {3, true, {1, 3, 2, 4}},  // names byte by byte
        {5, false, {4, 2, 1, 3}}, // positions by value, not as texts
        {4, true, {3, 1, 2, 4}},
        {0, true, {1, 2, 3, 4}},  // the file's order again
        {2, false, {4, 1, 2, 3}}, // equal codes keep their order
    };
    for (const auto& c : cases) {
        model.Sort(c.Column, c.Ascending);
        EXPECT_EQ(numbers(), c.Numbers) << c.Column;
    }
    // Ascending new positions are 7, 15, 20 and 100, so the rows now stand as 3, 1, 2, 4 and the
    // create leaves before the change.
    model.Sort(5, true);
    EXPECT_EQ(model.Record(0), TItemGroup::Find(TTrdAcc::kGID)->FindItem(5));
    EXPECT_EQ(model.Record(1), Pos(800, 1));
    for (size_t row = 0; row < model.Rows.size(); ++row)
        model.SendRow(row, requests);
    EXPECT_EQ(requests.Sent, (std::vector<std::string>{"create ACC1 KZ102 7", "change 1 15"}));
    // The answer is the row's present index after sorting, not its number in the file.
    EXPECT_EQ(model.PosAccChanged(*Pos(800, 1)), 1);
}

}  // namespace
}  // namespace xml_pos_model_test
