/*
 * Plays the user dialog as a person would and checks what it shows and which request frames it
 * sends. The fixture fills the admin world with two organisations and three firms, sets the
 * session's date and user, and puts the session back afterwards. Apart from the case where no
 * dialog may open, the tests hand Run a list of steps; it starts a player for them, opens the
 * dialog modally and returns the frames the host collected. Expected frames are built from the
 * same small byte helpers that build the users' records.
 */
#include "admin/admin_world.h"

#include "admin/new_user_keys.h"
#include "platform/host_slot.h"
#include "records/firm/firm.h"
#include "security/key_state.h"
#include "ui/common/radio_group.h"

#include <QAbstractButton>
#include <QButtonGroup>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

namespace user_dlg_test {
namespace {

using namespace admin_world;

namespace {

TUserDlg& Dlg() { return AdminWorld().User; }
void Ok() { Dlg().Button1->click(); }
void Cancel() { Dlg().Button2->click(); }
// A packed date: the year from bit 16 up, the month from bit 8, the day in the low byte, so this
// is 2 March 2026. The password test counts its days from it, so another date here needs new
// numbers there.
constexpr int32_t kServerDate = 2026 << 16 | 3 << 8 | 2;

class UserDlgTest : public AdminTest {
protected:
    void SetUp() override
    {
        AdminTest::SetUp();
        Session().ServerDate = kServerDate;
        Session().CurUserNick = "me";
        // Firms 1 and 2 of organisation 10, firm 3 of organisation 20.
        for (uint32_t id : {10u, 20u}) {
            auto* organ = Add<TOrgan>(44, id, Group(3, 11));
            organ->OrgName = "Organ" + std::to_string(id);
        }
        // Pairs of firm and organisation. Organisation 10 gets two firms so that a list narrowed
        // to one firm can be told from a list narrowed to one organisation.
        for (auto [id, organ] : std::initializer_list<std::pair<uint32_t, uint32_t>>{{1, 10}, {2, 10}, {3, 20}}) {
            auto* firm = Add<TFirm>(34, id, Group(4, 10));
            firm->Nick = "FIRM" + std::to_string(id);
            firm->OrganID = organ;
        }
    }
    void TearDown() override
    {
        // The keys test sets SessionKind and Secure. Resetting them here rather than at its end
        // keeps them from reaching the next test even when an assertion stops that one early.
        Session().ServerDate = 0;
        Session().CurUserNick.clear();
        Session().SessionKind = 0;
        host.Secure = false;
        AdminTest::TearDown();
    }

    // Runs the dialog as the user plays it; the frames sent.
    std::vector<Bytes> Run(TUser* user, std::vector<std::function<void()>> steps, int* result = nullptr,
                           std::vector<std::string>* boxes = nullptr)
    {
        // Drops the frames of set-up and of earlier cases, so that sent[0] is the first frame of
        // this run.
        host.Sent.clear();
        // The player has to exist before ShowModal, which holds this thread until the dialog
        // closes.
        TPlayer player(&Dlg(), std::move(steps));
        const int r = Dlg().ShowModal(user);
        if (result)
            *result = r;
        if (boxes)
            *boxes = player.Boxes;
        // A step left over means that the dialog closed, or never opened, before the script was
        // through, so checks inside that step did not run.
        EXPECT_TRUE(player.Done());
        return host.Sent;
    }

    static std::vector<std::string> Firms()
    {
        // Keeps the order of the list, so a test that compares the names also learns which firm an
        // index selects.
        std::vector<std::string> names;
        for (int i = 0; i < Dlg().Firm->count(); ++i)
            names.push_back(Dlg().Firm->itemText(i).toStdString());
        return names;
    }
};

} // namespace

TEST_F(UserDlgTest, TheRootUserIsShownAsOperatorAndChangedUnderItsOwnID)
{
    LogOn(1, 0);
    // The user has type 5, while entry 1 of the radio group creates type 6 (see the table of new
    // users). The request must therefore carry the user's own type and ID, 5 and 1, and not the
    // type of the entry shown.
    TUser* root = AddUser(5, 1, "root");
    const auto sent = Run(root, {[] {
                              EXPECT_EQ(Dlg().UserType->ItemIndex(), 1); // Operator
                              EXPECT_FALSE(Dlg().UserType->isEnabled());
                              EXPECT_FALSE(Dlg().NickName->isEnabled());
                              EXPECT_FALSE(Dlg().Firm->isVisibleTo(&Dlg()));
                              Dlg().Reserve2->setText("note");
                              Ok();
                          }});
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0][3], 11); // a change request
    EXPECT_TRUE(Holds(sent[0], L(5) + L(1) + Bytes{0x04, 0x00, 0x40, 0x08} + T("note")));
}

