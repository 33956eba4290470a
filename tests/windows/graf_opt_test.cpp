#include "core/model/item_group.h"
#include "core/model/session_values.h"
#include "core/texts/texts.h"
#include "records/chart/graf.h"
#include "records/instrument/instrument.h"
#include "ui/common/radio_group.h"
#include "session/letter_host.h"
#include "core/model/session_link.h"
#include "support/letter_bytes.h"
#include "windows/graf_opt.h"
#include "windows/graf_ticks.h"

#include <QApplication>
#include <QBarSeries>
#include <QChart>
#include <QBarSet>
#include <QCandlestickSeries>
#include <QCategoryAxis>
#include <QFontMetrics>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QLineSeries>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QValueAxis>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <tuple>
#include <sys/stat.h>
#include <vector>

namespace graf_opt_test {
namespace {

namespace {

int32_t T(int h, int m, int s) { return (h << 16) | (m << 8) | s; }
int32_t P(int y, int m, int d) { return (y << 16) | (m << 8) | d; }

// A connected main window that keeps the frames sent, as bytes.
struct TFrames : TConnectionLink {
    bool IsConnected() override { return true; }
    void Send(const TData& f) override { Sent.push_back(Written(f)); }
    std::vector<Bytes> Sent;
};

Bytes Le(uint32_t v) { return {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)}; }
Bytes operator+(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
// The feed switch and the history request, written out from their layouts:
// 1, operation 26 (27), then the fields, each after its type byte.
Bytes Feed(bool on, uint32_t id) { return Bytes{0x01, 0x1A, 0x01, uint8_t(on), 0x00} + Le(id); }
Bytes History(uint32_t id, int32_t from, int32_t to)
{
    return Bytes{0x01, 0x1B, 0x00} + Le(id) + Bytes{0x00} + Le(uint32_t(from)) +
        Bytes{0x00} + Le(uint32_t(to));
}

class GrafOptWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetConnectionLink(&frames);
        Session().IsLoggedOn = true;
        if (!TItemReg::Find(TGraf::kObjType))
            RegisterGrafClasses();
        if (!TItemReg::Find(48))
            RegisterItemClass<TCurInstr>();
        for (int type : {48, 99, 101})
            if (TItem* proto = TItemReg::FindProto(type); proto->OpList()->Count() == 0)
                proto->SetupOptions();
        points = new TItemGroup(TGraf::kGID, TGraf::kWndType, nullptr);
        hist = new TItemGroup(TGrafHist::kGID, TGrafHist::kWndType, nullptr);
        instruments = new TItemGroup(700, 4, nullptr);
        instrument = static_cast<TInstrument*>(TItemReg::NewItem(48, 9, instruments));
        instruments->Add(instrument);
        SetChartWindows(&windows);
        instrument->ShowChart();
        form = dynamic_cast<TGrafOpt*>(instrument->ChartForm);
        ASSERT_TRUE(form);
    }
    void TearDown() override
    {
        delete form;
        Session().IsLoggedOn = false;
        SetConnectionLink(nullptr);
        SetChartWindows(nullptr);
        delete points;
        delete hist;
        delete instruments;
    }

    // A trade point as the server's update makes it: into the store and on
    // to the open chart.
    void Trade(uint32_t id, double price, uint32_t qty, int32_t time)
    {
        auto* g = static_cast<TGraf*>(TItemReg::NewItem(TGraf::kObjType, id, points));
        g->InstrumentID = 9;
        g->FPrice = price;
        g->Quantity = qty;
        g->Time = time;
        points->Add(g);
        form->AddTrade(price, int32_t(qty), time);
    }

    std::vector<QString> Labels() const
    {
        std::vector<QString> out;
        for (QAbstractAxis* axis : form->PriceChart->axes(Qt::Horizontal))
            if (auto* labelled = qobject_cast<QCategoryAxis*>(axis))
                for (const QString& s : labelled->categoriesLabels())
                    out.push_back(s);
        return out;
    }

    TItemGroup* points = nullptr;
    TItemGroup* hist = nullptr;
    TItemGroup* instruments = nullptr;
    TInstrument* instrument = nullptr;
    TGrafOpt* form = nullptr;
    TGrafWindows windows{nullptr};
    TFrames frames;
};

} // namespace

