// The main window's menus and tool bar, their captions and their rules.
#include "ui/main/main_menus.h"
#include "ui/main/window_list.h"

#include "admin/select_dlg.h"
#include "core/log/msgbox.h"
#include "core/model/common.h"
#include "core/model/cur_user.h"
#include "core/model/item.h"
#include "core/model/session_values.h"
#include "core/texts/texts.h"
#include "exchange/ui/exchange_commands.h"
#include "platform/codepage.h"
#include "records/instrument/instr_commands.h"
#include "records/instrument/instr_hosts.h"
#include "records/instrument/instrument.h"
#include "security/ui/documents_windows.h"
#include "trading/trading_commands.h"
#include "ui/main/main_form.h"
#include "windows/mdi_child.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QEvent>
#include <QLibraryInfo>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QTranslator>

namespace {

// Marks an item whose command belongs to a subsystem the program lacks.
constexpr const char* kUnbuilt = "veltUnbuilt";
// The item's own enabled state: Qt disables a hidden action, but a hidden
// item that stays enabled still runs through its shortcut.
constexpr const char* kEnabled = "veltEnabled";

QKeySequence keys(const char* portable) { return QKeySequence(QString::fromLatin1(portable)); }

} // namespace

// One caption the language switch sets: a text-table number, or the design
// caption that reads the same in both languages.
struct TMainMenus::TEntry {
    // Either this or Button is set and the other stays null; SetText tests Button first and uses
    // Action when it is null. Entries are made for items, submenus and buttons, not for
    // separators.
    QAction* Action = nullptr;
    QToolButton* Button = nullptr;
    // Zero means that the caption comes from Design. With a number, Design is not read for the
    // caption, so callers pass null for it.
    int TextNo = 0;
    QString Design;
    // Kept just to print the keys beside the caption; the working shortcut is the separate one
    // that windowKey makes. Submenus and buttons leave it empty.
    QKeySequence Keys;
};

TMainMenus::TMainMenus(TMainForm& form) : QObject(&form), Form(form) {}

TMainMenus::~TMainMenus()
{
    // The application holds a bare pointer to the translator, so it is withdrawn here, while the
    // object still exists.
    if (FQtTexts)
        QCoreApplication::removeTranslator(FQtTexts.get());
}

// Looks in the map of remembered items first and falls back to a search of the form's children by
// object name, which also reaches actions made elsewhere under the form. An entry whose pointer
// has become null counts as not found. Returns null for an unknown name, so callers that
// dereference the result must name an item that is already built.
QAction* TMainMenus::Item(const char* name) const
{
    if (auto it = FByName.find(name); it != FByName.end() && it->second)
        return it->second;
    return Form.findChild<QAction*>(name);
}

// Works as Item does, for tool-bar buttons: the map first, then the form's children, and null when
// neither knows the name.
QToolButton* TMainMenus::Button(const char* name) const
{
    if (auto it = FButtons.find(name); it != FButtons.end() && it->second)
        return it->second;
    return Form.findChild<QToolButton*>(name);
}

// The object name is the key, so it must be set before this call. Cached rules are dropped because
// a rule's name may from now on lead to this item.
void TMainMenus::remember(QAction* item)
{
    FByName.emplace(item->objectName().toStdString(), item);
    rulesChanged();
}

// Builds one item with an empty caption, which SetText fills in later from the entry stored here.
// A null command marks the item as unbuilt and keeps it disabled until Bind gives it a command; an
// empty lambda counts as a command, so such an item can still be enabled.
QAction* TMainMenus::add(QMenu* menu, const char* name, int textNo, const char* design,
                         QKeySequence keySeq, std::function<void()> command)
{
    auto* item = new QAction(menu);
    item->setObjectName(name);
    remember(item);
    menu->addAction(item);
    if (command)
        connect(item, &QAction::triggered, this, [command] { RunUserCommand(command); });
    else {
        // The mark is kept twice: the property serves the static Enabled, which has no object to
        // ask, and the set serves the members. Both must be in place before enable runs, and Bind
        // has to clear both.
        item->setProperty(kUnbuilt, true);
        FUnbuilt.insert(item);
        enable(item, false);
    }
    // The keys are not set on the QAction itself, since Qt would stop them working as soon as a
    // rule hides the item.
    if (!keySeq.isEmpty())
        windowKey(item, keySeq);
    auto entry = std::make_unique<TEntry>();
    entry->Action = item;
    entry->TextNo = textNo;
    entry->Design = design ? QString::fromUtf8(design) : QString();
    entry->Keys = keySeq;
    FEntries.push_back(std::move(entry));
    return item;
}

// Gives the keys to a QShortcut of the main window instead of the item. Whether the command may
// run is asked at each key press, so a shortcut made for an unbuilt item starts working once Bind
// has enabled it.
void TMainMenus::windowKey(QAction* item, const QKeySequence& keySeq)
{
    // The window's shortcut, so that a hidden item still runs.
    auto* shortcut = new QShortcut(keySeq, &Form);
    // The item is the connection's context, so destroying it also ends the connection and the
    // lambda cannot touch a dead pointer. QAction::isEnabled would not do as the test, because it
    // is false for a hidden item.
    connect(shortcut, &QShortcut::activated, item, [item] {
        if (Enabled(item))
            item->trigger();
    });
}

// A null parent puts the menu on the menu bar, at its end. The menu's action gets the same name as
// the menu and is remembered, so Item, show and enable handle a submenu like any other item, for
// example "MISSL" in ClockTick.
QMenu* TMainMenus::submenu(QMenu* parent, const char* name, int textNo, const char* design)
{
    QMenu* menu = parent ? parent->addMenu(QString()) : Form.menuBar()->addMenu(QString());
    menu->setObjectName(name);
    menu->menuAction()->setObjectName(name);
    remember(menu->menuAction());
    auto entry = std::make_unique<TEntry>();
    entry->Action = menu->menuAction();
    entry->TextNo = textNo;
    entry->Design = design ? QString::fromUtf8(design) : QString();
    FEntries.push_back(std::move(entry));
    return menu;
}

