// The update run in-process against a peer that answers with bytes written
// out by hand, recording what the updater sends.
#include <arpa/inet.h>
#include <atomic>
#include <fstream>
#include <future>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

#include "platform/codepage.h"
#include "updater/update_engine.h"
#include "updater/update_files.h"

namespace engine_test {
namespace {

namespace fs = std::filesystem;

namespace {

// Stands in for the window: it keeps the texts, boxes and starts of a run so that a test can
// compare them afterwards. Texts arrive in Windows-1251 and are turned into UTF-8 here, because
// the expected strings in this source are UTF-8. Bar values, box titles and box flags are dropped.
struct Recorder : UpdateReports {
    std::vector<std::string> statuses, boxes, started;
    bool closed = false;
    void ShowStatus(const std::string& t) override { statuses.push_back(codepage::Cp1251ToUtf8(t)); }
    void ShowBar(int) override {}
    void ShowMessage(const std::string& t, const std::string&, int) override { boxes.push_back(codepage::Cp1251ToUtf8(t)); }
    // Keeps just the file name, so the expectation is "client" whatever the temporary folder is
    // called; nothing is launched.
    void StartProcess(const fs::path& p) override { started.push_back(p.filename()); }
    void RequestClose() override { closed = true; }
};

// Answers each connection in turn with its answer at once, then keeps what
// the updater sends until it closes.  After its answer the peer ends its side
// of the connection, unless it holds it open (and stays silent).
class ScriptedPeer {
public:
    // The socket is bound and listening before the constructor returns, so the updater can connect
    // even if the thread has not reached accept yet. The thread works on its own copy of the
    // answers.
    explicit ScriptedPeer(std::vector<std::string> answers, bool holdOpen = false)
    {
        listen_ = ::socket(AF_INET, SOCK_STREAM, 0);
        // The port stays 0, so the system picks a free one; getsockname below reads it back.
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        EXPECT_EQ(::bind(listen_, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
        ::listen(listen_, 4);
        ::getsockname(listen_, reinterpret_cast<sockaddr*>(&a), &len);
        port = ntohs(a.sin_port);
        thread_ = std::thread([this, answers, holdOpen] {
            // One connection is accepted per answer, so the number of answers is the number of
            // connections the updater has to make. With fewer, accept keeps waiting and the join
            // in takeReceived does not return.
            for (const std::string& answer : answers) {
                int fd = ::accept(listen_, nullptr, nullptr);
                (void)!::send(fd, answer.data(), answer.size(), MSG_NOSIGNAL);
                // Ending just the sending side gives the updater an end of stream after the
                // answer, while its own bytes can still be read below. A held connection gives it
                // neither data nor an end.
                if (!holdOpen)
                    ::shutdown(fd, SHUT_WR);
                std::string got;
                char buf[4096];
                // Collects until recv returns 0, when the updater has closed, or an error.
                for (ssize_t n; (n = ::recv(fd, buf, sizeof buf, 0)) > 0;)
                    got.append(buf, size_t(n));
                received.push_back(got);
                ::close(fd);
            }
        });
    }
    ~ScriptedPeer() { ::close(listen_); }
    // What each connection received, once the updater has closed them all.
    std::vector<std::string> takeReceived()
    {
        // The join makes the thread's writes to received visible here. It has to happen once,
        // before the peer is destroyed, because destroying a joinable std::thread terminates the
        // program.
        thread_.join();
        return received;
    }
    uint16_t port = 0;

private:
    int listen_ = -1;
    std::thread thread_;
    std::vector<std::string> received;
};

// Takes string_views because their literals carry a length; as a plain char pointer, a number such
// as 00 00 00 01 would end at its first zero byte.
std::string bytes(std::initializer_list<std::string_view> parts)
{
    std::string s;
    for (auto p : parts)
        s += p;
    return s;
}

using namespace std::string_view_literals;

} // namespace

// An answer holds the peer's whole side: the number of files, the listed name and sum of each,
// then name, size and body of what is sent. Numbers are four bytes, highest first, and a name has
// its length in front. In return the one-file case expects 1, 1, the name and a closing 0, while a
// refused count expects just 1 and 0.
TEST(UpdateDialogue, BytesBothWaysAndBadCounts)
{
    struct Case {
        const char* what;
        // Sent in one go, before the updater has asked for anything. Bad values are raw bytes: FF
        // FF FF FB is read as the signed size -5, and 00 10 00 00 announces 1048576 bytes, of
        // which 2 arrive.
        std::string answer;
        std::string sent;      // what the updater must send
        const char* box;       // empty: none
        const char* lastStatus;
        const char* file = "old"; // a.txt after the run
    } cases[] = {
        {"no files", bytes({"\0\0\0\0"sv}), bytes({"\0\0\0\1\0\0\0\0"sv}), "", "Обновления не найдены"},
        // "hi" sums to 104 + 105 = 209 (D1).
        {"one file",
         bytes({"\0\0\0\1"sv, "\0\0\0\5a.txt"sv, "\0\0\0\xD1"sv, "\0\0\0\5a.txt"sv, "\0\0\0\2hi"sv}),
         bytes({"\0\0\0\1"sv, "\0\0\0\1"sv, "\0\0\0\5a.txt"sv, "\0\0\0\0"sv}), "", "Обновление завершено", "hi"},
        {"sum differs from the list",
         bytes({"\0\0\0\1"sv, "\0\0\0\5a.txt"sv, "\0\0\0\5"sv, "\0\0\0\5a.txt"sv, "\0\0\0\2hi"sv}),
         bytes({"\0\0\0\1"sv, "\0\0\0\1"sv, "\0\0\0\5a.txt"sv, "\0\0\0\0"sv}),
         "Ошибка при обновлении приложения: Checksum mismatch of a.txt: listed 5, received 209", "Отмена обновления"},
        {"size far beyond what arrives",
         bytes({"\0\0\0\1"sv, "\0\0\0\5a.txt"sv, "\0\0\0\xD1"sv, "\0\0\0\5a.txt"sv, "\0\x10\0\0hi"sv}),
         bytes({"\0\0\0\1"sv, "\0\0\0\1"sv, "\0\0\0\5a.txt"sv, "\0\0\0\0"sv}),
         "Ошибка при обновлении приложения: Can not read value: a.txt ended after 2 of 1048576 bytes",
         "Отмена обновления"},
        {"negative count", bytes({"\xFF\xFF\xFF\xFF"sv}), bytes({"\0\0\0\1\0\0\0\0"sv}),
         "Ошибка при обновлении приложения: Invalid number of files -1", "Отмена обновления"},
        {"huge count", bytes({"\x7F\xFF\xFF\xFF"sv}), bytes({"\0\0\0\1\0\0\0\0"sv}),
         "Ошибка при обновлении приложения: Invalid number of files 2147483647", "Отмена обновления"},
        {"huge name", bytes({"\0\0\0\1"sv, "\x7F\xFF\xFF\xFF"sv}), bytes({"\0\0\0\1\0\0\0\0"sv}),
         "Ошибка при обновлении приложения: Invalid string length 2147483647", "Отмена обновления"},
        {"negative size",
         bytes({"\0\0\0\1"sv, "\0\0\0\5a.txt"sv, "\0\0\0\5"sv, "\0\0\0\5a.txt"sv, "\xFF\xFF\xFF\xFB"sv}),
         bytes({"\0\0\0\1"sv, "\0\0\0\1"sv, "\0\0\0\5a.txt"sv, "\0\0\0\0"sv}),
         "Ошибка при обновлении приложения: Invalid file size -5 of a.txt", "Отмена обновления"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string t = (fs::temp_directory_path() / "upd_dlg_XXXXXX").string();
        // mkdtemp writes the chosen name over the X's in t, so t has to be a modifiable string.
        const fs::path folder = fs::canonical(::mkdtemp(t.data()));
        ScriptedPeer peer({c.answer});
        // The temporary stream closes at the end of the statement, so the file is complete before
        // RunUpdate reads it.
        std::ofstream(folder / "VELT_update.ini") << "[Settings]\nMainIP=127.0.0.1\nPort=" << peer.port << "\n";
        std::ofstream(folder / "a.txt") << "old";
        Recorder r;
        SwapGate gate;
        RunUpdate(r, folder, "Update", {std::chrono::milliseconds(0)}, gate);
        EXPECT_EQ(peer.takeReceived(), std::vector<std::string>{c.sent});
        EXPECT_EQ(r.boxes, *c.box ? std::vector<std::string>{c.box} : std::vector<std::string>{});
        EXPECT_EQ(r.statuses.back(), c.lastStatus);
        // The client is started and the window closed after a failed update just as after a good
        // one.
        EXPECT_EQ(r.started, std::vector<std::string>{"client"});
        EXPECT_TRUE(r.closed);
        // Only a whole, checked file replaces the old one.
        std::ifstream in(folder / "a.txt");
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), c.file);
        fs::remove_all(folder);
    }
}

// The peer holds its connections open, so no end of stream tells the updater to give up; a time
// limit on its own side has to.
TEST(UpdateDialogue, ASilentServerTimesOutAndTheReserveIsTried)
{
    const std::string noFiles = bytes({"\0\0\0\0"sv});
    // The list, then one byte of a two-byte file, then silence.
    const std::string stalls = bytes({"\0\0\0\1"sv, "\0\0\0\5a.txt"sv, "\0\0\0\xD1"sv, "\0\0\0\5a.txt"sv, "\0\0\0\2h"sv});
    struct Case {
        const char* what;
        // An empty string sends no byte at all, which makes that server silent from the start.
        std::vector<std::string> answers; // main, then reserve
        const char* box;
        const char* lastStatus;
    } cases[] = {
        {"main silent, reserve answers", {"", noFiles}, "", "Обновления не найдены"},
        {"main stalls in a file, reserve answers", {stalls, noFiles}, "", "Обновления не найдены"},
        {"both silent", {"", ""}, "Ошибка при обновлении приложения: The server stopped answering", "Отмена обновления"},
        {"both stall in a file", {stalls, stalls},
         "Ошибка при обновлении приложения: The server stopped answering: a.txt ended after 1 of 2 bytes",
         "Отмена обновления"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string t = (fs::temp_directory_path() / "upd_dlg_XXXXXX").string();
        const fs::path folder = fs::canonical(::mkdtemp(t.data()));
        std::ofstream(folder / "a.txt") << "old";
        ScriptedPeer peer(c.answers, true);
        // Main and reserve are the same peer, which takes them in turn.
        std::ofstream(folder / "VELT_update.ini")
            << "[Settings]\nMainIP=127.0.0.1\nReserveIP=localhost\nPort=" << peer.port << "\n";
        Recorder r;
        SwapGate gate;
        RunUpdate(r, folder, "Update", {std::chrono::milliseconds(0), std::chrono::milliseconds(200)}, gate);
        const std::vector<std::string> received = peer.takeReceived();
        ASSERT_EQ(received.size(), 2u);
        // Just the opening 1 is compared, because the rest depends on how far the dialogue with
        // main got: a file that stalls has been asked for, a silent server's has not.
        EXPECT_EQ(received[0].substr(0, 4), bytes({"\0\0\0\1"sv}));
        // A failure of main is not reported when the reserve answers.
        EXPECT_EQ(r.boxes, *c.box ? std::vector<std::string>{c.box} : std::vector<std::string>{});
        EXPECT_EQ(r.statuses.back(), c.lastStatus);
        EXPECT_EQ(r.started, std::vector<std::string>{"client"});
        std::ifstream in(folder / "a.txt");
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "old");
        fs::remove_all(folder);
    }
}

// Close may return only after a swap that has entered the gate has left it, and from then on the
// gate admits no other. Both halves use the same gate, which the first half leaves closed.
TEST(UpdateDialogue, ProgramEndWaitsForASwapUnderWayAndLetsNoneStart)
{
    SwapGate gate;
    ASSERT_TRUE(gate.Enter());
    std::atomic<bool> swapped = false;
    // Close needs a second thread because it blocks while the swap is under way. A closer that
    // starts late finds the swap done and reads true as well, so thread timing cannot make a
    // correct gate fail.
    auto closer = std::async(std::launch::async, [&] {
        gate.Close();
        return swapped.load();
    });
    // Set before Leave; the other way round, Close could return while the flag still reads false.
    swapped = true;
    gate.Leave();
    EXPECT_TRUE(closer.get()) << "the end came before the swap was done";

    // A run that has all its files once the end has come swaps nothing in
    // and starts nothing.
    std::string t = (fs::temp_directory_path() / "upd_dlg_XXXXXX").string();
    const fs::path folder = fs::canonical(::mkdtemp(t.data()));
    std::ofstream(folder / "a.txt") << "old";
    ScriptedPeer peer({bytes({"\0\0\0\1"sv, "\0\0\0\5a.txt"sv, "\0\0\0\xD1"sv, "\0\0\0\5a.txt"sv, "\0\0\0\2hi"sv})});
    std::ofstream(folder / "VELT_update.ini") << "[Settings]\nMainIP=127.0.0.1\nPort=" << peer.port << "\n";
    Recorder r;
    RunUpdate(r, folder, "Update", {std::chrono::milliseconds(0)}, gate);
    // Called for its join; the bytes themselves are not compared here.
    peer.takeReceived();
    EXPECT_TRUE(r.started.empty());
    EXPECT_TRUE(r.boxes.empty());
    std::ifstream in(folder / "a.txt");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "old");
    // The two entries are a.txt and the settings file, so the received copy has been removed
    // again.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), {}), 2) << "nothing left over";
    fs::remove_all(folder);
}

}  // namespace
}  // namespace engine_test
