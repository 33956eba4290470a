/*
 * Answers another party's repo order: it shows the offer beside a form in which the user enters
 * matching terms, then sends the answer. ShowModal prepares FAnswer from pOrder, and Setup loads
 * the order into the TRepoDlg passed in and copies the offer side from its fields. The edit
 * handlers recompute prices, volumes and yield as the form changes. After OK, Refused compares
 * both sides and Send issues the request and writes the log record. FKred, read from the
 * instrument's sector in Setup, switches volumes, yield and collateral to the auto-repo rules.
 */
#include "trading/repo_sat_dlg.h"

#include "core/columns/column.h"
#include "core/log/msgbox.h"
#include "core/log/user_dialogs.h"
#include "core/logs/log_msg.h"
#include "core/model/item_group.h"
#include "core/model/main_board.h"
#include "core/model/session_values.h"
#include "core/model/wnd_info.h"
#include "core/options/op_list.h"
#include "core/texts/texts.h"
#include "core/values/date_time.h"
#include "core/values/fix.h"
#include "core/values/tdatetime.h"
#include "platform/exception.h"
#include "records/accounts/trd_acc.h"
#include "records/firm/firm.h"
#include "records/instrument/instrument.h"
#include "records/market/market.h"
#include "records/market/sector.h"
#include "records/orders/order.h"
#include "records/valuation/mprice.h"
#include "session/request.h"
#include "trading/logic/field_rules.h"
#include "trading/logic/repo_checks.h"
#include "trading/repo_dlg.h"
#include "trading/logic/repo_values.h"
#include "trading/logic/transit_lists.h"
#include "trading/transit_dlg_text.h"
#include "ui/common/radio_group.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>
#include <memory>
#include <optional>
#include <utility>

using namespace transit_text;

namespace {

// An edit left for another field of the dialog: its exit check runs.  Not
// when the dialog closes or a button takes the focus: OK checks everything
// itself, Cancel needs nothing.
bool repoSatDlgLeftForAField(QWidget* dialog)
{
    // QLineEdit emits editingFinished while it loses the focus, when Qt has already recorded the
    // new focus widget, so this is the field being entered. It is null when no widget of the
    // application has the focus, and the exit check is then skipped.
    QWidget* next = QApplication::focusWidget();
    return dialog->isVisible() && next && dialog->isAncestorOf(next) && !qobject_cast<QPushButton*>(next);
}

constexpr uint32_t kRepoSatDlgMtableGID = 21;
constexpr int kNameColumn = 9, kDaysLeftColumn = 33, kRepoSatDlgUsersWndType = 9;

QString RepoSatDlgQS(int n) { return Q(Str(n)); }

QLineEdit* edit(QWidget* parent, bool enabled = true, bool readOnly = false)
{
    auto* e = new QLineEdit(parent);
    e->setEnabled(enabled);
    e->setReadOnly(readOnly);
    return e;
}

TRadioGroup* repoSatDlgRadio(QWidget* parent, std::initializer_list<const char*> items)
{
    auto* r = new TRadioGroup(parent);
    for (const char* item : items)
        r->AddItem(QString::fromUtf8(item));
    return r;
}

// A column the item does not have gives an empty string, so callers can append or pad the result
// without a test.
std::string columnText(TItem& item, int column)
{
    const TColumnRef c = item.FindCol(column);
    return c ? c->Contents() : std::string();
}

// A price text: digits and blanks with one point, no minus.
bool validPrice(const QLineEdit* e) { return PriceValue(Text(e)).has_value(); }
double repoSatDlgValue(const QLineEdit* e) { return TextToFloat(NoBlanks(Text(e))); }

} // namespace