// Separators are named and remembered so that rules can hide them together with the group they
// divide. They get no caption entry, so SetText passes them by.
void TMainMenus::separator(QMenu* menu, const char* name)
{
    QAction* item = menu->addSeparator();
    item->setObjectName(name);
    remember(item);
}

// FPanel must exist before the first call. With text number 0 and a null caption the button keeps
// whatever text or icon the caller gives it. The hint is set once here, so SetText does not
// translate it.
QToolButton* TMainMenus::button(const char* name, int textNo, const char* caption,
                                const char* hint, std::function<void()> command)
{
    auto* b = new QToolButton(FPanel);
    b->setObjectName(name);
    FButtons.emplace(name, b);
    rulesChanged();
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    if (command)
        connect(b, &QToolButton::clicked, this, [command] { command(); });
    else {
        b->setProperty(kUnbuilt, true);
        FUnbuilt.insert(b);
        b->setEnabled(false);
    }
    // A widget on a tool bar shows and hides through its action.
    QAction* place = FPanel->addWidget(b);
    // The action gets the button's name with "Place" added, so "FixButton" is shown and hidden
    // through "FixButtonPlace". Hiding the button itself would not hold, because the tool bar
    // governs its visibility through this action.
    place->setObjectName(QString::fromLatin1(name) + "Place");
    remember(place);
    auto entry = std::make_unique<TEntry>();
    entry->Button = b;
    entry->TextNo = textNo;
    entry->Design = caption ? QString::fromUtf8(caption) : QString();
    FEntries.push_back(std::move(entry));
    if (hint)
        b->setToolTip(QString::fromUtf8(hint));
    return b;
}

// The one road for changing an item's enabled state. It keeps the QAction, the property that
// Enabled reads and the FEnabled cache in step; a direct setEnabled would leave the other two
// stale. An unbuilt item stays disabled whatever is asked. The item must not be null.
void TMainMenus::enable(QAction* item, bool on)
{
    const bool value = on && !unbuilt(item);
    // A fresh entry already holds the wanted value, so freshness is tested as well; otherwise the
    // first call would return without touching the item.
    auto [state, fresh] = FEnabled.try_emplace(item, value);
    if (!fresh && state->second == value)
        return;
    state->second = value;
    item->setEnabled(value);
    item->setProperty(kEnabled, value);
}

// An item that enable has not yet handled has no stored state and counts as enabled unless it is
// marked unbuilt. This is what lets the shortcut of a hidden item pass, while one disabled through
// enable is refused.
bool TMainMenus::Enabled(const QAction* item)
{
    const QVariant value = item->property(kEnabled);
    return value.isValid() ? value.toBool() : !item->property(kUnbuilt).toBool();
}

// An unknown name is ignored. Visibility set here bypasses the rule cache, so for an item that a
// rule also governs, use it before the rules run, as the build methods do.
void TMainMenus::show(const char* name, bool on)
{
    if (QAction* item = Item(name))
        item->setVisible(on);
}

void TMainMenus::showButton(const char* name, bool on)
{
    if (QAction* place = Item((std::string(name) + "Place").c_str()))
        place->setVisible(on);
}

// The rules' items, each with the one property a rule sets.
enum TMainMenus::TRule : uint8_t {
    // The order must match kRuleTargets entry for entry, since a rule's number is its index there.
    // The static_assert in rule compares the counts alone, so two swapped names would compile and
    // drive the wrong items. kRuleCount must stay last.
    rConnect, rAfButton, rLockButton, rDisconnect, rLogin, rSend, rSelectButton, rSendButton,
    rShutDown, rSocketLog, rCascade, rTile, rArrMin, rMinAll, rClose, rCloseAll, rN12, rN20,
    rDepoMsg, rRepBreak9, rDirQuot, rPosAcc, rExport, rN15,
    rBuy, rBuyButton, rSell, rSellButton, rDirOrder, rDirOrderButton, rSellBuyButton, rRepoOrder,
    rRepoOrderButton, rRemoveAll, rRemoveAllButton, rOpenAuction, rOpenTrade, rOpenSpecTrade,
    rPauseSession, rContinueSession, rCloseSession, rBreak1, rBreak2, rFixingShown,
    rFixingEnabled, rFixButton, rRepSvodMT, rRepSvodDT, rRepSvidT, rRepSvidD, rRepBreak1,
    rRepSvodMD, rRepSvodDD, rN16, rN17, rDocsServerButton, rDocsLocalButton,
    kRuleCount
};

