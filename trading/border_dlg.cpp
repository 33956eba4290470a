#include "trading/border_dlg.h"
#include "ui/common/qt_controls.h"

#include "core/log/msgbox.h"
#include "core/model/item_group.h"
#include "core/model/main_board.h"
#include "core/model/session_values.h"
#include "core/texts/texts.h"
#include "core/values/fix.h"
#include "core/wire/letter.h"
#include "core/wire/mask.h"
#include "platform/exception.h"
#include "records/accounts/trd_acc.h"
#include "records/instrument/instrument.h"
#include "records/market/market.h"
#include "records/ntrade/ntrade.h"
#include "records/orders/order.h"
#include "records/orders/order_dlg_controls.h"
#include "settings/vars.h"
#include "trading/conf_border_dlg.h"
#include "trading/logic/border_calc.h"
#include "trading/transit_dlg_text.h"
#include "ui/common/radio_group.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace transit_text;

namespace {

constexpr int kSellText = 235, kBuyText = 234, kYieldText = 348, kTrdAccText = 65, kExpTimeText = 563,
              kExpDateText = 564, kPropertiesText = 435, kDutyText = 461, kPriceText = 464, kQuantityText = 465,
              kVolumeText = 233, kBadPrice = 722, kBadYield = 727;

QString QS(int n) { return Q(Str(n)); }
double value(const QLineEdit* e) { return TextToFloat(Text(e)); }
int whole(const QLineEdit* e) { return TextToInt(NoBlanks(Text(e))); }

TRadioGroup* radio(QWidget* parent, const char* title, std::initializer_list<const char*> items)
{
    auto* r = new TRadioGroup(parent);
    r->setTitle(QString::fromUtf8(title));
    for (const char* item : items)
        r->AddItem(QString::fromUtf8(item));
    return r;
}

// Runs the handler whenever one of the group's buttons is chosen.
template <class F>
void onChoice(TRadioGroup* group, QObject* receiver, F handler)
{
    for (QRadioButton* b : group->findChildren<QRadioButton*>())
        QObject::connect(b, &QRadioButton::toggled, receiver, [handler](bool on) {
            if (on)
                handler();
        });
}

} // namespace