// Builds the form once; Setup fills it and sets the captions at each showing. FAnswer points at
// the registered TRepoOrder prototype, not at a copy owned here, so it outlives a showing and
// ShowModal prepares it anew.
TRepoSatDlg::TRepoSatDlg(TRepoDlg& repoDlg, QWidget* owner) : TDlg(owner), FRepo(repoDlg)
{
    FAnswer = dynamic_cast<TRepoOrder*>(TItemReg::FindProto(TRepoOrder::kObjType));
    if (!FAnswer)
        throw Exception("NULL pRepoOrder in TRepoSatDlg constructor");
    setObjectName(QStringLiteral("RepoSatDlg"));
    QWidget* p = Panel2;
    Instrument = new QLabel(p);
    QFont bold = Instrument->font();
    bold.setBold(true);
    bold.setPointSize(bold.pointSize() + 2);
    Instrument->setFont(bold);
    Firm = edit(p, true, true);

    OfferBox = new QGroupBox(p);
    Direction = repoSatDlgRadio(OfferBox, {"Buy", "Sell"});
    Direction->setEnabled(false);
    OpenPrice = edit(OfferBox, false);
    ClosePrice = edit(OfferBox, false);
    Quantity = edit(OfferBox, false);
    CloseDate = edit(OfferBox, false);
    OpenVolume = edit(OfferBox, false);
    CloseVolume = edit(OfferBox, false);
    Yield = edit(OfferBox, false);
    RepoTax = edit(OfferBox, true, true);
    RiskLevel = edit(OfferBox, true, true);
    RealRepoTax = edit(OfferBox, true, true);
    MarktPrice = edit(OfferBox, true, true);
    SupportKoeff = edit(OfferBox, true, true);
    SupportKoeff->hide();

    AnswerBox = new QGroupBox(p);
    TrdAcc = new QComboBox(AnswerBox);
    MyDirection = repoSatDlgRadio(AnswerBox, {"Buy", "Sell"});
    MyOpenPrice = edit(AnswerBox, false);
    MyClosePrice = edit(AnswerBox, false);
    MyQuantity = edit(AnswerBox);
    Day = edit(AnswerBox);
    Month = edit(AnswerBox);
    Year = edit(AnswerBox);
    RepoTaxSat = edit(AnswerBox);
    RiskLevelSat = edit(AnswerBox);
    SupportKoeffSat = edit(AnswerBox);
    SupportKoeffSat->hide();
    MyOpenVolume = edit(AnswerBox, true, true);
    MyCloseVolume = edit(AnswerBox, true, true);
    MyYield = edit(AnswerBox, true, true);
    RealRepoTaxSat = edit(AnswerBox, true, true);
    MyCurrGrp = repoSatDlgRadio(AnswerBox, {"Тенге", "Валюта торгов"});
    MyCurrGrp->setEnabled(false);

    ZalogBox = new QGroupBox(QString::fromUtf8("Объект авторепо"), p);
    Nins = new QComboBox(ZalogBox);
    MarketPrice = edit(ZalogBox, false);
    ZalogCnt = edit(ZalogBox, false);

    // The controls go by their names, as outside drivers of the form find them.
    for (auto [w, name] : std::initializer_list<std::pair<QWidget*, const char*>>{
             {MyOpenPrice, "MyOpenPrice"}, {MyClosePrice, "MyClosePrice"}, {MyQuantity, "MyQuantity"},
             {Day, "Day"}, {Month, "Month"}, {Year, "Year"}, {RepoTaxSat, "RepoTaxSat"},
             {RiskLevelSat, "RiskLevelSat"}, {SupportKoeffSat, "SupportKoeffSat"}, {TrdAcc, "TrdAcc"},
             {MyDirection, "MyDirection"}, {Nins, "Nins"}})
        w->setObjectName(QLatin1String(name));

    Button4 = new QPushButton(this);
    // Places the extra button second in the base dialog's button row, which is expected as the
    // second item of the layout. The test covers a layout of another shape: the button then exists
    // without a place in the row.
    if (auto* buttons = qobject_cast<QHBoxLayout*>(layout()->itemAt(1)->layout()))
        buttons->insertWidget(1, Button4);
    connect(Button4, &QPushButton::clicked, this, [this] { done(5); });

    // ---- layout: each edit under its caption, captioned in Setup ----
    auto rows = [this](QGroupBox* box, std::initializer_list<std::pair<int, QWidget*>> fields, int first) {
        // Each row pairs a text number with a widget. The number is kept in the label's "str"
        // property and the label in FLabels, from which Setup later looks up the caption.
        auto* grid = new QGridLayout;
        int row = first;
        for (auto [text, w] : fields) {
            auto* l = new QLabel(box);
            l->setProperty("str", text);
            FLabels.push_back(l);
            grid->addWidget(l, row, 0);
            grid->addWidget(w, row++, 1);
        }
        return grid;
    };
    for (QLineEdit* e : {OpenPrice, ClosePrice, Quantity, CloseDate, OpenVolume, CloseVolume, Yield, RepoTax,
                         RiskLevel, RealRepoTax, MarktPrice, MyOpenPrice, MyClosePrice, MyQuantity, RepoTaxSat,
                         RiskLevelSat, MyOpenVolume, MyCloseVolume, MyYield, RealRepoTaxSat})
        e->setMinimumWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("000 000 000.00")) + 12);
    auto* offer = new QVBoxLayout(OfferBox);
    offer->addWidget(Direction);
    offer->addLayout(rows(OfferBox,
                          {{327, OpenPrice}, {220, Quantity}, {328, ClosePrice}, {330, CloseDate},
                           {440, OpenVolume}, {441, CloseVolume}, {612, Yield}, {331, RepoTax},
                           {333, RiskLevel}, {335, RealRepoTax}, {337, MarktPrice}},
                          0));
    offer->addStretch();
    auto* answer = new QVBoxLayout(AnswerBox);
    answer->addWidget(MyDirection);
    auto* date = new QHBoxLayout;
    for (QLineEdit* e : {Day, Month, Year}) {
        e->setFixedWidth(e->fontMetrics().horizontalAdvance(e == Year ? QStringLiteral("000000")
                                                                      : QStringLiteral("0000")) +
                         12);
        date->addWidget(e);
    }
    date->addStretch();
    // A row takes one widget per caption, so the three date edits are wrapped into one.
    auto* dateBox = new QWidget(AnswerBox);
    dateBox->setLayout(date);
    date->setContentsMargins(0, 0, 0, 0);
    answer->addLayout(rows(AnswerBox,
                           {{65, TrdAcc}, {232, MyOpenPrice}, {220, MyQuantity}, {328, MyClosePrice},
                            {330, dateBox}, {440, MyOpenVolume}, {441, MyCloseVolume}, {612, MyYield},
                            {331, RepoTaxSat}, {333, RiskLevelSat}, {335, RealRepoTaxSat}},
                           0));
    answer->addWidget(MyCurrGrp);
    auto* zalog = new QGridLayout(ZalogBox);
    zalog->addWidget(new QLabel(QString::fromUtf8("Инструмент:"), ZalogBox), 0, 0);
    zalog->addWidget(Nins, 0, 1);
    zalog->addWidget(new QLabel(QString::fromUtf8("Грязная цена, %"), ZalogBox), 1, 0);
    zalog->addWidget(MarketPrice, 1, 1);
    zalog->addWidget(new QLabel(QString::fromUtf8("Количество:"), ZalogBox), 2, 0);
    zalog->addWidget(ZalogCnt, 2, 1);
    auto* top = new QHBoxLayout;
    top->addWidget(Instrument);
    auto* firmLabel = new QLabel(p);
    firmLabel->setProperty("str", 56);
    FLabels.push_back(firmLabel);
    top->addStretch();
    top->addWidget(firmLabel);
    top->addWidget(Firm);
    auto* boxes = new QHBoxLayout;
    boxes->addWidget(OfferBox);
    boxes->addWidget(AnswerBox);
    auto* all = new QVBoxLayout(p);
    all->addLayout(top);
    all->addLayout(boxes);
    all->addWidget(ZalogBox);

    // ---- handlers ----
    for (QLineEdit* e : {Day, Month, Year})
        connect(e, &QLineEdit::textChanged, this, [this, e] {
            CalcMyYield();
            // Same advance as in the repo dialog: a day above 3 or a month above 1 cannot take a
            // second digit, so 4 in Day jumps to Month while 3 waits. The focus test matters
            // because Setup writes these edits too and must not move the focus.
            if (e != Year && e->hasFocus() &&
                (e->text().size() >= 2 || TextToInt(Text(e)) > (e == Day ? 3 : 1)))
                (e == Day ? Month : Year)->setFocus();
            CalcMyClosePrice();
            CalcRealRepoTax();
        });
    // textChanged also fires for text set by code, so the prices CalcMyOpenPrice and
    // CalcMyClosePrice write bring the volumes and the yield up to date without a further call.
    // The handlers write result edits that have no handler of their own, which ends the chain.
    connect(MyOpenPrice, &QLineEdit::textChanged, this, [this] {
        CalcMyOpenVolume();
        CalcMyYield();
    });
    connect(MyQuantity, &QLineEdit::textChanged, this, [this] {
        CalcMyOpenVolume();
        CalcMyCloseVolume();
    });
    connect(MyClosePrice, &QLineEdit::textChanged, this, [this] {
        CalcMyCloseVolume();
        CalcMyYield();
    });
    connect(MyQuantity, &QLineEdit::editingFinished, this, [this] {
        if (!repoSatDlgLeftForAField(this))
            return;
        if (IsBadNumberText(Text(MyQuantity).c_str(), false, false)) {
            MsgBox(Str(728), "", MB_OK);
            MyQuantity->setFocus();
            MyQuantity->selectAll();
            return;
        }
        if (!MyQuantity->text().isEmpty())
            Put(MyQuantity, IntToSpacedStr(TextToInt(NoBlanks(Text(MyQuantity)))));
    });
    // Qt runs slots in the order they were connected, so for RepoTaxSat this check comes before
    // the repricing connected below. Swapping the two would reprice from text that has not been
    // checked yet.
    for (auto [e, minus] : {std::pair{MyOpenPrice, false}, {MyClosePrice, false}, {RepoTaxSat, true},
                            {SupportKoeffSat, true}, {RiskLevelSat, false}})
        connect(e, &QLineEdit::editingFinished, this, [this, e = e, minus = minus] { PriceExit(e, minus); });
    // The rate reprices the answer when its field is entered (the event
    // filter) and left, after the exit check, never at a key: a half-typed
    // rate is no rate.  Left for a button too, so that Meet pressed straight
    // after typing checks the prices of the rate typed.
    connect(RepoTaxSat, &QLineEdit::editingFinished, this, [this] { PricesFromRate(); });
    for (QLineEdit* e : {MyOpenPrice, MyClosePrice, RepoTaxSat, SupportKoeffSat, RiskLevelSat, MyQuantity})
        e->installEventFilter(this);
    connect(SupportKoeffSat, &QLineEdit::textChanged, this, [this] { CalcMyOpenPrice(); });
    // Covers choices by the user and by code alike; Setup blocks this signal where a half-filled
    // list or a double valuation would result.
    connect(Nins, &QComboBox::currentIndexChanged, this, [this] { CheckCollateral(); });
}

