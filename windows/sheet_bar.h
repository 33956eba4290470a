#pragma once
#include <QTabBar>

#include <string>

class QAction;
class QMenu;
class TChildHost;

// The favourites window's sheets: one tab per sheet in the stored order.  The
// user adds, renames, deletes and drags sheets; every change goes to the
// settings at once, so a window built later shows the same sheets.
class TSheetBar : public QTabBar {
    Q_OBJECT
public:
    explicit TSheetBar(TChildHost& host, QWidget* parent = nullptr);

    // Replaces the tabs with the stored sheets.
    void LoadSheets();
    // The active sheet's name, "0" when there is none.
    std::string Current() const;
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
    // The active sheet took a new name.
    void Renamed(const std::string& oldName, const std::string& newName);
    // The user confirmed deleting the active sheet; its tab is still there.
    void Deleting(const std::string& name);

protected:
    void mousePressEvent(QMouseEvent* e) override;

private:
    bool exists(const std::string& name) const;
    TChildHost& FHost;
};