namespace {

// A menu item shown or enabled, a tool-bar button enabled (one whose
// command the program lacks left as it is, where so marked), or a button's
// place on the tool bar shown.
enum TRuleProperty : uint8_t { ruleShown, ruleEnabled, ruleButtonEnabled, ruleBuiltButtonEnabled, rulePlaceShown };
// For rulePlaceShown, Name is the button's own name and rule adds the "Place" ending.
struct TRuleTarget {
    const char* Name;
    TRuleProperty Property;
};

// An item with two governed properties appears twice, because the cache holds one last value per
// rule: "Fixingstep1" has one entry for being shown and one for being enabled.
constexpr TRuleTarget kRuleTargets[] = {
    {"MIConnect", ruleEnabled}, {"SBtnAf", ruleButtonEnabled}, {"SpeedButton2", ruleButtonEnabled},
    {"MIDisconnect", ruleEnabled}, {"MILogin", ruleEnabled}, {"MISend", ruleEnabled},
    {"SelectBtn", ruleBuiltButtonEnabled}, {"SendBtn", ruleBuiltButtonEnabled},
    {"MIShutDown", ruleShown}, {"MISocketLog", ruleShown}, {"MIWCascade", ruleEnabled}, {"MIWTile", ruleEnabled},
    {"MIWArrMin", ruleEnabled}, {"MIWMinAll", ruleEnabled}, {"MIWClose", ruleEnabled}, {"MIWCloseAll", ruleEnabled},
    {"N12", ruleShown}, {"N20", ruleShown}, {"MIDepoMsg", ruleShown}, {"MIRepBreak9", ruleShown},
    {"MIDirQuot", ruleShown}, {"MIPosAcc", ruleShown}, {"MIWExport", ruleEnabled}, {"N15", ruleShown},
    {"MIBuy", ruleShown}, {"BuyBtn", ruleButtonEnabled}, {"MISell", ruleShown}, {"SellBtn", ruleButtonEnabled},
    {"MIDirOrder", ruleShown}, {"DirOrderBtn", ruleButtonEnabled}, {"SellBuyBtn", ruleButtonEnabled},
    {"MIRepoOrder", ruleShown}, {"RepoOrderBtn", ruleButtonEnabled}, {"MIRemoveAll", ruleShown},
    {"RemoveAllBtn", ruleButtonEnabled}, {"MIOpenAuction", ruleShown}, {"MIOpenTrade", ruleShown},
    {"MIOpenSpecTrade", ruleShown}, {"MIPauseSession", ruleShown}, {"MIContinueSession", ruleShown},
    {"MICloseSession", ruleShown}, {"MIABreak1", ruleShown}, {"MIABreak2", ruleShown},
    {"Fixingstep1", ruleShown}, {"Fixingstep1", ruleEnabled}, {"FixButton", rulePlaceShown},
    {"MIRepSvodMT", ruleShown}, {"MIRepSvodDT", ruleShown}, {"MIRepSvidT", ruleShown}, {"MIRepSvidD", ruleShown},
    {"MIRepBreak1", ruleShown}, {"MIRepSvodMD", ruleShown}, {"MIRepSvodDD", ruleShown},
    {"N16", ruleEnabled}, {"N17", ruleEnabled}, {"SpeedButtonGetDocsFromServer", ruleButtonEnabled},
    {"SpeedButtonViewDocsLocal", ruleButtonEnabled},
};

} // namespace

// Applies one rule, touching the widget only when the value differs from the last one applied. The
// target is looked up by name on first use and then cached, which keeps the frequent calls from
// UpdateMenuItems and MenuActionsSetup cheap.
void TMainMenus::rule(TRule r, bool on)
{
    static_assert(std::size(kRuleTargets) == kRuleCount);
    if (FRuleStates.empty())
        FRuleStates.resize(kRuleCount);
    TRuleState& state = FRuleStates[r];
    // A cached value counts only while its target is still there. If the target has been
    // destroyed, the guarded pointer is null and the name is looked up again below.
    if (state.Item && state.Last == int8_t(on))
        return;
    const TRuleTarget& target = kRuleTargets[r];
    if (!state.Item) {
        state.Last = -1;
        switch (target.Property) {
        case ruleShown:
        case ruleEnabled: state.Item = Item(target.Name); break;
        case ruleButtonEnabled:
        case ruleBuiltButtonEnabled: state.Item = Button(target.Name); break;
        case rulePlaceShown: state.Item = Item((std::string(target.Name) + "Place").c_str()); break;
        }
        // Nothing is recorded for a missing target, so the rule tries again at its next call and
        // takes effect once the item has been built.
        if (!state.Item)
            return;
    }
    switch (target.Property) {
    case ruleShown:
    case rulePlaceShown: static_cast<QAction*>(state.Item.data())->setVisible(on); break;
    // Goes through enable rather than setEnabled, so that the shortcut's own test sees the new
    // state and an unbuilt item stays off.
    case ruleEnabled: enable(static_cast<QAction*>(state.Item.data()), on); break;
    case ruleBuiltButtonEnabled:
        if (unbuilt(state.Item))
            break;
        [[fallthrough]];
    case ruleButtonEnabled: static_cast<QToolButton*>(state.Item.data())->setEnabled(on); break;
    }
    state.Last = int8_t(on);
}

// Forgets targets and last values alike, so the next call of each rule resolves its name again and
// applies its value even if that has not changed. Before the first rule the list is empty and this
// does nothing.
void TMainMenus::rulesChanged()
{
    for (TRuleState& state : FRuleStates)
        state = TRuleState{};
}

// Gives a command to an item that already exists, typically one built with a null command; an
// unknown name is ignored. The connection is added, not replaced, so a second Bind on the same
// item makes both commands run.
void TMainMenus::Bind(const char* name, std::function<void()> command)
{
    QAction* item = Item(name);
    if (!item)
        return;
    rulesChanged();
    // Both marks must go before enable is called, since enable forces an unbuilt item to stay
    // disabled.
    item->setProperty(kUnbuilt, false);
    FUnbuilt.erase(item);
    enable(item, true);
    connect(item, &QAction::triggered, this, [command] { RunUserCommand(command); });
}

// ---- building ----------------------------------------------------------------------

