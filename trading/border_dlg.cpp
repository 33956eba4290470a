/*
 * Edits a two-sided order, with price, yield, quantity and account for selling and for buying, and
 * sends it as a new order or a change. ShowModal picks the record and runs the TRecordDlg form,
 * whose overrides here fill the fields, check them, complete the copy and send it. While the user
 * types, the focused field is the source: its own side is recalculated first, then the other side
 * through the spread. EditedOrder carries an order to change or enter again, and FObligation
 * presets the quantities and spread.
 */
#include "trading/border_dlg.h"
#include "ui/common/qt_controls.h"

#include "core/log/msgbox.h"
#include "core/model/item_group.h"
#include "core/model/main_board.h"
#include "core/model/session_values.h"
#include "core/texts/texts.h"
#include "core/values/fix.h"
#include "session/request.h"
#include "core/wire/mask.h"
#include "platform/exception.h"
#include "records/accounts/trd_acc.h"
#include "records/instrument/instrument.h"
#include "records/market/market.h"
#include "records/ntrade/ntrade.h"
#include "records/orders/order.h"
#include "settings/vars.h"
#include "trading/conf_border_dlg.h"
#include "trading/logic/border_calc.h"
#include "trading/transit_dlg_text.h"
#include "ui/common/radio_group.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <tuple>

using namespace transit_text;

namespace {

constexpr int kSellText = 235, kBuyText = 234, kYieldText = 348, kTrdAccText = 65, kExpTimeText = 563,
              kExpDateText = 564, kPropertiesText = 435, kDutyText = 461, kPriceText = 464, kQuantityText = 465,
              kVolumeText = 233, kBadPrice = 722, kBadYield = 727;


QString QS(int n) { return Q(Str(n)); }
double value(const QLineEdit* e) { return TextToFloat(Text(e)); }
// Quantities are shown through IntToSpacedStr, so the blanks have to go before the text is read as
// a number.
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
    // Only buttons that exist now are connected, so the group's items must be added first. A
    // change of choice toggles two buttons, one off and one on; testing on runs the handler once.
    for (QRadioButton* b : group->findChildren<QRadioButton*>())
        QObject::connect(b, &QRadioButton::toggled, receiver, [handler](bool on) {
            if (on)
                handler();
        });
}

} // namespace

