/*
 * Builds the transit order form and keeps its dependent fields in step while the user types. Open
 * stores the instrument, book line and direction, ShowModal starts the record loop, and ShowRecord
 * leads to Setup, which fills the lists and edits. After that a change of price, quantity, yield
 * or collateral runs a handler that recomputes the volumes; in an auto-repo sector EvalCollateral
 * must supply the unit value before ShowRepoVolumes uses it. FFirms, FTrdAccs and FRows run
 * parallel to their combo boxes, so a list and its IDs must be refilled together.
 */
#include "trading/transit_dlg.h"
#include "ui/common/qt_controls.h"

#include "core/log/msgbox.h"
#include "core/columns/column.h"
#include "core/model/item_group.h"
#include "core/model/session_values.h"
#include "core/model/wnd_info.h"
#include "core/texts/texts.h"
#include "core/values/fix.h"
#include "core/values/tdatetime.h"
#include "platform/codepage.h"
#include "platform/exception.h"
#include "records/accounts/trd_acc.h"
#include "records/firm/firm.h"
#include "records/instrument/instr_hosts.h"
#include "records/instrument/instrument.h"
#include "records/market/sector.h"
#include "records/orders/transit.h"
#include "records/quote/quot.h"
#include "records/valuation/mprice.h"
#include "trading/conf_ord_dlg.h"
#include "trading/price_edit.h"
#include "trading/logic/transit_calc.h"
#include "trading/transit_dlg_text.h"
#include "trading/logic/transit_lists.h"
#include "ui/common/radio_group.h"

#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include <algorithm>
#include <cmath>
#include <utility>

using namespace transit_text;

namespace {

constexpr uint32_t kTransitGID = 10;
constexpr uint32_t kTransitDlgMtableGID = 21;
constexpr int kTransitDlgNameColumn = 9, kTransitDlgDaysLeftColumn = 33, kTransitDlgQuotPriceColumn = 44;

// Changes a copy of the widget's palette, so the other colour roles stay; without the auto-fill a
// label would leave the Window colour unpainted.
void Paint(QWidget* w, const QColor& background, const QColor& text)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Window, background);
    p.setColor(QPalette::WindowText, text);
    w->setAutoFillBackground(true);
    w->setPalette(p);
}

} // namespace