void TMainMenus::BuildConnectionAndView()
{
    // Must run before BuildOthers, which uses the connection and view menus and the separator
    // "MIBreak11" made here. Items appear in the order of the calls, and their captions stay empty
    // until SetText.
    TMainForm& f = Form;

    QMenu* m = submenu(nullptr, "MConnection", 71, nullptr);
    f.MIConnection = m;
    f.MIConnect = add(m, "MIConnect", 77, nullptr, {}, [&f] { f.MIConnectClick(); });
    f.MIDisconnect = add(m, "MIDisconnect", 78, nullptr, {}, [&f] { f.MIDisconnectClick(); });
    f.MIConnOpt = add(m, "MIConnOpt", 79, nullptr, keys("Alt+F8"), [&f] { f.MIConnOptClick(); });
    separator(m, "MIBreak11");
    add(m, "MILogin", 80, nullptr, {}, [] {}); // the item has no command
    add(m, "MISend", 85, nullptr, keys("Ctrl+H"), [&f] { f.Trading->MISendClick(); });
    separator(m, "N8");
    QMenu* ssl = submenu(m, "MISSL", 534, nullptr);
    QMenu* store = submenu(ssl, "MISSLStorekeys", 536, nullptr);
    QAction* disk = add(store, "MISSLDiskette", 537, nullptr, {}, [&f] { f.MISSLDisketteClick(); });
    QAction* ikey = add(store, "MISSLIKEY", 538, nullptr, {}, [&f] { f.MISSLIKEYClick(); });
    // A QActionGroup is exclusive by default, so a click on one key store unchecks the other.
    // UpdateMenuItems later sets the marks again from the KeysStore setting, 0 for the first and 1
    // for the second.
    auto* radio = new QActionGroup(store);
    for (QAction* a : {disk, ikey}) {
        a->setCheckable(true);
        radio->addAction(a);
    }
    add(ssl, "MIGenOwnKeys", 539, nullptr, {}, [&f] { f.MIGenOwnKeysClick(); });
    separator(ssl, "N9");
    add(ssl, "MIGenKeysFNC", 540, nullptr, {}, [&f] { f.MIGenKeysFNCClick(); });
    add(m, "MIChangePassword", 535, nullptr, {}, [&f] { f.MIChangepasswordClick(); });
    separator(m, "N22");
    // DocumentsWindows may give null, and the command then does nothing; the document commands in
    // BuildOthers test it the same way.
    add(m, "SendFile", 0, "Отправить файл на сервер", {}, [] {
        if (TDocumentsWindows* d = DocumentsWindows())
            d->SendFileClick();
    });
    separator(m, "MIBreak12");
    add(m, "MIShutDown", 0, "Shut down", {}, [&f] { f.Trading->MIShutDownClick(); });
    f.MIExit = add(m, "MIExit", 81, nullptr, keys("Alt+X"), [&f] { f.MIExitClick(); });
    add(m, "N15", 0, "Экспорт в БД", {}, [&f] { f.Exchange->N15Click(); });

    m = submenu(nullptr, "MView", 72, nullptr);
    f.MIView = m;
    // Makes an item that opens a window by its type number. The tool bar passes the same numbers
    // to ShowTypeClick, so the two must agree: type 15 is behind both "MIOrders" and "OrderBtn". A
    // null key text means no shortcut.
    auto window = [this, &f](QMenu* menu, const char* name, int textNo, const char* keySeq,
                             int wndType) {
        return add(menu, name, textNo, nullptr, keySeq ? keys(keySeq) : QKeySequence(),
                   [&f, wndType] { f.ShowTypeClick(wndType); });
    };
    QMenu* mkt = submenu(m, "MIMktStruc", 88, nullptr);
    window(mkt, "MIMarkets", 91, "Ctrl+M", 1);
    window(mkt, "MISectors", 92, "Ctrl+S", 2);
    window(mkt, "MIGroups", 93, "Ctrl+G", 3);
    window(mkt, "MIInstrs", 94, "Ctrl+I", 4);
    window(mkt, "MICurrs", 95, "Ctrl+C", 5);
    QMenu* members = submenu(m, "MIMembers", 89, nullptr);
    window(members, "MIUsers", 96, "Ctrl+U", 9);
    window(members, "MIFirms", 97, "Ctrl+F", 10);
    window(members, "MIOrgans", 98, "Ctrl+O", 11);
    // Hidden but not disabled, so Ctrl+A still opens window type 6.
    window(members, "MICashAcc", 99, "Ctrl+A", 6)->setVisible(false);
    window(members, "MIPosAcc", 101, "Ctrl+P", 8);
    window(members, "N14", 100, "Ctrl+X", 7);
    window(m, "MIOrders", 103, "Ctrl+Q", 15);
    window(m, "MIDelOrds", 14, "Ctrl+J", 16);
    window(m, "MIDeals", 104, "Ctrl+D", 14);
    add(m, "MIDirQuot", 16, nullptr, keys("Ctrl+W"), [&f] { f.Trading->MIDirQuotClick(false); });
    window(m, "MIRepoInfo", 105, "Ctrl+R", 22);
    window(m, "MIMsgs", 106, "Ctrl+B", 17);
    window(m, "N4", 171, "Ctrl+T", 23);
    window(m, "N7", 174, "Ctrl+N", 26);
    window(m, "N6", 172, "Ctrl+V", 25);
    window(m, "N5", 173, "Ctrl+Z", 24);
    window(m, "N51", 36, "Ctrl+K", 29);
    window(m, "N19", 37, "Ctrl+L", 30);
    window(m, "N13", 41, "Ctrl+E", 28);
    window(m, "N10", 19, nullptr, 27);
    window(m, "MISchedule", 107, nullptr, 18);
    window(m, "MIHistory", 33, nullptr, 19);
    window(m, "MIFavouriteInstrs", 604, "Alt+S", 33);
    window(m, "MIDepoMsg", 109, nullptr, 20);
    // With no command the item starts disabled and F7 does nothing; Bind under this name brings
    // both to life.
    add(m, "MISystemLog", 0, "System log", keys("F7"), nullptr);
    add(m, "MIActionLog", 0, "Action log", keys("Ctrl+Alt+F7"), nullptr)->setVisible(false);
    separator(m, "MIBreak21");
    add(m, "MISelect", 110, nullptr, keys("F2"), [&f] { TSelectDlg(&f).ShowModal(); });
    f.MIRefresh = add(m, "MIRefresh", 111, nullptr, keys("F5"), [&f] { f.MIRefreshClick(); });
    add(m, "N12", 20, nullptr, {}, [&f] { f.Trading->N12Click(); });
    add(m, "N20", 622, nullptr, {}, [&f] { f.Trading->N20Click(); });
    f.Exchange->SetImportAction(add(m, "N21", 250, nullptr, {}, [&f] { f.Exchange->N21Click(); }));
}

