// The grid window's tools over all its records: the search footer, the
// export and the column menu.
#include "windows/mdi_child.h"

#include "core/columns/column.h"
#include "core/columns/column_caption.h"
#include "core/log/msgbox.h"
#include "core/model/item.h"
#include "core/model/item_group.h"
#include "core/model/wnd_info.h"
#include "core/texts/texts.h"
#include "platform/atomic_file.h"
#include "platform/codepage.h"
#include "windows/forms/col_show_dlg.h"
#include "windows/grid_export.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace {

// Works on the grid window's records as a set: it narrows them by a prefix search, exports them
// and manages which columns show. Text typed in the footer goes to FSearchText, and Fill then
// calls collectSearchHits and pages over FSearchHits instead of the full list. The search, the
// text export and the favourites sheet's deletion share one walk, ForEachItem. buildTools has to
// run before the footer and menu methods, which use its widgets unchecked. Strings are CP1251
// inside and become QString only at the Qt edge.
QString mdiChildToolsQ(const std::string& cp1251) { return codepage::FromCp1251(cp1251); }

// The user's sorted column wins, then the record's own sort column, then its second column. An ID
// of 0 means no sort, and the result can be empty, so the caller tests it.
TColumnRef SearchColumn(TItem* item, int sortedId)
{
    if (sortedId > 0)
        return item->FindCol(sortedId);
    if (item->SortCol())
        return item->FindCol(item->SortCol());
    return item->ColCount() > 1 ? item->Col(1) : TColumnRef();
}

bool WriteFile(const std::string& fileName, const std::string& bytes)
{
    // The name arrives in CP1251 and leaves as UTF-8. Mode 0600 lets only the file's owner read or
    // write it.
    return WriteFileAtomically(mdiChildToolsQ(fileName).toStdString(), bytes, 0600);
}

} // namespace

// A group is filtered through Shows, while a list is visited whole. A visitor that changes what
// Shows tests should gather the records first, as sheetDeleting does.
void TMDIChild::ForEachItem(const std::function<void(TItem*)>& visit) const
{
    if (FGroup) {
        for (int i = 0; i < FGroup->GetCount(); ++i)
            if (TItem* item = FGroup->Item(i); Shows(item))
                visit(item);
    } else {
        for (int i = 0; i < FList->Count(); ++i)
            visit(FList->Item(i));
    }
}

// ---- search footer ---------------------------------------------------------------------

void TMDIChild::buildTools()
{
    SearchFooter = new QWidget(this);
    auto* row = new QHBoxLayout(SearchFooter);
    row->setContentsMargins(2, 2, 2, 2);
    SearchClose = new QPushButton("x", SearchFooter);
    SearchClose->setFixedWidth(24);
    SearchEdit = new QLineEdit(SearchFooter);
    SearchEdit->setFixedWidth(180);
    SearchNext = new QPushButton(SearchFooter);
    SearchPrev = new QPushButton(SearchFooter);
    SearchHighlight = new QPushButton(SearchFooter);
    SearchMatchCase = new QCheckBox(SearchFooter);
    // Both stay in the layout but take no room while hidden.
    SearchHighlight->hide();
    SearchMatchCase->hide();
    for (QWidget* w : {static_cast<QWidget*>(SearchClose), static_cast<QWidget*>(SearchEdit),
                       static_cast<QWidget*>(SearchNext), static_cast<QWidget*>(SearchPrev),
                       static_cast<QWidget*>(SearchHighlight), static_cast<QWidget*>(SearchMatchCase)})
        row->addWidget(w);
    row->addStretch();
    // The cast is unchecked: the window's layout must already exist and be a QVBoxLayout.
    static_cast<QVBoxLayout*>(layout())->addWidget(SearchFooter);
    SearchFooter->hide();
    // textChanged also fires when code changes the text, which is why closing the footer blocks
    // signals.
    connect(SearchEdit, &QLineEdit::textChanged, this,
            [this](const QString& text) { sgListSearchEditChange(codepage::ToCp1251(text)); });
    connect(SearchClose, &QPushButton::clicked, this, [this] { sgListSearchFooterClose(); });
    connect(SearchNext, &QPushButton::clicked, this, [this] { FindInPage(true); });
    connect(SearchPrev, &QPushButton::clicked, this, [this] { FindInPage(false); });
    auto* f3 = new QShortcut(QKeySequence(Qt::Key_F3), sgList);
    // F3 works only while the grid itself has the focus, not while the user types in the footer.
    f3->setContext(Qt::WidgetShortcut);
    connect(f3, &QShortcut::activated, this, [this] { ShowSearchFooter(true); });

    PopupMenu2 = new QMenu(this);
    PM2ColHide = PopupMenu2->addAction(QString(), this, [this] { PM2ColHideClick(FMenuColumn); });
    PM2ColShow = PopupMenu2->addAction(QString(), this, [this] {
        // One dialog serves every grid window, so the window it acts for is passed at each call.
        static TColShowDlg* dialog = new TColShowDlg; // made once, reused
        dialog->ShowModal(this);
    });
    PopupMenu2->addSeparator();
    PM2ArrCols = PopupMenu2->addAction(QString());
    PM2ArrCols->setVisible(false); // nothing offers the arrangement dialog
    PM2ByDefault = PopupMenu2->addAction(QString(), this, [this] { PM2ByDefaultClick(); });
    PopupMenu2->addSeparator();
    PM2BySearch = PopupMenu2->addAction(QString(), this, [this] { PM2BySearchClick(); });
    QHeaderView* header = sgList->horizontalHeader();
    header->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(header, &QHeaderView::customContextMenuRequested, this, [this, header](const QPoint& at) {
        // The column is remembered here for the later Hide click. It is -1 past the last column
        // and 0 over the row numbers; neither can be hidden.
        FMenuColumn = header->logicalIndexAt(at);
        PM2ColHide->setEnabled(FMenuColumn > 0);
        PopupMenu2->popup(header->mapToGlobal(at)
                          + QPoint(0, FGID == FavouritesGID ? SheetMenuDrop : 0));
    });
    // Runs last because it sets texts on widgets and actions that must exist by then.
    toolTexts();
}

