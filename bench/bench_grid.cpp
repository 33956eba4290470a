// A grid window over 100,000 records taking row changes: the time each change
// costs the user-interface thread (routing, the row's refresh and its share
// of the repaints), and the time to fill a page of 1000 rows.
#include <benchmark/benchmark.h>

#include "core/columns/column.h"
#include "core/columns/column_number.h"
#include "core/model/common.h"
#include "core/model/cur_user.h"
#include "core/model/folders.h"
#include "core/model/item.h"
#include "core/model/item_group.h"
#include "core/model/session_values.h"
#include "ui/main/main_form.h"
#include "ui/main/main_hosts.h"
#include "windows/mdi_child.h"

#include <QApplication>
#include <QMdiSubWindow>
#include <QTemporaryDir>

#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr int kRecords = 100000;
constexpr int kGroups = 10;
constexpr int kPaintEvery = 100; // 10 ms of changes at 10,000 a second

// A deal-like record with eight columns.
class TBenchRecord : public TItem {
public:
    explicit TBenchRecord(TOpList* list) : TItem(list) {}
    TBenchRecord(uint32_t id, TItemGroup* group) : TItem(id, group) {}
    int16_t ObjType() override { return 250; }
    uint8_t WndType() override { return 14; }
    void SetupColumns() override
    {
        const uint32_t all = 0xFF | cmAllGroups | cmOneGroup;
        AddColumn(new TStrColumn(2, all, &Code, 10));
        AddColumn(new TStrColumn(3, all, &Name, 20));
        AddColumn(new TIntColumn(4, all, &Quantity, 10));
        AddColumn(new TIntColumn(5, all, &Price, 10));
        AddColumn(new TIntColumn(6, all, &Volume, 12));
        AddColumn(new TStrColumn(7, all, &Account, 12));
        AddColumn(new TIntColumn(8, all, &Serial, 8));
        AddColumn(new TStrColumn(9, all, &Instrument, 10));
    }
    std::string Code, Name, Account, Instrument;
    int32_t Quantity = 0, Price = 0, Volume = 0, Serial = 0;
};

struct TWorld {
    TWorld()
    {
        qputenv("LOCALAPPDATA", dir.path().toUtf8());
        InitFolders();
        RegisterItemClass<TBenchRecord>();
        Session().IsLoggedOn = true;
        Session().CurUserType = 3;
        Session().CurUserNick = "bench";
        Session().InitialPasswordChanged = 1;
        TItemGroup::ResetUpdates();
        config = std::make_unique<TConfig>(std::filesystem::path(DataFolder()));
        form = std::make_unique<TMainForm>(*config, clock);
        mainHosts = std::make_unique<TMainHosts>(*form, *config);
        for (int g = 0; g < kGroups; ++g) {
            groups.push_back(new TItemGroup(1000 + g, 14, nullptr));
            groups.back()->EndRefresh();
        }
        // Filled before the window opens, as after the first load.
        for (int i = 0; i < kRecords; ++i) {
            auto* r = static_cast<TBenchRecord*>(
                TItemReg::NewItem(250, uint32_t(i + 1), groups[size_t(i % kGroups)]));
            r->Code = "D" + std::to_string(i + 1);
            r->Name = "Deal number " + std::to_string(i + 1);
            r->Account = "ACC" + std::to_string(i % 97);
            r->Instrument = "INSTR" + std::to_string(i % 500);
            r->Quantity = i % 1000;
            r->Price = 100 + i % 50;
            r->Serial = i;
            groups[size_t(i % kGroups)]->Add(r);
            records.push_back(r);
        }
        form->resize(1280, 800);
        form->show();
        child = form->ShowChild(14, nullptr, 0, 0);
        qobject_cast<QMdiSubWindow*>(child->Frame())->showMaximized();
        QApplication::processEvents();
    }
    ~TWorld()
    {
        mainHosts.reset();
        form.reset();
        for (TItemGroup* g : groups)
            delete g;
    }

    QTemporaryDir dir;
    std::unique_ptr<TConfig> config;
    TManualClock clock{EncodeDate(2026, 3, 2)};
    std::unique_ptr<TMainForm> form;
    std::unique_ptr<TMainHosts> mainHosts; // the window's hosts, gone before it
    std::vector<TItemGroup*> groups;
    std::vector<TBenchRecord*> records;
    TMDIChild* child = nullptr;
};

// Made on first use and destroyed before the application object: windows
// and records must not outlive QApplication.
std::unique_ptr<TWorld> world;

TWorld& World()
{
    if (!world)
        world = std::make_unique<TWorld>();
    return *world;
}

// range(0): 0 changes spread over all records, 1 changes of the shown page only.
void BM_RowChange(benchmark::State& state)
{
    TWorld& w = World();
    std::mt19937 random(7);
    const int span = state.range(0) ? w.child->Model->Records() : kRecords;
    int n = 0;
    for (auto _ : state) {
        TBenchRecord* r = state.range(0) ? static_cast<TBenchRecord*>(w.child->Model->ItemAt(int(random() % span)))
                                         : w.records[random() % span];
        r->Quantity += 1;
        r->Volume = r->Quantity * r->Price;
        TItemGroup::RecordChanged(r);
        if (++n % kPaintEvery == 0)
            QApplication::processEvents(); // the repaints of the last 10 ms
    }
    QApplication::processEvents();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RowChange)->Arg(0)->Arg(1)->Iterations(100000)->Unit(benchmark::kMicrosecond);

// A page of 1000 rows written again (a reload: layout saved and restored),
// then painted.
void BM_FillPage(benchmark::State& state)
{
    TWorld& w = World();
    for (auto _ : state) {
        w.child->Reload();
        w.child->sgList->viewport()->repaint();
    }
}
BENCHMARK(BM_FillPage)->Unit(benchmark::kMillisecond);

// The two halves of a fill: the rows written, and the visible rows painted.
void BM_ReloadOnly(benchmark::State& state)
{
    TWorld& w = World();
    for (auto _ : state)
        w.child->Reload();
}
BENCHMARK(BM_ReloadOnly)->Unit(benchmark::kMillisecond);
void BM_PaintOnly(benchmark::State& state)
{
    TWorld& w = World();
    for (auto _ : state)
        w.child->sgList->viewport()->repaint();
}
BENCHMARK(BM_PaintOnly)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    world.reset();
    return 0;
}