TBOrderDlg::TBOrderDlg(QWidget* owner) : TRecordDlg(owner)
{
    // The cast gives null both for a missing prototype and for one of another type, so a single
    // test covers the two.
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

    // Takes references to the pointers so that one body can create the members of either side.
    // Many arguments share a type, so two swapped in a call would still compile and only show up
    // as mixed-up fields.
    auto side = [p](QGroupBox*& box, QLineEdit*& price, QLineEdit*& yield, QLineEdit*& volume,
                    QLineEdit*& volContr, QComboBox*& account, QLabel*& lPrice, QLabel*& lYield,
                    QLabel*& lQuantity, QLabel*& lAccount) {
        box = new QGroupBox(p);
        price = new QLineEdit(box);
        yield = new QLineEdit(box);
        yield->setFocusPolicy(Qt::ClickFocus); // skipped by the Tab key
        volume = new QLineEdit(box);
        volContr = new QLineEdit(box);
        // Not for typing: Quantity() computes this text from the quantity and the price.
        volContr->setReadOnly(true);
        account = new QComboBox(box);
        lPrice = new QLabel(box);
        lYield = new QLabel(box);
        lQuantity = new QLabel(box);
        lAccount = new QLabel(box);
        // The texts of these labels grow with the values typed; a minimum width measured on a long
        // sample keeps the edits beside them from shifting.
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
    // Checked before the handlers are connected, so no spread is applied while the form is still
    // being built.
    Sp1->setChecked(true);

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
    auto* colon = new QLabel(QStringLiteral(":"), p);
    for (QLabel* l : {colon, L_Point1, L_Point2})
        l->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);

    // Builds the rows of both sides from one description. The names are bound by position, so they
    // must stand in the same order as in both tuples.
    for (auto [box, price, yield, volume, volContr, account, lPrice, lYield, lQuantity, lAccount] :
         {std::tuple{GroupBox1, Price, OpeningYield, Volume, VolContr, TrdAcc, L_Price, L_OpeningYield, L_Quantity,
                     L_TrdAcc},
          std::tuple{GroupBox2, BPrice, BOpeningYield, BVolume, BVolContr, BTrdAcc, L_BPrice, L_BOpeningYield,
                     L_BQuantity, L_BTrdAcc}}) {
        // Decides which fields of the order the rows are tied to: the sell fields for the first
        // box, the buy fields for the second.
        const bool sell = box == GroupBox1;
        AddRows(box, {
            {{}, {price}, sell ? &TBLimOrder::FPrice : &TBLimOrder::BPrice, {}, lPrice},
            {{}, {yield}, sell ? &TBLimOrder::SellOpeningYield : &TBLimOrder::BOpeningYield, {}, lYield},
            {{}, {volume}, sell ? &TBLimOrder::Quantity : &TBLimOrder::BVolume, {}, lQuantity},
            {QString::fromUtf8("Объём:"), {volContr}, sell ? &TBLimOrder::VolContr : &TBLimOrder::BVolContr},
            {{}, {account}, {}, {}, lAccount},
        });
    }
    AddRows(spread, {{{}, {Spred, Sp1, Sp2, Sp3}}});
    AddRows({
        {{}, {Instrument}},
        {{}, {GroupBox1, GroupBox2}},
        {{}, {spread}},
        {{}, {Period}, &TBLimOrder::Daily, {Period1, Razdel}},
        {{}, {L_ExpTime, Hours, colon, Minutes, L_ExpDate, Day, L_Point1, Month, L_Point2, Year}},
        {{}, {MM}, &TBLimOrder::MM},
    });
    // Laid out beside others, or hidden: the order's direction (the sell
    // side first), its transit and its MO flag.
    BindOption(&TBLimOrder::Direction, {Direction});
    BindOption(&TBLimOrder::Tran, {Tran});
    BindOption(&TBLimOrder::Razdel, {Razdel});
    BindOption(&TBLimOrder::MO, {MO});
    BindOption(&TBLimOrder::ExpTime, {Hours, Minutes});
    BindOption(&TBLimOrder::ExpDate, {Day, Month, Year});
    // Shown after the periodicity, whose choice presets it.
    BindOption(&TBLimOrder::Period, {Period1});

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
    // Owned by this dialog as its Qt parent, which deletes it; Confirmed() uses the same form each
    // time.
    ConfBOrder = new TConfBOrderDlg(this);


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
    // The yield mode has its own handler because it starts from the yields, while the other two
    // modes start from the prices.
    connect(Sp2, &QRadioButton::toggled, this, [this](bool on) { if (on) Sp2Click(); });
    onChoice(Period, this, [this] { PeriodClick(); });
    connect(TrdAcc, &QComboBox::currentIndexChanged, this, [this] { UpdateMM(); });
    connect(BTrdAcc, &QComboBox::currentIndexChanged, this, [this] { UpdateMM(); });
    // Runs when an edit loses the focus or Enter is pressed. The isVisible() test keeps the
    // message away when the form is not on screen; a bad text brings the user back with it
    // selected.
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
    // Moves on after two characters, so typing 0930 fills hours and minutes. The focus test limits
    // this to the field being typed in; a text set by the program must not move the cursor.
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
    // Price is the answer when neither Sp2 nor Sp3 is checked, so Sp1 itself need not be asked.
    return Sp2->isChecked() ? TSpreadMode::Yield : Sp3->isChecked() ? TSpreadMode::Percent : TSpreadMode::Price;
}

// ---- opening ---------------------------------------------------------------------------------

int TBOrderDlg::ShowModal(TNtrade* obligation, int modify)
{
    const int type = Session().CurUserType;
    // Other user types get 3 before the prototype or the obligation is touched.
    if (type != 1 && type != 3 && type != 6 && type != 7)
        return 3;
    if (!pInstrument)
        throw Exception("NULL pInstrument in TBOrderDlg::ShowModal()");
    FProto->Assign(nullptr);
    FProto->Assign(EditedOrder);
    if (!EditedOrder)
        FProto->Assign(nullptr);
    // Held for ShowRecord, which has no parameter for it, so it must be set before the form is
    // run.
    FObligation = obligation;
    int result = 2;
    if (modify != 0) {
        auto* edited = dynamic_cast<TBLimOrder*>(EditedOrder);
        if (!edited)
            return 2;
        // A change works on the order itself and not on the prototype; an EditedOrder of another
        // type has already ended the call with 2.
        result = EditRecord(edited);
    } else {
        // The prototype holds the refused order entered again, else nothing.
        if (EditedOrder) {
            // The fields of the other order kinds, the hidden quantity and
            // the API key: none carries over.
            FProto->RestQuantity = 0;
            FProto->Fiz = FProto->Ord = 0;
            FProto->AverPrice = TFix4();
            FProto->Hidden = 0;
            FProto->TODPrice = FProto->TODVolume = FProto->TomSptPrice = FProto->TomSptVolume = TFix4();
        } else {
            // An empty form starts with the accounts that FillRecord stored from the last accepted
            // entry.
            FProto->Direction = 1; // the sell side first
            FProto->TrdAccID = ChosenTrdAccID;
            FProto->BTrdAccID = ChosenBTrdAccID;
        }
        result = CreateRecord(FProto);
    }
    // The pointer was passed in for this run only; left set, it would preset the fields of a later
    // form.
    FObligation = nullptr;
    // With another result the order stays set, and a later call with modify 0 copies it into the
    // prototype again.
    if (result == 1)
        EditedOrder = nullptr;
    return result;
}

