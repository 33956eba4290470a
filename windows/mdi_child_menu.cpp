// The grid window's item actions: its menu and context menu, the commands of
// the current record, and the keys of the grid.
#include "windows/mdi_child.h"

#include "core/log/msgbox.h"
#include "core/model/item.h"
#include "core/model/item_group.h"
#include "core/model/session_values.h"
#include "core/model/wnd_info.h"
#include "core/texts/texts.h"
#include "platform/codepage.h"
#include "records/deals/deal.h"
#include "records/users/user.h"
#include "core/model/cur_user.h"
#include "windows/child_host.h"

#include <QAction>
#include <QMenu>
#include <QShortcut>

namespace {

QString mdiChildMenuQ(const std::string& cp1251) { return codepage::FromCp1251(cp1251); }

// Item indexes, the same in both menus.
enum : int {
    kDef = 0,
    kBrk0 = 1,
    kSubWin = 2,
    kBrk1 = 3,
    kOther1 = 4, // commands 1 to 18 at 4 to 21
    kBrk2 = 22,
    kAdd = 23,
    kDel = 24,
    kHelp = 25,
    kBrk9 = 26,
    kOpt = 27,
};
constexpr int kCommands = 18;
constexpr int kSubWindows = 10;
constexpr int kDealsType = 14;
constexpr int kUsersType = 9;
constexpr int kFavouriteCommand = 18;

// The users window's own rules: the password extension (7) and setting a
// password (9) as the user record decides; command 8 for staff only in an
// SSL session, for a broker's administrator only on the own firm's users.
bool userCommandEnabled(TItem& record, int command)
{
    auto* user = dynamic_cast<TUser*>(&record);
    if (!user)
        return true;
    if (command == 8) {
        if (IsRootOrOperUser())
            return Session().SessionKind == 1;
        return IsBrokUser() && user->IsOwnFirm(Session().CurUserFirmID) && IsBrokAdmin();
    }
    return user->CommandEnabled(command);
}

// The keys each item shows; the window's shortcuts carry them.
QKeySequence itemKeys(int index)
{
    if (index == kDef)
        return QKeySequence(Qt::CTRL | Qt::Key_Return);
    if (index >= kOther1 && index < kOther1 + 10)
        return QKeySequence(Qt::CTRL | (Qt::Key_0 + (index - kOther1 + 1) % 10));
    switch (index) {
    case kAdd: return QKeySequence(Qt::Key_Insert);
    case kDel: return QKeySequence(Qt::Key_Delete);
    case kHelp: return QKeySequence(Qt::Key_F1);
    case kOpt: return QKeySequence(Qt::ALT | Qt::Key_Return);
    default: return {};
    }
}

void caption(QAction* a, const QString& text, const QKeySequence& keys)
{
    a->setText(keys.isEmpty() ? text : text + '\t' + keys.toString(QKeySequence::NativeText));
}

} // namespace

