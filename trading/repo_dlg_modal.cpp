// The repo order dialog's set-up, checks, confirmation and sending.
#include "trading/repo_dlg.h"

#include "core/columns/column.h"
#include "core/log/msgbox.h"
#include "core/log/user_dialogs.h"
#include "core/logs/log_msg.h"
#include "core/model/cur_user.h"
#include "core/model/folders.h"
#include "core/model/item_group.h"
#include "core/model/main_board.h"
#include "core/model/session_values.h"
#include "core/texts/texts.h"
#include "core/values/date_time.h"
#include "core/values/fix.h"
#include "platform/exception.h"
#include "records/accounts/trd_acc.h"
#include "records/deals/deal.h"
#include "records/firm/firm.h"
#include "records/instrument/instrument.h"
#include "records/market/market.h"
#include "records/market/sector.h"
#include "records/orders/order.h"
#include "records/quote/quot.h"
#include "records/valuation/mprice.h"
#include "session/request.h"
#include "settings/vars.h"
#include "trading/conf_ord_dlg.h"
#include "trading/logic/order_file.h"
#include "trading/logic/repo_checks.h"
#include "trading/logic/repo_order_file.h"
#include "trading/logic/repo_values.h"
#include "trading/logic/transit_calc.h"
#include "trading/transit_dlg_text.h"
#include "ui/common/radio_group.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <memory>
#include <utility>

using namespace transit_text;

namespace {

// Runs one pass of the repo dialog, from filling its controls to sending an order or handing back
// a changed deal. ShowModal puts a record's fields in the controls when there is one to show,
// calls Setup and loops over exec; in mode 0 an OK goes through Validate, the optional Confirm,
// Filled and Submit. The account, firm and collateral travel as IDs in members: they must be set
// before Setup, which turns them into chosen rows of the lists. Setup raises FSetting while it
// fills controls and lowers it before the handlers that compute from them. The dialog object is
// reused, so modes, colours and enabled states are set or undone on each showing.
constexpr uint32_t kRepoDlgModalFirmsGID = 4, kMtableGID = 21;
constexpr int kQuotPriceColumn = 44;

QString RepoDlgModalQS(int n) { return Q(Str(n)); }

void setColour(QWidget* w, const char* colour)
{
    w->setStyleSheet(QStringLiteral("background-color: %1").arg(QLatin1String(colour)));
}

// The valuation table changed since the dialog cleared its first row's mark.
bool valuationChanged()
{
    TItemGroup* table = TItemGroup::Find(kMtableGID);
    // Only the first row's mark is looked at. A missing table, an empty one or a first row of
    // another type counts as unchanged.
    auto* first = table && table->GetCount() > 0 ? dynamic_cast<TMtable*>(table->Item(0)) : nullptr;
    return first && first->ChangedMark();
}

// Cuts a quote's price cell down to the price. With a bracket, the text ends one character before
// it, so "101.25 [5]" (bracket at 7, cut at 6) gives "101.25"; otherwise it ends at the percent
// sign, so "98.5%" gives "98.5". A missing column gives an empty text.
std::string priceOfQuote(TItem& line)
{
    const TColumnRef column = line.FindCol(kQuotPriceColumn);
    std::string text = column ? column->Contents() : std::string();
    if (const size_t bracket = text.find('['); bracket != std::string::npos)
        text.erase(bracket == 0 ? 0 : bracket - 1);
    else if (const size_t percent = text.find('%'); percent != std::string::npos)
        text.erase(percent);
    return text;
}

} // namespace

