/*
 * Shows the rows of a positions file and sends them to the server one at a time. LoadFile fills
 * the model and the grid, bbLoadClick tests the section totals and starts the pass, and SendNext
 * then runs from a timer until the rows are used up or one fails; EndPass closes it. Grid row and
 * model row share one index, so whatever reorders or replaces the model's rows must redraw the
 * grid and stay out of a running pass.
 */
#include "exchange/ui/xml_pos_form.h"

#include "core/log/msgbox.h"
#include "core/log/user_dialogs.h"
#include "core/texts/texts.h"
#include "exchange/xml_pos_reader.h"
#include "platform/codepage.h"
#include "platform/exception.h"
#include "records/accounts/acc_hosts.h"
#include "records/accounts/pos_acc.h"
#include "records/accounts/trd_acc.h"
#include "records/instrument/instrument.h"

#include <QFileDialog>
#include <QFont>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <filesystem>

namespace {

// The timer leaves the event loop free between rows, so the window can repaint and take account
// updates during the pass.
constexpr int kPassInterval = 100; // ms between two rows of the loading pass

void Error(const std::string& text) { MsgBox(text, "", MB_OK | MB_ICONERROR); }
// A section over its aggregated account: a plain notice, one OK button.
void SectionFailed(const std::string& text) { MsgBox(text, "", 0); }

} // namespace

TfXMLPos::TfXMLPos(QWidget* parent, TPosAccRequests& requests)
    : QDialog(parent), sgPos(new QTableWidget(this)), BitBtn1(new QToolButton(this)),
      bbLoad(new QPushButton(this)), bbCancel(new QPushButton(this)), StatusBar1(new QStatusBar(this)),
      FRequests(requests)
{
    setObjectName("fXMLPos");
    resize(550, 574);
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setStyleSheet("TfXMLPos { background: white; }");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(sgPos);
    auto* panel = new QWidget(this);
    panel->setObjectName("Panel1");
    panel->setFixedHeight(41);
    auto* buttons = new QHBoxLayout(panel);
    buttons->setContentsMargins(8, 8, 8, 8);
    BitBtn1->setFixedSize(25, 25);
    BitBtn1->setIcon(style()->standardIcon(QStyle::SP_DialogOpenButton));
    bbLoad->setFixedSize(75, 25);
    bbCancel->setFixedSize(73, 25);
    buttons->addWidget(BitBtn1);
    buttons->addStretch();
    buttons->addWidget(bbLoad);
    buttons->addWidget(bbCancel);
    layout->addWidget(panel);
    layout->addWidget(StatusBar1);

    sgPos->setColumnCount(6);
    sgPos->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sgPos->setSelectionBehavior(QAbstractItemView::SelectRows);
    sgPos->verticalHeader()->hide();
    sgPos->verticalHeader()->setDefaultSectionSize(20);
    sgPos->horizontalHeader()->setSectionsMovable(false);
    sgPos->horizontalHeader()->setSectionsClickable(true);
    // The initial-position headers read whole in both languages.
    const int widths[] = {30, 0, 140, 140, 110, 110};
    for (int c = 0; c < 6; ++c)
        sgPos->setColumnWidth(c, widths[c]);
    // Column 1 holds the row's status. It is filled like the others but not shown, so the visible
    // columns keep the indexes that ShowRow and SortByColumn use.
    sgPos->setColumnHidden(1, true);

    FPassTimer.setInterval(kPassInterval);
    connect(&FPassTimer, &QTimer::timeout, this, &TfXMLPos::SendNext);
    connect(BitBtn1, &QToolButton::clicked, this, &TfXMLPos::BitBtn1Click);
    connect(bbLoad, &QPushButton::clicked, this, &TfXMLPos::bbLoadClick);
    connect(bbCancel, &QPushButton::clicked, this, &TfXMLPos::bbCancelClick);
    connect(sgPos->horizontalHeader(), &QHeaderView::sectionClicked, this, &TfXMLPos::SortByColumn);
    connect(sgPos, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { sgPosDblClickCell(row); });
}

