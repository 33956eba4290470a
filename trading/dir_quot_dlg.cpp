/*
 * Lets a user edit one firm's direct quotes for the instruments of one sector in a grid and sends
 * the differences to the server. ShowFirm collects the rows with FillLines, paints them with
 * FillGrid, then runs the dialog until Apply accepts or the user closes it. FInstrIDs is the state
 * these steps share: entry n belongs to grid row n + 1, because grid row 0 holds the captions.
 * Instruments and lines are found again by ID at each use. Apply leaves the decision about what to
 * send to PlanDirQuotApply and only carries out the requests it returns.
 */
#include "trading/dir_quot_dlg.h"
#include "ui/common/qt_controls.h"

#include "platform/host_slot.h"

#include "core/log/msgbox.h"
#include "core/model/wnd_info.h"
#include "core/texts/texts.h"
#include "core/values/fix.h"
#include "session/request.h"
#include "core/wire/mask.h"
#include "platform/exception.h"
#include "records/dirquot/dir_quot.h"
#include "records/instrument/instrument.h"
#include "trading/logic/dir_quot_plan.h"
#include "trading/transit_dlg_text.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace transit_text;

namespace {

THostSlot<TDirQuotDlg> editor;

constexpr int kTitle = 16, kDirQuotDlgPriceText = 232, kDirQuotDlgQuantityText = 220, kSaving = 417, kNoChange = 745,
              kAttention = 746, kClosed = 747;
constexpr int kColumns = 6;

// A cell that has no item reads as an empty string, so callers need no null test.
std::string cell(const QTableWidget* grid, int row, int column)
{
    const QTableWidgetItem* item = grid->item(row, column);
    return item ? codepage::ToCp1251(item->text()) : std::string();
}

// The table takes ownership of the new item and deletes the one it replaces, so a pointer to a
// cell's item must not be kept across this call.
void setCell(QTableWidget* grid, int row, int column, const std::string& text, bool editable = true)
{
    auto* item = new QTableWidgetItem(Q(text));
    if (!editable)
        item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    grid->setItem(row, column, item);
}

// The line's fields as the request carries them.
void fillLine(TFirmDirQuot& line, const TQuotRequest& r, uint32_t firmId)
{
    line.BuyPrice = r.Values.BuyPrice;
    line.SellPrice = r.Values.SellPrice;
    line.BuyQty = r.Values.BuyQty;
    line.SellQty = r.Values.SellQty;
    // Keeps at most the first 50 bytes; substr leaves a shorter note whole.
    line.Note = r.Values.Note.substr(0, 50);
    line.DirSav = r.DirSav ? 1 : 0;
    line.LineActive = r.Active ? 1 : 0;
    line.FirmID = firmId;
}

} // namespace

TDirQuotDlg* SetDirQuotEditor(TDirQuotDlg* e) { return editor.Install(e); }
TDirQuotDlg* DirQuotEditor() { return editor.Get(); }

