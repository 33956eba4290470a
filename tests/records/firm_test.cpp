/*
 * Exercises the firm and organisation records by watching their effect on the world around them:
 * frames sent, questions put to the user and windows asked for. Fake hosts stand in for the user
 * interface and keep what they are called with, and Sending gathers the frames produced while a
 * lambda runs. The fixture installs the firm host and the two record groups. Tests that need the
 * group host install a local one and take it out again before it goes out of scope.
 */
#include "core/model/group_host.h"
#include "core/model/wnd_info.h"
#include "records/ntrade/ntrade.h"
#include "session/request.h"
#include "platform/codepage.h"
#include "platform/exception.h"
#include "records_support.h"
#include "core/model/session_values.h"

namespace firm_test {
namespace {

namespace {

// Answers the delete question with Answer, which starts as false, so a test has to agree
// explicitly before a deletion can go through. Messages and window openings share one list, which
// lets a test compare their whole sequence at once.
struct TFakeFirmHost : TFirmHost {
    bool DeleteAgreed(const std::string& text, const std::string& caption) override
    {
        Asked.push_back(caption + ": " + text);
        return Answer;
    }
    void MessageToFirm(const std::string& nick) override { Calls.push_back("message " + nick); }
    void OwnerOpened(uint8_t wndType, TItem* owner) override
    {
        // to_string takes the uint8_t as a number, so window type 9 is noted as the digit 9 and
        // not as a control character.
        Calls.push_back("window " + std::to_string(wndType) + " of " + std::to_string(owner->ID()));
    }
    bool Answer = false;
    std::vector<std::string> Asked, Calls;
};

struct TFakeGroupHost : TGroupHost {
    void ObligationsFiltered(uint32_t firmId) override { Firms.push_back(firmId); }
    std::vector<uint32_t> Firms;
};

class FirmTest : public RecordTest {
protected:
    void SetUp() override
    {
        RecordTest::SetUp();
        SetFirmHost(&firmHost);
        firms = Group(4, 10);
        organs = Group(3, 11);
    }
    void TearDown() override
    {
        SetFirmHost(nullptr);
        RecordTest::TearDown();
    }
    // The organisation is given by id and need not exist, since the lookups are also tested with
    // ids that find no record. The fields are filled after Add has returned, so code running
    // during Add does not see them yet.
    TFirm* Firm(uint32_t id, uint32_t organId, const std::string& nick)
    {
        TFirm* firm = Add<TFirm>(34, id, firms);
        firm->OrganID = organId;
        firm->Nick = nick;
        return firm;
    }
    TOrgan* Organ(uint32_t id, bool custodian, uint32_t custodianFirm)
    {
        TOrgan* organ = Add<TOrgan>(44, id, organs);
        organ->Custodian = custodian;
        organ->CustodianFirm = custodianFirm;
        return organ;
    }