TfXMLPos::~TfXMLPos()
{
    // A window closed during its loading pass gives the cursor back.
    if (FBusy)
        UserDialogs().RestoreCursor();
}

// Texts and model are set up here and not in the constructor, so the window takes the current
// language and starts empty when it is shown.
void TfXMLPos::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TfXMLPos::FormShow()
{
    bbLoad->setText(codepage::FromCp1251(Str(248)));
    bbCancel->setText(codepage::FromCp1251(Str(677)));
    setWindowTitle(codepage::FromCp1251(Str(250)));
    sgPos->setHorizontalHeaderLabels({QString::fromUtf8("№"), QString(), codepage::FromCp1251(Str(65)),
                                      codepage::FromCp1251(Str(51)), codepage::FromCp1251(Str(251)),
                                      codepage::FromCp1251(Str(247))});
    Model.Clear();
    ShowRows();
    // Stays off until LoadFile has put at least one row into the model.
    bbLoad->setEnabled(false);
}

void TfXMLPos::BitBtn1Click()
{
    StatusBar1->clearMessage();
    bFileClick();
}

void TfXMLPos::bFileClick()
{
    const QString path = QFileDialog::getOpenFileName(this, QString(), QString(), "XML files (*.xml)");
    if (path.isEmpty()) {
        reject();
        return;
    }
    LoadFile(path);
}

void TfXMLPos::LoadFile(const QString& path)
{
    // Stopped before the rows go, since SendNext walks them by index.
    FPassTimer.stop();
    Model.Clear();
    // A new file's rows come in its own order.
    FSortColumn = -1;
    sgPos->horizontalHeader()->setSortIndicatorShown(false);
    ShowRows();
    bbLoad->setEnabled(false);
    const TXmlPosFile file =
        ReadXmlPosFile(std::filesystem::path(path.toStdString()), codepage::ToCp1251(path));
    for (const TXmlPosItem& item : file.Items) {
        // An item with a message is one the reader could not use. It is reported and skipped, and
        // the rest of the file is still read.
        if (!item.Message.empty()) {
            Error(item.Message);
            continue;
        }
        // AddRow answers with an empty text when it took the row, otherwise with the reason to
        // show. Of three items, one with a message and one refused, a single row remains and
        // loading is still allowed.
        const std::string refused = Model.AddRow(item.Code, item.Name, item.Value);
        if (!refused.empty())
            Error(refused);
    }
    ShowRows();
    bbLoad->setEnabled(!Model.Rows.empty());
}

void TfXMLPos::bbLoadClick()
{
    // The load button stays enabled during the pass, so a second click has to be ignored here.
    if (FPassTimer.isActive())
        return;
    UserDialogs().SetWaitCursor();
    // Records that the wait cursor is set. EndPass and the destructor restore it only while this
    // flag is true, so it is given back once.
    FBusy = true;
    // Both sections are tested before the first request leaves, so a failed total sends nothing at
    // all.
    if (!Model.CheckStockSection()) {
        SectionFailed(W1251("Сумма клиентских счетов превышает входящую на агрегированном счете (Фондовая секция)"));
        EndPass();
        return;
    }
    if (!Model.CheckFuturesSection()) {
        SectionFailed(W1251("Сумма клиентских счетов превышает входящую на агрегированном счете (Срочная секция)"));
        EndPass();
        return;
    }
    // No other file is chosen while the rows of this one go out.
    BitBtn1->setEnabled(false);
    FNextRow = 0;
    // The first row goes out at once and the timer starts after it. Three rows leave at about 0,
    // 100 and 200 ms, and the tick at 300 ms finds no row left and ends the pass.
    SendNext();
}

void TfXMLPos::SendNext()
{
    if (FNextRow >= Model.Rows.size()) {
        EndPass();
        return;
    }
    const size_t row = FNextRow++;
    // The selection follows the pass, so the user sees which row is being sent and, after an
    // error, which one failed.
    sgPos->selectRow(int(row));
    try {
        Model.SendRow(row, FRequests);
    } catch (const Exception& e) {
        // The pass ends at the row whose request could not be built.
        Error(e.Message);
        EndPass();
        return;
    }
    // Started only after a row was sent without an exception; on later ticks it is already
    // running.
    if (!FPassTimer.isActive())
        FPassTimer.start();
}

