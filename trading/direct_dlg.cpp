/*
 * Enters a new direct order, or shows an existing direct order or deal in the same controls with
 * entry closed. ShowModal and ShowDeal choose the mode and the stored IDs; View fills the controls
 * through a binding and then calls Setup, while a new order goes through CreateRecord, which is
 * served by ShowRecord, CheckEntry, FillRecord and SendCreate. FMode steers Setup and the
 * handlers, and pInstrument must be set before either path starts. Price, quantity, yield and date
 * edits recompute the volumes, with focus tests that keep price and yield from rewriting each
 * other.
 */
#include "trading/direct_dlg.h"
#include "ui/common/qt_controls.h"

#include "core/log/msgbox.h"
#include "core/log/user_dialogs.h"
#include "core/logs/log_msg.h"
#include "core/model/folders.h"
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
#include "core/wire/letter.h"
#include "session/request.h"
#include "settings/vars.h"
#include "trading/logic/direct_volume.h"
#include "trading/logic/order_file.h"
#include "trading/price_edit.h"
#include "ui/common/radio_group.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include <cmath>
#include <utility>

namespace {

// The red component is in the lowest byte here, the reverse of the usual RGB notation; FromBgr
// does the conversion.
constexpr uint32_t kGreen = 0x008000, kRed = 0x0000FF;
constexpr int kFirmsGID = 4;

QString DirectDlgQ(const std::string& cp1251) { return codepage::FromCp1251(cp1251); }
QString DirectDlgQS(int text) { return DirectDlgQ(Str(text)); }
QString U(const char* utf8) { return QString::fromUtf8(utf8); }
std::string DirectDlgText(const QLineEdit* e) { return codepage::ToCp1251(e->text()); }
bool Russian() { return TextSettings().LanguageRus == 1; }

// Takes red from the low byte, then green, then blue: 0x0000FF gives (255, 0, 0) and 0x008000
// gives (0, 128, 0).
QColor FromBgr(uint32_t bgr) { return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF)); }

// Sets both roles because a line edit draws its text with Text and a label with WindowText;
// callers pass either kind of widget.
void SetTextColour(QWidget* w, const QColor& colour)
{
    QPalette palette = w->palette();
    palette.setColor(QPalette::Text, colour);
    palette.setColor(QPalette::WindowText, colour);
    w->setPalette(palette);
}

// Finds the button by its position among the group's child radio buttons, so the index follows the
// order in which they were added. An index out of range is ignored.
void SetItemText(TRadioGroup* group, int index, const QString& text)
{
    const auto buttons = group->findChildren<QRadioButton*>();
    if (index >= 0 && index < buttons.size())
        buttons[index]->setText(text);
}

void SetShown(std::initializer_list<QWidget*> widgets, bool shown)
{
    for (QWidget* w : widgets)
        w->setVisible(shown);
}

QLineEdit* DirectDlgReadOnlyEdit(QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setReadOnly(true);
    return edit;
}

} // namespace

