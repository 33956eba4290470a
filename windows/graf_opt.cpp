/*
 * Charts one instrument as a price line, optional candles and volume bars below, either for trades
 * grouped by an interval or for history between two dates. AddTrade and AddHistBar hand their data
 * to FBars, which is told the mode and the interval. AddBar and ClearSeries keep the Qt series,
 * the labels and the running extremes, and both end in FitAxes, which sets the ranges and writes
 * the labels. Redraw and RequestHistory start the data afresh after a change of options.
 * FInstrument becomes null when the instrument goes or the window closes, so code that may run
 * later tests it.
 */
#include "windows/graf_opt.h"

#include "core/model/session_values.h"
#include "core/texts/texts.h"
#include "core/values/date_time.h"
#include "core/values/fix.h"
#include "platform/codepage.h"
#include "records/instrument/instrument.h"
#include "session/request.h"
#include "ui/common/preview_print.h"
#include "ui/common/radio_group.h"
#include "windows/graf_ticks.h"

#include <QBarSeries>
#include <QBarSet>
#include <QCandlestickSeries>
#include <QCandlestickSet>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QColorDialog>
#include <QComboBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QGraphicsLayout>
#include <QLineSeries>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>

namespace {

// Holds plain pointers and owns none of them. A window enters at the end of its constructor and
// leaves in its destructor, so a walk over the set meets only finished, living windows.
std::set<TGrafOpt*>& OpenCharts()
{
    static std::set<TGrafOpt*> charts;
    return charts;
}

QString S(int number) { return codepage::FromCp1251(Str(number)); }

// QColor::name() gives the #rrggbb form, so red becomes "background-color: #ff0000".
void SetButtonColor(QPushButton* button, const QColor& color)
{
    button->setStyleSheet(QStringLiteral("background-color: %1").arg(color.name()));
}

QLineEdit* DateEdit(QWidget* parent, int width)
{
    auto* edit = new QLineEdit(parent);
    edit->setMaximumWidth(width);
    return edit;
}

} // namespace

