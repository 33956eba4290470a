// The main window's timers, status bar and loading dialog.
#include "ui/main/main_form.h"
#include "ui/main/main_menus.h"

#include "core/log/msgbox.h"
#include "core/log/syslog.h"
#include "core/model/common.h"
#include "core/values/fix.h"
#include "core/model/item_group.h"
#include "core/model/main_board.h"
#include "core/texts/texts.h"
#include "platform/codepage.h"
#include "ui/common/loading_dlg.h"
#include "core/model/session_values.h"
#include "session/sock.h"
#include "ui/common/status_bar.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>

#include <algorithm>

namespace {

QString q(const std::string& cp1251) { return codepage::FromCp1251(cp1251); }

} // namespace

void TMainForm::SetInterval(int seconds)
{
    TSessionController::SetInterval(Settings, seconds);
}

void TMainForm::SetTime(int32_t packedDate, int32_t packedTime)
{
    // Read before the new time overwrites the zero that marks a clock not yet set, so the first
    // time received gets the log line.
    const bool first = int32_t(Session().ServerTime) == 0;
    Session().ServerDate = packedDate;
    Session().ServerTime = packedTime;
    if (first)
        SysLog(std::string("Server time ") + TimeText(Session().ServerTime));
}

void TMainForm::MIRefreshClick()
{
    SessionCtl->Refresh();
}