TBOrderDlg::TBOrderDlg(QWidget* owner) : TDlg(owner)
{
    FProto = dynamic_cast<TBLimOrder*>(TItemReg::FindProto(TBLimOrder::kObjType));
    if (!FProto)
        throw Exception("NULL pLimOrder in TBOrderDlg constructor");
    setObjectName(QStringLiteral("BOrderDlg"));
    QWidget* p = Panel2;
    Instrument = new QLabel(p);
    Instrument->setAutoFillBackground(true);
    Instrument->setAlignment(Qt::AlignCenter);
    Instrument->setStyleSheet(QStringLiteral("background: palette(highlight); color: white; padding: 4px;"));
    QFont bold = Instrument->font();
    bold.setBold(true);
    bold.setPointSize(bold.pointSize() + 2);
    Instrument->setFont(bold);

    auto side = [p](QGroupBox*& box, QLineEdit*& price, QLineEdit*& yield, QLineEdit*& volume,
                    QLineEdit*& volContr, QComboBox*& account, QLabel*& lPrice, QLabel*& lYield,
                    QLabel*& lQuantity, QLabel*& lAccount) {
        box = new QGroupBox(p);
        price = new QLineEdit(box);
        yield = new QLineEdit(box);
        yield->setFocusPolicy(Qt::ClickFocus); // skipped by the Tab key
        volume = new QLineEdit(box);
        volContr = new QLineEdit(box);
        volContr->setReadOnly(true);
        account = new QComboBox(box);
        lPrice = new QLabel(box);
        lYield = new QLabel(box);
        lQuantity = new QLabel(box);
        lAccount = new QLabel(box);
        auto* grid = new QGridLayout(box);
        grid->addWidget(lPrice, 0, 0);
        grid->addWidget(price, 0, 1);
        grid->addWidget(lYield, 1, 0);
        grid->addWidget(yield, 1, 1);
        grid->addWidget(lQuantity, 2, 0);
        grid->addWidget(volume, 2, 1);
        grid->addWidget(new QLabel(QString::fromUtf8("Объём:"), box), 3, 0);
        grid->addWidget(volContr, 3, 1);
        grid->addWidget(lAccount, 4, 0);
        grid->addWidget(account, 4, 1);
        for (QLabel* l : {lPrice, lQuantity})
            l->setMinimumWidth(l->fontMetrics().horizontalAdvance(QStringLiteral("Количество: 000 000 000")));
    };
    side(GroupBox1, Price, OpeningYield, Volume, VolContr, TrdAcc, L_Price, L_OpeningYield, L_Quantity, L_TrdAcc);
    side(GroupBox2, BPrice, BOpeningYield, BVolume, BVolContr, BTrdAcc, L_BPrice, L_BOpeningYield, L_BQuantity,
         L_BTrdAcc);

    auto* spread = new QGroupBox(p);
    Spred = new QLineEdit(spread);
    Sp1 = new QRadioButton(QString::fromUtf8("Спред"), spread);
    Sp2 = new QRadioButton(QString::fromUtf8("Спред, YTM"), spread);
    Sp3 = new QRadioButton(QString::fromUtf8("Спред, %"), spread);
    Sp1->setChecked(true);
    auto* spreadRow = new QHBoxLayout(spread);
    spreadRow->addWidget(Spred);
    for (QRadioButton* b : {Sp1, Sp2, Sp3})
        spreadRow->addWidget(b);

    Period = radio(p, "Периодичность", {"Не устанавливать", "Устанавливать ежедневно"});
    Period->SetItemIndex(0);
    Period1 = radio(p, "Устанавливать периодично заявки", {"в указанных ценах", "в указанных доходностях"});
    Razdel = radio(p, "Раздел счета депо:", {"Основной раздел", "Первичное размещение"});
    MO = radio(p, "MO", {"not MO", "MO"});
    MO->hide();
    Direction = radio(p, "", {"Buy", "Sell"});
    Direction->SetItemIndex(1);
    Direction->hide();
    Tran = new QLineEdit(QStringLiteral("0"), p);
    Tran->hide();
    MM = new QCheckBox(p);

    Hours = new QLineEdit(p);
    Minutes = new QLineEdit(p);
    Day = new QLineEdit(p);
    Month = new QLineEdit(p);
    Year = new QLineEdit(p);
    L_ExpTime = new QLabel(p);
    L_ExpDate = new QLabel(p);
    L_Point1 = new QLabel(QStringLiteral("."), p);
    L_Point2 = new QLabel(QStringLiteral("."), p);
    for (QLineEdit* e : {Hours, Minutes, Day, Month})
        e->setFixedWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("0000")) + 12);
    Year->setFixedWidth(Year->fontMetrics().horizontalAdvance(QStringLiteral("000000")) + 12);
    auto* expiry = new QHBoxLayout;
    expiry->addWidget(L_ExpTime);
    expiry->addWidget(Hours);
    expiry->addWidget(new QLabel(QStringLiteral(":"), p));
    expiry->addWidget(Minutes);
    expiry->addSpacing(16);
    expiry->addWidget(L_ExpDate);
    expiry->addWidget(Day);
    expiry->addWidget(L_Point1);
    expiry->addWidget(Month);
    expiry->addWidget(L_Point2);
    expiry->addWidget(Year);
    expiry->addStretch();

    auto* sides = new QHBoxLayout;
    sides->addWidget(GroupBox1);
    sides->addWidget(GroupBox2);
    auto* periods = new QHBoxLayout;
    periods->addWidget(Period);
    periods->addWidget(Period1);
    periods->addWidget(Razdel);
    auto* all = new QVBoxLayout(p);
    all->addWidget(Instrument);
    all->addLayout(sides);
    all->addWidget(spread);
    all->addLayout(periods);
    all->addLayout(expiry);
    all->addWidget(MM);

    // Named as the form names them: the test drive sets them by name.
    for (auto [w, name] : std::initializer_list<std::pair<QWidget*, const char*>>{
             {Price, "Price"},
             {BPrice, "BPrice"},
             {OpeningYield, "OpeningYield"},
             {BOpeningYield, "BOpeningYield"},
             {Volume, "Volume"},
             {BVolume, "BVolume"},
             {VolContr, "VolContr"},
             {BVolContr, "BVolContr"},
             {TrdAcc, "TrdAcc"},
             {BTrdAcc, "BTrdAcc"},
             {Spred, "Spred"},
             {Sp1, "Sp1"},
             {Sp2, "Sp2"},
             {Sp3, "Sp3"},
             {Period, "Period"},
             {Period1, "Period1"},
             {Razdel, "Razdel"},
             {MM, "MM"},
             {Hours, "Hours"},
             {Minutes, "Minutes"},
             {Day, "Day"},
             {Month, "Month"},
             {Year, "Year"}})
        w->setObjectName(QString::fromLatin1(name));
    ConfBOrder = new TConfBOrderDlg(this);

    // The periodic order's options are bound to these controls.
    TBOrderDlgControls& c = BOrderDlgControls();
    ClaimSlot(c.Direction, Direction);
    ClaimSlot(c.Price, Price);
    ClaimSlot(c.Volume, Volume);
    ClaimSlot(c.VolContr, VolContr);
    ClaimSlot(c.Tran, Tran);
    ClaimSlot(c.Razdel, Razdel);
    ClaimSlot(c.MO, MO);
    ClaimSlot(c.Hours, Hours);
    ClaimSlot(c.Minutes, Minutes);
    ClaimSlot(c.Day, Day);
    ClaimSlot(c.Month, Month);
    ClaimSlot(c.Year, Year);
    ClaimSlot(c.MM, MM);
    ClaimSlot(c.Period1, Period1);
    ClaimSlot(c.BPrice, BPrice);
    ClaimSlot(c.BVolume, BVolume);
    ClaimSlot(c.BVolContr, BVolContr);
    ClaimSlot(c.Period, Period);
    ClaimSlot(c.OpeningYield, OpeningYield);
    ClaimSlot(c.BOpeningYield, BOpeningYield);

    // ---- handlers ----
    connect(Price, &QLineEdit::textChanged, this, [this] { PriceChange(); });
    connect(BPrice, &QLineEdit::textChanged, this, [this] { BPriceChange(); });
    connect(OpeningYield, &QLineEdit::textChanged, this, [this] { OpeningYieldChange(); });
    connect(BOpeningYield, &QLineEdit::textChanged, this, [this] { BOpeningYieldChange(); });
    connect(Volume, &QLineEdit::textChanged, this, [this] { VolumeChange(); });
    connect(BVolume, &QLineEdit::textChanged, this, [this] { BVolumeChange(); });
    connect(Spred, &QLineEdit::textChanged, this, [this] { SpredChange(); });
    connect(Sp1, &QRadioButton::toggled, this, [this](bool on) { if (on) ApplySpread(); });
    connect(Sp3, &QRadioButton::toggled, this, [this](bool on) { if (on) ApplySpread(); });
    connect(Sp2, &QRadioButton::toggled, this, [this](bool on) { if (on) Sp2Click(); });
    onChoice(Period, this, [this] { PeriodClick(); });
    connect(TrdAcc, &QComboBox::currentIndexChanged, this, [this] { UpdateMM(); });
    connect(BTrdAcc, &QComboBox::currentIndexChanged, this, [this] { UpdateMM(); });
    const auto exitCheck = [this](QLineEdit* e, bool minus, int strNo) {
        connect(e, &QLineEdit::editingFinished, this, [this, e, minus, strNo] {
            if (!isVisible() || !IsBadNumberText(Text(e).c_str(), true, minus))
                return;
            MsgBox(Str(strNo), "", MB_OK);
            e->setFocus();
            e->selectAll();
        });
    };
    exitCheck(Price, true, kBadPrice);
    exitCheck(BPrice, true, kBadPrice);
    exitCheck(OpeningYield, true, kBadYield);
    exitCheck(BOpeningYield, true, kBadYield);
    const auto jump = [this](QLineEdit* from, QLineEdit* to) {
        connect(from, &QLineEdit::textChanged, this, [from, to] {
            if (from->hasFocus() && from->text().size() == 2)
                to->setFocus();
        });
    };
    jump(Hours, Minutes);
    jump(Day, Month);
    jump(Month, Year);
}

