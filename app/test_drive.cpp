/*
 * Lets a script run the live program through two sources in the GUI event loop: a 10 ms timer and
 * a notifier on standard input. The timer compares the session with the values last reported,
 * prints what changed, and answers login dialogs and message boxes. The notifier gathers bytes
 * into lines and runs each as a command on the main form, its child windows or the active modal
 * window. Menu items, button clicks and window actions are reported first and run on a later pass
 * of the loop, so a modal window they open leaves both sources working.
 */
#include "app/test_drive.h"

#include "core/model/common.h"
#include "core/model/cur_user.h"
#include "core/model/item_group.h"
#include "platform/atomic_file.h"
#include "platform/codepage.h"
#include "platform/disk_room.h"
#include "ui/common/password_dlg.h"
#include "ui/common/radio_group.h"
#include "ui/main/main_form.h"
#include "ui/main/main_menus.h"
#include "records/instrument/instrument.h"
#include "windows/graf_opt.h"
#include "windows/grid_model.h"
#include "windows/mdi_child.h"
#include "core/model/session_values.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QMdiSubWindow>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineSeries>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSocketNotifier>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <unistd.h>

std::unique_ptr<TTestDrive> TTestDrive::FromEnvironment(TMainForm& form)
{
    const char* value = std::getenv("VELT_TEST_DRIVE");
    if (!value)
        return nullptr;
    const std::string text = value;
    // Only the first colon separates, so a password may hold colons itself: "ann:a:b" gives user
    // "ann" and password "a:b". Without a colon there is no drive and the program runs as usual.
    const size_t colon = text.find(':');
    if (colon == std::string::npos)
        return nullptr;
    return std::make_unique<TTestDrive>(form, text.substr(0, colon), text.substr(colon + 1));
}

// Keeps a reference to the form, which must outlive this object; main declares the drive after the
// form, so the drive is destroyed first.
TTestDrive::TTestDrive(TMainForm& form, std::string user, std::string password)
    : form(form), user(std::move(user)), password(std::move(password))
{
    connect(&timer, &QTimer::timeout, this, [this] { poll(); });
    timer.start(10);
    // Owned by this object through Qt's parent link, so it needs no delete.
    input = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, this);
    connect(input, &QSocketNotifier::activated, this, [this] { command(); });
}

void TTestDrive::report(const std::string& line)
{
    std::printf("%s\n", line.c_str());
    // Output to a pipe is held back in a block buffer; without the flush a test waiting for this
    // line could wait forever.
    std::fflush(stdout);
}

// Works by comparison, not by signals: a state that comes and goes between two ticks leaves no
// report.
void TTestDrive::poll()
{
    if (form.SessionCtl->State() != lastState) {
        lastState = form.SessionCtl->State();
        report("state " + std::to_string(lastState));
    }
    // Waits for the connection state as well as the session flag, so the line is not printed while
    // the connection is still on its way to csLoggedOn. The branch below clears the remembered
    // flag after a logoff, which lets the next logon be reported.
    if (Session().IsLoggedOn != lastLoggedOn && form.SessionCtl->State() == TConnection::csLoggedOn) {
        lastLoggedOn = Session().IsLoggedOn;
        report("logon user=" + Session().CurUserNick + " type=" + std::to_string(Session().CurUserType)
               + " id=" + std::to_string(Session().CurUserID) + " firm=" + std::to_string(Session().CurUserFirmID)
               + " tradeDate=" + std::to_string(Session().PackedTradeDate) + " server=" + Session().ServerName
               + " test=" + std::to_string(Session().IsTestSystem) + " caption="
               + form.windowTitle().toStdString());
        firstUpdateRuns = true;
    } else if (!Session().IsLoggedOn) {
        lastLoggedOn = false;
    }
    // Checked in the same tick that reports the logon: if the first update is already over by
    // then, both lines come out together, the logon first.
    if (firstUpdateRuns && !TItemGroup::InFirstUpdate()) {
        firstUpdateRuns = false;
        report("first update end");
    }
    if (form.SessionCtl->FirstLoadDone() != lastFirstLoadDone) {
        lastFirstLoadDone = form.SessionCtl->FirstLoadDone();
        report("first load done");
    }

    QWidget* modal = QApplication::activeModalWidget();
    // The casts accept null, so with no modal window open neither branch runs. A login dialog
    // still open at a later tick is filled in and confirmed again, with another report.
    if (auto* dlg = qobject_cast<TPasswordDlg*>(modal)) {
        dlg->UserName->setText(QString::fromStdString(user));
        dlg->Password->setText(QString::fromStdString(password));
        report("login dialog");
        dlg->OKBtn->click();
    } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        report("box " + box->text().toStdString());
        // A box without a default button is closed with result 0, as otherwise it would stay open
        // and hold up the script.
        if (QAbstractButton* b = box->defaultButton())
            b->click();
        else
            box->done(0);
    }
}

