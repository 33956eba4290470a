// The main window's menus, captions and window management, and what the
// letters, the groups and the settings store ask of it.
#include "ui/main/main_form.h"
#include "ui/main/main_menus.h"
#include "windows/forms/update_opt.h"
#include "windows/mdi_child.h"

#include "core/model/common.h"
#include "core/model/item.h"
#include "core/model/item_group.h"
#include "core/model/wnd_info.h"
#include "core/texts/texts.h"
#include "platform/codepage.h"
#include "core/wire/letter.h"
#include "core/model/session_values.h"
#include "windows/graf_opt.h"
#include "records/instrument/instrument.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPainter>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>

namespace {


constexpr int kInstrumentsWndType = 4;

} // namespace

QPixmap TMainForm::SessionImage(bool secure)
{
    // A padlock, closed for a secure session, open for a plain one.
    QPixmap pixmap(16, 16);
    // A new QPixmap holds undefined pixels, so it is cleared before painting.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor body = secure ? QColor(0, 128, 0) : QColor(160, 0, 0);
    p.setPen(QPen(QColor(64, 64, 64), 1.6));
    p.setBrush(Qt::NoBrush);
    // Angles are in sixteenths of a degree: 180 * 16 from 0 is the upper half of the ellipse. The
    // open shackle is moved 4 to the right and 1 up, so its right leg at 15.5 falls outside the
    // body, which ends at 13.5.
    if (secure)
        p.drawArc(QRectF(4.5, 1.5, 7, 9), 0, 180 * 16);
    else
        p.drawArc(QRectF(8.5, 0.5, 7, 9), 0, 180 * 16);
    p.setPen(QPen(QColor(32, 32, 32), 1));
    p.setBrush(body);
    p.drawRect(QRectF(2.5, 7.5, 11, 7.5));
    return pixmap;
}

void TMainForm::buildMenus()
{
    // Made first: the calls below and the clock pass use Menus without a null check.
    Menus = new TMainMenus(*this);
    Menus->BuildConnectionAndView();
    buildOptionMenu();
    Menus->BuildOthers();
    buildWindowMenus();
}

void TMainForm::SetText()
{
    SetCaption();
    Menus->SetText();
    setOptionTexts();
    for (TMDIChild* child : GridChildren())
        child->SetText();
    TGrafWindows::SetTexts();
}

void TMainForm::SetCaption()
{
    // The parts are joined in code page 1251 and converted once at the end, so the user and server
    // names must be in it too.
    std::string caption = Str(1);
    if (Session().IsLoggedOn)
        caption += " - " + Settings.User + " on " + Session().ServerName;
    if (Session().IsTestSystem)
        caption += W1251(" (ТЕСТОВАЯ СИСТЕМА)");
    setWindowTitle(codepage::FromCp1251(caption));
}

void TMainForm::UpdateMenuItems()
{
    Menus->UpdateMenuItems();
    UpdateOptionItems();
}

void TMainForm::UpdateMenuItemsSoon()
{
    // During a letter any number of requests leave just one mark, FMenusDue, instead of an update
    // each.
    if (conn().InLetter())
        FMenusDue = true;
    else
        UpdateMenuItems();
}

void TMainForm::TradingKey(char key) { Menus->TradingKey(key); }

// On return the windows are still in the list. Qt drops a queued call whose window is destroyed
// first, so none reaches a dead one.
void TMainForm::CloseAllWindows()
{
    // The windows close later, in the event loop.
    for (QMdiSubWindow* w : MdiArea->subWindowList())
        QMetaObject::invokeMethod(w, &QWidget::close, Qt::QueuedConnection);
}

void TMainForm::ShowUpdateOpt()
{
    static TUpdateOpt* notice = new TUpdateOpt(this); // made once, reused
    notice->exec();
}

// ---- the settings store -------------------------------------------------------

int TMainForm::CurUserType() const { return Session().CurUserType; }
std::string TMainForm::CurUserNick() const { return Session().CurUserNick; }
bool TMainForm::IsLoggedOn() const { return Session().IsLoggedOn; }

bool TMainForm::HasInstrumentList() const { return TWndInfo::Get(kInstrumentsWndType, false) != nullptr; }

std::vector<TConfigInstr> TMainForm::Instruments() const
{
    std::vector<TConfigInstr> marks;
    // With no instrument list the result is empty, the same as for a list with no items;
    // HasInstrumentList tells the two apart.
    if (const TWndInfo* list = TWndInfo::Get(kInstrumentsWndType, false))
        for (int i = 0; i < list->Count(); ++i) {
            TItem* item = list->Item(i);
            marks.push_back({int32_t(item->ID()), item->ActiveFlag() != 0, item->Favourite() != 0});
        }
    return marks;
}

QSize TMainForm::DesktopSize() const
{
    return MdiArea->viewport()->size();
}

bool TMainForm::CurInstrDispPerc(double& calcPrice, double& lastDealPrice)
{
    // The cast gives null for no current item as well as for one that is no TInstrument; the
    // caller's two values then stay untouched.
    auto* instrument = dynamic_cast<TInstrument*>(CurInstr());
    if (!instrument)
        return false;
    calcPrice = instrument->Params.CalcPriceDispPerc;
    lastDealPrice = instrument->Params.LastDealPriceDispPerc;
    return true;
}
