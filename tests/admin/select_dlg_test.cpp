// The choice of the instruments followed, over the small market tree: what
// the two trees show after the user's moves, and which instruments OK
// leaves active.
#include "market_tree.h"

#include "admin/select_dlg.h"
#include "core/model/wnd_info.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include <cstdlib>
#include <functional>

namespace select_dlg_test {
namespace {

using namespace market_tree;

namespace {

// The tree as text: each node's name, its children in brackets.
std::string Dump(const QTreeWidgetItem* node)
{
    // Recursion writes a leaf as its bare name and a node with children as name and brackets, so a
    // group GRP holding two bonds reads GRP(BOND2,BOND1). The order is that of the tree, which
    // lets the tests check positions as well as contents.
    std::string text = node->text(0).toStdString();
    if (node->childCount() > 0) {
        text += "(";
        for (int i = 0; i < node->childCount(); ++i)
            text += (i ? "," : "") + Dump(node->child(i));
        text += ")";
    }
    return text;
}

std::string Dump(const QTreeWidget* tree)
{
    // Top nodes are separated by a space, and a tree without nodes gives the empty string that the
    // cases expect when nothing is selected.
    std::string text;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        text += (i ? " " : "") + Dump(tree->topLevelItem(i));
    return text;
}

// The available tree's node of that name.
QTreeWidgetItem* Node(QTreeWidget* tree, const char* name)
{
    // Without the recursive flag only the top nodes would be searched, and the instruments lie
    // deeper. The first match is taken, so the names have to be unique in the tree.
    const auto found = tree->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.front();
}

class SelectDlgTest : public MarketTreeTest {
protected:
    // Runs the dialog; the step plays the user and ends with a button.
    int Run(const std::function<void(TSelectDlg&)>& step)
    {
        TSelectDlg dlg;
        // The timer is set before ShowModal blocks and fires inside its event loop, so the step
        // works on the open dialog. The references it captures stay valid because this method does
        // not return before the dialog does.
        QTimer::singleShot(0, [&] {
            start = Dump(dlg.TreeView2);
            step(dlg);
            // Read after the step has pressed its button, while the dialog object still exists.
            // After a cancel it therefore still shows the user's moves.
            end = Dump(dlg.TreeView2);
        });
        return dlg.ShowModal();
    }
    std::string Active() const
    {
        std::string ids;
        // The list may be null, and the result is then empty. The IDs come in the list's own
        // order, so the full set reads "7,5,4".
        TWndInfo* list = TWndInfo::Get(4, false);
        for (int i = 0; list && i < list->Count(); ++i)
            if (list->Item(i)->Active())
                ids += (ids.empty() ? "" : ",") + std::to_string(list->Item(i)->ID());
        return ids;
    }
    void Activate(std::initializer_list<uint32_t> ids)
    {
        for (uint32_t id : ids)
            FindItem(4, id)->SetActive(true);
    }
    // Written by Run and read by the test afterwards. They hold the selected tree before and after
    // the step.
    std::string start, end;
};

} // namespace

TEST_F(SelectDlgTest, MovesBetweenTheTrees)
{
    // One row gives the instruments active beforehand, the user's moves and what must follow. The
    // result is 1 for OK and 2 for cancel.
    struct TCase {
        const char* Name;
        std::initializer_list<uint32_t> Active;
        std::function<void(TSelectDlg&)> Step;
        int Result;
        const char* Start;  // the selected tree as the dialog opens
        const char* End;    // after the step
        const char* Follows; // the active instruments afterwards
    } const cases[] = {
        {"nothing active, OK", {}, [](TSelectDlg& d) { d.OKBtn->click(); }, 1, "", "", ""},
        {"add all, OK", {}, [](TSelectDlg& d) { d.AddAllBtn->click(); d.OKBtn->click(); }, 1, "",
         "MKT(SEC(GR2(BOND3),GRP(BOND2,BOND1)))", "7,5,4"},
        {"removing the last instrument prunes its owners", {7},
         [](TSelectDlg& d) {
             // BOND3 is the only node under GR2, so its removal also empties GR2, SEC and MKT, and
             // the selected tree ends up with no nodes.
             d.TreeView2->setCurrentItem(Node(d.TreeView2, "BOND3"));
             d.RemBtn->click();
             d.OKBtn->click();
         },
         1, "MKT(SEC(GR2(BOND3)))", "", ""},
        {"removing one of two keeps the group", {4, 5},
         [](TSelectDlg& d) {
             // BOND2 remains under GRP, so the group and its owners stay, and only ID 5 is left
             // active.
             d.TreeView2->setCurrentItem(Node(d.TreeView2, "BOND1"));
             d.RemBtn->click();
             d.OKBtn->click();
         },
         1, "MKT(SEC(GRP(BOND2,BOND1)))", "MKT(SEC(GRP(BOND2)))", "5"},
        {"a partly selected sector added again comes whole", {5},
         [](TSelectDlg& d) {
             // SEC already stands in the selected tree with BOND2 alone. Adding it again fills in
             // the other bonds without a second SEC or BOND2.
             d.TreeView1->setCurrentItem(Node(d.TreeView1, "SEC"));
             d.AddBtn->click();
             d.OKBtn->click();
         },
         1, "MKT(SEC(GRP(BOND2)))", "MKT(SEC(GR2(BOND3),GRP(BOND2,BOND1)))", "7,5,4"},
        {"what is added goes in the available tree's order", {5},
         [](TSelectDlg& d) {
             // BOND1 is added before BOND3, yet GR2(BOND3) comes first in the result, as it does
             // in the available tree.
             d.TreeView1->setCurrentItem(Node(d.TreeView1, "BOND1"));
             d.AddBtn->click();
             d.TreeView1->setCurrentItem(Node(d.TreeView1, "BOND3"));
             d.AddBtn->click();
             d.OKBtn->click();
         },
         1, "MKT(SEC(GRP(BOND2)))", "MKT(SEC(GR2(BOND3),GRP(BOND2,BOND1)))", "7,5,4"},
        {"remove all, cancel", {4, 7},
         [](TSelectDlg& d) { d.RemAllBtn->click(); d.CancelBtn->click(); }, 2,
         "MKT(SEC(GR2(BOND3),GRP(BOND1)))", "", "7,4"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TWndInfo* list = TWndInfo::Get(4, false);
        // The active flags belong to the instruments and not to the dialog, so those left by the
        // previous case are cleared first.
        for (int i = 0; list && i < list->Count(); ++i)
            list->Item(i)->SetActive(false);
        Activate(c.Active);
        EXPECT_EQ(Run(c.Step), c.Result);
        EXPECT_EQ(start, c.Start);
        EXPECT_EQ(end, c.End);
        // The dialog's choice reaches the instruments only through OK. In the cancelled case the
        // tree is already empty, but 7 and 4 stay active.
        EXPECT_EQ(Active(), c.Follows);
    }
}

TEST_F(SelectDlgTest, TheAvailableTreeIsTheWholeMarket)
{
    std::string available;
    Run([&](TSelectDlg& d) {
        available = Dump(d.TreeView1);
        d.CancelBtn->click();
    });
    EXPECT_EQ(available, "MKT(SEC(GR2(BOND3),GRP(BOND2,BOND1)))") << "in group order";
}

// The picture for the documentation, taken by scripts/pictures.sh only (it
// checks nothing): VELT_INSTR_SCREENSHOTS names the folder.
TEST_F(SelectDlgTest, DISABLED_Picture)
{
    const char* folder = std::getenv("VELT_INSTR_SCREENSHOTS");
    if (!folder)
        GTEST_SKIP() << "VELT_INSTR_SCREENSHOTS not set";
    // One active instrument keeps the selected tree from being empty in the picture.
    Activate({5});
    Run([&](TSelectDlg& d) {
        d.TreeView1->expandAll();
        d.TreeView2->expandAll();
        d.grab().save(QString(folder) + "/select_dlg.png");
        d.CancelBtn->click();
    });
}

TEST(SelectDlg, WithoutInstrumentsNothingOpens)
{
    // A plain TEST without the market set-up. ShowModal must return 3 by itself, since no step is
    // waiting to press a button.
    TSelectDlg dlg;
    EXPECT_EQ(dlg.ShowModal(), 3);
}

}  // namespace
}  // namespace select_dlg_test