void TTestDrive::command()
{
    char buffer[512];
    // A read may end in the middle of a command or bring several. With "menus\nro" and then "ws
    // 5\n", the first read runs "menus" and keeps "ro", and the second completes it to "rows 5".
    const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
    // Zero is the end of the input and a negative value an error. An ended input stays readable,
    // so the notifier would fire without pause if it were left enabled.
    if (n <= 0) {
        input->setEnabled(false);
        return;
    }
    pending.append(buffer, size_t(n));
    for (size_t end; (end = pending.find('\n')) != std::string::npos;) {
        std::string line = pending.substr(0, end);
        // The line leaves the buffer before it runs: a command can enter a nested event loop, for
        // instance through a message box, and a further read there would find the same line and
        // run it twice.
        pending.erase(0, end + 1);
        // Accepts lines that end in CR LF as well.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        run(line);
    }
}

namespace {

// The grid window of the type over all groups, else the first of the type;
// none when no such window is open.
TMDIChild* childOfType(TMainForm& form, int type)
{
    TMDIChild* first = nullptr;
    for (QMdiSubWindow* sub : form.MdiArea->subWindowList())
        if (auto* child = qobject_cast<TMDIChild*>(sub->widget()); child && child->Type() == type) {
            // Group 0 ends the search at once, while another group is only remembered: open
            // windows with GID 3 and 0 give the second, and 3 and 7 give the first.
            if (child->GID() == 0)
                return child;
            if (!first)
                first = child;
        }
    return first;
}

// Runs the command from the event loop, after the command's report: a
// modal window it opens does not hold up the reading of the next command.
void later(QObject* context, std::function<void()> command)
{
    // The context object guards the pointers caught in the command: if it is destroyed before the
    // event loop gets here, Qt drops the call.
    QTimer::singleShot(0, context, std::move(command));
}

} // namespace