TBOrderDlg::~TBOrderDlg() = default;

TSpreadMode TBOrderDlg::Mode() const
{
    return Sp2->isChecked() ? TSpreadMode::Yield : Sp3->isChecked() ? TSpreadMode::Percent : TSpreadMode::Price;
}

// ---- opening ---------------------------------------------------------------------------------

int TBOrderDlg::ShowModal(TNtrade* obligation, int modify)
{
    const int type = Session().CurUserType;
    if (type != 1 && type != 3 && type != 6 && type != 7)
        return 3;
    if (!pInstrument)
        throw Exception("NULL pInstrument in TBOrderDlg::ShowModal()");
    FProto->Assign(nullptr);
    FProto->Assign(EditedOrder);
    if (!EditedOrder)
        FProto->Assign(nullptr);
    Setup();
    if (obligation) {
        const std::string quantity = IntToSpacedStr(int(obligation->MinQty));
        Put(Volume, quantity);
        Put(BVolume, quantity);
        const struct {
            double Value;
            QRadioButton* Mode;
        } spreads[] = {{obligation->SpredPC, Sp3}, {obligation->SpredYTM, Sp2}, {obligation->Spred, Sp1}};
        for (const auto& s : spreads)
            if (s.Value != 0) {
                s.Mode->setChecked(true);
                Put(Spred, FloatToSpacedStr(s.Value, 4));
            }
    }
    for (;;) {
        MO->SetItemIndex(0);
        const int result = exec();
        if (result != 1 && result != 6 && result != 7)
            return result;
        if (Refused())
            continue;
        if (Options().ConfOrd && !Confirmed())
            continue;
        Send(modify);
        return result;
    }
}

