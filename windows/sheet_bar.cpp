/*
 * Shows the host's sheets as tabs and passes each add, rename, delete or move back to it. The tab
 * texts are the list of names that the methods work from, converted between CP1251 strings and
 * QString on the way. The active sheet is the bar's current tab unless FNoneActive is set;
 * ActiveIndex() combines the two, and renaming and deleting go through it. Menu actions, the close
 * button and mouse presses all end in the same few methods, and listeners learn of the result
 * through signals.
 */
#include "windows/sheet_bar.h"

#include "core/log/msgbox.h"
#include "core/texts/texts.h"
#include "platform/codepage.h"
#include "windows/child_host.h"
#include "windows/forms/change_tab.h"

#include <QAction>
#include <QMenu>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QStyleOptionTab>

#include <vector>

TSheetBar::TSheetBar(TChildHost& host, QWidget* parent)
    : QTabBar(parent), tab_menu(new QMenu(this)), add_tab(tab_menu->addAction(QString())),
      change_tab(tab_menu->addAction(QString())), del_tab(tab_menu->addAction(QString())),
      FHost(host)
{
    setObjectName("tab_panel");
    setMovable(true);
    setTabsClosable(true);
    setExpanding(false);
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { tab_menu->popup(mapToGlobal(pos)); });
    connect(add_tab, &QAction::triggered, this, [this] { add_tabClick(); });
    connect(change_tab, &QAction::triggered, this, [this] { change_tabClick(); });
    connect(del_tab, &QAction::triggered, this, [this] { del_tabClick(); });
    connect(this, &QTabBar::tabMoved, this, [this] { StoreOrder(); });
    connect(this, &QTabBar::currentChanged, this, [this](int index) {
        // Cleared before the signal, so a slot that calls Current() already gets the new sheet's
        // name.
        FNoneActive = false;
        emit Selected(index);
    });
    // The strip never closes a tab itself: the close button deletes the sheet
    // after asking.
    connect(this, &QTabBar::tabCloseRequested, this, [this](int index) {
        // del_tabClick() works on the active sheet, so the clicked tab must become active first;
        // it stays active if the user answers No.
        activate(index);
        del_tabClick();
    });
    SetText();
}

void TSheetBar::SetText()
{
    add_tab->setText(codepage::FromCp1251(Str(755)));
    del_tab->setText(codepage::FromCp1251(Str(756)));
    change_tab->setText(codepage::FromCp1251(Str(757)));
}

void TSheetBar::LoadSheets()
{
    // Signals are not blocked here: removing the last tab emits Selected(-1), and the first tab
    // added below emits Selected(0).
    while (count() > 0)
        removeTab(0);
    FNoneActive = false;
    std::vector<std::string> names;
    FHost.LoadTabs(names);
    for (const std::string& n : names)
        addTab(codepage::FromCp1251(n));
}

std::string TSheetBar::SheetName(int index) const
{
    // An index of -1 gives "0", which is how Current() reports that no sheet is active.
    return index >= 0 && index < count() ? codepage::ToCp1251(tabText(index)) : "0";
}

int TSheetBar::ActiveIndex() const { return FNoneActive ? -1 : currentIndex(); }

std::string TSheetBar::Current() const { return SheetName(ActiveIndex()); }

void TSheetBar::activate(int index)
{
    if (index < 0 || index >= count())
        return;
    if (index != currentIndex()) {
        setCurrentIndex(index); // the change makes it active
        return;
    }
    if (!FNoneActive)
        return;
    FNoneActive = false;
    update();
    emit Selected(index);
}

bool TSheetBar::exists(const std::string& name) const
{
    // Compared as Unicode text, so letter case is ignored for Cyrillic names too.
    const QString wanted = codepage::FromCp1251(name);
    for (int i = 0; i < count(); ++i)
        if (tabText(i).compare(wanted, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

void TSheetBar::add_tabClick()
{
    const int n = count();
    const std::string base = Str(752) + " ";
    // With three sheets the first try ends in 4; if that is taken, a = 1 gives 3 + 1 + 1 = 5, and
    // so on.
    std::string name = base + std::to_string(n + 1);
    for (int a = 1; exists(name); ++a)
        name = base + std::to_string(n + a + 1);
    if (n == 0) {
        // The bar makes its first tab current; the sheet stays unchosen.
        FNoneActive = true;
        // Unblocked, currentChanged would clear FNoneActive again and emit Selected(0).
        const QSignalBlocker quiet(this);
        addTab(codepage::FromCp1251(name));
    } else {
        addTab(codepage::FromCp1251(name));
    }
    // The count taken before adding is the new tab's index, since addTab appends.
    FHost.SaveTab(name, n);
}

void TSheetBar::change_tabClick()
{
    if (ActiveIndex() < 0)
        return;
    TChangeTab dialog(this);
    RenameCurrent(dialog.ShowDlg(Current()));
}

bool TSheetBar::RenameCurrent(const std::string& newName)
{
    if (newName == "0" || newName.empty() || ActiveIndex() < 0)
        return false;
    if (exists(newName)) {
        MsgBox(Str(758), Str(750), MB_ICONSTOP);
        return false;
    }
    // Read before setTabText(), because Current() takes the name from the tab itself.
    const std::string oldName = Current();
    FHost.RenameTab(oldName, newName);
    setTabText(currentIndex(), codepage::FromCp1251(newName));
    emit Renamed(oldName, newName);
    return true;
}

bool TSheetBar::del_tabClick()
{
    if (ActiveIndex() < 0)
        return false;
    if (MsgBox(Str(751), Str(750), MB_YESNO | MB_ICONEXCLAMATION) != IDYES)
        return false;
    const std::string name = Current();
    // Sent while the sheet still exists in both the host and the bar; removeTab() below may emit
    // Selected for the neighbour that takes over.
    emit Deleting(name);
    FHost.RemoveTab(name);
    removeTab(currentIndex());
    // Closes the gap in the stored positions: after deleting B from A, B, C, sheet C moves from 2
    // to 1.
    StoreOrder();
    return true;
}

void TSheetBar::StoreOrder()
{
    FHost.CleanTabPos();
    for (int i = 0; i < count(); ++i)
        FHost.SaveTab(SheetName(i), i);
}

void TSheetBar::mousePressEvent(QMouseEvent* e)
{
    // A right click selects the tab like a left click before the menu opens;
    // a click on the current tab that is not yet the active sheet selects it,
    // which the bar would not report as a change.
    const int index = tabAt(e->position().toPoint());
    if (index >= 0 && (e->button() == Qt::RightButton || index == currentIndex()))
        activate(index);
    QTabBar::mousePressEvent(e);
}

void TSheetBar::initStyleOption(QStyleOptionTab* option, int tabIndex) const
{
    // The base call fills in the state, so the selected flag can only be taken out afterwards.
    QTabBar::initStyleOption(option, tabIndex);
    if (FNoneActive)
        option->state &= ~QStyle::State_Selected;
}
