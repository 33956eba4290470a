// The database export of 100,000 limit orders and 100,000 deals into an
// empty archive, into the embedded SQLite file and into a throwaway
// PostgreSQL cluster.  Targets: under 5 s (SQLite), under 20 s (PostgreSQL).
#include "core/model/item_group.h"
#include "exchange/db_connection.h"
#include "exchange/db_export.h"
#include "platform/ini_file.h"
#include "records/deals/deal.h"
#include "records/orders/order.h"
#include "support/pg_cluster.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Times the export of one prepared set of orders and deals through `TDbExport`, once per database
// driver. `Records` builds the set on first use and both benchmarks share it. Each iteration of
// `Export` makes a new folder, profile and connection, sets up the schemas, and then times only
// the order pass and the deal pass. The row counts returned by the passes decide whether the run
// is valid.
constexpr int kRecords = 100000;

struct TRecords {
    TRecords() : Orders(9101, 15, nullptr), Deals(9102, 14, nullptr)
    {
        for (int i = 1; i <= kRecords; ++i) {
            auto* o = new TLimOrder(uint32_t(i), &Orders);
            o->Number = uint32_t(i);
            o->FPrice = 100 + i % 50;
            // Runs from 1 to 1000 and is never zero: record 999 gets 1000 and record 1000 gets 1.
            o->Quantity = uint32_t(i % 1000 + 1);
            o->ExtraText = "order";
            OrderList.push_back(o);
            auto* d = new TDeal(uint32_t(i), &Deals);
            d->Serial = uint32_t(i);
            d->FPrice = 100.5;
            d->Quantity = uint32_t(i % 1000 + 1);
            d->UserNick = "trader1";
            DealList.push_back(d);
        }
    }
    // The lists hold plain pointers that this struct owns. The records are deleted in the
    // destructor's body, while the groups they were created with still exist, since members are
    // destroyed only afterwards.
    ~TRecords()
    {
        for (TOrder* o : OrderList)
            delete o;
        // Newest first: the deal list closes its gap from the end.
        for (auto it = DealList.rbegin(); it != DealList.rend(); ++it)
            delete *it;
    }
    TItemGroup Orders, Deals;
    std::vector<TOrder*> OrderList;
    std::vector<TDeal*> DealList;
};

TRecords& Records()
{
    static TRecords records;
    return records;
}

void Export(benchmark::State& state, TDbDriver driver)
{
    TRecords& r = Records();
    // Stays null for SQLite, and the tests of `cluster` below choose the branch by that. One
    // cluster serves all iterations and outlives their connections.
    std::unique_ptr<TPgCluster> cluster;
    if (driver == TDbDriver::PostgreSQL) {
        cluster = std::make_unique<TPgCluster>();
        if (!cluster->Started()) {
            state.SkipWithError("the PostgreSQL cluster did not start");
            return;
        }
    }
    for (auto _ : state) {
        QTemporaryDir dir;
        const std::string folder = dir.path().toStdString() + "/";
        TIniFile ini(folder + "VELT.ini");
        // For SQLite nothing is written, so the profile is read from an ini file without entries.
        if (cluster) {
            const std::string s = DbProfileSection("BENCH");
            ini.WriteString(s, "Driver", "QPSQL");
            ini.WriteInteger(s, "Port", cluster->Port());
            ini.WriteString(s, "Database", TPgCluster::Database());
            ini.WriteString(s, "User", TPgCluster::User());
        }
        auto conn = std::make_unique<TDbConnection>(DbProfile(ini, "BENCH", folder), "BENCH");
        if (cluster) {
            QSqlQuery q(conn->Db());
            // `drop schema if exists` and `cascade` send notices, which this setting silences. The
            // cluster outlives an iteration, so dropping the schemas is what makes the tables
            // empty again.
            q.exec("set client_min_messages = warning");
            for (const char* schema : {"TS", "ARCTS"}) {
                q.exec(QString("drop schema if exists %1 cascade").arg(schema));
                q.exec(QString("create schema %1").arg(schema));
                for (const std::string& sql : CreateTableStatements(driver, schema))
                    q.exec(QString::fromStdString(sql));
            }
        } else {
            conn->UseSchemas("TS", "ARCTS");
        }
        TDbPassCount orders, deals;
        {
            // The inner scope ends the exporter before the connection it works on is closed.
            TDbExport exporter(conn->Db(), driver, "TS", "ARCTS");
            QElapsedTimer timer;
            timer.start();
            orders = exporter.OrderPass(0, r.OrderList);
            deals = exporter.DealPass(0, r.DealList);
            // Reports seconds for the two passes alone, which takes effect through `UseManualTime`
            // at registration; 2,500,000,000 ns become 2.5.
            state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        }
        if (orders.Loaded != kRecords || deals.Loaded != kRecords)
            state.SkipWithError("not every row was loaded");
        conn.reset();
    }
    // Counts 200,000 rows per iteration, so an export of 4 s shows as 50,000 rows/s.
    state.counters["rows/s"] = benchmark::Counter(2.0 * kRecords, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_ExportSQLite(benchmark::State& state) { Export(state, TDbDriver::SQLite); }
void BM_ExportPostgreSQL(benchmark::State& state) { Export(state, TDbDriver::PostgreSQL); }

BENCHMARK(BM_ExportSQLite)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();
BENCHMARK(BM_ExportPostgreSQL)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

} // namespace

int main(int argc, char** argv)
{
    // Qt needs the application object to exist before its SQL drivers are loaded.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
