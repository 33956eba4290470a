#include "windows/mdi_child.h"
#include "core/log/msgbox.h"
#include "core/log/user_dialogs.h"

#include "core/model/cur_user.h"
#include "records/instrument/instrument.h"
#include "records/accounts/pos_acc.h"
#include "platform/exception.h"
#include "core/model/wnd_info.h"
#include "grid_test_support.h"
#include "platform/codepage.h"
#include "core/model/session_values.h"

#include <QAction>
#include <QBrush>
#include <QFont>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <tuple>
#include <vector>

namespace mdi_child_test {
namespace {

namespace {

class GridWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterGridRecords();
        Session().IsLoggedOn = true;
        Session().CurUserType = 3;
        Session().CurUserNick = "demo";
        TItemGroup::ResetUpdates();
        deals = Group(900, 14);
        otherDeals = Group(901, 14);
        users = Group(902, 9);
        instruments = Group(903, 4);
    }
    void TearDown() override
    {
        while (!TItemGroup::Groups().empty())
            delete TItemGroup::Groups().back();
        EXPECT_EQ(TDealRec::Alive, 0);
        TItemGroup::ResetUpdates();
        Session().IsLoggedOn = false;
        Session().CurUserType = 0;
        Session().CurUserNick.clear();
    }

    TItemGroup* Group(uint32_t gid, int type)
    {
        auto* group = new TItemGroup(gid, type, nullptr);
        group->EndRefresh(); // the first full update is over
        return group;
    }

    template <class R = TDealRec>
    R* Add(TItemGroup* group, uint32_t id, const std::string& title, int value, int objType = 241)
    {
        auto* r = static_cast<R*>(TItemReg::NewItem(objType, id, group));
        r->Title = title;
        r->Value = value;
        EXPECT_EQ(group->Add(r), 0);
        return r;
    }

    std::unique_ptr<TMDIChild> Open(TItemGroup* group, int type = 14, uint32_t filter = 0)
    {
        return std::make_unique<TMDIChild>(host, filter, group,
                                           group ? group->WndInfo() : TWndInfo::Get(type, true));
    }

    // The texts of one column (by id) in row order; column 0 for the numbers.
    static std::vector<std::string> Cells(const TMDIChild& w, int columnId)
    {
        const int column = columnId ? w.Model->ColumnOfID(columnId) : 0;
        std::vector<std::string> cells;
        for (int r = 0; r < w.Model->rowCount(); ++r)
            cells.push_back(w.Model->CellText(r, column));
        return cells;
    }
    static std::vector<int> ColumnIds(const TMDIChild& w)
    {
        std::vector<int> ids;
        for (int c = 0; c < w.Columns().Count(); ++c)
            ids.push_back(w.Columns().ColID(c));
        return ids;
    }
    // A brush's colour; of a gradient, its start.
    static uint32_t Rgb(const QVariant& value)
    {
        const QBrush brush = value.value<QBrush>();
        const QColor c = brush.gradient() ? brush.gradient()->stops().first().second : brush.color();
        return uint32_t(c.red()) | c.green() << 8 | c.blue() << 16;
    }

    QTemporaryDir dir;
    TFakeChildHost host{dir.filePath("VELT.ini").toStdString()};
    TItemGroup *deals, *otherDeals, *users, *instruments;
};

using Strings = std::vector<std::string>;

TEST_F(GridWindowTest, ColumnsFollowTheUserTypeAndTheWindowKind)
{
    const struct {
        uint8_t userType;
        bool groupWindow;
        std::vector<int> ids;
    } cases[] = {
        {3, false, {2, 4, 5}},     // root-only and group-only columns left out
        {3, true, {2, 4, 41, 5}},
        {1, false, {2, 4, 40, 5}},
    };
    for (const auto& c : cases) {
        Session().CurUserType = c.userType;
        auto w = Open(c.groupWindow ? deals : nullptr);
        EXPECT_EQ(ColumnIds(*w), c.ids) << int(c.userType) << c.groupWindow;
    }
    // Column 2 is offered twice; the first class's width wins.
    auto w = Open(nullptr);
    const int pointSize = std::max(1, w->font().pointSize());
    EXPECT_LT(w->Columns().At(0).Width, 30 * pointSize);

    // A type no registered class belongs to: the number column only.
    auto empty = Open(nullptr, 17);
    EXPECT_EQ(empty->Model->columnCount(), 1);
    try {
        TMDIChild bad(host, 0, nullptr, nullptr);
        ADD_FAILURE() << "no fault";
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "NULL WndInfo in TMDIChild constructor");
    }
}