TEST_F(UserDlgTest, OkWithoutAChangeSendsNothing)
{
    // The extra bytes put the trader in firm 1 and give the name, which is why the list offers
    // FIRM1 alone although three firms exist.
    TUser* trader = AddUser(7, 21, "ivan", L(1) + T("Ivan P"));
    EXPECT_TRUE(Run(trader, {[] {
                        EXPECT_EQ(Firms(), std::vector<std::string>{"FIRM1"});
                        EXPECT_EQ(Dlg().UserName->text(), "Ivan P");
                        Ok();
                    }})
                    .empty());
}

TEST_F(UserDlgTest, AnITraderOpensOnlyHimself)
{
    LogOn(7, 1);
    TUser* other = AddUser(7, 21, "ivan", L(1) + T("Ivan P"));
    int result = 0;
    host.Sent.clear();
    // Run is not used, since it expects all steps to be played. Here the Cancel step must stay
    // unplayed; should the dialog open after all, Cancel closes it and Done() then fails the test.
    TPlayer player(&Dlg(), {Cancel});
    result = Dlg().ShowModal(other);
    EXPECT_EQ(result, 1);
    EXPECT_FALSE(player.Done()) << "nothing was shown";
}

TEST_F(UserDlgTest, ANewUserIsCreatedOfTheKindChosenLast)
{
    // The entry is the button's id in the radio group, objType the type the create request must
    // name. An empty tail leaves the rest of the frame unchecked.
    const struct {
        int entry;
        uint16_t objType;
        Bytes tail; // firm or organisation and user name
    } cases[] = {
        {0, 7, L(2) + T("New One")},
        {1, 6, {}},
        {2, 9, L(20) + T("New One")},
        {3, 87, L(2) + T("New One")},
        {4, 88, L(2) + T("New One") + C(1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.objType);
        // Every field is filled for every kind, whether the kind uses it or not; the tail tells
        // which of them must arrive. Index 1 is firm 2 in the firm list and organisation 20 in the
        // other, hence L(2) and L(20).
        const auto sent = Run(nullptr, {[&] {
                                  Dlg().UserType->Buttons()->button(c.entry)->click();
                                  Dlg().NickName->setText("newone");
                                  Dlg().UserName->setText("New One");
                                  Dlg().Firm->setCurrentIndex(1);
                                  Dlg().Organ->setCurrentIndex(1);
                                  Dlg().Admin->setChecked(true);
                                  Ok();
                              }});
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0][3], 10);
        EXPECT_TRUE(Holds(sent[0], W(c.objType) + T("newone")));
        if (!c.tail.empty()) {
            EXPECT_TRUE(Holds(sent[0], c.tail));
        }
    }
}

TEST_F(UserDlgTest, ABrokerMakesOnlyITradersOfFirmsUnderHisOrganisation)
{
    LogOn(6, 1);
    const auto sent = Run(nullptr, {[] {
                              EXPECT_EQ(Dlg().UserType->ItemIndex(), 3);
                              EXPECT_FALSE(Dlg().UserType->isEnabled());
                              // Firm 3 is out because it belongs to organisation 20. Firm 1 is not
                              // offered either, though it shares organisation 10 with firm 2, so
                              // index 0 below means FIRM2.
                              EXPECT_EQ(Firms(), std::vector<std::string>{"FIRM2"});
                              EXPECT_FALSE(Dlg().KYear->isEnabled());
                              Dlg().NickName->setText("client");
                              Dlg().Firm->setCurrentIndex(0);
                              Ok();
                          }});
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_TRUE(Holds(sent[0], W(87) + T("client")));
}

