// The main window's grid windows: opening, finding, closing, the current
// instrument and the view, window and help menus.
#include "ui/main/main_form.h"

#include "core/model/cur_user.h"
#include "platform/exception.h"
#include "core/model/folders.h"
#include "core/model/item.h"
#include "core/model/item_group.h"
#include "core/log/syslog.h"
#include "core/texts/texts.h"
#include "core/model/wnd_info.h"
#include "records/ntrade/ntrade.h"
#include "platform/codepage.h"
#include "core/model/session_values.h"
#include "ui/main/desk_fit.h"
#include "ui/main/main_menus.h"
#include "windows/grid_model.h"
#include "windows/mdi_child.h"
#include "settings/vars.h"

#include <QAction>
#include <QDesktopServices>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QHeaderView>
#include <QMenuBar>
#include <QScrollBar>
#include <QTableView>
#include <QPointer>
#include <QUrl>

#include <algorithm>
#include <filesystem>

namespace {

constexpr int kObligationsType = 29;
constexpr int kFavouritesType = 33;

TMDIChild* GridOf(QMdiSubWindow* sub)
{
    return sub ? qobject_cast<TMDIChild*>(sub->widget()) : nullptr;
}


// Whether a grid window that is not closing passes the test, without the
// copy of the window list that subWindowList makes: every window of the
// area is a child of its viewport.  Asked for records of a load, which
// mostly no window shows.
template <class Test>
bool AnyGrid(QMdiArea* area, Test test)
{
    for (QObject* object : area->viewport()->children())
        if (auto* sub = qobject_cast<QMdiSubWindow*>(object))
            if (TMDIChild* child = GridOf(sub); child && !child->Closing() && test(child))
                return true;
    return false;
}

// A window that neither the settings nor the default desk give a size
// opens wide enough for its columns and a third of the desk high, within
// the desk, rather than at the area's small default size.
void SizeToColumns(QMdiArea& area, QMdiSubWindow& sub, TMDIChild& child)
{
    const QSize desk = area.viewport()->size();
    if (desk.width() < 100 || desk.height() < 100)
        return;
    const QTableView& grid = *child.sgList;
    const int columns = grid.horizontalHeader()->length() + grid.verticalHeader()->sizeHint().width()
        + 2 * grid.frameWidth() + grid.verticalScrollBar()->sizeHint().width();
    const int frame = std::max(sub.width() - child.width(), 0) + std::max(child.width() - grid.width(), 0);
    sub.resize(std::min(std::max(columns + frame, sub.width()), desk.width()),
               std::min(std::max(desk.height() / 3, sub.height()), desk.height()));
}

} // namespace

// ---- finding windows ---------------------------------------------------------------

std::vector<TMDIChild*> TMainForm::GridChildren() const
{
    std::vector<TMDIChild*> children;
    for (QMdiSubWindow* sub : MdiArea->subWindowList())
        if (TMDIChild* child = GridOf(sub); child && !child->Closing())
            children.push_back(child);
    return children;
}

TMDIChild* TMainForm::Child(int n) const
{
    const QList<QMdiSubWindow*> subs = MdiArea->subWindowList();
    return n >= 0 && n < subs.size() ? GridOf(subs[n]) : nullptr;
}

TMDIChild* TMainForm::Child(int wndType, uint32_t gid) const
{
    auto wanted = [&](TMDIChild* child) { return child->Type() == wndType && child->GID() == gid; };
    if (!AnyGrid(MdiArea, wanted))
        return nullptr;
    for (TMDIChild* child : GridChildren())
        if (wanted(child))
            return child;
    return nullptr;
}

TMDIChild* TMainForm::ActiveChild() const
{
    TMDIChild* child = GridOf(MdiArea->currentSubWindow());
    return child && !child->Closing() ? child : nullptr;
}

TItem* TMainForm::ActiveItem() const
{
    TMDIChild* child = ActiveChild();
    return child ? child->CurItem() : nullptr;
}