// Lists the accounts whose market type matches the instrument's market. TrdAccList grows in step
// with the combo box, so a combo index is also an index into the list; Entry and Filled rely on
// that. Needs pInstrument set, and raises when its market or sector is missing.
void TRepoDlg::FillTrdAcc()
{
    auto* market = dynamic_cast<TMarket*>(pInstrument->Market());
    if (!market)
        throw Exception("NULL pMarket in TRepoDlg::FillTrdAcc()");
    if (!pInstrument->Sector())
        throw Exception("NULL pSector in TRepoDlg::FillTrdAcc()");
    const uint32_t chosen = TrdAccID;
    TrdAcc->clear();
    TrdAccList.clear();
    TItemGroup* group = TMainBoard::TrdAccGroup();
    int index = -1;
    for (int i = 0; group && i < group->GetCount(); ++i) {
        auto* account = dynamic_cast<TTrdAcc*>(group->Item(i));
        if (!account || int(account->MarketType) != market->MarketType())
            continue;
        // A plain new order ignores the remembered TrdAccID. Only a shown record or an order
        // entered for a transit brings its own account.
        if ((Mode != 0 || TransitID != 0) && account->ID() == chosen)
            index = int(TrdAccList.size());
        TrdAccList.push_back(account);
        TrdAcc->addItem(Q(account->Name()));
    }
    // With a single matching account there is nothing to choose, so it is preselected.
    if (TrdAccList.size() == 1)
        index = 0;
    // Set even when it is -1: Qt selects the first item added to an empty combo box, which would
    // pass for a choice the user never made.
    TrdAcc->setCurrentIndex(index);
}

// Fills the counterparty list and chooses the row with FirmID. FirmList must keep the order of the
// combo box, because Validate takes the firm's ID from it by the combo's index.
void TRepoDlg::FillFirms()
{
    Firm->clear();
    FirmList.clear();
    TItemGroup* firms = TItemGroup::Find(kRepoDlgModalFirmsGID);
    int index = -1;
    for (int i = 0; firms && i < firms->GetCount(); ++i) {
        TItem* firm = firms->Item(i);
        if (!firm)
            continue;
        // A FirmID of 0 stands for no firm and chooses nothing, whatever IDs the rows have.
        if (firm->ID() == FirmID && FirmID != 0)
            index = int(FirmList.size());
        FirmList.push_back(firm);
        Firm->addItem(Q(firm->Name()));
    }
    Firm->setCurrentIndex(index);
}