TGrafOpt::TGrafOpt(TInstrument& instrument, QWidget* parent)
    : QWidget(parent), FInstrument(&instrument), FBars(*this), FDecimals(instrument.VisualPrecision())
{
    resize(730, 640);
    setWindowTitle(codepage::FromCp1251(instrument.NameText()));
    FBars.InstrumentID = instrument.ID();

    // ---- the controls ----
    RadioGroup1 = new TRadioGroup(this);
    // The items start without captions, which SetText supplies. Their order matters: index 1 is
    // history, and Redraw and RadioGroup1Click test for it.
    RadioGroup1->AddItem(QString());
    RadioGroup1->AddItem(QString());
    RadioGroup1->SetItemIndex(0);

    Panel2 = new QWidget(this);
    Label1 = new QLabel(Panel2);
    Mins = new QSpinBox(Panel2);
    Mins->setRange(1, 60);
    Mins->setValue(1);
    auto* p2 = new QHBoxLayout(Panel2);
    p2->setContentsMargins(0, 0, 0, 0);
    p2->addWidget(Label1);
    p2->addWidget(Mins);
    p2->addStretch();

    Panel3 = new QWidget(this);
    RadioButton1 = new QRadioButton(Panel3);
    RadioButton2 = new QRadioButton(Panel3);
    RadioButton3 = new QRadioButton(Panel3);
    RadioButton1->setChecked(true);
    Label3 = new QLabel(Panel3);
    Label4 = new QLabel(Panel3);
    Day1 = DateEdit(Panel3, 30);
    Month1 = DateEdit(Panel3, 30);
    Year1 = DateEdit(Panel3, 45);
    Day2 = DateEdit(Panel3, 30);
    Month2 = DateEdit(Panel3, 30);
    Year2 = DateEdit(Panel3, 45);
    Button1 = new QPushButton(Panel3);
    auto* p3 = new QGridLayout(Panel3);
    p3->setContentsMargins(0, 0, 0, 0);
    p3->addWidget(RadioButton1, 0, 0);
    p3->addWidget(RadioButton2, 0, 1);
    p3->addWidget(RadioButton3, 0, 2);
    p3->addWidget(Label3, 1, 0);
    p3->addWidget(Day1, 1, 1);
    p3->addWidget(Month1, 1, 2);
    p3->addWidget(Year1, 1, 3);
    p3->addWidget(Label4, 2, 0);
    p3->addWidget(Day2, 2, 1);
    p3->addWidget(Month2, 2, 2);
    p3->addWidget(Year2, 2, 3);
    p3->addWidget(Button1, 1, 4, 2, 1);
    Panel3->hide();

    LastPrc = new QCheckBox(this);
    LastPrc->setChecked(true);
    CheckBox3 = new QCheckBox(this);
    RadioButton4 = new QRadioButton(this);
    RadioButton5 = new QRadioButton(this);
    // Makes the two candle styles exclude each other as a pair of their own, apart from the period
    // buttons in Panel3.
    auto* styles = new QButtonGroup(this);
    styles->addButton(RadioButton4);
    styles->addButton(RadioButton5);
    RadioButton4->setChecked(true);
    RadioButton4->setEnabled(false);
    RadioButton5->setEnabled(false);
    Marks = new QCheckBox(this);
    PointerBox = new QCheckBox(this);
    PointerBox->setChecked(true);
    VolNar = new QCheckBox(this);
    v3D = new QCheckBox(QStringLiteral("3D"), this);
    Label5 = new QLabel(this);
    ButtonColor1 = new QPushButton(this);
    Label6 = new QLabel(this);
    ButtonColor2 = new QPushButton(this);
    Label7 = new QLabel(this);
    SpeedButton1 = new QPushButton(QStringLiteral("..."), this);
    for (QPushButton* b : {ButtonColor1, ButtonColor2, SpeedButton1})
        b->setFixedWidth(32);

    // Candles and ComboBox1 stay hidden but hold the candle state: CheckBox3 and the two style
    // buttons set them, and their signals do the work.
    Candles = new QCheckBox(this);
    Candles->hide();
    ComboBox1 = new QComboBox(this);
    // The order must match the cases in ApplyCandleStyle. The style buttons select only index 0 or
    // 1.
    ComboBox1->addItems({QStringLiteral("Stick"), QStringLiteral("Bar"), QStringLiteral("Open Close")});
    ComboBox1->hide();
    Label2 = new QLabel(this);
    Label2->hide();

    // ---- the charts: price above, volume below on its own axis ----
    LineSeries = new QLineSeries;
    LineSeries->setName(QStringLiteral("Price"));
    QPen pen = LineSeries->pen();
    pen.setWidth(2);
    LineSeries->setPen(pen);
    LineSeries->setPointsVisible(true);
    LineSeries->setMarkerSize(7);
    // Qt replaces @yPoint with the point's y value, here the price. MarksClick switches these
    // labels on and off.
    LineSeries->setPointLabelsFormat(QStringLiteral("@yPoint"));
    CandleSeries = new QCandlestickSeries;
    CandleSeries->setIncreasingColor(QColor(Qt::white));
    CandleSeries->setDecreasingColor(QColor(Qt::red));
    CandleSeries->setVisible(false);
    PriceChart = new QChart;
    PriceChart->legend()->hide();
    PriceChart->addSeries(CandleSeries);
    PriceChart->addSeries(LineSeries);
    FPriceX = new QCategoryAxis;
    // Puts each label at its bar's X instead of in the middle between two category bounds.
    FPriceX->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    FPriceY = new QValueAxis;
    FPriceY->setTickType(QValueAxis::TicksDynamic);
    // Dynamic ticks are counted from this anchor, so they fall on multiples of the step: with a
    // step of 0.5 they stand at 10, 10.5, 11.
    FPriceY->setTickAnchor(0);
    // With FDecimals at 2 the format becomes "%.2f".
    FPriceY->setLabelFormat(QStringLiteral("%.") + QString::number(FDecimals) + QStringLiteral("f"));
    // Candles draw on a plain value axis only: a hidden one keeps them
    // under the labelled axis of the line.
    FCandleX = new QValueAxis;
    FCandleX->setVisible(false);
    PriceChart->addAxis(FPriceX, Qt::AlignBottom);
    PriceChart->addAxis(FCandleX, Qt::AlignBottom);
    PriceChart->addAxis(FPriceY, Qt::AlignLeft);
    LineSeries->attachAxis(FPriceX);
    LineSeries->attachAxis(FPriceY);
    CandleSeries->attachAxis(FCandleX);
    CandleSeries->attachAxis(FPriceY);

    VolumeSet = new QBarSet(QStringLiteral("Volume"));
    BarSeries = new QBarSeries;
    BarSeries->append(VolumeSet);
    BarSeries->setBarWidth(0.5);
    VolumeChart = new QChart;
    VolumeChart->legend()->hide();
    VolumeChart->addSeries(BarSeries);
    FVolumeX = new QCategoryAxis;
    FVolumeX->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    FVolumeY = new QValueAxis;
    FVolumeY->setTickType(QValueAxis::TicksDynamic);
    FVolumeY->setTickAnchor(0);
    FVolumeY->setLabelFormat(QStringLiteral("%.0f"));
    VolumeChart->addAxis(FVolumeX, Qt::AlignBottom);
    VolumeChart->addAxis(FVolumeY, Qt::AlignRight);
    BarSeries->attachAxis(FVolumeX);
    BarSeries->attachAxis(FVolumeY);

    for (QChart* chart : {PriceChart, VolumeChart}) {
        chart->setMargins(QMargins(2, 2, 2, 2));
        chart->layout()->setContentsMargins(0, 0, 0, 0);
        chart->setBackgroundRoundness(0);
    }
    PriceView = new QChartView(PriceChart, this);
    VolumeView = new QChartView(VolumeChart, this);
    PriceView->setRenderHint(QPainter::Antialiasing);
    VolumeView->setRenderHint(QPainter::Antialiasing);
    // The chart's theme gives a series its colour when the series is added, so the buttons can
    // copy the colours only from here on.
    SetButtonColor(ButtonColor1, LineSeries->color());
    SetButtonColor(ButtonColor2, VolumeSet->color());

    // ---- layout: the period and interval on top, the switches below ----
    auto* options = new QGridLayout;
    options->setHorizontalSpacing(10);
    options->setVerticalSpacing(2);
    options->addWidget(LastPrc, 0, 0);
    options->addWidget(Marks, 0, 1);
    options->addWidget(PointerBox, 0, 2);
    options->addWidget(CheckBox3, 1, 0);
    options->addWidget(RadioButton4, 1, 1);
    options->addWidget(RadioButton5, 1, 2);
    options->addWidget(VolNar, 2, 0);
    options->addWidget(v3D, 2, 1);
    options->addWidget(Label5, 0, 3);
    options->addWidget(ButtonColor1, 0, 4);
    options->addWidget(Label6, 1, 3);
    options->addWidget(ButtonColor2, 1, 4);
    options->addWidget(Label7, 2, 3);
    options->addWidget(SpeedButton1, 2, 4);
    options->setColumnStretch(5, 1);
    auto* period = new QVBoxLayout;
    period->addWidget(Panel2);
    period->addWidget(Panel3);
    period->addStretch();
    auto* top = new QHBoxLayout;
    top->addWidget(RadioGroup1);
    top->addLayout(period, 1);
    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(6, 6, 6, 6);
    main->addLayout(top);
    main->addLayout(options);
    // The two stretch factors share the height left over: of 500 pixels the price gets about 350
    // and the volume 150.
    main->addWidget(PriceView, 70);
    main->addWidget(VolumeView, 30);

    // Only the interval is set here. AddTrade and Redraw start the timer when FBars returns true.
    Timer1.setInterval(100);
    connect(&Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
    connect(Mins, &QSpinBox::valueChanged, this, [this] { MinsChange(); });
    connect(VolNar, &QCheckBox::clicked, this, [this] { VolNarClick(); });
    connect(Marks, &QCheckBox::clicked, this, [this] { MarksClick(); });
    connect(PointerBox, &QCheckBox::clicked, this, [this] { PointerBoxClick(); });
    connect(LastPrc, &QCheckBox::clicked, this, [this] { LastPrcClick(); });
    // toggled and currentIndexChanged are also sent when code changes the control, which is how
    // these hidden ones are driven; clicked would stay silent on setChecked().
    connect(Candles, &QCheckBox::toggled, this, [this] { CandlesClick(); });
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, [this] { ComboBox1Change(); });
    connect(CheckBox3, &QCheckBox::clicked, this, [this] { CheckBox3Click(); });
    connect(RadioButton4, &QRadioButton::clicked, this, [this] { RadioButton4Click(); });
    connect(RadioButton5, &QRadioButton::clicked, this, [this] { RadioButton5Click(); });
    connect(v3D, &QCheckBox::clicked, this, [this] { v3DClick(); });
    connect(SpeedButton1, &QPushButton::clicked, this, [this] { SpeedButton1Click(); });
    connect(ButtonColor1, &QPushButton::clicked, this, [this] { ChooseColor(ButtonColor1, true); });
    connect(ButtonColor2, &QPushButton::clicked, this, [this] { ChooseColor(ButtonColor2, false); });
    // Finds the buttons that exist at this moment, so the items must have been added before.
    for (QAbstractButton* b : RadioGroup1->findChildren<QAbstractButton*>())
        connect(b, &QAbstractButton::clicked, this, [this] { RadioGroup1Click(); });
    connect(RadioButton1, &QRadioButton::clicked, this, [this] { RadioButton1Click(); });
    connect(RadioButton2, &QRadioButton::clicked, this, [this] { RadioButton2Click(); });
    connect(RadioButton3, &QRadioButton::clicked, this, [this] { RadioButton3Click(); });
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });

    // The marks follow the room the charts get.
    connect(PriceChart, &QChart::plotAreaChanged, this, [this] { FitAxes(); });
    connect(VolumeChart, &QChart::plotAreaChanged, this, [this] { FitAxes(); });

    // Needs the controls and axes made above, since it writes to them without a test.
    SetText();
    OpenCharts().insert(this);
}