// The controls have the form or ZalogBox as parent, so Qt deletes them. Members are initialised in
// the order of their declaration: ZalogBox must stay declared before the edits placed in it, and
// Price and Volume before their field helpers.
TTransitDlg::TTransitDlg(QWidget* owner)
    : TRecordDlg(owner),
      Instrument(new QLabel(this)),
      Direction(new TRadioGroup(this)),
      L_Price(new QLabel(this)),
      L_Quantity(new QLabel(this)),
      L_VolContr(new QLabel(Q(W1251("Объем:")), this)),
      L_Firm(new QLabel(this)),
      L_TrdAcc(new QLabel(this)),
      L_ExpDate(new QLabel(this)),
      L_OpeningYield(new QLabel(this)),
      L_Point1(new QLabel(".", this)),
      L_Point2(new QLabel(".", this)),
      Price(new QLineEdit(this)),
      Volume(new QLineEdit(this)),
      VolContr(new QLineEdit(this)),
      OpeningYield(new QLineEdit(this)),
      Firm(new QComboBox(this)),
      TrdAcc(new QComboBox(this)),
      ExpDay(new QLineEdit(this)),
      ExpMonth(new QLineEdit(this)),
      ExpYear(new QLineEdit(this)),
      ZalogBox(new QGroupBox(Q(W1251("Объект авторепо")), this)),
      Nins(new QComboBox(ZalogBox)),
      MarketPrice(new QLineEdit(ZalogBox)),
      ZalogCnt(new QLineEdit(ZalogBox)),
      Day(new QLineEdit(ZalogBox)),
      Month(new QLineEdit(ZalogBox)),
      Year(new QLineEdit(ZalogBox)),
      VolContrClose(new QLineEdit(ZalogBox)),
      ConfBox(&TConfOrdDlg::Instance()),
      FPriceEdit(new TPriceEdit(Price)),
      FVolumeEdit(new TQuantityEdit(Volume, 728))
{
    // The cast gives null for a missing prototype as well as for one of another class. FillTrdAcc
    // uses FProto without a test, so construction must stop here.
    FProto = dynamic_cast<TTransit*>(TItemReg::FindProto(TTransit::kObjType));
    if (!FProto)
        throw Exception("Wrong Item Type in TransitDlg constructor");
    FProto->SetGID(kTransitGID);
    setObjectName(QStringLiteral("TransitDlg"));
    for (auto [w, name] : {std::pair<QWidget*, const char*>{Direction, "Direction"}, {Price, "Price"},
                           {Volume, "Volume"}, {Firm, "Firm"}, {TrdAcc, "TrdAcc"}})
        w->setObjectName(QLatin1String(name));

    // Only the indexes matter here, 0 for buy and 1 for sell; Setup puts the captions in.
    Direction->AddItem(QString());
    Direction->AddItem(QString());
    Instrument->setAlignment(Qt::AlignCenter);
    Instrument->setMinimumHeight(24);
    // These four hold computed results, so the user may read but not type them.
    for (QLineEdit* e : {VolContr, MarketPrice, VolContrClose, ZalogCnt})
        e->setReadOnly(true);

    FExpiry = new QWidget(this);
    auto* expiry = new QHBoxLayout(FExpiry);
    expiry->setContentsMargins(0, 0, 0, 0);
    for (QWidget* w : std::initializer_list<QWidget*>{ExpDay, L_Point1, ExpMonth, L_Point2, ExpYear})
        expiry->addWidget(w);
    auto* close = new QWidget(ZalogBox);
    auto* closeLine = new QHBoxLayout(close);
    closeLine->setContentsMargins(0, 0, 0, 0);
    for (QLineEdit* e : {Day, Month, Year})
        closeLine->addWidget(e);

    // The direction beside the fields, the collateral to their right.
    auto* fields = new QWidget(Panel2);
    // Rows without an option, such as Firm and TrdAcc, are not bound to the transit; FillRecord
    // sets their IDs from the chosen indexes.
    AddRows(fields, {
        {{}, {Firm}, {}, {}, L_Firm},
        {{}, {TrdAcc}, {}, {}, L_TrdAcc},
        {{}, {Price}, &TTransit::Price, {}, L_Price},
        {{}, {Volume}, &TTransit::Quantity, {}, L_Quantity},
        {{}, {VolContr}, &TTransit::VolContr, {}, L_VolContr},
        {{}, {OpeningYield}, {}, {}, L_OpeningYield},
        {{}, {FExpiry}, {}, {}, L_ExpDate},
    });
    BindOption(&TTransit::ExpDate, {ExpDay, ExpMonth, ExpYear});
    AddRows(ZalogBox, {
        {Q(W1251("Инструмент:")), {Nins}},
        {Q(W1251("Грязная цена, % (с дисконтом):")), {MarketPrice}},
        {Q(W1251("Количество:")), {ZalogCnt}, &TTransit::ZalogCnt},
        {Q(W1251("Дата закрытия:")), {close}},
        {Q(W1251("Объем закрытия:")), {VolContrClose}},
    });
    BindOption(&TTransit::CloseDate, {Day, Month, Year});
    AddRows({
        {{}, {Instrument}},
        {{}, {Direction, fields, ZalogBox}},
    });
    BindOption(&TTransit::Direction, {Direction});
    ZalogBox->hide();


    // Qt does not emit clicked when a button is checked from code, so Setup calls DirectionClick
    // itself after a preset.
    for (QRadioButton* b : Direction->findChildren<QRadioButton*>())
        connect(b, &QRadioButton::clicked, this, [this] { DirectionClick(); });
    // Price and yield are computed from each other. The focus tests here and on OpeningYield let
    // only the edit being typed in drive the other; without them each would rewrite its source.
    connect(Price, &QLineEdit::textChanged, this, [this] {
        if (Price->hasFocus())
            PriceChange();
    });
    // There is no focus test here, so a quantity set by code recomputes the volumes too; code that
    // only reformats the text must block the signal.
    connect(Volume, &QLineEdit::textChanged, this, [this] { VolumeChange(); });
    connect(OpeningYield, &QLineEdit::textChanged, this, [this] {
        if (OpeningYield->hasFocus())
            OpeningYieldChange();
    });
    connect(Nins, &QComboBox::currentIndexChanged, this, [this] { NinsChange(); });
    connect(ExpDay, &QLineEdit::textChanged, this, [this] { ExpDayChange(); });
    connect(ExpMonth, &QLineEdit::textChanged, this, [this] { ExpMonthChange(); });
    // Keys are refused before a direction is chosen; the price's own
    // characters are checked when the transit is sent.
    FPriceEdit->SetCharRules(false);
    FPriceEdit->SetDirection([this] { return Direction->ItemIndex(); });
    FPriceEdit->SetOnEnter([this] { PriceChange(); });
    SetWidths(false);
}

