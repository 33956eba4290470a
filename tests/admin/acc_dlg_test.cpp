// The account, firm, organisation and currency dialogs driven while their
// modal loop runs: what each user is offered, what they refuse and the
// bytes of the requests they send.
#include "admin/cash_acc_dlg.h"
#include "admin/curr_dlg.h"
#include "admin/firm_dlg.h"
#include "admin/organ_dlg.h"
#include "admin/pos_acc_dlg.h"
#include "admin/trd_acc_dlg.h"
#include "platform/codepage.h"
#include "records/records_support.h"
#include "support/tagged_values.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QKeyEvent>

namespace acc_dlg_test {
namespace {

using namespace tagged;

namespace {

// Adds a setter for the inherited FName, so that Instrument() can give a test instrument the name
// the dialogs list it under.
struct TNamedInstr : TCurInstr {
    using TCurInstr::TCurInstr;
    void SetName(const std::string& name) { FName = name; }
};

// The dialogs of the run, made after their classes are registered and
// before the option lists are built, as at start-up.
struct TDialogs {
    // The members are constructed before this body runs, so all the dialogs exist by the time the
    // option lists are built. Lists that already have entries are left as they are.
    TDialogs()
    {
        for (int type : {34, 44, 50, 21, 23, 25})
            if (TItemReg::Find(type)->OpList()->Count() == 0)
                TItemReg::FindProto(type)->SetupOptions();
    }
    TOrganDlg Organ;
    TFirmDlg Firm;
    TCurrDlg Curr;
    TCashAccDlg Cash;
    TTrdAccDlg Trd;
    TPosAccDlg Pos;
};
TDialogs& Dlgs()
{
    // The lambda runs on the first call alone; later calls return the same dialogs, so the state
    // of a widget outlives a test. Registration comes first because the TDialogs constructor
    // dereferences what TItemReg::Find returns. Nothing deletes the object, so no widget is
    // destroyed during static destruction, when the QApplication may be gone.
    static TDialogs* dialogs = [] {
        RegisterOnce<TFirm>(34);
        RegisterOnce<TOrgan>(44);
        RegisterOnce<TCurr>(50);
        RegisterOnce<TCashAcc>(TCashAcc::kObjType);
        RegisterOnce<TTrdAcc>(TTrdAcc::kObjType);
        RegisterOnce<TPosAcc>(TPosAcc::kObjType);
        return new TDialogs;
    }();
    return *dialogs;
}

// The program makes its dialogs before it builds any option list, so a
// dialog's fields are bound; the tests do the same before the first test of
// the program, whichever file's tests run first.
class TAccDlgsFirst : public ::testing::Environment {
public:
    void SetUp() override { Dlgs(); }
};
// The variable is there for its initialiser, which registers the environment before main starts;
// SetUp itself waits for RUN_ALL_TESTS. GoogleTest takes ownership of the environment, so it must
// not be deleted here.
[[maybe_unused]] const auto* const kAccDlgsFirst = ::testing::AddGlobalTestEnvironment(new TAccDlgsFirst);

// Plays the user: runs the next step whenever one of the dialogs is the
// modal window (a step ends by pressing a button), and answers message
// boxes with Answer, keeping their texts; the server answers each request
// at once.
class TActor {
public:
    // The timers fire only while an event loop runs, which in these tests is the one inside
    // ShowModal. An actor is therefore made before ShowModal, and its steps run nested in that
    // call, while the locals they capture by reference are still alive.
    explicit TActor(std::vector<std::function<void(QDialog&)>> steps) : FSteps(std::move(steps))
    {
        // Boxes have a timer of their own: a step that opens one is still
        // running in the steps' timer.
        QObject::connect(&FBoxTimer, &QTimer::timeout, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                Boxes.push_back(box->text().toStdString());
                // button() gives null when the box has no such button, as with the default Ok on a
                // Yes/No box; the first button is pressed then, so that the modal loop can go on.
                QAbstractButton* b = box->button(Answer);
                (b ? b : box->buttons().front())->click();
            }
        });
        QObject::connect(&FTimer, &QTimer::timeout, [this] {
            auto* dlg = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (dlg && dlg->objectName() == "WaitingForm") {
                MakeActList().Clear(); // the server answers: the please-wait form closes
            } else if (dlg && !qobject_cast<QMessageBox*>(dlg) && !FSteps.empty()) {
                // The step is taken off the list before it runs. If its OK is refused, the dialog
                // stays up and the next tick plays the following step, so a refusal takes one step
                // that provokes it and another that corrects the input or cancels.
                auto step = FSteps.front();
                FSteps.erase(FSteps.begin());
                step(*dlg);
            }
        });
        FBoxTimer.start(2);
        FTimer.start(2);
    }
    std::vector<std::string> Boxes; // UTF-8
    QMessageBox::StandardButton Answer = QMessageBox::Ok;

private:
    std::vector<std::function<void(QDialog&)>> FSteps;
    // The timers stop with the actor. Two living actors would both react to the same dialog, so a
    // test that needs a second one ends the scope of the first before making it.
    QTimer FTimer, FBoxTimer;
};

// Types the characters into the widget, key by key.
void KeyClicks(QWidget* widget, const char* text)
{
    for (const char* c = text; *c; ++c) {
        // sendEvent delivers at once and through the widget's key handling, which setText
        // bypasses. Upper-casing gives the Qt key code of a letter: 'x' becomes 0x58, Qt::Key_X.
        QKeyEvent press(QEvent::KeyPress, QChar(*c).toUpper().unicode(), Qt::NoModifier, QString(QChar(*c)));
        QCoreApplication::sendEvent(widget, &press);
    }
}

// An accepted OK makes ShowModal return 1, Cancel makes it return 2. The cast is unchecked, so a
// dialog played with these two has to be a TDlg.
void Ok(QDialog& d) { static_cast<TDlg&>(d).Button1->click(); }
void Cancel(QDialog& d) { static_cast<TDlg&>(d).Button2->click(); }
QString U(const char* utf8) { return QString::fromUtf8(utf8); }

class AccDlgTest : public RecordTest {
protected:
    void SetUp() override
    {
        Dlgs();
        RecordTest::SetUp();
        // The first argument is the kind of user (1 root, 2 operator, 3 trader, 6 broker), the
        // second the user's firm, 0 for none. Tests that need another user log on again.
        LogOn(2, 0);
        organs = Group(3, 11);
        firms = Group(4, 10);
        accounts = Group(TTrdAcc::kGID, TTrdAcc::kWndType);
        money = Group(TCashAcc::kGID, TCashAcc::kWndType);
        // Two brokers' organisations: 21 keeps 22 and 23 in custody.
        Organ(21, "Alfa Broker", "RA-21", "DA-21", "AB", 0);
        // The custodian is the ID of a firm, not of an organisation: 11 is ALFA, the firm of
        // organisation 21, added below. That is why a broker of firm 11 is offered what belongs to
        // 22 and 23.
        Organ(22, "Client One", "RC-22", "DC-22", "C1", 11);
        Organ(23, "Client Two", "RC-23", "DC-23", "C2", 11);
        Firm(11, 21, "ALFA");
        Firm(12, 22, "C1-ONE");
        Firm(13, 23, "C2-TWO");
    }
    void TearDown() override
    {
        RecordTest::TearDown();
        LogOn(0, 0);
    }
    // The strings turn up in what the dialogs propose: reg between underscores as the name of a
    // money or currency market account, depo as the name of a stock market account, code as the
    // nick of a firm.
    TOrgan* Organ(uint32_t id, const char* name, const char* reg, const char* depo, const char* code, uint32_t custodian)
    {
        auto* o = Add<TOrgan>(44, id, organs);
        o->OrgName = name;
        o->BankAcc = reg;
        o->DepoAcc = depo;
        o->Brok2 = code;
        o->Custodian = custodian != 0;
        o->CustodianFirm = custodian;
        return o;
    }
    TFirm* Firm(uint32_t id, uint32_t organ, const char* nick)
    {
        auto* f = Add<TFirm>(34, id, firms);
        f->OrganID = organ;
        f->Nick = nick;
        return f;
    }
    TTrdAcc* TrdAcc(uint32_t id, const char* name, uint32_t organ, uint32_t market)
    {
        auto* a = Add<TTrdAcc>(TTrdAcc::kObjType, id, accounts);
        a->AccName = name;
        a->OrganID = organ;
        a->MarketType = market;
        // Each account gets its own group of positions, numbered from its ID: account 5 has group
        // 805.
        a->PosGID = 800 + id;
        Group(a->PosGID, TPosAcc::kWndType, a);
        return a;
    }
    // The item is made directly and not with Add, so its option list and columns are set up here.
    // The code goes into ExtCode, which is what the request for a position account carries; the
    // name is what the list shows.
    static TItem* Instrument(TItemGroup* group, uint32_t id, const char* name, const char* code)
    {
        auto* in = new TNamedInstr(id, group);
        in->SetOpList(TItemReg::Find(48)->OpList());
        in->SetupColumns();
        in->SetName(name);
        in->ExtCode = code;
        EXPECT_EQ(group->Add(in), 0);
        return in;
    }
    // The record part of the only request sent: after the object type of a
    // create, after the ID of a change.
    Bytes Sent(size_t head = 23) const
    {
        // EXPECT and not ASSERT, since a fatal assertion cannot stand in a function that returns a
        // value; the empty case is handled below instead. Tests that loop clear host.Sent before
        // each run, or the count would grow past 1.
        EXPECT_EQ(host.Sent.size(), 1u);
        return host.Sent.empty() ? Bytes{} : Bytes(host.Sent[0].begin() + long(head), host.Sent[0].end());
    }