TGrafOpt::~TGrafOpt()
{
    OpenCharts().erase(this);
    // Destroyed without closing (the program ends): only the link goes, no
    // letter is sent through a main window that may be going too.
    if (FInstrument && FInstrument->ChartForm == this)
        FInstrument->ChartForm = nullptr;
}

// ---- what the instrument hands on -----------------------------------------------

void TGrafOpt::AddTrade(double price, int32_t quantity, int32_t time)
{
    // A true answer starts the 100 ms wait again, so the tick comes that long after the latest
    // such trade.
    if (FBars.AddTrade(price, quantity, time)) {
        Timer1.stop();
        Timer1.start();
    }
}

void TGrafOpt::AddHistBar(double maximum, double minimum, double opening, double closing,
                          double market, int32_t quantity, int32_t date)
{
    FBars.AddHistBar(maximum, minimum, opening, closing, market, quantity, date);
}

void TGrafOpt::ShowChart()
{
    // Inside an MDI area the parent is the subwindow, and it is the one to restore and activate; a
    // window standing alone does so for itself.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) {
        sub->showNormal();
        if (QMdiArea* area = sub->mdiArea())
            area->setActiveSubWindow(sub);
    } else {
        show();
        raise();
        activateWindow();
    }
}

void TGrafOpt::InstrumentGone()
{
    // The window stays open with what it has drawn. With the pointer null, a later close sends no
    // request and does not touch the instrument.
    FInstrument = nullptr;
    FBars.InstrumentID = 0;
    Timer1.stop();
}

