// The workstation's start stops, with a box that says why, where running on
// would go wrong: an update left half swapped, and the trading API library's
// tables that cannot be opened.
#include "support/wait_for.h"

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace start_checks_test {
namespace {

namespace fs = std::filesystem;

std::string readFile(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The workstation under its test drive, from `folder` as its current folder,
// with its data under `data`; its output once it has ended.
struct TRun {
    bool Ended = false;
    int Code = -1;
    std::string Out;
};
TRun runClient(const fs::path& folder, const fs::path& data)
{
    QProcess client;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("LOCALAPPDATA", QString::fromStdString(data.string()));
    env.insert("XDG_RUNTIME_DIR", QString::fromStdString((data / "run").string()));
    env.insert("VELT_TEST_DRIVE", "demo:demo");
    client.setProcessEnvironment(env);
    client.setWorkingDirectory(QString::fromStdString(folder.string()));
    client.start(VELT_CLIENT_PATH, {});
    TRun run;
    run.Ended = client.waitForFinished(20000);
    if (!run.Ended) {
        client.kill();
        client.waitForFinished(5000);
    }
    run.Code = client.exitCode();
    run.Out = client.readAllStandardOutput().toStdString();
    return run;
}

TEST(StartChecks, AnUnfinishedUpdateIsSaidAndUpdateRunsInsteadOfTheWorkstation)
{
    QTemporaryDir dir;
    const fs::path folder = dir.path().toStdString();
    fs::create_directories(folder / "data" / "run");
    fs::permissions(folder / "data" / "run", fs::perms::owner_all);
    // The updater's journal of a swap that a kill cut off, and an updater
    // that records where it was started.
    std::ofstream(folder / ".upd-journal", std::ios::binary) << std::string("a.dll\0.a.upd-new-x\0\0", 20);
    std::ofstream(folder / "Update") << "#!/bin/sh\npwd > '" << (folder / "started").string() << "'\n";
    fs::permissions(folder / "Update", fs::perms::owner_all);

    const TRun run = runClient(folder, folder / "data");
    ASSERT_TRUE(run.Ended) << "the workstation started over the unfinished update";
    EXPECT_EQ(run.Code, 0);
    EXPECT_NE(run.Out.find("box "), std::string::npos) << run.Out;
    EXPECT_NE(run.Out.find("Update"), std::string::npos) << run.Out;
    EXPECT_TRUE(WaitFor([&] { return readFile(folder / "started") == folder.string() + "\n"; }, 10000))
        << readFile(folder / "started");
    EXPECT_FALSE(fs::exists(folder / "data" / "Ardenvo")) << "nothing of the workstation ran";
}

TEST(StartChecks, TablesThatCannotBeOpenedStopTheStartWithTheirNameAndReason)
{
    QTemporaryDir dir;
    const fs::path data = dir.path().toStdString();
    fs::create_directories(data / "Ardenvo" / "IPOdeal.map");
    fs::permissions(data / "Ardenvo", fs::perms::owner_all);
    fs::create_directories(data / "run");
    fs::permissions(data / "run", fs::perms::owner_all);

    const TRun run = runClient(data, data);
    ASSERT_TRUE(run.Ended) << "the workstation started without its tables";
    EXPECT_NE(run.Code, 0);
    EXPECT_NE(run.Out.find("box LoadLibrary #1114: IPOdeal.map: Is a directory"), std::string::npos) << run.Out;
}

} // namespace
}  // namespace start_checks_test