// One pass over what the window shows of the session. A caller between seconds, as
// TMainInstrHost::SelectionChanged is, passes false, so the traffic count does not move on for it.
void TMainForm::ClockTimerEvent(bool secondPassed)
{
    // 1. The end of the first load (the session's, which the view shows).
    SessionCtl->CheckFirstLoad();
    const bool firstLoadDone = SessionCtl->FirstLoadDone();

    // 2. The loading dialog.
    if (TItemGroup::InFullUpdate() && firstLoadDone && conn().LoadDialogIdle() && LoadDialogRequest) {
        // Clearing the idle flag marks the dialog as up, so the next pass does not open a second
        // one; clearing the request makes one request open one dialog.
        startLoadingDialog();
        conn().SetLoadDialogIdle(false);
        LoadDialogRequest = false;
    } else if (!TItemGroup::InFullUpdate() && firstLoadDone && !conn().LoadDialogIdle()) {
        // Runs once for a dialog, as the idle flag set here keeps later passes out. After a cancel
        // the flag is already set, so neither the reload nor the reindexing follows.
        endLoadingDialog();
        conn().SetLoadDialogIdle(true);
        ReloadPendingChildren();
        SessionCtl->ReindexLinks();
    }

    Menus->ClockTick();

    // 3. The server's clock (the connection ticks it) and what follows the
    // logon.
    if (Session().IsLoggedOn) {
        StatusBar->Panels[0]->SetText(q("Server time: " + TimeStr(Session().ServerTime)));
        StatusBar->Panels[1]->SetText(q("Server date: " + DateStr(Session().ServerDate)));
        // Tested on each pass while logged on, not just after the logon: when the last window is
        // closed and the other conditions hold, the next pass opens the default set again.
        if (MdiArea->subWindowList().isEmpty() && firstLoadDone && Session().SessionKind != 2
            && Session().InitialPasswordChanged != 0) {
            for (int type : {4, 15, 14, 33})
                ShowChild(type, nullptr, 0, 0);
            if (!IsItradUser()) {
                ShowChild(29, nullptr, 0, 0);
                ShowChild(30, nullptr, 0, 0);
            }
            if (IsItradUser() || IsBrokUser())
                ShowChild(23, nullptr, 0, 0);
        }
    } else {
        StatusBar->Panels[0]->SetText("");
        StatusBar->Panels[1]->SetText("");
    }

    PutControlBlock();

    // 4. The socket closed between ticks.
    if (!IsConnected()) {
        // The return below matters: the last step of the pass turns ConnTimer off, which would
        // stop the red blinking started here. Owner drawing goes off so that the panel shows its
        // plain text.
        StatusBar->Panels[2]->SetText("");
        StatusBar->Panels[3]->SetText("");
        ConnText = "-";
        StatusBar->Panels[4]->SetOwnerDraw(false);
        StatusBar->Panels[4]->SetText(" DISCONNECTED !!!");
        BlinkColour = Qt::red;
        ConnTimer.SetEnabled(true);
        return;
    }

    // 5. The logged-on user's id is known.
    QString traffic = StatusBar->Panels[3]->Text();
    // Without a user id the panel's present text stays in traffic and is written back unchanged
    // below.
    if (Session().CurUserID != 0) {
        if (!CalendarWarned && firstLoadDone && IsRootOrOperUser())
            CalendarWarning();
        StatusBar->Panels[5]->SetOwnerDraw(true);
        if (Session().isBeginKeysInfo != 1 && Session().SessionKind != 0)
            LoadText.clear();
        else
            LoadText = Str(TItemGroup::InFirstUpdate() ? 743 : 744);

        const TPackedTime connected = TimeDiff(PackTime(Clock.LocalNow()), conn().ConnectedAt);
        StatusBar->Panels[2]->SetText(q(std::string("Connection time: ") + TimeText(connected)));
        traffic = q("Traffic: (" + IntToSpacedStr(conn().SecondFrames) + ") "
                    + IntToSpacedStr(conn().SecondBytes) + (TItemGroup::InFirstUpdate() ? "!" : ""));
    }

    // 6. The traffic of the second.
    if (secondPassed) {
        conn().NewSecond();
        StatusBar->Panels[3]->SetText(traffic);
    }

    // 7. The connection state.
    StatusBar->SetColor(clStatusSilver);
    // A pass that gets here puts the bar back to silver and plain, so the next tick of a running
    // blink timer lights it again.
    StatusBar->SetBold(false);
    switch (Session().SessionKind) {
    case 0: ConnText = " Connected: TCP session."; break;
    case 1: ConnText = " Connected: SSL session."; break;
    case 2: ConnText = " Connected: SSL session (new client)"; break;
    case 10:
        ConnText = std::string(" Connected: Try to create SSL session.. (")
                   + (TextSettings().KeysStore == 1 ? "ikey)" : "disk)");
        break;
    default: break;
    }

    // 8. The password change that follows own keys.
    SetPendingKeysPassword();

    // 9. The change of an initial password.
    ChangeInitialPassword();

    // 10. The state panel is drawn again unless a transit notice blinks:
    // each second, and between seconds only when what it shows changed (the
    // clock's work runs at once for every instrument connected during a load).
    if (!TranTimer.Enabled()) {
        // What the painted panels depend on, in one string, so a single comparison finds a change.
        // Kind 10 becomes ':', ten after '0', and stays distinct from kinds 0 to 2.
        std::string state = ConnText + '\n' + LoadText + '\n' + LibraryText;
        state += Timer1.Enabled() ? '+' : '-';
        state += char('0' + Session().SessionKind);
        // The last test catches a panel left in plain text by a transit notice or a lost
        // connection: it must be repainted even when the state string is the same as before.
        if (secondPassed || state != StateDrawn || !StatusBar->Panels[4]->OwnerDraw()) {
            StateDrawn = std::move(state);
            StatusBar->Panels[4]->SetOwnerDraw(true);
            StatusBar->update();
            for (TStatusPanel* panel : StatusBar->Panels)
                panel->update();
        }
    }

    // 11.
    ConnTimer.SetEnabled(false);
}

void TMainForm::CalendarWarning()
{
    // Set before any of the returns, so the check is made once even when there is no calendar or
    // trade date to judge by.
    CalendarWarned = true;
    // The last day is taken from the back of the list, which holds only for a sorted calendar.
    TMainBoard::SortSchedule();
    const std::vector<TCalendarDay> days = BoardSources().Calendar();
    if (days.empty() || Session().PackedTradeDate == 0)
        return;
    const TDate1 last(days.back().Date), today(Session().PackedTradeDate);
    if (int32_t(last) == 0 || int32_t(today) == 0)
        return;
    const int left = int(EncodeDate(last.Year(), last.Month(), last.Day())
                         - EncodeDate(today.Year(), today.Month(), today.Day()));
    // A calendar ending on the 10th gives 4 on the 6th and warns, but 6 on the 4th and stays
    // silent. One already run out gives a negative number and warns too.
    if (left < 6)
        MsgBox(W1251("Внимание!!! Вам необходимо обновить календарь! \n\r Осталось ")
                   + std::to_string(left) + W1251(" дней."),
               "", MB_OK);
}