// ---- series -------------------------------------------------------------------------

void TGrafOpt::ClearSeries()
{
    // The series, the label list and the axis categories must be emptied together, because FitAxes
    // continues writing from FLabelsWritten and would otherwise mix old labels with new ones.
    LineSeries->clear();
    CandleSeries->clear();
    VolumeSet->remove(0, VolumeSet->count());
    FLabels.clear();
    FLabelsWritten = 0;
    FWidestLabel = 0;
    // Zero cannot equal the stride FitAxes divides by, so its next run takes the stride as changed
    // and starts the labels anew.
    FStride = 0;
    for (QCategoryAxis* axis : {FPriceX, FVolumeX})
        for (const QString& label : axis->categoriesLabels())
            axis->remove(label);
    // -1 stands for no bar yet. AddBar then takes the first bar's own low and high; compared with
    // the zeros below, a first low of 100 would leave the minimum at 0.
    FMaxX = -1;
    FMinPrice = FMaxPrice = FMaxVolume = 0;
    FitAxes();
}

void TGrafOpt::AddBar(const TGrafBar& bar)
{
    LineSeries->append(bar.X, bar.Price);
    // The bar's index is passed as the timestamp, so a candle stands at the same X as its point on
    // the line.
    CandleSeries->append(new QCandlestickSet(bar.Open, bar.High, bar.Low, bar.Close, bar.X));
    // The bar set has a slot for every index, so that gaps stay empty.
    while (VolumeSet->count() < bar.X)
        VolumeSet->append(0);
    // With slots 0 to 2 filled and bar.X at 5, the loop adds empty slots 3 and 4 and the volume
    // lands in slot 5. Bars must therefore come with rising X: for a lower one the volume would
    // still go to the end.
    VolumeSet->append(bar.Volume);
    // Each label is kept with its X even if it is not drawn now, because a wider window or a new
    // stride may call for it later.
    FLabels.emplace_back(codepage::FromCp1251(bar.Label), bar.X);
    // A running maximum in pixels, from which FitAxes works out how many labels fit. It falls back
    // to 0 only in ClearSeries.
    FWidestLabel = std::max(FWidestLabel, QFontMetrics(FPriceX->labelsFont()).horizontalAdvance(FLabels.back().first));
    // Price, Open and Close are compared as well, so that a line point outside Low to High still
    // lies within the axis.
    const double low = std::min({bar.Low, bar.Price, bar.Open, bar.Close});
    const double high = std::max({bar.High, bar.Price, bar.Open, bar.Close});
    FMinPrice = FMaxX < 0 ? low : std::min(FMinPrice, low);
    FMaxPrice = FMaxX < 0 ? high : std::max(FMaxPrice, high);
    FMaxVolume = std::max(FMaxVolume, bar.Volume);
    FMaxX = bar.X;
    FitAxes();
}