void TBOrderDlg::ShowRecord(const TItem& record)
{
    const auto& order = static_cast<const TBLimOrder&>(record);
    // Stored before Setup(), because FillTrdAcc(), called from there, looks for these two IDs to
    // preselect the accounts.
    FShownTrdAccID = order.TrdAccID;
    FShownBTrdAccID = order.BTrdAccID;
    Setup();
    MO->SetItemIndex(0);
    if (!FObligation)
        return;
    // Both sides start with the obligation's minimum quantity.
    const std::string quantity = IntToSpacedStr(int(FObligation->MinQty));
    Put(Volume, quantity);
    Put(BVolume, quantity);
    const struct {
        double Value;
        QRadioButton* Mode;
    } spreads[] = {{FObligation->SpredPC, Sp3}, {FObligation->SpredYTM, Sp2}, {FObligation->Spred, Sp1}};
    // Each spread that is not 0 replaces the one before, so the last in the list wins: with
    // SpredPC 0.5 and Spred 2 the form ends in price mode with 2. Reordering the list changes that
    // priority.
    for (const auto& s : spreads)
        if (s.Value != 0) {
            s.Mode->setChecked(true);
            Put(Spred, FloatToSpacedStr(s.Value, 4));
        }
}

void TBOrderDlg::Setup()
{
    // Comes first because it also sets whether MM is enabled, which is tested further down.
    FillTrdAcc();
    Instrument->setText(Q(pInstrument->Name()));
    L_ExpTime->setText(QS(kExpTimeText));
    L_ExpDate->setText(QS(kExpDateText));
    const bool yields = pInstrument->Params.Dohod != 0;
    Sp2->setVisible(yields);
    // Only an entry without an order is emptied here; a changed or refused order keeps the values
    // already in the fields.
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
        // -1 leaves both buttons unchosen, as the choice means nothing until the daily period is
        // selected; PeriodClick() then presets and enables it.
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
    // The mark is on by default, but not where an account that needs confirmation has disabled it.
    if (MM->isEnabled())
        MM->setChecked(true);
    UpdateBuy();
    UpdateSell();
    BVolumeChange();
    VolumeChange();
}

void TBOrderDlg::FillTrdAcc()
{
    // The first item added to an empty combo box becomes current and would call UpdateMM() while
    // the list is half built. The signals are held back and UpdateMM() is called once at the end
    // instead.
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
    // -1 leaves a box without a choice if the order's account is not in the list, rather than
    // offering some other account.
    int sell = -1, buy = -1;
    TItemGroup* accounts = TMainBoard::TrdAccGroup();
    for (int i = 0; accounts && i < accounts->GetCount(); ++i) {
        // Items of another type and accounts of another market type are skipped, so a row number
        // is not the index in the account group.
        auto* account = dynamic_cast<TTrdAcc*>(accounts->Item(i));
        if (!account || int(account->MarketType) != market->MarketType())
            continue;
        // Read before the push, the size is the row this account is about to get. After two
        // accepted accounts the next has row 2, in FTrdAccs and in both boxes alike.
        if (account->ID() == FShownTrdAccID)
            sell = int(FTrdAccs.size());
        if (account->ID() == FShownBTrdAccID)
            buy = int(FTrdAccs.size());
        FTrdAccs.push_back(account);
        TrdAcc->addItem(Q(account->Name()));
        BTrdAcc->addItem(Q(account->Name()));
    }
    // A single account leaves nothing to choose, so it is taken for both sides whatever the order
    // held.
    if (FTrdAccs.size() == 1)
        sell = buy = 0;
    TrdAcc->setCurrentIndex(sell);
    BTrdAcc->setCurrentIndex(buy);
    UpdateMM();
}

