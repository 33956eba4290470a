// The grid window: construction, identity, record order, paging, caption,
// current instrument and closing.
#include "windows/mdi_child.h"
#include "windows/sheet_bar.h"

#include "core/model/cur_user.h"
#include "platform/exception.h"
#include "core/model/item.h"
#include "core/model/item_group.h"
#include "core/model/wnd_info.h"
#include "platform/codepage.h"
#include "ui/common/window_placement.h"
#include "windows/child_host.h"
#include "windows/grid_delegate.h"
#include "core/model/session_values.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QString q(const std::string& cp1251) { return codepage::FromCp1251(cp1251); }

constexpr int kNumberColumnWidth = 60;

} // namespace

// Builds the window from the top down: columns, page panel, grid, optional sheet bar, tools and
// menus, then the first fill. With a group the window shows that group's records, without one
// those of the list. A filtered list can be handed over in ownedList and then lives as long as the
// window.
TMDIChild::TMDIChild(TChildHost& host, uint32_t rowFilter, TItemGroup* group, TWndInfo* list,
                     std::unique_ptr<TWndInfo> ownedList)
    : FHost(host), FList(list), FOwnedList(std::move(ownedList)), FGroup(group),
      FGID(group ? group->GID() : 0), FRowFilter(rowFilter)
{
    // Has to precede the first call of Type(), which reads through FList.
    if (!list)
        throw Exception("NULL WndInfo in TMDIChild constructor");
    if (FGID == FavouritesGID)
        TItemGroup::SortFavourites();

    const QFontMetrics metrics(font());
    TColMeasure measure;
    // pointSize() is -1 for a font set in pixels, hence the lower limit of 1.
    measure.PointSize = std::max(1, font().pointSize());
    measure.CaptionWidth = [&](const std::string& caption) {
        return metrics.horizontalAdvance(q(caption));
    };
    // Built before the model, which keeps a reference to this list instead of a copy.
    FColumns = BuildColumns(Type(), Session().CurUserType, FGroup != nullptr, measure);

    // The page panel above the grid.
    PagePanel = new QWidget(this);
    auto* panel = new QHBoxLayout(PagePanel);
    panel->setContentsMargins(2, 2, 2, 2);
    auto button = [&](const char* text, const char* hint) {
        auto* b = new QPushButton(QString::fromUtf8(text), PagePanel);
        b->setToolTip(QString::fromUtf8(hint));
        b->setFixedWidth(32);
        panel->addWidget(b);
        return b;
    };
    FirstBtn = button("|<", "Первая  страница");
    PrevBtn = button("<", "Предыдущая  страница");
    PageMemo = new QLineEdit(PagePanel);
    PageMemo->setToolTip(QString::fromUtf8("Текущая страница"));
    PageMemo->setFixedWidth(90);
    PageMemo->setAlignment(Qt::AlignCenter);
    PageMemo->installEventFilter(this);
    panel->addWidget(PageMemo);
    NextBtn = button(">", "Следующая  страница");
    LastBtn = button(">|", "Последняя страница");
    panel->addStretch();
    // The four buttons need no disabling at the ends: GoToPage ignores an index below 0 or past
    // the last page.
    connect(FirstBtn, &QPushButton::clicked, this, [this] { GoToPage(0); });
    connect(PrevBtn, &QPushButton::clicked, this, [this] { GoToPage(FPageIndex - 1); });
    connect(NextBtn, &QPushButton::clicked, this, [this] { GoToPage(FPageIndex + 1); });
    connect(LastBtn, &QPushButton::clicked, this, [this] { GoToPage(FPageCount - 1); });

    // The grid.
    sgList = new QTableView(this);
    Model = new TGridModel(FColumns, static_cast<uint8_t>(Type()), this);
    sgList->setModel(Model);
    sgList->setItemDelegate(new TGridDelegate(sgList));
    sgList->verticalHeader()->hide();
    sgList->verticalHeader()->setDefaultSectionSize(sgList->fontMetrics().height() + 4);
    sgList->setSelectionMode(QAbstractItemView::NoSelection);
    sgList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sgList->setWordWrap(false);
    QHeaderView* header = sgList->horizontalHeader();
    header->setSectionsMovable(true);
    header->setHighlightSections(false);
    header->setMinimumSectionSize(10);
    // Grid column 0 holds the numbers, so column-info entry c belongs to grid column c + 1.
    for (int c = 0; c < FColumns.Count(); ++c)
        header->resizeSection(c + 1, FColumns.At(c).ShownWidth);
    header->resizeSection(0, kNumberColumnWidth);
    // The number column stays the first one.
    connect(header, &QHeaderView::sectionMoved, this, [header](int logical, int, int) {
        // moveSection() emits sectionMoved again, with logical 0. That second call asks for a move
        // from 0 to 0, which does nothing, and the recursion ends.
        if (logical == 0 || header->visualIndex(0) != 0)
            header->moveSection(header->visualIndex(0), 0);
    });
    // Windows of types 13 and 21 don't sort on a header click.
    if (Type() != 13 && Type() != 21)
        connect(header, &QHeaderView::sectionClicked, this, [this](int c) { SortByColumn(c); });
    // setModel() gives the view a new selection model, so this connection has to come after it.
    connect(sgList->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& now) { OnCurrentRowChanged(now.isValid() ? now.row() : -1); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (FGID == FavouritesGID) {
        tab_panel = new TSheetBar(FHost, this);
        tab_panel->LoadSheets();
        layout->addWidget(tab_panel);
        connect(tab_panel, &TSheetBar::Selected, this, [this](int i) { tab_panelTabClick(i); });
        connect(tab_panel, &TSheetBar::Renamed, this,
                [this](const std::string& from, const std::string& to) { sheetRenamed(from, to); });
        connect(tab_panel, &TSheetBar::Deleting, this, [this] { sheetDeleting(); });
    }
    layout->addWidget(PagePanel);
    layout->addWidget(sgList);
    buildTools();

    // Twice a second FormPaint brings the caption and the current row's colour up to date, so code
    // that changes the records needn't do it.
    ChildTimer.setInterval(500);
    connect(&ChildTimer, &QTimer::timeout, this, [this] { FormPaint(); });
    ChildTimer.start();

    FCurIndex = 0;
    FLastSelectedRow = 0;
    buildItemMenus();
    FormCreate();
    // Comes last, so that the columns, grid and first page exist before the window is told of
    // changes.
    Observe(FGroup, static_cast<uint8_t>(Type()));
}

TMDIChild::~TMDIChild()
{
    // The grid and its model go first, while the column list they read and
    // the handlers they call still exist.
    StopObserving();
    ChildTimer.stop();
    // Taking the view down could otherwise report a row change to a window that is half gone.
    disconnect(sgList->selectionModel(), nullptr, this, nullptr);
    if (tab_panel)
        disconnect(tab_panel, nullptr, this, nullptr);
    // Left to QWidget's own destructor, the grid would outlive the members of this class, the
    // column list among them.
    delete sgList;
    delete Model;
    // A filtered list dies with the window that shows it.
    if (FOwnedList && GetFilterWndInfo() == FOwnedList.get())
        SetFilterWndInfo(nullptr);
}

void TMDIChild::FormCreate()
{
    FPageIndex = 0;
    FPageCount = 1;
    Fill(2);
}

// ---- identity -------------------------------------------------------------------

int TMDIChild::Type() const { return FList->WndType(); }

// A group window answers for its own group alone, a list window for every group its list contains.
bool TMDIChild::ShowsGroup(uint32_t gid) const
{
    return FGroup ? FGID == gid : FList->HasGID(gid);
}

// Windows without a group share one key per type: a list of type 4 uses "4".
std::string TMDIChild::SettingsKey() const
{
    return FGroup ? FGroup->Key() : std::to_string(Type());
}

// Inside an MDI area the parent is the frame around the window, and placement, geometry and
// closing must act on that frame. Without a parent the window is its own frame.
QWidget* TMDIChild::Frame() { return parentWidget() ? parentWidget() : this; }

TWindowPlacement TMDIChild::Placement() { return GetWindowPlacement(Frame()); }

bool TMDIChild::SetPlacement(const TWindowPlacement& wp) { return SetWindowPlacement(Frame(), wp); }

void TMDIChild::SetGeometry(int left, int top, int width, int height)
{
    Frame()->setGeometry(left, top, width, height);
}

// ---- records in the window's order --------------------------------------------------

int TMDIChild::ItemCount() const
{
    if (!FGroup)
        return FList->Count();
    if (FGID != FavouritesGID)
        return FGroup->ShownCount();
    // The favourites window counts the current sheet's instruments, not the
    // whole group's: its rows, its record positions (ItemIndex) and ItemAt
    // are the sheet's, and a count of the whole group would let the current
    // record run past the last row onto instruments of other sheets.
    int n = 0;
    // Uses the same Shows() test as ItemAt and ItemIndex, so count and positions stay in step.
    for (int i = 0; i < FGroup->GetCount(); ++i)
        n += Shows(FGroup->Item(i)) ? 1 : 0;
    return n;
}

// Counts only shown records of a group. With A, B, C and B hidden, index 1 gives C: A uses up
// position 0 and B doesn't move the counter. Past the last shown record the group path gives null.
// Each call walks the group from its start.
TItem* TMDIChild::ItemAt(int index) const
{
    if (!FGroup)
        return FList->Item(index);
    for (int i = 0, shown = 0; i < FGroup->GetCount(); ++i) {
        TItem* item = FGroup->Item(i);
        if (Shows(item) && shown++ == index)
            return item;
    }
    return nullptr;
}

// The reverse of ItemAt: in the favourites window C of A, B, C with B hidden gives 1, and a record
// not on the sheet gives -1.
int TMDIChild::ItemIndex(TItem* item) const
{
    if (FGID == FavouritesGID && FGroup) {
        for (int i = 0, shown = 0; i < FGroup->GetCount(); ++i) {
            TItem* other = FGroup->Item(i);
            if (!Shows(other))
                continue;
            if (other == item)
                return shown;
            ++shown;
        }
        return -1;
    }
    return FGroup ? FGroup->ShownIndex(item) : FList->IndexOf(item);
}

// With no current cell the first row counts as current, as it does in FormPaint and Activate.
TItem* TMDIChild::CurItem() const
{
    const QModelIndex current = sgList->currentIndex();
    return Model->ItemAt(current.isValid() ? current.row() : 0);
}

// Stores the position but doesn't move the grid's cursor; UpdateCurInstr reads the record from the
// grid, not from FCurIndex.
void TMDIChild::SetCurRow(int index)
{
    FCurIndex = index;
    UpdateCurInstr();
}

// ---- paging ------------------------------------------------------------------------

void TMDIChild::ComputePages()
{
    // The favourites window shows its whole sheet on one page.
    const int n = FGID == FavouritesGID ? 0 : Searching() ? FSearchCount : ItemCount();
    // Rounds up and gives at least one page: were PageSize 100, 250 records would make 3 pages and
    // none would make 1.
    FPageCount = std::max(1, n / PageSize + (n % PageSize ? 1 : 0));
    // When records have gone and the old page with them, the last page takes its place.
    FPageIndex = std::min(FPageIndex, FPageCount - 1);
}

void TMDIChild::ShowPage()
{
    // The index counts from 0, the text from 1: index 1 of 5 pages reads "2 / 5".
    PageMemo->setText(QString("%1 / %2").arg(FPageIndex + 1).arg(FPageCount));
    PagePanel->setVisible(FPageCount > 1);
}

void TMDIChild::GoToPage(int page)
{
    if (FPageCount <= 1 || page < 0 || page >= FPageCount || page == FPageIndex)
        return;
    FPageIndex = page;
    Reload();
}

// Makes the page field accept a page number. A result of true swallows the event, false lets the
// field handle it.
bool TMDIChild::eventFilter(QObject* watched, QEvent* e)
{
    if (watched != PageMemo)
        return QWidget::eventFilter(watched, e);
    switch (e->type()) {
    case QEvent::FocusIn:
    case QEvent::MouseButtonPress:
        // Emptied so that the typed number replaces the "2 / 5" text; ShowPage puts that text back
        // when the focus leaves or Enter is pressed.
        PageMemo->clear();
        break;
    case QEvent::FocusOut:
        ShowPage();
        break;
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(e);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // Empty text reads as 0. With 5 pages, typing 3 goes to index 2, 0 or nothing to index
            // 0, and 9 stays where it is.
            const int typed = PageMemo->text().toInt();
            // A page above the count is ignored; below 1 means the first.
            if (typed <= FPageCount) {
                const int page = std::max(typed, 1) - 1;
                if (page != FPageIndex) {
                    FPageIndex = page;
                    Reload();
                }
            }
            ShowPage();
            sgList->setFocus();
            return true;
        }
        if (key->key() == Qt::Key_Backspace)
            return false;
        const QString text = key->text();
        // Everything but a single digit is swallowed here, Tab and the arrow keys included.
        return !(text.size() == 1 && text[0].isDigit()); // digits only
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, e);
}