TEST_F(GridWindowTest, FillsRowsNumbersAndCaption)
{
    auto empty = Open(nullptr);
    EXPECT_EQ(Cells(*empty, 2), Strings{" "});
    EXPECT_EQ(empty->Caption(), TWndInfo::Title(14) + ": 0");

    Add(deals, 3, "C", 30);
    Add(deals, 1, "A", 10);
    Add(otherDeals, 2, "B", 20);
    auto all = Open(nullptr);
    EXPECT_EQ(Cells(*all, 2), (Strings{"A", "C", "B"})); // group 900 first, then 901
    EXPECT_EQ(Cells(*all, 0), (Strings{"1", "2", "3"}));
    EXPECT_EQ(all->Caption(), TWndInfo::Title(14) + ": 3");
    EXPECT_TRUE(all->ShowsGroup(901));
    EXPECT_FALSE(all->ShowsGroup(902));

    auto one = Open(otherDeals);
    EXPECT_EQ(Cells(*one, 2), Strings{"B"});
    EXPECT_EQ(one->SettingsKey(), otherDeals->Key());
    EXPECT_EQ(all->SettingsKey(), "14");
}

TEST_F(GridWindowTest, NoticesChangeOneRowEach)
{
    auto w = Open(nullptr);
    auto* a = Add(deals, 10, "A", 1);
    w->AddRow(a); // into the empty window
    EXPECT_EQ(Cells(*w, 2), Strings{"A"});
    EXPECT_EQ(w->Caption(), TWndInfo::Title(14) + ": 1");

    auto* c = Add(deals, 30, "C", 3);
    w->AddRow(c);
    auto* b = Add(deals, 20, "B", 2);
    w->AddRow(b); // in the middle: the numbers below grow
    EXPECT_EQ(Cells(*w, 2), (Strings{"A", "B", "C"}));
    EXPECT_EQ(Cells(*w, 0), (Strings{"1", "2", "3"}));

    // A change repaints only its own row.
    std::vector<std::pair<int, int>> changed; // (top, bottom) rows repainted
    QObject::connect(w->Model, &QAbstractItemModel::dataChanged, w.get(),
                     [&](const QModelIndex& top, const QModelIndex& bottom) {
                         changed.emplace_back(top.row(), bottom.row());
                     });
    b->Value = 2500;
    b->IsReady = true;
    w->ChangeRow(b);
    ASSERT_FALSE(changed.empty());
    for (const auto& [top, bottom] : changed) {
        EXPECT_EQ(top, 1);
        EXPECT_EQ(bottom, 1);
    }
    EXPECT_EQ(Cells(*w, 4)[1], "2 500");
    EXPECT_TRUE(w->Model->data(w->Model->index(1, 1), Qt::FontRole).value<QFont>().bold());
    EXPECT_FALSE(w->Model->data(w->Model->index(2, 1), Qt::FontRole).value<QFont>().bold());

    // A notice for a record the grid does not show changes nothing.
    auto* elsewhere = Add(otherDeals, 99, "Z", 9);
    changed.clear();
    auto group = Open(deals);
    group->ChangeRow(elsewhere);
    EXPECT_EQ(Cells(*group, 2), (Strings{"A", "B", "C"}));
    otherDeals->Remove(99, true); // the window over all groups showed it too

    w->DeleteRow(b);
    deals->Remove(20, true);
    EXPECT_EQ(Cells(*w, 2), (Strings{"A", "C"}));
    EXPECT_EQ(Cells(*w, 0), (Strings{"1", "2"}));
    w->DeleteRow(a);
    deals->Remove(10, true);
    w->DeleteRow(c);
    deals->Remove(30, true);
    // The only record gone: row 1 stays, empty.
    EXPECT_EQ(w->Model->rowCount(), 1);
    EXPECT_EQ(Cells(*w, 2), Strings{" "});
    EXPECT_EQ(w->CurItem(), nullptr);
}