TTransitDlg::~TTransitDlg() = default;

// The three widths belong together: the wide set gives Panel2 208 more pixels (585 against 377)
// for the collateral box.
void TTransitDlg::SetWidths(bool wide)
{
    setFixedWidth(wide ? 622 : 416);
    Panel1->setFixedWidth(wide ? 601 : 393);
    Panel2->setFixedWidth(wide ? 585 : 377);
}

// Raises for a missing instrument as well as for a sector of another class, so callers use the
// reference without a test.
TSector& TTransitDlg::SectorOrRaise() const
{
    auto* sector = FInstrument ? dynamic_cast<TSector*>(FInstrument->Sector()) : nullptr;
    if (!sector)
        throw Exception("NULL pSector in TTransitDlg::Setup()");
    return *sector;
}

double TTransitDlg::PriceValue() const { return TextToFloat(Text(Price)); }
// Blanks group the thousands and must go before the conversion: "12 500" reads as 12500.
uint32_t TTransitDlg::QuantityValue() const { return uint32_t(TextToInt(NoBlanks(Text(Volume)))); }

// Packs the date as year, month and day from the high bits down: 15 March 2024 gives 2024 * 65536
// + 3 * 256 + 15 = 132645647. Edits that form no valid date give 0, which ShowRepoVolumes takes as
// no closing date.
int32_t TTransitDlg::CloseDateValue() const
{
    TDateTime date;
    if (!TryEncodeDate(TextToInt(Text(Year)), TextToInt(Text(Month)), TextToInt(Text(Day)), date))
        return 0;
    return (TextToInt(Text(Year)) << 16) | (TextToInt(Text(Month)) << 8) | TextToInt(Text(Day));
}

// ---- opening and set-up ---------------------------------------------------------

void TTransitDlg::Open(TInstrument* instrument, TItem* line, int direction)
{
    FInstrument = instrument;
    FLine = line ? line->ID() : 0;
    FPreset = direction;
    FOpened = true;
    for (QLineEdit* e : {Price, Volume, VolContr, VolContrClose})
        e->clear();
}

int TTransitDlg::ShowModal()
{
    // Setup and the handlers behind this call use the instrument, so Open must have supplied one.
    if (!FInstrument)
        throw Exception("NULL pInstrument in TTransitDlg::ShowModal()");
    return CreateRecord(FProto);
}

void TTransitDlg::ShowRecord(const TItem&)
{
    // A new entry starts empty; a refused one shows what it sent.
    if (std::exchange(FOpened, false))
        for (QLineEdit* e : {Price, Volume, VolContr, VolContrClose})
            e->clear();
    // Comes after the clearing, because Setup may put the book line's price and quantity into the
    // same edits.
    Setup();
}