// Prepares the controls for the current Mode. In modes 1 and 2 the record's fields are already in
// the controls, so only mode 0 clears the entry fields and applies the presets. The steps depend
// on each other: the lists need the IDs, the collateral list needs the closing date, and the final
// calculations need all of them.
void TRepoDlg::Setup()
{
    FSetting = true;
    // Lowers FSetting on every way out. The missing-column and missing-sector exceptions below
    // would otherwise leave it raised for the life of the dialog.
    struct Done {
        bool& Flag;
        ~Done() { Flag = false; }
    } done{FSetting};
    Button2->setText(RepoDlgModalQS(677));
    Button3->setText(RepoDlgModalQS(76));
    // Done at the start, so that valuationChanged later tells Validate whether the table changed
    // after this set-up.
    ClearMtableChanged();
    if (Mode == 0) {
        setStyleSheet(QString());
        // The element type is written out because the controls are of different classes; a bare
        // braced list of them would not compile.
        for (QWidget* w : std::initializer_list<QWidget*>{Firm, TrdAcc, OpeningBox, ClosingBox, Panel1, Direction})
            w->setEnabled(true);
        Button1->show();
        CanChange->hide();
    } else {
        setColour(this, Mode == 1 ? "#0000ff" : "#808000");
        Panel1->setEnabled(false);
        Direction->setEnabled(false);
        // A record is shown for reading, so the OK button goes. ChangeAllowed, called below,
        // brings it back for a deal with replaceable collateral.
        Button1->hide();
        CanChange->show();
        ChangeAllowed();
    }
    CurrGrp->setEnabled(false);
    // Keeps what the controls hold: no lists are refilled and no fields are cleared. ShowModal
    // drops KeepValues right after Setup, so a renewal asked for by Validate takes the full path.
    if (KeepValues) {
        FSetting = false;
        DirectionClick();
        // Blanks come out before the text is read as a number, because the field may already hold
        // a spaced one.
        Put(CloseVolume, FloatToSpacedStr(TextToFloat(NoBlanks(Text(CloseVolume))), 2));
        if (Mode == 0)
            Quantity->setFocus();
        return;
    }
    for (QWidget* w : std::initializer_list<QWidget*>{OpenPrice, VolContr, Quantity})
        w->setStyleSheet(QString());
    OpeningYield->clear();
    const TColumnRef name = pInstrument->FindCol(2);
    if (!name)
        throw Exception("NULL pCol in TRepoDlg::Setup()");
    Instrument->setText(Q(name->Contents()));
    if (Mode == 0) {
        // The prototype's options fill the bound controls first; the clearing below then empties
        // the fields a new order must not inherit.
        FOrderBinding.ToControls(*pRepoOrder);
        ZalogInstrID = pRepoOrder->AutoRepoInstrID;
        MarketPrice->clear();
        ZalogCnt->setText(QStringLiteral("0"));
        Direction->SetItemIndex(-1);
        for (QLineEdit* e : {OpenPrice, ClosePrice, Quantity, VolContr, CloseVolume})
            e->clear();
    }
    FillTrdAcc();
    FillFirms();
    setWindowTitle(RepoDlgModalQS(Mode == 0 ? 434 : Mode == 1 ? 435 : 477));
    L_Firm->setText(RepoDlgModalQS(56));
    L_TrdAcc->setText(RepoDlgModalQS(65));
    OpeningBox->setTitle(RepoDlgModalQS(610));
    for (TRadioGroup* r : {Direction, MyDirection}) {
        r->setTitle(RepoDlgModalQS(457));
        r->SetItemText(0, RepoDlgModalQS(458));
        r->SetItemText(1, RepoDlgModalQS(459));
    }
    // -1 leaves neither button chosen.
    MyDirection->SetItemIndex(-1);
    L_OpenPrice->setText(RepoDlgModalQS(327));
    L_Quantity->setText(RepoDlgModalQS(220));
    L_OpenVolume->setText(RepoDlgModalQS(440));
    L_OpeningYield->setText(RepoDlgModalQS(348) + ":");
    ClosingBox->setTitle(RepoDlgModalQS(611));
    L_ClosePrice->setText(RepoDlgModalQS(328));
    L_CloseDate->setText(RepoDlgModalQS(330) + " (D/M/YYYY)");
    L_CloseVolume->setText(RepoDlgModalQS(441));
    L_Yield->setText(RepoDlgModalQS(612));

    // The sector decides between the two layouts: with bKred the collateral list is used and the
    // repo market fields are hidden, without it the reverse.
    auto* sector = dynamic_cast<TSector*>(pInstrument->Sector());
    if (!sector)
        throw Exception("NULL pSector in TRepoDlg::Setup()");
    ZalogBox->hide();
    bKred = sector->IsKred();
    for (QWidget* w : std::initializer_list<QWidget*>{RepoTax, L_RepoTax, RealRepoTax, L_RealRepoTax, RiskLevel,
                                                      L_RiskLevel, RepoInterval, L_RepoInterval, OpnPrice,
                                                      L_OpnPrice, MarktPrice, L_MarktPrice, ClsPrice, L_ClsPrice})
        w->setVisible(!bKred);
    L_RepoTax->setText(RepoDlgModalQS(331));
    L_RealRepoTax->setText(RepoDlgModalQS(335));
    L_RiskLevel->setText(RepoDlgModalQS(333));
    L_RepoInterval->setText(RepoDlgModalQS(336));
    L_OpnPrice->setText(RepoDlgModalQS(327));
    L_MarktPrice->setText(RepoDlgModalQS(337));
    L_ClsPrice->setText(RepoDlgModalQS(328));
    if (!bKred) {
        if (Mode == 0)
            RepoInterval->setText(QStringLiteral("0"));
        for (QLineEdit* e : {OpnPrice, MarktPrice, ClsPrice})
            e->setText(QStringLiteral("0"));
        // The term before the rate: without a date the rate's field ends
        // on its own fault text.
        FSetting = false;
        // FSetting is down for these four calculations only and is raised again after them, as
        // more controls are still to be filled.
        CalcOpnPrice();
        CalcClsPrice();
        CalcRepoInterval();
        CalcRealRepoTax();
        FSetting = true;
        if (Mode == 0) {
            RepoTax->clear();
            RiskLevel->clear();
        }
        CanChange->hide();
    }
    if (Mode != 0) {
        VolContr->setEnabled(false);
    } else {
        // With bKred the closing price, volumes and yield cannot be typed in a new order; without
        // it they can.
        ClosePrice->setEnabled(!bKred);
        for (QWidget* w : std::initializer_list<QWidget*>{Yield, VolContr, OpeningYield, CloseVolume})
            w->setEnabled(!bKred);
    }
    Firm->setVisible(!bKred || bDirect);
    L_Firm->setVisible(!bKred || bDirect);
    // isVisibleTo is asked because the dialog itself may not be on screen yet, and isVisible would
    // then be false for all its controls. The account list takes the focus when the firm list is
    // hidden.
    if (Mode == 0)
        (Firm->isVisibleTo(this) ? static_cast<QWidget*>(Firm) : TrdAcc)->setFocus();
    if (bKred) {
        // The date is packed: day in the low byte, month in the next, year above them. 0x07E80305
        // gives day 5, month 3 and year 0x07E8 = 2024. It must be in the fields before the
        // collateral list is built, which reads them through CloseDateValue.
        const int32_t close = TransitCloseDate(pInstrument->KredDays);
        Put(Day, std::to_string(close & 0xFF));
        Put(Month, std::to_string((close >> 8) & 0xFF));
        Put(Year, std::to_string(close >> 16));
    }
    for (QLineEdit* e : {Day, Month, Year})
        e->setEnabled(!bKred);
    OpeningYield->hide();
    L_OpeningYield->hide();
    Nins->clear();
    NinsList.clear();

    if (Mode == 0) {
        // A quote takes precedence over the Def presets. A buy quote chooses direction 1; any
        // other row chooses 0, and one that is not a TQuot gives a price but no quantity.
        if (pQuot) {
            auto* quot = dynamic_cast<TQuot*>(pQuot);
            Direction->SetItemIndex(quot && quot->IsBuy() ? 1 : 0);
            Put(OpenPrice, priceOfQuote(*pQuot));
            if (quot)
                Put(Quantity, std::to_string(quot->OneSideQty()));
        } else {
            // -1 leaves the direction open, and a value outside -1 to 1 is ignored, with the same
            // result after the reset above.
            if (DefDirection >= -1 && DefDirection <= 1)
                Direction->SetItemIndex(DefDirection);
            // Zero means no preset, and the price field stays empty; the quantity below follows
            // the same rule.
            if (DefPrice != 0)
                Put(OpenPrice, pInstrument->PriceText(DefPrice));
            if (DefQuantity != 0)
                Put(Quantity, IntToSpacedStr(int(DefQuantity)));
        }
    }
    if (bKred) {
        int chosen = -1;
        for (const TCollateralChoice& c : AutoRepoCollateral(*pInstrument, CloseDateValue())) {
            // The row to preselect: the record's own collateral in modes 1 and 2, the transit's
            // default for a transit order, and none for a plain new order.
            const uint32_t want = Mode != 0 ? ZalogInstrID : TransitID != 0 ? DefZalogInstrID : 0;
            if (want != 0 && c.Row->ID() == want)
                chosen = int(NinsList.size());
            // Kept in step with the combo box, so that an index in Nins finds its valuation row.
            NinsList.push_back(c.Row);
            Nins->addItem(Q(c.Text));
        }
        Nins->setCurrentIndex(chosen);
    }
    FSetting = false;
    // Runs only after FSetting is down and both lists and presets are in place.
    DirectionClick();
    // Values the collateral at once where one may be preselected. In a plain new order nothing is
    // chosen yet, so there is nothing to value.
    if (bKred && (Mode != 0 || (TransitID != 0 && Nins->currentIndex() >= 0)))
        CheckCollateral();
    if (Mode != 0)
        CalcCloseVolume(false);
    const bool indexed = pInstrument->BaseRate() > 0 && !bKred;
    IndNom->setVisible(indexed);
    Label44->setVisible(indexed);
    // The nominal is shown with its index applied: 1000 with a coefficient of 1.25 is shown as
    // 1250 with two decimals.
    if (indexed)
        Put(IndNom, FloatToSpacedStr(double(pInstrument->Bond().Nominal) * pInstrument->IndexCoeff(), 2));
    if (bKred) {
        OpenPriceChange();
        CalcCloseVolume(false);
    }
    // The deal mode gets its yield elsewhere: ChangeDeal puts the deal's own value, and
    // GetCalcValues calls ShowYield after setting the opening price.
    if (Mode == 1)
        ShowYield();
}