TEST_F(GridWindowTest, HeaderClickSortsKeepsTheCurrentRecordAndPlacesNewRows)
{
    for (uint32_t id = 1; id <= 5; ++id)
        Add(deals, id, std::string(1, char('A' + id)), int(id % 3) * 10 + int(id));
    // Values: 1 11, 2 22, 3 3, 4 14, 5 25.
    auto w = Open(nullptr);
    w->sgList->setCurrentIndex(w->Model->index(3, 1)); // record 4
    QHeaderView* header = w->sgList->horizontalHeader();
    const int valueColumn = w->Model->ColumnOfID(4);

    emit header->sectionClicked(valueColumn);
    EXPECT_EQ(Cells(*w, 4), (Strings{"3", "11", "14", "22", "25"}));
    EXPECT_EQ(w->CurItem()->ID(), 4u);
    EXPECT_EQ(Cells(*w, 0), (Strings{"3", "1", "4", "2", "5"})); // positions go with the records

    emit header->sectionClicked(valueColumn); // again: descending
    EXPECT_EQ(Cells(*w, 4), (Strings{"25", "22", "14", "11", "3"}));
    EXPECT_EQ(w->CurItem()->ID(), 4u);

    const struct {
        uint32_t id;
        int value;
        int row;
    } adds[] = {{6, 40, 0}, {7, 1, 6}, {8, 14, 3}}; // equal values: above them
    for (const auto& a : adds) {
        w->AddRow(Add(deals, a.id, "N", a.value));
        EXPECT_EQ(w->Model->RowOf(FindItem(14, a.id)), a.row) << a.id;
        EXPECT_EQ(w->CurItem()->ID(), 4u) << a.id;
    }
    // A reload keeps the user's sort.
    w->Reload();
    EXPECT_EQ(Cells(*w, 4), (Strings{"40", "25", "22", "14", "14", "11", "3", "1"}));
}

TEST_F(GridWindowTest, PagesOfAThousandRecords)
{
    const struct {
        int records, pages;
    } cases[] = {{1000, 1}, {1001, 2}, {2500, 3}};
    uint32_t next = 1;
    int have = 0;
    for (const auto& c : cases) {
        for (; have < c.records; ++have, ++next)
            Add(deals, next, "R", int(next));
        auto w = Open(nullptr);
        EXPECT_EQ(w->PageCount(), c.pages) << c.records;
        EXPECT_EQ(w->PagePanel->isVisibleTo(w.get()), c.pages > 1);
        EXPECT_EQ(w->PageMemo->text().toStdString(), "1 / " + std::to_string(c.pages));
        EXPECT_EQ(w->Model->Records(), 1000);
    }
    auto w = Open(nullptr);
    w->NextBtn->click();
    w->NextBtn->click();
    EXPECT_EQ(w->PageMemo->text().toStdString(), "3 / 3");
    w->NextBtn->click(); // past the last: nothing
    EXPECT_EQ(w->PageIndex(), 2);
    EXPECT_EQ(w->Model->Records(), 500);
    EXPECT_EQ(Cells(*w, 0).front(), "2001");
    EXPECT_EQ(w->Caption(), TWndInfo::Title(14) + ": 2500");
    w->FirstBtn->click();
    EXPECT_EQ(Cells(*w, 0).front(), "1");
    w->LastBtn->click();
    EXPECT_EQ(w->PageIndex(), 2);
    // An add while the last page shows reloads it.
    w->AddRow(Add(deals, 9000, "Z", 1));
    EXPECT_EQ(w->Model->Records(), 501);
}