TItem* TMainForm::GetChildFirm() const
{
    TItem* item = ActiveItem();
    return item ? item->Firm() : nullptr;
}

std::vector<TConfigChild*> TMainForm::Children() const
{
    // The topmost first, as the settings keep them in reverse: the next
    // start opens the bottom one first and the top one last.
    std::vector<TConfigChild*> children;
    const QList<QMdiSubWindow*> stacked = MdiArea->subWindowList(QMdiArea::StackingOrder);
    for (auto sub = stacked.rbegin(); sub != stacked.rend(); ++sub)
        if (TMDIChild* child = GridOf(*sub); child && !child->Closing())
            children.push_back(child);
    return children;
}

void TMainForm::RestoreStacking()
{
    // Windows of groups open as their groups arrive, in no kept order: once
    // the first load is over they are stacked again as they were left.
    QMdiSubWindow* top = nullptr;
    for (const std::string& key : Config->OpenWindows())
        for (TMDIChild* child : GridChildren())
            if (child->SettingsKey() == key)
                if (auto* sub = qobject_cast<QMdiSubWindow*>(child->Frame())) {
                    sub->raise();
                    top = sub;
                }
    // A first desk (no window has a kept place) starts in the window whose
    // commands the trader uses, the instruments, not whichever the default
    // list opened last (the empty favourites).
    if (!FPlacesKept) {
        TMDIChild* first = Child(4, 0);
        if (auto* sub = first ? qobject_cast<QMdiSubWindow*>(first->Frame()) : nullptr) {
            sub->raise();
            top = sub;
        }
    }
    FPlacesKept = false;
    if (top)
        MdiArea->setActiveSubWindow(top);
}

// ---- opening ------------------------------------------------------------------------

TMDIChild* TMainForm::ShowChild(int wndType, TItemGroup* group, uint32_t rowFilter, uint32_t reopen)
{
    if (Session().SessionKind == 2 || Session().SessionKind == 10 || Session().InitialPasswordChanged == 0)
        return nullptr;
    if (wndType == kFavouritesType)
        return ShowChild(4, TItemGroup::Find(FavouritesGID), 0, 0);
    const uint32_t gid = group ? group->GID() : 0;
    QList<QPointer<QMdiSubWindow>> above;  // of a window made again
    QPointer<QMdiSubWindow> active;
    QRect previous; // of a window made again, which the new one takes
    if (reopen == 0) {
        if (TMDIChild* child = Child(wndType, gid)) {
            QMdiSubWindow* sub = qobject_cast<QMdiSubWindow*>(child->Frame());
            if (sub) {
                if (sub->isMinimized())
                    sub->showNormal();
                MdiArea->setActiveSubWindow(sub);
            }
            return child;
        }
    } else {
        // Destroyed, not closed: neither its layout nor its place is saved.
        // The new one takes the old one's place in the stacking order, and
        // the window the user works in stays active.
        const QList<QMdiSubWindow*> stacked = MdiArea->subWindowList(QMdiArea::StackingOrder);
        for (TMDIChild* child : GridChildren())
            if (child->Type() == wndType && child->GID() == gid) {
                auto* sub = qobject_cast<QMdiSubWindow*>(child->Frame());
                if (above.isEmpty() && sub)
                    for (qsizetype i = stacked.indexOf(sub) + 1; i > 0 && i < stacked.size(); ++i)
                        above.append(stacked[i]);
                if (MdiArea->activeSubWindow() != sub)
                    active = MdiArea->activeSubWindow();
                if (sub && !sub->isMinimized() && !sub->isMaximized())
                    previous = sub->geometry();
                delete child->Frame();
            }
    }

    // The filtered list is given up; a window that shows it keeps it.
    SetFilterWndInfo(nullptr);
    TWndInfo* list = TWndInfo::Get(wndType, true);
    std::unique_ptr<TWndInfo> filtered;
    if (reopen > 1) {
        filtered = std::make_unique<TWndInfo>(kObligationsType, false);
        for (int i = 0; i < list->Count(); ++i) {
            auto* obligation = dynamic_cast<TNtrade*>(list->Item(i));
            if (obligation && obligation->FirmID() == reopen)
                filtered->Add(obligation);
        }
        SetFilterWndInfo(filtered.get());
    }
    // Sorted by instrument; the type's own list keeps the order its sorted
    // insertion relies on.
    if (filtered)
        filtered->SortByText(9);

    TWndInfo* shown = filtered ? filtered.get() : list;
    auto* child = new TMDIChild(*this, filtered ? 0 : rowFilter, group, shown, std::move(filtered));
    QMdiSubWindow* sub = MdiArea->addSubWindow(child);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    // A window without a kept place is placed on the desk as it is shown.
    const QSize unsized = sub->size();
    if (previous.isValid()) {
        sub->setGeometry(previous);
        TDeskFit::KeepPlace(*sub);
    } else if (Config->LoadChild(child)) {
        TDeskFit::KeepPlace(*sub);
        FPlacesKept = true;
    } else if (sub->size() == unsized) {
        SizeToColumns(*MdiArea, *sub, *child);
    }
    sub->show();
    MdiArea->setActiveSubWindow(sub);
    for (const QPointer<QMdiSubWindow>& over : above)
        if (over)
            over->raise();
    if (active)
        MdiArea->setActiveSubWindow(active);
    return child;
}