    TItemGroup *organs = nullptr, *firms = nullptr, *accounts = nullptr, *money = nullptr;
};

} // namespace

TEST_F(AccDlgTest, ABrokerOpensMoneyAccountsOnlyForItsCustodyFirms)
{
    LogOn(6, 11);
    TCashAccDlg& d = Dlgs().Cash;
    TActor user({[&](QDialog& dlg) {
        ASSERT_EQ(d.Firm->count(), 2);
        EXPECT_GE(d.Firm->findText("C1-ONE"), 0);
        EXPECT_GE(d.Firm->findText("C2-TWO"), 0);
        EXPECT_TRUE(d.UseBuyLimit->isChecked());
        EXPECT_FALSE(d.BuyLimit->isHidden());
        EXPECT_EQ(d.MarktType->currentText(), "Currency Market");
        d.Firm->setCurrentIndex(d.Firm->findText("C2-TWO"));
        // Choosing the firm writes the name: firm 13 belongs to organisation 23, whose BankAcc
        // RC-23 is put between underscores.
        EXPECT_EQ(d.Name->text(), "_RC-23_");
        d.BuyLimit->setText("2500.5");
        Ok(dlg);
    }});
    EXPECT_EQ(d.ShowModal(nullptr), 1);
    // The fields a dialog control shows: firm, name, incoming position, the
    // buy limit in force, the open-position limit, the percents, market 0.
    const Bytes want = L(13) + T("_RC-23_") + D(0) + D(2500.5) + C(1) + L(0) + C(0) + D(0) + D(0) + C(0) + C(0) +
                       L(0);
    EXPECT_EQ(Sent(), want);
}