// ---- caption -------------------------------------------------------------------------

std::string TMDIChild::Caption() const
{
    // The count covers all pages, not just the rows in the grid.
    const int n = Model->Empty() ? 0 : ItemCount();
    const TItem* owner = FGroup ? FGroup->Owner() : nullptr;
    if (!FAuctionText.empty()) {
        std::string text = FAuctionText;
        // The number is filled in at each call and FAuctionText keeps its "%d", so the caption
        // follows the count. The first "%d" is the template's own, as it stands before the owner's
        // name and the added text.
        if (const size_t at = text.find("%d"); at != std::string::npos)
            text.replace(at, 2, std::to_string(n));
        return text;
    }
    std::string caption =
        TWndInfo::Title(FGID == FavouritesGID && Type() == 4 ? 33 : Type()) + ": " + std::to_string(n);
    if (Type() == 20) {
        // Only the rows of the page shown are counted. The test status > 0 skips the loop when the
        // column isn't among those displayed.
        const int status = Model->ColumnOfID(57);
        int ok = 0;
        for (int r = 0; status > 0 && r < Model->Records(); ++r)
            ok += Model->CellText(r, status) == "Ok";
        if (ok > 0)
            caption += ", OK: " + std::to_string(ok);
    }
    if (owner)
        caption += ": " + const_cast<TItem*>(owner)->Name();
    return caption;
}