TEST_F(GridWindowTest, ColumnLayoutIsStoredPerUserTypeAndOwner)
{
    Add(deals, 1, "A", 1);
    TIniFile& ini = host.Ini;
    // Written by hand: the columns 2, 4, 5 shown in the order 5, 2, 4, the
    // second one 77 pixels wide, column 4 hidden.
    const std::string section = "demo14";
    ini.WriteInteger(section, "Pos0", 0);
    ini.WriteInteger(section, "Pos1", 3);
    ini.WriteInteger(section, "Pos2", 1);
    ini.WriteInteger(section, "Pos3", 2);
    ini.WriteInteger(section, "Col2", 77);
    ini.WriteInteger(section, "Vsb4", 1);
    ini.WriteInteger(section, "Vsb5", 0);
    {
        auto w = Open(nullptr);
        EXPECT_EQ(w->LayoutSection(), section);
        QHeaderView* h = w->sgList->horizontalHeader();
        EXPECT_EQ(h->logicalIndex(1), 3);
        EXPECT_EQ(h->logicalIndex(2), 1);
        EXPECT_EQ(h->sectionSize(1), 77);
        EXPECT_TRUE(h->isSectionHidden(2));
        EXPECT_FALSE(h->isSectionHidden(3));
        // The user moves column 2 to the end and widens the number column's
        // neighbour; closing saves.
        h->moveSection(2, 3);
        h->resizeSection(3, 123);
        w->SaveLayout();
        EXPECT_EQ(ini.ReadInteger(section, "Pos3", 0), 1);
        EXPECT_EQ(ini.ReadInteger(section, "Vsb4", 0), 1); // still hidden
        EXPECT_TRUE(h->isSectionHidden(2));
    }
    {
        auto again = Open(nullptr); // "after a restart"
        QHeaderView* h = again->sgList->horizontalHeader();
        EXPECT_EQ(h->logicalIndex(3), 1);
        EXPECT_EQ(h->sectionSize(3), 123);
        EXPECT_TRUE(h->isSectionHidden(2));
    }
    // Another owner or user type has its own section; without "Pos0" the
    // creation order stays and without "Vsb" keys every column shows.
    auto group = Open(deals);
    EXPECT_EQ(group->LayoutSection(), section); // an owner-less group window
    ini.EraseSection(section);
    auto plain = Open(nullptr);
    QHeaderView* h = plain->sgList->horizontalHeader();
    for (int c = 0; c < plain->Model->columnCount(); ++c) {
        EXPECT_EQ(h->logicalIndex(c), c);
        EXPECT_FALSE(h->isSectionHidden(c));
    }
    // Positions that name no column are replaced by the shown order.
    ini.WriteInteger(section, "Pos0", 0);
    ini.WriteInteger(section, "Pos1", 9);
    auto repaired = Open(nullptr);
    EXPECT_EQ(ini.ReadInteger(section, "Pos1", 0), 1);
}

TEST_F(GridWindowTest, AWindowHearsItsGroupUntilItClosesOrTheGroupGoes)
{
    auto w = Open(deals);
    auto all = Open(nullptr);
    auto other = Open(otherDeals);
    Add(deals, 10, "A", 1);
    EXPECT_EQ(Cells(*w, 2), Strings{"A"});
    EXPECT_EQ(Cells(*all, 2), Strings{"A"});

    // Closed, it waits to be destroyed and hears nothing more.
    w->CloseWindow(false);
    ASSERT_TRUE(w->Closing());
    Add(deals, 20, "B", 2);
    EXPECT_EQ(Cells(*w, 2), Strings{"A"});
    EXPECT_EQ(Cells(*all, 2), (Strings{"A", "B"}));

    // A group that goes closes its window; the window over all groups shows
    // what is left; the closed window, destroyed after its group, touches
    // neither.
    delete otherDeals;
    EXPECT_TRUE(other->Closing());
    delete deals;
    EXPECT_EQ(Cells(*all, 2), Strings{" "});
    w.reset();
    other.reset();
    Add(Group(900, 14), 30, "C", 3);
    EXPECT_EQ(Cells(*all, 2), Strings{"C"});
}