// A deal that allows its collateral to be replaced: only the collateral
// may be chosen anew, and OK sends the choice.
void TRepoDlg::ChangeAllowed()
{
    // The tick is only read here and cannot be clicked: it comes from the record shown. It is
    // disabled before the test, so this holds in every mode.
    CanChange->setEnabled(false);
    if (Mode == 0 || !CanChange->isChecked())
        return;
    Button1->show();
    // Setup has switched the panel off. It comes back on as a whole, and the parts that must stay
    // fixed are then switched off by name.
    Panel1->setEnabled(true);
    ZalogBox->setEnabled(true);
    for (QWidget* w : std::initializer_list<QWidget*>{Firm, TrdAcc, OpeningBox, ClosingBox, CurrGrp})
        w->setEnabled(false);
}

// Takes a snapshot of the controls for CheckRepoEntry, which therefore needs no widgets. The
// verdict on the collateral is not part of it; Validate adds that.
TRepoEntry TRepoDlg::Entry() const
{
    TRepoEntry e;
    e.Kred = bKred;
    e.Direction = Direction->ItemIndex();
    e.OpenPrice = Text(OpenPrice);
    e.OpnPrice = Text(OpnPrice);
    e.ClosePrice = Text(ClosePrice);
    e.Quantity = Text(Quantity);
    // The index is held against the list too, since Filled later uses it to fetch the account
    // without a test of its own.
    e.TrdAccChosen = TrdAcc->currentIndex() >= 0 && size_t(TrdAcc->currentIndex()) < TrdAccList.size();
    e.FirmShown = Firm->isVisibleTo(this);
    e.FirmChosen = Firm->currentIndex() >= 0 && size_t(Firm->currentIndex()) < FirmList.size();
    e.Day = Text(Day);
    e.Month = Text(Month);
    e.Year = Text(Year);
    e.Yield = Text(Yield);
    e.CollateralShown = ZalogBox->isVisibleTo(this);
    e.ValuationChanged = valuationChanged();
    e.RepoTax = Text(RepoTax);
    e.RiskLevel = Text(RiskLevel);
    e.SupportKoeff = Text(SupportKoeff);
    e.CurrGrp = CurrGrp->ItemIndex();
    e.Precision = pInstrument->VisualPrecision();
    e.Nominal = double(pInstrument->Bond().Nominal);
    e.TradeDate = Session().PackedTradeDate;
    return e;
}

