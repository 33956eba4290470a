/*
 * Two trees are filled from the records, edited by the user, and written back as active flags.
 * ShowModal fills the left tree from the markets downward and the right one from the instruments
 * already active, then runs the dialog and calls Activate only for result 1. Buttons and double
 * clicks change tree nodes alone, so cancelling leaves the records as they were. A node carries
 * its record as a raw pointer in Qt::UserRole; that pointer matches a record between the two
 * trees.
 */
#include "admin/select_dlg.h"

#include "core/model/item.h"
#include "core/model/item_group.h"
#include "core/model/wnd_info.h"
#include "core/texts/texts.h"
#include "platform/codepage.h"
#include "records/market/instr_owner.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <functional>
#include <unordered_set>

namespace {

constexpr uint32_t kSelectDlgMarketsGID = 2;
constexpr int kInstrumentsType = 4;
constexpr int kCaption = 544, kAvailable = 438, kSelected = 439, kAddAll = 545, kAdd = 546, kRemove = 547,
              kRemoveAll = 548;

QString text(int number) { return codepage::FromCp1251(Str(number)); }

TItem* recordOf(const QTreeWidgetItem* node)
{
    return node ? static_cast<TItem*>(node->data(0, Qt::UserRole).value<void*>()) : nullptr;
}

QTreeWidgetItem* nodeOf(TItem* record)
{
    // The node has no parent yet; the tree or node it is inserted into becomes its owner.
    auto* node = new QTreeWidgetItem({codepage::FromCp1251(record->Name())});
    // Stored as a TItem pointer turned into void*, the same type recordOf casts back to. Storing a
    // pointer of a derived class directly could give a wrong address on the way back.
    node->setData(0, Qt::UserRole, QVariant::fromValue(static_cast<void*>(record)));
    return node;
}

// A node of the selected tree like an available one, without its children.
QTreeWidgetItem* single(const QTreeWidgetItem* node)
{
    auto* copy = new QTreeWidgetItem({node->text(0)});
    copy->setData(0, Qt::UserRole, node->data(0, Qt::UserRole));
    return copy;
}

// Counts the parents above a node, so a market is at 0, a sector at 1, a group at 2 and an
// instrument at 3. The node must not be null.
int levelOf(const QTreeWidgetItem* node)
{
    int level = 0;
    for (; node->parent(); node = node->parent())
        ++level;
    return level;
}

// The records of the level below the record, in group order.
std::vector<TItem*> childRecords(TItem* record)
{
    // Stays empty for a record that is no TInstrOwner or has no child group, which is what ends
    // the recursion in FillAvailable.
    std::vector<TItem*> items;
    auto* owner = dynamic_cast<TInstrOwner*>(record);
    if (TItemGroup* group = owner ? owner->ChildGroup() : nullptr)
        for (int i = 0; i < group->GetCount(); ++i)
            items.push_back(group->Item(i));
    return items;
}

} // namespace

TSelectDlg::TSelectDlg(QWidget* owner)
    : QDialog(owner),
      L_Available(new QLabel(this)),
      L_Selected(new QLabel(this)),
      TreeView1(new QTreeWidget(this)),
      TreeView2(new QTreeWidget(this)),
      AddAllBtn(new QPushButton(this)),
      AddBtn(new QPushButton(this)),
      RemBtn(new QPushButton(this)),
      RemAllBtn(new QPushButton(this)),
      OKBtn(new QPushButton("OK", this)),
      CancelBtn(new QPushButton("Cancel", this)),
      HelpBtn(new QPushButton("Help", this))
{
    setObjectName("SelectDlg");
    for (auto [widget, name] : std::initializer_list<std::pair<QWidget*, const char*>>{
             {TreeView1, "TreeView1"}, {TreeView2, "TreeView2"}, {AddAllBtn, "AddAllBtn"}, {AddBtn, "AddBtn"},
             {RemBtn, "RemBtn"}, {RemAllBtn, "RemAllBtn"}, {OKBtn, "OKBtn"}, {CancelBtn, "CancelBtn"},
             {HelpBtn, "HelpBtn"}, {L_Available, "L_Available"}, {L_Selected, "L_Selected"}})
        widget->setObjectName(name);
    for (QTreeWidget* tree : {TreeView1, TreeView2}) {
        tree->setHeaderHidden(true);
        // Put works out insert positions by itself to follow the order of the available tree;
        // sorting would override them.
        tree->setSortingEnabled(false);
        tree->setMinimumSize(240, 320);
    }
    auto* moves = new QVBoxLayout;
    moves->addStretch();
    for (QPushButton* b : {AddAllBtn, AddBtn, RemBtn, RemAllBtn})
        moves->addWidget(b);
    moves->addStretch();
    auto* grid = new QGridLayout;
    grid->addWidget(L_Available, 0, 0);
    grid->addWidget(L_Selected, 0, 2);
    grid->addWidget(TreeView1, 1, 0);
    grid->addLayout(moves, 1, 1);
    grid->addWidget(TreeView2, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* b : {OKBtn, CancelBtn, HelpBtn})
        buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    OKBtn->setDefault(true);

    connect(OKBtn, &QPushButton::clicked, this, [this] { done(1); });
    connect(CancelBtn, &QPushButton::clicked, this, [this] { done(2); });
    connect(AddAllBtn, &QPushButton::clicked, this, &TSelectDlg::AddAllBtnClick);
    connect(AddBtn, &QPushButton::clicked, this, &TSelectDlg::AddBtnClick);
    connect(RemBtn, &QPushButton::clicked, this, &TSelectDlg::RemBtnClick);
    connect(RemAllBtn, &QPushButton::clicked, this, &TSelectDlg::RemAllBtnClick);
    connect(TreeView1, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* node) { Add(node); });
    connect(TreeView2, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* node) { Remove(node); });
}