TEST_F(UserDlgTest, RefusedEntriesKeepTheDialogOpen)
{
    const struct {
        const char* name;
        std::function<void()> fault;
        std::string box;
    } cases[] = {
        {"only the year of the qualification date", [] { Dlg().KYear->setText("2027"); }, "Wrong date value entered"},
        {"no firm", [] { Dlg().Firm->setCurrentIndex(-1); }, "There is no firm selected!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> boxes;
        // The first step makes the entry wrong and presses OK, which must bring the box and leave
        // the dialog open. The second repairs both faults, so it serves either case, and presses
        // OK again.
        const auto sent = Run(nullptr,
                              {[&] {
                                   Dlg().NickName->setText("newone");
                                   Dlg().Firm->setCurrentIndex(0);
                                   c.fault();
                                   Ok();
                               },
                               [] {
                                   Dlg().KYear->clear(); // all three empty: no date to check
                                   Dlg().Firm->setCurrentIndex(0);
                                   Ok();
                               }},
                              nullptr, &boxes);
        EXPECT_EQ(boxes, std::vector<std::string>{c.box});
        // Two presses of OK but one frame: the refused one sent nothing.
        EXPECT_EQ(sent.size(), 1u);
    }
}

TEST_F(UserDlgTest, DaysToChangeThePassword)
{
    // The expected number is 120 less the days since the password was set. From 2 November 2025 to
    // 2 March 2026 is 120 days, giving 0; from 23 October it is 130, giving -10; from 1 March it
    // is 1, giving 119. A date of 0 shows a question mark.
    const struct {
        int32_t pwdDate;
        const char* days;
    } cases[] = {
        {0, "?"},
        {2025 << 16 | 11 << 8 | 2, "0"},
        {2025 << 16 | 10 << 8 | 23, "-10"},
        {2026 << 16 | 3 << 8 | 1, "119"},
    };
    uint32_t id = 30;
    for (const auto& c : cases) {
        // A new ID and nick for each case, so that no case meets the user added by the one before.
        TUser* user = AddUser(6, id, "op" + std::to_string(id), {}, 0, c.pwdDate);
        ++id;
        std::string days;
        Run(user, {[&] {
                EXPECT_TRUE(Dlg().DaysToChange->isVisibleTo(&Dlg()));
                // The label is read while the dialog is open and carried out by reference, because
                // Run returns only the frames.
                days = Dlg().DaysToChange->text().toStdString();
                Cancel();
            }});
        EXPECT_EQ(days, c.days) << c.pwdDate;
    }
}

// An operator logged in with keys on the token makes an i-trader: "SSL
// only" is forced and key generation follows; what it leaves undone is
// reported, and a finished one sets the keys' password as the user's.
TEST_F(UserDlgTest, KeysForANewITraderAndTheirPassword)
{
    Session().SessionKind = 1;
    host.Secure = true;
    // The certificate flag and the owner are what the key form leaves behind. Only a sent request
    // whose owner is a known user leads to the second frame.
    const struct {
        const char* name;
        bool certificate;
        std::string owner;
        std::vector<std::string> boxes;
        size_t frames; // the create request, and the password
    } cases[] = {
        {"not finished", false, "", {"Key generation for newit did not finish: the user's password is not set"}, 1},
        {"owner unknown", true, "nobody", {"The user nobody of the new keys is not known: the password is not set"}, 1},
        {"password set", true, "newit", {}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The main window's key-generation form, as it leaves its state.
        struct TKeys : TNewUserKeys {
            std::function<void(const std::string&)> Run;
            // Calls the function object above, not the fixture's Run, so each case can supply its
            // own behaviour.
            void KeysWanted(const std::string& nick) override { Run(nick); }
        } keys;
        std::string keysFor;
        keys.Run = [&](const std::string& nick) {
            keysFor = nick;
            // The dialog must have raised this flag before it asks for the keys.
            EXPECT_TRUE(KeyGen().KeysForNewClient);
            KeyGen().CertRequestSent = c.certificate;
            KeyGen().sNewKeysOwnerNick = c.owner;
            KeyGen().NewClientPassword = "ABcdefg1";
            // Puts the new user among the known ones before the dialog looks for the owner. In the
            // case of "nobody" none is added, so that search fails.
            if (c.owner == "newit" && !users->FindItem(40))
                AddUser(87, 40, "newit", L(2) + T(""));
        };
        // Declared after keys, so it is destroyed first at the end of each pass, while the object
        // it points to still exists.
        THostInstall<TNewUserKeys> keysInstall(SetNewUserKeys, &keys);
        std::vector<std::string> boxes;
        const auto sent = Run(nullptr,
                              {[] {
                                  Dlg().UserType->Buttons()->button(3)->click();
                                  EXPECT_TRUE(Dlg().CheckBoxSSLOnly->isChecked());
                                  EXPECT_FALSE(Dlg().CheckBoxSSLOnly->isEnabled());
                                  EXPECT_TRUE(Dlg().CheckBoxGenerateKeys->isChecked());
                                  EXPECT_FALSE(Dlg().CheckBoxGenerateKeys->isEnabled());
                                  Dlg().NickName->setText("newit");
                                  Dlg().Firm->setCurrentIndex(1);
                                  Ok();
                              }},
                              nullptr, &boxes);
        EXPECT_EQ(keysFor, "newit");
        EXPECT_EQ(boxes, c.boxes);
        EXPECT_EQ(sent.size(), c.frames);
    }
}

}  // namespace
}  // namespace user_dlg_test