TTrdAcc* TBOrderDlg::Chosen(const QComboBox* box) const
{
    const int i = box->currentIndex();
    // Relies on FTrdAccs and the boxes having the same order. No choice is index -1 and gives
    // null, which callers have to expect.
    return i >= 0 && size_t(i) < FTrdAccs.size() ? FTrdAccs[size_t(i)] : nullptr;
}

void TBOrderDlg::UpdateMM()
{
    const TTrdAcc *sell = Chosen(TrdAcc), *buy = Chosen(BTrdAcc);
    // One such account on either side is enough to switch the mark off. Choosing another account
    // enables it again but does not tick it.
    const bool confirms = (sell && sell->ReqConfirm) || (buy && buy->ReqConfirm);
    MM->setEnabled(!confirms);
    if (confirms)
        MM->setChecked(false);
}

// ---- the sides ---------------------------------------------------------------------------------

void TBOrderDlg::Quantity(QLineEdit* volume, QLineEdit* price, QLineEdit* volContr, QLabel* label)
{
    // Refreshes the quantity label and the money volume of one side. With no price or no quantity
    // the money volume keeps its text.
    const int quantity = whole(volume);
    label->setText(QS(kQuantityText) + Q(IntToSpacedStr(quantity)));
    const double p = value(price);
    if (p != 0 && quantity != 0 && pInstrument)
        Put(volContr, FloatToSpacedStr(pInstrument->CalcVolume(quantity, p), 2));
}

void TBOrderDlg::YieldFromPrice(QLineEdit* price, QLineEdit* yield)
{
    // A price of 0 also stands for an empty field, so the yield is left alone until there is a
    // price to compute it from.
    const double p = value(price);
    if (p != 0 && pInstrument)
        Put(yield, FloatToSpacedStr(TInstrumentCurve(*pInstrument).DohodFromPrice(p), 4));
}

void TBOrderDlg::SideUpdate(QLineEdit* price, QLineEdit* yield, QLineEdit* volume, QLineEdit* volContr,
                            QLabel* label, bool sell)
{
    const double p = value(price);
    label->setText(QS(kPriceText) + Q(FloatToShortStr(&p, false)));
    // A yield with the focus is being typed and must not be replaced under the cursor. isHidden()
    // asks about the edit itself, so the test also works before the form is on screen.
    if (!yield->isHidden() && !yield->hasFocus())
        YieldFromPrice(price, yield);
    Quantity(volume, price, volContr, sell ? L_Quantity : L_BQuantity);
}

void TBOrderDlg::PriceFromYield(QLineEdit* yield, QLineEdit* price, QLineEdit* volume, QLineEdit* volContr,
                                QLabel* label)
{
    // The reverse of YieldFromPrice for one side; a yield of 0 or an empty field changes nothing.
    const double y = value(yield);
    if (y == 0 || !pInstrument)
        return;
    TInstrumentCurve curve(*pInstrument);
    // AccInt is taken off the curve's price before it is shown: 101.5 with an AccInt of 1.2 gives
    // 100.3.
    Put(price, FloatToSpacedStr(curve.PriceFromDohod(y) - curve.AccInt(), pInstrument->VisualPrecision()));
    // Read back from the edit, so that the label and money volume follow the rounded price on the
    // form and not the longer computed one.
    const double p = value(price);
    label->setText(QS(kPriceText) + Q(FloatToShortStr(&p, false)));
    // The edit's address tells the side, as this method has no flag for it.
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
    // The side opposite the one being typed in goes in as 0, so its old price does not count. With
    // 100 typed in Price, sell is 100 and buy is 0 even if BPrice still shows 98. With the focus
    // elsewhere both prices are passed.
    const double sell = BPrice->hasFocus() || BOpeningYield->hasFocus() ? 0 : value(Price);
    const double buy = Price->hasFocus() || OpeningYield->hasFocus() ? 0 : value(BPrice);
    TInstrumentCurve curve(*pInstrument);
    // The leading :: is needed, since the member of the same name would hide the free function.
    const std::optional<TDerivedPrice> derived = ::ApplySpread(Mode(), s, sell, buy, curve);
    if (!derived)
        return;
    const std::string text = FloatToSpacedStr(derived->Price, pInstrument->VisualPrecision());
    // The result says which side was derived; that side alone gets a new price, and its yield and
    // money volume follow.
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
    // ApplySpread() also sets this price while the user works on the buy side or the spread.
    // Acting on that would feed a derived price back into its source.
    if (!Price->hasFocus())
        return;
    // The typed side comes first, then the spread sets the other price, then that side is
    // refreshed even when nothing was derived.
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
    // The price has to be brought up to date first, because ApplySpread() reads prices and not
    // yields.
    SellPriceFromYield();
    if (!Sp2->isChecked()) {
        ApplySpread();
        return;
    }
    // In yield mode the buy yield is the sell yield plus the spread, 12.5 and 0.5 giving 13, and
    // the buy price is then computed from it.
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
    // Mirrors the sell side with the opposite sign: a buy yield of 13 and a spread of 0.5 give a
    // sell yield of 12.5.
    Put(OpeningYield, FloatToSpacedStr(value(BOpeningYield) - value(Spred), 4));
    SellPriceFromYield();
}