// Builds the controls once and ties them to record fields twice, for orders and for deals.
// Captions that come from numbered texts are left empty here and written by Setup each time.
TDirectDlg::TDirectDlg(QWidget* owner) : TRecordDlg(owner)
{
    // Kept for the life of the dialog: ShowModal reuses this one prototype for each new order.
    FProto = dynamic_cast<TDirOrder*>(TItemReg::FindProto(TDirOrder::kObjType));
    if (!FProto)
        throw Exception("NULL pDirOrder in TDirectDlg constructor");
    setObjectName(QStringLiteral("DirectDlg"));

    QWidget* p = Panel2;
    Direction = new TRadioGroup(p);
    Direction->AddItem(QString());
    Direction->AddItem(QString());
    Instrument = new QLabel(p);
    Instrument->setFrameShape(QFrame::Panel);
    Instrument->setAlignment(Qt::AlignCenter);
    Instrument->setAutoFillBackground(true);
    Price = new QLineEdit(p);
    Quantity = new QLineEdit(p);
    Volume = DirectDlgReadOnlyEdit(p);
    VolContr = DirectDlgReadOnlyEdit(p);
    Firm = new QComboBox(p);
    TrdAcc = new QComboBox(p);
    Day = new QLineEdit(p);
    Month = new QLineEdit(p);
    Year = new QLineEdit(p);
    for (QLineEdit* e : {Day, Month})
        e->setMaxLength(2);
    Year->setMaxLength(4);
    Settlement = new TRadioGroup(p);
    Settlement->AddItem(QString());
    Settlement->AddItem(QString());
    OpeningYield = new QLineEdit(p);
    IndNom = DirectDlgReadOnlyEdit(p);
    Label44 = new QLabel(U("Индекс. номин. стоимость"), p);
    Razdel = new TRadioGroup(p);
    Razdel->setTitle(U("Раздел счета депо:"));
    Razdel->AddItem(U("Основной раздел"));
    Razdel->AddItem(U("Первичное размещение"));
    MO = new TRadioGroup(p);
    MO->setTitle(QStringLiteral("MO"));
    MO->AddItem(QStringLiteral("not MO"));
    MO->AddItem(QStringLiteral("MO"));
    MO->hide();
    MinQuantity = DirectDlgReadOnlyEdit(p);
    MaxQuantity = DirectDlgReadOnlyEdit(p);
    MinQuantity->setFixedWidth(89);
    MaxQuantity->setFixedWidth(89);
    L_MinQuantity = new QLabel(U("Мин. кол-во:"), p);
    L_MaxQuantity = new QLabel(U("Макс. кол-во:"), p);
    // Setup shows these four only for precious metals, and ShowVolume fills them.
    SetShown({MinQuantity, MaxQuantity, L_MinQuantity, L_MaxQuantity}, false);
    L_Firm = new QLabel(p);
    L_TrdAcc = new QLabel(p);
    L_Price = new QLabel(p);
    L_OpeningYield = new QLabel(p);
    L_Quantity = new QLabel(p);
    L_Volume = new QLabel(p);
    L_VolContr = new QLabel(U("Объем:"), p);
    L_PayDate = new QLabel(p);
    L_Point1 = new QLabel(QStringLiteral("."), p);
    L_Point2 = new QLabel(QStringLiteral("."), p);

    GroupBox1 = new QGroupBox(U("Параметры векселя:"), p);
    v_date = new QLineEdit(GroupBox1);
    v_place = new QLineEdit(GroupBox1);
    v_proc = new QLineEdit(GroupBox1);
    v_dop = new QPlainTextEdit(GroupBox1);
    v_dop->setFixedHeight(v_dop->fontMetrics().lineSpacing() * 4 + 12);
    v_aval = new QLineEdit(GroupBox1);
    v_nom = new QLineEdit(GroupBox1);
    // Measured with one digit more than the field holds, three for day and month and five for the
    // year, plus 12 pixels, so that the digits are not clipped in a larger font.
    for (QLineEdit* e : {Day, Month, Year})
        e->setFixedWidth(e->fontMetrics().horizontalAdvance(QString(e == Year ? "00000" : "000")) + 12);
    auto* date = new QWidget(p);
    auto* dateLine = new QHBoxLayout(date);
    dateLine->setContentsMargins(0, 0, 0, 0);
    for (QWidget* w : std::initializer_list<QWidget*>{Day, L_Point1, Month, L_Point2, Year})
        dateLine->addWidget(w);
    dateLine->addStretch();
    L_PayDate->setBuddy(Day);

    // The direction, the settlement and MO beside the fields, the bill's
    // parameters to their right, the depo section under them.
    auto* sides = new QWidget(p);
    AddRows(sides, {
        {{}, {Direction}, &TDirOrder::Direction},
        {{}, {Settlement}, &TDirOrder::Settlement},
        {{}, {MO}, &TDirOrder::MO},
    });
    auto* fields = new QWidget(p);
    AddRows(fields, {
        {{}, {Firm}, {}, {}, L_Firm},
        {{}, {TrdAcc}, {}, {}, L_TrdAcc},
        {{}, {Price}, &TDirOrder::FPrice, {}, L_Price},
        {{}, {OpeningYield}, &TDirOrder::OpeningYield, {}, L_OpeningYield},
        {{}, {Quantity}, &TDirOrder::Quantity, {}, L_Quantity},
        {{}, {Volume}, {}, {}, L_Volume},
        {{}, {VolContr}, &TDirOrder::VolContr, {}, L_VolContr},
        {{}, {date}, {}, {}, L_PayDate},
        {{}, {IndNom}, {}, {}, Label44},
        {{}, {MinQuantity}, {}, {}, L_MinQuantity},
        {{}, {MaxQuantity}, {}, {}, L_MaxQuantity},
    });
    // The date is bound separately because its row holds a container widget, while the value is
    // spread over three edits inside it.
    BindOption(&TDirOrder::PayDate, {Day, Month, Year});
    // The bill's captions wrap: the box is narrow.
    const auto wrapped = [this](const char* caption) {
        auto* label = new QLabel(U(caption), GroupBox1);
        label->setWordWrap(true);
        return label;
    };
    AddRows(GroupBox1, {
        {{}, {v_date}, &TDirOrder::BillTerm, {}, wrapped("Срок платежа:")},
        {{}, {v_place}, &TDirOrder::BillPlace, {}, wrapped("Место платежа:")},
        {{}, {v_proc}, &TDirOrder::BillRate, {}, wrapped("Процентная ставка (% годовых):")},
        {{}, {v_dop}, &TDirOrder::BillExtra, {}, wrapped("Дополнительно:")},
        {{}, {v_aval}, &TDirOrder::BillAvalist, {}, wrapped("Авалист:")},
        {{}, {v_nom}, &TDirOrder::BillNominal, {}, wrapped("Номинальная цена и валюта:")},
    });
    for (QWidget* panel : {sides, fields})
        panel->layout()->setContentsMargins(0, 0, 0, 0);
    AddRows({
        {{}, {Instrument}},
        {{}, {sides, fields, GroupBox1}},
        {{}, {Razdel}, &TDirOrder::Razdel},
    });
    // A deal keeps the same values under other field names, so it has a binding of its own onto
    // the same controls. ShowDeal passes it to View in place of the order's binding.
    for (auto [field, widgets] : std::initializer_list<std::pair<TOptionBinding::TFieldOf, std::vector<QWidget*>>>{
             {&TDirDeal::Direction, {Direction}},
             {&TDirDeal::FPrice, {Price}},
             {&TDirDeal::Quantity, {Quantity}},
             {&TDirDeal::VolContr, {VolContr}},
             {&TDirDeal::SettlDate, {Day, Month, Year}},
             {&TDirDeal::SettlPlace, {Settlement}},
             {&TDirDeal::VDate, {v_date}},
             {&TDirDeal::VPlace, {v_place}},
             {&TDirDeal::VProc, {v_proc}},
             {&TDirDeal::VDop, {v_dop}},
             {&TDirDeal::VAval, {v_aval}},
             {&TDirDeal::VNom, {v_nom}}})
        FDealBinding.Bind(field, widgets);


    // The clicked signal comes from the user and not from an index set by code, which is why Setup
    // calls DirectionClick itself when a record is shown.
    for (QRadioButton* button : Direction->findChildren<QRadioButton*>())
        connect(button, &QRadioButton::clicked, this, [this] { DirectionClick(); });
    // The textChanged signal also fires when code sets a text, so the handlers must allow for
    // that; those for price and yield test the focus.
    connect(Price, &QLineEdit::textChanged, this, [this] { PriceChange(); });
    connect(Quantity, &QLineEdit::textChanged, this, [this] { QuantityChange(); });
    connect(Day, &QLineEdit::textChanged, this, [this] { DayChange(); });
    connect(Month, &QLineEdit::textChanged, this, [this] { MonthChange(); });
    connect(Year, &QLineEdit::textChanged, this, [this] { YearChange(); });
    connect(OpeningYield, &QLineEdit::textChanged, this, [this] { OpeningYieldChange(); });
    // Entering and leaving the price, the quantity and the yield; a wrong
    // text takes the focus back only in a new order.
    FPriceEdit = new TPriceEdit(Price);
    FPriceEdit->SetCharRules(false);
    // The text number 728 is also the one CheckEntry reports for a malformed quantity.
    FQuantityEdit = new TQuantityEdit(Quantity, 728);
    FYieldEdit = new TYieldEdit(OpeningYield);
    const auto refocus = [this] { return FMode == kNew; };
    FPriceEdit->SetRefocus(refocus);
    FQuantityEdit->SetRefocus(refocus);
    FYieldEdit->SetRefocus(refocus);
}