void TMDIChild::toolTexts()
{
    SearchNext->setText(mdiChildToolsQ(Str(187)));
    SearchNext->setToolTip(mdiChildToolsQ(Str(188)));
    SearchPrev->setText(mdiChildToolsQ(Str(189)));
    SearchPrev->setToolTip(mdiChildToolsQ(Str(190)));
    SearchHighlight->setText(mdiChildToolsQ(Str(191)));
    SearchHighlight->setToolTip(mdiChildToolsQ(Str(192)));
    SearchMatchCase->setText(mdiChildToolsQ(Str(193)));
    SearchClose->setToolTip(mdiChildToolsQ(Str(194)));
    PM2ColHide->setText(mdiChildToolsQ(Str(180)));
    PM2ColShow->setText(mdiChildToolsQ(Str(181)));
    PM2ArrCols->setText(mdiChildToolsQ(Str(182)));
    PM2ByDefault->setText(mdiChildToolsQ(Str(183)));
    PM2BySearch->setText(mdiChildToolsQ(Str(186)));
}

bool TMDIChild::Searching() const { return !FSearchText.empty() && FGID != FavouritesGID; }

void TMDIChild::collectSearchHits()
{
    // Grid column 0 holds the row numbers, so grid column 3 is entry 2 of FColumns.
    const int sortedId = FSortCol > 0 ? FColumns.ColID(FSortCol - 1) : 0;
    FSearchHits.clear();
    ForEachItem([&](TItem* item) {
        const TColumnRef column = SearchColumn(item, sortedId);
        // The match is case-sensitive and only at the start: "AB" finds "ABC" but not "CAB" or
        // "abc".
        if (column && column->Contents().starts_with(FSearchText))
            FSearchHits.push_back(item);
    });
    FSearchCount = static_cast<int>(FSearchHits.size());
}

void TMDIChild::sgListSearchEditChange(const std::string& text)
{
    FSearchText = text;
    // With no text Fill skips collectSearchHits, so the old hits must be dropped here.
    if (FSearchText.empty()) {
        FSearchHits.clear();
        FSearchCount = 0;
    }
    // The new result may have fewer pages than the one being shown.
    FPageIndex = 0;
    Fill(3);
    SearchFooter->update();
}

void TMDIChild::sgListSearchFooterClose()
{
    {
        // Without the blocker, clear() would trigger a refill of its own before the one below.
        const QSignalBlocker quiet(SearchEdit);
        SearchEdit->clear();
    }
    SearchFooter->hide();
    sgListSearchEditChange({});
}

void TMDIChild::ShowSearchFooter(bool show)
{
    // Hiding goes through the close path, or the rows would stay narrowed with no search field in
    // sight.
    if (!show) {
        sgListSearchFooterClose();
        return;
    }
    SearchFooter->show();
    SearchEdit->setFocus();
}

// isVisible would also be false while the parent window is hidden; isHidden tells the footer's own
// state.
bool TMDIChild::SearchFooterShown() const { return !SearchFooter->isHidden(); }

void TMDIChild::PM2BySearchClick() { ShowSearchFooter(!SearchFooterShown()); }