void TMainMenus::BuildOthers()
{
    TMainForm& f = Form;
    // The documents windows: the server's, and the local ones of today.
    const auto serverDocuments = [&f] {
        // The setting is read when the command runs, not when the menu is built, so a later change
        // of it counts. The menu item and the tool-bar button share this lambda.
        if (TDocumentsWindows* d = DocumentsWindows())
            d->N16Click(f.Settings.WaitFirstUpd);
    };
    const auto localDocuments = [&f] {
        if (TDocumentsWindows* d = DocumentsWindows())
            d->N17Click(f.Settings.WaitFirstUpd);
    };

    // The actions and reports menus come right after the view menu.
    QMenu* m = FActions = submenu(nullptr, "MActions", 73, nullptr);
    // The current instrument's state can change between two updates of the menus, so the items are
    // worked out again each time the menu is about to open.
    connect(m, &QMenu::aboutToShow, this, [this] { MenuActionsSetup(); });
    add(m, "MIBuy", 112, nullptr, {}, [&f] { f.Trading->MIBuyClick(); });
    add(m, "MISell", 113, nullptr, {}, [&f] { f.Trading->MISellClick(); });
    separator(m, "MIABreak1");
    add(m, "MIDirOrder", 114, nullptr, {}, [&f] { f.Trading->MIDirOrderClick(); });
    add(m, "MIRepoOrder", 115, nullptr, {}, [&f] { f.Trading->MIRepoOrderClick(); });
    add(m, "MIRemoveAll", 116, nullptr, {}, [&f] { f.Trading->MIRemoveAllClick(); });
    separator(m, "MIABreak2");
    add(m, "MIOpenAuction", 117, nullptr, {}, [&f] { f.Trading->MIOpenAuctionClick(); });
    add(m, "MIOpenTrade", 118, nullptr, {}, [&f] { f.Trading->MIOpenTradeClick(); });
    // The opening for primary placement: the state request with state 27.
    add(m, "MIOpenSpecTrade", 0, "Открыть торги (первичное разм.)", {}, [&f] {
        if (TItem* instrument = f.CurInstr())
            InstrCommands().RequestState(*instrument, 27);
    });
    add(m, "MIPauseSession", 119, nullptr, {}, [&f] { f.Trading->MIPauseSessionClick(); });
    add(m, "MIContinueSession", 120, nullptr, {}, [&f] { f.Trading->MIContinueSessionClick(); });
    add(m, "MICloseSession", 121, nullptr, {}, [&f] { f.Trading->MICloseSessionClick(); });
    add(m, "Fixingstep1", 0, "Fixing step", keys("F12"), [&f] { f.Trading->Fixingstep1Click(); });
    add(m, "N11", 20, nullptr, {}, nullptr);

    m = FReports = submenu(nullptr, "MReports", 22, nullptr);
    add(m, "MIRepSvodMT", 0, "Св. ведомость по деньгам (торг.)", {}, [&f] { f.Trading->MIRepSvodMTClick(); });
    add(m, "MIRepSvodDT", 0, "Св. ведомость по сделкам (торг.)", {}, [&f] { f.Trading->MIRepSvodDTClick(); });
    add(m, "MIRepSvidT", 0, "Биржевое свид. по торг. сделкам", {}, [&f] { f.Trading->MIRepSvidTClick(); });
    separator(m, "MIRepBreak1");
    add(m, "MIRepSvodMD", 0, "Св. ведомость по деньгам (прям.)", {}, [&f] { f.Trading->MIRepSvodMDClick(); });
    add(m, "MIRepSvodDD", 0, "Св. ведомость по сделкам (прям.)", {}, [&f] { f.Trading->MIRepSvodDDClick(); });
    add(m, "MIRepSvidD", 0, "Биржевое свид. по прям. сделкам", {}, [&f] { f.Trading->MIRepSvidDClick(); });
    separator(m, "MIRepBreak9");
    separator(m, "N1");
    add(m, "N16", 86, nullptr, {}, serverDocuments);
    add(m, "N17", 87, nullptr, {}, localDocuments);
    separator(m, "N18");
    add(m, "MIPauseAll", 0, "Экстренное торможение", keys("F9"), [&f] { f.Trading->MIPauseAllClick(); });
    // These items start hidden, but hiding does not disable: F9 still runs "MIPauseAll".
    for (const char* hidden : {"MIRepSvodMT", "MIRepSvodDT", "MIRepSvidT", "MIRepBreak1", "MIRepSvodMD",
                               "MIRepSvodDD", "MIRepSvidD", "N1", "MIPauseAll"})
        show(hidden, false);
    // The socket trace toggle of the options menu belongs to the connection
    // menu, after the connection options.
    if (QAction* trace = f.MISocketLog) {
        // The action was made elsewhere, so it needs its name before remember can file it. It gets
        // no caption entry, and SetText therefore leaves its text alone.
        trace->setObjectName("MISocketLog");
        remember(trace);
        const QKeySequence traceKeys = trace->shortcut();
        // The keys move from the action to a window shortcut, so that they still work when the
        // rSocketLog rule hides the item. Left on both, the same keys would be ambiguous to Qt and
        // trigger neither.
        trace->setShortcut(QKeySequence());
        if (f.MIOptions)
            f.MIOptions->removeAction(trace);
        f.MIConnection->insertAction(Item("MIBreak11"), trace);
        windowKey(trace, traceKeys);
    }
    QMenuBar* bar = Form.menuBar();
    // A snapshot of the bar before the move. The index view + 1 is in range because the actions
    // and reports menus were added after the view menu. Both inserts go before the same old
    // neighbour, so a bar of View, X, Actions, Reports becomes View, Actions, Reports, X. When
    // Actions already follows View there is nothing to move.
    const QList<QAction*> top = bar->actions();
    const qsizetype view = top.indexOf(f.MIView->menuAction());
    if (view >= 0 && top[view + 1] != FActions->menuAction()) {
        bar->insertMenu(top[view + 1], FActions);
        bar->insertMenu(top[view + 1], FReports);
    }

    m = submenu(nullptr, "MWindow", 75, nullptr);
    f.MIWindow = m;
    add(m, "MIWExport", 131, nullptr, keys("Alt+F10"), [&f] {
        if (TMDIChild* child = f.ActiveChild())
            child->Export();
    });
    add(m, "N2", 21, nullptr, keys("F11"), [&f] { f.N2Click(); });
    separator(m, "MIBreak41");
    add(m, "MIWCascade", 132, nullptr, {}, [&f] { f.MIWCascadeClick(); });
    add(m, "MIWTile", 133, nullptr, {}, [&f] { f.MIWTileClick(); });
    add(m, "MIWArrMin", 134, nullptr, {}, [&f] { f.MIWArrMinClick(); });
    add(m, "MIWMinAll", 135, nullptr, {}, [&f] { f.MIWMinAllClick(); });
    add(m, "MIWClose", 136, nullptr, keys("Esc"), [&f] { f.MIWCloseClick(); });
    add(m, "MIWCloseAll", 137, nullptr, keys("Shift+Esc"), [&f] { f.MIWCloseAllClick(); });
    new TWindowList(m, f.MdiArea, &f);

    m = submenu(nullptr, "MHelp", 76, nullptr);
    f.MIHelp = m;
    add(m, "MIContextHelp", 140, nullptr, keys("F1"), [&f] { f.MIContextHelpClick(); });
    add(m, "MIHelpContents", 139, nullptr, keys("Ctrl+F1"), [&f] { f.MIHelpContentsClick(); });
    add(m, "MICompanyInfo", 141, nullptr, keys("Shift+F1"), [&f] { f.MICompanyInfoClick(); });
    separator(m, "MIBreak51");
    add(m, "MIHelpAbout", 138, nullptr, keys("Alt+F1"), [&f] { f.MIHelpAboutClick(); });
    for (const char* hidden :
         {"MIDisconnect", "MILogin", "MIContextHelp", "MIHelpContents", "MICompanyInfo", "MIBreak51"})
        show(hidden, false);
    show("Fixingstep1", false);
    // Hiding alone would leave F12 working, so the item is disabled too. MenuActionsSetup later
    // switches both properties together.
    enable(Item("Fixingstep1"), false);

    // The tool bar has to be made before the first button call, which uses it as parent and adds
    // the button to it.
    FPanel = Form.addToolBar("SpeedPanel");
    FPanel->setObjectName("SpeedPanel");
    FPanel->setMovable(false);
    f.SBtnAf = button("SBtnAf", 0, nullptr, "Connect", [&f] { f.MIConnectClick(); });
    f.SBtnAf->setIcon(f.style()->standardIcon(QStyle::SP_DriveNetIcon));
    // Set after button, which gives every button it makes the text-only style. With no text number
    // and no caption, SetText leaves this one as an icon.
    f.SBtnAf->setToolButtonStyle(Qt::ToolButtonIconOnly);
    button("SelectBtn", 922, nullptr, "Select Instruments", [&f] { TSelectDlg(&f).ShowModal(); });
    auto view2 = [&f](int wndType) { return [&f, wndType] { f.ShowTypeClick(wndType); }; };
    button("FavouriteInstrBtn", 0, "★", nullptr, view2(33));
    button("InstrBtn", 94, nullptr, "Инструменты", view2(4));
    button("OrderBtn", 103, nullptr, "Заявки", view2(15));
    button("DealBtn", 104, nullptr, "Сделки", view2(14));
    button("BuyBtn", 0, "B", "Купить", [&f] { f.Trading->MIBuyClick(); });
    button("SellBtn", 0, "S", "Продать", [&f] { f.Trading->MISellClick(); });
    button("SellBuyBtn", 0, "2", nullptr, [&f] { f.Trading->SellBuyBtnClick(); });
    button("DirOrderBtn", 0, "Direct", "Прямая заявка", [&f] { f.Trading->MIDirOrderClick(); });
    button("RepoOrderBtn", 0, "Repo", "Репо заявка", [&f] { f.Trading->MIRepoOrderClick(); });
    button("SpeedButton1", 923, nullptr, "Бумаги(торг. счета)", view2(7));
    button("SpeedButton5", 924, nullptr, "Портфель(поз.счета)", view2(8));
    button("SpeedButton6", 0, "Деньги", "Деньги(ден.счета)", view2(6));
    showButton("SpeedButton6", false);
    button("RemoveAllBtn", 0, "Remove All", "Удалить все", [&f] { f.Trading->MIRemoveAllClick(); });
    showButton("RemoveAllBtn", false);
    button("FixButton", 0, "Fixing step", nullptr, [&f] { f.Trading->FixButtonClick(); });
    showButton("FixButton", false);
    button("PauseAllBtn", 0, "Pause", "Pause All Sessions", [&f] { f.Trading->MIPauseAllClick(); });
    showButton("PauseAllBtn", false);
    button("SpeedButtonGetDocsFromServer", 925, nullptr, "Получить документы с сервера", serverDocuments);
    button("SpeedButtonViewDocsLocal", 72, nullptr, "Просмотреть/напечатать документы", localDocuments);
    button("SendBtn", 926, nullptr, "Send message", [&f] { f.Trading->MISendClick(); });
    button("SpeedButton2", 927, nullptr, "Заблокировать доступ", [&f] { f.N2Click(); });
    // The exit button keeps to the panel's right end, outside its row.
    FExitBtn = new QToolButton(FPanel);
    FExitBtn->setObjectName("ExitBtn");
    FExitBtn->setIcon(f.style()->standardIcon(QStyle::SP_DialogCloseButton));
    connect(FExitBtn, &QToolButton::clicked, this, [&f] { f.MIExitClick(); });
    FPanel->installEventFilter(this);
    // No instrument is current yet, so trading starts switched off. The rules take over from the
    // first MenuActionsSetup, and TradingKey reads the same states for the first three buttons.
    for (const char* b : {"BuyBtn", "SellBtn", "SellBuyBtn", "DirOrderBtn", "RepoOrderBtn"})
        Button(b)->setEnabled(false);
    // The lock needs the password of a logon.
    SetLockEnabled(false);
}

