// The order entry dialog's widgets and the rules between its numeric
// fields; the constructor lays them out as the form's rows.
#include "trading/order_dlg.h"

#include "core/texts/texts.h"
#include "platform/codepage.h"
#include "records/instrument/instrument.h"
#include "trading/conf_ord_dlg.h"
#include "trading/order_fields.h"
#include "trading/price_warning_view.h"
#include "trading/up_down.h"
#include "ui/common/radio_group.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The name serves as the object name, read as Latin-1, so it must stay plain ASCII. The parent
// owns the field and deletes it, which is why raw pointers are enough in the members.
QLineEdit* Edit(QWidget* parent, const char* name)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    return e;
}

QLabel* Label(QWidget* parent, const QString& text = {}) { return new QLabel(text, parent); }

} // namespace

// Must run before MakeFields, which copies these pointers, and only after the base dialog has
// built Panel2, Button1 and its layout. That layout needs at least two items, since the second is
// dereferenced without a test. Creation order also matters: by Qt's default, focus moves with Tab
// through siblings in the order they were made, so moving a block here can change the keyboard
// path.
void TOrderDlg::MakeWidgets()
{
    // Widgets for the form's rows hang on the panel; Instrument, Button4 and Button5 take the
    // dialog itself as parent because they go into its outer layouts.
    QWidget* p = Panel2;
    Instrument = Label(this);
    Instrument->setAlignment(Qt::AlignCenter);
    Instrument->setAutoFillBackground(true);
    QFont big = Instrument->font();
    big.setBold(true);
    big.setPointSize(big.pointSize() + 2);
    Instrument->setFont(big);
    Instrument->setMinimumHeight(32);

    Type = new TRadioGroup(p);
    // The blank items make indexes 0 and 1 selectable from the start, before any caption is set;
    // the same holds for Direction, which callers set by index.
    Type->AddItem({});
    Type->AddItem({});
    Direction = new TRadioGroup(p);
    Direction->AddItem({});
    Direction->AddItem({});
    Razdel = new TRadioGroup(p);
    Razdel->AddItem(QString::fromUtf8("Основной раздел"));
    Razdel->AddItem(QString::fromUtf8("Первичное размещение"));
    Period11 = new TRadioGroup(p);
    Period11->AddItem(QString::fromUtf8("в указанных ценах"));
    Period11->AddItem(QString::fromUtf8("в указанных доходностях"));
    MO = new TRadioGroup(p);
    MO->AddItem(QStringLiteral("not MO"));
    MO->AddItem(QStringLiteral("MO"));
    // Hiding removes the group from view only; its item index can still be read and set by code.
    MO->hide();

    L_Price = Label(p);
    Price = Edit(p, "Price");
    ud_price = new TUpDown(p);
    L_Volume = Label(p);
    Volume = Edit(p, "Volume");
    ud_volume = new TUpDown(p);
    L_Hidden = Label(p, QString::fromUtf8("Скрытое количество:"));
    Hidden = Edit(p, "Hidden");
    L_TrdAcc = Label(p);
    TrdAcc = new QComboBox(p);
    TrdAcc->setObjectName(QStringLiteral("TrdAcc"));
    // The box's events pass through TOrderDlg::eventFilter first, which can consume them before
    // the box reacts.
    TrdAcc->installEventFilter(this);
    L_OpeningYield = Label(p);
    OpeningYield = Edit(p, "OpeningYield");
    L_VolContr = Label(p);
    VolContr = Edit(p, "VolContr");
    L_restVolume = Label(p, QString::fromUtf8("Остаток:"));
    restVolume = Edit(p, "restVolume");
    restVolContr = Edit(p, "restVolContr");
    // Read-only rather than disabled, so the remainder can still be focused, selected and copied.
    for (QLineEdit* e : {restVolume, restVolContr})
        e->setReadOnly(true);
    L_TQuantity = Label(p, QString::fromUtf8("Кол-во рыночных:"));
    TQuantity = Edit(p, "TQuantity");
    L_TVolume = Label(p, QString::fromUtf8("Объем рыночных:"));
    TVolume = Edit(p, "TVolume");
    L_RealVol = Label(p, QString::fromUtf8("Реальный объем:"));
    RealVol = Edit(p, "RealVol");
    L_TRealVol = Label(p, QString::fromUtf8("Реальный объем рын:"));
    TRealVol = Edit(p, "TRealVol");
    L_LRealVol = Label(p, QString::fromUtf8("Реальный объем лим:"));
    LRealVol = Edit(p, "LRealVol");
    L_AverPrice = Label(p, QString::fromUtf8("Ср. цена:"));
    AverPrice = Edit(p, "AverPrice");
    L_ExpDate = Label(p);
    Day = Edit(p, "Day");
    L_Point1 = Label(p, QStringLiteral("."));
    Month = Edit(p, "Month");
    L_Point2 = Label(p, QStringLiteral("."));
    Year = Edit(p, "Year");
    L_ExpTime = Label(p);
    Hours = Edit(p, "Hours");
    L_Semicolon = Label(p, QStringLiteral(":"));
    Minutes = Edit(p, "Minutes");
    for (QLineEdit* e : {Day, Month, Hours, Minutes})
        e->setMaximumWidth(40);
    Year->setMaximumWidth(60);
    // The expiry time is bound, never shown.
    for (QWidget* w : std::initializer_list<QWidget*>{L_ExpTime, Hours, L_Semicolon, Minutes})
        w->hide();
    L_IndNom = Label(p, QString::fromUtf8("Индексированная номинальная стоимость"));
    IndNom = Edit(p, "IndNom");
    // Disabled, the field takes no focus or typing, yet setText still updates it.
    IndNom->setEnabled(false);
    Fiz = Edit(p, "Fiz");
    Ord = Edit(p, "Ord");
    Tran = Edit(p, "Tran");
    // These three are never laid open to typing here; the zero gives code that reads them a number
    // instead of an empty text.
    for (QLineEdit* e : {Fiz, Ord, Tran}) {
        e->setText(QStringLiteral("0"));
        e->hide();
    }
    TOD_label = Label(p);
    TOM_SPT_label = Label(p);
    Kurs1_label = Label(p, QString::fromUtf8("Курс 1:"));
    Kurs2_label = Label(p, QString::fromUtf8("Курс 2:"));
    Vol1_label = Label(p, QString::fromUtf8("Объём 1:"));
    Vol2_label = Label(p, QString::fromUtf8("Объём 2:"));
    TOD_Price = Edit(p, "TOD_Price");
    // The first leg's price is the first-leg instrument's, set up with the
    // order: the second leg and both volumes follow it only from there.
    TOD_Price->setReadOnly(true);
    TOD_Volume = Edit(p, "TOD_Volume");
    TOM_SPT_Price = Edit(p, "TOM_SPT_Price");
    TOM_SPT_Volume = Edit(p, "TOM_SPT_Volume");

    TotalVolumeOnly = new QCheckBox(p);
    OnePriceOnly = new QCheckBox(p);
    ClearRest = new QCheckBox(p);
    MM = new QCheckBox(p);
    MM->hide();
    avt = new QCheckBox(QString::fromUtf8("Автомат"), p);
    DisclMemo = new QPlainTextEdit(p);
    DisclMemo->setReadOnly(true);
    DisclMemo->setPlainText(QString::fromUtf8("Подавая настоящую заявку Вы соглашаетесь с правилами \n"
                                              "проведения торгов методом подписки, в том числе в части \n"
                                              "раскрытия информации по торговому счету."));
    DisclMemo->setMaximumHeight(64);
    l_attention = Label(p);
    l_att_txt = Label(p);
    l_min_max = Label(p);
    l_frankfurt = Label(p);
    // All four start hidden, so an untouched dialog shows no warning. MakeFields hands them to the
    // warning view.
    for (QLabel* l : {l_attention, l_att_txt, l_min_max, l_frankfurt}) {
        l->setStyleSheet(QStringLiteral("color: red"));
        l->hide();
    }
    Button4 = new QPushButton(QString::fromUtf8("+ Подать"), this);
    Button5 = new QPushButton(QString::fromUtf8("- Снять"), this);
    // Inserting at 1 and then at 2 keeps the pair together behind the first item: a row of A, B
    // becomes A, Button4, Button5, B. This lookup has to come before Instrument is inserted at the
    // top of the outer layout, because that shifts the button row from index 1 to 2.
    if (auto* buttons = qobject_cast<QHBoxLayout*>(layout()->itemAt(1)->layout())) {
        buttons->insertWidget(1, Button4);
        buttons->insertWidget(2, Button5);
    }
    // Only the address of the object behind Instance() is kept; this dialog does not own it and
    // must not delete it.
    ConfBox = &TConfOrdDlg::Instance();
    if (auto* outer = qobject_cast<QVBoxLayout*>(layout()))
        outer->insertWidget(0, Instrument);
    // The rows' fields keep their own width, as the caption column lines up.
    (new QFormLayout(p))->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
}