TEST_F(GridWindowTest, NoticesWaitWhileTheLoadingDialogShows)
{
    auto* a = Add(deals, 1, "A", 1);
    auto w = Open(nullptr);
    host.Loading = true;
    auto* b = Add(deals, 2, "B", 2);
    w->AddRow(b);
    a->Title = "AA";
    w->ChangeRow(a);
    EXPECT_TRUE(w->ReloadPending());
    EXPECT_EQ(w->Model->Records(), 1);
    w->Reload(); // still loading: nothing either
    EXPECT_EQ(w->Model->Records(), 1);
    host.Loading = false;
    w->Reload();
    EXPECT_FALSE(w->ReloadPending());
    EXPECT_EQ(Cells(*w, 2), (Strings{"AA", "B"}));
}

TEST_F(GridWindowTest, ARecordDestroyedWhileTheLoadingDialogShowsLeavesNoRow)
{
    const TItem* a = Add(deals, 1, "A", 1);
    Add(deals, 2, "B", 2);
    auto w = Open(nullptr);
    ASSERT_EQ(w->Model->Records(), 2);
    host.Loading = true;
    deals->Remove(1, true); // its group drops it; the window hears only a reload
    w->Reload();
    ASSERT_EQ(w->Model->Records(), 1);
    EXPECT_NE(w->Model->ItemAt(0), a);
    EXPECT_EQ(Cells(*w, 2), Strings{"B"});
    host.Loading = false;
    w->Reload();
    EXPECT_EQ(Cells(*w, 0), Strings{"1"});
}

TEST_F(GridWindowTest, RowColoursAndTheCurrentRow)
{
    auto* red = Add(deals, 1, "R", 1);
    red->Colour = 0x0000FF;
    auto* off = Add(deals, 2, "S", 2);
    off->Colour = clSilver;
    auto w = Open(nullptr);
    const auto fg = [&](int row) { return Rgb(w->Model->data(w->Model->index(row, 1), Qt::ForegroundRole)); };
    const auto bg = [&](int row) { return Rgb(w->Model->data(w->Model->index(row, 1), Qt::BackgroundRole)); };
    EXPECT_EQ(fg(1), clDisabledRow); // a disabled record's new row is grey
    EXPECT_EQ(bg(1), clWhite);
    EXPECT_EQ(bg(0), 0x8787FFu);     // current row of a red record, inactive window
    host.Active = w.get();
    w->Activate(true);
    EXPECT_EQ(bg(0), 0x0000FFu);
    EXPECT_EQ(fg(0), clBlack);
    host.NoGradation = true;
    w->ApplyRowColor();
    EXPECT_EQ(fg(0), clWhite);
}

TEST_F(GridWindowTest, UsersWindowFilteredByFirm)
{
    auto* firmA = Add(deals, 500, "FA", 0);
    auto* firmB = Add(deals, 501, "FB", 0);
    const struct {
        uint32_t id;
        TItem* firm;
    } rows[] = {{1, firmA}, {2, firmB}, {3, firmA}};
    for (const auto& r : rows)
        Add<TUserRec>(users, r.id, "U" + std::to_string(r.id), 0, 243)->FirmRecord = r.firm;
    auto w = Open(nullptr, 9, firmA->ID());
    EXPECT_EQ(Cells(*w, 2), (Strings{"U1", "U3"}));
    EXPECT_EQ(w->Caption(), TWndInfo::Title(9) + ": 3"); // every record is counted
}