// A change sends the changed fields alone, behind a mask whose bits count down from 0x80 in each
// byte. Fields 13 and 14 are bits 5 and 6 of the second byte: 0x04 + 0x02 = 0x06.
TEST_F(AccDlgTest, PercentEditsTurnACommaIntoAPointAndRefuseWhatIsNoNumber)
{
    auto* account = Add<TCashAcc>(TCashAcc::kObjType, 5, money);
    account->FirmID = 12;
    account->AccName = "_RC-22_";
    account->UseSurmLim = 1;
    LogOn(3, 12);
    TCashAccDlg& d = Dlgs().Cash;
    TActor user({[&](QDialog& dlg) {
                    // A trader sets the percent limits only.
                    EXPECT_FALSE(d.InPos->isEnabled());
                    EXPECT_FALSE(d.UseBuyLimit->isEnabled());
                    EXPECT_FALSE(d.Firm->isEnabled());
                    EXPECT_TRUE(d.SurmLim->isEnabled());
                    d.SurmLim->clear();
                    // Key by key: "1", then the comma becomes a point, "1.", then "1.5". The
                    // second comma is dropped because there is a point already, x because it is no
                    // digit, the typed point like the second comma, and 7 makes "1.57".
                    KeyClicks(d.SurmLim, "1,5,x.7");
                    EXPECT_EQ(d.SurmLim->text(), "1.57");
                    EXPECT_EQ(d.l_surmlim_val->text(), "1.57%");
                    d.InsurmLim->setText("2,5.1"); // pasted: not filtered
                    Ok(dlg);
                },
                [&](QDialog& dlg) {
                    EXPECT_TRUE(host.Sent.empty());
                    d.InsurmLim->setText("2.5");
                    Ok(dlg);
                }});
    EXPECT_EQ(Dlgs().Cash.ShowModal(account), 1);
    EXPECT_EQ(user.Boxes, std::vector<std::string>{"'2,5.1' is not a valid floating point value"});
    // Fields 13 and 14 in the mask's second byte, then the two percents.
    EXPECT_EQ(Sent(25), (Bytes{0x04, 0x00, 0x40, 0x06} + D(1.57) + D(2.5)));
}