int TSelectDlg::ShowModal()
{
    // Answers 3 before a text or a tree is touched when there is no instrument to choose.
    TWndInfo* instruments = TWndInfo::Get(kInstrumentsType, false);
    if (!instruments || instruments->Count() == 0)
        return 3;
    setWindowTitle(text(kCaption));
    L_Available->setText(text(kAvailable));
    L_Selected->setText(text(kSelected));
    AddAllBtn->setText(text(kAddAll));
    AddBtn->setText(text(kAdd));
    RemBtn->setText(text(kRemove));
    RemAllBtn->setText(text(kRemoveAll));
    FillAvailable();
    FillSelected();
    AddAllBtn->setFocus();
    const int result = exec();
    // Cancel gives 2, and Esc gives QDialog's own 0; neither changes a record.
    if (result == 1)
        Activate();
    return result;
}

void TSelectDlg::FillAvailable()
{
    TreeView1->clear();
    TItemGroup* markets = TItemGroup::Find(kSelectDlgMarketsGID);
    // A std::function, since the lambda has to call itself by name; it adds the whole subtree of a
    // record, depth first.
    const std::function<void(QTreeWidgetItem*, TItem*)> below = [&below](QTreeWidgetItem* node, TItem* record) {
        for (TItem* child : childRecords(record)) {
            QTreeWidgetItem* childNode = nodeOf(child);
            node->addChild(childNode);
            below(childNode, child);
        }
    };
    for (int i = 0; markets && i < markets->GetCount(); ++i) {
        QTreeWidgetItem* node = nodeOf(markets->Item(i));
        TreeView1->addTopLevelItem(node);
        below(node, markets->Item(i));
        node->setExpanded(false);
    }
    // In an empty tree topLevelItem(0) is null and no node becomes current, a case AddBtnClick
    // checks for.
    TreeView1->setCurrentItem(TreeView1->topLevelItem(0));
}

void TSelectDlg::FillSelected()
{
    TreeView2->clear();
    TWndInfo* instruments = TWndInfo::Get(kInstrumentsType, false);
    // Only the last group, sector and market are remembered, so instruments of one group share a
    // node when they stand together in the list. Of two instruments in one group and a third in
    // another group of the same sector, the first makes all three parents, the second none and the
    // third only a group node.
    TItem *market = nullptr, *sector = nullptr, *group = nullptr;
    QTreeWidgetItem *marketNode = nullptr, *sectorNode = nullptr, *groupNode = nullptr;
    for (int i = 0; instruments && i < instruments->Count(); ++i) {
        auto* instrument = dynamic_cast<TInstrOwner*>(instruments->Item(i));
        if (!instrument || !instrument->Active())
            continue;
        TInstrOwner* g = instrument->Owner();
        TInstrOwner* s = g ? g->Owner() : nullptr;
        TInstrOwner* m = s ? s->Owner() : nullptr;
        // Without a complete chain of group, sector and market the instrument has no place in the
        // tree.
        if (!m)
            continue;
        // A sector and a market get their node once, however many of their
        // groups follow one another.
        if (g != group) {
            if (s != sector) {
                if (m != market) {
                    marketNode = nodeOf(m);
                    TreeView2->addTopLevelItem(marketNode);
                    market = m;
                }
                sectorNode = nodeOf(s);
                marketNode->addChild(sectorNode);
                sector = s;
            }
            groupNode = nodeOf(g);
            sectorNode->addChild(groupNode);
            group = g;
        }
        QTreeWidgetItem* node = nodeOf(instrument);
        groupNode->addChild(node);
        TreeView2->setCurrentItem(node);
    }
}

QTreeWidgetItem* TSelectDlg::FindSelected(const TItem* record) const
{
    // Walks the whole tree and compares pointers, which supposes that a record stands there at
    // most once. Put looks before it creates, and Add removes the old node first, to keep it so.
    for (QTreeWidgetItemIterator it(TreeView2); *it; ++it)
        if (recordOf(*it) == record)
            return *it;
    return nullptr;
}

