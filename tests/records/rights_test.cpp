/*
 * A right hangs under an owner, and the owner's type steers its columns, the place of its byte in
 * an update and its sort order. The fixture therefore builds small trees: a users group and a
 * firms group, an owner record in one of them, and a rights group below that owner. The tests then
 * read column texts, feed in an update, compare records directly, or ask the prototype to add a
 * right and watch whether the host is called. That last test also relies on the session's user
 * type, nick and firm.
 */
#include "core/model/cur_user.h"
#include "platform/exception.h"
#include "core/columns/column.h"
#include "core/texts/texts.h"
#include "owner_record.h"
#include "records/rights/right.h"
#include "records_env.h"
#include "core/model/session_values.h"

namespace rights_test {
namespace {

namespace {

class Rights : public RecordsTest {
protected:
    void SetUp() override
    {
        RecordsTest::SetUp();
        users = Group(100, 5);
        firms = Group(4, 10);
    }
    // An owner with its rights group.
    TItemGroup* RightsOf(int16_t ownerType, uint32_t id, const std::string& login = "someone")
    {
        // Type 34 lives among the firms and every other type among the users, and the owner takes
        // over the window type of that home group.
        TItemGroup* home = ownerType == 34 ? firms : users;
        auto* owner = new TOwnerRecord(id, home, ownerType, home->WndType(), login, ownerType == 34 ? 2 : 3);
        home->Add(owner);
        // The group ID is derived from the owner's, so owners within one test need different IDs
        // even when their types differ.
        return Group(1000 + id, TRight::kWndType, owner);
    }
    TRight* AddRight(TItemGroup* group, uint32_t id, uint8_t rights = 0, uint32_t objectId = 0,
                     uint8_t objectType = 0)
    {
        auto* right = New<TRight>(id, group);
        // The fields are filled before Add, so the record is complete when the group takes it in.
        // Tests that change Rights later do so on a record already filed.
        right->Rights = rights;
        right->ObjectID = objectId;
        right->ObjectWndType = objectType;
        EXPECT_EQ(group->Add(right), 0);
        return right;
    }
    std::vector<int> ColumnIds(TItem& item)
    {
        std::vector<int> ids;
        for (int i = 0; i < item.ColCount(); ++i)
            ids.push_back(item.Col(i)->ColID());
        return ids;
    }
    TItemGroup* users = nullptr;
    TItemGroup* firms = nullptr;
};

} // namespace

TEST_F(Rights, ViewAndModifyPairsShowYesNoOrNothing)
{
    TRight* right = AddRight(RightsOf(7, 1), 10);
    struct Case { uint8_t bits; const char* view; const char* modf; };
    // View sits in bits 0 and 1, Modify in bits 2 and 3. The lower bit of a pair reads Y even when
    // the upper one is set too (3 and 12), the upper bit alone reads N, and an empty pair shows
    // nothing. So 4 | 2 gives N for View and Y for Modify.
    for (Case c : {Case{0, "", ""}, Case{1 | 8, "Y", "N"}, Case{3, "Y", ""}, Case{2, "N", ""},
                   Case{12, "", "Y"}, Case{4 | 2, "N", "Y"}}) {
        right->Rights = c.bits;
        EXPECT_EQ(right->FindCol(37)->Contents(), c.view) << int(c.bits);
        EXPECT_EQ(right->FindCol(38)->Contents(), c.modf) << int(c.bits);
    }
}

TEST_F(Rights, TheOwnersKindChoosesColumnsAndThePlaceOfTheByteOnTheWire)
{
    // The wireByte is the offset inside the 32-bit rights value, counted from its first byte on
    // the wire.
    struct Case { int16_t owner; std::vector<int> columns; uint8_t wireByte; };
    const Case cases[] = {
        {34, {27, 37, 38, 42}, 3},
        {7, {27, 37, 38, 41, 169}, 1},
        {88, {27, 37, 38, 41, 169}, 1},
        {9, {27, 37, 38, 41, 169}, 2},
        {6, {27, 37, 38, 39}, 0},
    };
    uint32_t id = 1;
    for (const Case& c : cases) {
        TRight* right = AddRight(RightsOf(c.owner, id), 10 + id);
        ++id;
        EXPECT_EQ(ColumnIds(*right), c.columns) << c.owner;
        // A create update: the 32-bit rights value with 0x21 at the owner's
        // byte and 0xFF elsewhere, object 9 of window type 4.
        Bytes body = {0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x09, 0x00, 0x00, 0x00, 0x01, 0x04};
        // The value starts at body[1], so a firm's byte (offset 3) is body[4]. With 0xFF in the
        // other three bytes, reading the wrong one cannot give 0x21.
        body[1 + c.wireByte] = 0x21;
        auto frame = FrameOf(body);
        TLetter in(frame.get());
        // The mask is filled by the record instead of being read from the packet, and its position
        // goes back to 0 so that ReadFrom starts at the first field.
        right->Mask(in.Mask(), 2);
        in.Mask().SetPos(0);
        right->ReadFrom(in, 2);
        EXPECT_EQ(right->Rights, 0x21) << c.owner;
        EXPECT_EQ(right->ObjectID, 9u);
        // Bit 5 under the kind's own caption.
        const int bit5 = c.owner == 34 ? 42 : c.owner == 6 ? 39 : 41;
        // 0x21 is 0x20 for bit 5 plus 1 for View, hence the plus sign here and the Y in column 37.
        EXPECT_EQ(right->FindCol(bit5)->Contents(), "+") << c.owner;
        EXPECT_EQ(right->FindCol(37)->Contents(), "Y");
    }
    // The prototype, which has no owner, has every header.
    EXPECT_EQ(ColumnIds(*TItemReg::FindProto(TRight::kObjType)),
              (std::vector<int>{27, 37, 38, 42, 41, 169, 39}));
}

TEST_F(Rights, RightsOfOneOwnerOnOneSectorNeverCompareEqual)
{
    // Market 1 > sector 2 > instruments 3 and 4.
    TItemGroup* markets = Group(2, 1);
    auto* market = new TOwnerRecord(1, markets, 20, 1, "M");
    markets->Add(market);
    TItemGroup* sectors = Group(200, 2, market);
    auto* sector = new TOwnerRecord(2, sectors, 21, 2, "S");
    sectors->Add(sector);
    TItemGroup* instruments = Group(201, 4, sector);
    for (uint32_t id : {3u, 4u})
        instruments->Add(new TOwnerRecord(id, instruments, 48, 4, "I" + std::to_string(id)));

    TItemGroup* rights = RightsOf(7, 50);
    // The first right points at instrument 4 and the second at 3, so ordering by object ID would
    // swap them; the positions checked below show that it does not apply here.
    TRight* first = AddRight(rights, 60, 1, 4, 4);
    TRight* second = AddRight(rights, 61, 1, 3, 4);
    EXPECT_NE(first->Compare(second, 0), 0);
    EXPECT_NE(second->Compare(first, 0), 0);
    // The later one is filed after the earlier.
    EXPECT_EQ(rights->IndexOf(first), 0);
    EXPECT_EQ(rights->IndexOf(second), 1);
    // The sector itself sorts before its instruments: lower window type.
    TRight* onSector = AddRight(rights, 62, 1, 2, 2);
    EXPECT_EQ(onSector->Compare(first, 0), -1);
    // An operator's rights go by object ID.
    TItemGroup* oper = RightsOf(6, 51);
    // The higher object ID is added first, so the expected order cannot come from the order of
    // adding.
    TRight* high = AddRight(oper, 70, 1, 9);
    TRight* low = AddRight(oper, 71, 1, 8);
    EXPECT_EQ(low->Compare(high, 0), -1);
    EXPECT_EQ(high->Compare(low, 0), 1);
}

TEST_F(Rights, NewRightsAreOfferedOnlyWhereTheUserMayGiveThem)
{
    TTestRightsHost& host = World().Rights;
    // The nick equals the login of the last owner below, which makes that window the user's own
    // rights.
    Session().CurUserNick = "me";
    TItemGroup* trader = RightsOf(7, 1);
    TItemGroup* oper = RightsOf(6, 2);
    TItemGroup* firm = RightsOf(34, 3);
    TItemGroup* own = RightsOf(7, 4, "me");
    struct Case { int userType; TItemGroup* window; bool offered; };
    // Type 1 may add to an operator's rights where type 2 may not, and type 3 may add to a
    // trader's but not to a firm's. In the last row even type 1 is turned down, because the owner
    // is the user himself.
    const Case cases[] = {
        {1, oper, true},    {2, oper, false},  {2, firm, true},  {6, firm, true},
        {3, firm, false},   {3, trader, true}, {1, own, false},
    };
    TRight* proto = static_cast<TRight*>(TItemReg::FindProto(TRight::kObjType));
    // One answer is queued because the whole table is expected to raise one message box; the other
    // two refusals are silent.
    TBoxAnswers steps({IDOK});
    for (const Case& c : cases) {
        Session().CurUserType = uint8_t(c.userType);
        host.Calls.clear();
        proto->AddItem(c.window->GID());
        EXPECT_EQ(host.Calls.size(), c.offered ? 1u : 0u) << c.userType << " " << c.window->GID();
    }
    EXPECT_EQ(steps.Boxes(), std::vector<std::string>{Str(704)});

    // A broker gives rights only to users of firms of his own organisation.
    Session().CurUserType = 6;
    Session().CurUserFirmID = 3;
    // User 1 belongs to firm 3, which is also the broker's firm, so both lead to organisation 77
    // and the right is offered.
    host.UserFirms[1] = 3;
    host.FirmOrgans[3] = 77;
    host.Calls.clear();
    proto->AddItem(trader->GID());
    EXPECT_EQ(host.Calls.size(), 1u);
    host.UserFirms[1] = 99; // no such firm
    try {
        proto->AddItem(trader->GID());
        ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message, Str(852));
    }
    // Still the one call from before: the error was thrown ahead of the host.
    EXPECT_EQ(host.Calls.size(), 1u);
    Session().CurUserFirmID = 0;
    Session().CurUserNick.clear();
}

}  // namespace
}  // namespace rights_test
