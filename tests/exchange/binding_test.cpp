// Loading and binding the trading API library.
#include "exchange/vornalis_dll.h"
#include "platform/exception.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include <sys/wait.h>
#include <unistd.h>

namespace binding_test {
namespace {

namespace {

// Binding the real library opens its tables, once for the process: each
// binding runs in a child process, its tables in folders of its own, so the
// tests that use the tables find them where they put them.
std::string inChild(const std::function<std::string()>& body)
{
    int fds[2];
    if (pipe(fds) != 0)
        return "no pipe";
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        QTemporaryDir root;
        const std::string run = root.filePath("run").toStdString();
        std::filesystem::create_directories(run);
        std::filesystem::permissions(run, std::filesystem::perms::owner_all);
        setenv("LOCALAPPDATA", root.path().toStdString().c_str(), 1);
        setenv("XDG_RUNTIME_DIR", run.c_str(), 1);
        const std::string result = body();
        const bool written = write(fds[1], result.data(), result.size()) == ssize_t(result.size());
        close(fds[1]);
        root.remove();
        _exit(written ? 0 : 1);
    }
    close(fds[1]);
    std::string result;
    char buffer[256];
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;)
        result.append(buffer, size_t(n));
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    return result;
}

std::string bindError(const std::string& path)
{
    return inChild([&] {
        try {
            TVornalisDLL dll(path);
        } catch (const Exception& e) {
            return e.Message;
        }
        return std::string();
    });
}

TEST(VornalisBinding, RefusesAMissingLibraryOrExportWithItsOwnMessage)
{
    const std::string stubs = STUB_DIR;
    const struct {
        std::string path, message;
    } cases[] = {
        {"/nonexistent/libVornalis.so", "LoadLibrary #126"},
        {"NoSuchLibraryAnywhere", "LoadLibrary #126"},
        {stubs + "/libvornalis_without_putSatisfyOrder.so", "GetProcAddress _putSatisfyOrder #127"},
        // The quote-list entries keep their two blanks.
        {stubs + "/libvornalis_without_getShortQuotListStatus.so",
         "GetProcAddress _getShortQuotListStatus  #127"},
        // The two exports the workstation never binds may be missing.
        {stubs + "/libvornalis_without_none.so", ""},
        {VORNALIS_PATH, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(bindError(c.path), c.message) << c.path;
}

TEST(VornalisBinding, KeepsTheCurrentFolderAndBindsEveryExportInOrder)
{
    QTemporaryDir dir;
    const std::string folder = inChild([&] {
        std::filesystem::current_path(dir.path().toStdString());
        TVornalisDLL dll(VORNALIS_PATH);
        return std::filesystem::current_path().string();
    });
    EXPECT_EQ(folder, dir.path().toStdString());

    EXPECT_STREQ(TVornalisDLL::ExportNames[0], "putOrder");
    EXPECT_STREQ(TVornalisDLL::ExportNames[11], "getInstrumentCount");
    EXPECT_STREQ(TVornalisDLL::ExportNames[86], "putTransitConfirmStatus");
    EXPECT_STREQ(TVornalisDLL::ExportNames[89], "getLoadFault");
}

} // namespace

}  // namespace
}  // namespace binding_test