void TMainForm::StatusBarDrawPanel(QPainter& painter, int panel, const QRect& rect)
{
    painter.fillRect(rect, clStatusSilver);
    QFont font = painter.font();
    if (panel == 4) {
        const bool green = Timer1.Enabled();
        font.setBold(green);
        painter.setFont(font);
        painter.setPen(green ? QColor(0, 128, 0) : QColor(Qt::black));
        const std::string text = LibraryText.empty() || LoadText.empty() ? LoadText + LibraryText
                                                                          : LoadText + "  " + LibraryText;
        painter.drawText(rect.topLeft() + QPoint(10, 2 + painter.fontMetrics().ascent()), q(text));
        return;
    }
    painter.drawPixmap(rect.topLeft() + QPoint(2, 1),
                       ImageList1[Session().SessionKind == 1 || Session().SessionKind == 2 ? 0 : 1]);
    font.setBold(false);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(rect.topLeft() + QPoint(18, 2 + painter.fontMetrics().ascent()),
                     q(ConnText));
}

namespace {

// The status bar blinks between silver and the blink colour.
void blink(TStatusBar* bar, const QColor& colour)
{
    // The bar's own colour is the blink's only memory, so both timers and the clock pass share it
    // with no flag to keep in step.
    if (bar->Color() == clStatusSilver) {
        bar->SetColor(colour);
        bar->SetBold(true);
    } else {
        bar->SetColor(clStatusSilver);
        bar->SetBold(false);
    }
}

} // namespace

void TMainForm::ConnTimerTimer()
{
    blink(StatusBar, BlinkColour);
}

void TMainForm::TranTimerTimer()
{
    blink(StatusBar, BlinkColour);
}

// TranTimer blinks the bar until Timer2 ends it. Meanwhile a connected clock pass leaves panel 4
// alone, so the notice is not painted over.
void TMainForm::NewTransitNotice()
{
    StatusBar->Panels[4]->SetOwnerDraw(false);
    StatusBar->Panels[4]->SetText(" NEW TRANSIT ORDER !!!");
    BlinkColour = QColor(0, 128, 0);
    TranTimer.SetEnabled(true);
    Timer2.SetEnabled(true);
}

void TMainForm::LibraryTableFull(const std::string& text)
{
    LibraryText = LibraryText.empty() ? text : LibraryText + "; " + text;
    StatusBar->Panels[4]->update();
}

void TMainForm::Timer2Timer()
{
    TranTimer.SetEnabled(false);
    Timer2.SetEnabled(false);
}

void TMainForm::Timer1Timer()
{
    // The next connected pass finds '-' in the state string where '+' stood and repaints, turning
    // the green text black.
    Timer1.SetEnabled(false);
}

void TMainForm::startLoadingDialog()
{
    endLoadingDialog();
    LoadDialogWnd = new TLoadingDlg(this, q(LoadingText));
    LoadDialogWnd->setAttribute(Qt::WA_DeleteOnClose);
    // A load that never ends (a server gone quiet) must not hold the user:
    // Cancel gives it up and disconnects.
    connect(LoadDialogWnd, &TLoadingDlg::Cancelled, this, [this] {
        SysLog("Loading cancelled by the user");
        endLoadingDialog();
        conn().SetLoadDialogIdle(true);
        MIDisconnectClick();
    });
    LoadDialogWnd->show();
}

void TMainForm::endLoadingDialog()
{
    // Closing the dialog deletes it too, through WA_DeleteOnClose, so LoadDialogWnd has to be a
    // pointer that turns null by itself; a plain one would be deleted twice.
    if (LoadDialogWnd)
        delete LoadDialogWnd.data();
}