namespace {

// As many ticks as the axis' height holds with two label heights apiece.
int TicksFor(const QValueAxis& axis, double height)
{
    // With 300 pixels and a label height of 15 this gives 300 / 30 = 10 ticks. A chart without
    // height yet gets the minimum of 2.
    return std::max(2, int(height / (QFontMetrics(axis.labelsFont()).height() * 2)));
}

// The round steps of a value axis over low..high, written with the decimals.
void RoundAxis(QValueAxis& axis, double low, double high, double height, int decimals)
{
    // The step has to be settled first, because the ends of the range are worked out from it.
    const double step = RoundTickStep(high - low, TicksFor(axis, height), decimals);
    const TTickRange range = RoundTickRange(low, high, step);
    axis.setTickInterval(step);
    axis.setRange(range.Low, range.High);
}

} // namespace

void TGrafOpt::FitAxes()
{
    // Changing the labels changes the room they leave the plot, which
    // calls this again: once is enough.
    if (FFitting)
        return;
    FFitting = true;
    // Half a unit on each side keeps the first and last bars whole: with FMaxX at 9 the axes run
    // from -0.5 to 9.5. Without bars they run from -0.5 to 0.5.
    const double right = std::max(FMaxX, 0) + 0.5;
    FPriceX->setRange(-0.5, right);
    FCandleX->setRange(-0.5, right);
    FVolumeX->setRange(-0.5, right);
    const double finest = std::pow(10.0, -FDecimals);
    // Prices from 100 to 110 get a margin of 0.5, so 99.5 to 110.5 is asked for. If all prices are
    // equal, the smallest price unit is used, or the range would have no height: 100 with two
    // decimals gives 99.99 to 100.01.
    const double margin = FMaxPrice > FMinPrice ? (FMaxPrice - FMinPrice) * 0.05 : finest;
    RoundAxis(*FPriceY, FMinPrice - margin, FMaxPrice + margin, PriceChart->plotArea().height(), FDecimals);
    // Leaves a tenth of headroom above the highest bar, so 200 asks for an axis up to 220. Without
    // volume the axis covers 0 to 1 instead of an empty range.
    RoundAxis(*FVolumeY, 0, FMaxVolume > 0 ? FMaxVolume * 1.1 : 1, VolumeChart->plotArea().height(), 0);
    // The time labels: every stride-th bar's, so that none overlaps the
    // next.  Labels already written stay while the stride does.
    const double width = std::min(PriceChart->plotArea().width(), VolumeChart->plotArea().width());
    // A chart not laid out yet has nothing to overlap: every label waits.
    const int stride = width > 0 ? LabelStride(width / (right + 0.5), FWidestLabel) : 1;
    // The number of slots is right + 0.5, so FMaxX at 9 gives 10, and 500 pixels leave 50 for each
    // bar. The narrower plot decides because both axes share one stride. QCategoryAxis accepts
    // categories only in rising order, so labels cannot be slipped in between: on a new stride
    // both axes are emptied and writing starts from the first label.
    if (stride != FStride) {
        FStride = stride;
        FLabelsWritten = 0;
        for (QCategoryAxis* axis : {FPriceX, FVolumeX})
            for (const QString& label : axis->categoriesLabels())
                axis->remove(label);
    }
    // Continues where the last call stopped, so a new bar costs one step and not a full rewrite.
    // With a stride of 3, bars 0 to 7 get labels at 0, 3 and 6.
    for (; FLabelsWritten < FLabels.size(); ++FLabelsWritten)
        if (const auto& [label, x] = FLabels[FLabelsWritten]; x % stride == 0)
            for (QCategoryAxis* axis : {FPriceX, FVolumeX})
                axis->append(label, x);
    // Must be reached on every pass that set the flag; left true, it would turn each later call
    // into an immediate return.
    FFitting = false;
}