bool TMainMenus::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == FPanel && e->type() == QEvent::Resize && FExitBtn) {
        // Puts the left edge 27 pixels from the panel's right end and centres the button
        // vertically: in a panel 1000 wide and 40 high, a button 24 high goes to x 973, y 8.
        FExitBtn->move(FPanel->width() - 27, (FPanel->height() - FExitBtn->height()) / 2);
        FExitBtn->show();
    }
    // The event is only watched, not consumed: the base filter returns false, so the tool bar
    // still handles its own resize.
    return QObject::eventFilter(watched, e);
}

// ---- captions ----------------------------------------------------------------------

void TMainMenus::loadQtTranslation()
{
    // The standard buttons of Qt's own boxes and dialogs speak the
    // workstation's language.
    if (FQtTexts) {
        QCoreApplication::removeTranslator(FQtTexts.get());
        FQtTexts.reset();
    }
    // In any other language Qt's built-in English texts serve, so no translator is needed.
    if (TextSettings().LanguageRus != 1)
        return;
    auto translator = std::make_unique<QTranslator>();
    // Looks for the Russian "qtbase_ru" catalogue in Qt's own translations directory. The
    // translator is kept only when it both loads and installs; otherwise it is freed on return and
    // the dialogs stay in English.
    if (translator->load(QLocale(QLocale::Russian), "qtbase", "_",
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath))
        && QCoreApplication::installTranslator(translator.get()))
        FQtTexts = std::move(translator);
}