void TfXMLPos::EndPass()
{
    // Also reached when a section test failed before the timer was started; stopping an idle timer
    // does nothing.
    FPassTimer.stop();
    BitBtn1->setEnabled(true);
    if (FBusy) {
        FBusy = false;
        UserDialogs().RestoreCursor();
    }
    StatusBar1->showMessage(QString::fromUtf8("Загрузка позиций завершена"));
}

void TfXMLPos::sgPosDblClickCell(int row)
{
    TItem* record = Model.Record(size_t(row));
    TPosAccPreset preset;
    // Only 1 counts as accepted below. Starting from 2 leaves the row alone when its record is
    // neither kind of account.
    int result = 2;
    if (auto* acc = dynamic_cast<TPosAcc*>(record)) {
        result = AccountEvents().PositionAccountWanted(acc, acc->TrdAcc(), &preset);
    } else if (auto* trdAcc = dynamic_cast<TTrdAcc*>(record)) {
        // There is no position account yet, only the trading account that would own it, so the
        // row's instrument and incoming position are passed along as the starting values for a new
        // one.
        preset.Instrument = FindXmlPosInstrument(Model.Rows[size_t(row)].Name);
        preset.InPos = Model.GetRowValue(size_t(row));
        result = AccountEvents().PositionAccountWanted(nullptr, trdAcc, &preset);
    }
    // The row keeps the incoming position entered; its status and new
    // position stay until the server's update.
    if (result == 1 && size_t(row) < Model.Rows.size()) {
        // The grid shows one blank line even for an empty model, so a clicked row need not exist
        // in Model.Rows; hence the bound test above.
        Model.SetRowValue(size_t(row), preset.InPos);
        ShowRow(size_t(row));
    }
}

void TfXMLPos::SortByColumn(int column)
{
    // SendNext remembers only a row number. Sorting during the pass would move rows across it, so
    // that some were sent twice and others not at all.
    if (Loading() || Model.Rows.empty())
        return;
    // A different column starts ascending, the same one flips. Clicks on columns 2, 2 and 4 give
    // ascending, descending, ascending. LoadFile resets the column to -1, which matches no header.
    FSortAscending = column == FSortColumn ? !FSortAscending : true;
    FSortColumn = column;
    Model.Sort(column, FSortAscending);
    sgPos->horizontalHeader()->setSortIndicatorShown(true);
    sgPos->horizontalHeader()->setSortIndicator(column, FSortAscending ? Qt::AscendingOrder : Qt::DescendingOrder);
    ShowRows();
}

void TfXMLPos::PosAccChanged(TPosAcc& account)
{
    // A negative row means the model has no row to redraw for this account.
    const int row = Model.PosAccChanged(account);
    if (row >= 0)
        ShowRow(size_t(row));
}

void TfXMLPos::ShowRow(size_t row)
{
    const TXmlPosRow& r = Model.Rows[row];
    const std::string texts[] = {std::to_string(r.Number), r.Status, r.Code, r.Name, r.InPos, r.NewInPos};
    for (int c = 0; c < 6; ++c) {
        // The table takes ownership of the item in setItem and deletes the one it replaces, so a
        // row can be redrawn any number of times.
        auto* item = new QTableWidgetItem(codepage::FromCp1251(texts[c]));
        if (c == 0) {
            QFont bold = item->font();
            bold.setBold(true);
            item->setFont(bold);
        }
        // The two position columns, 4 and 5, are aligned right like numbers.
        if (c >= 4)
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        sgPos->setItem(int(row), c, item);
    }
}

void TfXMLPos::ShowRows()
{
    sgPos->clearContents();
    // At least one line is kept: 0 rows give one blank line, 5 rows give 5. The loop below runs
    // over the model's rows, so the blank line gets no items.
    sgPos->setRowCount(int(std::max<size_t>(Model.Rows.size(), 1)));
    for (size_t row = 0; row < Model.Rows.size(); ++row)
        ShowRow(row);
}