// The organisation chosen proposes the very name account 5 holds. The root user's OK goes through
// and the Cancel step stays unplayed; the operator's OK is refused with a box, and Cancel is what
// ends the modal loop. The result of ShowModal differs between the passes, so it is not compared.
TEST_F(AccDlgTest, OnlyTheRootUserMayGiveATradeAccountANameAlreadyTaken)
{
    TrdAcc(5, "_RC-22_", 22, 0);
    for (uint8_t type : {1, 2}) {
        SCOPED_TRACE(int(type));
        LogOn(type, 0);
        TTrdAccDlg& d = Dlgs().Trd;
        TActor user({[&](QDialog& dlg) {
                        d.Organ->setCurrentIndex(1);
                        EXPECT_EQ(d.Name->text(), "_RC-22_");
                        d.HOLDTYPE->setCurrentIndex(0);
                        Ok(dlg);
                    },
                    Cancel});
        host.Sent.clear();
        d.ShowModal(nullptr);
        if (type == 1) {
            EXPECT_TRUE(user.Boxes.empty());
            EXPECT_EQ(host.Sent.size(), 1u);
        } else {
            EXPECT_EQ(user.Boxes, std::vector<std::string>{"Rename your trade account"});
            EXPECT_TRUE(host.Sent.empty());
        }
    }
}

TEST_F(AccDlgTest, ANewTradeAccountIsNamedByItsMarketAndSendsItsClassifiers)
{
    TTrdAccDlg& d = Dlgs().Trd;
    TActor user({[&](QDialog& dlg) {
                    d.MarktType->setCurrentIndex(1);
                    d.Organ->setCurrentIndex(2);
                    EXPECT_EQ(d.Name->text(), "DC-23") << "a stock market account: the depo account";
                    // Changing the market with the organisation kept rewrites the name: DepoAcc as
                    // it stands for entry 1, BankAcc between underscores for entry 0.
                    d.MarktType->setCurrentIndex(0);
                    EXPECT_EQ(d.Name->text(), "_RC-23_");
                    // The index of an entry is not the value sent: entry 8 goes out as holder type
                    // 10, and entry 3 of the account types as 5.
                    d.HOLDTYPE->setCurrentIndex(8);
                    d.ACCTYPE->setCurrentIndex(3);
                    // This box is the resident field of the request: 1 here, 0 in the next test,
                    // which leaves it alone.
                    d.IRS->setChecked(true);
                    Ok(dlg);
                }});
    EXPECT_EQ(d.ShowModal(nullptr), 1);
    EXPECT_TRUE(user.Boxes.empty());
    // Organisation 23, the name, five flags (a new account shows its
    // positions), kind 0, holder type 10, account type 5, sector 0,
    // resident, currency market, four flags.
    const Bytes want = L(23) + T("_RC-23_") + C(0) + C(0) + C(0) + C(0) + C(0) + L(0) + L(10) + L(5) + L(0) + L(1) +
                       L(0) + C(1) + C(0) + C(0) + C(0);
    EXPECT_EQ(Sent(), want);
}

// Holder type and market type are optional: without a choice both go out as -1.
TEST_F(AccDlgTest, ANewTradeAccountWithoutClassifiersSendsMinusOneForHolderAndMarket)
{
    TTrdAccDlg& d = Dlgs().Trd;
    TActor user({[&](QDialog& dlg) {
        d.Organ->setCurrentIndex(2);
        d.MarktType->setCurrentIndex(-1);
        // Typed last, because choosing an organisation or a market can rewrite the name.
        d.Name->setText("_RC-23_");
        Ok(dlg);
    }});
    EXPECT_EQ(d.ShowModal(nullptr), 1);
    EXPECT_TRUE(user.Boxes.empty());
    // The -1 travels as the 32-bit value 0xFFFFFFFF. The account type, which the step leaves alone
    // too, goes out as 0.
    const Bytes want = L(23) + T("_RC-23_") + C(0) + C(0) + C(0) + C(0) + C(0) + L(0) + L(0xFFFFFFFFu) + L(0) + L(0) + L(0) +
                       L(0xFFFFFFFFu) + C(1) + C(0) + C(0) + C(0);
    EXPECT_EQ(Sent(), want);
}

