// End-to-end runs of the real updater program against the fake update server.
#include <QProcess>
#include <QTest>
#include <fstream>
#include <gtest/gtest.h>
#include <random>
#include <sstream>
#include <thread>
#include <unistd.h>

#include "support/fake_update_server.h"
#include "updater/update_files.h"

namespace update_run_test {
namespace {

namespace fs = std::filesystem;

namespace {

// A missing file reads as an empty string, which lets expectStarted poll before any program has
// written its line.
std::string readFile(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void writeFile(const fs::path& p, const std::string& body, fs::perms perms = fs::perms(0644))
{
    std::ofstream(p, std::ios::binary | std::ios::trunc) << body;
    fs::permissions(p, perms);
}

QString u(const char* utf8) { return QString::fromUtf8(utf8); }

// Every file under a folder with its content, but the updater and its settings.
std::map<std::string, std::string> snapshot(const fs::path& dir)
{
    // Links to folders are not entered, so a linked outside folder adds nothing here. The log and
    // the start record lie in root, beside inst, and so stay out of a snapshot of inst.
    std::map<std::string, std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(dir))
        if (e.is_regular_file() && e.path().filename() != "Update" && e.path().filename() != "VELT_update.ini")
            files[fs::relative(e.path(), dir).string()] = readFile(e.path());
    return files;
}

class UpdateRun : public ::testing::Test {
protected:
    fs::path root, inst, outside;

    void SetUp() override
    {
        std::string t = (fs::temp_directory_path() / "upd_run_XXXXXX").string();
        root = fs::canonical(::mkdtemp(t.data()));
        inst = root / "inst";
        outside = root / "outside";
        fs::create_directories(inst);
        fs::create_directories(outside);
        fs::copy_file(UPDATE_EXE, inst / "Update");
        // Stand-ins record their start; the one outside the updater's folder
        // is a decoy, and so are the settings there.
        standIn(inst / "client", "client");
        standIn(root / "client", "decoy client");
        writeFile(root / "VELT_update.ini", "[Settings]\nMainIP=127.0.0.1\nReserveIP=127.0.0.1\nPort=1\n");
    }
    void TearDown() override { fs::remove_all(root); }

    void standIn(const fs::path& p, const std::string& label)
    {
        // The script appends its label, so a second start or a start of the wrong program changes
        // the record. Tests that run the updater several times have to delete the record in
        // between.
        writeFile(p, "#!/bin/sh\necho '" + label + "' >> '" + (root / "started").string() + "'\n", fs::perms(0755));
    }

    // The port is wider than 16 bits so that a test can write a value beyond 65535.
    void settings(const std::string& main, const std::string& reserve, unsigned port)
    {
        writeFile(inst / "VELT_update.ini", "[Settings]\r\nMainIP=" + main + "\r\nReserveIP=" + reserve +
                                                "\r\nPort=" + std::to_string(port) + "\r\n");
    }

    // Runs the program, by default from its own folder as the current one;
    // its reports come back through the test hook, message boxes answered
    // at once.
    QStringList run(const std::string& program = "Update", fs::path from = {})
    {
        QProcess p;
        p.setWorkingDirectory(QString::fromStdString((from.empty() ? inst : from).string()));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Lets the program run without a display.
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("VELT_UPDATE_TEST_LOG", QString::fromStdString((root / "log").string()));
        env.insert("VELT_UPDATE_TEST_PAUSE_MS", "0");
        p.setProcessEnvironment(env);
        p.start(QString::fromStdString((inst / program).string()), {});
        EXPECT_TRUE(p.waitForFinished(30000)) << "the updater did not end";
        // The exit code is 0 after a failed update as well, so the outcome has to be read from the
        // log.
        EXPECT_EQ(p.exitCode(), 0);
        // A log line is a kind, a tab and the rest; the file is read after the process has ended.
        return QString::fromUtf8(readFile(root / "log")).split('\n', Qt::SkipEmptyParts);
    }

    // Gives the rest of the lines of one kind, in order. The tab is part of the match, so a kind
    // that merely begins the same is not taken. Box lines keep their inner tabs: title, flags,
    // text.
    static QStringList pick(const QStringList& log, const QString& kind)
    {
        QStringList out;
        for (const QString& line : log)
            if (line.startsWith(kind + '\t'))
                out << line.mid(kind.size() + 1);
        return out;
    }

