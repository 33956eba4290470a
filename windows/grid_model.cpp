/*
 * Serves a list of records to a table view, one row per record, with the record's number in column
 * 0 and the configured columns from 1 on. The view pulls texts, colours and pictures through
 * data(), which settles the fixed column and the current row before handing the rest to
 * cellData(). Changes go through the row methods, which keep FRows and FCurrent in step and signal
 * the view. With no records the model still shows one blank row, so row methods check against
 * Records() and not rowCount(). Rows hold plain item pointers that nothing here deletes, so an
 * item must outlive its row.
 */
#include "windows/grid_model.h"

#include "core/columns/column.h"
#include "core/columns/column_caption.h"
#include "platform/exception.h"
#include "core/model/item.h"
#include "core/model/wnd_info.h"
#include "records/accounts/pos_acc.h"
#include "records/instrument/instrument.h"
#include "platform/codepage.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QLinearGradient>
#include <QPainter>

#include <algorithm>

namespace {

constexpr int kNetChangeColumn = 219;
constexpr int kPositionInstrumentColumn = 9;
constexpr int kInstrumentsWndType = 4;

// A position's instrument: the money positions by their names, else the
// names of every instrument whose external code is the position's code.
std::string PositionInstrumentText(const std::string& code)
{
    if (code == "KZT")
        return code;
    if (code == "KZT_CLNT")
        return W1251("KZT (клиентский счет)");
    TWndInfo* instruments = TWndInfo::Get(kInstrumentsWndType, false);
    if (!instruments)
        return code; // the list comes with the first load
    // Several matches read as "A / B"; with the list present but no match, the text is empty.
    std::string names;
    for (int i = 0; i < instruments->Count(); ++i) {
        auto* instrument = dynamic_cast<TInstrument*>(instruments->Item(i));
        if (!instrument || instrument->ExtCode != code)
            continue;
        if (!names.empty())
            names += " / ";
        names += instrument->NameText();
    }
    return names;
}

// Red sits in the lowest byte: 0xFF8000 gives red 0, green 128, blue 255.
QColor FromRgb(uint32_t c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

Qt::Alignment AlignmentOf(int code)
{
    switch (code) {
    case caLeft: return Qt::AlignLeft | Qt::AlignVCenter;
    case caRight: return Qt::AlignRight | Qt::AlignVCenter;
    case caCenter: return Qt::AlignHCenter | Qt::AlignVCenter;
    default: return Qt::AlignLeft | Qt::AlignVCenter; // the cell's alignment as it was
    }
}

// The case numbers are the results of NetChangeIndex and the order of the array in
// NetChangePicture; the three must change together.
QPixmap DrawArrow(int index)
{
    QPixmap p(12, 12);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(Qt::NoPen);
    switch (index) {
    case 0: // positive: green, pointing up
        g.setBrush(QColor(0, 150, 0));
        g.drawPolygon(QPolygonF({{6, 1}, {11, 10}, {1, 10}}));
        break;
    case 1: // negative: red, pointing down
        g.setBrush(QColor(200, 0, 0));
        g.drawPolygon(QPolygonF({{1, 2}, {11, 2}, {6, 11}}));
        break;
    case 2: // zero: a grey bar
        g.setBrush(QColor(128, 128, 128));
        g.drawRect(QRectF(1, 5, 10, 2.5));
        break;
    default: // empty: a hollow square
        g.setPen(QColor(160, 160, 160));
        g.setBrush(Qt::NoBrush);
        g.drawRect(QRectF(2.5, 2.5, 7, 7));
        break;
    }
    return p;
}

// The net-change picture: the text without its two-character unit read as
// a number; an empty text has a picture of its own.
int NetChangeIndex(const std::string& text)
{
    if (text.empty())
        return 3;
    // "+1.25 %" is read as "+1.25" and gets picture 0; a text of one or two characters has nothing
    // left and is read as an empty string.
    const double value = CellNumber(text.size() > 2 ? text.substr(0, text.size() - 2) : "");
    return value > 0 ? 0 : (value < 0 ? 1 : 2);
}

} // namespace

const QPixmap& TGridModel::NetChangePicture(int index)
{
    // Made by the first window, kept until the program ends.
    static const QPixmap pictures[4] = {DrawArrow(0), DrawArrow(1), DrawArrow(2), DrawArrow(3)};
    return pictures[std::clamp(index, 0, 3)];
}

TGridModel::TGridModel(const TColInfoList& columns, uint8_t wndType, QObject* parent)
    : QAbstractTableModel(parent), FColumns(columns), FWndType(wndType)
{
}

// Never less than 1 at the top level, because of the blank row; a valid parent has no children, as
// in every flat table.
int TGridModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : std::max<int>(1, static_cast<int>(FRows.size()));
}

int TGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : FColumns.Count() + 1;
}

