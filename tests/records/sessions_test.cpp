/*
 * Sessions are filed under an instrument, and a command on one becomes a request to that
 * instrument. The fixture builds that pair and installs a recorder for the requests. One test
 * follows a session from open to closed by way of a server update; the other compares the columns
 * of the two session classes.
 */
#include "core/columns/column.h"
#include "core/texts/texts.h"
#include "owner_record.h"
#include "records/instrument/instr_commands.h"
#include "records/sessions/sesn.h"
#include "records_env.h"

namespace sessions_test {
namespace {

namespace {

struct TStateRequests : TInstrCommands {
    void RequestState(TItem& instrument, uint8_t state) override
    {
        // Kept as instrument ID, arrow, state, so "3->1" asks instrument 3 for state 1.
        Calls.push_back(std::to_string(instrument.ID()) + "->" + std::to_string(state));
    }
    std::vector<std::string> Calls;
};

class Sessions : public RecordsTest {
protected:
    void SetUp() override
    {
        RecordsTest::SetUp();
        SetInstrCommands(&requests);
        TItemGroup* instruments = Group(201, 4);
        auto* instrument = new TOwnerRecord(3, instruments, 48, 4, "BOND1");
        instruments->Add(instrument);
        history = Group(300, TSesn::kWndType, instrument);
    }
    void TearDown() override
    {
        // The recorder is a member of the fixture, so it is unhooked before it is destroyed and no
        // dangling pointer stays installed.
        SetInstrCommands(nullptr);
        RecordsTest::TearDown();
    }
    TStateRequests requests;
    TItemGroup* history = nullptr;
};

} // namespace

TEST_F(Sessions, AnOpenSessionIsBlueAndClosesItsInstrumentUntilTheServerClosesIt)
{
    auto* trading = New<TTrdSesn>(1, history);
    history->Add(trading);
    // Colours carry red in the lowest byte, which makes 0xFF0000 blue.
    EXPECT_EQ(trading->Color(), 0xFF0000u);
    EXPECT_EQ(trading->CmdText(1), Str(587));
    EXPECT_EQ(trading->FindCol(9)->Contents(), "BOND1");
    trading->DoCommand(1);
    EXPECT_EQ(requests.Calls, std::vector<std::string>{"3->1"});

    // A change update setting the closed flag: field 11, mask byte 1.
    const Bytes closed = {0x04, 0x00, 0x40, 0x10, 0x01, 0x01};
    auto frame = FrameOf(closed);
    TLetter in(frame.get());
    in.Packet() >> in.Mask();
    trading->ReadFrom(in, 8);
    EXPECT_EQ(trading->Closed, 1);
    EXPECT_EQ(trading->Color(), 0u);
    EXPECT_FALSE(trading->Active());
    EXPECT_EQ(trading->CmdText(1), "");
    // Calling the command directly, past the empty caption, must not send a second request either.
    trading->DoCommand(1);
    EXPECT_EQ(requests.Calls.size(), 1u);
}

TEST_F(Sessions, KindLettersAndColumnsFollowTheClassNotTheServer)
{
    auto* trading = New<TTrdSesn>(1, history);
    auto* auction = New<TAucSesn>(2, history);
    const std::vector<int> common = {70, 9, 69, 73, 74, 79, 80, 112, 113};
    struct Case { TSesn* session; const char* letter; std::vector<int> own; };
    const Case cases[] = {
        {trading, "T", {92, 93, 94, 96, 97, 86, 87, 89, 90, 107, 108, 32, 31}},
        {auction, "A", {103, 104, 105}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.session->FindCol(69)->Contents(), c.letter);
        std::vector<int> ids;
        for (int i = 0; i < c.session->ColCount(); ++i)
            ids.push_back(c.session->Col(i)->ColID());
        std::vector<int> expected = common;
        // The shared columns come first and those of the class follow, in this exact order.
        expected.insert(expected.end(), c.own.begin(), c.own.end());
        EXPECT_EQ(ids, expected) << c.letter;
    }
    // These two were never added to the group, so the test has to delete them itself.
    delete trading;
    delete auction;
}

}  // namespace
}  // namespace sessions_test
