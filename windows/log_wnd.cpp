/*
 * Collects the lines logged during the run in a memo and shows how many the log files failed to
 * take. The window lives in one of two forms: a top-level window, or the content of an MDI
 * sub-window; SubWindow being set tells which. makeTopMost and makeChild move it between the forms
 * and keep the same memo, so no line is lost on the way. Show, close and the destructor each act
 * according to the form.
 */
#include "windows/log_wnd.h"

#include "core/log/msgbox.h"
#include "platform/codepage.h"
#include "windows/log_print.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TLogWnd::TLogWnd() : QWidget(nullptr, Qt::Window)
{
    setObjectName("LogWnd");
    setWindowTitle("System log");
    // The main window's end ends the program, whatever this window shows.
    setAttribute(Qt::WA_QuitOnClose, false);
    resize(435, 300);

    Log = new QPlainTextEdit(this);
    Log->setReadOnly(true);
    Log->setLineWrapMode(QPlainTextEdit::NoWrap);
    Log->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Log->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    ControlPanel = new QWidget(this);
    AlwaysOnTop = new QCheckBox("Always on the top", ControlPanel);
    Failures = new QLabel(ControlPanel);
    Failures->setStyleSheet("color: red");
    Failures->hide();
    BtnClear = new QPushButton("Clear", ControlPanel);
    BtnClose = new QPushButton("Close", ControlPanel);
    BtnPrint = new QPushButton("Print", ControlPanel);
    BtnSave = new QPushButton("Save", ControlPanel);
    auto* panel = new QHBoxLayout(ControlPanel);
    panel->setContentsMargins(4, 2, 4, 2);
    panel->addWidget(AlwaysOnTop);
    panel->addWidget(Failures);
    panel->addStretch();
    for (QPushButton* b : {BtnClear, BtnClose, BtnPrint, BtnSave})
        panel->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Log);
    layout->addWidget(ControlPanel);

    connect(AlwaysOnTop, &QCheckBox::clicked, this, [this] { AlwaysOnTopClick(); });
    connect(BtnClear, &QPushButton::clicked, this, [this] { BtnClearClick(); });
    connect(BtnClose, &QPushButton::clicked, this, [this] { BtnCloseClick(); });
    connect(BtnPrint, &QPushButton::clicked, this, [this] { BtnPrintClick(); });
    connect(BtnSave, &QPushButton::clicked, this, [this] { BtnSaveClick(); });

    // Comes before FormCreate, which reads this flag to set the check box.
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    FormCreate();
}

TLogWnd::~TLogWnd()
{
    // The sub-window owns its content, so this window is taken out first; otherwise deleting the
    // sub-window would delete this object a second time.
    if (SubWindow) {
        SubWindow->setWidget(nullptr);
        delete SubWindow.data();
    }
}

void TLogWnd::SetMdiArea(QMdiArea* area)
{
    // Leaves the area while it still exists, then ticks the box to match. A different area given
    // to a window that is already a child is merely stored.
    if (!area && SubWindow) {
        makeTopMost();
        FormCreate();
    }
    MdiArea = area;
}

void TLogWnd::FormCreate()
{
    // setChecked() doesn't emit clicked(), so setting the box here doesn't run AlwaysOnTopClick.
    AlwaysOnTop->setChecked(!IsChild() && windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

void TLogWnd::LineAdded(const std::string& shown)
{
    Log->appendPlainText(codepage::FromCp1251(shown));
}

void TLogWnd::WriteFailuresChanged(int failures)
{
    Failures->setText(QString("Lines not written to the log files: %1").arg(failures));
    // The label goes away again at 0, but the signal is emitted for that count too.
    Failures->setVisible(failures > 0);
    emit WriteFailuresShown(failures);
}

void TLogWnd::ShowLog()
{
    if (SubWindow) {
        // Close minimises a child, so showing it has to restore it first.
        SubWindow->showNormal();
        SubWindow->raise();
        if (MdiArea)
            MdiArea->setActiveSubWindow(SubWindow);
        return;
    }
    show();
    raise();
    activateWindow();
}

void TLogWnd::makeTopMost()
{
    // Read before the move, because setParent() hides the window and it must be shown again only
    // if it was visible.
    const bool visible = SubWindow ? SubWindow->isVisible() : isVisible();
    if (SubWindow) {
        QMdiSubWindow* sub = SubWindow;
        sub->setWidget(nullptr);
        // Deleting clears the SubWindow pointer by itself, and IsChild() turns false with it.
        delete sub;
    }
    setParent(nullptr, Qt::Window | Qt::WindowStaysOnTopHint);
    if (visible)
        show();
}

void TLogWnd::makeChild()
{
    if (SubWindow) {
        return;
    }
    if (!MdiArea) {
        // No client area to join: an ordinary window instead.
        setWindowFlag(Qt::WindowStaysOnTopHint, false);
        show();
        return;
    }
    const bool visible = isVisible();
    SubWindow = MdiArea->addSubWindow(this);
    // addSubWindow() turns this attribute on for the frame it makes; left on, closing the frame
    // would destroy it and the log inside.
    SubWindow->setAttribute(Qt::WA_DeleteOnClose, false);
    SubWindow->resize(435, 300);
    if (visible)
        SubWindow->show();
}

void TLogWnd::AlwaysOnTopClick()
{
    // clicked() arrives after the box has changed, so this is the new state.
    if (AlwaysOnTop->isChecked())
        makeTopMost();
    else
        makeChild();
}

void TLogWnd::closeEvent(QCloseEvent* event)
{
    // Never destroyed before the end of the program.
    event->ignore();
    // The title bar's close button thus does the same as Close and Escape.
    BtnCloseClick();
}

void TLogWnd::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape)
        BtnCloseClick();
    else
        QWidget::keyPressEvent(event);
}

void TLogWnd::BtnCloseClick()
{
    if (SubWindow)
        SubWindow->showMinimized();
    else
        hide();
}

void TLogWnd::BtnClearClick()
{
    // Empties the memo alone; No is the default button.
    if (MsgBox("Delete all messages?", "System log", MB_YESNO | MB_DEFBUTTON2 | MB_ICONQUESTION) ==
        IDYES)
        Log->clear();
}

void TLogWnd::BtnPrintClick() { PrintLogMemo(this, Log); }

void TLogWnd::BtnSaveClick() { SaveLogMemoAs(this, Log); }
