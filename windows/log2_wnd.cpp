/*
 * Shows one day's log in a read-only memo, chosen by the code word and the date typed below it.
 * Load or Enter in either field leads to BtnLoadClick, which compares the word with the two
 * configured ones and calls the matching loader. Both loaders read their lines through the log
 * files' object and hand them to addLines. Print and Save work on whatever the memo holds at that
 * moment. Closing hides the window, so the date typed stays for the next showing while the code is
 * cleared.
 */
#include "windows/log2_wnd.h"

#include "core/log/msgbox.h"
#include "core/logs/event_line.h"
#include "core/logs/log_files.h"
#include "core/logs/log_view.h"
#include "core/logs/protocol_pages.h"
#include "platform/codepage.h"
#include "settings/config.h"
#include "windows/log_print.h"

#include <QDate>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include <limits>

// The settings take the addresses of the two word members and their present values. This works
// because the words are declared before the settings in the class and so are initialised first.
TLog2Wnd::TLog2Wnd(const TLogFiles& files, TConfig& config)
    : QWidget(nullptr, Qt::Window | Qt::WindowStaysOnTopHint), Files(files),
      SysLogVar(config.IniFile(), "SysLogViewWord", &SysLogWord, SysLogWord),
      ProtocolVar(config.IniFile(), "ProtocolViewWord", &ProtocolWord, ProtocolWord)
{
    config.LoadSysVar(SysLogVar);
    config.LoadSysVar(ProtocolVar);

    setObjectName("Log2Wnd");
    setWindowTitle("Log2Wnd");
    setAttribute(Qt::WA_QuitOnClose, false);
    resize(650, 206);

    // The memo doesn't wrap and has a fixed-pitch font, so one log line stays one row and columns
    // line up.
    Log = new QPlainTextEdit(this);
    Log->setReadOnly(true);
    Log->setLineWrapMode(QPlainTextEdit::NoWrap);
    Log->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Log->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QFont courier("Courier");
    courier.setStyleHint(QFont::TypeWriter);
    Log->setFont(courier);

    ControlPanel = new QWidget(this);
    Text = new QLineEdit(ControlPanel);
    Text->setEchoMode(QLineEdit::Password);
    Date = new QLineEdit(ControlPanel);
    BtnLoad = new QPushButton("Load", ControlPanel);
    BtnLoad->setDefault(true);
    BtnClose = new QPushButton("Close", ControlPanel);
    BtnPrint = new QPushButton("Print", ControlPanel);
    BtnSave = new QPushButton("Save", ControlPanel);
    auto* panel = new QHBoxLayout(ControlPanel);
    panel->setContentsMargins(4, 2, 4, 2);
    panel->addWidget(new QLabel("Code:", ControlPanel));
    panel->addWidget(Text);
    panel->addWidget(new QLabel("Date:", ControlPanel));
    panel->addWidget(Date);
    panel->addStretch();
    for (QPushButton* b : {BtnLoad, BtnClose, BtnPrint, BtnSave})
        panel->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Log);
    layout->addWidget(ControlPanel);

    connect(BtnLoad, &QPushButton::clicked, this, [this] { BtnLoadClick(); });
    connect(Text, &QLineEdit::returnPressed, this, [this] { BtnLoadClick(); });
    connect(Date, &QLineEdit::returnPressed, this, [this] { BtnLoadClick(); });
    connect(BtnClose, &QPushButton::clicked, this, [this] { BtnCloseClick(); });
    connect(BtnPrint, &QPushButton::clicked, this, [this] { BtnPrintClick(); });
    connect(BtnSave, &QPushButton::clicked, this, [this] { BtnSaveClick(); });
    FormCreate();
}

TLog2Wnd::~TLog2Wnd() = default;

// Runs once, from the constructor, so the date starts as the day the window was made, for example
// 05/03/24.
void TLog2Wnd::FormCreate()
{
    Date->setText(QDate::currentDate().toString("dd/MM/yy"));
}

void TLog2Wnd::FormShow()
{
    Text->clear();
    Text->setFocus();
}

void TLog2Wnd::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Restoring from an icon is no new showing.
    if (!event->spontaneous())
        FormShow();
}

void TLog2Wnd::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape)
        BtnCloseClick();
    else
        QWidget::keyPressEvent(event);
}

void TLog2Wnd::addLines(const std::vector<std::string>& lines)
{
    for (const std::string& line : lines)
        Log->appendPlainText(codepage::FromCp1251(line));
}

// The memo is emptied first, so an empty or unknown word leaves it blank without a message. Should
// both settings hold the same word, the system log wins.
void TLog2Wnd::BtnLoadClick()
{
    Log->clear();
    const std::string word = codepage::ToCp1251(Text->text());
    try {
        // Leaves before the comparisons, so a setting with an empty word can't be matched by an
        // empty field.
        if (word.empty())
            return;
        if (word == SysLogWord)
            LoadSysLog();
        else if (word == ProtocolWord)
            LoadProtocol();
    } catch (const std::exception& e) {
        // Removes lines a loader may have added before it threw, so that part of a day isn't taken
        // for the whole.
        Log->clear();
        MsgBox(e.what(), "", MB_OK | MB_ICONERROR);
    }
}

void TLog2Wnd::LoadProtocol()
{
    // The whole day, so that Print and Save take every line of it: the file
    // an earlier version moved aside when it grew long first, then the
    // current one.
    const std::filesystem::path current = Files.EventsFile();
    TProtocolPages pages(std::vector<std::filesystem::path>{current.string() + ".1", current},
                         codepage::ToCp1251(Date->text()));
    addLines(pages.Earlier(std::numeric_limits<size_t>::max()));
    // Goes to the end, where the lines of the current file are.
    Log->verticalScrollBar()->setValue(Log->verticalScrollBar()->maximum());
}

void TLog2Wnd::LoadSysLog()
{
    // The :: is needed: without it the name would find this member function, which takes no
    // arguments.
    addLines(::LoadSysLog(Files.Folder(), codepage::ToCp1251(Date->text())));
}

void TLog2Wnd::BtnCloseClick() { hide(); }

void TLog2Wnd::BtnPrintClick() { PrintLogMemo(this, Log); }

void TLog2Wnd::BtnSaveClick() { SaveLogMemoAs(this, Log); }