void TBOrderDlg::Setup()
{
    FillTrdAcc();
    Instrument->setText(Q(pInstrument->Name()));
    L_ExpTime->setText(QS(kExpTimeText));
    L_ExpDate->setText(QS(kExpDateText));
    const bool yields = pInstrument->Params.Dohod != 0;
    Sp2->setVisible(yields);
    if (!EditedOrder) {
        for (QWidget* w : std::initializer_list<QWidget*>{L_ExpDate, Day, Month, Year, L_Point1, L_Point2})
            w->hide();
        for (QLineEdit* e : {Hours, Minutes, Year, Month, Day, OpeningYield, BOpeningYield, Price, BPrice, Volume,
                             BVolume, VolContr, BVolContr, Spred})
            e->clear();
        Razdel->SetItemIndex(0);
        Razdel->show();
        Razdel->setEnabled(true);
        setWindowTitle(QS(kPropertiesText));
        Sp1->setChecked(true);
        for (QWidget* w : std::initializer_list<QWidget*>{OpeningYield, L_OpeningYield, L_BOpeningYield,
                                                          BOpeningYield})
            w->setVisible(yields);
        Period->SetItemIndex(0);
        Period1->SetItemIndex(-1);
        Period1->setEnabled(false);
    }
    GroupBox1->setTitle(QS(kSellText));
    GroupBox2->setTitle(QS(kBuyText));
    for (QLabel* l : {L_TrdAcc, L_BTrdAcc})
        l->setText(QS(kTrdAccText));
    for (QLabel* l : {L_OpeningYield, L_BOpeningYield})
        l->setText(QS(kYieldText) + QStringLiteral(", %:"));
    MM->setText(QS(kDutyText));
    if (MM->isEnabled())
        MM->setChecked(true);
    UpdateBuy();
    UpdateSell();
    BVolumeChange();
    VolumeChange();
}