// Sets all captions anew from the stored entries, so it can be called at every language switch. It
// must run after both build methods, because it dereferences items and buttons by name.
void TMainMenus::SetText()
{
    loadQtTranslation();
    for (const auto& e : FEntries) {
        QString caption = e->TextNo ? codepage::FromCp1251(Str(e->TextNo)) : e->Design;
        if (e->Button) {
            // A button with neither a number nor a design caption, such as the icon button
            // "SBtnAf", keeps its text untouched.
            if (e->TextNo || !e->Design.isEmpty())
                e->Button->setText(caption);
            continue;
        }
        // Qt menus print what follows a tab in the shortcut column. The text has to carry the keys
        // because the action has no shortcut of its own: "MIOrders" shows its caption and then
        // Ctrl+Q.
        if (!e->Keys.isEmpty())
            caption += '\t' + e->Keys.toString(QKeySequence::NativeText);
        e->Action->setText(caption);
    }
    Button("FavouriteInstrBtn")->setToolTip(codepage::FromCp1251(Str(604)));
    // Transit orders and their deleted list are always offered.
    for (const char* name : {"N4", "N7"}) {
        show(name, true);
        enable(Item(name), true);
    }
}

// ---- rules -------------------------------------------------------------------------

void TMainMenus::UpdateMenuItems(bool keepExport)
{
    // Works out the state of the connection, the session and the windows once, then hands it to
    // the rules. A logon counts here only while the connection stands, so a session flag left over
    // from a lost connection does not show the staff items.
    const bool connected = Form.IsConnected();
    const bool loggedOn = connected && Session().IsLoggedOn;
    const int type = Session().CurUserType;
    const bool staff = loggedOn && (type == 1 || type == 2);
    const bool rootOrTrader = loggedOn && (type == 1 || type == 3);
    const bool children = !Form.MdiArea->subWindowList().isEmpty();

    rule(rConnect, !connected);
    rule(rAfButton, !connected);
    for (TRule r : {rDisconnect, rLogin, rSend, rSelectButton, rSendButton})
        rule(r, connected);
    rule(rShutDown, staff);
    rule(rSocketLog, staff);
    for (TRule r : {rCascade, rTile, rArrMin, rMinAll, rClose, rCloseAll})
        rule(r, children);
    // Checked by a click as well: set every time.
    Item("MISSLDiskette")->setChecked(TextSettings().KeysStore == 0);
    Item("MISSLIKEY")->setChecked(TextSettings().KeysStore == 1);
    for (TRule r : {rN12, rN20, rDepoMsg, rRepBreak9})
        rule(r, staff);
    rule(rDirQuot, rootOrTrader);
    rule(rPosAcc, rootOrTrader);
    TMDIChild* active = Form.ActiveChild();
    rule(rExport, active != nullptr);
    // Without an active window no instrument may stay current. This comes before the actions menu
    // is handled, since both its visibility and its items depend on CurInstr.
    if (!active)
        Form.SetCurInstr(nullptr);
    // Must come before MenuActionsSetup, which can hide the menu when no command is left but does
    // not show it again.
    FActions->menuAction()->setVisible(Form.CurInstr() != nullptr);
    MenuActionsSetup();
    MergeChildMenu(active);
    // With keepExport set, the export item keeps the visibility it has now.
    if (!keepExport)
        rule(rN15, staff);
    // Documents travel only in a session of the secure road.
    const bool documents = Session().SessionKind != 0;
    for (TRule r : {rN16, rN17, rDocsServerButton, rDocsLocalButton})
        rule(r, documents);
}