void TTestDrive::run(const std::string& line)
{
    std::istringstream in(line);
    std::string word;
    in >> word;
    // The rest keeps its inner spaces, as names, captions and paths may have them: "set Note two
    // words" gives the word "set" and the rest "Note two words". Without arguments it stays empty.
    std::string rest;
    std::getline(in >> std::ws, rest);
    if (word == "close") {
        form.close();
    } else if (word == "grab") {
        grab(QString::fromStdString(rest));
    } else if (word == "menu") {
        QAction* item = form.Menus ? form.Menus->Item(rest.c_str()) : nullptr;
        // The report tells a disabled item ("off") from a name that no item has ("missing");
        // neither is triggered.
        if (!item || !TMainMenus::Enabled(item)) {
            report("menu " + rest + (item ? " off" : " missing"));
            return;
        }
        report("menu " + rest);
        later(item, [item] { item->trigger(); });
    } else if (word == "disk") {
        SetDiskRoom(std::atoll(rest.c_str()));
        report("disk " + rest);
    } else if (word == "resize") {
        int width = 0, height = 0;
        std::istringstream(rest) >> width >> height;
        // The main window is shown maximised at the start, so it leaves that state before it takes
        // a size of its own.
        form.showNormal();
        form.setGeometry(0, 0, width, height);
        report("resize " + rest);
    } else if (word == "menus") {
        menus();
    } else if (word == "windows") {
        windows();
    } else if (word == "rows") {
        rows(std::atoi(rest.c_str()));
    } else if (word == "current") {
        // A number left out stays 0, so "current 5" means row 0 of the window of type 5.
        int type = 0, row = 0;
        std::istringstream(rest) >> type >> row;
        current(type, row);
    } else if (word == "command") {
        int type = 0, n = 0;
        std::istringstream(rest) >> type >> n;
        TMDIChild* child = childOfType(form, type);
        report("command " + std::to_string(type) + " " + std::to_string(n) + (child ? "" : " missing"));
        if (child)
            later(child, [child, n] { child->RunCommand(n); });
    } else if (word == "open" || word == "edit" || word == "new") {
        // The row's own action (a double click), its properties or a new
        // record.  A new record is added where the user's Insert key adds it:
        // in the active window when that is of the type, in its group.
        const int type = std::atoi(rest.c_str());
        TMDIChild* active = form.ActiveChild();
        TMDIChild* child = word == "new" && active && active->Type() == type ? active : childOfType(form, type);
        report(word + " " + std::to_string(type) + (child ? "" : " missing"));
        if (child)
            later(child, [child, word] {
                // The word is caught by value, since run() has returned and its locals are gone
                // when this executes.
                word == "open" ? child->DefaultAction() : word == "edit" ? child->OptClick() : child->AddClick();
            });
    } else if (word == "cell") {
        // A cell of the modal window's grid: row, column, then the text.
        int row = -1, column = -1;
        std::istringstream cells(rest);
        cells >> row >> column;
        std::string text;
        std::getline(cells >> std::ws, text);
        QWidget* modal = QApplication::activeModalWidget();
        auto* grid = modal ? modal->findChild<QTableWidget*>() : nullptr;
        // A number left out stays -1 and fails this test. The item is created only for a cell that
        // exists, because the grid takes ownership of it there and deletes the item it replaces.
        const bool done = grid && row >= 0 && row < grid->rowCount() && column >= 0 && column < grid->columnCount();
        if (done)
            grid->setItem(row, column, new QTableWidgetItem(QString::fromStdString(text)));
        report("cell" + std::string(done ? "" : " missing"));
    } else if (word == "sub") {
        int type = 0, i = 0;
        std::istringstream(rest) >> type >> i;
        TMDIChild* child = childOfType(form, type);
        report("sub " + std::to_string(type) + " " + std::to_string(i) + (child ? "" : " missing"));
        if (child)
            later(child, [child, i] { child->OpenSubWindow(i); });
    } else if (word == "modal") {
        QWidget* modal = QApplication::activeModalWidget();
        std::string line = modal ? "modal " + modal->objectName().toStdString() + " " + modal->windowTitle().toStdString()
                                 : std::string("modal none");
        // Check boxes and radio buttons are abstract buttons too; the cast leaves only push
        // buttons. The caption is printed without its '&', the form in which "click" looks for it.
        if (modal)
            for (QAbstractButton* button : modal->findChildren<QAbstractButton*>())
                if (button->isVisible() && qobject_cast<QPushButton*>(button))
                    line += " [" + button->text().remove('&').toStdString() + "]";
        report(line);
    } else if (word == "set") {
        // Splits at the first space, so the value may hold spaces. With no space the whole rest is
        // the name and the value is empty, which clears a text edit.
        const size_t space = rest.find(' ');
        set(rest.substr(0, space), space == std::string::npos ? std::string() : rest.substr(space + 1));
    } else if (word == "type") {
        const size_t space = rest.find(' ');
        type(rest.substr(0, space), space == std::string::npos ? std::string() : rest.substr(space + 1));
    } else if (word == "text") {
        text(rest);
    } else if (word == "moves") {
        // Moves the mouse n times over a control of the modal window.
        std::string name;
        int n = 0;
        std::istringstream(rest) >> name >> n;
        QWidget* modal = QApplication::activeModalWidget();
        QWidget* target = modal ? modal->findChild<QWidget*>(QString::fromStdString(name)) : nullptr;
        for (int i = 0; target && i < n; ++i) {
            // Keeps x within 5 to 54 and y within 5 to 44 and makes successive points differ, so
            // each event is a real move: step 0 is (5, 5), step 1 is (6, 12), step 6 is (11, 7).
            const QPointF at(5 + i % 50, 5 + (i * 7) % 40);
            QMouseEvent move(QEvent::MouseMove, at, target->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                             Qt::NoModifier);
            // Delivered directly and not queued, so the control has handled all the moves when the
            // report is printed, and the event can live on the stack.
            QCoreApplication::sendEvent(target, &move);
        }
        report("moves " + rest + (target ? "" : " missing"));
    } else if (word == "file") {
        // The open file dialog takes the path, as if the user had chosen it.
        auto* files = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        report("file" + std::string(files ? "" : " missing"));
        if (files)
            later(files, [files, path = QString::fromStdString(rest)] {
                // The dialog writes a chosen file into its name edit only
                // while that edit is not being typed into.
                if (QWidget* typing = files->focusWidget())
                    typing->clearFocus();
                files->selectFile(path);
                // QFileDialog makes accept() protected while QDialog has it public; the call is
                // virtual, so the file dialog's own version still runs.
                static_cast<QDialog*>(files)->accept(); // checks the file, as its Open button does
            });
    } else if (word == "dismiss") {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        report("dismiss" + std::string(dialog ? "" : " missing"));
        if (dialog)
            later(dialog, [dialog] { dialog->reject(); });
    } else if (word == "click") {
        QAbstractButton* button = modalButton(rest);
        report("click " + rest + (button ? "" : " missing"));
        if (button)
            later(button, [button] { button->click(); });
    } else if (!word.empty()) {
        report("unknown " + word);
    }
}

