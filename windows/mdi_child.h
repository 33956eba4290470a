#pragma once
#include "core/model/group_observer.h"
#include "settings/config.h"
#include "windows/col_info.h"
#include "windows/grid_model.h"

#include <QTableView>
#include <QTimer>
#include <QWidget>

#include <array>

#include <cstdint>
#include <functional>
#include <vector>
#include <memory>
#include <string>

class QAction;
class QCheckBox;
class QLineEdit;
class QMenu;
class QPushButton;
class TChildHost;
class TItem;
class TItemGroup;
class TSheetBar;
class TWndInfo;

// A grid window: the records of one window type (a window over all groups,
// group number 0) or of one item group, shown a page of 1000 at a time in a
// grid whose rows follow the records' adds, changes and deletes, which it
// hears from its group (or every group of its type) from its making until it
// closes.  It never owns a record; it owns a filtered list handed to it
// (ownedList).
class TMDIChild : public QWidget, public TConfigChild, public TGroupObserver {
    Q_OBJECT
public:
    static constexpr int PageSize = 1000;
    // The favourites window's menus open this far below the mouse, below its
    // sheet tabs.
    static constexpr int SheetMenuDrop = 26;

    // A null list raises "NULL WndInfo in TMDIChild constructor".
    TMDIChild(TChildHost& host, uint32_t rowFilter, TItemGroup* group, TWndInfo* list,
              std::unique_ptr<TWndInfo> ownedList = nullptr);
    ~TMDIChild() override;

    // ---- identity --------------------------------------------------------------
    int Type() const override;
    uint32_t GID() const { return FGID; }
    TItemGroup* GetGroup() const { return FGroup; }
    TWndInfo* List() const { return FList; }
    uint32_t RowFilter() const { return FRowFilter; }
    bool ShowsGroup(uint32_t gid) const override;
    std::string SettingsKey() const override;
    // The sub-window that holds the grid window (itself while it has none).
    QWidget* Frame();
    TWindowPlacement Placement() override;
    bool SetPlacement(const TWindowPlacement& wp) override;
    void SetGeometry(int left, int top, int width, int height) override;

    // ---- records in the window's order -------------------------------------------
    int ItemCount() const;
    TItem* ItemAt(int index) const;
    int ItemIndex(TItem* item) const;
    TItem* CurItem() const;
    void SetCurRow(int index);
    int CurIndex() const { return FCurIndex; }

    // ---- the favourites window's sheets (mdi_child_sheets.cpp) -------------------
    // The sheet shown, "0" when none.
    const std::string& Sheet() const { return FSheet; }
    // Files the current record on the sheet at that index of the stored
    // sheets and makes it a favourite (command 18).
    void AddToSheet(int index);
    // A tab became the active one: its sheet is shown.
    void tab_panelTabClick(int index);

    // ---- notices ------------------------------------------------------------------
    void RecordAdded(TItem& item) override { AddRow(&item); }
    void RecordChanged(TItem& item) override { ChangeRow(&item); }
    void RecordRemoving(TItem& item) override { DeleteRow(&item); }
    // A window of the group closes; a window over all groups reloads.
    void GroupGone(TItemGroup& group) override;
    void ListChanged() override;
    void TypeGroupRenewed() override { SetCurRow(0); }
    void AddRow(TItem* item);
    void ChangeRow(TItem* item);
    void DeleteRow(TItem* item);
    void Reload();
    // Mode 0 restores the default layout, 2 is the first fill, 3 a reload.
    void Fill(int mode);
    bool ReloadPending() const { return FReloadPending; }
    void CloseWindow(bool save);
    // Closed and waiting to be destroyed: no longer one of the main window's.
    bool Closing() const { return FClosing; }
    // The window became the active one (true) or stopped being it.
    void Activate(bool active);

    // ---- caption, colours, layout -----------------------------------------------------
    void FormPaint();
    void SetText();
    void SetAuctionText(const std::string& text, bool fixing, bool clear);
    void ApplyRowColor();
    void SaveLayout() override;
    std::string LayoutSection() const;
    // Page 0-based; out of range is ignored.
    void GoToPage(int page);
    int PageIndex() const { return FPageIndex; }
    int PageCount() const { return FPageCount; }
    // The user's sort: a click on the header of a grid column.
    void SortByColumn(int column);
    int SortColumn() const { return FSortCol; }

    // ---- item actions menu -------------------------------------------------------
    // The window's own menu (merged into the main menu while active) and the
    // rows' context menu: the same 28 items, built from the current record
    // just before they open.
    QMenu* ItemMenu() const { return FMM1.Menu; }
    QMenu* PopupMenu() const { return FPM1.Menu; }
    void SetupItemMenu(QMenu* menu);
    void RunCommand(int n);
    void OpenSubWindow(int i);
    void DefaultAction();
    void AddClick();
    void DelClick();
    void OptClick();

    const TColInfoList& Columns() const { return FColumns; }
    TColInfoList& Columns() { return FColumns; }
    std::string Caption() const;
    // Every record of the window in its order, whatever the page, search and
    // row filter.
    void ForEachItem(const std::function<void(TItem*)>& visit) const;