TEST_F(GridWindowTest, ARecordAddedToAReloadingWindowShowsAtOnce)
{
    Add<TUserRec>(users, 1, "U1", 0, 243);
    auto w = Open(nullptr, 9);
    w->AddRow(Add<TUserRec>(users, 2, "U2", 0, 243));
    EXPECT_EQ(Cells(*w, 2), (Strings{"U1", "U2"}));
    EXPECT_EQ(w->Caption(), TWndInfo::Title(9) + ": 2");
}

TEST_F(GridWindowTest, InstrumentsWindowSetsTheCurrentInstrumentAndAsksForALoad)
{
    auto* first = Add<TInstrRec>(instruments, 1, "I1", 0, 246);
    auto* second = Add<TInstrRec>(instruments, 2, "I2", 0, 246);
    second->Colour = clSilver;
    auto w = Open(nullptr, 4);
    host.Active = w.get();
    w->Activate(true);
    EXPECT_EQ(host.CurInstr, first);
    w->sgList->setCurrentIndex(w->Model->index(1, 1));
    EXPECT_EQ(host.CurInstr, second);

    second->Colour = clBlack; // enabled again
    w->ChangeRow(second);
    EXPECT_EQ(host.InstrumentLoads, 1);
    EXPECT_EQ(w->Model->Row(1).Colour, clBlack); // the current row turns black at once
}

// A column's default width shows its values; a width kept in the layout
// stays as the user left it.
TEST_F(GridWindowTest, DefaultWidthsShowTheValues)
{
    const std::string title = "Treasury bond 2030, coupon 9.5 percent";
    Add(deals, 1, title, 1);
    auto w = Open(deals);
    const QHeaderView* header = w->sgList->horizontalHeader();
    const int column = w->Model->ColumnOfID(2);
    const int needed = w->sgList->fontMetrics().horizontalAdvance(QString::fromStdString(title));
    EXPECT_GE(header->sectionSize(column), needed);
    EXPECT_LE(header->sectionSize(column), 300);

    w->sgList->horizontalHeader()->resizeSection(column, 40);
    w->SaveLayout();
    w = Open(deals);
    EXPECT_EQ(w->sgList->horizontalHeader()->sectionSize(column), 40);
}

// An instrument named as a test wants it.
class TNamedInstr : public TCurInstr {
public:
    TNamedInstr(uint32_t id, TItemGroup* group, const std::string& name, const std::string& extCode)
        : TCurInstr(id, group)
    {
        FName = name;
        ExtCode = extCode;
    }
};

TEST_F(GridWindowTest, PositionsNameTheirInstruments)
{
    for (int type : {48, int(TPosAcc::kObjType)})
        if (!TItemReg::Find(type)) {
            type == 48 ? RegisterItemClass<TCurInstr>() : RegisterItemClass<TPosAcc>();
            TItemReg::FindProto(type)->SetupOptions();
        }
    TItemGroup* bonds = Group(904, 4);
    for (auto [id, name, code] : {std::tuple{1u, "Bond A", "KZ01"}, {2u, "Other", "KZ02"}, {3u, "Bond B", "KZ01"}})
        ASSERT_EQ(bonds->Add(new TNamedInstr(id, bonds, name, code)), 0);
    TItemGroup* positions = Group(905, TPosAcc::kWndType);
    const char* codes[] = {"KZT", "KZT_CLNT", "KZ01", "NONE"};
    for (uint32_t id = 1; id <= 4; ++id) {
        auto* p = static_cast<TPosAcc*>(TItemReg::NewItem(TPosAcc::kObjType, id, positions));
        p->Instr = codes[id - 1];
        ASSERT_EQ(positions->Add(p), 0);
    }
    auto w = Open(positions, TPosAcc::kWndType);
    EXPECT_EQ(Cells(*w, 9), (std::vector<std::string>{"KZT", W1251("KZT (клиентский счет)"), "Bond A / Bond B", ""}));
}

// An instrument whose second command reads "-", as the instruments' own
// does between the order commands and the rest.
class TCommandRec : public TGridRecord<250, 4> {
public:
    using TGridRecord<250, 4>::TGridRecord;
    std::string CmdText(int command) override
    {
        switch (command) {
        case 1: return "Buy";
        case 2: return "-";
        case 3: return "Chart";
        default: return "";
        }
    }
    void DoCommand(int command) override
    {
        if (command == 3)
            throw Exception("Empty mask in TLetter::ProcChgAction()");
    }
};

