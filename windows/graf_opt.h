#pragma once
#include "records/chart/graf.h"
#include "records/chart/graf_bars.h"
#include "records/instrument/instr_hosts.h"

#include <QString>
#include <QTimer>
#include <QWidget>
#include <utility>
#include <vector>

class QCandlestickSeries;
class QBarSet;
class QBarSeries;
class QCategoryAxis;
class QChart;
class QChartView;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QLineSeries;
class QMdiArea;
class QPainter;
class QPrintPreviewDialog;
class QPrinter;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QValueAxis;
class TRadioGroup;

// The chart window of one instrument: the trades of the current session in
// bars of a chosen number of minutes, or one bar a day of earlier sessions,
// each drawn as a point of the price line, a volume bar and a candle.  The
// price chart stands above the volume chart, which has its own axis.
class TGrafOpt : public QWidget, public TInstrChart, private TGrafSeries {
public:
    explicit TGrafOpt(TInstrument& instrument, QWidget* parent = nullptr);
    ~TGrafOpt() override;

    // ---- what the instrument hands on ------------------------------------
    void AddTrade(double price, int32_t quantity, int32_t time) override;
    void AddHistBar(double maximum, double minimum, double opening, double closing, double market,
                    int32_t quantity, int32_t date) override;
    // Brings the window to the front.
    void ShowChart();
    void InstrumentGone() override;

    // ---- the window's own steps -----------------------------------------------
    void Redraw();
    void RequestHistory();
    void SetPeriodDates();
    void SetText();
    // Draws the two charts into the painter's rectangle (the print preview's page).
    void PaintCharts(QPainter& painter, const QRectF& target);
    // The print previewer of the charts on the printer, owned by the window.
    QPrintPreviewDialog* NewPreview(QPrinter& printer);

    // ---- event handlers ----------------------------------------------------
    void FormClose();
    void MinsChange();
    void VolNarClick();
    void MarksClick();
    void PointerBoxClick();
    void LastPrcClick();
    void CandlesClick();
    void ComboBox1Change();
    void CheckBox3Click();
    void RadioButton4Click();
    void RadioButton5Click();
    void v3DClick();
    void SpeedButton1Click();
    void RadioGroup1Click();
    void RadioButton1Click();
    void RadioButton2Click();
    void RadioButton3Click();
    void Button1Click();
    void Timer1Timer();

    TInstrument* Instrument() const { return FInstrument; }
    const TGrafBars& Bars() const { return FBars; }

    // ---- controls ------------------------------------------------------------
    TRadioGroup* RadioGroup1;
    QWidget* Panel2;
    QWidget* Panel3;
    QLabel* Label1;
    QSpinBox* Mins;
    QCheckBox* LastPrc;
    QCheckBox* CheckBox3;
    QRadioButton* RadioButton4;
    QRadioButton* RadioButton5;
    QCheckBox* Marks;
    QCheckBox* PointerBox;
    QCheckBox* VolNar;
    QCheckBox* v3D;
    QLabel* Label5;
    QPushButton* ButtonColor1;
    QLabel* Label6;
    QPushButton* ButtonColor2;
    QLabel* Label7;
    QPushButton* SpeedButton1;
    QRadioButton* RadioButton1;
    QRadioButton* RadioButton2;
    QRadioButton* RadioButton3;
    QLabel* Label3;
    QLabel* Label4;
    QLineEdit* Day1;
    QLineEdit* Month1;
    QLineEdit* Year1;
    QLineEdit* Day2;
    QLineEdit* Month2;
    QLineEdit* Year2;
    QPushButton* Button1;
    // Hidden: they only carry settings.
    QCheckBox* Candles;
    QComboBox* ComboBox1;
    QLabel* Label2;
    QTimer Timer1;

    // ---- the charts ----------------------------------------------------------
    QChart* PriceChart;
    QChart* VolumeChart;
    QChartView* PriceView;
    QChartView* VolumeView;
    QLineSeries* LineSeries;
    QCandlestickSeries* CandleSeries;
    QBarSeries* BarSeries;
    QBarSet* VolumeSet;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void ClearSeries() override;
    void AddBar(const TGrafBar& bar) override;
    void FitAxes();
    void ApplyCandleStyle();
    void ChooseColor(QPushButton* button, bool line);
    void Period(int kind);

    TInstrument* FInstrument;
    TGrafBars FBars;
    QCategoryAxis* FPriceX;
    QCategoryAxis* FVolumeX;
    QValueAxis* FCandleX;
    QValueAxis* FPriceY;
    QValueAxis* FVolumeY;
    int FMaxX = -1;
    double FMinPrice = 0, FMaxPrice = 0, FMaxVolume = 0;
    int FDecimals;  // of the instrument's prices
    // Every bar's time label and its place; the axes write those that fit.
    std::vector<std::pair<QString, int>> FLabels;
    size_t FLabelsWritten = 0;  // the labels the axes were given or passed over
    int FWidestLabel = 0;       // in pixels
    int FStride = 0;            // every how many bars a label is written
    bool FFitting = false;
};

// The chart windows of the program: each one an MDI child of the main
// window's area (a window of its own without one).
class TGrafWindows : public TChartWindows {
public:
    explicit TGrafWindows(QMdiArea* area) : FArea(area) {}
    TInstrChart* NewChart(TInstrument& instrument) override;
    void ChartWanted(TInstrChart& chart) override;
    // The open windows' captions again, after a change of language.
    static void SetTexts();

private:
    QMdiArea* FArea;
};