// Checks the entry and, on success, fixes FirmID for Filled and Submit. On a fault it tells the
// user, puts the focus on the field concerned and returns false, and ShowModal opens the dialog
// again.
bool TRepoDlg::Validate()
{
    TRepoEntry entry = Entry();
    if (entry.CollateralShown)
        entry.CollateralValid = CheckCollateral();
    TRepoChecked checked;
    const std::optional<TRepoFault> fault = CheckRepoEntry(entry, checked);
    // The checked values stand in their sent form, also for a later fault.
    if (!checked.OpenPrice.empty())
        Put(OpenPrice, checked.OpenPrice);
    if (!fault) {
        // A hidden firm list means an order without a counterparty, so any older FirmID is
        // replaced by 0. A shown list must have a choice by now, as the index is used directly.
        FirmID = entry.FirmShown ? FirmList[size_t(Firm->currentIndex())]->ID() : 0;
        return true;
    }
    // A fault without a text still refuses the entry, only without a message box.
    if (!fault->Text.empty())
        MsgBox(fault->Text, "", MB_OK);
    // The controls are filled anew and no field gets the focus from the fault.
    if (fault->Renew) {
        Setup();
        return false;
    }
    QWidget* focus = nullptr;
    switch (fault->Focus) {
    case TRepoField::Direction: focus = Direction; break;
    case TRepoField::OpenPrice: focus = OpenPrice; break;
    case TRepoField::ClosePrice: focus = ClosePrice; break;
    case TRepoField::Quantity: focus = Quantity; break;
    case TRepoField::TrdAcc: focus = TrdAcc; break;
    case TRepoField::Firm: focus = Firm; break;
    case TRepoField::Day: focus = Day; break;
    case TRepoField::Nins: focus = Nins; break;
    case TRepoField::RepoTax: focus = RepoTax; break;
    case TRepoField::RiskLevel: focus = RiskLevel; break;
    case TRepoField::SupportKoeff: focus = SupportKoeff; break;
    case TRepoField::None: break;
    }
    if (focus) {
        focus->setFocus();
        // Only a line edit has text to select; for lists and radio groups the cast gives null and
        // the focus is enough.
        if (auto* e = qobject_cast<QLineEdit*>(focus); e && fault->Select)
            e->selectAll();
    }
    return false;
}