TRepoSatDlg::~TRepoSatDlg() = default;

// Strips the display format when one of the watched edits is entered, once an instrument is set.
// It returns true after delivering the focus event itself, since a false would have Qt deliver it
// a second time. RepoTaxSat also reprices here, after its text has been put into plain form.
bool TRepoSatDlg::eventFilter(QObject* watched, QEvent* event)
{
    auto* edit = qobject_cast<QLineEdit*>(watched);
    if (!edit || event->type() != QEvent::FocusIn || !FInstrument)
        return TDlg::eventFilter(watched, event);
    // Coming back from another window or a menu does not enter the field.
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
        return false;
    // The edit takes the focus (and its own selection) first.
    static_cast<QObject*>(edit)->event(event);
    if (edit == MyQuantity) {
        MyQuantityEnter();
        return true;
    }
    PriceEnter(edit);
    if (edit == RepoTaxSat)
        PricesFromRate();
    return true;
}

void TRepoSatDlg::PricesFromRate()
{
    // On an auto-repo market the open price is the rate itself: this field
    // derives nothing.
    if (FKred || !FInstrument)
        return;
    CalcMyOpenPrice();
    CalcMyClosePrice();
    CalcRealRepoTax();
}

// Text that is no plain price, for example one with a minus or a letter, stays as typed, so the
// user finds it as it was left and PriceExit can judge it.
void TRepoSatDlg::PriceEnter(QLineEdit* e)
{
    if (!validPrice(e))
        return;
    const double v = repoSatDlgValue(e);
    Put(e, FloatToShortStr(&v, false));
}