// ---- the window's own steps ---------------------------------------------------------

void TGrafOpt::Redraw()
{
    // The timer rests while the bars are rebuilt, and runs again only if FBars asks for it. The
    // mode and the volume option must be set before FBars.Redraw().
    Timer1.stop();
    FBars.Intraday = RadioGroup1->ItemIndex() != 1;
    FBars.GrowingVolume = VolNar->isChecked();
    if (FBars.Redraw())
        Timer1.start();
}

void TGrafOpt::SetPeriodDates()
{
    // Turns the checked period button into 0, 1 or 2; with neither of the last two checked it is
    // 0.
    const int kind = RadioButton3->isChecked() ? 2 : RadioButton2->isChecked() ? 1 : 0;
    const TPeriodDates p = PeriodDates(Session().ServerDate, kind);
    // Pads to two digits, so 7 becomes "07".
    auto two = [](int n) { return QStringLiteral("%1").arg(n, 2, 10, QChar('0')); };
    Day1->setText(two(p.Day1));
    Month1->setText(two(p.Month1));
    Year1->setText(QString::number(p.Year1));
    Day2->setText(two(p.Day2));
    Month2->setText(two(p.Month2));
    Year2->setText(QString::number(p.Year2));
}

void TGrafOpt::RequestHistory()
{
    // Live updating ends here: the timer stops, the mode changes to history and FBars is reset
    // before the server is asked. The dates are read from the edit fields, so SetPeriodDates must
    // come first when a period button chose them.
    Timer1.stop();
    FBars.Intraday = false;
    FBars.GrowingVolume = VolNar->isChecked();
    FBars.Reset();
    auto n = [](QLineEdit* e) { return TextToInt(codepage::ToCp1251(e->text())); };
    const TDate1 from(n(Day1), n(Month1), n(Year1));
    const TDate1 to(n(Day2), n(Month2), n(Year2));
    // Once the instrument is gone there is no ID to ask for, so the method ends with the reset
    // alone.
    if (!FInstrument)
        return;
    TRequest().ProcGrafHist(FInstrument->ID(), from, to);
    ResetGrafHistOf(FInstrument->ID());
}

void TGrafOpt::SetText()
{
    FPriceY->setTitleText(S(232));
    FVolumeY->setTitleText(S(233));
    RadioGroup1->setTitle(S(633));
    // The buttons come in the order they were added, so item 0 gets Str(634) and item 1 gets
    // Str(635). The limit of 2 keeps a further item from taking Str(636), which belongs to VolNar.
    const auto items = RadioGroup1->findChildren<QRadioButton*>();
    for (int i = 0; i < int(items.size()) && i < 2; ++i)
        items[i]->setText(S(634 + i));
    Label1->setText(S(632));
    LastPrc->setText(S(639));
    CheckBox3->setText(S(650));
    RadioButton4->setText(S(648));
    RadioButton5->setText(S(649));
    Marks->setText(S(637));
    PointerBox->setText(S(638));
    VolNar->setText(S(636));
    Label5->setText(S(651));
    Label6->setText(S(652));
    Label7->setText(S(653));
    RadioButton1->setText(S(642));
    RadioButton2->setText(S(643));
    RadioButton3->setText(S(644));
    Label3->setText(S(645));
    Label4->setText(S(646));
    Button1->setText(S(647));
    Candles->setText(S(640));
    Label2->setText(S(641));
}