    TFakeFirmHost firmHost;
    TItemGroup* firms = nullptr;
    TItemGroup* organs = nullptr;
};

} // namespace

TEST_F(FirmTest, AFirmsChangeSendsTheLongCodeButNeverTheShortNameOrOrganisation)
{
    TFirm* firm = Firm(0x21, 5, "FIRMA");
    firm->LongCode = "LC1";
    // A changed copy, as the firm dialog fills it from its edits and its
    // organisation list.
    auto changed = [&](const std::string& nick, const std::string& longCode, uint32_t organ) {
        // The callers pass get() of the returned temporary; it lives until the end of that full
        // expression, which covers the whole ProcChgAction call.
        std::unique_ptr<TItem> copy = firm->Copy();
        auto& f = static_cast<TFirm&>(*copy);
        f.Nick = nick;
        f.LongCode = longCode;
        f.OrganID = organ;
        return copy;
    };

    // The short name and the organisation alone: nothing to send.
    std::string raised;
    auto sent = Sending([&] {
        // Caught inside the lambda, so that Sending returns normally and the absence of frames can
        // be checked along with the message.
        try {
            TRequest().ProcChgAction(firm, changed("FIRMB", "LC1", 6).get(), false, 0, false, false);
        } catch (const Exception& e) {
            raised = e.Message;
        }
    });
    EXPECT_EQ(raised, "Empty mask in TLetter::ProcChgAction()");
    EXPECT_TRUE(sent.empty());

    // The long code goes alone: field 5 is bit 0x04 of mask byte 0, then
    // the text with its length in the tag and a closing zero.
    sent = Sending([&] { TRequest().ProcChgAction(firm, changed("FIRMB", "LC2", 6).get(), false, 0, false, false); });
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(Tail(sent[0], 9), (Bytes{0x04, 0x00, 0x80, 0x04, 0x08, 'L', 'C', '2', 0x00}));
}

TEST_F(FirmTest, ABrokerSeesInMagentaTheFirmsItKeepsInCustody)
{
    Organ(1, true, 50);   // custodian mark, names the broker's firm
    Organ(2, false, 50);  // mark cleared
    Organ(3, true, 51);   // another custodian
    // Magenta needs three things at once: user type 6, an organisation with the custodian mark,
    // and its CustodianFirm equal to the user's firm, 50. The other rows break one of them, and
    // organisation 9 does not exist, which must give colour 0 too.
    struct Case {
        uint8_t userType;
        uint32_t organ;
        uint32_t colour;
    } cases[] = {
        {6, 1, 0xFF00FF}, {6, 2, 0}, {6, 3, 0}, {6, 9, 0}, {3, 1, 0}, {1, 1, 0},
    };
    TFirm* firm = Firm(0x21, 0, "FIRMA");
    for (const Case& c : cases) {
        LogOn(c.userType, 50);
        firm->OrganID = c.organ;
        EXPECT_EQ(firm->Color(), c.colour) << int(c.userType) << " organ " << c.organ;
    }
}

TEST_F(FirmTest, DeletingAsksFirstAndCancelSendsNothing)
{
    TFirm* firm = Firm(0x21, 0, "FIRMA");
    EXPECT_TRUE(Sending([&] { firm->SendDel(); }).empty());
    ASSERT_EQ(firmHost.Asked.size(), 1u);
    EXPECT_EQ(firmHost.Asked[0],
              W1251("Внимание!: Все пользователи и счета этой фирмы будут удалены!"));
    firmHost.Answer = true;
    EXPECT_EQ(Sending([&] { firm->SendDel(); }).size(), 1u);
}

TEST_F(FirmTest, CommandsAndChildWindows)
{
    TFakeGroupHost groups;
    SetGroupHost(&groups);
    TFirm* firm = Firm(0x21, 1, "FIRMA");
    TOrgan* organ = Organ(1, false, 0);
    EXPECT_EQ(firm->CmdText(1), "Send Message");
    EXPECT_EQ(firm->CmdText(2), "Open nessesary quots table");
    EXPECT_EQ(firm->CmdText(3), "");
    firm->DoCommand(1);
    firm->DoCommand(2);
    firm->OpenChild();
    organ->OpenChild();
    // 33 is the firm's id 0x21 in decimal. Command 2 leaves no entry here because it goes to the
    // group host, checked next.
    EXPECT_EQ(firmHost.Calls, (std::vector<std::string>{"message FIRMA", "window 9 of 33", "window 10 of 1"}));
    EXPECT_EQ(groups.Firms, (std::vector<uint32_t>{0x21}));
    EXPECT_EQ(firm->ChildCaption(), "Users");
    EXPECT_EQ(organ->ChildCaption(), "Firms");
    EXPECT_EQ(firm->Organ(), organ);
    EXPECT_EQ(firm->Firm(), firm);
    SetGroupHost(nullptr);
}

// While the obligations are shown filtered to a firm, an arriving
// obligation opens that window again for the obligation's own firm.
TEST_F(FirmTest, AnObligationArrivingWhileTheListIsFilteredOpensItsFirmsWindowAgain)
{
    // The class registry outlives a single test, so the class is registered, and its prototype's
    // option list filled, only if that has not happened yet.
    if (!TItemReg::Find(TNtrade::kObjType))
        RegisterNtradeClass();
    if (TItem* proto = TItemReg::FindProto(TNtrade::kObjType); proto->OpList()->Count() == 0)
        proto->SetupOptions();
    TFakeGroupHost groups;
    SetGroupHost(&groups);
    Firm(0x21, 1, "FIRMA");
    TItemGroup* obligations = Group(TNtrade::kGID, TNtrade::kWndType);
    TWndInfo filtered(TNtrade::kWndType, false);
    // The previous filter is kept and put back at the end, because filtered is a local and its
    // address must not stay behind.
    TWndInfo* before = SetFilterWndInfo(&filtered);
    auto* obligation = static_cast<TNtrade*>(TItemReg::NewItem(TNtrade::kObjType, 5, obligations));
    // The firm id has to be set before Add, since it is the adding that makes the group host hear
    // of the firm.
    obligation->FFirmID = 0x21;
    EXPECT_EQ(obligations->Add(obligation), 0);
    EXPECT_EQ(groups.Firms, (std::vector<uint32_t>{0x21}));
    SetFilterWndInfo(before);
    SetGroupHost(nullptr);
}

TEST_F(FirmTest, TheLoggedOnUsersFirmAndOrganisationComeFromTheRecords)
{
    TOrgan* organ = Organ(7, false, 0);
    organ->BankAcc = "BANK1";
    organ->OrgName = "Org";
    TFirm* firm = Firm(0x21, 7, "FIRMA");
    firm->Fizik = 0;
    LogOn(3, 0x21);
    EXPECT_EQ(CurFirm(), firm);
    EXPECT_EQ(CurFirmNick(), "FIRMA");
    EXPECT_EQ(firm->OrganName(), "Org");
    // No organisation 8 exists, so the name falls back to question marks.
    firm->OrganID = 8;
    EXPECT_EQ(firm->OrganName(), "???");
    // A confirming user's firm nick is its organisation's bank account.
    LogOn(4, 0);
    // With firm id 0 there is no firm to take a nick from; the organisation id in the session
    // leads to the bank account instead.
    Session().CurUserOrganID = 7;
    EXPECT_EQ(CurFirmNick(), "BANK1");
    // The session is shared between tests, so the id is cleared for the next one.
    Session().CurUserOrganID = 0;
}

}  // namespace
}  // namespace firm_test
