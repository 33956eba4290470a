// The update run in-process against a peer that answers with bytes written
// out by hand, recording what the updater sends.
#include <arpa/inet.h>
#include <fstream>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

#include "platform/codepage.h"
#include "updater/update_engine.h"

namespace fs = std::filesystem;

namespace {

struct Recorder : UpdateReports {
    std::vector<std::string> statuses, boxes, started;
    bool closed = false;
    void ShowStatus(const std::string& t) override { statuses.push_back(codepage::Cp1251ToUtf8(t)); }
    void ShowBar(int) override {}
    void ShowMessage(const std::string& t, const std::string&, int) override { boxes.push_back(codepage::Cp1251ToUtf8(t)); }
    void StartProcess(const fs::path& p) override { started.push_back(p.filename()); }
    void RequestClose() override { closed = true; }
};

// Sends its answer at once, then keeps what the updater sends until it closes.
class ScriptedPeer {
public:
    explicit ScriptedPeer(std::string answer)
    {
        listen_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        EXPECT_EQ(::bind(listen_, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
        ::listen(listen_, 1);
        ::getsockname(listen_, reinterpret_cast<sockaddr*>(&a), &len);
        port = ntohs(a.sin_port);
        thread_ = std::thread([this, answer] {
            int fd = ::accept(listen_, nullptr, nullptr);
            (void)!::send(fd, answer.data(), answer.size(), MSG_NOSIGNAL);
            char buf[4096];
            for (ssize_t n; (n = ::recv(fd, buf, sizeof buf, 0)) > 0;)
                received.append(buf, size_t(n));
            ::close(fd);
        });
    }
    ~ScriptedPeer() { ::close(listen_); }
    std::string takeReceived()
    {
        thread_.join();
        return received;
    }
    uint16_t port = 0;

private:
    int listen_ = -1;
    std::thread thread_;
    std::string received;
};

std::string bytes(std::initializer_list<std::string_view> parts)
{
    std::string s;
    for (auto p : parts)
        s += p;
    return s;
}

using namespace std::string_view_literals;

} // namespace

TEST(UpdateDialogue, BytesBothWaysAndBadCounts)
{
    struct Case {
        const char* what;
        std::string answer;
        std::string sent;      // what the updater must send
        const char* box;       // empty: none
        const char* lastStatus;
    } cases[] = {
        {"no files", bytes({"\0\0\0\0"sv}), bytes({"\0\0\0\1\0\0\0\0"sv}), "", "Обновления не найдены"},
        {"one file",
         bytes({"\0\0\0\1"sv, "\0\0\0\5a.txt"sv, "\0\0\0\5"sv, "\0\0\0\5a.txt"sv, "\0\0\0\2hi"sv}),
         bytes({"\0\0\0\1"sv, "\0\0\0\1"sv, "\0\0\0\5a.txt"sv, "\0\0\0\0"sv}), "", "Обновление завершено"},
        {"negative count", bytes({"\xFF\xFF\xFF\xFF"sv}), bytes({"\0\0\0\1\0\0\0\0"sv}),
         "Ошибка при обновлении приложения: Invalid number of files -1", "Отмена обновления"},
        {"huge count", bytes({"\x7F\xFF\xFF\xFF"sv}), bytes({"\0\0\0\1\0\0\0\0"sv}),
         "Ошибка при обновлении приложения: Invalid number of files 2147483647", "Отмена обновления"},
        {"huge name", bytes({"\0\0\0\1"sv, "\x7F\xFF\xFF\xFF"sv}), bytes({"\0\0\0\1\0\0\0\0"sv}),
         "Ошибка при обновлении приложения: Invalid string length 2147483647", "Отмена обновления"},
        {"negative size",
         bytes({"\0\0\0\1"sv, "\0\0\0\5a.txt"sv, "\0\0\0\5"sv, "\0\0\0\5a.txt"sv, "\xFF\xFF\xFF\xFB"sv}),
         bytes({"\0\0\0\1"sv, "\0\0\0\1"sv, "\0\0\0\5a.txt"sv, "\0\0\0\0"sv}),
         "Ошибка при обновлении приложения: Invalid file size -5", "Отмена обновления"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string t = (fs::temp_directory_path() / "upd_dlg_XXXXXX").string();
        const fs::path folder = fs::canonical(::mkdtemp(t.data()));
        ScriptedPeer peer(c.answer);
        std::ofstream(folder / "VELT_update.ini") << "[Settings]\nMainIP=127.0.0.1\nPort=" << peer.port << "\n";
        Recorder r;
        RunUpdate(r, folder, "Update", std::chrono::milliseconds(0));
        EXPECT_EQ(peer.takeReceived(), c.sent);
        EXPECT_EQ(r.boxes, *c.box ? std::vector<std::string>{c.box} : std::vector<std::string>{});
        EXPECT_EQ(r.statuses.back(), c.lastStatus);
        EXPECT_EQ(r.started, std::vector<std::string>{"client"});
        EXPECT_TRUE(r.closed);
        fs::remove_all(folder);
    }
}