void TRepoSatDlg::MyQuantityEnter()
{
    // No value means the text stays as it is. An empty string clears the edit, and there is then
    // nothing to select.
    const std::optional<std::string> plain = QuantityEnterText(Text(MyQuantity));
    if (!plain)
        return;
    Put(MyQuantity, *plain);
    if (!plain->empty())
        MyQuantity->selectAll();
}

// The counterpart of PriceEnter: a good number gets the instrument's price format, a bad one is
// reported and the focus goes back to it. Leaving for a button skips this, and Refused makes its
// own checks.
void TRepoSatDlg::PriceExit(QLineEdit* e, bool minus)
{
    if (!repoSatDlgLeftForAField(this) || !FInstrument)
        return;
    if (IsBadNumberText(Text(e).c_str(), true, minus)) {
        MsgBox(Str(722), "", MB_OK);
        e->setFocus();
        e->selectAll();
        return;
    }
    if (!e->text().isEmpty())
        Put(e, FInstrument->PriceText(repoSatDlgValue(e)));
}

// Packs the answer's date as year << 16 | month << 8 | day, so 5.11.2024 gives 0x07E80B05. packed
// is written on success alone; callers that ignore the result start it at 0 and pass on that 0 for
// an impossible date.
bool TRepoSatDlg::AnswerDate(int32_t& packed) const
{
    TDateTime date;
    const int y = TextToInt(Text(Year)), m = TextToInt(Text(Month)), d = TextToInt(Text(Day));
    if (!TryEncodeDate(y, m, d, date))
        return false;
    packed = (y << 16) | (m << 8) | d;
    return true;
}

// Accrual days from the session's trading date to the answer's closing date. -1 marks a date that
// does not exist, which callers test as days < 0. A real date for which RepoDays has no answer
// goes into AccrualDays as 0.
int TRepoSatDlg::Days() const
{
    int32_t close = 0;
    if (!AnswerDate(close))
        return -1;
    return AccrualDays(RepoDays(Session().PackedTradeDate, close).value_or(0));
}

// Raises or lowers the market price by the coefficient in percent: 1000 with a coefficient of 5
// gives 1000 * 1.05 = 1050, with -10 it gives 900. The edit gets the instrument's precision, while
// the returned value stays unrounded for the close price.
double TRepoSatDlg::CalcMyOpenPrice()
{
    if (!FInstrument)
        return 0;
    const double open = repoSatDlgValue(MarktPrice) * (1 + TextToFloat(Text(SupportKoeffSat)) * 0.01);
    Put(MyOpenPrice, FloatToSpacedStr(open, FInstrument->VisualPrecision()));
    return open;
}