QAbstractButton* TTestDrive::modalButton(const std::string& name)
{
    // The object name is tried before the caption, so a button whose name matches wins over one
    // with the same words on it. Only the caption search demands that the button be visible.
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal)
        return nullptr;
    const QString wanted = QString::fromStdString(name);
    if (auto* button = modal->findChild<QAbstractButton*>(wanted))
        return button;
    // A button without a name goes by its caption, without its '&'.
    for (QAbstractButton* button : modal->findChildren<QAbstractButton*>())
        if (button->isVisible() && button->text().remove('&') == wanted)
            return button;
    return nullptr;
}

namespace {

// The items of the menu bar's menus that the user sees and may run, by
// object name, submenus included.
void visibleItems(const QList<QAction*>& actions, std::vector<std::string>& names)
{
    for (QAction* item : actions) {
        // Skipping an item skips its submenu too: entries under a hidden or disabled menu are not
        // listed, even when they are enabled themselves.
        if (!item->isVisible() || !TMainMenus::Enabled(item))
            continue;
        if (!item->objectName().isEmpty())
            names.push_back(item->objectName().toStdString());
        else if (item->menu() && !item->menu()->objectName().isEmpty())
            names.push_back(item->menu()->objectName().toStdString());
        if (QMenu* menu = item->menu())
            visibleItems(menu->actions(), names);
    }
}

} // namespace

void TTestDrive::menus()
{
    std::vector<std::string> names;
    visibleItems(form.menuBar()->actions(), names);
    // Sorted first because std::unique removes only neighbouring duplicates; a name met in two
    // menus is then listed once.
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    std::string line = "menus";
    for (const std::string& name : names)
        line += " " + name;
    report(line);
}

void TTestDrive::windows()
{
    for (QMdiSubWindow* sub : form.MdiArea->subWindowList())
        if (auto* child = qobject_cast<TMDIChild*>(sub->widget())) {
            const QRect r = sub->geometry();
            // The caption stands last because it may contain spaces: a reader takes the seven
            // numbers after the word "window", and the remainder is the caption.
            report("window " + std::to_string(child->Type()) + " " + std::to_string(child->GID()) + " "
                   + std::to_string(child->Model->Records()) + " " + std::to_string(r.x()) + " "
                   + std::to_string(r.y()) + " " + std::to_string(r.width()) + " " + std::to_string(r.height())
                   + " " + codepage::Cp1251ToUtf8(child->Caption()));
        } else if (auto* chart = dynamic_cast<TGrafOpt*>(sub->widget())) {
            const QRect r = sub->geometry();
            const TInstrument* instrument = chart->Instrument();
            // A chart without an instrument is still listed, with 0 in place of the ID.
            report("chart " + std::to_string(instrument ? instrument->ID() : 0) + " "
                   + std::to_string(chart->LineSeries->count()) + " " + std::to_string(r.x()) + " "
                   + std::to_string(r.y()) + " " + std::to_string(r.width()) + " " + std::to_string(r.height()));
        }
    const QSize desk = form.MdiArea->viewport()->size();
    report("desk " + std::to_string(desk.width()) + " " + std::to_string(desk.height()));
    // The window on top of the others.
    const QList<QMdiSubWindow*> stacked = form.MdiArea->subWindowList(QMdiArea::StackingOrder);
    // Qt's stacking order puts the topmost window last. No "top" line is printed when the area is
    // empty or a chart lies on top.
    if (auto* top = stacked.isEmpty() ? nullptr : qobject_cast<TMDIChild*>(stacked.last()->widget()))
        report("top " + std::to_string(top->Type()) + " " + std::to_string(top->GID()));
    report("windows end");
}