TEST_F(GrafOptWindow, TradesBecomeBarsAndTheTimerClosesTheLast)
{
    EXPECT_EQ(form->windowTitle().toStdString(), instrument->NameText());
    EXPECT_EQ(frames.Sent, std::vector<Bytes>{Feed(true, 9)});
    Trade(1, 100, 10, T(10, 0, 30));
    Trade(2, 104, 5, T(10, 0, 50));
    EXPECT_TRUE(form->Timer1.isActive());
    EXPECT_EQ(form->Timer1.interval(), 100);
    Trade(3, 101, 7, T(10, 3, 10)); // closes bar 0; bars 1 and 2 stay empty
    EXPECT_EQ(form->LineSeries->count(), 1);
    EXPECT_EQ(form->CandleSeries->count(), 1);
    EXPECT_EQ(form->VolumeSet->at(0), 15);

    Session().ServerTime = T(10, 4, 0);  // bar 3's last second: stays open
    form->Timer1Timer();
    EXPECT_TRUE(form->Timer1.isActive());
    Session().ServerTime = T(10, 4, 1);
    form->Timer1Timer();
    EXPECT_FALSE(form->Timer1.isActive());
    ASSERT_EQ(form->LineSeries->count(), 2);
    EXPECT_EQ(form->LineSeries->at(1), QPointF(3, 101));
    // The volume bars keep a slot per index: the gap stays empty.
    ASSERT_EQ(form->VolumeSet->count(), 4);
    EXPECT_EQ(form->VolumeSet->at(1), 0);
    EXPECT_EQ(form->VolumeSet->at(3), 7);
    EXPECT_EQ(Labels(), (std::vector<QString>{"10:01:00", "10:04:00"}));

    // Five-minute bars are drawn again from the store.
    form->Mins->setValue(5);
    EXPECT_EQ(form->LineSeries->count(), 0);
    EXPECT_TRUE(form->Timer1.isActive()); // the session's bar is open again
    Session().ServerTime = T(10, 5, 1);
    form->Timer1Timer();
    ASSERT_EQ(form->LineSeries->count(), 1);
    EXPECT_EQ(form->VolumeSet->at(0), 22);
    Session().ServerTime = TPackedTime();
}

TEST_F(GrafOptWindow, SwitchesReachTheSeries)
{
    form->CheckBox3->click();
    EXPECT_TRUE(form->Candles->isChecked());
    EXPECT_TRUE(form->CandleSeries->isVisible());
    EXPECT_TRUE(form->RadioButton5->isEnabled());
    form->RadioButton5->click();
    EXPECT_EQ(form->ComboBox1->currentIndex(), 1);
    EXPECT_TRUE(form->CandleSeries->capsVisible());
    form->RadioButton4->click();
    EXPECT_EQ(form->ComboBox1->currentIndex(), 0);
    form->CheckBox3->click();
    EXPECT_FALSE(form->CandleSeries->isVisible());
    EXPECT_FALSE(form->RadioButton4->isEnabled());

    form->LastPrc->click();
    EXPECT_FALSE(form->LineSeries->isVisible());
    form->PointerBox->click();
    EXPECT_FALSE(form->LineSeries->pointsVisible());
    form->Marks->click();
    EXPECT_TRUE(form->LineSeries->pointLabelsVisible());
    EXPECT_TRUE(form->BarSeries->isLabelsVisible());

    // The print button runs the previewer.
    bool previewed = false;
    QTimer::singleShot(0, [&] {
        if (auto* p = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget())) {
            previewed = true;
            p->reject();
        }
    });
    form->SpeedButton1->click();
    EXPECT_TRUE(previewed);
}