void TMDIChild::buildItemMenus()
{
    buildItemMenu(FMM1, "MM1");
    buildItemMenu(FPM1, "PM1");
    FPM1.Menu->setDefaultAction(FPM1.Items[kDef]);
    connect(FMM1.Menu, &QMenu::aboutToShow, this, [this] { SetupItemMenu(FMM1.Menu); });

    // The keys work in the whole window.  F1 stays the main window's context
    // help, which answers for the active grid window.
    auto key = [this](QKeySequence keys, std::function<void()> run) {
        auto* s = new QShortcut(keys, this);
        s->setContext(Qt::WidgetWithChildrenShortcut);
        connect(s, &QShortcut::activated, this, std::move(run));
    };
    for (int index : {int(kDef), int(kAdd), int(kDel), int(kOpt)})
        key(itemKeys(index), [this, index] { runKey(index); });
    key(QKeySequence(Qt::CTRL | Qt::Key_Enter), [this] { runKey(kDef); });
    key(QKeySequence(Qt::ALT | Qt::Key_Enter), [this] { runKey(kOpt); });
    for (int c = 0; c < 10; ++c)
        key(itemKeys(kOther1 + c), [this, c] { runKey(kOther1 + c); });
    for (int i = 0; i < kSubWindows; ++i)
        key(QKeySequence(Qt::ALT | (Qt::Key_0 + (i + 1) % 10)), [this, i] {
            SetupItemMenu(FMM1.Menu);
            if (FMM1.SubWin[i]->isEnabled())
                OpenSubWindow(i);
        });
    // F4 in the favourites window switches every instrument it shows active.
    key(QKeySequence(Qt::Key_F4), [this] {
        if (FGID != FavouritesGID)
            return;
        std::vector<TItem*> shown;
        ForEachItem([&shown](TItem* item) { shown.push_back(item); });
        for (TItem* item : shown)
            item->SetActive(1);
    });
    for (char trade : {'*', '-', '/'}) {
        const int k = trade == '*' ? Qt::Key_Asterisk : trade == '-' ? Qt::Key_Minus : Qt::Key_Slash;
        key(QKeySequence(Qt::KeypadModifier | k), [this, trade] { FHost.TradingKey(trade); });
    }

    sgList->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(sgList, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { showContextMenu(pos); });
    connect(sgList, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        if (index.isValid())
            DefaultAction();
    });
    setItemMenuTexts();
}

void TMDIChild::buildItemMenu(TItemMenu& m, const char* prefix)
{
    m.Menu = new QMenu(this);
    m.Menu->setObjectName(QString::fromLatin1(prefix) + "Item");
    auto named = [prefix](const char* name) { return QString::fromLatin1(prefix) + name; };
    for (int i = 0; i < 28; ++i) {
        const bool brk = i == kBrk0 || i == kBrk1 || i == kBrk2 || i == kBrk9;
        QAction* a = brk ? m.Menu->addSeparator() : m.Menu->addAction(QString());
        m.Items[size_t(i)] = a;
        if (i >= kOther1 && i < kOther1 + kCommands) {
            const int c = i - kOther1 + 1;
            a->setObjectName(named("Other") + QString::number(c));
            a->setVisible(false);
            // Command 18 with the sheets offered runs from its sub-menu.
            connect(a, &QAction::triggered, this, [this, a, c] {
                if (!a->menu())
                    RunCommand(c);
            });
        }
    }
    m.Sheets = new QMenu(m.Menu);
    m.Sheets->setObjectName(named("Other18Sheets"));
    m.Items[kDef]->setObjectName(named("Def"));
    m.Items[kAdd]->setObjectName(named("Add"));
    m.Items[kDel]->setObjectName(named("Del"));
    m.Items[kHelp]->setObjectName(named("Help"));
    m.Items[kOpt]->setObjectName(named("Opt"));
    connect(m.Items[kDef], &QAction::triggered, this, [this] { DefaultAction(); });
    connect(m.Items[kAdd], &QAction::triggered, this, [this] { AddClick(); });
    connect(m.Items[kDel], &QAction::triggered, this, [this] { DelClick(); });
    connect(m.Items[kOpt], &QAction::triggered, this, [this] { OptClick(); });
    // Help is the main window's context help, reached through F1.
    m.Items[kHelp]->setEnabled(false);
    auto* sub = new QMenu(m.Menu);
    m.Items[kSubWin]->setMenu(sub);
    m.Items[kSubWin]->setObjectName(named("SubWin"));
    for (int i = 0; i < kSubWindows; ++i) {
        QAction* a = sub->addAction(QString());
        a->setObjectName(named("SubWin") + QString::number((i + 1) % 10));
        connect(a, &QAction::triggered, this, [this, i] { OpenSubWindow(i); });
        m.SubWin[size_t(i)] = a;
    }
}