void TTestDrive::rows(int type)
{
    TMDIChild* child = childOfType(form, type);
    const int count = child ? child->Model->Records() : 0;
    for (int r = 0; r < count; ++r) {
        std::string line = "row " + std::to_string(type) + " " + std::to_string(r) + " ";
        for (int c = 0; c < child->Model->columnCount(); ++c)
            line += (c ? "|" : "") + codepage::Cp1251ToUtf8(child->Model->CellText(r, c));
        report(line);
    }
    // An open but empty window is told from one that is not open: "rows 5 0" against "rows 5
    // missing".
    report("rows " + std::to_string(type) + " " + (child ? std::to_string(count) : std::string("missing")));
}

void TTestDrive::current(int type, int row)
{
    TMDIChild* child = childOfType(form, type);
    if (!child || row < 0 || row >= child->Model->Records()) {
        report("current " + std::to_string(type) + " missing");
        return;
    }
    // Commands such as "command" and "sub" take no row number, so a script picks the row here
    // before it sends them.
    form.MdiArea->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(child->Frame()));
    child->sgList->setCurrentIndex(child->Model->index(row, 1));
    report("current " + std::to_string(type) + " " + std::to_string(row));
}

void TTestDrive::set(const std::string& name, const std::string& value)
{
    QWidget* modal = QApplication::activeModalWidget();
    QWidget* control = modal ? modal->findChild<QWidget*>(QString::fromStdString(name)) : nullptr;
    const QString text = QString::fromStdString(value);
    bool done = true;
    // The casts give null for a control that was not found, so it falls through to the last
    // branch. "missing" therefore covers an absent control, a kind not handled here and a list
    // entry that does not exist.
    if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        edit->setText(text);
    } else if (auto* list = qobject_cast<QComboBox*>(control)) {
        // The whole text is tried first, so that "USD" picks the entry "USD" even when "USD
        // futures" stands above it. The second search takes the first entry that begins so, in
        // upper or lower case.
        int index = list->findText(text);
        if (index < 0)
            index = list->findText(text, Qt::MatchStartsWith);
        if (index >= 0)
            list->setCurrentIndex(index);
        done = index >= 0;
    } else if (auto* box = qobject_cast<QCheckBox*>(control)) {
        // Any value but "1" clears the box, an empty one included.
        box->setChecked(value == "1");
    } else if (auto* memo = qobject_cast<QPlainTextEdit*>(control)) {
        memo->setPlainText(text);
    } else if (auto* items = qobject_cast<QListWidget*>(control)) {
        const auto found = items->findItems(text, Qt::MatchExactly);
        if (!found.isEmpty())
            items->setCurrentItem(found.front());
        done = !found.isEmpty();
    } else if (auto* radio = dynamic_cast<TRadioGroup*>(control)) {
        radio->SetItemIndex(std::atoi(value.c_str()));
    } else {
        done = false;
    }
    report("set " + name + (done ? "" : " missing"));
}