void TGrafOpt::PaintCharts(QPainter& painter, const QRectF& target)
{
    // Shares the height as 72 percent price, 2 percent gap and 26 percent volume: on 1000 units
    // the price ends at 720 and the volume runs from 740 to 1000.
    const QRectF price(target.left(), target.top(), target.width(), target.height() * 0.72);
    const QRectF volume(target.left(), target.top() + target.height() * 0.74, target.width(),
                        target.height() * 0.26);
    PriceView->render(&painter, price);
    VolumeView->render(&painter, volume);
}

// ---- event handlers ---------------------------------------------------------------

void TGrafOpt::closeEvent(QCloseEvent* event)
{
    FormClose();
    QWidget::closeEvent(event);
}

void TGrafOpt::FormClose()
{
    Timer1.stop();
    if (!FInstrument)
        return;
    // Needs the instrument's ID, so it goes out before the pointer is cleared.
    TRequest().ProcGraf(false, FInstrument->ID());
    // The link is cleared only if it still points to this window, so another window's link
    // survives.
    if (FInstrument->ChartForm == this)
        FInstrument->ChartForm = nullptr;
    // A second call, and the destructor that follows, then find nothing left to undo.
    FInstrument = nullptr;
}

void TGrafOpt::MinsChange()
{
    // The box counts minutes and Interval is in seconds: 5 becomes 300. The box's range of 1 to 60
    // limits it to 60 to 3600.
    FBars.Interval = Mins->value() * 60;
    Redraw();
}

void TGrafOpt::VolNarClick() { Redraw(); }

void TGrafOpt::MarksClick()
{
    const bool on = Marks->isChecked();
    LineSeries->setPointLabelsVisible(on);
    VolumeSet->setLabelColor(Qt::black);
    BarSeries->setLabelsVisible(on);
    // Candles have no marks of their own: their values show through the
    // line's labels and the axis.
}

void TGrafOpt::PointerBoxClick() { LineSeries->setPointsVisible(PointerBox->isChecked()); }

// Only hides the line. Its points remain, and the price axis goes on covering them.
void TGrafOpt::LastPrcClick() { LineSeries->setVisible(LastPrc->isChecked()); }

void TGrafOpt::CandlesClick() { CandleSeries->setVisible(Candles->isChecked()); }

void TGrafOpt::ComboBox1Change() { ApplyCandleStyle(); }

void TGrafOpt::ApplyCandleStyle()
{
    switch (ComboBox1->currentIndex()) {
    case 0: // Stick: a filled body between two wicks
        CandleSeries->setBodyWidth(0.5);
        CandleSeries->setCapsVisible(false);
        CandleSeries->setBodyOutlineVisible(true);
        break;
    case 1: // Bar: a thin high-low bar with caps
        CandleSeries->setBodyWidth(0.08);
        CandleSeries->setCapsVisible(true);
        CandleSeries->setCapsWidth(5);
        CandleSeries->setBodyOutlineVisible(true);
        break;
    default: // Open Close: the body only
        CandleSeries->setBodyWidth(0.5);
        CandleSeries->setCapsVisible(false);
        CandleSeries->setBodyOutlineVisible(false);
        break;
    }
}

void TGrafOpt::CheckBox3Click()
{
    // Changing the hidden box sends toggled, and through it CandlesClick shows or hides the
    // candles.
    Candles->setChecked(CheckBox3->isChecked());
    RadioButton4->setEnabled(CheckBox3->isChecked());
    RadioButton5->setEnabled(CheckBox3->isChecked());
}

void TGrafOpt::RadioButton4Click()
{
    ComboBox1->setCurrentIndex(RadioButton4->isChecked() ? 0 : 1);
    // Called directly as well, because setCurrentIndex() sends no signal when the index is already
    // the one wanted.
    ApplyCandleStyle();
}

void TGrafOpt::RadioButton5Click()
{
    ComboBox1->setCurrentIndex(RadioButton5->isChecked() ? 1 : 0);
    ApplyCandleStyle();
}

