/*
 * Checks the reader that shows one day's events page by page, starting from the newest. Each call
 * to Earlier steps further back through the files, which are given oldest first, and returns its
 * lines in file order; AtStart tells when nothing is left. The tests write scrambled records, page
 * through them and compare the joined pages with the expected sentences.
 */
#include "core/logs/protocol_pages.h"

#include "core/logs/event_line.h"
#include "core/values/date_time.h"

#include <QTemporaryDir>
#include <fstream>
#include <gtest/gtest.h>

namespace protocol_pages_test {
namespace {

namespace {

// The default day matches the "05/11/12" the tests ask for; another day makes a record the reader
// must skip.
std::string stored(int number, const std::string& user, int day = 5)
{
    TEventStamp s;
    s.ServerDate = TDate1(day, 11, 2012);
    s.ServerTime = TPackedTime(14, 3, 27);
    s.Number = number;
    std::string line = EventPlainLine(s, ":21:" + user + ":x");
    Scramble(line, 0);
    return line;
}

std::string shown(int number, const std::string& user)
{
    char prefix[32];
    std::snprintf(prefix, sizeof prefix, "14:03:27 %04d ", number);
    return prefix + ("User " + user + " receives system msg (x)");
}

void write(const std::filesystem::path& file, const std::vector<std::string>& lines,
           const std::string& end = "\n", bool lastEnd = true)
{
    // Binary mode keeps the line ends exactly as given, so the CR LF case is the same on any
    // platform.
    std::ofstream out(file, std::ios::binary);
    for (size_t i = 0; i < lines.size(); ++i)
        out << lines[i] << (i + 1 < lines.size() || lastEnd ? end : "");
}

// Every page until the start, the pages' lines in file order.
std::vector<std::string> allPages(TProtocolPages& pages, size_t count, size_t& calls)
{
    std::vector<std::string> all;
    calls = 0;
    while (!pages.AtStart()) {
        std::vector<std::string> page = pages.Earlier(count);
        ++calls;
        EXPECT_LE(page.size(), count);
        // Pages come newest first but are in file order inside, so each one goes in front of those
        // already read.
        all.insert(all.begin(), page.begin(), page.end());
    }
    return all;
}

TEST(ProtocolPages, PagesFromTheEndAcrossBothFilesAndBlockBorders)
{
    QTemporaryDir dir;
    const std::filesystem::path older = dir.filePath("events.sys.1").toStdString();
    const std::filesystem::path current = dir.filePath("events.sys").toStdString();
    // A long user name makes lines cross the reader's block borders; one
    // line is longer than a block.
    const std::string longName(TProtocolPages::BlockSize + 100, 'L');
    const struct {
        const char* what;
        std::string end;
        bool lastEnd;
        // Without this file its path is still handed to the reader, which must pass over it and
        // give just records 301 to 700.
        bool olderFile;
    } cases[] = {
        {"line feeds", "\n", true, true},
        {"carriage returns and line feeds", "\r\n", true, true},
        {"no end after the last line", "\n", false, true},
        {"no file moved aside", "\n", true, false},
    };
    for (const auto& c : cases) {
        std::vector<std::string> olderLines, currentLines, want;
        for (int i = 1; i <= 700; ++i) {
            const std::string user = i == 350 ? longName : "u" + std::to_string(i);
            (i <= 300 ? olderLines : currentLines).push_back(stored(i, user));
            // Another day's lines are read past, not shown.
            if (i % 3 == 0)
                (i <= 300 ? olderLines : currentLines).push_back(stored(i, "other", 6));
            if (c.olderFile || i > 300)
                want.push_back(shown(i, user));
        }
        // The folder is shared by the cases, so the older file of the case before has to go first.
        std::filesystem::remove(older);
        if (c.olderFile)
            write(older, olderLines, c.end, c.lastEnd);
        // In the case without a last line end the older file stops right after its last record,
        // which must not run together with the first record of this file.
        write(current, currentLines, c.end, c.lastEnd);

        TProtocolPages pages({older, current}, "05/11/12");
        // A small first page, records 696 to 700, makes the later pages start in the middle of the
        // data.
        const std::vector<std::string> last = pages.Earlier(5);
        EXPECT_EQ(last, std::vector<std::string>(want.end() - 5, want.end())) << c.what;
        size_t calls = 0;
        std::vector<std::string> rest = allPages(pages, 64, calls);
        rest.insert(rest.end(), last.begin(), last.end());
        EXPECT_EQ(rest, want) << c.what;
        // Pages may hold fewer than 64 lines, so the number of calls has a lower bound only: 695 /
        // 64 gives 10 with both files, 395 / 64 gives 6 with one.
        EXPECT_GE(calls, (want.size() - 5) / 64) << c.what;
    }
}

TEST(ProtocolPages, NoFilesOrEmptyFilesGiveNothing)
{
    QTemporaryDir dir;
    const std::filesystem::path empty = dir.filePath("events.sys").toStdString();
    write(empty, {});
    // A missing file and one of zero bytes are both treated as having no events, and a single call
    // is enough to reach the start.
    TProtocolPages pages({dir.filePath("missing").toStdString(), empty}, "05/11/12");
    EXPECT_TRUE(pages.Earlier(10).empty());
    EXPECT_TRUE(pages.AtStart());
}

} // namespace

}  // namespace
}  // namespace protocol_pages_test