TEST_F(GrafOptWindow, HistoryPeriodAndItsBars)
{
    Session().ServerDate = P(2024, 5, 31);
    form->RadioGroup1->SetItemIndex(1);
    form->RadioGroup1Click();
    EXPECT_FALSE(form->Panel3->isHidden());
    EXPECT_TRUE(form->Panel2->isHidden());
    const auto shown = [this] {
        std::vector<QString> v;
        for (QLineEdit* e : {form->Day1, form->Month1, form->Year1, form->Day2, form->Month2,
                             form->Year2})
            v.push_back(e->text());
        return v;
    };
    EXPECT_EQ(shown(), (std::vector<QString>{"24", "05", "2024", "31", "05", "2024"}));
    form->RadioButton2->click();
    EXPECT_EQ(shown(), (std::vector<QString>{"30", "04", "2024", "31", "05", "2024"}));
    form->RadioButton3->click();
    EXPECT_EQ(shown(), (std::vector<QString>{"31", "05", "2023", "31", "05", "2024"}));
    // Each period asks for its history; a two-digit year makes no date.
    form->Year1->setText("23");
    form->Button1->click();
    EXPECT_EQ(frames.Sent, (std::vector<Bytes>{Feed(true, 9), History(9, P(2024, 5, 24), P(2024, 5, 31)),
                                               History(9, P(2024, 4, 30), P(2024, 5, 31)),
                                               History(9, P(2023, 5, 31), P(2024, 5, 31)),
                                               History(9, 0, P(2024, 5, 31))}));

    form->AddHistBar(11, 9, 10, 10.5, 10, 100, P(2024, 5, 29));
    form->AddHistBar(0, 0, 0, 0, 0, 50, P(2024, 5, 30));
    form->AddHistBar(12, 10, 10.5, 11.5, 11, 70, P(2024, 5, 31));
    ASSERT_EQ(form->LineSeries->count(), 2);
    EXPECT_EQ(form->LineSeries->at(1), QPointF(2, 11));
    EXPECT_EQ(form->VolumeSet->at(2), 120);
    EXPECT_EQ(Labels(), (std::vector<QString>{"29-05-2024", "31-05-2024"}));
    // Trades do not reach a history chart.
    Trade(1, 100, 10, T(10, 0, 30));
    EXPECT_EQ(form->LineSeries->count(), 2);
    Session().ServerDate = 0;
}

TEST_F(GrafOptWindow, ClosingUnlinksAndTheInstrumentsEndIsSurvived)
{
    instruments->Remove(9, true);
    Trade(1, 100, 10, T(10, 0, 30));
    form->Redraw();
    EXPECT_EQ(form->Instrument(), nullptr);
    form->close();
    // A second window of a live instrument: closing unlinks it.
    instrument = static_cast<TInstrument*>(TItemReg::NewItem(48, 10, instruments));
    instruments->Add(instrument);
    instrument->ShowChart();
    auto* second = dynamic_cast<TGrafOpt*>(instrument->ChartForm);
    ASSERT_TRUE(second);
    frames.Sent.clear();
    second->close();
    EXPECT_EQ(instrument->ChartForm, nullptr);
    EXPECT_EQ(frames.Sent, std::vector<Bytes>{Feed(false, 10)});
    delete second;

    // In the main window's area: closing the child window closes the chart.
    QMdiArea area;
    TGrafWindows inArea(&area);
    SetChartWindows(&inArea);
    instrument->ShowChart();
    ASSERT_EQ(area.subWindowList().size(), 1);
    EXPECT_EQ(area.subWindowList()[0]->widget(), dynamic_cast<TGrafOpt*>(instrument->ChartForm));
    area.subWindowList()[0]->close();
    EXPECT_EQ(instrument->ChartForm, nullptr);
}

// Pictures for the documentation: a candle chart with volume bars and its
// print preview, written when VELT_SHOT_DIR names a folder.
TEST_F(GrafOptWindow, RendersCandlesWithVolume)
{
    const double prices[][4] = {{100, 103, 99, 102}, {102, 104, 101, 101.5}, {101.5, 102, 98, 98.5},
                                {98.5, 101, 98, 100.5}, {100.5, 105, 100, 104}, {104, 106, 103, 103.5},
                                {103.5, 104, 101, 101}, {101, 103, 100.5, 102.5}};
    uint32_t id = 1;
    form->CheckBox3->click();
    for (int bar = 0; bar < 8; ++bar) {
        if (bar == 5)
            continue; // a quiet interval
        const auto& p = prices[bar];
        const double path[] = {p[0], p[1], p[2], p[3]};
        for (int i = 0; i < 4; ++i)
            Trade(id++, path[i], uint32_t(50 + 37 * ((bar * 4 + i) % 5)),
                  T(10, bar, 5 + i * 10));
    }
    Session().ServerTime = T(10, 9, 1);
    form->Timer1Timer();
    Session().ServerTime = TPackedTime();
    ASSERT_EQ(form->CandleSeries->count(), 7);
    form->resize(730, 640);
    form->show();
    QApplication::processEvents();
    const QImage shot = form->grab().toImage();
    EXPECT_EQ(shot.size(), QSize(730, 640));

    QPrinter printer(QPrinter::HighResolution);
    QPrintPreviewDialog* preview = form->NewPreview(printer);
    preview->resize(900, 640);
    preview->show();
    QApplication::processEvents();
    const QImage page = preview->grab().toImage();
    EXPECT_FALSE(page.isNull());
    if (const char* dir = std::getenv("VELT_SHOT_DIR")) {
        shot.save(QString::fromUtf8(dir) + "/chart_candles.png");
        page.save(QString::fromUtf8(dir) + "/chart_print_preview.png");
    }
    delete preview;
}

