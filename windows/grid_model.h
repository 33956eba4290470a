#pragma once
#include "windows/col_info.h"
#include "windows/grid_sort.h"

#include <QAbstractTableModel>
#include <QPixmap>

#include <cstdint>
#include <vector>

class TItem;
class TColumnRef;

// The rows of a grid window's page: one record per row, the record's
// position number and the row's text colour.  Cell texts are asked of the
// record each time a cell is drawn, so a repainted row always follows its
// record.  Column 0 is the number column; column c shows column-info entry
// c - 1.  With no record the grid keeps one empty row.
class TGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    struct TRow {
        TItem* Item = nullptr;
        int Number = 0;               // 1-based position in the window's order
        uint32_t Colour = clBlack;    // Windows RGB
    };

    TGridModel(const TColInfoList& columns, uint8_t wndType, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // ---- rows -----------------------------------------------------------------
    int Records() const { return static_cast<int>(FRows.size()); }
    bool Empty() const { return FRows.empty(); }
    TItem* ItemAt(int row) const;
    const TRow& Row(int row) const { return FRows[row]; }
    // The row carrying the record: the hinted row first, then a search; -1.
    int RowOf(const TItem* item, int hint = -1) const;

    void SetRows(std::vector<TRow> rows);
    void InsertRow(int at, const TRow& row);
    void RemoveRow(int row);
    // The only row left becomes the empty row.
    void ClearRows();
    // The row is drawn again from its record; only that row repaints.
    void RefreshRow(int row);
    void SetColour(int row, uint32_t colour);
    // Numbers from first on grow (or shrink) by delta.
    void ShiftNumbers(int fromNumber, int delta);
    void SetNumber(int row, int number);

    // The display text of a cell (Windows-1251), as drawn.
    std::string CellText(int row, int column) const;
    uint8_t KindOf(int column) const;
    int ColumnOfID(int columnId) const;
    // Stable sort of the rows by one column; the grid's own sort.
    void SortRows(int column, bool ascending);

    // ---- the current row's look -----------------------------------------------
    void SetCurrent(int row, const TActiveRowLook& look);
    int Current() const { return FCurrent; }

    // The four pictures of the net-change column, shared by every window.
    static const QPixmap& NetChangePicture(int index);

private:
    QVariant cellData(const TRow& row, int rowIndex, int column, int role) const;
    // What a cell shows: the column's contents, but for the positions' own
    // reading of their instrument code.
    std::string shownText(TItem& item, const TColumnRef& column) const;
    void emitRow(int row);

    const TColInfoList& FColumns;
    uint8_t FWndType;
    std::vector<TRow> FRows;
    int FCurrent = -1;
    TActiveRowLook FLook;
};