void TGrafOpt::v3DClick()
{
    // The charts have no depth view: the switch gives the series a shadow.
    PriceChart->setDropShadowEnabled(v3D->isChecked());
    VolumeChart->setDropShadowEnabled(v3D->isChecked());
}

void TGrafOpt::SpeedButton1Click()
{
    QPrinter printer(QPrinter::HighResolution);
    // Declared after the printer, so the preview is destroyed before the printer it points to.
    std::unique_ptr<QPrintPreviewDialog> preview(NewPreview(printer));
    preview->exec();
}

QPrintPreviewDialog* TGrafOpt::NewPreview(QPrinter& printer)
{
    printer.setPageOrientation(QPageLayout::Landscape);
    auto* preview = new QPrintPreviewDialog(&printer, this);
    // The preview sends paintRequested whenever it needs its pages again, for instance after a
    // change of orientation, so the charts are painted anew from their current state.
    connect(preview, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter* p) {
        PaintPreviewPages(*p, [this](QPrinter& target) {
            QPainter painter(&target);
            const QRectF page = target.pageRect(QPrinter::DevicePixel);
            // The painter's origin is the corner of the printable area, so the rectangle is moved
            // to begin at (0, 0); otherwise the margins would be counted twice.
            PaintCharts(painter, page.translated(-page.topLeft()));
        });
    });
    FitPreviewToScreen(*preview);
    return preview;
}

void TGrafOpt::ChooseColor(QPushButton* button, bool line)
{
    const QColor initial = line ? LineSeries->color() : VolumeSet->color();
    const QColor color = QColorDialog::getColor(initial, this);
    // A cancelled colour dialog returns an invalid colour; the series and its button then stay as
    // they were.
    if (!color.isValid())
        return;
    if (line)
        LineSeries->setColor(color);
    else
        VolumeSet->setColor(color);
    SetButtonColor(button, color);
}

void TGrafOpt::RadioGroup1Click()
{
    const bool history = RadioGroup1->ItemIndex() == 1;
    Panel2->setVisible(!history);
    Panel3->setVisible(history);
    if (!history) {
        Redraw();
        return;
    }
    // Fills the date fields that RequestHistory is about to read.
    SetPeriodDates();
    RequestHistory();
}

void TGrafOpt::Period(int kind)
{
    // The buttons are set first because SetPeriodDates reads the kind from them. setChecked()
    // sends no clicked signal, so the handlers that call this method are not entered again.
    RadioButton1->setChecked(kind == 0);
    RadioButton2->setChecked(kind == 1);
    RadioButton3->setChecked(kind == 2);
    SetPeriodDates();
    RequestHistory();
}

void TGrafOpt::RadioButton1Click() { Period(0); }
void TGrafOpt::RadioButton2Click() { Period(1); }
void TGrafOpt::RadioButton3Click() { Period(2); }
// Asks with the dates as they stand in the fields. Going through Period would overwrite what the
// user typed.
void TGrafOpt::Button1Click() { RequestHistory(); }

void TGrafOpt::Timer1Timer()
{
    // Ticks repeat until FBars returns true; AddTrade or Redraw can start the timer again.
    if (FBars.TimerTick(Session().ServerTime))
        Timer1.stop();
}

// ---- TGrafWindows ---------------------------------------------------------------------

TInstrChart* TGrafWindows::NewChart(TInstrument& instrument)
{
    auto* form = new TGrafOpt(instrument);
    // Nobody else deletes the form, so it goes when it closes, and the pointer returned below is
    // good only until then. Inside an MDI area the subwindow is a second object and needs the same
    // attribute.
    form->setAttribute(Qt::WA_DeleteOnClose);
    if (FArea) {
        QMdiSubWindow* sub = FArea->addSubWindow(form);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        sub->resize(730, 640);
        sub->show();
    } else {
        form->show();
    }
    return form;
}

void TGrafWindows::ChartWanted(TInstrChart& chart)
{
    // A chart that is not a TGrafOpt gives null here and is passed over.
    if (auto* form = dynamic_cast<TGrafOpt*>(&chart))
        form->ShowChart();
}

void TGrafWindows::SetTexts()
{
    // Reaches windows inside an MDI area and free ones alike. SetText neither adds nor removes
    // charts, so the set does not change during the walk.
    for (TGrafOpt* chart : OpenCharts())
        chart->SetText();
}
