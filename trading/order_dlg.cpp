// The order entry dialog: its controls, its set-up for a caller, and the
// handlers that arrange the controls while the user types.
#include "trading/order_dlg.h"
#include "ui/common/qt_controls.h"

#include "core/columns/column.h"
#include "core/log/msgbox.h"
#include "core/model/cur_user.h"
#include "core/model/item_group.h"
#include "core/model/session_values.h"
#include "core/texts/texts.h"
#include "core/values/fix.h"
#include "platform/codepage.h"
#include "platform/exception.h"
#include "records/accounts/trd_acc.h"
#include "records/deals/deal.h"
#include "records/instrument/instrument.h"
#include "records/market/market.h"
#include "records/market/sector.h"
#include "records/orders/order.h"
#include "records/quote/quot.h"
#include "settings/config.h"
#include "records/schedule/command.h"
#include "trading/logic/allot_calc.h"
#include "trading/conf_ord_dlg.h"
#include "trading/logic/field_rules.h"
#include "trading/order_fields.h"
#include "trading/price_warning_view.h"
#include "trading/up_down.h"
#include "ui/common/radio_group.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

namespace {

// The bytes are ordered blue, green, red from the top, so 0x0000FF is red.
constexpr uint32_t kOrderDlgGreen = 0x008000, kOrderDlgRed = 0x0000FF;

QString OrderDlgQS(int n) { return codepage::FromCp1251(Str(n)); }
QString OrderDlgQ(const std::string& cp1251) { return codepage::FromCp1251(cp1251); }

// The lowest byte is the red part: 0x008000 gives QColor(0, 128, 0).
QColor ColorOf(uint32_t bgr) { return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF)); }

// The flag bars selling at 1, buying at 2 and both at 3; other values bar neither.
bool BuyDenied(const TInstrument& in) { return in.Flags[ifOrderDeny] == 2 || in.Flags[ifOrderDeny] == 3; }
bool SellDenied(const TInstrument& in) { return in.Flags[ifOrderDeny] == 1 || in.Flags[ifOrderDeny] == 3; }

void OrderDlgSetShown(std::initializer_list<QWidget*> widgets, bool shown)
{
    for (QWidget* w : widgets)
        w->setHidden(!shown);
}

void BindKind(TOptionBinding& binding,
              std::initializer_list<std::pair<TOptionBinding::TFieldOf, std::vector<QWidget*>>> rows)
{
    for (const auto& [field, widgets] : rows)
        binding.Bind(field, widgets);
}

// The dialog's position, kept in the settings store.
void KeepPosition(TConfig& config, int& top, int& left)
{
    for (auto [key, value] : {std::pair{"OrdDlgTop", &top}, std::pair{"OrdDlgLeft", &left}}) {
        auto var = std::make_unique<TIntVar>(config.IniFile(), key, value, 10000);
        // The reference is taken before the move, since var can no longer be used once the
        // settings store has the variable. The variable works on the dialog's own member through
        // the pointer it was given.
        TIntVar& kept = *var;
        config.AddSysVar(std::move(var));
        config.LoadSysVar(kept);
    }
}

} // namespace

