// Loading and binding the trading API library.
#include "exchange/vornalis_dll.h"
#include "platform/exception.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace binding_test {
namespace {

namespace {

// Binding the library opens its tables: in folders of the test's own, not
// the user's.
void ownDataFolders()
{
    static QTemporaryDir root;
    const std::string run = root.filePath("run").toStdString();
    std::filesystem::create_directories(run);
    std::filesystem::permissions(run, std::filesystem::perms::owner_all);
    setenv("LOCALAPPDATA", root.path().toStdString().c_str(), 1);
    setenv("XDG_RUNTIME_DIR", run.c_str(), 1);
}

std::string bindError(const std::string& path)
{
    ownDataFolders();
    try {
        TVornalisDLL dll(path);
    } catch (const Exception& e) {
        return e.Message;
    }
    return {};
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
    const auto before = std::filesystem::current_path();
    std::filesystem::current_path(dir.path().toStdString());
    ownDataFolders();
    TVornalisDLL dll(VORNALIS_PATH);
    EXPECT_EQ(std::filesystem::current_path(), std::filesystem::path(dir.path().toStdString()));
    std::filesystem::current_path(before);

    EXPECT_STREQ(TVornalisDLL::ExportNames[0], "putOrder");
    EXPECT_STREQ(TVornalisDLL::ExportNames[11], "getInstrumentCount");
    EXPECT_STREQ(TVornalisDLL::ExportNames[86], "putTransitConfirmStatus");
    EXPECT_STREQ(TVornalisDLL::ExportNames[89], "getLoadFault");
}

} // namespace

}  // namespace
}  // namespace binding_test