void TMDIChild::FormPaint()
{
    const QString caption = q(Caption());
    // Runs on every timer tick, so the title is set only when it differs.
    if (windowTitle() != caption)
        setWindowTitle(caption);
    ApplyActiveRowColor(sgList->currentIndex().isValid() ? sgList->currentIndex().row() : 0,
                        Active());
}

void TMDIChild::SetText()
{
    std::string caption = TWndInfo::Title(Type());
    if (FGroup && FGroup->Owner())
        caption += ": " + FGroup->Owner()->Name();
    // This title lacks the record count; the next FormPaint replaces it with the full Caption().
    setWindowTitle(q(caption));
    if (tab_panel)
        tab_panel->SetText();
    setItemMenuTexts();
    toolTexts();
    // Makes the header ask the model for its captions again.
    emit Model->headerDataChanged(Qt::Horizontal, 0, Model->columnCount() - 1);
    Reload();
}

void TMDIChild::SetAuctionText(const std::string& text, bool fixing, bool clear)
{
    // With clear set the other two arguments are ignored, and Caption() returns to the ordinary
    // title.
    if (clear) {
        FAuctionText.clear();
        return;
    }
    // Leaves "%d" in the text for Caption() to fill, giving for example "Аукцион: %d : " followed
    // by the owner's name and the text.
    std::string auction = W1251(fixing ? "Фиксинг" : "Аукцион") + ": %d";
    if (FGroup && FGroup->Owner())
        auction += " : " + FGroup->Owner()->Name();
    FAuctionText = auction + " " + text;
}