void TMDIChild::setItemMenuTexts()
{
    FMM1.Menu->setTitle(mdiChildMenuQ(TWndInfo::ElementName(Type())));
    for (TItemMenu* m : {&FMM1, &FPM1}) {
        caption(m->Items[kSubWin], mdiChildMenuQ(Str(147)), {});
        caption(m->Items[kAdd], mdiChildMenuQ(Str(148)), itemKeys(kAdd));
        caption(m->Items[kDel], mdiChildMenuQ(Str(149)), itemKeys(kDel));
        caption(m->Items[kHelp], mdiChildMenuQ(Str(140)), itemKeys(kHelp));
        caption(m->Items[kOpt], mdiChildMenuQ(Str(150)), itemKeys(kOpt));
    }
}

void TMDIChild::SetupItemMenu(QMenu* menu)
{
    TItemMenu& m = menu == FPM1.Menu ? FPM1 : FMM1;
    auto item = [&m](int i) { return m.Items[size_t(i)]; };
    const int n = ItemCount();
    TItem* r = CurItem();
    try {
        if (n == 0)
            for (int i = kDef; i < kBrk2; ++i)
                item(i)->setVisible(false);
        const std::string def = r ? r->ChildCaption() : std::string();
        const bool hasDef = n >= 1 && !def.empty();
        item(kDef)->setVisible(hasDef);
        item(kDef)->setEnabled(hasDef);
        if (hasDef)
            caption(item(kDef), mdiChildMenuQ(def), itemKeys(kDef));
        item(kBrk0)->setVisible(hasDef);

        const int k = r ? std::min(r->ChildGroupCount(), kSubWindows) : 0;
        item(kSubWin)->setVisible(k > 0);
        item(kSubWin)->setEnabled(k > 0);
        item(kBrk1)->setVisible(k > 0);
        for (int i = 0; i < kSubWindows; ++i) {
            TItemGroup* group = i < k ? r->ChildGroup(i) : nullptr;
            m.SubWin[size_t(i)]->setVisible(group != nullptr);
            m.SubWin[size_t(i)]->setEnabled(group != nullptr);
            if (group)
                caption(m.SubWin[size_t(i)], mdiChildMenuQ(TWndInfo::Title(group->WndType())),
                        QKeySequence(Qt::ALT | (Qt::Key_0 + (i + 1) % 10)));
        }

        bool anyCommand = false;
        for (int c = 1; c <= kCommands; ++c) {
            QAction* a = item(kOther1 + c - 1);
            if (!r) {
                if (c <= 11)
                    a->setVisible(false);
                continue;
            }
            const std::string text = r->CmdText(c);
            a->setVisible(!text.empty());
            // A command whose text is "-" is a dividing line between the
            // commands, not an item of its own.
            a->setSeparator(text == "-");
            if (!text.empty() && text != "-")
                caption(a, mdiChildMenuQ(text), itemKeys(kOther1 + c - 1));
            bool enabled = true;
            // The signed deal reports need an SSL session and the first
            // full update over, and are for participants only.
            if (r->WndType() == kDealsType && (c == 3 || c == 4))
                enabled = Session().SessionKind != 0 && !TItemGroup::InFirstUpdate() && !IsRootOrOperUser();
            else if (r->WndType() == kUsersType)
                enabled = userCommandEnabled(*r, c);
            a->setEnabled(enabled);
            if (c == kFavouriteCommand && FGID != FavouritesGID && !text.empty())
                offerSheets(m, *r);
            anyCommand = anyCommand || (c <= 11 && !text.empty());
        }
        item(kBrk2)->setVisible(anyCommand);
    } catch (const std::exception&) {
        // The menu shows what was built.
    }

    const bool add = TWndInfo::CanAdd(FList, WindowGID());
    const bool del = TWndInfo::CanDelete(FList) && n > 0;
    item(kAdd)->setVisible(add);
    item(kAdd)->setEnabled(add);
    item(kDel)->setVisible(del);
    item(kDel)->setEnabled(del);
    item(kBrk9)->setVisible(add || del);
    item(kOpt)->setEnabled(n > 0);
}