// Starts by recomputing the open price, which also refreshes its edit, and works with that
// unrounded value instead of the text. For an impossible date the edit reads "Wrong price", a text
// Refused does not accept as a price.
double TRepoSatDlg::CalcMyClosePrice()
{
    if (!FInstrument)
        return 0;
    const double open = CalcMyOpenPrice();
    const int days = Days();
    if (days < 0) {
        Put(MyClosePrice, "Wrong price");
        return 0;
    }
    const double close = RepoClosePrice(open, repoSatDlgValue(RepoTaxSat), days, RepoYearLength(IsLeapYear()));
    Put(MyClosePrice, FloatToSpacedStr(close, FInstrument->VisualPrecision()));
    return close;
}

double TRepoSatDlg::CalcRealRepoTax()
{
    if (!FInstrument)
        return 0;
    // Both prices are computed afresh and refresh their edits on the way. For an impossible date
    // the close price comes back as 0, and the days < 0 test below keeps that 0 out of
    // RepoRealRate.
    const double open = CalcMyOpenPrice(), close = CalcMyClosePrice();
    const int days = Days();
    const std::optional<double> rate =
        days < 0 ? std::nullopt : RepoRealRate(open, close, days, RepoYearLength(IsLeapYear()));
    Put(RealRepoTaxSat, rate ? FloatToSpacedStr(*rate, 6) : "Wrong tax");
    return rate.value_or(0);
}

void TRepoSatDlg::CalcMyOpenVolume()
{
    if (!FInstrument)
        return;
    if (FKred) {
        // In an auto-repo the quantity is the amount of money itself, so the offer's quantity is
        // the opening volume and no price enters.
        MyOpenVolume->setText(Quantity->text());
        return;
    }
    const double price = repoSatDlgValue(MyOpenPrice);
    const int quantity = TextToInt(NoBlanks(Text(MyQuantity)));
    // With a price or quantity of zero the volume already shown stays, as happens while a number
    // is being retyped.
    if (price == 0 || quantity == 0)
        return;
    const double volume = MyCurrGrp->ItemIndex() == 1 ? FInstrument->CalcKursVolume(quantity, price)
                                                      : FInstrument->CalcPriceVolume(quantity, price);
    Put(MyOpenVolume, FloatToSpacedStr(volume, 2));
}

void TRepoSatDlg::CalcMyCloseVolume()
{
    if (!FInstrument)
        return;
    const double quantity = TextToInt(NoBlanks(Text(MyQuantity)));
    if (FKred) {
        const int days = Days();
        if (days < 0) {
            MyCloseVolume->clear();
            return;
        }
        const double rate = repoSatDlgValue(MyOpenPrice);
        // Principal plus simple interest, with the rate in percent over a fixed year of 365 days,
        // hence 36500. For 1000000 at 10 % over 7 days the interest is 1000000 * 10 * 7 / 36500 =
        // 1917.81, so 1001917.81 is shown. quantity is a double, which keeps the product out of
        // integer overflow.
        Put(MyCloseVolume, FloatToSpacedStr(quantity + quantity * rate * days / 36500, 2));
        return;
    }
    const double close = repoSatDlgValue(MyClosePrice);
    if (close == 0 || quantity == 0)
        return;
    // Valued as the offer's closing leg: the instrument's volume at the
    // close price.
    const double volume = MyCurrGrp->ItemIndex() == 1 ? FInstrument->CalcKursVolume(quantity, close)
                                                      : FInstrument->CalcPriceVolume(quantity, close);
    Put(MyCloseVolume, FloatToSpacedStr(volume, 2));
}

// Auto-repo shows the offer's rate as the yield. Otherwise the offer's two prices are taken over
// the days to the date the user typed, by the plain count without AccrualDays. A closing date
// equal to the trading date gives 0 days, and the edit is then left empty, as for an impossible
// date.
void TRepoSatDlg::CalcMyYield()
{
    if (FKred) {
        Put(MyYield, FloatToSpacedStr(repoSatDlgValue(OpenPrice), 2) + " %");
        return;
    }
    int32_t close = 0;
    const std::optional<int> days = AnswerDate(close) ? RepoDays(Session().PackedTradeDate, close) : std::nullopt;
    const std::optional<double> yield =
        days && *days > 0 ? RepoYield(repoSatDlgValue(OpenPrice), repoSatDlgValue(ClosePrice), *days) : std::nullopt;
    Put(MyYield, yield ? FloatToSpacedStr(*yield, 2) + " %" : "");
}

// Values the row chosen in Nins against the offer's quantity and the answer's closing date.
// Nothing chosen means a null row. The method both refreshes the display and leaves FCollateralID
// for Send, so it has to run again before sending; Refused does that.
bool TRepoSatDlg::CheckCollateral()
{
    if (!FInstrument)
        return false;
    const int index = Nins->currentIndex();
    TMtable* row = index >= 0 && size_t(index) < FRows.size() ? FRows[size_t(index)] : nullptr;
    int32_t close = 0;
    AnswerDate(close);
    const TCollateralValue v =
        ValueCollateral(*FInstrument, row, uint32_t(TextToInt(NoBlanks(Text(Quantity)))), close, TDtmTest::Always);
    Put(MarketPrice, v.PriceText);
    Put(ZalogCnt, v.Valid ? IntToSpacedStr(int(v.Count)) : "0");
    FCollateralID = v.Valid ? v.InstrID : 0;
    return v.Valid;
}