void TTestDrive::type(const std::string& name, const std::string& value)
{
    QWidget* modal = QApplication::activeModalWidget();
    auto* edit = modal ? modal->findChild<QLineEdit*>(QString::fromStdString(name)) : nullptr;
    if (!edit) {
        report("type " + name + " missing");
        return;
    }
    edit->setFocus(Qt::TabFocusReason);
    // Qt gives the keyboard focus only within the active window, and a disabled edit refuses it.
    // Going on without it would skip the focus handlers this command is meant to run.
    if (!edit->hasFocus()) {
        report("type " + name + " unfocused");
        return;
    }
    // Typed over what the field shows once entered: its focus-in handler may
    // have rewritten it.
    edit->selectAll();
    // Takes the place of the selected text and passes through the field's validator, so a refused
    // text does not become the new contents.
    edit->insert(QString::fromStdString(value));
    // A field may hand the focus on by itself once it is full.
    if (edit->hasFocus()) {
        // Tab moves the focus to the next control and so runs this field's focus-out handler. Sent
        // after the field had already handed the focus on, it would act on a field the user has
        // left.
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QCoreApplication::sendEvent(edit, &tab);
    }
    report("type " + name);
}

void TTestDrive::text(const std::string& name)
{
    QWidget* modal = QApplication::activeModalWidget();
    QWidget* control = modal ? modal->findChild<QWidget*>(QString::fromStdString(name)) : nullptr;
    // Line breaks of a memo become spaces below, because a report must stay on one line for its
    // reader.
    QString shown;
    if (auto* edit = qobject_cast<QLineEdit*>(control))
        shown = edit->text();
    else if (auto* list = qobject_cast<QComboBox*>(control))
        shown = list->currentText();
    else if (auto* label = qobject_cast<QLabel*>(control))
        shown = label->text();
    else if (auto* lines = qobject_cast<QPlainTextEdit*>(control))
        shown = lines->toPlainText().replace('\n', ' ');
    else
        control = nullptr;
    // The pointer doubles as the success flag: it was cleared above for a kind that has no text to
    // read. An empty field is not missing; it gives the name followed by a space and nothing more.
    report("text " + name + (control ? " " + shown.toStdString() : std::string(" missing")));
}

namespace {

// A window's picture under a title bar that shows its caption: no window
// manager draws one here.
QImage framed(QWidget& window)
{
    const QPixmap picture = window.grab();
    const int bar = 26;
    // The bar adds to the height and covers none of the window: a 300 by 200 window gives a 300 by
    // 226 image, with its contents starting at y = 26.
    QImage image(picture.width(), picture.height() + bar, QImage::Format_RGB32);
    QPainter p(&image);
    p.fillRect(0, 0, image.width(), bar, QColor(0, 84, 147));
    QFont font = window.font();
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRect(8, 0, image.width() - 16, bar), Qt::AlignVCenter | Qt::AlignLeft, window.windowTitle());
    p.drawPixmap(0, bar, picture);
    return image;
}

} // namespace

void TTestDrive::grab(const QString& fileName)
{
    QImage image = framed(form);
    // A modal window open over the main window is in the picture too.
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != &form) {
        const QImage over = framed(*modal);
        QPainter p(&image);
        // Both pictures carry a bar of the same height, so the distance between the windows'
        // corners is also the distance between the pictures. The clamp keeps the dialog inside: a
        // 400 wide dialog at x = 800 over a 1000 wide form is drawn at 600. The inner max holds
        // the upper limit at 0 when the dialog is the larger one, since std::clamp needs ordered
        // limits.
        const QPoint at = modal->geometry().topLeft() - form.geometry().topLeft();
        p.drawImage(QPoint(std::clamp(at.x(), 0, std::max(0, image.width() - over.width())),
                           std::clamp(at.y(), 0, std::max(0, image.height() - over.height()))),
                    over);
    }
    // Written like the user's other files: owner-only, whole, not through a link.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // The file's extension picks the image format, "png" for "shot.png". The picture is encoded in
    // memory first, so an extension Qt cannot write ends in "grab failed" before the file is
    // touched.
    const QByteArray format = QFileInfo(fileName).suffix().toLatin1();
    const bool saved = buffer.open(QBuffer::WriteOnly) && image.save(&buffer, format.constData())
                       && WriteFileAtomically(QFile::encodeName(fileName).toStdString(), bytes.toStdString(), 0600);
    report(saved ? "grabbed" : "grab failed");
}