// Runs for each showing, and again from CheckEntry when MtableAllowsOk refuses. The order matters:
// the sector's kind and the lists come first, then the direction and the edits, and the handlers
// that compute from them run at the end.
void TTransitDlg::Setup()
{
    ClearMtableChanged();
    {
        // Clearing the list would otherwise run NinsChange while FKred still has its value from
        // the previous showing.
        const QSignalBlocker quiet(Nins);
        Nins->clear();
        FRows.clear();
    }
    // A plain sector never gets to the point of choosing collateral, so without this reset
    // FillRecord would send the ID left from an earlier auto-repo transit.
    FAutoRepoInstrID = 0;
    L_Firm->setText(Q(Str(56)));
    L_TrdAcc->setText(Q(Str(65)));
    L_Price->setText(Q(Str(464)));
    L_ExpDate->setText(Q(Str(564)));
    L_OpeningYield->setText(Q(Str(348) + ",%:"));
    OpeningYield->clear();
    const bool byYield = FInstrument->Params.Dohod != 0;
    OpeningYield->setVisible(byYield);
    L_OpeningYield->setVisible(byYield);

    Paint(Instrument, palette().color(QPalette::Button), Qt::white);
    Instrument->setText(Q(FInstrument->NameText()));
    FPriceEdit->SetPrecision(FInstrument->VisualPrecision());
    TSector& sector = SectorOrRaise();

    Direction->setEnabled(true);
    ZalogBox->hide();
    // Must be known before the quantity is filled in below: that setText already runs VolumeStep,
    // which picks its branch by this flag.
    FKred = sector.IsKred();
    FillFirms();
    FillTrdAcc();

    // The line is looked up again: an update may have removed it.
    TQuot* line = FLine != 0 && FInstrument->QuoteGroup
                      ? dynamic_cast<TQuot*>(FInstrument->QuoteGroup->FindItem(FLine))
                      : nullptr;
    if (line) {
        // A book line is answered from the other side: a buy line presets sell (1), any other line
        // buy (0).
        Direction->SetItemIndex(line->IsBuy() ? 1 : 0);
        std::string price;
        if (const TColumnRef column = line->FindCol(kTransitDlgQuotPriceColumn))
            price = column->Contents();
        // The column may hold more than the price. "98.50 [7.1]" is cut at the blank before the
        // bracket to "98.50", and "12.5%" at the percent sign to "12.5"; with neither mark cut is
        // npos and substr keeps the whole text.
        size_t cut = price.find('[');
        if (cut != std::string::npos) {
            if (cut > 0 && price[cut - 1] == ' ')
                --cut;
        } else {
            cut = price.find('%');
        }
        Put(Price, price.substr(0, cut));
        Volume->setText(QString::number(line->OneSideQty()));
        FVolumeEdit->QuantityExit();
    } else if (FPreset >= -1 && FPreset <= 1) {
        // A preset of -1 leaves no direction chosen, and CheckEntry refuses the entry until the
        // user picks one.
        Direction->SetItemIndex(FPreset);
    }
    DirectionClick();

    const bool expiry = FInstrument->Params.SaveOrderForNextTrade != 0;
    for (QWidget* w : std::initializer_list<QWidget*>{L_ExpDate, FExpiry, ExpDay, ExpMonth, ExpYear, L_Point1, L_Point2})
        w->setVisible(expiry);
    // The transit carries these edits shown or not: nothing of an earlier
    // entry may stay in them.
    for (QLineEdit* e : {ExpDay, ExpMonth, ExpYear, Day, Month, Year, MarketPrice, ZalogCnt})
        e->clear();

    if (FKred) {
        // The closing date follows from the instrument's repo term, so it is unpacked into the
        // three edits and locked against typing.
        const int32_t close = TransitCloseDate(FInstrument->KredDays);
        Day->setText(QString::number(close & 0xFF));
        Month->setText(QString::number((close >> 8) & 0xFF));
        Year->setText(QString::number(close >> 16));
        for (QLineEdit* e : {Day, Month, Year})
            e->setEnabled(false);
        // An auto-repo transit takes no expiry date, even if the instrument allows one;
        // CheckExpiry passes once ExpDay is hidden.
        for (QWidget* w : std::initializer_list<QWidget*>{L_ExpDate, FExpiry, ExpDay, ExpMonth, ExpYear, L_Point1, L_Point2})
            w->hide();
        // Qt makes the first item added to an empty combo box current, which would run NinsChange
        // halfway through the filling. The signal is blocked and the choice taken back with -1
        // below.
        const QSignalBlocker quiet(Nins);
        TItemGroup* table = TItemGroup::Find(kTransitDlgMtableGID);
        const uint32_t group = FInstrument->Owner() ? FInstrument->Owner()->ID() : 0;
        for (int i = 0; table && i < table->GetCount(); ++i) {
            auto* row = dynamic_cast<TMtable*>(table->Item(i));
            // A row is listed if it belongs to this sector and its group is either 0, which fits
            // any group, or the group that owns the instrument.
            if (!row || row->SectorID != sector.ID() || (row->GroupID != 0 && row->GroupID != group))
                continue;
            std::string name = row->FindCol(kTransitDlgNameColumn) ? row->FindCol(kTransitDlgNameColumn)->Contents() : std::string();
            // Short names are padded to 10 characters so that the days left start at the same
            // character position; a longer name is kept whole.
            name.resize(std::max<size_t>(name.size(), 10), ' ');
            const std::string days = row->FindCol(kTransitDlgDaysLeftColumn) ? row->FindCol(kTransitDlgDaysLeftColumn)->Contents() : "";
            if (!days.empty())
                name += " DTM " + days;
            Nins->addItem(Q(name));
            FRows.push_back(row->ID());
            row->SetChangedMark(false);
        }
        Nins->setCurrentIndex(-1);
        // With no row chosen yet this sets the count to "0", the mark by which ShowRepoVolumes
        // shows the plain repo amount.
        EvalCollateral();
    }

    setWindowTitle(Q(Str(561)));
    Direction->setTitle(Q(Str(457)));
    const QList<QRadioButton*> items = Direction->findChildren<QRadioButton*>();
    if (items.size() == 2) {
        items[0]->setText(Q(Str(458)));
        items[1]->setText(Q(Str(459)));
    }

    // A price set by code without focus runs no handler, and a refused entry keeps its old texts.
    // Both handlers are therefore called here to bring the labels, volume and yield up to date.
    PriceChange();
    VolumeChange();
    const bool volume = sector.Params.VolContrExists != 0;
    VolContr->setVisible(volume);
    L_VolContr->setVisible(volume);
    Price->setFocus();
    FPriceEdit->PriceEnter();
}