void TBOrderDlg::VolumeChange() { Quantity(Volume, Price, VolContr, L_Quantity); }
void TBOrderDlg::BVolumeChange() { Quantity(BVolume, BPrice, BVolContr, L_BQuantity); }

void TBOrderDlg::SpredChange()
{
    ApplySpread();
    // Copies the quantity to a side that has none: 500 for selling and nothing for buying become
    // 500 and 500. If both sides have a quantity, or neither has, nothing is copied.
    if (whole(BVolume) == 0 && whole(Volume) != 0)
        BVolume->setText(Volume->text());
    if (whole(BVolume) != 0 && whole(Volume) == 0)
        Volume->setText(BVolume->text());
}

void TBOrderDlg::Sp2Click()
{
    // Switching to yield mode takes the buy yield as the base and replaces the sell yield, so the
    // sell price has to be computed again.
    Put(OpeningYield, FloatToSpacedStr(value(BOpeningYield) - value(Spred), 4));
    SellPriceFromYield();
}

void TBOrderDlg::PeriodClick()
{
    const bool daily = Period->ItemIndex() == 1;
    // Daily presets the first choice, the given prices. Without yields on the instrument the group
    // stays disabled, so that choice cannot be changed by the user.
    Period1->SetItemIndex(daily ? 0 : -1);
    Period1->setEnabled(daily && pInstrument && pInstrument->Params.Dohod != 0);
    // Refused() looks at whether Year is hidden to decide if a date was asked for, so these fields
    // must follow the period.
    for (QWidget* w : std::initializer_list<QWidget*>{L_ExpDate, Day, Month, Year, L_Point1, L_Point2})
        w->setVisible(daily);
}

// ---- checks, confirmation and sending --------------------------------------------------------

TRecordDlg::TFault TBOrderDlg::Refused()
{
    // The fields are copied into a plain structure, so the checking function works on texts and
    // flags and needs no widgets.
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
    // An account counts as chosen only if its row leads to an entry of FTrdAccs, not merely
    // because the box shows a text.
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
    // Texts the check has rewritten go back into the form even if it also found a fault; those it
    // left unset stay as typed.
    for (auto [edit, text] : {std::pair{Price, &out.Price}, {BPrice, &out.BPrice}, {Volume, &out.Volume},
                              {BVolume, &out.BVolume}, {Year, &out.Year}})
        if (*text)
            Put(edit, **text);
    if (!f)
        return {};
    QWidget* focus = nullptr;
    switch (f->Focus) {
    case TBOrderField::Price: focus = Price; break;
    case TBOrderField::BPrice: focus = BPrice; break;
    case TBOrderField::OpeningYield: focus = OpeningYield; break;
    case TBOrderField::BOpeningYield: focus = BOpeningYield; break;
    case TBOrderField::Volume: focus = Volume; break;
    case TBOrderField::BVolume: focus = BVolume; break;
    case TBOrderField::Day: focus = Day; break;
    case TBOrderField::TrdAcc: focus = TrdAcc; break;
    case TBOrderField::BTrdAcc: focus = BTrdAcc; break;
    default: break;
    }
    // -1: the date check showed its own message; the form stays either way.
    const std::string message = f->StrNo > 0 ? Str(f->StrNo) : f->StrNo == 0 ? f->Text : std::string();
    // A passed check returns an empty fault, so a refusal without a field of its own still has to
    // name a widget.
    return {focus ? focus : Stay(), message, f->Select};
}