TDirectDlg::~TDirectDlg() = default;

// Null when no instrument is set; callers that need a sector test for it and throw.
TItem* TDirectDlg::Sector() const { return pInstrument ? SectorOf(*pInstrument) : nullptr; }

// isHidden reports only an explicit hide, as done by Setup. isVisible would also be false while
// the dialog itself is not on the screen.
bool TDirectDlg::PayDateShown() const { return !Day->isHidden(); }

void TDirectDlg::ColourBy(uint32_t bgr)
{
    const QColor colour = FromBgr(bgr);
    SetTextColour(Price, colour);
    SetTextColour(Instrument, colour);
}

// ---- set-up --------------------------------------------------------------------

void TDirectDlg::Setup()
{
    // Starts hidden at its first choice; DirectionClick may show it again, so it has to run after
    // this.
    Razdel->SetItemIndex(0);
    Razdel->hide();
    // In a new order the yield of an earlier view is dropped, and the name loses the colour that
    // ColourBy gave it. In the view modes both must stay, since the yield was filled before Setup
    // was called.
    if (FMode == kNew) {
        OpeningYield->clear();
        Instrument->setPalette(palette());
    }
    if (!pInstrument || !pInstrument->FindCol(2))
        throw Exception("NULL pCol in TDirectDlg::Setup()");
    // A view is marked by its background and closed by disabling Panel1 and hiding Button1.
    // DirectionClick is called because filling the controls from a record emits no click. View
    // undoes these changes after the dialog closes.
    if (FMode == kOrderView || FMode == kDealView) {
        QPalette colour = palette();
        colour.setColor(QPalette::Window, FMode == kOrderView ? Qt::blue : QColor(0x80, 0x80, 0));
        setPalette(colour);
        Panel1->setEnabled(false);
        Button1->hide();
        DirectionClick();
    } else {
        Direction->SetItemIndex(-1);
        Price->clear();
        Quantity->clear();
        Volume->clear();
        // Must follow the clearing above, which would wipe it, and precede FillFirms, which
        // selects the firm by FFirmID. The preset is dropped after use, so the next new order
        // starts empty.
        if (Preset) {
            Direction->SetItemIndex(Preset->Direction);
            Price->setText(DirectDlgQ(pInstrument->PriceText(Preset->Price)));
            Quantity->setText(QString::number(Preset->Quantity));
            FFirmID = Preset->FirmID;
            Preset.reset();
        }
        setPalette(QPalette());
        Panel1->setEnabled(true);
        Button1->show();
        Firm->setFocus();
    }
    FillTrdAcc();
    // For a deal, ShowDeal has already put the partner's name into the box, and FillFirms would
    // clear it.
    if (FMode != kDealView)
        FillFirms();

    static const int kCaptions[] = {434, 435, 477};
    // A mode outside 0 to 2 falls back to the first caption instead of reading past the array.
    setWindowTitle(DirectDlgQS(kCaptions[FMode >= 0 && FMode <= 2 ? FMode : 0]));
    L_Firm->setText(DirectDlgQS(56));
    L_TrdAcc->setText(DirectDlgQS(65));
    Direction->setTitle(DirectDlgQS(457));
    SetItemText(Direction, 0, DirectDlgQS(458));
    SetItemText(Direction, 1, DirectDlgQS(459));
    TItem* sectorItem = Sector();
    auto* sector = dynamic_cast<TSector*>(sectorItem);
    const bool bills = sector && sector->Params.Veksel;
    L_Price->setText(bills ? U("Цена(KZT):") : DirectDlgQS(232));
    L_OpeningYield->setText(DirectDlgQS(348) + QStringLiteral(",%:"));
    L_Quantity->setText(DirectDlgQS(220));
    L_Volume->setText(DirectDlgQS(233));
    L_PayDate->setText(DirectDlgQS(282));
    Settlement->setTitle(DirectDlgQS(283));
    SetItemText(Settlement, 0, DirectDlgQS(608));
    SetItemText(Settlement, 1, DirectDlgQS(609));

    if (!sector)
        throw Exception("NULL pSector in TDirectDlg::Setup()");
    // The pay date belongs to sectors with Tplus that do not trade bills. CheckEntry asks
    // PayDateShown and demands a date only when it is shown here.
    SetShown({Day, Month, Year, L_PayDate, L_Point1, L_Point2}, sector->Params.Tplus && !bills);
    // Whether the yield is hidden has effects elsewhere: PriceChange and CheckEntry leave a hidden
    // yield alone.
    SetShown({OpeningYield, L_OpeningYield}, pInstrument->PricesAreYields());
    GroupBox1->setEnabled(bills);
    GroupBox1->setVisible(bills);
    setFixedWidth(bills ? 631 : 446);
    const bool indexed = pInstrument->BaseRate() > 0;
    SetShown({IndNom, Label44}, indexed);
    // The nominal multiplied by the index coefficient, to two decimals: a nominal of 1000 with a
    // coefficient of 1.25 shows 1250.
    if (indexed)
        IndNom->setText(DirectDlgQ(FloatToSpacedStr(pInstrument->Bond().Nominal * pInstrument->IndexCoeff(), 2)));
    // Called directly because a price set by code does not get past the focus test in PriceChange.
    ShowContractVolume();

    FPriceEdit->SetPrecision(pInstrument->VisualPrecision());
    Instrument->setText(DirectDlgQ(pInstrument->NameText()));
    // Remembered for later: it makes ShowVolume show the gram limits and CheckEntry apply the
    // minimum quantity.
    FPreciousMetals = IsPreciousMetals(*pInstrument);
    QFont font = Instrument->font();
    font.setPointSize(FPreciousMetals ? 10 : 12);
    Instrument->setFont(font);
    SetShown({MinQuantity, MaxQuantity, L_MinQuantity, L_MaxQuantity}, FPreciousMetals);
    Settlement->setVisible(!FPreciousMetals);
    // The height follows the fields now shown.
    adjustSize();
}