TEST_F(GrafOptWindow, ChartsPrintedToAFileFromThePreviewAreWrittenPrivately)
{
    QTemporaryDir dir;
    const std::string chosen = dir.filePath("chart.pdf").toStdString();
    const std::string outside = dir.filePath("outside").toStdString();
    std::ofstream(outside) << "someone else's";
    std::filesystem::create_symlink(outside, chosen);
    const mode_t mask = ::umask(0);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(chosen));
    std::unique_ptr<QPrintPreviewDialog> preview(form->NewPreview(printer));
    auto* pages = preview->findChild<QPrintPreviewWidget*>();
    ASSERT_NE(pages, nullptr);
    pages->updatePreview();
    // Print in the dialog, once its print dialog has chosen the file.
    pages->print();
    ::umask(mask);
    EXPECT_EQ(std::filesystem::symlink_status(chosen).type(), std::filesystem::file_type::regular);
    EXPECT_EQ(std::filesystem::status(chosen).permissions(), std::filesystem::perms(0600));
    EXPECT_GT(std::filesystem::file_size(chosen), 0u);
    std::ifstream in(outside);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "someone else's");
}

// Ticks fall on steps of 1, 2 or 5 times a power of ten that the
// instrument's decimals write, as few as the room asks for; labels are
// thinned to the room a bar gets.
TEST(GrafTicks, StepsAreRoundAndNoFinerThanTheDecimals)
{
    const struct {
        double span;
        int ticks, decimals;
        double step;
    } cases[] = {
        {0.069, 5, 2, 0.02},  // 125.487..125.556: ticks at 125.48, 125.50...
        {0.069, 5, 3, 0.02}, {0.069, 50, 2, 0.01}, {0.069, 50, 4, 0.002},
        {7.3, 8, 2, 1},       {7.3, 3, 2, 5},     {0, 5, 2, 0.01},
        {120, 6, 0, 20},      {1e6, 4, 0, 500000}, {0.3, 3, 1, 0.1},
    };
    for (const auto& c : cases) {
        const double step = RoundTickStep(c.span, c.ticks, c.decimals);
        EXPECT_NEAR(step, c.step, c.step * 1e-9) << c.span << " in " << c.ticks << " at " << c.decimals;
    }
    for (double span : {0.001, 0.0137, 0.5, 3.3, 47.0, 999.0})
        for (int ticks : {2, 3, 7, 12})
            for (int decimals : {0, 2, 4}) {
                const double step = RoundTickStep(span, ticks, decimals);
                EXPECT_LE(span / step, ticks + 1e-9) << span << " " << ticks << " " << decimals;
                EXPECT_GE(step, std::pow(10.0, -decimals) * (1 - 1e-9));
                const double mantissa = step / std::pow(10.0, std::floor(std::log10(step) + 1e-9));
                EXPECT_TRUE(std::abs(mantissa - 1) < 1e-6 || std::abs(mantissa - 2) < 1e-6
                            || std::abs(mantissa - 5) < 1e-6) << step;
                const TTickRange range = RoundTickRange(125.487, 125.487 + span, step);
                EXPECT_LE(range.Low, 125.487 + step * 1e-6);
                EXPECT_GE(range.High, 125.487 + span - step * 1e-6);
                EXPECT_NEAR(std::remainder(range.Low, step), 0, step * 1e-6);
                EXPECT_NEAR(std::remainder(range.High, step), 0, step * 1e-6);
            }
    EXPECT_EQ(LabelStride(50, 40), 1);
    EXPECT_EQ(LabelStride(10, 40), 5);
    EXPECT_EQ(LabelStride(3.3, 40), 15);
    EXPECT_GT(LabelStride(0, 40), 1000);
}