TDirQuotDlg::TDirQuotDlg(QWidget* owner) : TDlg(owner)
{
    // The cast gives null both when no prototype is registered and when it is of another class, so
    // the one test below covers both. Apply later fills this same prototype for each new line.
    FProto = dynamic_cast<TFirmDirQuot*>(TItemReg::FindProto(TFirmDirQuot::kObjType));
    if (!FProto)
        throw Exception("NULL pFirmDirQuot in TDirQuotDlg constructor");
    setObjectName(QStringLiteral("DirQuotDlg"));
    setWindowTitle(QString::fromUtf8("Прямые котировки"));
    setWindowFlags(Qt::Dialog | Qt::WindowMinimizeButtonHint | Qt::WindowSystemMenuHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    QWidget* p = Panel2;
    StringGrid1 = new QTableWidget(2, kColumns, p);
    StringGrid1->horizontalHeader()->setVisible(false);
    StringGrid1->verticalHeader()->setVisible(false);
    const int widths[kColumns] = {94, 63, 126, 64, 126, 47};
    for (int c = 0; c < kColumns; ++c)
        StringGrid1->setColumnWidth(c, widths[c]);
    StringGrid1->horizontalHeader()->setStretchLastSection(true);
    StringGrid1->setMinimumSize(560, 260);
    Label1 = new QLabel(QString::fromUtf8("Покупка"), p);
    Label2 = new QLabel(QString::fromUtf8("Продажа"), p);
    for (QLabel* l : {Label1, Label2})
        l->setAlignment(Qt::AlignCenter);
    DirSav = new QCheckBox(p);
    BuyPrice = new QLineEdit(p);
    BuyQty = new QLineEdit(p);
    SellPrice = new QLineEdit(p);
    SellQty = new QLineEdit(p);
    Note = new QLineEdit(p);
    Active = new QCheckBox(p);
    for (QWidget* w : std::initializer_list<QWidget*>{BuyPrice, BuyQty, SellPrice, SellQty, Note, Active})
        w->hide();
    auto* captions = new QHBoxLayout;
    captions->addSpacing(widths[0]);
    // The column widths serve as stretch factors, which keeps each caption over its price and
    // quantity pair: 63 + 126 = 189 for the first and 64 + 126 = 190 for the second. The fixed
    // gaps of 94 and 47 stand over the name and note columns.
    captions->addWidget(Label1, widths[1] + widths[2]);
    captions->addWidget(Label2, widths[3] + widths[4]);
    captions->addSpacing(widths[5]);
    auto* all = new QVBoxLayout(p);
    all->addLayout(captions);
    all->addWidget(StringGrid1);
    all->addWidget(DirSav);

    // Named as the form names them: the test drive sets them by name.
    for (auto [w, name] : std::initializer_list<std::pair<QWidget*, const char*>>{
             {StringGrid1, "StringGrid1"},
             {DirSav, "DirSav"}})
        w->setObjectName(QString::fromLatin1(name));
}

// FillLines must run before FillGrid, which takes its rows from FInstrIDs, and both need FFirmID
// and FSector set first. A result other than 1 goes back to the caller without Apply being run.
int TDirQuotDlg::ShowFirm(TItem* firm, TItem* sector)
{
    if (!firm || !sector)
        throw Exception("NULL pointer in TDirQuotDlg::ShowFirm()");
    DirSav->setText(Q(Str(kSaving)));
    FFirmID = firm->ID();
    FSector = sector;
    FillLines();
    FillGrid();
    // When Apply refuses, the dialog opens again without FillGrid, so what the user typed is still
    // there to correct.
    for (;;) {
        const int result = exec();
        if (result != 1)
            return result;
        if (Apply()) {
            FInstrIDs.clear();
            return result;
        }
    }
}

// Searches the instruments for the ID stored for this row and gives null once that instrument is
// gone. The row is not range checked: it must be below FInstrIDs.size().
TInstrument* TDirQuotDlg::InstrumentOf(size_t row) const
{
    for (TInstrument* i : AllInstruments())
        if (i && i->ID() == FInstrIDs[row])
            return i;
    return nullptr;
}

// Null can mean that the instrument is gone, that it is not active, or that the firm has no line
// for it. Callers that must tell these apart also ask InstrumentOf.
TFirmDirQuot* TDirQuotDlg::LineOf(size_t row) const
{
    // The lines of an instrument the workstation does not follow are not
    // asked for: what its group holds is not what the server holds.
    TInstrument* instrument = InstrumentOf(row);
    return instrument && instrument->Active()
               ? dynamic_cast<TFirmDirQuot*>(instrument->FindFirmDirQuot(FFirmID))
               : nullptr;
}

void TDirQuotDlg::FillLines()
{
    setWindowTitle(Q(Str(kTitle)));
    FInstrIDs.clear();
    TWndInfo* instruments = TWndInfo::Get(4, false);
    if (!instruments)
        throw Exception("NULL pInstrs in TDirQuotDlg::ShowFirm()");
    bool anyLine = false;
    for (int i = 0; i < instruments->Count(); ++i) {
        auto* instrument = dynamic_cast<TInstrument*>(instruments->Item(i));
        if (!instrument || instrument->Sector() != FSector)
            continue;
        FInstrIDs.push_back(instrument->ID());
        // The ID has to be in FInstrIDs before LineOf is called, as LineOf finds the instrument
        // through that index. Once one line is found, the lookup is skipped for the remaining
        // rows.
        anyLine = anyLine || LineOf(FInstrIDs.size() - 1);
    }
    // With no line to take the setting from, the box starts checked; otherwise FillGrid sets it
    // from the lines.
    if (!anyLine)
        DirSav->setChecked(true);
}

void TDirQuotDlg::FillGrid()
{
    Active->setChecked(false);
    StringGrid1->clearContents();
    // One row more than there are instruments, for the captions, and at least two: three
    // instruments give 4 rows, none gives 2.
    StringGrid1->setRowCount(std::max<int>(2, int(FInstrIDs.size()) + 1));
    setCell(StringGrid1, 0, 0, "", false);
    for (int c : {1, 3})
        setCell(StringGrid1, 0, c, Str(kDirQuotDlgPriceText), false);
    for (int c : {2, 4})
        setCell(StringGrid1, 0, c, Str(kDirQuotDlgQuantityText), false);
    setCell(StringGrid1, 0, 5, "", false);
    for (size_t row = 0; row < FInstrIDs.size(); ++row) {
        TInstrument* instrument = InstrumentOf(row);
        const int r = int(row) + 1;
        setCell(StringGrid1, r, 0, instrument ? instrument->Name() : "???", false);
        TFirmDirQuot* line = LineOf(row);
        if (!line || !instrument) {
            // A row of an instrument not followed stays empty and closed:
            // a line typed there may exist already.
            const bool followed = instrument && instrument->Active();
            for (int c = 1; c < kColumns; ++c)
                setCell(StringGrid1, r, c, "", followed);
            continue;
        }
        const int precision = instrument->VisualPrecision();
        setCell(StringGrid1, r, 1, FloatToSpacedStr(line->BuyPrice, precision));
        setCell(StringGrid1, r, 2, IntToSpacedStr(int(line->BuyQty)));
        setCell(StringGrid1, r, 3, FloatToSpacedStr(line->SellPrice, precision));
        setCell(StringGrid1, r, 4, IntToSpacedStr(int(line->SellQty)));
        setCell(StringGrid1, r, 5, line->Note);
        // One box serves the whole grid, so the last row that has a line decides its state.
        DirSav->setChecked(line->DirSav != 0);
    }
}

// Works in two passes: the whole grid is read and planned first, and requests go out only if the
// plan has no fault and the user agrees. A mistake in the last row therefore stops the first row
// from being sent too.
bool TDirQuotDlg::Apply()
{
    std::vector<TDirQuotRow> rows;
    for (size_t row = 0; row < FInstrIDs.size(); ++row) {
        const int r = int(row) + 1;
        TInstrument* instrument = InstrumentOf(row);
        // Prices and quantities go through NoBlanks because FillGrid writes them in spaced form;
        // the note is passed as typed. An instrument that is no longer found is given status 1.
        rows.push_back({NoBlanks(cell(StringGrid1, r, 1)), NoBlanks(cell(StringGrid1, r, 2)),
                        NoBlanks(cell(StringGrid1, r, 3)), NoBlanks(cell(StringGrid1, r, 4)),
                        cell(StringGrid1, r, 5), LineOf(row), instrument ? instrument->Status : uint8_t(1)});
    }
    const TDirQuotPlan plan = PlanDirQuotApply(rows, DirSav->isChecked());
    if (plan.Fault) {
        MsgBox(plan.Fault->Text, "", MB_OK);
        // The plan counts rows from 0 without the captions, so a fault in its row 0 puts the
        // cursor in grid row 1.
        StringGrid1->setCurrentCell(int(plan.Fault->Row) + 1, plan.Fault->Column);
        return false;
    }
    // Asked before anything is sent: Cancel leaves every line as it was.
    if (plan.Ask && MsgBox(Str(kNoChange), Str(kAttention), MB_OKCANCEL | MB_DEFBUTTON2) != IDOK)
        return false;
    for (const TQuotRequest& r : plan.Requests) {
        // Looked up again: an answer awaited in between may have removed it.
        TInstrument* instrument = InstrumentOf(r.Row);
        TFirmDirQuot* line = LineOf(r.Row);
        // A new line needs only its instrument, while a change or removal also needs the line
        // itself; a request whose record has gone is skipped and the others still go out.
        if (!instrument || (r.Step != TQuotStep::Create && !line))
            continue;
        switch (r.Step) {
        case TQuotStep::Create:
            // The prototype is shared by all new lines, so the order matters: Assign(nullptr)
            // first, then the group of this instrument, then the fields of this request.
            FProto->Assign(nullptr);
            FProto->SetGID(instrument->DirQuotGID);
            fillLine(*FProto, r, FFirmID);
            TRequest().ProcCrtAction(FProto, false, false, 0);
            break;
        case TQuotStep::Change: {
            // The edits go into a copy, and the mask is worked out by comparing it with the live
            // line. An empty mask means nothing differs, and no request is sent.
            std::unique_ptr<TItem> copy = line->Copy();
            fillLine(static_cast<TFirmDirQuot&>(*copy), r, FFirmID);
            TMask mask;
            line->ChgMask(mask, *copy);
            if (!mask.IsEmpty())
                TRequest().ProcChgAction(line, copy.get(), false, 0, false, false);
            break;
        }
        case TQuotStep::Delete:
            TRequest().ProcDelAction(line);
            break;
        }
    }
    // Shown after the requests have gone out; it only informs, and the dialog still closes.
    if (plan.Closed)
        MsgBox(Str(kClosed), Str(kAttention), MB_OK);
    return true;
}