void TMainMenus::SetLockEnabled(bool on)
{
    rule(rLockButton, on);
}

void TMainMenus::MenuActionsSetup()
{
    // The rules for the current instrument's commands, run from UpdateMenuItems and whenever the
    // actions menu opens. With no instrument the lambda answers false for every command, so all
    // the trading and session items go off.
    TItem* instrument = Form.CurInstr();
    auto can = [instrument](TInstrCommand c) {
        return instrument && InstrCommands().Can(*instrument, c);
    };
    const int type = Session().CurUserType;
    const bool staff = Session().IsLoggedOn && (type == 1 || type == 2);

    const bool buy = can(TInstrCommand::Buy), sell = can(TInstrCommand::Sell);
    rule(rBuy, buy);
    rule(rBuyButton, buy);
    rule(rSell, sell);
    rule(rSellButton, sell);
    bool break1 = buy || sell;
    bool break2 = false;
    const bool dir = can(TInstrCommand::DirOrder);
    rule(rDirOrder, dir);
    rule(rDirOrderButton, dir);
    // The cast gives null both for no instrument and for an item of another class. The sector is
    // then null too, which rules out the combined sell and buy button but not a repo order.
    auto* typed = dynamic_cast<TInstrument*>(instrument);
    TItem* sector = typed ? typed->Sector() : nullptr;
    rule(rSellBuyButton, buy && sell && type != 7 && sector && can(TInstrCommand::BOrder));
    const bool repo = can(TInstrCommand::RepoOrder) && !(sector && MarketFacts().SectorIsKred(sector));
    rule(rRepoOrder, repo);
    rule(rRepoOrderButton, repo);
    const bool removeAll = can(TInstrCommand::DelOwnOrders);
    rule(rRemoveAll, removeAll);
    rule(rRemoveAllButton, removeAll);
    // Each separator first follows the group above it: break1 stands for buy and sell, break2 for
    // direct, repo and remove-all orders. The block after the session commands then drops the one
    // that would have nothing below it.
    break2 = dir || repo || removeAll;

    const bool auction = staff && can(TInstrCommand::SetState18);
    const bool open = staff && can(TInstrCommand::SetState3);
    const bool pause = staff && can(TInstrCommand::Pause);
    const bool resume = staff && can(TInstrCommand::Resume);
    const bool close = staff && can(TInstrCommand::SetState1);
    rule(rOpenAuction, auction);
    rule(rOpenTrade, open);
    rule(rOpenSpecTrade, open);
    rule(rPauseSession, pause);
    rule(rContinueSession, resume);
    rule(rCloseSession, close);
    // No session command follows, so the last group must not end in a separator. With buy and repo
    // allowed, break1 stays and break2 goes; with buy alone, break1 goes; with no command at all,
    // the whole menu is hidden.
    if (!(auction || open || pause || resume || close)) {
        if (break2)
            break2 = false;
        else if (break1)
            break1 = false;
        else
            FActions->menuAction()->setVisible(false);
    }
    rule(rBreak1, break1);
    rule(rBreak2, break2);

    // The item is both shown and enabled, since F12 reaches it even while hidden. The status test
    // makes the fixing step available only in status 12, and only to user types 1 and 2.
    const bool fixing = typed && typed->Status == 12 && (type == 1 || type == 2);
    rule(rFixingShown, fixing);
    rule(rFixingEnabled, fixing);
    rule(rFixButton, fixing);
    // These report items are hidden whatever the instrument or the user.
    for (TRule r : {rRepSvodMT, rRepSvodDT, rRepSvidT, rRepSvidD, rRepBreak1, rRepSvodMD, rRepSvodDD, rRepBreak9})
        rule(r, false);
}

// Runs repeatedly, so it relies on enable to skip states that have not changed. The names must
// already be built, because enable does not accept null.
void TMainMenus::ClockTick()
{
    const int type = Session().CurUserType;
    const int kind = Session().SessionKind;
    if (Session().IsLoggedOn) {
        enable(Item("MIChangePassword"), kind == 0 && type != 1);
        enable(Item("SendFile"), kind == 1 && type != 7 && type != 1 && type != 2);
    } else
        enable(Item("MIChangePassword"), false);
    if (!Form.IsConnected() || Session().CurUserID != 0)
        enable(Item("MISSL"), false);
    if (Form.IsConnected() && Session().CurUserID != 0) {
        enable(Item("MIGenKeysFNC"), type == 1 || type == 2 || IsBrokAdmin());
        enable(Item("MIGenOwnKeys"), type != 1);
    }
}

// Keeps at most one child window's menu on the bar, just before the actions menu. A null child
// only takes the old one away, and the same child again changes nothing, which avoids rebuilding
// the bar at each update.
void TMainMenus::MergeChildMenu(TMDIChild* child)
{
    QAction* now = child ? child->ItemMenu()->menuAction() : nullptr;
    if (now == FChildMenu)
        return;
    QMenuBar* bar = Form.menuBar();
    // The pointer is null when no menu was merged or when its window has been destroyed; Qt has
    // then already taken the action off the bar.
    if (FChildMenu)
        bar->removeAction(FChildMenu.data());
    FChildMenu = now;
    if (now)
        bar->insertAction(FActions->menuAction(), now);
}

// The keys obey the buttons: each runs its command only while its button is enabled, so the rules
// of MenuActionsSetup hold for the keyboard as well. For example, '/' does nothing unless both
// buying and selling are allowed. Other characters are ignored.
void TMainMenus::TradingKey(char key)
{
    TTradingCommands& t = *Form.Trading;
    if (key == '*' && Button("BuyBtn")->isEnabled())
        t.MIBuyClick();
    else if (key == '-' && Button("SellBtn")->isEnabled())
        t.MISellClick();
    else if (key == '/' && Button("SellBuyBtn")->isEnabled())
        t.SellBuyBtnClick();
}