void TTransitDlg::FillFirms()
{
    // If the current user's record is not found, the list and its IDs both stay as they were,
    // still matching each other.
    if (!FindItem(9, Session().CurUserID))
        return;
    Firm->clear();
    FFirms.clear();
    for (TFirm* firm : TransitFirms()) {
        Firm->addItem(Q(firm->Nick));
        FFirms.push_back(firm->ID());
    }
    Firm->setCurrentIndex(FFirms.empty() ? -1 : 0);
}

// Preselects the account held in the prototype, or the only account there is. Otherwise nothing is
// selected and CheckEntry asks for an account.
void TTransitDlg::FillTrdAcc()
{
    const std::vector<TTrdAcc*> accounts = MarketTrdAccs(*FInstrument, "TTransitDlg::FillTrdAcc()");
    TrdAcc->clear();
    FTrdAccs.clear();
    int chosen = -1;
    for (TTrdAcc* account : accounts) {
        // Read before addItem, count() is the index this account is about to get.
        if (account->ID() == FProto->TrdAccID) // the account sent from last
            chosen = TrdAcc->count();
        TrdAcc->addItem(Q(account->AccName));
        FTrdAccs.push_back(account->ID());
    }
    if (FTrdAccs.size() == 1)
        chosen = 0;
    TrdAcc->setCurrentIndex(chosen);
}