// Offers the accounts whose market type matches the instrument's market. The box and FTrdAccs grow
// together, so a box index is also an index into the list, as CheckEntry and FillRecord expect.
void TDirectDlg::FillTrdAcc()
{
    TrdAcc->clear();
    FTrdAccs.clear();
    TItem* sector = Sector();
    if (!sector)
        throw Exception("NULL pSector in TDirectDlg::FillTrdAcc()");
    auto* market = dynamic_cast<TMarket*>(pInstrument->Market());
    if (!market)
        throw Exception("NULL pMarket in TDirectDlg::FillTrdAcc()");
    const uint32_t chosen = FTrdAccID;
    TItemGroup* accounts = TItemGroup::Find(TTrdAcc::kGID);
    for (int i = 0; accounts && i < accounts->GetCount(); ++i) {
        auto* account = dynamic_cast<TTrdAcc*>(accounts->Item(i));
        if (!account || int(account->MarketType) != market->MarketType())
            continue;
        FTrdAccs.push_back(account);
        TrdAcc->addItem(DirectDlgQ(account->Name()));
        // Only a shown record brings its account back; count() - 1 is the item just added.
        if (FMode != kNew && account->ID() == chosen)
            TrdAcc->setCurrentIndex(TrdAcc->count() - 1);
    }
    // Qt selects the first item added to an empty combo box by itself. This removes that choice,
    // so a new order does not get an account the user did not pick.
    if (FMode == kNew)
        TrdAcc->setCurrentIndex(-1);
    // Has to come after the reset above, because a single account is selected in a new order too.
    if (FTrdAccs.size() == 1)
        TrdAcc->setCurrentIndex(0);
}