TEST_F(AccDlgTest, AnEditedTradeAccountShowsItsClassifiersLocked)
{
    const struct {
        uint32_t HoldType, AccType;
        const char *Holder, *Type;
    } cases[] = {
        {2, 4, "Pension fund", "Nominal holder"},
        {9, 1, "Other juridicals", "Holder"},
        {11, 5, "Other", "Nominal holder"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.HoldType);
        TTrdAcc* account = TrdAcc(5, "ACC", 22, 1);
        account->HoldType = c.HoldType;
        // Types 4 and 5 share the text "Nominal holder", so the text cannot tell which one is
        // stored. The check that nothing is sent shows that OK kept the stored value.
        account->AccType = c.AccType;
        TTrdAccDlg& d = Dlgs().Trd;
        TActor user({[&](QDialog& dlg) {
            EXPECT_EQ(d.HOLDTYPE->currentText(), U(c.Holder));
            EXPECT_EQ(d.ACCTYPE->currentText(), U(c.Type));
            EXPECT_FALSE(d.HOLDTYPE->isEnabled());
            EXPECT_FALSE(d.Organ->isEnabled());
            Ok(dlg);
        }});
        host.Sent.clear();
        EXPECT_EQ(d.ShowModal(account), 1);
        EXPECT_TRUE(host.Sent.empty()) << "nothing changed";
        // The next pass adds an account with ID 5 again, so this one has to leave the group first.
        accounts->Remove(account->ID(), true);
    }
}

TEST_F(AccDlgTest, ATraderConfirmsTheCommissionContractToUnblock)
{
    TTrdAcc* account = TrdAcc(5, "ACC", 22, 1);
    LogOn(3, 12);
    TTrdAccDlg& d = Dlgs().Trd;
    TActor user({[&](QDialog& dlg) {
        ASSERT_TRUE(d.KomissionContract->isEnabled());
        EXPECT_TRUE(d.KomissionContract->isChecked());
        // KomissionContract and Blocked are opposites. Clearing the contract blocks the account
        // without a question; ticking it asks first. No takes the tick off again and leaves the
        // account blocked, Yes unblocks it.
        d.KomissionContract->setChecked(false);
        EXPECT_TRUE(d.Blocked->isChecked());
        user.Answer = QMessageBox::No;
        d.KomissionContract->setChecked(true);
        EXPECT_TRUE(d.Blocked->isChecked());
        EXPECT_FALSE(d.KomissionContract->isChecked());
        user.Answer = QMessageBox::Yes;
        d.KomissionContract->setChecked(true);
        EXPECT_FALSE(d.Blocked->isChecked());
        // Ends in the blocked state, so that there is a difference from the stored record to send.
        d.KomissionContract->setChecked(false);
        Ok(dlg);
    }});
    EXPECT_EQ(d.ShowModal(account), 1);
    // Of the four setChecked calls only the two that tick the contract open a box.
    EXPECT_EQ(user.Boxes.size(), 2u);
    // The blocked flag (field 8) is the one change.
    EXPECT_EQ(Sent(25), (Bytes{0x04, 0x00, 0x40, 0x80} + C(1)));
}

TEST_F(AccDlgTest, APositionAccountWithOnlyAnInstrumentChosenIsCreated)
{
    TTrdAcc* owner = TrdAcc(5, "ACC", 22, 0);
    TItemGroup* instruments = Group(700, 4);
    for (auto [id, name, code] : {std::tuple{101u, "ZETA", "DM9"}, {102u, "ALFA", "DM1"}, {103u, "BETA", "DM2"}})
        Instrument(instruments, id, name, code);
    TPosAccDlg& d = Dlgs().Pos;
    TActor user({[&](QDialog& dlg) {
        EXPECT_EQ(d.TrdAcc->text(), "ACC");
        ASSERT_EQ(d.Instrument->count(), 3);
        EXPECT_EQ(d.Instrument->itemText(0), "ALFA");
        EXPECT_EQ(d.Instrument->itemText(2), "ZETA");
        // The list is sorted by name and not by the order of adding: ALFA, BETA, ZETA. Entry 1 is
        // BETA, so DM2 goes out.
        d.Instrument->setCurrentIndex(1);
        Ok(dlg);
    }});
    EXPECT_EQ(d.ShowModal(nullptr, owner, nullptr), 1);
    EXPECT_EQ(Sent(), T("DM2") + D(0));
    // The dialog has set the prototype's group to the positions of the owner: 800 + 5.
    EXPECT_EQ(TItemReg::FindProto(TPosAcc::kObjType)->GID(), 805u);
}