// Sets a minimum, not a fixed width, so a longer text can still widen the label. The measure uses
// the label's font at the time of the call; after a font change it holds only if this runs again.
void TOrderDlg::HoldLabelWidths()
{
    // Nine digits with their group blanks and two decimals: a quantity in
    // millions, a price with its decimals.
    const std::string widest = "000 000 000.00";
    // Each label is paired with the number of the text that precedes its value. The sample digits
    // are ASCII, identical in code page 1251, so they can be joined to the caption before the one
    // conversion to Unicode.
    const std::pair<QLabel*, int> labels[] = {{L_Price, 464}, {L_Volume, 465}, {L_Hidden, 467}};
    for (const auto& [label, textNo] : labels)
        label->setMinimumWidth(label->fontMetrics().horizontalAdvance(codepage::FromCp1251(Str(textNo) + widest)));
}

// Needs the widgets from MakeWidgets, since the structure carries bare pointers and a control
// created later would not reach the rules. Each callback captures the dialog and reads its members
// when called, so a new instrument, mode or direction takes effect without registering anything
// again.
void TOrderDlg::MakeFields()
{
    TOrderFieldControls f;
    f.Price = Price;
    f.Volume = Volume;
    f.RestVolume = restVolume;
    f.Hidden = Hidden;
    f.OpeningYield = OpeningYield;
    f.VolContr = VolContr;
    f.L_Price = L_Price;
    f.L_Quantity = L_Volume;
    f.L_Hidden = L_Hidden;
    f.ud_price = ud_price;
    f.ud_volume = ud_volume;
    f.TOD_Price = TOD_Price;
    f.TOM_SPT_Price = TOM_SPT_Price;
    f.TOD_Volume = TOD_Volume;
    f.TOM_SPT_Volume = TOM_SPT_Volume;
    Fields = new TOrderFields(f, this);
    // Created before the price check is registered, because that callback dereferences Warnings
    // without testing it.
    Warnings = std::make_unique<TPriceWarningView>(TWarningControls{l_attention, l_att_txt, l_min_max, l_frankfurt, Button1});
    Fields->SetDirection([this] { return Direction->ItemIndex(); });
    // True only for mode 0, a new order; showing the properties of an order or a deal answers
    // false.
    Fields->SetRefocus([this] { return Mode == 0; });
    Fields->SetPriceCheck([this](double price) {
        // Without a bound instrument there is nothing to compare the price with, so the check is
        // skipped and the warning labels stay as they were.
        if (pInstrument)
            Warnings->Check(*pInstrument, price, Direction->ItemIndex());
    });
}