void TRepoSatDlg::FillTrdAcc()
{
    // FTrdAccs and the combo box share one order, so the current index picks the account in
    // Refused and Send. A single account is preselected; with none or several the index is -1 and
    // the user has to choose.
    FTrdAccs = MarketTrdAccs(*FInstrument, "TRepoSatDlg::FillTrdAcc()");
    TrdAcc->clear();
    for (TTrdAcc* account : FTrdAccs)
        TrdAcc->addItem(Q(account->Name()));
    TrdAcc->setCurrentIndex(FTrdAccs.size() == 1 ? 0 : -1);
}

void TRepoSatDlg::ShowFirm()
{
    TFirm* firm = FindFirm(pOrder->SenderFirmID);
    Put(Firm, firm ? firm->Name() : "???");
}

void TRepoSatDlg::Setup()
{
    // The repo dialog serves as a calculator here: it needs the instrument before its fields are
    // computed, since its price methods use pInstrument without a test. The offer side below is
    // then read from its edits.
    FRepo.pInstrument = FInstrument;
    FRepo.ShowOrder(*pOrder);
    auto* sector = dynamic_cast<TSector*>(FInstrument->Sector());
    if (!sector)
        throw Exception("NULL pSector in TRepoSatDlg::Setup()");
    FKred = sector->IsKred();
    FRepo.bKred = FKred;
    if (FKred) {
        // Filling a combo box changes its current index, and the signal would start
        // CheckCollateral on a list still being built.
        const QSignalBlocker quiet(Nins);
        Nins->clear();
        FRows.clear();
        TItemGroup* table = TItemGroup::Find(kRepoSatDlgMtableGID);
        for (int i = 0; table && i < table->GetCount(); ++i) {
            auto* row = dynamic_cast<TMtable*>(table->Item(i));
            if (!row)
                continue;
            std::string text = columnText(*row, kNameColumn);
            // Short names are padded to ten characters so that the "DTM" parts that follow line
            // up; longer names are kept whole.
            if (text.size() < 10)
                text.resize(10, ' ');
            if (const std::string days = columnText(*row, kDaysLeftColumn); !days.empty())
                text += " DTM " + days;
            // FRows and Nins grow together and skipped items enter neither, so a combo index is
            // also an index into FRows.
            FRows.push_back(row);
            Nins->addItem(Q(text));
        }
    }
    ZalogBox->setVisible(FKred);
    if (FKred) {
        TInstrument* collateral = nullptr;
        for (TInstrument* i : AllInstruments())
            if (i && i->ID() == pOrder->AutoRepoInstrID) {
                collateral = i;
                break;
            }
        if (collateral) {
            // The offer names its collateral: the row with the same instrument name is selected
            // and the list is locked. The signal is blocked so that the one explicit
            // CheckCollateral call does the valuation, whether or not the index changes.
            int chosen = -1;
            for (size_t i = 0; i < FRows.size() && chosen < 0; ++i)
                if (FRows[i]->InstrName() == collateral->NameText())
                    chosen = int(i);
            const QSignalBlocker quiet(Nins);
            Nins->setCurrentIndex(chosen);
            CheckCollateral();
            Nins->setEnabled(false);
        } else {
            Nins->setEnabled(true);
            // This signal is not blocked, so a changed index runs CheckCollateral, which writes
            // both edits. They are cleared afterwards for that reason.
            Nins->setCurrentIndex(-1);
            MarketPrice->clear();
            ZalogCnt->clear();
        }
    }
    ZalogCnt->setText(FRepo.ZalogCnt->text());
    Instrument->setText(Q(columnText(*FInstrument, 2)));
    Direction->SetItemIndex(FRepo.Direction->ItemIndex());
    // Set before the volumes below, because the volume lambda chooses between the two currency
    // calculations by this index.
    MyCurrGrp->SetItemIndex(FRepo.CurrGrp->ItemIndex());
    const double open = repoSatDlgValue(FRepo.OpenPrice), close = repoSatDlgValue(FRepo.ClosePrice);
    const int quantity = TextToInt(NoBlanks(Text(FRepo.Quantity)));
    Put(OpenPrice, FInstrument->PriceText(open));
    Put(ClosePrice, FInstrument->PriceText(close));
    Put(Quantity, IntToSpacedStr(quantity));
    Put(CloseDate, DateStr(pOrder->CloseDate));
    Put(RepoTax, FInstrument->PriceText(repoSatDlgValue(FRepo.RepoTax)));
    Put(SupportKoeff, FInstrument->PriceText(repoSatDlgValue(FRepo.SupportKoeff)));
    Put(RiskLevel, FInstrument->PriceText(repoSatDlgValue(FRepo.RiskLevel)));
    Put(RealRepoTax, FloatToSpacedStr(FRepo.CalcRealRepoTax(), 6));
    Put(MarktPrice, FInstrument->PriceText(FRepo.CalcMarketPrice()));
    auto volume = [&](double price) {
        return MyCurrGrp->ItemIndex() == 1 ? FInstrument->CalcKursVolume(quantity, price)
                                           : FInstrument->CalcPriceVolume(quantity, price);
    };
    if (open != 0 && quantity != 0)
        Put(OpenVolume, FloatToSpacedStr(FKred ? quantity : volume(open), 2));
    if (close != 0 && quantity != 0)
        Put(CloseVolume, FloatToSpacedStr(volume(close), 2));
    // An auto-repo close price is a rate, so the close volume written above is replaced by
    // principal plus interest, the same formula as in CalcMyCloseVolume. The offer's closing date
    // is also filled in for the user, while on other markets the three edits are cleared further
    // down.
    if (FKred) {
        Put(Yield, FloatToSpacedStr(open, 2) + " %");
        Put(Day, std::to_string(pOrder->CloseDate & 0xFF));
        Put(Month, std::to_string((pOrder->CloseDate >> 8) & 0xFF));
        Put(Year, std::to_string(pOrder->CloseDate >> 16));
        const std::optional<int> days = RepoDays(Session().PackedTradeDate, pOrder->CloseDate);
        if (days)
            Put(CloseVolume, FloatToSpacedStr(quantity + quantity * open * AccrualDays(*days) / 36500, 2));
        else
            CloseVolume->clear();
    } else {
        Put(Yield, FloatToSpacedStr(double(pOrder->CalcYield()), 2) + " %");
    }
    FillTrdAcc();
    ShowFirm();
    MyDirection->SetItemIndex(-1);
    // The two volumes stand last in the list: clearing the prices and the quantity before them
    // runs their change handlers, which can write a volume again.
    for (QLineEdit* e : {MyOpenPrice, MyClosePrice, MyQuantity, RepoTaxSat, SupportKoeffSat, RiskLevelSat,
                         MyOpenVolume, MyCloseVolume})
        e->clear();
    if (!FKred)
        for (QLineEdit* e : {Day, Month, Year})
            e->clear();
    setWindowTitle(RepoSatDlgQS(434));
    for (QLabel* l : FLabels)
        l->setText(RepoSatDlgQS(l->property("str").toInt()));
    OfferBox->setTitle(RepoSatDlgQS(471));
    AnswerBox->setTitle(RepoSatDlgQS(472));
    for (TRadioGroup* r : {Direction, MyDirection}) {
        r->setTitle(RepoSatDlgQS(457));
        r->SetItemText(0, RepoSatDlgQS(458));
        r->SetItemText(1, RepoSatDlgQS(459));
    }
    Button1->setText(RepoSatDlgQS(151));
    Button2->setText(RepoSatDlgQS(677));
    Button3->setText(RepoSatDlgQS(76));
    Button4->setText(RepoSatDlgQS(155));
}