    // Waits for the started programs to have recorded themselves.
    void expectStarted(const std::string& expected)
    {
        // Polls because the started script may write its line after the updater has ended. The
        // whole record is compared, so an additional start seen by then fails too.
        QTRY_VERIFY_WITH_TIMEOUT(readFile(root / "started") == expected, 10000);
    }

    // Checks both the path the updater reported and the script that really ran; the decoy in root
    // would have written "decoy client".
    void expectClientStarted(const QStringList& log)
    {
        EXPECT_EQ(pick(log, "start"), QStringList{QString::fromStdString((inst / "client").string())});
        expectStarted("client\n");
    }
};

} // namespace

// The local body equals the listed one, so the session ends without asking for a file, and the
// client is still started.
TEST_F(UpdateRun, NothingToUpdate)
{
    writeFile(inst / "a.dll", "abc");
    FakeUpdateServer server({{{"a.dll", "abc", {}, {}}}});
    settings("127.0.0.1", "127.0.0.1", server.Port());
    const QStringList log = run();
    EXPECT_TRUE(pick(log, "box").isEmpty());
    EXPECT_EQ(pick(log, "status"),
              QStringList({u("Соединение с сервером"), u("Поиск обновления"), u("Количество файлов на сервере = 1"),
                           u("Чтение информации о файле a.dll"), u("Необходимо обновить 0 файлов"),
                           u("Обновления не найдены")}));
    EXPECT_EQ(pick(log, "bar"), QStringList({"1", "2", "10"}));
    // The updater can end before the server has finished recording the session, so the record is
    // waited for before it is read.
    ASSERT_TRUE(server.WaitSessions(1, std::chrono::seconds(10)));
    EXPECT_EQ(server.Sessions()[0].wanted, 0);
    expectClientStarted(log);
}

// Started from another folder, the updater takes its settings and updates
// the files there; the workstation it starts is still the one beside it.
TEST_F(UpdateRun, TheSettingsAndTheFilesAreThoseOfTheCurrentFolder)
{
    writeFile(inst / "a.dll", "old a");
    writeFile(root / "a.dll", "old a");
    FakeUpdateServer server({{{"a.dll", "new a", {}, {}}}});
    writeFile(root / "VELT_update.ini",
              "[Settings]\r\nMainIP=127.0.0.1\r\nReserveIP=127.0.0.1\r\nPort=" + std::to_string(server.Port()) + "\r\n");
    // The program's own folder gets port 1, where the fake server does not listen. Settings taken
    // from there would bring up an error box instead of an update.
    settings("127.0.0.1", "127.0.0.1", 1);
    const QStringList log = run("Update", root);
    EXPECT_TRUE(pick(log, "box").isEmpty());
    EXPECT_EQ(readFile(root / "a.dll"), "new a");
    EXPECT_EQ(readFile(inst / "a.dll"), "old a");
    EXPECT_EQ(pick(log, "status").last(), u("Обновление завершено"));
    expectClientStarted(log);
}

// Covers the reasons for fetching a file, a differing body, a missing file and a sum of 0, next to
// one file that matches and must not be touched.
TEST_F(UpdateRun, ExactlyTheFilesThatDifferAreReplaced)
{
    writeFile(inst / "same.dll", "same");
    writeFile(inst / "old.dll", "old body");
    writeFile(inst / "empty.txt", "");
    // The folder has to exist beforehand, because the updater does not make folders for the files
    // it receives.
    fs::create_directories(inst / "data");
    // Rewriting same.dll with the same body would not show in its content, but it would show in
    // this time.
    const auto sameTime = fs::last_write_time(inst / "same.dll");
    FakeUpdateServer server({{{"same.dll", "same", {}, {}},
                              {"old.dll", "new body", {}, {}},
                              {"data/new.dat", std::string("\x01\xFF\x80", 3), {}, {}},
                              {"empty.txt", "", {}, {}}}});
    settings("127.0.0.1", "127.0.0.1", server.Port());
    const QStringList log = run();

    EXPECT_TRUE(pick(log, "box").isEmpty());
    ASSERT_TRUE(server.WaitSessions(1, std::chrono::seconds(10)));
    const FakeUpdateSession s = server.Sessions()[0];
    // An empty file sums to 0 and is fetched on every run.
    EXPECT_EQ(s.asked, (std::vector<std::string>{"old.dll", "data/new.dat", "empty.txt"}));
    EXPECT_TRUE(s.ended);
    EXPECT_EQ(snapshot(inst).size(), 5u); // client, the three files and the one left alone
    EXPECT_EQ(readFile(inst / "old.dll"), "new body");
    EXPECT_EQ(readFile(inst / "data/new.dat"), std::string("\x01\xFF\x80", 3));
    EXPECT_EQ(readFile(inst / "same.dll"), "same");
    EXPECT_EQ(fs::last_write_time(inst / "same.dll"), sameTime);
    const QStringList statuses = pick(log, "status");
    EXPECT_TRUE(statuses.contains(u("Необходимо обновить 3 файлов")));
    EXPECT_TRUE(statuses.contains(u("Обновление файла data/new.dat")));
    EXPECT_EQ(statuses.last(), u("Обновление завершено"));
    // After 1 and 2 comes a pair for each of the three files: its number, then 10.
    EXPECT_EQ(pick(log, "bar"), QStringList({"1", "2", "1", "10", "2", "10", "3", "10"}));
    expectClientStarted(log);
}

// An update is kept whole or not at all. In the first case a.dll arrives complete and b.dll breaks
// off after 50000 of 100000 bytes, and neither may replace its old file.
TEST_F(UpdateRun, BrokenDialogueLeavesTheOldFilesWhole)
{
    struct Case {
        const char* what;
        FakeUpdateScript script;
        const char* box;
    } cases[] = {
        {"dropped in the second file",
         {{{"a.dll", "new a", {}, {}}, {"b.dll", std::string(100000, 'b'), {}, {}}}, 1},
         "Information.\t16\tОшибка при обновлении приложения: Can not read value: b.dll ended after 50000 of 100000 bytes"},
        {"closed at once", {{{"a.dll", "new a", {}, {}}}, -1, true},
         "Information.\t16\tОшибка при обновлении приложения: Can not read value"},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(inst / "a.dll", "old a");
        writeFile(inst / "b.dll", "old b");
        fs::remove(root / "log");
        fs::remove(root / "started");
        const auto before = snapshot(inst);
        FakeUpdateServer server(c.script);
        settings("127.0.0.1", "127.0.0.1", server.Port());
        const QStringList log = run();
        EXPECT_EQ(snapshot(inst), before); // no new file, no temporary left over
        EXPECT_EQ(pick(log, "box"), QStringList{u(c.box)});
        EXPECT_EQ(pick(log, "status").last(), u("Отмена обновления"));
        EXPECT_FALSE(pick(log, "status").contains(u("Обновление завершено")));
        expectClientStarted(log);
    }
}

// Main fails in three ways, by refusing the connection, by a name that does not resolve and by an
// empty address. Each has to lead to the reserve without a box.
TEST_F(UpdateRun, ReserveAnswersWhenMainDoesNot)
{
    FakeUpdateServer server({{{"a.dll", "new a", {}, {}}}});
    // Nothing listens on 127.0.0.2 (refused); .invalid names never resolve.
    for (const char* main : {"127.0.0.2", "main.invalid", ""}) {
        SCOPED_TRACE(main);
        // The pass before has installed the new a.dll, which would now match the list; without it
        // the file has to be fetched again.
        fs::remove(inst / "a.dll");
        fs::remove(root / "log");
        fs::remove(root / "started");
        // The port's low 16 bits count.
        settings(main, "127.0.0.1", server.Port() + 65536u);
        const QStringList log = run();
        EXPECT_TRUE(pick(log, "box").isEmpty());
        EXPECT_EQ(readFile(inst / "a.dll"), "new a");
        EXPECT_EQ(pick(log, "status").last(), u("Обновление завершено"));
        expectClientStarted(log);
    }
}

// Two different boxes are expected. As long as one of the addresses can be resolved, the message
// lists both with the port; when neither can, it is the lookup error. In both cases the connection
// status is the last one, with no cancelled status after it.
TEST_F(UpdateRun, NoServerAnswers)
{
    struct Case {
        const char *main, *reserve, *box;
    } cases[] = {
        {"127.0.0.2", "127.0.0.3",
         "Information.\t16\tНе удалось обновить приложение, IP адреса серверов 127.0.0.2, 127.0.0.3 порт 1 не отвечают."},
        {"main.invalid", "127.0.0.3",
         "Information.\t16\tНе удалось обновить приложение, IP адреса серверов main.invalid, 127.0.0.3 порт 1 не отвечают."},
        {"main.invalid", "reserve.invalid", "ERROR\t0\tUnable to collect gethostbyname()"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.main);
        fs::remove(root / "log");
        fs::remove(root / "started");
        settings(c.main, c.reserve, 1);
        const QStringList log = run();
        EXPECT_EQ(pick(log, "box"), QStringList{u(c.box)});
        EXPECT_EQ(pick(log, "status"), QStringList{u("Соединение с сервером")});
        expectClientStarted(log);
    }
}

// A name is checked twice, in the list and again when the file is sent, and the box quotes the
// name that failed. The last value of a file entry is the name sent in place of the listed one.
TEST_F(UpdateRun, HostileNamesAreRefused)
{
    writeFile(outside / "x", "outside");
    // The name away/x looks harmless as text but leads through this link to the file outside.
    fs::create_directory_symlink(outside, inst / "away");
    const std::string abs = (outside / "x").string();
    struct Case {
        const char* what;
        FakeUpdateFile file;
        std::string refused;
    } cases[] = {
        {"listed ../x", {"../outside/x", "evil", 0, {}}, "../outside/x"},
        {"listed absolute", {abs, "evil", 0, {}}, abs},
        {"listed through a link", {"away/x", "evil", 0, {}}, "away/x"},
        {"sent as ../x", {"a.dll", "evil", {}, "../outside/x"}, "../outside/x"},
        {"sent absolute", {"a.dll", "evil", {}, abs}, abs},
        {"sent but not asked for", {"a.dll", "evil", {}, "b.dll"}, "b.dll"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(inst / "a.dll", "old a");
        // b.dll is a valid name inside the folder and is refused just because it was not asked
        // for. Its old body makes a wrong replacement visible.
        writeFile(inst / "b.dll", "old b");
        fs::remove(root / "log");
        fs::remove(root / "started");
        const auto before = snapshot(inst);
        // Taken as well because a file written through a bad name would land there and not in
        // inst.
        const auto beforeOutside = snapshot(outside);
        FakeUpdateServer server({{c.file}});
        settings("127.0.0.1", "127.0.0.1", server.Port());
        const QStringList log = run();
        EXPECT_EQ(pick(log, "box"),
                  QStringList{u("Information.\t16\tОшибка при обновлении приложения: Refused file name ") +
                              QString::fromStdString(c.refused)});
        EXPECT_EQ(snapshot(inst), before);
        EXPECT_EQ(snapshot(outside), beforeOutside);
        EXPECT_EQ(pick(log, "status").last(), u("Отмена обновления"));
        expectClientStarted(log);
    }
}

// The limit counts the files together, and reaching it exactly is allowed: 600000 + 448576 =
// 1048576 fits, while 448577 is one byte too many. After a.dll, 1048576 - 600000 = 448576 bytes
// are left, the number the box reports.
TEST_F(UpdateRun, AnUpdateLargerThanTheSettingKeepsNoFile)
{
    // 1 MB is 1048576 bytes, all the files together.
    struct Case {
        int32_t second;
        bool fits;
    } cases[] = {{448577, false}, {448576, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.second);
        writeFile(inst / "a.dll", "old a");
        writeFile(inst / "b.dll", "old b");
        fs::remove(root / "log");
        fs::remove(root / "started");
        const auto before = snapshot(inst);
        FakeUpdateServer server({{{"a.dll", std::string(600000, 'a'), {}, {}},
                                  {"b.dll", std::string(size_t(c.second), 'b'), {}, {}}}});
        // Written directly because settings() has no place for MaxUpdateMB.
        writeFile(inst / "VELT_update.ini", "[Settings]\r\nMainIP=127.0.0.1\r\nReserveIP=127.0.0.1\r\nPort="
                                                + std::to_string(server.Port()) + "\r\nMaxUpdateMB=1\r\n");
        const QStringList log = run();
        if (c.fits) {
            EXPECT_TRUE(pick(log, "box").isEmpty());
            EXPECT_EQ(fs::file_size(inst / "b.dll"), size_t(c.second));
        } else {
            EXPECT_EQ(pick(log, "box"),
                      QStringList{u("Information.\t16\tОшибка при обновлении приложения: the update exceeds its "
                                    "limit (MaxUpdateMB): b.dll of 448577 bytes, 448576 bytes left")});
            EXPECT_EQ(snapshot(inst), before) << "a.dll, received whole, is not kept either";
            EXPECT_EQ(pick(log, "status").last(), u("Отмена обновления"));
        }
        expectClientStarted(log);
    }
}

// The folder nodir does not exist, so b.dll cannot be created. This is reported as missing rights
// and is the one failure here after which no program is started; a.dll, received before it, is not
// swapped in.
TEST_F(UpdateRun, UnwritableFileStartsNothing)
{
    writeFile(inst / "a.dll", "old a");
    FakeUpdateServer server({{{"a.dll", "new a", {}, {}}, {"nodir/b.dll", "new b", {}, {}}}});
    settings("127.0.0.1", "127.0.0.1", server.Port());
    const QStringList log = run();
    EXPECT_EQ(pick(log, "box"),
              QStringList{u("Information\t64\tУ вас недостаточно прав для обновления программного обеспечения. "
                            "Пожалуйста обратитесь к администратору")});
    EXPECT_EQ(pick(log, "status").last(), u("Отмена обновления"));
    EXPECT_TRUE(pick(log, "start").isEmpty());
    EXPECT_EQ(readFile(inst / "a.dll"), "old a");
    ASSERT_TRUE(server.WaitSessions(1, std::chrono::seconds(10)));
    EXPECT_FALSE(server.Sessions()[0].ended); // no closing 0 after a write failure
}

TEST_F(UpdateRun, UnwritableFileUnderTheWorkstationsNameRestartsTheUpdater)
{
    // The updater started under the workstation's name starts the updater again.
    fs::rename(inst / "Update", inst / "client");
    standIn(inst / "Update", "updater");
    FakeUpdateServer server({{{"nodir/b.dll", "new b", {}, {}}}});
    settings("127.0.0.1", "127.0.0.1", server.Port());
    // Same failure as in the test before, but run under the name client, which changes both the
    // message and what is started.
    const QStringList log = run("client");
    EXPECT_EQ(pick(log, "box"),
              QStringList{u("Information\t64\tДля завершения обновления необходимо перезапустить программу")});
    EXPECT_EQ(pick(log, "start"), QStringList{QString::fromStdString((inst / "Update").string())});
    expectStarted("updater\n");
}

// Kills the updater at 20 moments and looks at the folder each time. Right after a kill, old and
// new files may be mixed and temporaries may lie about, but each listed file has to be there,
// complete in one version. After recovery the files have to agree and the temporaries have to be
// gone.
TEST_F(UpdateRun, KilledAtAnyMomentNoFileIsEverAbsentOrCutAndTheNextRunSetsItRight)
{
    constexpr int kFiles = 60, kKills = 20;
    std::vector<FakeUpdateFile> files;
    auto oldBody = [](int i) { return "old " + std::to_string(i); };
    // The length 3000 + i differs for each file, so a cut body, or one that belongs to another
    // file, matches neither version.
    auto newBody = [](int i) { return std::string(3000 + i, char('a' + i % 26)); };
    // Odd numbers go to sub, so the swap covers two folders: f0, sub/f1, f2 and so on.
    auto name = [](int i) { return (i % 2 ? "sub/f" : "f") + std::to_string(i); };
    for (int i = 0; i < kFiles; ++i)
        files.push_back({name(i), newBody(i), {}, {}});
    fs::create_directories(inst / "sub");
    // Rewrites the listed files and nothing else. Temporaries from a kill stay where they are, so
    // the following run has to cope with them.
    auto makeOld = [&] {
        for (int i = 0; i < kFiles; ++i)
            writeFile(inst / name(i), oldBody(i));
    };
    // Every listed file whole, old or new, and nothing else but the programs;
    // which of the two when all files agree.
    auto check = [&](bool allowLeftovers) {
        // Returns 0 when the files are all old, 1 when they are all new and -1 for a mixture. A
        // file that is absent or in neither version is a failure whatever the caller does with the
        // result.
        int olds = 0, news = 0;
        auto seen = snapshot(inst);
        for (int i = 0; i < kFiles; ++i) {
            const auto it = seen.find(name(i));
            if (it == seen.end()) {
                ADD_FAILURE() << name(i) << " is absent";
                continue;
            }
            if (it->second == oldBody(i))
                ++olds;
            else if (it->second == newBody(i))
                ++news;
            else
                ADD_FAILURE() << name(i) << " is neither old nor new";
            // Known files are struck off, so what is left in seen at the end are leftovers.
            seen.erase(it);
        }
        seen.erase("client");
        if (!allowLeftovers) {
            EXPECT_TRUE(seen.empty()) << seen.size() << " files left over, the first " << seen.begin()->first;
        }
        return olds == kFiles ? 0 : news == kFiles ? 1 : -1;
    };
    FakeUpdateServer server({files});
    settings("127.0.0.1", "127.0.0.1", server.Port());

    makeOld();
    // One undisturbed run is timed so that the kills can be spread over its whole length. It also
    // shows that the update works before anything is killed.
    const auto t0 = std::chrono::steady_clock::now();
    run();
    const auto whole = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - t0);
    ASSERT_EQ(check(false), 1);

    // The fixed seed repeats the sequence of random draws; the moment a kill really hits still
    // depends on the machine.
    std::mt19937 random(4711);
    std::uniform_int_distribution<long> at(0, whole.count()), swap(0, 3000);
    for (int k = 0; k < kKills; ++k) {
        SCOPED_TRACE(k);
        makeOld();
        // The second half of the kills waits for a line in this log, and the line from the run
        // before would end that wait at once.
        fs::remove(root / "log");
        // Started by hand because run() waits for the program to end.
        QProcess p;
        p.setWorkingDirectory(QString::fromStdString(inst.string()));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("VELT_UPDATE_TEST_LOG", QString::fromStdString((root / "log").string()));
        p.setProcessEnvironment(env);
        p.start(QString::fromStdString((inst / "Update").string()), {});
        ASSERT_TRUE(p.waitForStarted(10000));
        // The first 10 kills fall anywhere in the measured time. The other 10 come up to 3000
        // microseconds after the last file is announced, since the swap itself is short and random
        // moments would seldom hit it.
        if (k < kKills / 2) {
            std::this_thread::sleep_for(std::chrono::microseconds(at(random)));
        } else {
            // Aimed at the swap: it follows the status of the last file.
            const QString last = u("status\tОбновление файла ") + QString::fromStdString(name(kFiles - 1));
            // Bounds the wait if the line does not appear; the kill is then carried out all the
            // same.
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (!QString::fromUtf8(readFile(root / "log")).contains(last) && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::microseconds(100));
            std::this_thread::sleep_for(std::chrono::microseconds(swap(random)));
        }
        // On Unix this sends SIGKILL, which the program cannot catch, so none of its own cleanup
        // runs.
        p.kill();
        ASSERT_TRUE(p.waitForFinished(10000));
        // The result is ignored because a mixture is allowed until recovery has run; the checks
        // inside still count.
        check(true);
        // Every other time the test sets the folder right itself, and then
        // the swap is either whole or rolled back; otherwise the next run
        // does.
        if (k % 2) {
            RecoverInterruptedSwap(inst);
            // Recovery may end with the files all old or all new, depending on how far the swap
            // had got, but not with some of each.
            EXPECT_NE(check(false), -1) << "a mixed install";
        }
    }
    // After the kills, an ordinary run from old files has to install the new ones and leave
    // nothing else behind.
    makeOld();
    run();
    EXPECT_EQ(check(false), 1);
}

}  // namespace
}  // namespace update_run_test
