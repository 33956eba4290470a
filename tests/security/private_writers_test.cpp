// The security layer's file writers: what they write is the user's alone,
// whatever the umask, and a link planted at the name sends nothing elsewhere.
#include "security/deal_sign_rows.h"
#include "security/folder_files.h"
#include "security/sign.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <sys/stat.h>

namespace private_writers_test {
namespace {

namespace fs = std::filesystem;

namespace {

// Reads through a link, so for a link it returns the target's bytes. A file that cannot be opened
// gives an empty string, which matches none of the expected texts.
std::string fileOf(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// One writer under test. `name` also goes into the file names, so it must differ from case to
// case, or one case would meet another's files.
struct TWriter {
    const char* name;
    std::string bytes; // what the writer puts in the file
    std::function<void(const std::string& file)> write;
};

TEST(PrivateWriters, FilesAreOwnerOnlyAndALinkAtTheNameIsReplacedNotFollowed)
{
    QTemporaryDir dir;
    const fs::path folder(dir.path().toStdString());
    const std::string source = (folder / "source").string();
    std::ofstream(source, std::ios::binary) << "signed text";
    std::string sorted;
    TSignedRows<15> rows;
    rows.Rows.emplace_back();
    // Each cell gets its own letter, a, b, c and on, so a cell lost or out of place changes the
    // expected text.
    for (size_t i = 0; i < rows.Rows[0].size(); ++i) {
        rows.Rows[0][i] = std::string(1, char('a' + i));
        sorted += rows.Rows[0][i] + "\r\n";
    }
    const TWriter writers[] = {
        {"copy", "signed text", [&](const std::string& file) { CopyFile(source, file, false, true); }},
        {"signature file", "signed text",
         [&](const std::string& file) {
             Sign sign;
             sign.from_file(source);
             sign.to_file(file);
         }},
        {"sort file", sorted, [&](const std::string& file) { rows.WriteSortFile(file); }},
    };
    // A zero umask takes no permission bits away, so the 0600 checked below can only come from the
    // writer itself.
    const mode_t umask = ::umask(0);
    for (const TWriter& writer : writers) {
        SCOPED_TRACE(writer.name);
        const fs::path file = folder / (std::string(writer.name) + " new");
        writer.write(file.string());
        EXPECT_EQ(fileOf(file), writer.bytes);
        EXPECT_EQ(fs::status(file).permissions(), fs::perms(0600));

        const fs::path target = folder / (std::string(writer.name) + " target");
        const fs::path link = folder / (std::string(writer.name) + " link");
        std::ofstream(target) << "keep";
        // A mode other than 0600, so that a writer changing the target through the link shows in
        // the last check.
        fs::permissions(target, fs::perms(0644));
        fs::create_symlink(target, link);
        writer.write(link.string());
        // symlink_status looks at the name itself; status would follow a link left in place and
        // report a regular file all the same.
        EXPECT_EQ(fs::symlink_status(link).type(), fs::file_type::regular);
        EXPECT_EQ(fileOf(link), writer.bytes);
        EXPECT_EQ(fs::status(link).permissions(), fs::perms(0600));
        EXPECT_EQ(fileOf(target), "keep");
        EXPECT_EQ(fs::status(target).permissions(), fs::perms(0644));
    }
    ::umask(umask);
}

} // namespace

}  // namespace
}  // namespace private_writers_test