// The limit boxes are the root user's, operators' and brokers'; a limit is
// entered while its box is checked, and nothing of them is sent.
TEST_F(AccDlgTest, PositionLimitsAreEnteredByTheUsersWhoSetThemAndNeverSent)
{
    TTrdAcc* owner = TrdAcc(5, "ACC", 22, 0);
    Instrument(Group(700, 4), 101, "ALFA", "DM1");
    const struct {
        uint8_t type;
        bool sets, sellChecked;
    } cases[] = {{1, true, false}, {2, true, false}, {6, true, true}, {3, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.type));
        LogOn(c.type, 0);
        TPosAccDlg& d = Dlgs().Pos;
        // The results are carried out of the step and compared after the run. buyBefore starts
        // true and rate false, the opposite of what is expected, so the test fails if the step
        // never ran.
        bool boxes = false, sellChecked = false, sell = false, buyBefore = true, buy = false, rate = false;
        TActor user({[&](QDialog& dlg) {
            boxes = d.UseLimits->isEnabled() && d.UseLimitsBuy->isEnabled();
            sellChecked = d.UseLimits->isChecked();
            sell = d.SellLimit->isEnabled();
            buyBefore = d.BuyLimit->isEnabled();
            // setChecked works on a disabled box too, so the trader's pass ticks it as well; buy
            // then shows that the limit field stays disabled for that user.
            d.UseLimitsBuy->setChecked(true);
            buy = d.BuyLimit->isEnabled();
            rate = d.InPosKurs->isEnabled();
            // setText also fills a disabled edit, so each pass leaves a limit and a rate behind,
            // and the request must still hold just the code and the position.
            d.BuyLimit->setText("100");
            d.InPosKurs->setText("1.5");
            // The operator's form, where a picture is asked for.
            if (const QByteArray folder = qgetenv("VELT_SCREENSHOTS"); !folder.isEmpty() && c.type == 2) {
                d.Instrument->setCurrentIndex(0);
                d.grab().save(QString::fromLocal8Bit(folder) + "/position_account_dlg.png");
            }
            d.UseLimitsBuy->setChecked(false);
            d.Instrument->setCurrentIndex(0);
            Ok(dlg);
        }});
        host.Sent.clear();
        EXPECT_EQ(d.ShowModal(nullptr, owner, nullptr), 1);
        EXPECT_EQ(boxes, c.sets);
        EXPECT_EQ(sellChecked, c.sellChecked);
        EXPECT_EQ(sell, c.sellChecked);
        EXPECT_FALSE(buyBefore);
        EXPECT_EQ(buy, c.sets);
        EXPECT_TRUE(rate);
        EXPECT_EQ(Sent(), T("DM1") + D(0));
    }
}

TEST_F(AccDlgTest, ThePositionsImportsPresetIsShownOnce)
{
    TTrdAcc* owner = TrdAcc(5, "ACC", 22, 0);
    TItem* in = Instrument(Group(700, 4), 101, "ALFA", "DM1");
    TPosAccDlg& d = Dlgs().Pos;
    TPosAccPreset preset{in, 1500};
    {
        TActor user({[&](QDialog& dlg) {
            EXPECT_EQ(d.Instrument->currentText(), "ALFA");
            EXPECT_EQ(d.InPos->text(), "1500.00");
            EXPECT_EQ(d.L_InPos->text(), "1 500.00");
            d.InPos->setText("1600");
            Ok(dlg);
        }});
        EXPECT_EQ(d.ShowModal(nullptr, owner, &preset), 1);
    }
    // The dialog writes the position back to the preset on OK: 1500 went in, 1600 came out.
    EXPECT_DOUBLE_EQ(double(preset.InPos), 1600);
    EXPECT_EQ(Sent(), T("DM1") + D(1600));
    TActor user({[&](QDialog& dlg) {
        // It is the same dialog object as before, so this checks that neither the instrument nor
        // the position of the preset is left over from the first run.
        EXPECT_EQ(d.Instrument->currentIndex(), -1);
        EXPECT_EQ(d.InPos->text(), "0.00");
        Ok(dlg); // no instrument
    },
                Cancel});
    d.ShowModal(nullptr, owner, nullptr);
    EXPECT_EQ(user.Boxes, std::vector<std::string>{"Wrong instrument ID"});
}

TEST_F(AccDlgTest, AMoneyPositionShowsKztAndItsIban)
{
    TTrdAcc* owner = TrdAcc(5, "ACC", 22, 0);
    TItemGroup* positions = Group(805, TPosAcc::kWndType, owner);
    for (auto [id, client] : {std::pair{1u, false}, {2u, true}}) {
        SCOPED_TRACE(id);
        auto* account = Add<TPosAcc>(TPosAcc::kObjType, id, positions);
        account->Instr = client ? "501" : "500";
        account->MoneyFlag = !client;
        account->ClientMoneyFlag = client;
        account->IBAN = "KZ12345";
        account->FreeRest = 77;
        account->InPos = 10;
        TPosAccDlg& d = Dlgs().Pos;
        // client is a structured binding, which lambdas could not capture before C++20, so the
        // init-capture makes a copy of it.
        TActor user({[&, client = client](QDialog& dlg) {
            EXPECT_EQ(d.Instrument->count(), 1);
            EXPECT_EQ(d.Instrument->currentText(), client ? U("KZT(клиентск.)") : U("KZT"));
            EXPECT_FALSE(d.Instrument->isEnabled());
            EXPECT_FALSE(d.IBAN->isHidden());
            EXPECT_EQ(d.IBAN->text(), "KZ12345");
            EXPECT_EQ(d.FreeRestPos->isHidden(), !client);
            d.InPos->setText("12");
            Ok(dlg);
        }});
        host.Sent.clear();
        // Field 3 is bit 3 of the first mask byte, counted down from 0x80: 0x10.
        EXPECT_EQ(d.ShowModal(account, owner, nullptr), 1);
        // The incoming position (field 3) alone; never the instrument code.
        EXPECT_EQ(Sent(25), (Bytes{0x04, 0x00, 0x80, 0x10} + D(12)));
    }
}

