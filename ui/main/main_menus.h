#pragma once
#include <QKeySequence>
#include <QObject>
#include <QPointer>

#include <QAction>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class QAction;
class QMenu;
class QToolBar;
class QToolButton;
class QTranslator;
class TMainForm;
class TMDIChild;

// The main window's menus and tool bar: their captions in the workstation's
// language, the rules that show and enable them by connection, logon and
// user type, and the actions menu of the current instrument.  Items are
// found by their object names (the names the rules use); the items built here
// are remembered by name, since the rules run for every batch of records.  A
// command whose subsystem is not in the program stays disabled.  Each shortcut belongs to
// the window, not to the item, so it runs its item's command whether or not
// the item is shown, as long as the item is enabled.
class TMainMenus : public QObject {
public:
    explicit TMainMenus(TMainForm& form);
    ~TMainMenus() override;

    // The connection and view menus; the rest follows with BuildOthers, so
    // that menus added between them stand after the view menu.
    void BuildConnectionAndView();
    void BuildOthers();

    void SetText();
    // keepExport leaves the database export's item as it is (a connection
    // that ended keeps it, so what is held may still be exported).
    void UpdateMenuItems(bool keepExport = false);
    // The screen-lock button: off from a login request until the logon.
    void SetLockEnabled(bool on);
    void MenuActionsSetup();
    // The clock tick's share: the key and password items follow the session.
    void ClockTick();
    // The active grid window's item menu joins the menu bar after the view
    // menu (none: no item menu).
    void MergeChildMenu(TMDIChild* child);
    // Numeric-pad keys of a grid window: '*' buy, '-' sell, '/' two-sided,
    // each when its tool-bar button is enabled.
    void TradingKey(char key);

    QAction* Item(const char* name) const;
    // Whether the item may run, shown or not.
    static bool Enabled(const QAction* item);
    QToolButton* Button(const char* name) const;
    // Hands the command to a window that lives outside the main window
    // (the system and action logs); the item becomes enabled.
    void Bind(const char* name, std::function<void()> command);

private:
    struct TEntry;
    QAction* add(QMenu* menu, const char* name, int textNo, const char* design, QKeySequence keys,
                 std::function<void()> command);
    QMenu* submenu(QMenu* parent, const char* name, int textNo, const char* design);
    QToolButton* button(const char* name, int textNo, const char* caption, const char* hint,
                        std::function<void()> command);
    void separator(QMenu* menu, const char* name);
    void windowKey(QAction* item, const QKeySequence& keySeq);
    void enable(QAction* item, bool on);
    void show(const char* name, bool on);
    void showButton(const char* name, bool on);
    void loadQtTranslation();
    // Remembers a built item under its object name.
    void remember(QAction* item);


    // Names are looked up as they are written, without a string made for
    // each lookup: the rules look up some fifty items a round.
    struct TNameHash {
        using is_transparent = void;
        size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
    };
    template <class T>
    using TByName = std::unordered_map<std::string, QPointer<T>, TNameHash, std::equal_to<>>;
    bool unbuilt(const QObject* item) const { return FUnbuilt.contains(item); }

    // The items and properties the rules set, one each (main_menus.cpp).
    enum TRule : uint8_t;
    // Gives the rule's item the state; nothing when the rule gave it that
    // state last: the rules run for every batch of records, mostly to the
    // same effect, and nothing else sets what they set.
    void rule(TRule r, bool on);
    // Items were built or bound: every rule finds its item and sets it again.
    void rulesChanged();
    struct TRuleState {
        QPointer<QObject> Item; // found by the rule's first use
        int8_t Last = -1;       // the state last given; -1: none
    };

    TMainForm& Form;
    std::vector<std::unique_ptr<TEntry>> FEntries;
    TByName<QAction> FByName;
    TByName<QToolButton> FButtons;
    // The items whose command the program lacks, and the enabled state
    // enable() last gave each item: the rules set the same states again
    // and again, and Qt's properties are looked up by name.
    std::unordered_set<const QObject*> FUnbuilt;
    std::unordered_map<const QAction*, bool> FEnabled;
    std::vector<TRuleState> FRuleStates; // by rule
    QToolBar* FPanel = nullptr;
    QToolButton* FExitBtn = nullptr;
    QMenu *FActions = nullptr, *FReports = nullptr;
    QPointer<QAction> FChildMenu;
    std::unique_ptr<QTranslator> FQtTexts;
    bool eventFilter(QObject* watched, QEvent* e) override;
};