// ---- current instrument --------------------------------------------------------------

bool TMDIChild::Active() const { return FHost.IsActiveChild(this); }

void TMDIChild::UpdateCurInstr()
{
    // The host has one current instrument, so a window in the background must not change it.
    if (!Active())
        return;
    TItem* item = CurItem();
    TItem* instrument = nullptr;
    // Where the instrument comes from depends on the type: in type 4 the record is itself the
    // instrument, types 8, 22 and 29 ask the record for it, and the others look for an owner of
    // type 4. An empty grid of those others falls back on the group's owner, if that is of type 4.
    switch (Type()) {
    case 4:
        instrument = item;
        break;
    case 8:
    case 22:
    case 29:
        instrument = item ? item->Instrument() : nullptr;
        break;
    default:
        if (item)
            instrument = item->FindOwner(4);
        else if (FGroup && FGroup->Owner() && FGroup->Owner()->WndType() == 4)
            instrument = FGroup->Owner();
        break;
    }
    // Null is passed on as well, when no instrument was found.
    FHost.SetCurInstr(instrument);
}

// ---- closing ---------------------------------------------------------------------------

void TMDIChild::CloseWindow(bool save)
{
    // Set before close(), because closeEvent runs inside that call and reads it.
    FSaveOnClose = save;
    Frame()->close();
}

void TMDIChild::closeEvent(QCloseEvent* e)
{
    if (FSaveOnClose) {
        FHost.SaveChild(this);
        SaveLayout();
    }
    // The object may live on for a while after closing, and the timer would go on calling
    // FormPaint.
    ChildTimer.stop();
    FClosing = true;
    // Closed, it waits to be destroyed: nothing its group does reaches it.
    StopObserving();
    e->accept();
}

void TMDIChild::GroupGone(TItemGroup& /*group*/)
{
    // A group window has nothing left to show and closes without saving. A list window isn't bound
    // to that group, so it stays and reads its records again.
    if (FGroup)
        CloseWindow(false);
    else
        Reload();
}

void TMDIChild::ListChanged()
{
    update();
    Reload();
}

void TMDIChild::Activate(bool active)
{
    if (active) {
        // A minimised window is restored when it becomes active.
        if (QWidget* frame = Frame(); frame->isMinimized())
            frame->showNormal();
        UpdateCurInstr();
    }
    const QModelIndex current = sgList->currentIndex();
    // Uses the argument rather than Active(), so the colour doesn't depend on whether the host has
    // already switched its active window.
    ApplyActiveRowColor(current.isValid() ? current.row() : 0, active);
    sgList->viewport()->update();
}