void TBOrderDlg::FillTrdAcc()
{
    const QSignalBlocker quietSell(TrdAcc), quietBuy(BTrdAcc);
    TrdAcc->clear();
    BTrdAcc->clear();
    FTrdAccs.clear();
    TItem* sector = pInstrument->Sector();
    if (!sector)
        throw Exception("NULL pSector in TOrderDlg::FillTrdAcc()");
    auto* market = dynamic_cast<TMarket*>(pInstrument->Market());
    if (!market)
        throw Exception("NULL pMarket in TBOrderDlg::FillTrdAcc()");
    const TBOrderDlgControls& c = BOrderDlgControls();
    int sell = -1, buy = -1;
    TItemGroup* accounts = TMainBoard::TrdAccGroup();
    for (int i = 0; accounts && i < accounts->GetCount(); ++i) {
        auto* account = dynamic_cast<TTrdAcc*>(accounts->Item(i));
        if (!account || int(account->MarketType) != market->MarketType())
            continue;
        if (account->ID() == c.TrdAccID)
            sell = int(FTrdAccs.size());
        if (account->ID() == c.BTrdAccID)
            buy = int(FTrdAccs.size());
        FTrdAccs.push_back(account);
        TrdAcc->addItem(Q(account->Name()));
        BTrdAcc->addItem(Q(account->Name()));
    }
    if (FTrdAccs.size() == 1)
        sell = buy = 0;
    TrdAcc->setCurrentIndex(sell);
    BTrdAcc->setCurrentIndex(buy);
    UpdateMM();
}

TTrdAcc* TBOrderDlg::Chosen(const QComboBox* box) const
{
    const int i = box->currentIndex();
    return i >= 0 && size_t(i) < FTrdAccs.size() ? FTrdAccs[size_t(i)] : nullptr;
}

void TBOrderDlg::UpdateMM()
{
    const TTrdAcc *sell = Chosen(TrdAcc), *buy = Chosen(BTrdAcc);
    const bool confirms = (sell && sell->ReqConfirm) || (buy && buy->ReqConfirm);
    MM->setEnabled(!confirms);
    if (confirms)
        MM->setChecked(false);
}

// ---- the sides ---------------------------------------------------------------------------------

void TBOrderDlg::Quantity(QLineEdit* volume, QLineEdit* price, QLineEdit* volContr, QLabel* label)
{
    const int quantity = whole(volume);
    label->setText(QS(kQuantityText) + Q(IntToSpacedStr(quantity)));
    const double p = value(price);
    if (p != 0 && quantity != 0 && pInstrument)
        Put(volContr, FloatToSpacedStr(pInstrument->CalcVolume(quantity, p), 2));
}

void TBOrderDlg::YieldFromPrice(QLineEdit* price, QLineEdit* yield)
{
    const double p = value(price);
    if (p != 0 && pInstrument)
        Put(yield, FloatToSpacedStr(TInstrumentCurve(*pInstrument).DohodFromPrice(p), 4));
}

void TBOrderDlg::SideUpdate(QLineEdit* price, QLineEdit* yield, QLineEdit* volume, QLineEdit* volContr,
                            QLabel* label, bool sell)
{
    const double p = value(price);
    label->setText(QS(kPriceText) + Q(FloatToShortStr(&p, false)));
    if (!yield->isHidden() && !yield->hasFocus())
        YieldFromPrice(price, yield);
    Quantity(volume, price, volContr, sell ? L_Quantity : L_BQuantity);
}