// Remembers the boxes shown.
class TSeenBoxes : public TUserDialogs {
public:
    int ShowMessageBox(const std::string& text, const std::string&, int) override
    {
        Texts.push_back(text);
        return IDOK;
    }
    std::vector<std::string> Texts;
};

TEST_F(GridWindowTest, ACommandReadingADashIsADividingLineOfTheItemMenu)
{
    static const bool registered = [] {
        RegisterItemClass<TCommandRec>();
        TItemReg::FindProto(250)->SetupOptions();
        return true;
    }();
    ASSERT_TRUE(registered);
    Add<TCommandRec>(instruments, 1, "I1", 0, 250);
    auto w = Open(nullptr, 4);
    host.Active = w.get();
    w->Activate(true);
    w->sgList->setCurrentIndex(w->Model->index(0, 1));
    w->SetupItemMenu(w->ItemMenu());
    const auto other = [&](int c) { return w->ItemMenu()->findChild<QAction*>("MM1Other" + QString::number(c)); };
    ASSERT_NE(other(2), nullptr);
    EXPECT_TRUE(other(2)->isVisible());
    EXPECT_TRUE(other(2)->isSeparator());
    EXPECT_FALSE(other(1)->isSeparator());
    EXPECT_EQ(other(1)->text().section('\t', 0, 0), "Buy");
    EXPECT_EQ(other(3)->text().section('\t', 0, 0), "Chart");
    EXPECT_FALSE(other(4)->isVisible());

    // A command that fails is shown to the user; the program goes on.
    TSeenBoxes boxes;
    SetUserDialogs(&boxes);
    other(3)->trigger();
    SetUserDialogs(nullptr);
    EXPECT_EQ(boxes.Texts, std::vector<std::string>{"Empty mask in TLetter::ProcChgAction()"});
}

// A deal that writes down the window group its add command is given.
class TAddedDeal : public TGridRecord<251, 14> {
public:
    using TGridRecord<251, 14>::TGridRecord;
    void AddItem(int64_t windowGID) override { Added.push_back(windowGID); }
    static inline std::vector<int64_t> Added;
};

// The add command acts in the group of the window the user runs it in, and
// only while that window is the active one; a window over all deals offers
// no add command.
TEST_F(GridWindowTest, TheAddCommandIsGivenTheActiveWindowsGroup)
{
    static const bool registered = [] {
        RegisterItemClass<TAddedDeal>();
        TItemReg::FindProto(251)->SetupOptions();
        return true;
    }();
    ASSERT_TRUE(registered);
    Add<TAddedDeal>(deals, 1, "D1", 0, 251);
    Add<TAddedDeal>(otherDeals, 2, "D2", 0, 251);
    auto one = Open(deals), other = Open(otherDeals), all = Open(nullptr);
    // Whether the window's menu offers the command; the command runs either way.
    const auto add = [](TMDIChild& w) {
        w.sgList->setCurrentIndex(w.Model->index(0, 1));
        w.SetupItemMenu(w.ItemMenu());
        QAction* item = w.ItemMenu()->findChild<QAction*>("MM1Add");
        w.AddClick();
        return item && item->isVisible() && item->isEnabled();
    };
    TAddedDeal::Added.clear();
    host.Active = one.get();
    EXPECT_TRUE(add(*one));
    EXPECT_FALSE(add(*other)) << "a window not active";
    host.Active = other.get();
    EXPECT_TRUE(add(*other));
    host.Active = all.get();
    EXPECT_FALSE(add(*all));
    EXPECT_EQ(TAddedDeal::Added, (std::vector<int64_t>{900, kNoGridWindow, 901, 0}));
}

} // namespace

}  // namespace
}  // namespace mdi_child_test
