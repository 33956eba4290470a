// The grid window's rows: filling a page, the add, change and delete notices,
// the user's sort and the current row's colours.
#include "windows/mdi_child.h"

#include "core/columns/column.h"
#include "core/model/item.h"
#include "core/model/item_group.h"
#include "core/model/wnd_info.h"
#include "platform/ini_file.h"
#include "windows/child_host.h"

#include <QApplication>
#include <QHeaderView>
#include <QPalette>

#include <algorithm>
#include <unordered_map>

namespace {

bool OneOf(int t, std::initializer_list<int> types)
{
    return std::find(types.begin(), types.end(), t) != types.end();
}

uint32_t ToRgb(const QColor& c) { return uint32_t(c.red()) | c.green() << 8 | c.blue() << 16; }

// A long text (a name, a note) widens its column no further.
constexpr int kMaxFitWidth = 300;

} // namespace

bool TMDIChild::Deferred() { return FHost.LoadingShown(); }

bool TMDIChild::Skipped(TItem* item) const
{
    if (FRowFilter == 0)
        return false;
    if (Type() == 10) {
        TItem* organ = item->Organ();
        return (organ ? organ->ID() : 0) != FRowFilter;
    }
    if (Type() == 9) {
        TItem* firm = item->Firm();
        return (firm ? firm->ID() : 0) != FRowFilter;
    }
    return false;
}

// ---- filling -------------------------------------------------------------------------

// While the loading dialog shows, the rows stay as they were until the reload
// after the load; a record destroyed meanwhile (its group went) must not keep
// its row, or the next paint reads freed memory.
void TMDIChild::dropGoneRows()
{
    std::unordered_map<const TItem*, bool> shown;
    for (int r = 0; r < Model->Records(); ++r)
        shown.emplace(Model->ItemAt(r), false);
    bool sortItemAlive = FSortItem == nullptr;
    size_t found = 0;
    auto see = [&](const TItem* item) {
        sortItemAlive = sortItemAlive || item == FSortItem;
        if (auto at = shown.find(item); at != shown.end() && !at->second) {
            at->second = true;
            ++found;
        }
        return found == shown.size() && sortItemAlive;
    };
    if (FGroup) {
        for (int i = 0; i < FGroup->GetCount(); ++i)
            if (see(FGroup->Item(i)))
                break;
    } else {
        for (int i = 0; i < FList->Count(); ++i)
            if (see(FList->Item(i)))
                break;
    }
    if (!sortItemAlive)
        FSortItem = nullptr;
    for (int r = Model->Records() - 1; r >= 0 && found < shown.size(); --r)
        if (!shown[Model->ItemAt(r)])
            Model->RemoveRow(r);
}

void TMDIChild::Reload() { Fill(3); }

void TMDIChild::Fill(int mode)
{
    if (FGID == FavouritesGID)
        fileOnSheets();
    if (Searching())
        collectSearchHits();
    ComputePages();
    ShowPage();
    if (Deferred()) {
        dropGoneRows();
        FReloadPending = true;
        return;
    }
    FReloadPending = false;
    FFilling = true;
    if (mode == 3) {
        SaveVisibility();
        ShowAllColumns();
        SavePositions();
        SaveWidths();
    }
    const QModelIndex was = sgList->currentIndex();
    FLastSelectedRow = was.isValid() ? was.row() : FLastSelectedRow;
    // The sort record is known by address only; a reload forgets it.
    FSortItem = nullptr;

    // The records of the current page in the window's order.
    std::vector<TGridModel::TRow> rows;
    const int first = FPageIndex * PageSize;
    const int last = FGID == FavouritesGID ? ItemCount() : std::min(first + PageSize, ItemCount());
    rows.reserve(last - first);
    auto write = [&](TItem* item, int index) {
        if (!Skipped(item))
            rows.push_back({item, index + 1, WrittenRowColour(item->Color())});
    };
    if (Searching()) {
        for (int i = first; i < std::min(first + PageSize, FSearchCount); ++i)
            write(FSearchHits[i], i);
    } else if (FGroup) {
        for (int i = 0, shown = 0; i < FGroup->GetCount() && shown < last; ++i) {
            TItem* item = FGroup->Item(i);
            if (!Shows(item))
                continue;
            if (shown >= first)
                write(item, shown);
            ++shown;
        }
    } else {
        for (int i = first; i < last; ++i)
            write(FList->Item(i), i);
    }
    if (Type() == 13)
        for (size_t r = 0; r < rows.size(); ++r)
            rows[r].Number = static_cast<int>(r) + 1;
    Model->SetRows(std::move(rows));
    FormPaint();

    if (mode == 0) {
        FColumns.ResetDefaults();
        QHeaderView* header = sgList->horizontalHeader();
        for (int c = 0; c < Model->columnCount(); ++c)
            header->moveSection(header->visualIndex(c), c);
        for (int c = 0; c < FColumns.Count(); ++c)
            header->resizeSection(c + 1, FColumns.At(c).ShownWidth);
        FitDefaultWidths(false);
        ApplyColumnVisibility();
        SavePositions();
        SaveWidths();
        SaveVisibility();
    } else {
        try {
            LoadPositions();
            LoadWidths();
            LoadVisibility();
        } catch (const std::exception&) {
            SavePositions();
            SaveWidths();
            if (FGID == FavouritesGID)
                SaveVisibility();
        }
        FitDefaultWidths(true);
    }

    if (FLastSelectedRow > 0 && FLastSelectedRow < Model->Records())
        SelectRow(FLastSelectedRow);
    else
        SelectRow(0);
    if (FSortCol > 0) {
        TItem* current = CurItem();
        Model->SortRows(FSortCol, FSortAscending);
        SelectRow(std::max(0, Model->RowOf(current)));
    }
    FFilling = false;
    UpdateCurInstr();
    sgList->horizontalHeader()->resizeSection(0, 60);
}