// Looks only at the rows of the current page, for the text anywhere in a visible cell and in
// either case. It wraps around and tries the current row last.
void TMDIChild::FindInPage(bool forward)
{
    const QString text = SearchEdit->text();
    const int rows = Model->Records();
    if (text.isEmpty() || rows == 0)
        return;
    const QModelIndex current = sgList->currentIndex();
    // With no current row the start lies just outside the page, so the first step lands on row 0
    // or on the last row.
    const int from = current.isValid() ? current.row() : (forward ? -1 : rows);
    const QHeaderView* header = sgList->horizontalHeader();
    for (int step = 1; step <= rows; ++step) {
        // The second modulo keeps backward steps positive: with 5 rows, one step back from row 0
        // gives -1, then 4.
        const int row = ((from + (forward ? step : -step)) % rows + rows) % rows;
        for (int c = 1; c < Model->columnCount(); ++c)
            if (!header->isSectionHidden(c)
                && mdiChildToolsQ(Model->CellText(row, c)).contains(text, Qt::CaseInsensitive)) {
                sgList->setCurrentIndex(Model->index(row, c));
                return;
            }
    }
}

// ---- export -------------------------------------------------------------------------------

void TMDIChild::Export()
{
    QFileDialog dialog(this);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix("txt");
    const QStringList filters{"Text files (*.txt)", "Excell files (*.xls)", "Internet File (*.htm)",
                              "All files (*.*)"};
    dialog.setNameFilters(filters);
    dialog.setDirectory("/");
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    // Filters count from 1 here; an unknown filter gives 0, which the call below raises to 1,
    // plain text.
    const int index = static_cast<int>(filters.indexOf(dialog.selectedNameFilter())) + 1;
    const std::string file = codepage::ToCp1251(dialog.selectedFiles().first());
    // A file that could not be written is as it was, and the user knows.
    if (!ExportTo(file, std::max(index, 1)))
        MsgBox("Cannot write the file " + file + ".", "", MB_OK | MB_ICONERROR);
}

// Filter 1 writes all the window's records with all columns, hidden ones too. The others write
// only the current page as a table.
bool TMDIChild::ExportTo(const std::string& fileName, int filterIndex)
{
    if (filterIndex == 1) {
        std::vector<std::string> fields;
        for (int c = 0; c < FColumns.Count(); ++c)
            fields.push_back(ExportHeaderCaption(ColumnCaption(FColumns.ColID(c))));
        std::string text = ExportLine(fields);
        ForEachItem([&](TItem* item) {
            for (int c = 0; c < FColumns.Count(); ++c) {
                const TColumnRef column = item->FindCol(FColumns.ColID(c));
                // A record without this column gets an empty field, which keeps later fields
                // aligned and clears the previous record's value.
                fields[c] = column ? column->Contents() : std::string();
            }
            text += ExportLine(fields);
        });
        return WriteFile(fileName, text);
    }
    // The grid as shown: its visible columns in their shown order.
    THtmlTable table;
    const QHeaderView* header = sgList->horizontalHeader();
    std::vector<int> shown;
    for (int visual = 0; visual < Model->columnCount(); ++visual)
        if (const int c = header->logicalIndex(visual); !header->isSectionHidden(c))
            shown.push_back(c);
    for (int c : shown) {
        table.Captions.push_back(
            codepage::ToCp1251(Model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString()));
        // Column 0 has no entry in FColumns, so its kind is not asked for.
        const uint8_t kind = c > 0 ? Model->KindOf(c) : 0;
        table.TextColumn.push_back(c > 0 && kind != 0 && kind != 2 && kind != 3);
    }
    for (int r = 0; r < Model->Records(); ++r) {
        std::vector<std::string> cells;
        for (int c : shown)
            cells.push_back(Model->CellText(r, c));
        table.Rows.push_back(std::move(cells));
    }
    const std::string html = GridHtml(table);
    // Filter 2 wraps the HTML for a spreadsheet; 3 and 4 both write it as it is.
    return WriteFile(fileName, filterIndex == 2 ? SpreadsheetFromHtml(html) : html);
}

// ---- column menu ---------------------------------------------------------------------------

void TMDIChild::PM2ColHideClick(int gridColumn)
{
    if (gridColumn <= 0 || gridColumn > FColumns.Count())
        return;
    const int entry = FColumns.IndexOfID(FColumns.ColID(gridColumn - 1));
    FColumns.SetVisible(entry, false);
    ApplyColumnVisibility();
}

void TMDIChild::ShowColumns(const std::vector<int>& entries)
{
    // Entries out of range or already visible are skipped, and if nothing changed the grid is not
    // repainted.
    bool any = false;
    for (int entry : entries)
        if (entry >= 0 && entry < FColumns.Count() && !FColumns.At(entry).Visible) {
            FColumns.SetVisible(entry, true);
            any = true;
        }
    if (!any)
        return;
    FormPaint();
    ApplyColumnVisibility();
}

void TMDIChild::PM2ByDefaultClick()
{
    ShowAllColumns();
    // Mode 0 makes Fill's column step restore default order, widths and visibility and save them,
    // where other modes load the stored layout.
    Fill(0);
}
