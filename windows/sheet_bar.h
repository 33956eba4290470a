#pragma once
#include <QTabBar>

#include <string>

class QAction;
class QMenu;
class TChildHost;

// The favourites window's sheets: one tab per sheet in the stored order.  The
// user adds, renames, deletes and drags sheets; every change goes to the
// settings at once, so a window built later shows the same sheets.
//
// A sheet added to an empty strip is not the active one: the strip then has
// a tab but no active sheet until the user picks one.  The tab bar itself
// always makes its only tab current, so the strip keeps that apart: the tab
// is drawn unselected and Current() is "0" until a click or a change of tab.
class TSheetBar : public QTabBar {
    Q_OBJECT
public:
    explicit TSheetBar(TChildHost& host, QWidget* parent = nullptr);

    // Replaces the tabs with the stored sheets.
    void LoadSheets();
    // The active sheet's name, "0" when there is none.
    std::string Current() const;
    // The active sheet's tab, -1 when there is none.
    int ActiveIndex() const;
    std::string SheetName(int index) const;

    // "List N" with the first free N from the count + 1 on; the new sheet
    // is appended but does not become active.
    void add_tabClick();
    // Asks for the active sheet's new name (the sheet name dialog).
    void change_tabClick();
    // Renames the active sheet; a name equal to any sheet's name in any
    // letter case (its own included) is refused with a message.  "0" (the
    // dialog cancelled) changes nothing.  True when renamed.
    bool RenameCurrent(const std::string& newName);
    // Asks, then deletes the active sheet.  True when deleted.
    bool del_tabClick();
    // Stores every sheet again at its tab's index.
    void StoreOrder();

    void SetText();

    QMenu* tab_menu;
    QAction *add_tab, *change_tab, *del_tab;

signals:
    // A sheet became the active one (-1: the last sheet went): by a click,
    // by a change of tab, or because the active sheet was deleted.
    void Selected(int index);
    // The active sheet took a new name.
    void Renamed(const std::string& oldName, const std::string& newName);
    // The user confirmed deleting the active sheet; its tab is still there.
    void Deleting(const std::string& name);

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void initStyleOption(QStyleOptionTab* option, int tabIndex) const override;

private:
    bool exists(const std::string& name) const;
    // The tab becomes the active sheet, also when the bar already has it
    // as its current tab.
    void activate(int index);
    TChildHost& FHost;
    // The bar has a current tab that is not the active sheet.
    bool FNoneActive = false;
};