// Shows the order in the confirmation box with the dialog visible behind it. Only result 2
// refuses; ShowModal then opens the dialog again with the entry as typed.
bool TRepoDlg::Confirm()
{
    TConfOrdDlg& box = *ConfBox;
    const QString typed = Quantity->text();
    {
        // The quantity is spaced for reading only. Its signals are blocked so that the change
        // handler does not take this for typing, and the typed text is put back afterwards.
        const QSignalBlocker quiet(Quantity);
        Put(Quantity, IntToSpacedStr(TextToInt(NoBlanks(Text(Quantity)))));
    }
    std::vector<QWidget*> shown = {OpenPrice, OpnPrice, ClosePrice, Quantity, Yield, TrdAcc, Firm, Nins, MarketPrice};
    // The date fields are marked only when a day is filled in.
    if (!Day->text().isEmpty())
        shown.insert(shown.end(), {Day, Month, Year});
    box.t_error->clear();
    box.OKBtn->setEnabled(true);
    box.OKBtn->setText(Button1->text());
    box.CancelBtn->setText(Button2->text());
    box.l_instr->setText(Instrument->text());
    box.l_sell_buy->setText(RepoDlgModalQS(Direction->ItemIndex() == 0 ? 234 : 235));
    box.l_price->setText(RepoDlgModalQS(327) + ": " +
                         Q(FloatToSpacedStr(TextToFloat(Text(OpenPrice)), pInstrument->VisualPrecision())));
    box.l_quantity->setText(RepoDlgModalQS(465) + Quantity->text());
    box.l_volume->setText(RepoDlgModalQS(409) + ": " + VolContr->text());
    int result;
    {
        // Lives for this block only, so the marking object is gone before the dialog is hidden.
        const TConfirmedFields bold(shown);
        // exec has already hidden the dialog, so it has to be shown again to stand behind the box.
        QDialog::show();
        result = box.Run(Color());
    }
    hide();
    {
        const QSignalBlocker quiet(Quantity);
        Quantity->setText(typed);
    }
    return result != 2;
}

// Builds the order from the controls. It must follow a successful Validate, because the account's
// index is used unchecked and FirmID is set there. Null means a field could not be read; the user
// has been told, and ShowModal lets them correct it.
std::unique_ptr<TRepoOrder> TRepoDlg::Filled()
{
    // The binding reads the controls' texts, so the grouped numbers are first rewritten plainly:
    // "1 250.50" becomes 1250.5.
    for (QLineEdit* e : {OpenPrice, ClosePrice, VolContr, CloseVolume})
        Put(e, [&] {
            const double v = TextToFloat(NoBlanks(Text(e)));
            return FloatToShortStr(&v, false);
        }());
    {
        const QSignalBlocker quietQuantity(Quantity);
        Put(Quantity, std::to_string(TextToInt(NoBlanks(Text(Quantity)))));
    }
    Put(ZalogCnt, std::to_string(TextToInt(NoBlanks(Text(ZalogCnt)))));
    // Release hands the copy straight to the new pointer, so it has one owner throughout. The cast
    // relies on a TRepoOrder's Copy being a TRepoOrder.
    std::unique_ptr<TRepoOrder> order(static_cast<TRepoOrder*>(pRepoOrder->Copy().release()));
    TOptionBinding::TFault unread;
    if (!FOrderBinding.FromControls(*order, unread)) {
        unread.Tell();
        return nullptr;
    }
    // The choices in the lists, and the transit the order is entered for
    // (none: 0).
    order->TrdAccID = TrdAccList[size_t(TrdAcc->currentIndex())]->ID();
    order->CounterpartyFirmID = FirmID;
    order->AutoRepoInstrID = ZalogInstrID;
    order->Tran = TransitID;
    return order;
}