// Lists the firms and selects the one in FFirmID, which comes from a shown order, a preset or the
// last order entered. FFirms runs parallel to the box.
void TDirectDlg::FillFirms()
{
    Firm->clear();
    FFirms.clear();
    const uint32_t chosen = FFirmID;
    int selected = -1;
    TItemGroup* firms = TItemGroup::Find(kFirmsGID);
    for (int i = 0; firms && i < firms->GetCount(); ++i) {
        TItem* firm = firms->Item(i);
        FFirms.push_back(firm);
        Firm->addItem(DirectDlgQ(firm->Name()));
        if (firm->ID() == chosen)
            selected = Firm->count() - 1;
    }
    // Stays -1 when the firm is not in the list, which also removes the first item that Qt selects
    // by itself.
    Firm->setCurrentIndex(selected);
}

// ---- shown values ------------------------------------------------------------------

void TDirectDlg::ShowVolume()
{
    if (!pInstrument)
        return;
    TInstrument& in = *pInstrument;
    const int quantity = TextToInt(DirectDlgText(Quantity));
    // Accrued interest is added before indexing, so the coefficient applies to both: a price of
    // 98.5 with interest of 1.5 and a coefficient of 1.1 gives 100 * 1.1 = 110.
    const TFix2 dirty = (TextToFloat(DirectDlgText(Price)) + double(in.Bond().AccInt)) * in.IndexCoeff();
    const double volume =
        double(in.ScaledVolume(dirty, quantity)) * double(in.Settle().KorrSwiftCnt) * double(in.Settle().KorrSwiftPrc);
    Volume->setText(DirectDlgQ(FloatToSpacedStr(volume, 2)));
    // The quantity fixes a range of weight rather than one figure, so both ends are shown, to
    // three decimals.
    if (FPreciousMetals) {
        const TGramRange range = GramRange(quantity);
        MinQuantity->setText(DirectDlgQ(FloatToSpacedStr(range.Low, 3)));
        MaxQuantity->setText(DirectDlgQ(FloatToSpacedStr(range.High, 3)));
    }
}