// ---- collateral and volumes -----------------------------------------------------

bool TTransitDlg::EvalCollateral()
{
    // Every refusal leaves the same state: the reason in place of the price, a count of "0" and no
    // collateral ID, so the collateral valued before cannot be sent by mistake.
    auto fail = [&](const char* text) {
        MarketPrice->setText(text);
        ZalogCnt->setText("0");
        FAutoRepoInstrID = 0;
        FUnitValue = 0;
        return false;
    };
    const int index = Nins->currentIndex();
    TItemGroup* table = TItemGroup::Find(kTransitDlgMtableGID);
    // Covers an index of -1 and a row removed since the list was filled; both end as a null row.
    auto* row = index >= 0 && index < int(FRows.size()) && table
                    ? dynamic_cast<TMtable*>(table->FindItem(FRows[size_t(index)]))
                    : nullptr;
    if (!row)
        return fail("Wrong instrument");
    const std::string code = row->InstrName();
    TInstrument* collateral = nullptr;
    // The valuation row gives its instrument by name only, so the first instrument of that name is
    // taken, passing over those with no market group of their own or through their owner.
    for (TInstrument* i : AllInstruments())
        if (i && i->NameText() == code &&
            (i->MarketGroup() != 0 || MarketFacts().GroupMarketGroup(i->Owner()) != 0)) {
            collateral = i;
            break;
        }
    if (!collateral)
        return fail("Wrong instrument");
    const TMpriceRow* params = collateral->FindMprice();
    if (params && params->Nway == 0) {
        const TMprice* source = TMprice::Of(params);
        // The collateral must outlive the repo. With 40 days to close, Rdays of 5 and a 30-day
        // repo, 5 days are left and it passes; a 35-day repo leaves 0 and is refused. The test
        // applies only to rows whose Nway is 0.
        const int64_t left = int64_t(collateral->DaysToClose) - (source ? source->Rdays : 0) - FInstrument->KredDays;
        if (left <= 0)
            return fail("Wrong DTM");
    }
    const double value = collateral->CalcMprice(CloseDateValue(), FInstrument->KredDays, false);
    MarketPrice->setText(QString::fromStdString(FloatToFixedStr(value, 0, 4)));
    if (value == 0)
        return fail("Wrong instrument");
    const double amount = RepoAmount(FInstrument->KorrSwiftCntFactor(), QuantityValue(), FInstrument->Params.Atom);
    ZalogCnt->setText(QString::fromStdString(IntToSpacedStr(int(CollateralCount(amount, value)))));
    // Set only after all the refusals, so a non-zero ID means that FUnitValue belongs to this
    // collateral.
    FAutoRepoInstrID = collateral->ID();
    FUnitValue = value;
    return true;
}

// Reads the count and unit value left by EvalCollateral, which must run first. A count of 100 at
// 950.5 a unit shows an opening volume of 95050; without collateral the repo amount for the
// quantity is shown with no decimals.
void TTransitDlg::ShowRepoVolumes()
{
    if (ZalogCnt->text() == "0") {
        const double amount = RepoAmount(FInstrument->KorrSwiftCntFactor(), QuantityValue(), FInstrument->Params.Atom);
        Put(VolContr, FloatToSpacedStr(amount, 0));
        return;
    }
    const double count = TextToInt(NoBlanks(Text(ZalogCnt)));
    Put(VolContr, FloatToSpacedStr(count * FUnitValue, 2));
    const int32_t close = CloseDateValue();
    if (close == 0) {
        VolContrClose->clear();
        return;
    }
    // The trade date may carry a time of day, which floor removes. For a close at 45007 and a
    // current 45000.6 this gives 7 days; without floor the 6.4 would be cut to 6.
    const int days = int(EncodeDate(close >> 16, (close >> 8) & 0xFF, close & 0xFF) - std::floor(CurTradeDate()));
    const double unit = ClosingUnitValue(FUnitValue, PriceValue(), days);
    Put(VolContrClose, FloatToSpacedStr(unit * count, 2));
}