TEST_F(AccDlgTest, ABrokersNewFirmBelongsToItsCustody)
{
    LogOn(6, 11);
    TFirmDlg& d = Dlgs().Firm;
    TActor user({[&](QDialog& dlg) {
                    ASSERT_EQ(d.Organ->count(), 2);
                    EXPECT_EQ(d.Organ->currentText(), "Client One");
                    EXPECT_EQ(d.NickName->text(), "C2") << "the firm code of the last organisation listed";
                    EXPECT_TRUE(d.LongCode->isHidden());
                    EXPECT_FALSE(d.ClearingFirmEnabled->isChecked());
                    EXPECT_FALSE(d.ClearingFirm->isEnabled());
                    EXPECT_EQ(d.ClearingFirm->currentText(), "ALFA");
                    d.NickName->setText("XX-NEW");
                    Ok(dlg);
                },
                [&](QDialog& dlg) {
                    d.NickName->setText("C2-NEW");
                    EXPECT_EQ(d.LongCode->text(), "C2-NEW");
                    Ok(dlg);
                }});
    EXPECT_EQ(d.ShowModal(nullptr), 1);
    EXPECT_EQ(user.Boxes, std::vector<std::string>{"Wrong firm name"});
    // The hidden LongCode follows the nick, so the same text goes out twice. The 11 after it is
    // the clearing firm, here the broker's own.
    EXPECT_EQ(Sent(), L(22) + T("C2-NEW") + T("C2-NEW") + L(11) + C(0));
}

TEST_F(AccDlgTest, AClearingFirmIsSentAsZero)
{
    TFirmDlg& d = Dlgs().Firm;
    TActor user({[&](QDialog& dlg) {
                    d.Organ->setCurrentIndex(0);
                    d.NickName->setText("NEW");
                    d.ClearingFirmEnabled->setChecked(false);
                    // setChecked does not emit clicked, so the handler is called by hand to make
                    // the dialog follow the box.
                    d.ClearingFirmEnabledClick();
                    EXPECT_FALSE(d.ClearingFirm->isHidden());
                    // With the box cleared a clearing firm has to be chosen, and index -1 gets the
                    // OK refused. Ticking the box in the next step hides the list and sends 0.
                    d.ClearingFirm->setCurrentIndex(-1);
                    Ok(dlg);
                },
                [&](QDialog& dlg) {
                    d.ClearingFirmEnabled->setChecked(true);
                    d.ClearingFirmEnabledClick();
                    EXPECT_TRUE(d.ClearingFirm->isHidden());
                    Ok(dlg);
                }});
    EXPECT_EQ(d.ShowModal(nullptr), 1);
    EXPECT_EQ(user.Boxes, std::vector<std::string>{"There is no organization selected!"});
    EXPECT_EQ(Sent(), L(21) + T("NEW") + T("") + L(0) + C(0));
}

TEST_F(AccDlgTest, AnOrganisationWithoutACustodianFirmSendsZero)
{
    TOrganDlg& d = Dlgs().Organ;
    TActor user({[&](QDialog& dlg) {
        EXPECT_EQ(d.IFirm->count(), 3);
        // Index -1 means no choice. It goes out as 0 here, unlike the holder type of a trade
        // account, which goes out as -1.
        EXPECT_EQ(d.IFirm->currentIndex(), -1);
        d.Name->setText("New Org");
        d.Internet->setChecked(true);
        Ok(dlg);
    }});
    EXPECT_EQ(d.ShowModal(nullptr), 1);
    EXPECT_EQ(Sent(), T("New Org") + T("") + T("") + T("") + T("") + C(1) + L(0) + T("") + T("") + C(0));
}