// The axes are titled in the workstation's language, again after a switch.
TEST_F(GrafOptWindow, TheAxesFollowTheLanguage)
{
    const uint8_t was = TextSettings().LanguageRus;
    for (const auto& [rus, price, volume] : {std::tuple{uint8_t(1), "Цена", "Объём"},
                                             std::tuple{uint8_t(0), "Price", "Volume"}}) {
        TextSettings().LanguageRus = rus;
        TGrafWindows::SetTexts();
        auto* priceY = qobject_cast<QValueAxis*>(form->PriceChart->axes(Qt::Vertical).value(0));
        auto* volumeY = qobject_cast<QValueAxis*>(form->VolumeChart->axes(Qt::Vertical).value(0));
        ASSERT_TRUE(priceY && volumeY);
        EXPECT_EQ(priceY->titleText(), QString::fromUtf8(price));
        EXPECT_EQ(volumeY->titleText(), QString::fromUtf8(volume));
    }
    TextSettings().LanguageRus = was;
}

TEST_F(GrafOptWindow, TimeLabelsNeverOverlapAndPricesTickInTheInstrumentsDecimals)
{
    delete form;
    instrument->Params.VisualPrecision = 2;
    instrument->ShowChart();
    form = dynamic_cast<TGrafOpt*>(instrument->ChartForm);
    ASSERT_TRUE(form);
    // An hour of one-minute bars with prices that wander by thousandths.
    uint32_t id = 1;
    for (int minute = 0; minute < 60; ++minute)
        Trade(id++, 125.487 + 0.0011 * ((minute * 7) % 64), 10, T(10 + minute / 60, minute % 60, 5));
    Session().ServerTime = T(11, 1, 1);
    form->Timer1Timer();
    Session().ServerTime = TPackedTime();
    ASSERT_EQ(form->LineSeries->count(), 60);

    auto* priceY = qobject_cast<QValueAxis*>(form->PriceChart->axes(Qt::Vertical).value(0));
    ASSERT_TRUE(priceY);
    size_t shownBefore = 0;
    for (const QSize size : {QSize(420, 380), QSize(1400, 900), QSize(730, 640)}) {
        form->resize(size);
        form->show();
        QApplication::processEvents();
        const QRectF plot = form->PriceChart->plotArea();
        ASSERT_GT(plot.width(), 0);
        // The labels shown, and the room between two of them.
        std::vector<int> xs;
        int widest = 0;
        for (QAbstractAxis* axis : form->PriceChart->axes(Qt::Horizontal))
            if (auto* labelled = qobject_cast<QCategoryAxis*>(axis))
                for (const QString& label : labelled->categoriesLabels()) {
                    xs.push_back(int(std::lround(labelled->endValue(label))));
                    widest = std::max(widest, QFontMetrics(labelled->labelsFont()).horizontalAdvance(label));
                }
        ASSERT_GE(xs.size(), 2u) << size.width();
        const double pixelsPerBar = plot.width() / 60;
        for (size_t i = 1; i < xs.size(); ++i)
            EXPECT_GE((xs[i] - xs[i - 1]) * pixelsPerBar, widest) << size.width() << " at " << xs[i];
        if (size.width() == 1400) {
            EXPECT_GT(xs.size(), shownBefore);
        }
        shownBefore = xs.size();

        // Price ticks: a round step of the cent, from a multiple of it.
        const double step = priceY->tickInterval();
        EXPECT_GE(step, 0.01 - 1e-12);
        EXPECT_NEAR(std::remainder(step * 100, 1), 0, 1e-6) << step;
        EXPECT_NEAR(std::remainder(priceY->min(), step), 0, step * 1e-6);
        EXPECT_NEAR(std::remainder(priceY->max(), step), 0, step * 1e-6);
        EXPECT_EQ(priceY->labelFormat(), QStringLiteral("%.2f"));
        EXPECT_LE(priceY->min(), 125.487);
        EXPECT_GE(priceY->max(), 125.487 + 0.0011 * 63);
    }
}

}  // namespace
}  // namespace graf_opt_test