void TBOrderDlg::PriceFromYield(QLineEdit* yield, QLineEdit* price, QLineEdit* volume, QLineEdit* volContr,
                                QLabel* label)
{
    const double y = value(yield);
    if (y == 0 || !pInstrument)
        return;
    TInstrumentCurve curve(*pInstrument);
    Put(price, FloatToSpacedStr(curve.PriceFromDohod(y) - curve.AccInt(), pInstrument->VisualPrecision()));
    const double p = value(price);
    label->setText(QS(kPriceText) + Q(FloatToShortStr(&p, false)));
    Quantity(volume, price, volContr, price == Price ? L_Quantity : L_BQuantity);
}

void TBOrderDlg::UpdateSell() { SideUpdate(Price, OpeningYield, Volume, VolContr, L_Price, true); }
void TBOrderDlg::UpdateBuy() { SideUpdate(BPrice, BOpeningYield, BVolume, BVolContr, L_BPrice, false); }
void TBOrderDlg::SellPriceFromYield() { PriceFromYield(OpeningYield, Price, Volume, VolContr, L_Price); }
void TBOrderDlg::BuyPriceFromYield() { PriceFromYield(BOpeningYield, BPrice, BVolume, BVolContr, L_BPrice); }
void TBOrderDlg::SellYieldFromPrice() { YieldFromPrice(Price, OpeningYield); }
void TBOrderDlg::BuyYieldFromPrice() { YieldFromPrice(BPrice, BOpeningYield); }

void TBOrderDlg::ApplySpread()
{
    if (!pInstrument)
        return;
    const double s = value(Spred);
    const double sell = BPrice->hasFocus() || BOpeningYield->hasFocus() ? 0 : value(Price);
    const double buy = Price->hasFocus() || OpeningYield->hasFocus() ? 0 : value(BPrice);
    TInstrumentCurve curve(*pInstrument);
    const std::optional<TDerivedPrice> derived = ::ApplySpread(Mode(), s, sell, buy, curve);
    if (!derived)
        return;
    const std::string text = FloatToSpacedStr(derived->Price, pInstrument->VisualPrecision());
    if (derived->Sell) {
        Put(Price, text);
        UpdateSell();
    } else {
        Put(BPrice, text);
        UpdateBuy();
    }
}

// ---- events ------------------------------------------------------------------------------------

void TBOrderDlg::PriceChange()
{
    if (!Price->hasFocus())
        return;
    UpdateSell();
    ApplySpread();
    UpdateBuy();
}

void TBOrderDlg::BPriceChange()
{
    if (!BPrice->hasFocus())
        return;
    UpdateBuy();
    ApplySpread();
    UpdateSell();
}

void TBOrderDlg::OpeningYieldChange()
{
    if (!OpeningYield->hasFocus())
        return;
    SellPriceFromYield();
    if (!Sp2->isChecked()) {
        ApplySpread();
        return;
    }
    Put(BOpeningYield, FloatToSpacedStr(value(OpeningYield) + value(Spred), 4));
    BuyPriceFromYield();
}

void TBOrderDlg::BOpeningYieldChange()
{
    if (!BOpeningYield->hasFocus())
        return;
    BuyPriceFromYield();
    if (!Sp2->isChecked()) {
        ApplySpread();
        return;
    }
    Put(OpeningYield, FloatToSpacedStr(value(BOpeningYield) - value(Spred), 4));
    SellPriceFromYield();
}

void TBOrderDlg::VolumeChange() { Quantity(Volume, Price, VolContr, L_Quantity); }
void TBOrderDlg::BVolumeChange() { Quantity(BVolume, BPrice, BVolContr, L_BQuantity); }

void TBOrderDlg::SpredChange()
{
    ApplySpread();
    if (whole(BVolume) == 0 && whole(Volume) != 0)
        BVolume->setText(Volume->text());
    if (whole(BVolume) != 0 && whole(Volume) == 0)
        Volume->setText(BVolume->text());
}