// With no instrument or a zero price the yield keeps its text.
void TDirectDlg::ShowYield()
{
    const double price = TextToFloat(DirectDlgText(Price));
    if (pInstrument && price != 0)
        OpeningYield->setText(DirectDlgQ(FloatToSpacedStr(pInstrument->DohodFromPrice(price), 4)));
}

void TDirectDlg::ShowContractVolume()
{
    if (!pInstrument)
        return;
    const double price = TextToFloat(DirectDlgText(Price));
    const int quantity = TextToInt(DirectDlgText(Quantity));
    // The date parts go into the calculation, which is why the day, month and year handlers all
    // lead here.
    const double volume = DirectContractVolume(*pInstrument, price, quantity, TextToInt(DirectDlgText(Day)),
                                               TextToInt(DirectDlgText(Month)), TextToInt(DirectDlgText(Year)));
    L_VolContr->setText(U("Объем:"));
    VolContr->setText(DirectDlgQ(FloatToSpacedStr(volume, 2)));
}

// ---- events --------------------------------------------------------------------------

void TDirectDlg::DirectionClick()
{
    auto* market = pInstrument ? dynamic_cast<TMarket*>(pInstrument->Market()) : nullptr;
    if (!Sector() || !market)
        throw Exception("NULL pMarket in TDirectDlg::DirectionClick()");
    // Index 0 turns the price and name green and hides the depot section; index 1 turns them red
    // and shows the section if the market has Stock set. With no choice the colours return to
    // those of the dialog's palette.
    switch (Direction->ItemIndex()) {
    case 0:
        Razdel->hide();
        ColourBy(kGreen);
        break;
    case 1:
        Razdel->setVisible(market->Stock != 0);
        ColourBy(kRed);
        break;
    default:
        SetTextColour(Price, palette().color(QPalette::Text));
        SetTextColour(Instrument, palette().color(QPalette::WindowText));
        break;
    }
}

void TDirectDlg::PriceChange()
{
    // Reacts only to typing in the field. OpeningYieldChange also writes the price, and without
    // this test ShowYield would then overwrite the yield the user is still typing.
    if (!Price->hasFocus())
        return;
    ShowVolume();
    if (!OpeningYield->isHidden())
        ShowYield();
    ShowContractVolume();
}

// There is no focus test, as no other field is written back from the quantity; a value set by code
// updates both volumes too.
void TDirectDlg::QuantityChange()
{
    ShowVolume();
    ShowContractVolume();
}

void TDirectDlg::DayChange()
{
    // Moves on after the second digit, but only while the user types in a new order; a date filled
    // in by code must not pull the focus away.
    if (Day->text().size() > 1 && FMode == kNew && Day->hasFocus())
        Month->setFocus();
    ShowContractVolume();
}

void TDirectDlg::MonthChange()
{
    if (Month->text().size() > 1 && FMode == kNew && Month->hasFocus())
        Year->setFocus();
    ShowContractVolume();
}

void TDirectDlg::YearChange() { ShowContractVolume(); }

void TDirectDlg::OpeningYieldChange()
{
    // The counterpart of the test in PriceChange: a yield written by ShowYield must not change the
    // price in turn.
    if (!OpeningYield->hasFocus() || !pInstrument)
        return;
    const double yield = TextToFloat(DirectDlgText(OpeningYield));
    if (yield != 0) {
        // The price found from the yield includes accrued interest, which is taken off for the
        // price field: 101.5 with interest of 1.5 gives 100. A zero yield leaves the price as it
        // is.
        const double price = pInstrument->PriceFromDohod(yield) - double(pInstrument->Bond().AccInt);
        Price->setText(DirectDlgQ(pInstrument->PriceText(price)));
    }
    // Needed because the focus is in the yield field, so PriceChange returns early and updates
    // nothing.
    ShowVolume();
    ShowContractVolume();
}

// ---- OK ----------------------------------------------------------------------------