// Writes the order to a file when the ORD option is on, and otherwise sends it as a request. Both
// ways end in the log.
void TRepoDlg::Submit(TRepoOrder& order)
{
    // The prototype takes the filled values and goes out.
    pRepoOrder->OpList()->CopyFrom(pRepoOrder, &order);
    // The group and instrument are set after the copying, so the current instrument's values stand
    // whatever the filled order held.
    pRepoOrder->SetGID(pInstrument->OrderGID);
    pRepoOrder->InstrID = pInstrument->ID();
    if (Options().ORD) {
        // Without a counterparty, or when its firm is not found, the file record gets an empty
        // nick.
        const TFirm* firm = FirmID != 0 ? FindFirm(FirmID) : nullptr;
        WriteOrderFile(RepoOrderFileRecord(*pRepoOrder, firm ? firm->Nick : "",
                                           Session().ServerDate, Session().ServerTime),
                       Folders().OrderFilesFolder);
        const bool rus = TextSettings().LanguageRus == 1;
        UserDialogs().ShowMessageBox(rus ? W1251("Заявка успешно сохранена в файл") : "Order saved",
                                     rus ? W1251("Внимание") : "Attention", MB_OK);
    } else {
        TRequest().ProcCrtAction(pRepoOrder, false, true, 0);
    }
    WriteLog();
}

// Logs the entry from the controls, not from the order. Filled has run by then, so the quantity
// and prices are in plain form. A hidden firm list is logged as an empty name.
void TRepoDlg::WriteLog()
{
    TCrtRepOrdLogMsg record;
    record.Set(int8_t(Direction->ItemIndex()), codepage::ToCp1251(Instrument->text()),
               codepage::ToCp1251(TrdAcc->currentText()), Text(Quantity), Text(OpenPrice),
               codepage::ToCp1251(Firm->isVisibleTo(this) ? Firm->currentText() : QString()),
               TDate1(CloseDateValue()), Text(ClosePrice));
    record.Write();
}

int TRepoDlg::ShowModal(int mode)
{
    Mode = int8_t(mode);
    if (!pInstrument)
        throw Exception("NULL pInstrument in TRepoDlg::ShowModal()");
    if (Mode == 0 && !IsRootOrFirmUser())
        return 3;
    // The bound order serves one showing: the pointer is cleared here even when the mode is not 1.
    // Its fields and IDs must be in place before Setup chooses the rows.
    if (TRepoOrder* shown = std::exchange(FShown, nullptr); shown && Mode == 1)
        ShowOrder(*shown);
    if (!KeepValues)
        pRepoOrder->Assign(nullptr);
    Setup();
    // Holds for a single showing; the next caller has to ask for it again.
    KeepValues = false;
    // Put in after Setup and its calculations, so the deal's own opening price is what the dialog
    // opens with.
    if (Mode == 2)
        OpenPrice->setText(RepoOpenPrice->text());
    // Each continue reopens the dialog, so a refused check, a declined confirmation or an
    // unreadable field does not end the entry.
    for (;;) {
        MO->SetItemIndex(0);
        const int result = exec();
        // Undoes what Setup did for a record view, so the next showing does not start coloured,
        // disabled or without its OK button.
        setStyleSheet(QString());
        Panel1->setEnabled(true);
        Button1->show();
        // Modes 1 and 2 send nothing from here; the caller gets the plain result and acts on it.
        if (result != 1 || Mode != 0)
            return result;
        if (!Validate())
            continue;
        // Comes after Validate, so the box shows the opening price in its checked form.
        if (Options().ConfOrd && !Confirm())
            continue;
        // Without a session nothing can be sent: the user is told and
        // nothing is recorded as created.
        if (!Options().ORD && !Session().IsLoggedOn) {
            const bool rus = TextSettings().LanguageRus == 1;
            MsgBox(rus ? W1251("Нет соединения с сервером: заявка не отправлена")
                       : "Not connected to the server: the order is not sent",
                   "", MB_OK);
            return 2;
        }
        try {
            std::unique_ptr<TRepoOrder> order = Filled();
            if (!order)
                continue;
            Submit(*order);
        } catch (const Exception& e) {
            // A failure while filling or sending ends the dialog with 2, so the caller does not
            // take the order for created.
            MsgBox(e.what(), "", MB_OK);
            return 2;
        }
        return 1;
    }
}