void TBOrderDlg::Sp2Click()
{
    Put(OpeningYield, FloatToSpacedStr(value(BOpeningYield) - value(Spred), 4));
    SellPriceFromYield();
}

void TBOrderDlg::PeriodClick()
{
    const bool daily = Period->ItemIndex() == 1;
    Period1->SetItemIndex(daily ? 0 : -1);
    Period1->setEnabled(daily && pInstrument && pInstrument->Params.Dohod != 0);
    for (QWidget* w : std::initializer_list<QWidget*>{L_ExpDate, Day, Month, Year, L_Point1, L_Point2})
        w->setVisible(daily);
}

// ---- checks, confirmation and sending --------------------------------------------------------

void TBOrderDlg::Fault(int strNo, const std::string& text, QLineEdit* focus, bool select)
{
    if (strNo >= 0)
        MsgBox(strNo > 0 ? Str(strNo) : text, "", MB_OK);
    if (focus) {
        focus->setFocus();
        if (select)
            focus->selectAll();
    }
}

bool TBOrderDlg::Refused()
{
    TBOrderEntry e;
    e.Price = Text(Price);
    e.BPrice = Text(BPrice);
    e.OpeningYield = Text(OpeningYield);
    e.BOpeningYield = Text(BOpeningYield);
    e.YieldsShown = !BOpeningYield->isHidden();
    e.Volume = Text(Volume);
    e.BVolume = Text(BVolume);
    e.TrdAccShown = !TrdAcc->isHidden();
    e.BTrdAccShown = !BTrdAcc->isHidden();
    e.TrdAccChosen = Chosen(TrdAcc) != nullptr;
    e.BTrdAccChosen = Chosen(BTrdAcc) != nullptr;
    e.DateShown = !Year->isHidden();
    e.Day = Text(Day);
    e.Month = Text(Month);
    e.Year = Text(Year);
    e.Precision = pInstrument->VisualPrecision();
    e.Obrat = pInstrument->IsObrat();
    e.TradeDate = Session().PackedTradeDate;
    TBOrderRewritten out;
    const std::optional<TBOrderFault> f = CheckBOrderEntry(e, out);
    for (auto [edit, text] : {std::pair{Price, &out.Price}, {BPrice, &out.BPrice}, {Volume, &out.Volume},
                              {BVolume, &out.BVolume}, {Year, &out.Year}})
        if (*text)
            Put(edit, **text);
    if (!f) {
        TBOrderDlgControls& c = BOrderDlgControls();
        c.TrdAccID = Chosen(TrdAcc)->ID();
        c.BTrdAccID = Chosen(BTrdAcc)->ID();
        return false;
    }
    if (f->Focus == TBOrderField::TrdAcc || f->Focus == TBOrderField::BTrdAcc) {
        MsgBox(Str(f->StrNo), "", MB_OK);
        (f->Focus == TBOrderField::TrdAcc ? TrdAcc : BTrdAcc)->setFocus();
        return true;
    }
    QLineEdit* focus = nullptr;
    switch (f->Focus) {
    case TBOrderField::Price: focus = Price; break;
    case TBOrderField::BPrice: focus = BPrice; break;
    case TBOrderField::OpeningYield: focus = OpeningYield; break;
    case TBOrderField::BOpeningYield: focus = BOpeningYield; break;
    case TBOrderField::Volume: focus = Volume; break;
    case TBOrderField::BVolume: focus = BVolume; break;
    case TBOrderField::Day: focus = Day; break;
    default: break;
    }
    Fault(f->StrNo, f->Text, focus, f->Select);
    return true;
}