TRecordDlg::TFault TDirectDlg::CheckEntry()
{
    // The checks run in a fixed order and the first failure is returned with the control to focus,
    // its message and, for malformed numbers, a select flag. An empty fault at the end lets the
    // order through. Some fields are rewritten on the way, even if a later check fails.
    TInstrument& in = *pInstrument;
    auto* sector = dynamic_cast<TSector*>(Sector());
    if (Direction->ItemIndex() < 0)
        return {Direction, Str(699)};
    const std::string price = DirectDlgText(Price);
    if (IsBadNumberText(price.c_str(), true, false))
        return {Price, Str(722), true};
    // The field now shows the price in the instrument's format, while the zero test below still
    // uses the text as typed.
    Price->setText(DirectDlgQ(in.PriceText(TextToFloat(price))));
    if (TextToFloat(price) == 0)
        return {Price, Str(716)};
    // A nominal below one whole unit sets no multiple.
    const double nominal = std::trunc(double(in.Bond().Nominal));
    // With a nominal of 1000, a quantity of 2500 leaves 500 and is refused, while 3000 passes. The
    // test for zero is essential: fmod by 0 gives NaN, which differs from 0, so any quantity would
    // be refused.
    if (sector && sector->Clearing && nominal != 0 &&
        std::fmod(double(TextToInt(DirectDlgText(Quantity))), nominal) != 0)
        return {Quantity, W1251("Количество не кратно номиналу")};
    const std::string quantity = DirectDlgText(Quantity);
    if (IsBadNumberText(quantity.c_str(), false, false))
        return {Quantity, Str(728), true};
    if (!OpeningYield->isHidden() && IsBadNumberText(DirectDlgText(OpeningYield).c_str(), true, true))
        return {OpeningYield, Str(727), true};
    const int count = TextToInt(quantity);
    // Replaces the typed form with the bare number before the field is read for the record.
    Quantity->setText(QString::number(count));
    if (count == 0)
        return {Quantity, Str(717)};
    // For precious metals 31 is refused and 32 passes. The message box is shown here, so the fault
    // returned carries no text of its own.
    if (FPreciousMetals && count < 32) {
        MsgBox(W1251("Неверное количество инструмента."), Str(767), MB_OK | MB_ICONSTOP);
        return {Quantity, {}};
    }
    const int account = TrdAcc->currentIndex();
    // FillRecord uses this index without a test of its own, so an order must not get past here
    // without a valid account. The same holds for the firm below.
    if (account < 0 || account >= int(FTrdAccs.size()))
        return {TrdAcc, Str(713)};
    const int firm = Firm->currentIndex();
    if (firm < 0 || firm >= int(FFirms.size()))
        return {Firm, Str(695)};
    if (PayDateShown() && (Year->text().isEmpty() || Month->text().isEmpty() || Day->text().isEmpty()))
        return {Day, W1251("Введите дату расчетов")};
    if (!Year->text().isEmpty()) {
        const int year = TextToInt(DirectDlgText(Year));
        // Short years are completed: 25 becomes 2025, 0 becomes 2000 and 99 becomes 1999. Years
        // from 100 up stay as typed.
        if (year < 100)
            Year->setText(QString::number(year == 99 ? 1999 : year + 2000));
    }
    if (PayDateShown()) {
        if (IsBadDateInput(DirectDlgText(Year), DirectDlgText(Month), DirectDlgText(Day)))
            return {Day, {}};
        // Packs the date with the year above the low 16 bits, the month in the next byte and the
        // day in the lowest: 15 March 2024 gives 2024 * 65536 + 3 * 256 + 15 = 132645647. The
        // parts must have passed the date check above.
        const int32_t packed =
            TextToInt(DirectDlgText(Year)) * 65536 + TextToInt(DirectDlgText(Month)) * 256 + TextToInt(DirectDlgText(Day));
        // Only the session's trade date is accepted. The fault names no control to focus.
        if (packed != Session().PackedTradeDate)
            return {nullptr, Str(720)};
    }
    // The price and the contract volume as plain numbers for their options.
    const double plain = TextToFloat(DirectDlgText(Price));
    const double volume = TextToFloat(DirectDlgText(VolContr));
    Price->setText(DirectDlgQ(FloatToShortStr(&plain, true)));
    // Written after the price for a reason: if the price field has the focus, changing it runs
    // PriceChange, which puts the formatted volume back into this field.
    VolContr->setText(DirectDlgQ(FloatToShortStr(&volume, true)));
    return {};
}

// Relies on CheckEntry having accepted both choices, since the indexes are used without a range
// test.
void TDirectDlg::FillRecord(TItem& copy)
{
    auto& order = static_cast<TDirOrder&>(copy);
    // The choices stay with the dialog for its next order.
    order.TrdAccID = FTrdAccID = FTrdAccs[size_t(TrdAcc->currentIndex())]->ID();
    order.CounterpartyFirmID = FFirmID = FFirms[size_t(Firm->currentIndex())]->ID();
}