// The order of the steps matters: the widgets are made before the rows and bindings that take
// their pointers. The two prototypes are looked up first, so a missing order class raises before
// anything is built.
TOrderDlg::TOrderDlg(QWidget* owner, TConfig* config) : TRecordDlg(owner)
{
    pLimOrder = dynamic_cast<TLimOrder*>(TItemReg::FindProto(TLimOrder::kObjType));
    if (!pLimOrder)
        throw Exception("NULL pLimOrder in TOrderDlg constructor");
    pTrdOrder = dynamic_cast<TTrdOrder*>(TItemReg::FindProto(TTrdOrder::kObjType));
    if (!pTrdOrder)
        throw Exception("NULL pTrdOrder in TOrderDlg constructor");
    pCurOrder = pLimOrder;
    setObjectName(QStringLiteral("OrderDlg"));
    MakeWidgets();
    // A row whose widgets may all hide holds one widget beside its caption,
    // so that the hidden row leaves no gap.
    AddRows({
        {{}, {Type}, {}, {Direction}},
        {{}, {Price}, &TOrder::FPrice, {ud_price, L_OpeningYield, OpeningYield}, L_Price},
        {{}, {Volume}, &TOrder::Quantity, {ud_volume, L_VolContr, VolContr}, L_Volume},
        {{}, {Hidden}, {}, {L_restVolume, restVolume, restVolContr}, L_Hidden},
        {{}, {TrdAcc}, {}, {L_ExpDate, Day, L_Point1, Month, L_Point2, Year}, L_TrdAcc},
        {{}, {TotalVolumeOnly}}, {{}, {OnePriceOnly}}, {{}, {ClearRest}}, {{}, {Razdel}, &TOrder::Razdel},
        {{}, {Period11}, {}, {avt}},
        {{}, {IndNom}, {}, {}, L_IndNom},
        {{}, {TQuantity}, &TOrder::RestQuantity, {}, L_TQuantity}, {{}, {TVolume}, {}, {}, L_TVolume},
        {{}, {RealVol}, {}, {}, L_RealVol}, {{}, {TRealVol}, {}, {}, L_TRealVol},
        {{}, {LRealVol}, {}, {}, L_LRealVol}, {{}, {AverPrice}, &TOrder::AverPrice, {}, L_AverPrice},
        {{}, {TOD_label}}, {{}, {TOD_Price}, {}, {}, Kurs1_label}, {{}, {TOD_Volume}, {}, {}, Vol1_label},
        {{}, {TOM_SPT_label}}, {{}, {TOM_SPT_Price}, {}, {}, Kurs2_label},
        {{}, {TOM_SPT_Volume}, {}, {}, Vol2_label},
        {{}, {DisclMemo}}, {{}, {l_attention}}, {{}, {l_att_txt}}, {{}, {l_min_max}}, {{}, {l_frankfurt}},
    });
    // Laid out beside others, or hidden (the expiry time never shows); then
    // the options of one kind of record, by the fields of its own class.
    for (auto [field, widget] : std::initializer_list<std::pair<TOptionBinding::TFieldOf, QWidget*>>{
             {&TOrder::Direction, Direction}, {&TOrder::Fiz, Fiz}, {&TOrder::Ord, Ord}, {&TOrder::VolContr, VolContr},
             {&TOrder::RestVolContr, restVolContr}, {&TOrder::Tran, Tran}, {&TOrder::OpeningYield, OpeningYield},
             {&TOrder::MO, MO}})
        BindOption(field, {widget});
    // Three bindings split the fields by record class. FLimit and FMarket add to the bindings
    // common to all orders, and KindBinding() picks one of them; FDeal stands alone and covers a
    // deal completely. That is why some controls, such as TOD_Price, are bound twice.
    BindKind(FLimit, {{&TLimOrder::Hidden, {Hidden}}, {&TLimOrder::ExpTime, {Hours, Minutes}},
                      {&TLimOrder::ExpDate, {Day, Month, Year}}, {&TLimOrder::MM, {MM}},
                      {&TLimOrder::TODPrice, {TOD_Price}}, {&TLimOrder::TODVolume, {TOD_Volume}},
                      {&TLimOrder::TomSptPrice, {TOM_SPT_Price}}, {&TLimOrder::TomSptVolume, {TOM_SPT_Volume}},
                      {&TLimOrder::Period, {Period11}}});
    BindKind(FMarket, {{&TTrdOrder::TotalVolumeOnly, {TotalVolumeOnly}}, {&TTrdOrder::OnePriceOnly, {OnePriceOnly}},
                       {&TTrdOrder::ClearRest, {ClearRest}}});
    BindKind(FDeal, {{&TDeal::Direction, {Direction}}, {&TDeal::FPrice, {Price}}, {&TDeal::Quantity, {Volume}},
                     {&TDeal::VolContr, {VolContr}}, {&TDeal::Razdel, {Razdel}}, {&TDeal::OpenPrc, {TOD_Price}},
                     {&TDeal::OpenVlm, {TOD_Volume}}, {&TDeal::ClosePrc, {TOM_SPT_Price}},
                     {&TDeal::CloseVlm, {TOM_SPT_Volume}}});
    MakeFields();


    // Qt raises idClicked for a click and not for setChecked(), so code that sets the type or
    // direction calls TypeChanged() or DirectionClick() itself afterwards.
    connect(Type->findChild<QButtonGroup*>(), &QButtonGroup::idClicked, this, [this] { TypeChanged(); });
    connect(Direction->findChild<QButtonGroup*>(), &QButtonGroup::idClicked, this, [this] { DirectionClick(); });
    connect(TotalVolumeOnly, &QCheckBox::clicked, this, [this] { TotalVolumeOnlyClick(); });
    connect(OnePriceOnly, &QCheckBox::clicked, this, [this] { OnePriceOnlyClick(); });
    // textEdited comes from typing only, so dates put in by Setup() do not start the rule.
    for (QLineEdit* e : {Hours, Minutes, Day, Month, Year})
        connect(e, &QLineEdit::textEdited, this, [this] { ExpiryRule(); });
    connect(TrdAcc, &QComboBox::currentIndexChanged, this, [this] { TrdAccChange(); });
    // These results differ from Qt's own 0 for rejected and 1 for accepted, so the caller can tell
    // the two buttons apart.
    connect(Button4, &QPushButton::clicked, this, [this] { done(6); });
    connect(Button5, &QPushButton::clicked, this, [this] { done(7); });
    connect(&Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
    connect(VolContr, &QLineEdit::textEdited, this, [this] { VolContrChange(); });
    connect(TQuantity, &QLineEdit::textEdited, this, [this] { TQuantityChange(); });
    Fields->SetCalculator([this] { QuantityRecalc(); });

    if (config)
        KeepPosition(*config, FTop, FLeft);
}

TOrderDlg::~TOrderDlg() = default;

// A missing instrument is reported the same way as a missing sector. After a normal return
// pInstrument is therefore not null, and callers use it without another test.
TSector& TOrderDlg::SectorOrRaise(const char* where) const
{
    auto* sector = pInstrument ? dynamic_cast<TSector*>(pInstrument->Sector()) : nullptr;
    if (!sector)
        throw Exception(std::string("NULL pSector in TOrderDlg::") + where);
    return *sector;
}

void TOrderDlg::Bind(TInstrument* instrument, TItem* record)
{
    pInstrument = instrument;
    Item = record;
    Fields->SetInstrument(instrument);
}

const TOptionBinding& TOrderDlg::KindBinding(const TItem& record) const
{
    // Anything that is no TTrdOrder counts as a limit order.
    return dynamic_cast<const TTrdOrder*>(&record) ? FMarket : FLimit;
}

void TOrderDlg::ShowDeal(TInstrument& instrument, const TDeal& deal)
{
    // The steps run in this order because TypeChanged() reads the instrument that Bind() sets, and
    // the deal's values must be written after it has arranged the controls for a limit order.
    Bind(&instrument, nullptr);
    // A deal has a price: its fields are those of a limit order.
    Type->SetItemIndex(0);
    TypeChanged();
    ShowOrder(deal);
    ShowModal(2, true, false, true);
}

void TOrderDlg::ShowOrder(const TItem& record)
{
    if (const auto* deal = dynamic_cast<const TDeal*>(&record)) {
        FDeal.ToControls(record);
        // Only the id is kept here. The account list is filled later, and FillTrdAcc() then
        // selects the account with this id.
        FShownTrdAccID = deal->TrdAccID;
        OpeningYield->setText(OrderDlgQ(FloatToSpacedStr(double(deal->Dohod), 4) + " %"));
        return;
    }
    // A record that is neither a deal nor an order of this family leaves the controls as they are.
    const auto* order = dynamic_cast<const TIntOrder*>(&record);
    if (!order)
        return;
    Binding().ToControls(record);
    KindBinding(record).ToControls(record);
    FShownTrdAccID = order->TrdAccID;
}

// Reads the controls into the order, first the common fields and then those of its kind. The first
// field that cannot be read is reported to the user and ends the work with false; fields read
// before it may already be in the order, so a caller must discard it then.
bool TOrderDlg::FillOrder(TItem& order)
{
    TOptionBinding::TFault unread;
    if (!Binding().FromControls(order, unread) || !KindBinding(order).FromControls(order, unread)) {
        unread.Tell();
        return false;
    }
    const int index = TrdAcc->currentIndex();
    // The combo box and TrdAccList run in the same order, so one index serves both. With the list
    // hidden or nothing chosen the order keeps the account id it came with.
    if (!TrdAcc->isHidden() && index >= 0 && size_t(index) < TrdAccList.size())
        static_cast<TOrder&>(order).TrdAccID = TrdAccList[size_t(index)]->ID();
    return true;
}

// isHidden() tells what was asked for this widget alone; isVisible() would be false as long as the
// dialog itself is not on the screen.
bool TOrderDlg::DateShown() const { return !Day->isHidden(); }

// ---- set-up ----------------------------------------------------------------------------

void TOrderDlg::Setup()
{
    // Prepares every control for the instrument, the mode and the order type. Needs pInstrument
    // set, and raises when its sector or market is missing. Later steps deliberately override
    // earlier ones: the record's values come first, then the presets, then the rules for the
    // trading state, and at the end TypeChanged() once more.
    TInstrument& in = *pInstrument;
    const uint8_t state = in.Status;
    DisclMemo->setHidden(in.Flags[ifShowDiscl] == 0);
    avt->setHidden(!(IsRootUser() && Session().IsTestSystem));
    // A hidden box must not keep a tick from an earlier use of the dialog.
    if (avt->isHidden())
        avt->setChecked(false);
    Period11->setEnabled(in.Params.Dohod != 0);
    // The allotment calculator.
    const bool calc = Mode == 0 && IsRootUser() && state == 23;
    for (QWidget* w : std::initializer_list<QWidget*>{TQuantity, TVolume, RealVol, TRealVol, LRealVol, AverPrice,
                                                      L_TQuantity, L_TVolume, L_RealVol, L_TRealVol,
                                                      L_LRealVol, L_AverPrice})
        w->setHidden(!calc);
    if (calc) {
        for (QLineEdit* e : {TQuantity, TVolume, RealVol, TRealVol, LRealVol, AverPrice})
            e->clear();
        l_attention->hide();
        l_att_txt->hide();
    }
    // The contract volume is typed only when the calculator works from it; VolContrChange() checks
    // this same read-only mark.
    VolContr->setReadOnly(!calc);
    L_VolContr->setText(calc ? QString::fromUtf8("Объем:") : OrderDlgQS(233) + QStringLiteral(":"));
    // The calculator was built on the object in FAllotInstr, so it goes first and never outlives
    // what it refers to.
    FAllot.reset();
    FAllotInstr.reset();
    if (calc) {
        FAllotInstr = std::make_unique<TInstrAllot>(in);
        FAllot = std::make_unique<TAllotCalc>(*FAllotInstr);
        FAllot->Setup();
    }
    Razdel->hide();
    Razdel->setEnabled(true);
    if (OrdObjType == TTrdOrder::kObjType)
        Price->setText(QStringLiteral("0"));
    // Only a new order or a modification can be typed into. Every other use disables the whole
    // panel and hides Button1.
    const bool editable = Mode == 0 || ModifyMode;
    Panel2->setEnabled(editable);
    Button1->setHidden(!editable);
    setStyleSheet(editable ? QString() : Mode == 1 ? QStringLiteral("QDialog#OrderDlg { background: #0000ff; }")
                                                   : QStringLiteral("QDialog#OrderDlg { background: #808000; }"));
    if (Mode == 0)
        OpeningYield->clear();
    Instrument->setText(OrderDlgQ(in.Name()));
    for (QCheckBox* b : {TotalVolumeOnly, OnePriceOnly, ClearRest})
        b->setChecked(false);
    Type->setEnabled(!Edited());
    Direction->setEnabled(!Edited());
    Fields->SetInstrument(pInstrument);
    Fields->SetEditedOrder(Edited());
    // This sets OrdObjType and pCurOrder from the chosen type, and ShowOrder() below needs
    // pCurOrder.
    TypeChanged();
    TotalVolumeOnlyClick();
    // Outside mode 0 the controls keep what the caller has shown, as ShowDeal() does. This also
    // sets FShownTrdAccID, which FillTrdAcc() reads, so it has to come before that call.
    if (Mode == 0)
        ShowOrder(*pCurOrder);
    FillTrdAcc();
    L_Price->setText(OrderDlgQS(464));
    // Presets apply only to a new order without a source record, and after ShowOrder() so that
    // they replace the prototype's values.
    if (Mode == 0 && !Item)
        ApplyPresets();
    if (Mode == 0 && TransitID)
        Tran->setText(OrderDlgQ(IntToSpacedStr(int(TransitID))));
    // Runs after the presets because the colours, the leg captions and the button text depend on
    // the direction they may have set.
    DirectionClick();
    for (QWidget* w : std::initializer_list<QWidget*>{TrdAcc, Direction, Type, MM, Razdel})
        w->setEnabled(!ModifyMode);
    // Replaces the buy or sell caption that DirectionClick() has just given the button.
    if (ModifyMode)
        Button1->setText(OrderDlgQS(158));
    OrderDlgSetShown({restVolume, restVolContr, L_restVolume}, Edited());
    // TQuantity is bound to the order's RestQuantity, so its text is the rest to show.
    if (Edited())
        restVolume->setText(TQuantity->text());
    setWindowTitle(OrderDlgQS(Mode == 0 ? 434 : Mode == 1 ? 435 : 477));
    L_TrdAcc->setText(OrderDlgQS(65));
    Direction->setTitle(OrderDlgQS(457));
    const auto dirs = Direction->findChildren<QAbstractButton*>();
    for (int i = 0; i < dirs.size() && i < 2; ++i)
        dirs[i]->setText(OrderDlgQS(458 + i));
    Type->setTitle(OrderDlgQS(460));
    const auto types = Type->findChildren<QAbstractButton*>();
    for (int i = 0; i < types.size() && i < 2; ++i)
        types[i]->setText(OrderDlgQS(462 + i));
    MM->setText(OrderDlgQS(461));
    L_OpeningYield->setText(OrderDlgQS(348) + QStringLiteral(", %:"));
    TotalVolumeOnly->setText(OrderDlgQS(468));
    OnePriceOnly->setText(OrderDlgQS(469));
    ClearRest->setText(OrderDlgQS(470));
    L_ExpTime->setText(OrderDlgQS(563));
    L_ExpDate->setText(OrderDlgQS(564));
    OrderDlgSetShown({OpeningYield, L_OpeningYield}, in.Params.Dohod != 0 && OrdObjType == TLimOrder::kObjType);
    Fields->PriceChange();
    Fields->VolumeChange();
    Fields->HiddenChange();
    TSector& sector = SectorOrRaise("Setup()");
    OrderDlgSetShown({VolContr, L_VolContr}, sector.Params.VolContrExists != 0 && sector.SwopChk == 0);
    const bool preliminary = state == 11 || state == 12;
    // In these states the price is not free: it comes from the instrument's first quote line and
    // is locked. Without such a line the text already in the field remains.
    if (preliminary) {
        if (TItem* line = in.FindQuot(0, true))
            Price->setText(OrderDlgQ(in.PriceText(line->Price())));
        Price->setEnabled(false);
        OrderDlgSetShown({Type, VolContr, L_VolContr, L_ExpDate, Day, Month, Year, L_Point1, L_Point2}, false);
    } else {
        Price->setEnabled(true);
        // The date is shown here without regard to the order type; the later TypeChanged() hides
        // it again through ExpiryRule() where it does not apply.
        OrderDlgSetShown({Type, L_ExpDate, Day, Month, Year, L_Point1, L_Point2}, true);
    }
    OrderDlgSetShown({L_ExpTime, L_Semicolon, Hours, Minutes}, false);
    OrderDlgSetShown({Price, L_Price}, state != 12);
    // In state 12 Button4 and Button5 take the place of the ordinary button.
    Button1->setHidden(state == 12 || !editable);
    OrderDlgSetShown({Button4, Button5}, state == 12);
    // A disabled field cannot take the focus, so in the preliminary states typing starts in the
    // volume.
    if (Mode == 0)
        (Price->isEnabled() ? Price : Volume)->setFocus();
    Fields->PriceEnter();
    // The indexed nominal is the bond's nominal times the index coefficient: 1000 at a coefficient
    // of 1.25 shows as 1250 with 2 decimals. It is shown only with a base rate above 0.
    const bool indexed = in.BaseRate() > 0;
    OrderDlgSetShown({IndNom, L_IndNom}, indexed);
    if (indexed)
        IndNom->setText(OrderDlgQ(FloatToSpacedStr(in.Bond().Nominal * in.IndexCoeff(), 2)));
    // The second run is needed because the lines above showed the price, the type and the date
    // whatever the order type. It hides those that do not belong to it, and for a market order
    // sets the price back to 0.
    TypeChanged();
    // A transit's date is filled in only where the date fields are still shown after the rules
    // above.
    if (DateShown() && TransitDate && TransitID) {
        const auto two = [](int n) { return (n < 10 ? QStringLiteral("0") : QString()) + QString::number(n); };
        // The year is in the upper 16 bits, the month and the day in one byte each. Single digits
        // get a leading zero, so a month byte of 3 shows as 03.
        Year->setText(QString::number(TransitDate >> 16));
        Month->setText(two((TransitDate >> 8) & 0xFF));
        Day->setText(two(TransitDate & 0xFF));
    }
    const bool swap = sector.SwopChk != 0;
    OrderDlgSetShown({Kurs1_label, Kurs2_label, Vol1_label, Vol2_label, TOD_label, TOM_SPT_label, TOD_Price,
              TOM_SPT_Price, TOD_Volume, TOM_SPT_Volume},
             swap);
    if (swap) {
        for (QLineEdit* e : {TOD_Price, TOD_Volume, TOM_SPT_Volume})
            e->setText(QStringLiteral("0"));
        // The first leg's price starts from the average price of the instrument with that name. If
        // none is listed, the 0 set above stays.
        const std::string firstLeg = SwapLegs(in.Name()).FirstLegName;
        for (TInstrument* other : AllInstruments())
            if (other->Name() == firstLeg) {
                TOD_Price->setText(OrderDlgQ(FloatToSpacedStr(other->AverPrice, 2)));
                break;
            }
    }
    // Done last, once the captions and the set of shown rows are final.
    HoldLabelWidths();
    adjustSize();
}

void TOrderDlg::ApplyPresets()
{
    TInstrument& in = *pInstrument;
    // A quote line takes precedence: it supplies direction, price and quantity, and the single
    // presets below are then not looked at.
    if (auto* line = dynamic_cast<TQuot*>(pQuot)) {
        int dir = TInstrument::IsFrankAuction(in.Status) ? PresetDir : line->IsBuy() ? 1 : 0;
        // When the instrument bars the side found, the other one is taken.
        if (BuyDenied(in) && dir == 0)
            dir = 1;
        else if (SellDenied(in) && dir != 0)
            dir = 0;
        Direction->SetItemIndex(dir);
        std::string price;
        if (const TColumnRef column = line->FindCol(44))
            price = column->Contents();
        // Only the leading number is wanted. In "101.25 [99.50]" the bracket is at position 7, and
        // taking 6 characters also drops the blank before it, leaving "101.25"; "12.5%" becomes
        // "12.5".
        if (const size_t bracket = price.find('['); bracket != std::string::npos)
            price = price.substr(0, bracket > 0 ? bracket - 1 : 0);
        else if (const size_t percent = price.find('%'); percent != std::string::npos)
            price = price.substr(0, percent);
        Price->setText(OrderDlgQ(price));
        Volume->setText(OrderDlgQ(IntToSpacedStr(int(line->OneSideQty()))));
        return;
    }
    // Here -1 means no direction yet, and a value outside -1 to 1 leaves the control alone. With
    // selling barred, -1 turns into 0 just as 1 does.
    if (PresetDir >= -1 && PresetDir <= 1) {
        int dir = PresetDir;
        if (dir == 0 && BuyDenied(in))
            dir = 1;
        else if (dir != 0 && SellDenied(in))
            dir = 0;
        Direction->SetItemIndex(dir);
    }
    // A price or quantity of 0 counts as not preset.
    if (PresetPrice != 0)
        Price->setText(OrderDlgQ(in.PriceText(PresetPrice)));
    if (PresetQty != 0)
        Volume->setText(OrderDlgQ(IntToSpacedStr(int(PresetQty))));
}

// Makes the chosen type take effect: it picks the prototype and the object type, shows the fields
// that type has, then passes the type to the field rules and the expiry rule. It may run without
// an instrument, which counts as state 0 with no yield.
void TOrderDlg::TypeChanged()
{
    const int type = Type->ItemIndex();
    const uint8_t state = pInstrument ? pInstrument->Status : 0;
    const bool dohod = pInstrument && pInstrument->Params.Dohod != 0;
    if (type == 1) {
        OrdObjType = TTrdOrder::kObjType;
        pCurOrder = pTrdOrder;
        OrderDlgSetShown({TrdAcc, L_TrdAcc}, true);
        OrderDlgSetShown({Price, L_Price, Hidden, L_Hidden, OpeningYield, L_OpeningYield}, false);
        // The execution options appear in states 3 and 27, and for an edited order in any state.
        const bool flags = Edited() || state == 3 || state == 27;
        OrderDlgSetShown({ClearRest, OnePriceOnly, TotalVolumeOnly}, flags);
        // A market order has no price of its own, so the text of an earlier limit order must not
        // remain in the hidden field.
        Price->setText(QStringLiteral("0"));
        VolContr->setText(QStringLiteral("0"));
        ud_price->hide();
    } else if (type == 0) {
        OrdObjType = TLimOrder::kObjType;
        pCurOrder = pLimOrder;
        OrderDlgSetShown({TrdAcc, L_TrdAcc}, true);
        // Additional orders keep the price of the first quote line, hidden.
        OrderDlgSetShown({Price, L_Price}, state != 12);
        // A hidden quantity needs state 3 or 27 and an instrument that permits it.
        const bool hidden = (state == 3 || state == 27) && pInstrument && pInstrument->Params.HiddenQtyEnabled;
        OrderDlgSetShown({Hidden, L_Hidden}, hidden);
        OrderDlgSetShown({ClearRest, OnePriceOnly, TotalVolumeOnly}, false);
        OrderDlgSetShown({OpeningYield, L_OpeningYield}, dohod);
        ud_price->show();
    } else {
        // A type control with nothing chosen, index -1, also ends here.
        throw Exception("Wrong ItemIndex in TOrderDlg::TypeChanged()");
    }
    Fields->SetMarketOrder(type == 1);
    ExpiryRule();
}

void TOrderDlg::TotalVolumeOnlyClick()
{
    // The three options form a chain: ticking TotalVolumeOnly disables OnePriceOnly, and ClearRest
    // is available only while OnePriceOnly is both enabled and ticked. Each handler therefore
    // calls the next one down.
    OnePriceOnly->setEnabled(!TotalVolumeOnly->isChecked());
    OnePriceOnlyClick();
}

void TOrderDlg::OnePriceOnlyClick()
{
    ClearRest->setEnabled(OnePriceOnly->isEnabled() && OnePriceOnly->isChecked());
}

void TOrderDlg::ExpiryRule()
{
    // Time and date exclude each other for a limit order: a typed time hides the date, and a typed
    // date leaves the time off. With both empty a new order is offered both, an edited one
    // neither. A market order has no expiry at all.
    bool dateShown = false, timeEnabled = false;
    if (Type->ItemIndex() == 0) {
        if (!Hours->text().isEmpty() || !Minutes->text().isEmpty()) {
            timeEnabled = true;
        } else if (!Year->text().isEmpty() || !Month->text().isEmpty() || !Day->text().isEmpty()) {
            dateShown = true;
        } else {
            dateShown = timeEnabled = !Edited();
        }
    }
    // An instrument that does not keep orders for the next trade has no expiry date to offer.
    dateShown = dateShown && pInstrument && pInstrument->Params.SaveOrderForNextTrade;
    const uint8_t state = pInstrument ? pInstrument->Status : 0;
    // The preliminary states keep the date hidden whatever is typed.
    if (state != 11 && state != 12)
        OrderDlgSetShown({L_ExpDate, L_Point1, L_Point2, Day, Month, Year}, dateShown);
    if (timeEnabled)
        Hours->setEnabled(!Edited());
    for (QLineEdit* e : {Minutes, Month, Year})
        e->setEnabled(!Edited());
    Day->setEnabled(!Edited() && dateShown);
    if (Mode == 0) {
        // While a new order is typed, the second digit of the hours, the day or the month moves
        // the focus on to the next field.
        QWidget* focus = QApplication::focusWidget();
        if (focus == Hours && Hours->text().size() > 1)
            Minutes->setFocus();
        else if (focus == Day && Day->text().size() > 1)
            Month->setFocus();
        else if (focus == Month && Month->text().size() > 1)
            Year->setFocus();
    }
}

void TOrderDlg::FillTrdAcc()
{
    // Signals are held back so that clearing and refilling the list does not run TrdAccChange()
    // against a half-filled TrdAccList. This is why the market-maker rule is applied again at the
    // end.
    TrdAcc->blockSignals(true);
    TrdAcc->clear();
    TrdAccList.clear();
    // Called only for its check: without a sector it raises, and after it pInstrument can be used.
    SectorOrRaise("FillTrdAcc()");
    auto* market = dynamic_cast<TMarket*>(pInstrument->Market());
    if (!market)
        throw Exception("NULL pMarket in TOrderDlg::FillTrdAcc()");
    // A new order from a transit takes the transit's account; a shown
    // record, its own.
    const uint32_t trdAccId = Mode == 0 && TransitID ? TransitTrdAccID : FShownTrdAccID;
    // An ordinary new order, with neither a source record nor a transit, gets 0 here, so no
    // account is proposed from an earlier one.
    const uint32_t select = Item || TransitID ? trdAccId : 0;
    int selected = -1;
    if (TItemGroup* accounts = TItemGroup::Find(TTrdAcc::kGID)) {
        for (int i = 0; i < accounts->GetCount(); ++i) {
            auto* account = dynamic_cast<TTrdAcc*>(accounts->Item(i));
            if (!account || int(account->MarketType) != market->MarketType())
                continue;
            TrdAcc->addItem(OrderDlgQ(account->Name()));
            TrdAccList.push_back(account);
            // A record shown in mode 1 or 2 selects its account even when select is 0, as for a
            // deal, where Item is null.
            if ((select && account->ID() == select) || ((Mode == 1 || Mode == 2) && account->ID() == trdAccId))
                selected = int(TrdAccList.size()) - 1;
        }
    }
    // A single account leaves no choice and is selected whatever id was asked for.
    if (TrdAccList.size() == 1)
        selected = 0;
    TrdAcc->setCurrentIndex(selected);
    TrdAcc->blockSignals(false);
    // The market-maker rule.
    const int index = TrdAcc->currentIndex();
    auto* chosen = index >= 0 ? static_cast<TTrdAcc*>(TrdAccList[size_t(index)]) : nullptr;
    // An account whose orders need confirmation cannot carry the market-maker mark, so the tick is
    // removed and locked.
    if (chosen && chosen->ReqConfirm) {
        MM->setEnabled(false);
        MM->setChecked(false);
    } else {
        MM->setEnabled(true);
    }
}

// Applies the chosen direction to everything that depends on it: colours, swap leg captions, the
// Razdel choice and the button text. A swap's second leg runs against the first, so buying labels
// the first leg as a purchase and the second as a sale.
void TOrderDlg::DirectionClick()
{
    TSector& sector = SectorOrRaise("DirectionClick()");
    auto* market = dynamic_cast<TMarket*>(pInstrument->Market());
    if (!market)
        throw Exception("NULL pMarket in TOrderDlg::DirectionClick()");
    const QString code = OrderDlgQ(pInstrument->ExtCode).left(7);
    const TSwapLegs legs = SwapLegs(pInstrument->Name());
    const QString first = code + OrderDlgQ(legs.First), second = code + OrderDlgQ(legs.Second);
    const int dir = Direction->ItemIndex();
    if (dir == 0) {
        FColor = kOrderDlgGreen;
        // Razdel is a choice for selling only, so buying hides it and puts it back to 0.
        Razdel->hide();
        Razdel->SetItemIndex(0);
        TOD_label->setText(first + QString::fromUtf8(", Покупка"));
        TOM_SPT_label->setText(second + QString::fromUtf8(", Продажа"));
        Button1->setText(OrderDlgQS(675));
    } else if (dir == 1) {
        FColor = kOrderDlgRed;
        // A sale offers Razdel only on a market with Stock set.
        Razdel->setHidden(market->Stock == 0);
        TOD_label->setText(first + QString::fromUtf8(", Продажа"));
        TOM_SPT_label->setText(second + QString::fromUtf8(", Покупка"));
        // In such a sector the choice is not the user's: state 27 gives 1, any other state 0, and
        // the control is locked.
        if (sector.SpecTChk) {
            Razdel->SetItemIndex(pInstrument->Status == 27 ? 1 : 0);
            Razdel->setEnabled(false);
        }
        Button1->setText(OrderDlgQS(676));
    } else {
        // No direction yet: the button names none, whatever the last order was.
        FColor = 0;
        Button1->setText(QStringLiteral("OK"));
    }
    const QString color = FColor ? ColorOf(FColor).name() : QString();
    // With no direction the style is emptied, which removes the colour of an earlier one.
    for (QLineEdit* e : {Price, Volume, Hidden})
        e->setStyleSheet(FColor ? QStringLiteral("QLineEdit { color: %1; }").arg(color) : QString());
    Instrument->setStyleSheet(FColor ? QStringLiteral("QLabel { color: white; background-color: %1; }").arg(color)
                                     : QStringLiteral("QLabel { color: white; background-color: gray; }"));
    Fields->RecheckPrice();
}

void TOrderDlg::TrdAccChange()
{
    const int index = TrdAcc->currentIndex();
    // The index is checked against TrdAccList as well, so an empty or unmatched list means no
    // account instead of a read past its end.
    auto* chosen = index >= 0 && size_t(index) < TrdAccList.size() ? static_cast<TTrdAcc*>(TrdAccList[size_t(index)])
                                                                     : nullptr;
    if (chosen && chosen->ReqConfirm) {
        MM->setEnabled(false);
        MM->setChecked(false);
    } else {
        MM->setEnabled(true);
    }
    // The price is checked again only for a real choice in a visible list.
    if (!TrdAcc->isHidden() && chosen)
        Fields->RecheckPrice();
}

void TOrderDlg::TrdAccKeyPress(const QString& typed)
{
    // Characters add up until the focus changes: typing 2 and then 5 looks for "2" and then for
    // "25". They are converted because the names are compared as code page 1251 bytes, so upper
    // and lower case differ.
    TypeAhead += codepage::ToCp1251(typed);
    // The text may stand anywhere in the name, and the first account containing it wins. Without a
    // match the present choice stays, and the typed text is kept.
    for (size_t i = 0; i < TrdAccList.size(); ++i)
        if (TrdAccList[i]->Name().find(TypeAhead) != std::string::npos) {
            TrdAcc->setCurrentIndex(int(i));
            return;
        }
}

// ---- the allotment calculator -----------------------------------------------------------

void TOrderDlg::ShowAllot(const TAllotFields& f)
{
    const std::pair<const std::optional<std::string>*, QLineEdit*> fields[] = {
        {&f.TVolume, TVolume}, {&f.Volume, Volume},     {&f.TQuantity, TQuantity}, {&f.AverPrice, AverPrice},
        {&f.RealVol, RealVol}, {&f.TRealVol, TRealVol}, {&f.LRealVol, LRealVol}};
    // A value the calculator left empty does not touch its field. setText() does not raise
    // textEdited, so writing TQuantity here does not start TQuantityChange() in turn.
    for (const auto& [value, edit] : fields)
        if (*value)
            edit->setText(OrderDlgQ(**value));
}

void TOrderDlg::VolContrChange()
{
    // Works only while the calculator is on and the field may be typed in. The volume typed here
    // is then turned into quantities from the instrument's orders, the price, the server time and
    // the schedule commands.
    if (!CalculatorOn() || VolContr->isReadOnly())
        return;
    std::vector<TAllotOrder> orders;
    for (TOrder* order : OrderList()) {
        const int16_t type = order->ObjType();
        // Only limit and market orders of this very instrument take part in the calculation.
        if (order->Instrument() != pInstrument || (type != TLimOrder::kObjType && type != TTrdOrder::kObjType))
            continue;
        orders.push_back({order, type == TTrdOrder::kObjType, order->ConfOk(), order->FPrice,
                          int32_t(order->RestQuantity), order->VolContr});
    }
    TItem* sector = pInstrument->Sector();
    const auto result = FAllot->Calculate(TextToFloat(codepage::ToCp1251(VolContr->text())),
                                          TextToFloat(codepage::ToCp1251(Price->text())), pInstrument->Status,
                                          pInstrument->ID(), sector ? sector->ID() : 0, Session().ServerTime,
                                          TCommand::List(), orders);
    // When the calculation has no result, the fields keep their earlier values.
    if (result)
        ShowAllot(*result);
}

// Handed to the field rules in the constructor as their calculator. It starts from the typed
// quantity, where VolContrChange() starts from the money volume.
void TOrderDlg::QuantityRecalc()
{
    if (CalculatorOn())
        ShowAllot(FAllot->FromQuantity(TextToInt(codepage::ToCp1251(Volume->text())),
                                       TextToFloat(codepage::ToCp1251(Price->text())),
                                       TextToInt(codepage::ToCp1251(TQuantity->text()))));
}

// A typed total quantity refreshes only the values RealVolumes() derives from it.
void TOrderDlg::TQuantityChange()
{
    if (CalculatorOn())
        ShowAllot(FAllot->RealVolumes(TextToInt(codepage::ToCp1251(TQuantity->text()))));
}

// ---- form events -------------------------------------------------------------------

bool TOrderDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == TrdAcc) {
        // Each visit to the account list starts a new search, so characters typed earlier are
        // forgotten on entering and on leaving.
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)
            TypeAhead.clear();
        if (event->type() == QEvent::KeyPress) {
            const QString typed = static_cast<QKeyEvent*>(event)->text();
            // Keys without a printable character, such as the arrows, pass on to the combo box and
            // work as usual.
            if (!typed.isEmpty() && typed.at(0).isPrint()) {
                TrdAccKeyPress(typed);
                // The combo box's own search would pick another account.
                return true;
            }
        }
    }
    return TDlg::eventFilter(watched, event);
}