// Command 18 of a record not yet a favourite offers the favourites sheets to
// file it on; without sheets the command is not offered.
void TMDIChild::offerSheets(TItemMenu& m, TItem& record)
{
    QAction* item = m.Items[size_t(kOther1 + kFavouriteCommand - 1)];
    m.Sheets->clear();
    item->setMenu(static_cast<QMenu*>(nullptr));
    if (record.Favourite())
        return;
    std::vector<std::string> sheets;
    FHost.LoadTabs(sheets);
    if (sheets.empty()) {
        item->setVisible(false);
        return;
    }
    for (size_t i = 0; i < sheets.size(); ++i)
        connect(m.Sheets->addAction(mdiChildMenuQ(sheets[i])), &QAction::triggered, this,
                [this, i] { AddToSheet(int(i)); });
    item->setMenu(m.Sheets);
}

void TMDIChild::runKey(int index)
{
    SetupItemMenu(FMM1.Menu);
    if (FMM1.Items[size_t(index)]->isEnabled())
        FMM1.Items[size_t(index)]->trigger();
}

void TMDIChild::showContextMenu(const QPoint& pos)
{
    raise();
    const QModelIndex cell = sgList->indexAt(pos);
    if (ItemCount() > 0) {
        // Only a row of a record opens the menu; it becomes the current row.
        if (!cell.isValid() || cell.row() >= Model->Records())
            return;
        sgList->setCurrentIndex(cell);
    }
    SetupItemMenu(FPM1.Menu);
    QPoint at = sgList->viewport()->mapToGlobal(pos);
    if (FGID == FavouritesGID)
        at.ry() += SheetMenuDrop;
    FPM1.Menu->popup(at);
}

// ---- running the items ---------------------------------------------------------------

void TMDIChild::RunCommand(int n)
{
    RunUserCommand([this, n] { runCommand(n); });
}

void TMDIChild::runCommand(int n)
{
    TItem* r = CurItem();
    if (!r || r->CmdText(n).empty())
        return;
    if (r->WndType() == kDealsType && (n == 3 || n == 4)) {
        if (n == 3) {
            RequestDealReport(*r);
            return;
        }
        std::vector<TItem*> shown;
        ForEachItem([&shown](TItem* item) { shown.push_back(item); });
        RequestMarketDealReport(*r, shown);
        return;
    }
    r->DoCommand(n);
}

void TMDIChild::OpenSubWindow(int i)
{
    TItem* r = CurItem();
    if (!r || i >= r->ChildGroupCount())
        return;
    if (TItemGroup* group = r->ChildGroup(i))
        FHost.ShowGroupWindow(group->WndType(), group);
}

void TMDIChild::DefaultAction()
{
    TItem* r = CurItem();
    if (r && !r->ChildCaption().empty())
        r->OpenChild();
}

int64_t TMDIChild::WindowGID() const { return Active() ? int64_t(FGID) : kNoGridWindow; }

void TMDIChild::AddClick()
{
    if (FGID == FavouritesGID || !Session().IsLoggedOn)
        return;
    TItem* r = CurItem();
    // In an empty window: the prototype of the first class of the window's type.
    for (int t = 0; !r && t < 256; ++t)
        if (TItem* proto = TItemReg::FindProto(t); proto && proto->WndType() == Type())
            r = proto;
    if (r)
        r->AddItem(WindowGID());
}

void TMDIChild::DelClick()
{
    TItem* r = CurItem();
    if (!r)
        return;
    // The box may stay open while updates arrive: the record must still be
    // the current one when the user says yes.
    if (MsgBox(Str(730), "", MB_YESNO | MB_ICONQUESTION) == IDYES && CurItem() == r)
        r->SendDel();
}

void TMDIChild::OptClick()
{
    if (TItem* r = CurItem())
        r->EditDlg();
}