int TRepoSatDlg::ShowModal()
{
    if (!pOrder)
        throw Exception("NULL pOrder in TRepoSatDlg::ShowModal()");
    // Resolved before Setup, which uses FInstrument without a test of its own.
    FInstrument = dynamic_cast<TInstrument*>(pOrder->Instrument());
    if (!FInstrument)
        throw Exception("NULL pInstrument in TRepoSatDlg::ShowModal()");
    FAnswer->Assign(nullptr);
    FAnswer->Satisfy(pOrder);
    Setup();
    // Taken once before the form opens. exec() runs an event loop, so Refused checks the typed
    // date against the offer as it stood at the opening, even if the order object changes
    // meanwhile.
    FOfferClose = pOrder->CloseDate;
    // Runs the form until an answer is sent or the user leaves. A refused answer reopens it with
    // the input kept. Results other than 1, such as the 5 of Button4, go back to the caller, and a
    // missing session ends it with 2.
    for (;;) {
        const int result = exec();
        if (result != 1)
            return result;
        if (Refused())
            continue;
        // Without a session nothing goes out and nothing is recorded as
        // accepted.
        if (!Session().IsLoggedOn) {
            const bool rus = TextSettings().LanguageRus == 1;
            MsgBox(rus ? W1251("Нет соединения с сервером: ответ не отправлен")
                       : "Not connected to the server: the answer is not sent",
                   "", MB_OK);
            return 2;
        }
        Send();
        return 1;
    }
}