void TMDIChild::FitDefaultWidths(bool keepStored)
{
    // The default widths are wide enough for the values shown: the measure
    // by characters alone cuts amounts and times short.  A width the user
    // set, kept in the layout, stays.
    QHeaderView* header = sgList->horizontalHeader();
    const std::string section = LayoutSection();
    TIniFile& ini = *FHost.IniFile();
    for (int visual = 1; visual < Model->columnCount(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (header->isSectionHidden(logical) ||
            (keepStored && ini.ReadInteger(section, "Col" + std::to_string(visual), 0) > 0))
            continue;
        // The table view's own measure, public through its base.
        const QAbstractItemView* view = sgList;
        const int fit = std::min(view->sizeHintForColumn(logical), kMaxFitWidth);
        if (fit > header->sectionSize(logical))
            header->resizeSection(logical, fit);
    }
}

void TMDIChild::SelectRow(int row)
{
    row = std::clamp(row, 0, Model->rowCount() - 1);
    const QModelIndex current = sgList->currentIndex();
    const int column = current.isValid() ? std::max(current.column(), 1) : 1;
    sgList->setCurrentIndex(Model->index(row, std::min(column, Model->columnCount() - 1)));
    ApplyActiveRowColor(row, Active());
}

// One record into a row found for it (row 0: the add notice); the row written.
int TMDIChild::FillRow(int row, TItem* item, bool bulk)
{
    const TGridModel::TRow data{item, ItemIndex(item) + 1, WrittenRowColour(item->Color())};
    TItem* current = CurItem();
    const bool sorted = FSortCol > 0 && !bulk && !Model->Empty();
    const uint8_t sortId = sorted ? FColumns.ColID(FSortCol - 1) : 0;
    const TColumnRef key = sorted ? item->FindCol(sortId) : TColumnRef();
    int at;
    if (key) {
        at = FindInsertRow(Model->KindOf(FSortCol), FSortAscending, key->Contents(), Model->Records(),
                           [&](int r) { return Model->CellText(r, FSortCol); });
        Model->ShiftNumbers(data.Number, 1);
    } else if (row > 0) {
        at = row - 1;
    } else {
        at = Model->Empty() ? 0 : data.Number - 1 - FPageIndex * PageSize;
        if (at < Model->Records())
            Model->ShiftNumbers(data.Number, 1);
        else
            at = Model->Records();
    }
    Model->InsertRow(at, data);
    if (Type() == 13)
        for (int r = 0; r < Model->Records(); ++r)
            Model->SetNumber(r, r + 1);
    // The record that was current stays current where the type or the
    // user's sort asks for it; elsewhere the view's current row follows its
    // own record anyway.
    if (current && (FSortCol > 0 || OneOf(Type(), {6, 7, 14, 15, 22, 29}))) {
        const int place = Model->RowOf(current);
        SelectRow(place < 0 ? 0 : place);
    }
    if (!bulk)
        FormPaint();
    return at;
}

// ---- notices --------------------------------------------------------------------------

void TMDIChild::AddRow(TItem* item)
{
    if (SheetIgnores(item))
        return;
    if (Searching() && !Deferred()) {
        Fill(3); // the new record may match
        return;
    }
    if (Deferred()) {
        FReloadPending = true;
        return;
    }
    ComputePages();
    ShowPage();
    FormPaint();
    if (FPageCount > 1 && FPageIndex == FPageCount - 1) {
        Fill(3);
        return;
    }
    const int index = ItemIndex(item);
    if (index < 0) // not one of this window's records (not allowed, another sheet)
        return;
    if (const int shown = Model->RowOf(item); shown >= 0) {
        // Reported twice (as a group's record and as a favourite): one row.
        Model->RefreshRow(shown);
        return;
    }
    if (ItemCount() == 1)
        FCurIndex = 0;
    else if (FCurIndex >= index)
        ++FCurIndex;
    if (!TItemGroup::InFirstUpdate() && !Skipped(item)) {
        const int position = index - FPageIndex * PageSize; // 0-based on the page
        if (OneOf(Type(), {2, 3, 7, 9, 16, 25})) {
            // These windows place a record by reloading; with one page too,
            // or a record made in this session would not show until the
            // window is opened again.
            Fill(3);
        } else if (FSortCol == 0 && FPageCount > 1
                   && (position < 0 || position > Model->Records())) {
            Fill(3); // the record belongs to another page: this page shifts
        } else {
            const int row = FillRow(0, item, false);
            if (FGID != FavouritesGID && Model->Records() > PageSize) // the page's last record moves on
                Model->RemoveRow(Model->Records() - 1);
            if (OneOf(Type(), {1, 6, 10, 29}))
                SelectRow(row);
        }
    }
    UpdateCurInstr();
}

void TMDIChild::ChangeRow(TItem* item)
{
    if (SheetIgnores(item))
        return;
    if (Deferred()) {
        FReloadPending = true;
        return;
    }
    // Only a row on the shown page carries the record; others change nothing.
    const int row = Model->RowOf(item);
    if (row >= 0) {
        const uint32_t colour = item->Color();
        const TGridModel::TRow& shown = Model->Row(row);
        if ((Type() == 4 || Type() == 13) && shown.Colour == clDisabledRow && colour != clSilver) {
            // A disabled instrument became enabled: the loading dialog
            // brings its rows; the current row turns black at once.
            FHost.RequestInstrumentLoad();
            if (sgList->currentIndex().row() == row) {
                Model->SetColour(row, clBlack);
                ApplyActiveRowColor(row, Active());
            }
        } else {
            Model->SetColour(row, shown.Colour == clDisabledRow && colour == clSilver ? clDisabledRow
                                                                                      : colour);
            Model->RefreshRow(row);
            if (sgList->currentIndex().row() == row)
                ApplyActiveRowColor(row, Active());
        }
        if (Type() == 20)
            FormPaint();
    }
    UpdateCurInstr();
}

void TMDIChild::DeleteRow(TItem* item)
{
    if (SheetIgnores(item))
        return;
    if (Searching()) {
        std::erase(FSearchHits, item);
        FSearchCount = static_cast<int>(FSearchHits.size());
    }
    ComputePages();
    ShowPage();
    FormPaint();
    if (Deferred()) {
        // The reload after the load renumbers the rows; until then no row may
        // keep a record that is gone, or the next paint reads freed memory.
        if (const int row = Model->RowOf(item); row >= 0)
            Model->RemoveRow(row);
        if (FSortItem == item)
            FSortItem = nullptr;
        FReloadPending = true;
    } else {
        const int index = ItemIndex(item);
        if (FPageCount == 1 && (index < FCurIndex || FCurIndex == ItemCount() - 1))
            FCurIndex = std::max(0, FCurIndex - 1);
        const int row = Model->RowOf(item, FRowFilter ? sgList->currentIndex().row()
                                                      : index - FPageIndex * PageSize);
        if (row >= 0) {
            const int number = Model->Row(row).Number;
            Model->RemoveRow(row);
            if (!Model->Empty())
                Model->ShiftNumbers(number + 1, -1);
            if (Type() == 13)
                for (int r = 0; r < Model->Records(); ++r)
                    Model->SetNumber(r, r + 1);
        }
        if (FSortItem == item)
            FSortItem = nullptr;
    }
    // A filtered list handed to this window forgets the record too.
    if (FOwnedList)
        if (const int at = FOwnedList->IndexOf(item); at >= 0)
            FOwnedList->Delete(at, false);
    FormPaint();
    UpdateCurInstr();
}

// ---- sorting -----------------------------------------------------------------------------

void TMDIChild::SortByColumn(int column)
{
    if (column <= 0 || column >= Model->columnCount() || Type() == 13 || Type() == 21)
        return;
    FSortItem = CurItem();
    FSortAscending = column == FSortCol ? !FSortAscending : true;
    FSortCol = column;
    Model->SortRows(column, FSortAscending);
    sgList->horizontalHeader()->setSortIndicatorShown(true);
    sgList->horizontalHeader()->setSortIndicator(
        column, FSortAscending ? Qt::AscendingOrder : Qt::DescendingOrder);
    const int row = Model->RowOf(FSortItem);
    SelectRow(row < 0 ? 0 : row);
}

// ---- current row --------------------------------------------------------------------------

void TMDIChild::OnCurrentRowChanged(int row)
{
    if (row < 0)
        return;
    FLastSelectedRow = row;
    ApplyActiveRowColor(row, Active());
    if (!FFilling)
        SetCurRow(row);
}

void TMDIChild::ApplyActiveRowColor(int row, bool active)
{
    if (Model->Empty()) {
        Model->SetCurrent(-1, TActiveRowLook{});
        return;
    }
    const uint32_t highlight = ToRgb(QApplication::palette().color(QPalette::Highlight));
    const uint32_t colour = Model->Row(std::clamp(row, 0, Model->Records() - 1)).Colour;
    Model->SetCurrent(row, ActiveRowLook(colour, active, !FHost.GradationOff(), highlight));
}

void TMDIChild::ApplyRowColor()
{
    const QModelIndex current = sgList->currentIndex();
    ApplyActiveRowColor(current.isValid() ? current.row() : 0, Active());
    sgList->viewport()->update();
}