QWidget* TBOrderDlg::Stay()
{
    // Keeps the cursor where it is; the dialog itself stands in when nothing has the focus, so the
    // result is never null.
    return focusWidget() ? focusWidget() : this;
}

void TBOrderDlg::Highlight(bool on)
{
    std::vector<QWidget*> fields{Price, Volume, TrdAcc, OpeningYield, VolContr,
                                 BPrice, BVolume, BTrdAcc, BOpeningYield, BVolContr};
    // When switching on, empty time and date fields are left plain. When switching off, they are
    // all included, so no field can stay marked.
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
    // The quantities are shown with grouped digits only while the question is open; the texts as
    // typed are kept here and put back afterwards.
    const QString sellQty = Volume->text(), buyQty = BVolume->text();
    Put(Volume, IntToSpacedStr(whole(Volume)));
    Put(BVolume, IntToSpacedStr(whole(BVolume)));
    TConfBOrderDlg& c = *ConfBOrder;
    const int precision = pInstrument->VisualPrecision();
    c.l_buy_instr->setText(Instrument->text());
    c.l_sell_instr->setText(Instrument->text());
    // Formatted anew from the number, so the question shows the price at the instrument's
    // precision however it was typed.
    c.l_buy_price->setText(QS(kPriceText) + Q(FloatToSpacedStr(value(BPrice), precision)));
    c.l_buy_volume->setText(QS(kVolumeText) + QStringLiteral(": ") + BVolContr->text());
    c.l_buy_quantity->setText(QS(kQuantityText) + BVolume->text());
    c.l_sell_price->setText(QS(kPriceText) + Q(FloatToSpacedStr(value(Price), precision)));
    c.l_sell_volume->setText(QS(kVolumeText) + QStringLiteral(": ") + VolContr->text());
    c.l_sell_quantity->setText(QS(kQuantityText) + Volume->text());
    Highlight(true);
    // Puts the marked form on screen while the question is asked, and it is hidden again whatever
    // the answer.
    show();
    const int answer = c.Run();
    Volume->setText(sellQty);
    BVolume->setText(buyQty);
    Highlight(false);
    hide();
    return answer == 1;
}

TRecordDlg::TFault TBOrderDlg::CheckEntry()
{
    // Comes before the question, because it may rewrite prices and quantities that the question
    // then shows.
    if (TFault refused = Refused(); !refused.Passes())
        return refused;
    // A refusal in the question returns a widget with no message, which keeps the entry open
    // without another box.
    if (Options().ConfOrd && !Confirmed())
        return {Stay(), {}};
    // The money volumes in the plain form their options read.
    for (QLineEdit* e : {VolContr, BVolContr}) {
        const double v = value(e);
        Put(e, FloatToShortStr(&v, false));
    }
    return {};
}

void TBOrderDlg::FillRecord(TItem& copy)
{
    auto& order = static_cast<TBLimOrder&>(copy);
    // Both accounts must be chosen by now, as Chosen() gives null otherwise. The IDs are
    // remembered as well, to preselect them in the next new order.
    order.TrdAccID = ChosenTrdAccID = Chosen(TrdAcc)->ID();
    order.BTrdAccID = ChosenBTrdAccID = Chosen(BTrdAcc)->ID();
}

void TBOrderDlg::SendCreate(TItem& proto)
{
    // The record lives while its request is answered (the please-wait form
    // shows until then); a refusal enters it again from there.
    std::unique_ptr<TItem> record(TItemReg::NewItem(TBLimOrder::kObjType, 0, pInstrument->OrderGroup));
    auto& order = static_cast<TBLimOrder&>(*record);
    // The new record takes its options from the prototype; the instrument is set after the copy so
    // that the copied options cannot replace it.
    order.OpList()->CopyFrom(&order, &proto);
    order.InstrID = pInstrument->ID();
    // Has to precede the request: the form may be entered again while that runs, and EditedOrder
    // then belongs to the new entry.
    EditedOrder = nullptr;
    TRequest().ProcCrtAction(&order, true, false, 0);
}

void TBOrderDlg::SendChange(TItem& original, TItem& copy)
{
    // The mask collects what differs between the order and its edited copy. If nothing was changed
    // it stays empty and no request is sent.
    TMask mask;
    original.ChgMask(mask, copy);
    if (!mask.IsEmpty())
        TRequest().ProcChgAction(&original, &copy, false, 0, false, false);
}