// Returns true after showing one message for the first failed check and moving the focus to the
// field to correct; false means Send may run. The offer is accepted in full or not at all: prices,
// risk level, quantity and date must equal the offer's.
bool TRepoSatDlg::Refused()
{
    auto refuse = [](const std::string& text, QWidget* focus, QLineEdit* select) {
        MsgBox(text, "", MB_OK);
        if (focus)
            focus->setFocus();
        if (select)
            select->selectAll();
        return true;
    };
    if (MyDirection->ItemIndex() < 0)
        return refuse(Str(699), MyDirection, nullptr);
    // The sides must be opposite. With 0 and 1 as the two indexes, opposite sides add up to 1,
    // while equal ones give 0 or 2.
    if (MyDirection->ItemIndex() + Direction->ItemIndex() != 1)
        return refuse(Str(719), MyDirection, nullptr);
    // Both sides are parsed from their texts, so "1050" and "1 050.00" are equal and decimals that
    // are not displayed play no part. The open price edit is disabled; the focus therefore goes to
    // the rate.
    if (!validPrice(MyOpenPrice) || repoSatDlgValue(MyOpenPrice) != repoSatDlgValue(OpenPrice))
        return refuse(Str(722), RepoTaxSat, MyOpenPrice);
    if (repoSatDlgValue(MyOpenPrice) == 0)
        return refuse(Str(716), RepoTaxSat, nullptr);
    if (!validPrice(MyClosePrice) || repoSatDlgValue(MyClosePrice) != repoSatDlgValue(ClosePrice))
        return refuse(Str(722), Day, MyClosePrice);
    if (!validPrice(RiskLevelSat) || repoSatDlgValue(RiskLevelSat) != repoSatDlgValue(RiskLevel))
        return refuse(Str(724), RiskLevelSat, RiskLevelSat);
    if (repoSatDlgValue(MyClosePrice) == 0)
        return refuse(Str(716), RepoTaxSat, nullptr);
    const std::optional<uint32_t> quantity = WholeValue(Text(MyQuantity));
    if (!quantity || *quantity != uint32_t(TextToInt(NoBlanks(Text(Quantity)))))
        return refuse(Str(728), MyQuantity, MyQuantity);
    // Plain digits from here on: the log record in Send takes this text.
    Put(MyQuantity, std::to_string(*quantity));
    // Splits the offer's packed date into the values expected in the three edits: 0x07E80B05 asks
    // for 5, 11 and 2024. The edits are compared one by one so that the wrong one gets the focus.
    const struct {
        QLineEdit* e;
        int want;
    } parts[] = {{Day, FOfferClose & 0xFF}, {Month, (FOfferClose >> 8) & 0xFF}, {Year, FOfferClose >> 16}};
    for (const auto& part : parts)
        if (!WholeValue(Text(part.e)) || TextToInt(NoBlanks(Text(part.e))) != part.want)
            return refuse(Str(720), part.e, part.e);
    if (TrdAcc->currentIndex() < 0 || size_t(TrdAcc->currentIndex()) >= FTrdAccs.size())
        return refuse(Str(713), TrdAcc, nullptr);
    // exec() has returned and the dialog is hidden, so isVisible() would be false here and skip
    // the check; isVisibleTo() tells whether the box shows when the dialog does. The call also
    // renews the count and ID that Send uses.
    if (ZalogBox->isVisibleTo(this) && !CheckCollateral())
        return refuse(W1251("Неверный залоговый инструмент"), Nins, nullptr);
    return false;
}

// Call it after Refused has returned false: the account index is used here without a range check,
// and the collateral fields are those of the last CheckCollateral.
void TRepoSatDlg::Send()
{
    // The answer carries the offer's terms, the user's account and
    // collateral, and the offer's opening volume as shown.
    std::unique_ptr<TItem> copy = FAnswer->Copy();
    auto& answer = static_cast<TRepoOrder&>(*copy);
    answer.TrdAccID = FTrdAccs[size_t(TrdAcc->currentIndex())]->ID();
    answer.VolContr = repoSatDlgValue(OpenVolume);
    const bool collateral = ZalogBox->isVisibleTo(this);
    answer.AutoRepoInstrID = collateral ? FCollateralID : 0;
    answer.ZalogCnt = collateral ? uint32_t(TextToInt(NoBlanks(Text(ZalogCnt)))) : 0;
    // Brings the completed fields back into FAnswer, the object handed to the request on the next
    // line.
    FAnswer->OpList()->CopyFrom(FAnswer, copy.get());
    TRequest().ProcCrtAction(FAnswer, false, true, 0);
    TItem* user = FindItem(kRepoSatDlgUsersWndType, pOrder->UserID);
    int32_t close = 0;
    AnswerDate(close);
    TAcptRepOrdLogMsg record;
    record.Set(std::to_string(pOrder->Number), int8_t(Direction->ItemIndex()), codepage::ToCp1251(Instrument->text()),
               codepage::ToCp1251(TrdAcc->currentText()), Text(MyQuantity), Text(MyOpenPrice), Text(Firm),
               user ? user->Name() : "???", TDate1(close), Text(MyClosePrice));
    record.Write();
}