// A broker's new firm disables the clearing-firm controls; the next run
// keeps them as the last one left them.
TEST_F(AccDlgTest, TheClearingFirmControlsKeepTheirStateFromRunToRun)
{
    LogOn(6, 11);
    TFirmDlg& d = Dlgs().Firm;
    bool enabledOnEdit = true;
    TActor user({[&](QDialog& dlg) { Cancel(dlg); },
                 [&](QDialog& dlg) {
                     enabledOnEdit = d.ClearingFirmEnabled->isEnabled() || d.ClearingFirm->isEnabled();
                     Cancel(dlg);
                 }});
    EXPECT_EQ(d.ShowModal(nullptr), 2);
    // Firm 12 exists already, so this run edits it. The actor still holds its second step from the
    // run before.
    EXPECT_EQ(d.ShowModal(static_cast<TFirm*>(firms->FindItem(12))), 2);
    EXPECT_FALSE(enabledOnEdit);
    // The dialogs are shared by the tests of the program, so controls left disabled would reach
    // the next test that opens the firm dialog.
    d.ClearingFirmEnabled->setEnabled(true);
    d.ClearingFirm->setEnabled(true);
}

// The firm and organisation lists show the firms group and the
// organisations group, in their order: not the window lists, which also hold
// the records of other groups of the kind.
TEST_F(AccDlgTest, TheListsShowTheFirmsAndOrganisationsGroupsInTheirOrder)
{
    TItemGroup* otherFirms = Group(9604, 10);
    TItemGroup* otherOrgans = Group(9603, 11);
    // The two extra records would come first by name, before ALFA and Alfa Broker, so a list that
    // took them in would differ from its first entry on.
    auto* firm = Add<TFirm>(34, 14, otherFirms);
    firm->OrganID = 21;
    firm->Nick = "AAA";
    Add<TOrgan>(44, 24, otherOrgans)->OrgName = "Aaa Org";
    auto texts = [](QComboBox* box) {
        std::vector<std::string> shown;
        for (int i = 0; i < box->count(); ++i)
            shown.push_back(box->itemText(i).toStdString());
        return shown;
    };
    auto inGroup = [](TItemGroup* group, auto name) {
        std::vector<std::string> order;
        for (int i = 0; i < group->GetCount(); ++i)
            order.push_back(name(group->Item(i)));
        return order;
    };
    const std::vector<std::string> firmOrder =
        inGroup(firms, [](TItem* f) { return static_cast<TFirm*>(f)->Nick; });
    const std::vector<std::string> organOrder =
        inGroup(organs, [](TItem* o) { return static_cast<TOrgan*>(o)->OrgName; });
    ASSERT_EQ(firmOrder.size(), 3u);
    ASSERT_EQ(organOrder.size(), 3u);
    std::vector<std::string> custodians, clearing, organisations;
    // One actor serves both ShowModal calls: the organisation dialog uses up the first step, the
    // firm dialog the second.
    TActor user({[&](QDialog& dlg) {
                     custodians = texts(Dlgs().Organ.IFirm);
                     Cancel(dlg);
                 },
                 [&](QDialog& dlg) {
                     clearing = texts(Dlgs().Firm.ClearingFirm);
                     organisations = texts(Dlgs().Firm.Organ);
                     Cancel(dlg);
                 }});
    EXPECT_EQ(Dlgs().Organ.ShowModal(nullptr), 2);
    EXPECT_EQ(Dlgs().Firm.ShowModal(nullptr), 2);
    EXPECT_EQ(custodians, firmOrder);
    EXPECT_EQ(clearing, firmOrder);
    EXPECT_EQ(organisations, organOrder);
}

TEST_F(AccDlgTest, TheCurrencyDialogRefusesARateThatIsNoNumber)
{
    Group(8, 5);
    TextSettings().LanguageRus = 1;
    TCurrDlg& d = Dlgs().Curr;
    TActor user({[&](QDialog& dlg) {
                    EXPECT_EQ(d.windowTitle(), "") << "no Russian caption";
                    EXPECT_TRUE(d.Name->isEnabled());
                    d.Name->setText("USD");
                    // The message quotes the text as entered, comma included, and the dialog stays
                    // open for the second step.
                    d.UstKurs->setText("470,5x");
                    Ok(dlg);
                },
                [&](QDialog& dlg) {
                    d.UstKurs->setText("470.5");
                    Ok(dlg);
                }});
    EXPECT_EQ(d.ShowModal(nullptr), 1);
    // The setting is shared by the whole program, so it is put back before other tests run.
    TextSettings().LanguageRus = 0;
    EXPECT_EQ(user.Boxes, std::vector<std::string>{"'470,5x' is not a valid floating point value"});
    EXPECT_EQ(Sent(), T("USD") + T("") + T("") + D(470.5));
    EXPECT_EQ(TItemReg::FindProto(50)->GID(), 8u);
}

}  // namespace
}  // namespace acc_dlg_test