void TMainForm::WindowWanted(int wndType) { ShowChild(wndType, nullptr, 0, 0); }

bool TMainForm::GroupWindowWanted(int wndType, const std::string& groupKey)
{
    TItemGroup* group = TItemGroup::FindByKey(groupKey);
    if (!group)
        return false;
    ShowChild(wndType, group, 0, 0);
    return true;
}

void TMainForm::OpenWindow(TItemGroup* group, bool onlyIfSaved)
{
    if (onlyIfSaved && !Config->IsWindowOpen(group->Key()))
        return;
    ShowChild(group->WndType(), group, 0, 0);
}

void TMainForm::ChildGroupMade(TItemGroup* group)
{
    OpenWindow(group, true);
}

void TMainForm::TransitUserSettingsLoaded()
{
    const QList<QMdiSubWindow*> subs = MdiArea->subWindowList();
    if (subs.size() != 3)
        return;
    for (QMdiSubWindow* sub : subs) {
        TMDIChild* child = GridOf(sub);
        if (!child || (child->Type() != 4 && child->Type() != 14 && child->Type() != 15))
            return;
    }
    ShowChild(23, nullptr, 0, 0);
}

void TMainForm::ObligationsFiltered(uint32_t firmId)
{
    ShowChild(kObligationsType, nullptr, 0, firmId);
}

void TMainForm::TypeRecordsReplaced(uint8_t wndType)
{
    for (TMDIChild* child : GridChildren())
        if (child->Type() == wndType)
            ShowChild(wndType, child->GetGroup(), 0, 1);
}

// ---- what the groups tell beyond one window ---------------------------------------------

void TMainForm::RecordRemoving(TItem& item)
{
    if (&item == FCurInstr)
        SetCurInstr(nullptr);
}

void TMainForm::ListChanged(uint8_t wndType)
{
    // Records destroyed with their group send no notice of their own.
    if (wndType == 4 && FCurInstr) {
        TWndInfo* instruments = TWndInfo::Get(4, false);
        if (!instruments || instruments->IndexOf(FCurInstr) < 0)
            SetCurInstr(nullptr);
    }
}

void TMainForm::ReloadPendingChildren()
{
    for (TMDIChild* child : GridChildren())
        if (child->ReloadPending())
            child->Reload();
}

// ---- closing ------------------------------------------------------------------------------

void TMainForm::CloseGrpWindows()
{
    for (TMDIChild* child : GridChildren())
        if (child->GID() != 0)
            QMetaObject::invokeMethod(child->Frame(), &QWidget::close, Qt::QueuedConnection);
}

void TMainForm::UpdateWndGroups(int wndType)
{
    for (TMDIChild* child : GridChildren())
        if (child->Type() == wndType && child->GetGroup())
            child->GetGroup()->Refresh();
}