    // ---- search footer and export (mdi_child_tools.cpp) --------------------------
    // A change of the footer's text: the window narrows to the records whose
    // search column begins with it (empty: every record).
    void sgListSearchEditChange(const std::string& text);
    void sgListSearchFooterClose();
    const std::string& SearchText() const { return FSearchText; }
    int SearchCount() const { return FSearchCount; }
    void ShowSearchFooter(bool show);
    bool SearchFooterShown() const;
    // The footer's own find buttons: the next (or previous) row of the page
    // with a cell that holds the footer's text.
    void FindInPage(bool forward);
    // Runs the export dialog and writes the chosen file.
    void Export();
    // Replaces the file with the export of filter index 1 (text), 2
    // (spreadsheet HTML) or 3 and 4 (HTML); false when it cannot be written.
    bool ExportTo(const std::string& fileName, int filterIndex);

    // ---- column menu (mdi_child_tools.cpp) ------------------------------------------
    // Hides the entry shown in that grid column (0 is the number column).
    void PM2ColHideClick(int gridColumn);
    // The entries confirmed in the show-columns dialog become visible.
    void ShowColumns(const std::vector<int>& entries);
    void PM2ByDefaultClick();
    void PM2BySearchClick();
    void ApplyColumnVisibility();

    QWidget* SearchFooter;
    QLineEdit* SearchEdit;
    QPushButton *SearchNext, *SearchPrev, *SearchHighlight, *SearchClose;
    QCheckBox* SearchMatchCase;
    QMenu* PopupMenu2;
    QAction *PM2ColHide, *PM2ColShow, *PM2ArrCols, *PM2ByDefault, *PM2BySearch;

    // The favourites window's sheets; null in every other window.
    TSheetBar* tab_panel = nullptr;
    QTableView* sgList;
    TGridModel* Model;
    QWidget* PagePanel;
    QPushButton *FirstBtn, *PrevBtn, *NextBtn, *LastBtn;
    QLineEdit* PageMemo;
    QTimer ChildTimer;

protected:
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    // A command of the current record; RunCommand shows what it raises.
    void runCommand(int n);
    struct TItemMenu {
        QMenu* Menu = nullptr;
        std::array<QAction*, 28> Items{};
        std::array<QAction*, 10> SubWin{};
        QMenu* Sheets = nullptr; // command 18's sub-menu: the favourites sheets
    };
    void offerSheets(TItemMenu& m, TItem& record);
    void buildItemMenus();
    void buildItemMenu(TItemMenu& m, const char* prefix);
    void setItemMenuTexts();
    void runKey(int index);
    void showContextMenu(const QPoint& pos);
    TItemMenu FMM1, FPM1;

    void FormCreate();
    // The record is one of the window's: allowed and, in the favourites
    // window, filed on the sheet shown.
    bool Shows(TItem* item) const;
    // The favourites window drops a notice of an instrument filed on no
    // sheet or on one that is not the active tab.
    bool SheetIgnores(TItem* item) const;
    void fileOnSheets();
    void sheetRenamed(const std::string& oldName, const std::string& newName);
    void sheetDeleting();
    int FillRow(int row, TItem* item, bool bulk);
    void ApplyActiveRowColor(int row, bool active);
    void UpdateCurInstr();
    void ComputePages();
    void ShowPage();
    bool Deferred();
    bool Skipped(TItem* item) const;
    bool Active() const;
    // The group number the window's add command hands on (TItem::AddItem):
    // its own group's while it is the active window, none otherwise.
    int64_t WindowGID() const;
    void SelectRow(int row);
    void OnCurrentRowChanged(int row);

    // stored layout
    void SaveVisibility();
    void LoadVisibility();
    void SavePositions();
    void LoadPositions();
    void SaveWidths();
    void LoadWidths();
    // Widens the columns to the values they show; keepStored leaves those
    // whose width the layout holds.
    void FitDefaultWidths(bool keepStored);
    void ShowAllColumns();
    void buildTools();
    void toolTexts();
    bool Searching() const;
    void collectSearchHits();
    void dropGoneRows();

    TChildHost& FHost;
    TWndInfo* FList;
    std::unique_ptr<TWndInfo> FOwnedList;
    TItemGroup* FGroup;
    uint32_t FGID;
    uint32_t FRowFilter;
    TColInfoList FColumns;
    int FCurIndex = 0;
    int FLastSelectedRow = 0;
    TItem* FSortItem = nullptr;   // compared by address only
    int FSortCol = 0;
    bool FSortAscending = true;
    std::string FAuctionText;
    int FPageIndex = 0;
    int FPageCount = 1;
    bool FReloadPending = false;
    bool FSaveOnClose = true;
    bool FFilling = false;
    bool FClosing = false;
    std::string FSearchText;
    int FSearchCount = 0;
    std::vector<TItem*> FSearchHits;
    int FMenuColumn = -1;
    std::string FSheet = "0";
};