void TDirectDlg::SendCreate(TItem& proto)
{
    auto& order = static_cast<TDirOrder&>(proto);
    // With this option set the order goes to a file and no request is made; it still counts as
    // sent and is logged like one.
    if (Options().ORD) {
        SaveToFile(order);
        UserDialogs().ShowMessageBox(Russian() ? W1251("Заявка успешно сохранена в файл") : "Order saved",
                                     Russian() ? W1251("Внимание") : "Attention", MB_OK);
    } else if (!TRequest().ProcCrtAction(&order, false, false, 0)) {
        // A request that could not go out is no order: no user-action
        // record, and the caller hears Cancel rather than an order placed.
        return;
    }
    // Reached by both the saved and the sent order. ShowModal reads it to tell a placed order from
    // an OK that sent nothing.
    FSent = true;
    TCrtDirOrdLogMsg record;
    record.Set(int8_t(Direction->ItemIndex()), codepage::ToCp1251(Instrument->text()),
               codepage::ToCp1251(TrdAcc->currentText()), DirectDlgText(Quantity), DirectDlgText(Price),
               codepage::ToCp1251(Firm->currentText()));
    record.Write();
}

void TDirectDlg::ShowRecord(const TItem&)
{
    Setup();
    // The group is hidden by the constructor, so the user cannot set it; its bound field gets the
    // first choice from here.
    MO->SetItemIndex(0);
}

// Shows a record without creating or changing one. With no record or no binding, the controls keep
// the contents they had.
int TDirectDlg::View(int mode, const TItem* record, const TOptionBinding* binding)
{
    FMode = mode;
    // Must come before Setup, which works out the colours, the depot section and the contract
    // volume from the filled controls.
    if (record && binding)
        binding->ToControls(*record);
    Setup();
    const int result = exec();
    // Undoes what Setup changed for viewing, so the dialog is ready for entry again.
    setPalette(QPalette());
    Panel1->setEnabled(true);
    Button1->show();
    return result;
}

int TDirectDlg::ShowModal(int mode)
{
    if (!pInstrument)
        throw Exception("NULL pInstrument in TDirectDlg::ShowModal()");
    if (mode != kNew) {
        // The record to show is taken once and the pointer cleared, so it cannot be used by a
        // later call; the caller has to set it before each view.
        TDirOrder* shown = std::exchange(FShown, nullptr);
        // Both IDs must be set before View, as Setup selects the account and the firm by them.
        // They are 0 when there is no record.
        FTrdAccID = shown ? shown->TrdAccID : 0;
        FFirmID = shown ? shown->CounterpartyFirmID : 0;
        return View(mode, shown, &Binding());
    }
    FMode = kNew;
    // The prototype is shared between orders, so it goes through Assign(nullptr) before it gets
    // the order group of this instrument.
    FProto->Assign(nullptr);
    FProto->SetGID(pInstrument->OrderGID);
    FSent = false;
    const int result = CreateRecord(FProto);
    // OK that sent nothing (no session) is reported as Cancel: the order
    // was not placed.
    return result == 1 && !FSent ? 2 : result;
}

void TDirectDlg::ShowDeal(TDirDeal& deal)
{
    pInstrument = deal.Instr();
    FTrdAccID = deal.TrdAccID;
    // The yield is not part of the deal's binding and is written by hand. It survives Setup, which
    // clears this field only for a new order.
    OpeningYield->setText(DirectDlgQ(FloatToSpacedStr(deal.Dohod, 4) + " %"));
    Firm->clear();
    FFirms.clear();
    // A deal names its partner by text, so the box gets that one name and FFirms stays empty. The
    // name "0" leaves the box empty.
    if (deal.PartFirmName != "0") {
        Firm->addItem(DirectDlgQ(deal.PartFirmName));
        Firm->setCurrentIndex(0);
    }
    View(kDealView, &deal, &FDealBinding);
}

// Builds the file record from the order with the server's date and time, adds the pay date
// separately, and writes it to the order files folder.
void TDirectDlg::SaveToFile(TDirOrder& order)
{
    TDllOrder record = OrderFileRecord(order, kOrderFileDirect, Session().ServerDate, Session().ServerTime);
    record.payDate = order.PayDate;
    WriteOrderFile(record, Folders().OrderFilesFolder);
}