Qt::ItemFlags TGridModel::flags(const QModelIndex& index) const
{
    // Cells are never editable.
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

TItem* TGridModel::ItemAt(int row) const
{
    return row >= 0 && row < Records() ? FRows[row].Item : nullptr;
}

// The hint is a guess at the row that is checked first and spares the search when it still holds;
// a stale one costs only the linear scan. Returns -1 for a null or unknown item.
int TGridModel::RowOf(const TItem* item, int hint) const
{
    if (!item)
        return -1;
    if (hint >= 0 && hint < Records() && FRows[hint].Item == item)
        return hint;
    for (int r = 0; r < Records(); ++r)
        if (FRows[r].Item == item)
            return r;
    return -1;
}

// Takes a grid column, so it must be 1 or more: column 0 has no entry in FColumns.
uint8_t TGridModel::KindOf(int column) const { return FColumns.At(column - 1).Kind; }

int TGridModel::ColumnOfID(int columnId) const
{
    const int index = FColumns.IndexOfID(columnId);
    return index < 0 ? -1 : index + 1;
}

// The text in Windows-1251 bytes, as SortRows compares it; data() converts the same text for
// display. A record lacking the column reads "-", and a row outside the records a single blank.
std::string TGridModel::CellText(int row, int column) const
{
    if (row < 0 || row >= Records())
        return " ";
    const TRow& r = FRows[row];
    if (column == 0)
        return std::to_string(r.Number);
    const TColumnRef c = r.Item->FindCol(FColumns.At(column - 1).ColID);
    return c ? shownText(*r.Item, c) : std::string("-");
}

// Both CellText and cellData go through here, so a position's instrument is sorted by the same
// names that are shown.
std::string TGridModel::shownText(TItem& item, const TColumnRef& column) const
{
    if (FWndType == TPosAcc::kWndType && column.ColID() == kPositionInstrumentColumn)
        if (auto* position = dynamic_cast<TPosAcc*>(&item))
            return PositionInstrumentText(position->Instr);
    return column.Contents();
}

QVariant TGridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const int row = index.row(), column = index.column();
    if (row >= Records()) { // the empty row
        if (role == Qt::DisplayRole)
            return QStringLiteral(" ");
        if (role == Qt::ForegroundRole)
            return QBrush(Qt::black);
        return {};
    }
    if (column == 0 && role == Qt::BackgroundRole) // the fixed column
        return QBrush(QColor(0xF0, 0xF0, 0xF0));
    // The number column stays out of the highlight and keeps its grey.
    const bool current = row == FCurrent && column > 0;
    if (current && role == Qt::BackgroundRole) {
        if (FLook.GradientEnd == clNoColour)
            return QBrush(FromRgb(FLook.Background));
        // Object mode stretches the 0 to 1 range over whatever rectangle is filled, so each cell
        // runs the full gradient from top to bottom at any row height.
        QLinearGradient gradient(0, 0, 0, 1);
        gradient.setCoordinateMode(QGradient::ObjectMode);
        gradient.setColorAt(0, FromRgb(FLook.Background));
        gradient.setColorAt(1, FromRgb(FLook.GradientEnd));
        return QBrush(gradient);
    }
    // Without a text colour in the look, the current row falls through to its record's own colour.
    if (current && role == Qt::ForegroundRole && FLook.Text != clNoColour)
        return QBrush(FromRgb(FLook.Text));
    return cellData(FRows[row], row, column, role);
}

// Expects a row with a record, since it uses the item unchecked; data() has already answered for
// the blank row.
QVariant TGridModel::cellData(const TRow& r, int, int column, int role) const
{
    switch (role) {
    case Qt::ForegroundRole:
        return QBrush(FromRgb(r.Colour));
    case Qt::BackgroundRole:
        return QBrush(Qt::white);
    case Qt::FontRole: {
        QFont font;
        // Numbers are bold throughout; other cells only while the item reports itself ready.
        font.setBold(column == 0 || r.Item->Ready());
        return font;
    }
    default:
        break;
    }
    if (column == 0) {
        if (role == Qt::DisplayRole)
            return QString::number(r.Number);
        if (role == Qt::TextAlignmentRole)
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    }
    const uint8_t id = FColumns.At(column - 1).ColID;
    const TColumnRef c = r.Item->FindCol(id);
    switch (role) {
    case Qt::DisplayRole:
        return c ? codepage::FromCp1251(shownText(*r.Item, c)) : QStringLiteral("-");
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(c ? AlignmentOf(c->Align()) : Qt::AlignHCenter | Qt::AlignVCenter);
    case Qt::DecorationRole:
        if (c && id == kNetChangeColumn)
            return NetChangePicture(NetChangeIndex(c->Contents()));
        return {};
    default:
        return {};
    }
}

QVariant TGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return {};
    if (role == Qt::DisplayRole) {
        if (section == 0)
            return QStringLiteral("№");
        return codepage::FromCp1251(ColumnCaption(FColumns.At(section - 1).ColID));
    }
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::AlignHCenter | Qt::AlignVCenter);
    // Kind 2 with column id 219 gives 131291; dividing by 65536 returns the kind, and the
    // remainder the id.
    if (role == Qt::UserRole && section > 0) { // kind × 65536 + column id
        const TColInfo& info = FColumns.At(section - 1);
        return info.Kind * 65536 + info.ColID;
    }
    if (role == Qt::FontRole && section == 0) {
        QFont font;
        font.setBold(true);
        return font;
    }
    return {};
}