void TBOrderDlg::Highlight(bool on)
{
    std::vector<QWidget*> fields{Price, Volume, TrdAcc, OpeningYield, VolContr,
                                 BPrice, BVolume, BTrdAcc, BOpeningYield, BVolContr};
    if (!on || !Hours->text().isEmpty())
        fields.insert(fields.end(), {Hours, Minutes});
    if (!on || (Period->ItemIndex() == 1 && !Day->text().isEmpty()))
        fields.insert(fields.end(), {Day, Month, Year});
    for (QWidget* w : fields) {
        w->setStyleSheet(on ? QStringLiteral("background: #FFFFE1;") : QStringLiteral("background: white;"));
        QFont f = w->font();
        f.setBold(on);
        w->setFont(f);
    }
}

bool TBOrderDlg::Confirmed()
{
    const QString sellQty = Volume->text(), buyQty = BVolume->text();
    Put(Volume, IntToSpacedStr(whole(Volume)));
    Put(BVolume, IntToSpacedStr(whole(BVolume)));
    TConfBOrderDlg& c = *ConfBOrder;
    const int precision = pInstrument->VisualPrecision();
    c.l_buy_instr->setText(Instrument->text());
    c.l_sell_instr->setText(Instrument->text());
    c.l_buy_price->setText(QS(kPriceText) + Q(FloatToSpacedStr(value(BPrice), precision)));
    c.l_buy_volume->setText(QS(kVolumeText) + QStringLiteral(": ") + BVolContr->text());
    c.l_buy_quantity->setText(QS(kQuantityText) + BVolume->text());
    c.l_sell_price->setText(QS(kPriceText) + Q(FloatToSpacedStr(value(Price), precision)));
    c.l_sell_volume->setText(QS(kVolumeText) + QStringLiteral(": ") + VolContr->text());
    c.l_sell_quantity->setText(QS(kQuantityText) + Volume->text());
    Highlight(true);
    show();
    const int answer = c.Run();
    Volume->setText(sellQty);
    BVolume->setText(buyQty);
    Highlight(false);
    hide();
    return answer == 1;
}

void TBOrderDlg::Send(int modify)
{
    for (QLineEdit* e : {VolContr, BVolContr}) {
        const double v = value(e);
        Put(e, FloatToShortStr(&v, false));
    }
    // The fields the two-sided order has no control for: those of the other
    // order kinds, the hidden quantity and the API key.  None carries over
    // from an order typed elsewhere.
    const auto ownFields = [](TBLimOrder& order, const TBLimOrder* from) {
        order.RestQuantity = from ? from->RestQuantity : 0;
        order.Fiz = from ? from->Fiz : 0;
        order.Ord = from ? from->Ord : 0;
        order.AverPrice = from ? from->AverPrice : TFix4();
        order.Hidden = from ? from->Hidden : 0;
        order.TODPrice = from ? from->TODPrice : TFix4();
        order.TODVolume = from ? from->TODVolume : TFix4();
        order.TomSptPrice = from ? from->TomSptPrice : TFix4();
        order.TomSptVolume = from ? from->TomSptVolume : TFix4();
    };
    if (modify == 0) {
        // The record lives while its request is answered (the please-wait
        // form shows until then); a refusal enters it again from there.
        std::unique_ptr<TItem> record(TItemReg::NewItem(TBLimOrder::kObjType, 0, pInstrument->OrderGroup));
        auto& order = static_cast<TBLimOrder&>(*record);
        order.FromControls();
        ownFields(order, nullptr);
        order.InstrID = pInstrument->ID();
        EditedOrder = nullptr;
        TLetter().ProcCrtAction(&order, true, false, 0);
    } else if (auto* edited = dynamic_cast<TBLimOrder*>(EditedOrder)) {
        std::unique_ptr<TItem> copy = edited->Copy();
        auto& changed = static_cast<TBLimOrder&>(*copy);
        changed.FromControls();
        ownFields(changed, edited);
        TMask mask;
        edited->ChgMask(mask, changed);
        if (!mask.IsEmpty())
            TLetter().ProcChgAction(edited, &changed, false, 0, false, false);
    }
    EditedOrder = nullptr;
}