// ---- current instrument ---------------------------------------------------------------------

void TMainForm::SetCurInstr(TItem* instrument)
{
    if (instrument == FCurInstr)
        return;
    FCurInstr = instrument;
    UpdateMenuItems();
}

// ---- what the grid windows ask -----------------------------------------------------------------

bool TMainForm::LoadingShown() { return TItemGroup::InFullUpdate() && !conn().LoadDialogIdle(); }

void TMainForm::LoadChild(TMDIChild* child) { Config->LoadChild(child); }

void TMainForm::SaveChild(TMDIChild* child)
{
    if (Settings.SaveOptions && Session().IsLoggedOn)
        Config->SavePlacement(child, child->SettingsKey());
}

void TMainForm::RequestInstrumentLoad()
{
    AskLoadDialog();
    ClockTimerEvent(false);
}

bool TMainForm::GradationOff() { return Options().ColorsGrig; }

// ---- menus ----------------------------------------------------------------------------------------

void TMainForm::buildWindowMenus()
{
    connect(MdiArea, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* sub) {
        TMDIChild* now = GridOf(sub);
        if (FLastActive && FLastActive != now)
            FLastActive->Activate(false);
        FLastActive = now;
        if (now)
            now->Activate(true);
        // The window menu and the merged item menu follow the open windows.
        UpdateMenuItems();
    });
}

void TMainForm::ShowTypeClick(int wndType)
{
    if (wndType == kFavouritesType)
        MIFavouriteInstrsClick();
    else
        ShowChild(wndType, nullptr, 0, wndType == kObligationsType ? 1 : 0);
}

void TMainForm::MIFavouriteInstrsClick()
{
    ShowChild(4, TItemGroup::Find(FavouritesGID), 0, 0);
}

void TMainForm::MIWCascadeClick() { MdiArea->cascadeSubWindows(); }
void TMainForm::MIWTileClick() { MdiArea->tileSubWindows(); }

void TMainForm::MIWArrMinClick()
{
    // The minimised windows line up along the bottom edge.
    int x = 0;
    const int y = MdiArea->viewport()->height();
    for (QMdiSubWindow* sub : MdiArea->subWindowList())
        if (sub->isMinimized()) {
            sub->move(x, y - sub->height());
            x += sub->width();
        }
}

void TMainForm::MIWMinAllClick()
{
    const QList<QMdiSubWindow*> subs = MdiArea->subWindowList();
    for (auto it = subs.rbegin(); it != subs.rend(); ++it)
        (*it)->showMinimized();
}

void TMainForm::MIWCloseClick()
{
    TMDIChild* child = ActiveChild();
    if (child && ((child->GID() != 0 && child->GID() != FavouritesGID) || child->RowFilter() != 0))
        child->CloseWindow(true);
}

void TMainForm::MIWCloseAllClick() { CloseAllWindows(); }

int TMainForm::HelpContext() const
{
    if (!const_cast<TMainForm*>(this)->IsConnected())
        return 20;
    if (!Session().IsLoggedOn)
        return 30;
    TMDIChild* child = ActiveChild();
    return child ? TWndInfo::HelpContext(child->List()) : 110;
}

namespace {

// The help file beside the program, opened with its associated program.
void OpenHelp()
{
    const std::filesystem::path file = std::filesystem::path(ProgramFolder()) / "Client.hlp";
    if (std::filesystem::exists(file))
        QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(file.string())));
}

} // namespace

void TMainForm::MIContextHelpClick()
{
    SysLog("Help context " + std::to_string(HelpContext()));
    OpenHelp();
}

void TMainForm::MIHelpContentsClick() { OpenHelp(); }

void TMainForm::MICompanyInfoClick()
{
    // The information file is opened as a document, never run as a command.
    if (!Settings.InfoPath.empty())
        QDesktopServices::openUrl(QUrl::fromLocalFile(codepage::FromCp1251(Settings.InfoPath)));
}