// Checks against rowCount() so that row 0 can be repainted when it is the blank row; -1, meaning
// no current row, is quietly ignored.
void TGridModel::emitRow(int row)
{
    if (row >= 0 && row < rowCount())
        emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

// Drops the current row as well, since its index means nothing in the new list; the caller has to
// set it again.
void TGridModel::SetRows(std::vector<TRow> rows)
{
    beginResetModel();
    FRows = std::move(rows);
    FCurrent = -1;
    endResetModel();
}

void TGridModel::InsertRow(int at, const TRow& row)
{
    at = std::clamp(at, 0, Records());
    // The view already counts one row here, so the first record is a change of row 0 and not an
    // insertion.
    if (FRows.empty()) { // the empty row takes the record
        FRows.push_back(row);
        emitRow(0);
        return;
    }
    beginInsertRows({}, at, at);
    FRows.insert(FRows.begin() + at, row);
    // Keeps the mark on the same record: with row 2 current, an insertion at 2 or above it moves
    // the mark to 3.
    if (FCurrent >= at)
        ++FCurrent;
    endInsertRows();
}

void TGridModel::RemoveRow(int row)
{
    if (row < 0 || row >= Records())
        return;
    // The last record gives way to the blank row, so the row count stays 1 and no removal is
    // signalled.
    if (Records() == 1) {
        ClearRows();
        return;
    }
    beginRemoveRows({}, row, row);
    FRows.erase(FRows.begin() + row);
    // Records() is already the reduced count. Of three rows with the last current, removing any
    // one leaves row 1 current; removing a current row that is not last passes the mark to the
    // record that moves up.
    if (FCurrent > row || FCurrent >= Records())
        --FCurrent;
    endRemoveRows();
}

void TGridModel::ClearRows()
{
    FRows.clear();
    FCurrent = -1;
    emitRow(0);
}

void TGridModel::RefreshRow(int row) { emitRow(row); }

void TGridModel::SetColour(int row, uint32_t colour)
{
    if (row < 0 || row >= Records() || FRows[row].Colour == colour)
        return;
    FRows[row].Colour = colour;
    emitRow(row);
}

// Goes by the numbers shown and not by row position, so it holds in any sort order: from 3 by 1
// turns 1, 2, 3, 4 into 1, 2, 4, 5 and frees 3 for a new record. Only column 0 shows numbers, so
// only it is repainted.
void TGridModel::ShiftNumbers(int fromNumber, int delta)
{
    for (int r = 0; r < Records(); ++r)
        if (FRows[r].Number >= fromNumber)
            FRows[r].Number += delta;
    if (!FRows.empty())
        emit dataChanged(index(0, 0), index(Records() - 1, 0));
}

void TGridModel::SetNumber(int row, int number)
{
    if (row < 0 || row >= Records() || FRows[row].Number == number)
        return;
    FRows[row].Number = number;
    emit dataChanged(index(row, 0), index(row, 0));
}

// Column 0 is refused, having no kind to compare by. The rows move with their numbers and colours;
// nothing is renumbered.
void TGridModel::SortRows(int column, bool ascending)
{
    if (column <= 0 || column >= columnCount() || FRows.size() < 2)
        return;
    const uint8_t kind = KindOf(column);
    // Each cell's text once, then a stable sort of the rows by it.
    std::vector<std::pair<std::string, TRow>> keyed;
    keyed.reserve(FRows.size());
    for (int r = 0; r < Records(); ++r)
        keyed.emplace_back(CellText(r, column), FRows[r]);
    // Descending order tests c > 0 instead of reversing the result, so rows with equal cells keep
    // their earlier order both ways.
    std::stable_sort(keyed.begin(), keyed.end(), [&](const auto& a, const auto& b) {
        const int c = CompareCells(kind, a.first, b.first);
        return ascending ? c < 0 : c > 0;
    });
    // Remembered by item because its row is about to change; with no current row this is null and
    // RowOf gives -1 again.
    TItem* current = ItemAt(FCurrent);
    emit layoutAboutToBeChanged();
    for (size_t i = 0; i < keyed.size(); ++i)
        FRows[i] = keyed[i].second;
    FCurrent = RowOf(current);
    emit layoutChanged();
}

// A row outside the records clears the mark. FLook must be stored before the signals, as data()
// reads it when the view repaints.
void TGridModel::SetCurrent(int row, const TActiveRowLook& look)
{
    const int old = FCurrent;
    FCurrent = row >= 0 && row < Records() ? row : -1;
    FLook = look;
    // The old row is repainted to lose the highlight; the new one is repainted even when the row
    // is unchanged, since the look may differ.
    if (old != FCurrent)
        emitRow(old);
    emitRow(FCurrent);
}