void TTransitDlg::ShowYield()
{
    const double price = PriceValue();
    if (price != 0)
        OpeningYield->setText(QString::fromStdString(FloatToFixedStr(FInstrument->DohodFromPrice(price), 0, 4)));
}

// The collateral count depends on the quantity, so an auto-repo entry is valued again before its
// volumes are shown. In other sectors the volume is computed only when both price and quantity are
// non-zero.
void TTransitDlg::VolumeStep()
{
    if (FKred) {
        EvalCollateral();
        ShowRepoVolumes();
        return;
    }
    const double price = PriceValue();
    const uint32_t quantity = QuantityValue();
    if (price != 0 && quantity != 0)
        Put(VolContr, FloatToSpacedStr(FInstrument->CalcVolume(quantity, price), 2));
}

// ---- handlers --------------------------------------------------------------------

void TTransitDlg::DirectionClick()
{
    const int direction = Direction->ItemIndex();
    const QColor face = palette().color(QPalette::Button);
    // Red is the low byte, so 0x0000FF is red for a sale and 0x008000 green for a purchase; with
    // no direction the panel takes the button face colour. Confirmed hands the same value to the
    // confirmation box.
    FColor = direction == 0 ? 0x008000u : direction == 1 ? 0x0000FFu
                                                          : uint32_t(face.red() | face.green() << 8 | face.blue() << 16);
    Paint(Instrument, QColor(int(FColor & 0xFF), int((FColor >> 8) & 0xFF), int((FColor >> 16) & 0xFF)), Qt::white);
    // Only a buyer in an auto-repo sector names collateral, and CheckEntry uses the visibility of
    // this box to decide whether to check it.
    const bool box = FKred && direction == 0;
    ZalogBox->setVisible(box);
    SetWidths(box);
}

// Echoes the number the text was read as, so the user sees what the form computes with.
void TTransitDlg::ShowPriceLabel()
{
    const double price = PriceValue();
    L_Price->setText(Q(Str(464) + FloatToShortStr(&price, false)));
}

void TTransitDlg::PriceChange()
{
    // The form is built before any instrument is known, and the signals are already connected by
    // then.
    if (!FInstrument)
        return;
    ShowPriceLabel();
    VolumeStep();
    // Setup calls this before the form itself is on screen, when isVisible would be false;
    // isVisibleTo asks only whether the edit is hidden within the form.
    if (!FKred && OpeningYield->isVisibleTo(this))
        ShowYield();
}

void TTransitDlg::VolumeChange()
{
    if (!FInstrument)
        return;
    L_Quantity->setText(Q(Str(465) + IntToSpacedStr(int(QuantityValue()))));
    VolumeStep();
}

void TTransitDlg::NinsChange()
{
    if (!FKred || !FInstrument)
        return;
    EvalCollateral();
    ShowRepoVolumes();
}

void TTransitDlg::OpeningYieldChange()
{
    const double yield = TextToFloat(Text(OpeningYield));
    if (yield != 0) {
        // The yield gives a price with accrued interest, while the edit holds it without: 101.30
        // with 1.30 accrued is entered as 100.
        const double price = FInstrument->PriceFromDohod(yield) - FInstrument->Bond().AccInt;
        const QSignalBlocker quiet(Price);
        Put(Price, FloatToFixedStr(price, 0, unsigned(FInstrument->PricePrecision())));
    }
    // These two steps stand in for PriceChange, which would also call ShowYield and overwrite the
    // yield being typed.
    ShowPriceLabel();
    VolumeStep();
}

// Two characters complete the day and move the focus on to the month. Clearing the edit in Setup
// leaves the focus alone, as the text is then empty.
void TTransitDlg::ExpDayChange()
{
    if (ExpDay->text().size() > 1)
        ExpMonth->setFocus();
}

void TTransitDlg::ExpMonthChange()
{
    if (ExpMonth->text().size() > 1)
        ExpYear->setFocus();
}