QTreeWidgetItem* TSelectDlg::Put(QTreeWidgetItem* node)
{
    if (QTreeWidgetItem* found = FindSelected(recordOf(node)))
        return found;
    // Climbs until an ancestor is already selected or the top is reached, then creates the missing
    // nodes on the way back down.
    QTreeWidgetItem* parent = node->parent() ? Put(node->parent()) : nullptr;
    // After the nearest earlier sibling that is selected, else first.
    const int at = node->parent() ? node->parent()->indexOfChild(node) : TreeView1->indexOfTopLevelItem(node);
    // Zero also means that no earlier sibling was found yet, since a found one gives at least 1.
    // With A, B, C, D available and A and D selected, putting C skips B, finds A at 0 and inserts
    // at 1, giving A, C, D.
    int position = 0;
    for (int i = at - 1; i >= 0 && position == 0; --i) {
        QTreeWidgetItem* sibling = node->parent() ? node->parent()->child(i) : TreeView1->topLevelItem(i);
        if (QTreeWidgetItem* chosen = FindSelected(recordOf(sibling)); chosen && chosen->parent() == parent)
            position = (parent ? parent->indexOfChild(chosen) : TreeView2->indexOfTopLevelItem(chosen)) + 1;
    }
    QTreeWidgetItem* created = single(node);
    if (parent)
        parent->insertChild(position, created);
    else
        TreeView2->insertTopLevelItem(position, created);
    return created;
}

void TSelectDlg::Add(QTreeWidgetItem* node)
{
    if (!node)
        return;
    // Part of the subtree may be selected already, and the copying below adds children without
    // looking for them. Removing the old node first prevents doubles; Put then restores ancestors
    // that went with it.
    if (QTreeWidgetItem* there = FindSelected(recordOf(node)))
        Remove(there);
    QTreeWidgetItem* copy = Put(node);
    TreeView2->setCurrentItem(copy);
    const std::function<void(QTreeWidgetItem*, QTreeWidgetItem*)> below = [&](QTreeWidgetItem* from,
                                                                              QTreeWidgetItem* to) {
        for (int i = 0; i < from->childCount(); ++i) {
            QTreeWidgetItem* child = single(from->child(i));
            to->addChild(child);
            TreeView2->setCurrentItem(child);
            below(from->child(i), child);
        }
    };
    below(node, copy);
}

void TSelectDlg::Remove(QTreeWidgetItem* node)
{
    while (node) {
        // Read before the delete, which also takes the node out of its parent's children. Removing
        // the only instrument of a group deletes the group too, then its sector and market if each
        // is left empty in turn.
        QTreeWidgetItem* parent = node->parent();
        delete node;
        node = parent && parent->childCount() == 0 ? parent : nullptr;
    }
}

void TSelectDlg::AddAllBtnClick()
{
    // With nothing available the selected tree stays as it is; otherwise it is emptied first and
    // rebuilt market by market.
    if (TreeView1->topLevelItemCount() > 0) {
        RemAllBtnClick();
        for (int i = 0; i < TreeView1->topLevelItemCount(); ++i)
            Add(TreeView1->topLevelItem(i));
    }
    OKBtn->setFocus();
}

void TSelectDlg::AddBtnClick()
{
    if (QTreeWidgetItem* node = TreeView1->currentItem())
        Add(node);
    OKBtn->setFocus();
}

void TSelectDlg::RemBtnClick()
{
    if (QTreeWidgetItem* node = TreeView2->currentItem())
        Remove(node);
    OKBtn->setFocus();
}

void TSelectDlg::RemAllBtnClick()
{
    // Index 0 is asked for anew each time because a removal moves the next market there.
    while (TreeView2->topLevelItemCount() > 0)
        Remove(TreeView2->topLevelItem(0));
    OKBtn->setFocus();
}

void TSelectDlg::Activate()
{
    // Records that went while the dialog was open are no longer in the
    // instruments list: only the list's own are touched.
    TWndInfo* instruments = TWndInfo::Get(kInstrumentsType, false);
    std::unordered_set<const TItem*> live;
    for (int i = 0; instruments && i < instruments->Count(); ++i) {
        live.insert(instruments->Item(i));
        instruments->Item(i)->SetActive(false);
    }
    // Only nodes at level 3 or deeper are instruments; the markets, sectors and groups above them
    // are not activated. The stored pointer is looked up in the live set before it is used, so the
    // order of the two conditions matters.
    for (QTreeWidgetItemIterator it(TreeView2); *it; ++it)
        if (levelOf(*it) >= 3 && live.count(recordOf(*it)))
            recordOf(*it)->SetActive(true);
}