void TOrderDlg::showEvent(QShowEvent* event)
{
    TDlg::showEvent(event);
    // Kept on the screen, from the stored position.
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect full = screen->geometry();
        const int caption = style()->pixelMetric(QStyle::PM_TitleBarHeight);
        int top = FTop, left = FLeft;
        // The lowest allowed top keeps the frame within the screen plus one caption height: with a
        // screen of 1080, a caption of 30 and a frame of 700 it is 410. Negative results, as from
        // a window larger than the screen, become 0 below.
        if (top > full.height() + caption - frameGeometry().height())
            top = full.height() + caption - frameGeometry().height();
        if (left > full.width() - frameGeometry().width())
            left = full.width() - frameGeometry().width();
        move(std::max(left, 0), std::max(top, 0));
    }
}

void TOrderDlg::hideEvent(QHideEvent* event)
{
    // pos() includes the window frame, as move() does, so the window comes back to the same place
    // when showEvent() uses these values.
    FTop = pos().y();
    FLeft = pos().x();
    Closed = true;
    TDlg::hideEvent(event);
}

void TOrderDlg::closeEvent(QCloseEvent* event)
{
    Closed = true;
    TDlg::closeEvent(event);
}

void TOrderDlg::changeEvent(QEvent* event)
{
    // The window system may tell of the activation after the dialog was
    // hidden again: a hidden dialog stays closed, or a refused order would
    // never be entered again.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && isVisible()) {
        Closed = false;
        // Coming back to a new order puts the user in the price field and runs the price rule
        // again on the text it holds.
        if (!Price->isHidden() && Mode == 0) {
            Price->setFocus();
            Fields->PriceChange();
        }
    }
    TDlg::changeEvent(event);
}
