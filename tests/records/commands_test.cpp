/*
 * Checks scheduled commands: their column texts, their order by time, and how change updates alter
 * them. The fixture sets the session's trade date and files commands into the schedule group that
 * comes with a small market tree. Updates are then read from raw bytes, after which the rows'
 * order, colour and the program-wide list are compared.
 */
#include "core/columns/column.h"
#include "core/model/session_values.h"
#include "core/texts/texts.h"
#include "command_market.h"
#include "records/schedule/command.h"
#include "records_env.h"

namespace commands_test {
namespace {

namespace {

// Hours lie above minutes, so integer order is time order; 9:30 is 0x00091E00, sent low byte first
// as 00 1E 09 00.
constexpr int32_t At(int h, int m) { return (h << 16) | (m << 8); }

class Commands : public RecordsTest {
protected:
    void SetUp() override
    {
        RecordsTest::SetUp();
        Session().PackedTradeDate = (2026 << 16) | (3 << 8) | 13;
        schedule = MakeCommandMarket();
    }
    void TearDown() override
    {
        // The session outlives the fixture, so the date is put back to zero for later tests.
        Session().PackedTradeDate = 0;
        RecordsTest::TearDown();
    }
    template <class T>
    T* Add(uint32_t id, uint32_t object, uint8_t action, int32_t time, uint8_t disabled = 0)
    {
        // The time is filled in before Add, because the group places the row by it.
        auto* c = New<T>(id, schedule);
        c->ObjID = object;
        c->Action = action;
        c->Time = time;
        c->DisabledFlag = disabled;
        EXPECT_EQ(schedule->Add(c), 0);
        return c;
    }
    std::vector<uint32_t> Order()
    {
        std::vector<uint32_t> ids;
        for (int i = 0; i < schedule->GetCount(); ++i)
            ids.push_back(schedule->Item(i)->ID());
        return ids;
    }
    TItemGroup* schedule = nullptr;
};

} // namespace

TEST_F(Commands, ColumnsAndTheTimeOrderFollowUpdates)
{
    // Object 0 names nothing in the tree, so column 27 is empty, while object 2 gives the sector's
    // "S".
    auto* common = Add<TInstrCmd>(1, 0, 18, At(10, 0));
    auto* onSector = Add<TSectorCmd>(2, 2, 21, At(9, 45));
    Add<TMarketCmd>(3, 1, 29, At(9, 0));
    EXPECT_EQ(Order(), (std::vector<uint32_t>{3, 2, 1}));
    EXPECT_EQ(common->FindCol(27)->Contents(), "");
    EXPECT_EQ(onSector->FindCol(27)->Contents(), "S");
    for (uint8_t code : {18, 19, 20, 25, 26}) {
        common->Action = code;
        EXPECT_EQ(common->FindCol(106)->Contents(), Str(588)) << int(code);
    }
    for (uint8_t code : {21, 22, 23}) {
        common->Action = code;
        EXPECT_EQ(common->FindCol(106)->Contents(), Str(592)) << int(code);
    }

    // A change update of the time moves the row; of the disabled flag alone,
    // only the colour changes.  Mask: fields 3 and 6 (0x12), then 6 alone.
    const Bytes newTime = {0x04, 0x00, 0x80, 0x10, 0x00, 0x00, 0x1E, 0x09, 0x00};
    const Bytes disable = {0x04, 0x00, 0x80, 0x02, 0x01, 0x01};
    for (const Bytes& body : {newTime, disable}) {
        auto frame = FrameOf(body);
        TLetter in(frame.get());
        // A change update brings its own mask, which must be taken off the packet before the
        // values are read.
        in.Packet() >> in.Mask();
        common->ReadFrom(in, 8);
    }
    // The second body has no time, so 9:30 from the first must survive it and row 1 stays between
    // 9:00 and 9:45.
    EXPECT_EQ(common->Time, At(9, 30));
    EXPECT_EQ(Order(), (std::vector<uint32_t>{3, 1, 2}));
    EXPECT_EQ(common->Color(), 0xC0C0C0u);

    // A deleted command leaves the program-wide list.
    EXPECT_EQ(TCommand::List().size(), 3u);
    schedule->Remove(1, true);
    EXPECT_EQ(TCommand::List().size(), 2u);
}

}  // namespace
}  // namespace commands_test