void TRepoDlg::ShowOrder(const TRepoOrder& order)
{
    FOrderBinding.ToControls(order);
    // After the fields, as for a deal.  Only a deal may have its collateral replaced: the tick of a deal
    // shown before must not open an order to it.
    CanChange->setChecked(false);
    TrdAccID = order.TrdAccID;
    FirmID = order.CounterpartyFirmID;
    ZalogInstrID = order.AutoRepoInstrID;
}

void TRepoDlg::ShowDealFields(const TRepoDeal& deal)
{
    FDealBinding.ToControls(deal);
    // After the fields: their change handlers value whatever collateral the
    // list held.
    TrdAccID = deal.TrdAccID;
    // The counterparty list shows the deal's other side (field 38): the own
    // firm of field 37 there would name the user's firm as its own partner.
    FirmID = deal.PartFirmID;
    ZalogInstrID = deal.KredInstrID;
}

// Shows the deal and, after OK, writes the controls' fields and the chosen collateral into the
// changed copy. OK can be pressed only when ChangeAllowed has shown the button.
bool TRepoDlg::ChangeDeal(const TRepoDeal& deal, TRepoDeal& changed)
{
    ShowDealFields(deal);
    // Setup does not compute the yield in the deal mode, so the deal's own is put here, with four
    // decimals.
    Put(Yield, FloatToSpacedStr(double(deal.Dohod), 4) + " %");
    // A collateral that no longer values cannot replace the deal's.
    if (ShowModal(2) != 1 || ZalogInstrID == 0)
        return false;
    NewZalogInstrID = ZalogInstrID;
    // The new count goes to its hidden field as a plain number before the binding reads the
    // controls.
    KCnt->setText(QString::number(TextToInt(NoBlanks(Text(ZalogCnt)))));
    TOptionBinding::TFault unread;
    if (!FDealBinding.FromControls(changed, unread)) {
        unread.Tell();
        return false;
    }
    // The collateral is a choice from a list, so its ID is set by hand after the bound fields.
    changed.KredInstrID = ZalogInstrID;
    return true;
}

// Follows the steps of ShowModal for mode 2 without exec, so the texts match what the dialog would
// show. It overwrites the controls and leaves Mode at 2 until the next ShowModal sets it.
void TRepoDlg::GetCalcValues(const TRepoDeal& deal, std::string (&texts)[6])
{
    ShowDealFields(deal);
    Mode = 2;
    if (!pInstrument)
        throw Exception("NULL pInstrument in TRepoDlg::GetCalcValues");
    pRepoOrder->Assign(nullptr);
    Setup();
    OpenPrice->setText(RepoOpenPrice->text());
    // Called last, once the opening price it follows is in its field.
    ShowYield();
    // The order of this array is the order the caller reads the texts in; a change here must be
    // made there too.
    const QLineEdit* shown[6] = {VolContr, CloseVolume, OpenPrice, ClosePrice, Quantity, Yield};
    for (int i = 0; i < 6; ++i)
        texts[i] = Text(shown[i]);
}
