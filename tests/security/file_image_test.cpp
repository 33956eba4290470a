// File images and the folder helpers, against bytes written out by hand.
#include "core/values/exceptions.h"
#include "core/wire/packet.h"
#include "security/file_image.h"
#include "security/folder_files.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace file_image_test {
namespace {

namespace {

// An image over the bytes given.
struct Image : incomingfile {
    explicit Image(const std::string& path) : incomingfile(path) {}
};

std::string fileOf(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class FileImage : public ::testing::Test {
protected:
    std::string write(const std::string& name, const std::string& bytes)
    {
        const std::string path = dir.filePath(QString::fromStdString(name)).toStdString();
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    std::vector<std::string> split(const std::string& bytes, bool skipEmpty)
    {
        incomingfile f(write("split", bytes));
        f.splitLines(skipEmpty);
        std::vector<std::string> lines;
        for (int i = 0; i < f.getCount(); ++i)
            lines.push_back(f.getLine(i));
        return lines;
    }
    QTemporaryDir dir;
};

TEST_F(FileImage, SplitsLinesAsTheFormatSays)
{
    using L = std::vector<std::string>;
    struct Case {
        std::string bytes;
        bool skipEmpty;
        L lines;
    } cases[] = {
        {"a\r\nb\r\n", false, {"a", "b\r"}},
        {"a\nb\n", false, {"a", "b\n"}},
        {"a\nb", false, {"a", "b"}},
        {"x\n\ny", true, {"x", "y"}},
        {"x\n\ny", false, {"x", "", "y"}},
        {"\x80z", false, {"\xC0z"}},  // code page 866 to Windows-1251
    };
    for (const Case& c : cases)
        EXPECT_EQ(split(c.bytes, c.skipEmpty), c.lines) << c.bytes;
}

TEST_F(FileImage, SplitThenJoinIsTheIdentityAndAnEmptyJoinWritesNothing)
{
    for (const std::string text : {"a\nb\n", "one line", "k1\nk2\nk3"}) {
        incomingfile f(write("id", text));
        f.splitLines(false);
        f.joinLines(false);
        EXPECT_EQ(std::string(f.getBuf(), size_t(f.getLen())), text);
    }
    incomingfile empty(write("empty", ""));
    empty.splitLines(false);
    empty.joinLines(true);
    EXPECT_EQ(empty.getLen(), -1);
    TData frame{};
    TPacket packet(&frame);
    // An empty image is refused by the codec before anything is written.
    EXPECT_THROW(empty.toLetter(packet, 6), EPacketBadBody);
    EXPECT_EQ(frame.Length, 0);
}

TEST_F(FileImage, ReadsAndWritesTheLetterLayout)
{
    // 23, sub-operation 10, text "f/", text "n.cert", long 3, chunk "abc".
    const std::string bytes = std::string("\x01\x17\x01\x0A\x07" "f/\0" "\x0B" "n.cert\0" "\x00\x03\x00\x00\x00" "\x08" "abc",
                                          4 + 4 + 8 + 5 + 4);
    TData frame{};
    frame.Length = uint16_t(bytes.size());
    std::copy(bytes.begin(), bytes.end(), frame.Body);
    TPacket in(&frame);
    uint8_t op = 0, sub = 0;
    in >> op >> sub;
    incomingfile f(in);
    EXPECT_EQ(f.getFullName(), "f/n.cert");
    EXPECT_EQ(std::string(f.getBuf(), size_t(f.getLen())), "abc");
    TData out{};
    TPacket packet(&out);
    EXPECT_EQ(f.toLetter(packet, 10), 3);
    EXPECT_EQ(std::string(out.Body, out.Length), bytes);
}

TEST_F(FileImage, RefusesMoreThanItsBufferEverywhere)
{
    // A letter that announces 32001 bytes is refused before any is copied.
    TData frame{};
    TPacket w(&frame);
    w << "" << "big" << int32_t(32001);
    TPacket r(&frame);
    EXPECT_THROW(incomingfile{r}, IOFileException);
    EXPECT_THROW(Image{write("big", std::string(32001, 'x'))}, IOFileException);
    incomingfile f(write("ok", std::string(32000, 'x')));
    EXPECT_EQ(f.getLen(), 32000);
    f.splitLines(false);
    f.insertLine(1, "more");
    EXPECT_THROW(f.joinLines(true), IOFileException);
    EXPECT_EQ(f.getLen(), 32000);  // the bytes stay as they were
}

TEST_F(FileImage, DescriptionLineComesOffAndGoesOn)
{
    incomingfile f(write("tok", "ca.pem ca.pem\n-----BEGIN-----\n\nbody\n"));
    const FileDescription d = f.getDescription();
    EXPECT_EQ(d.caname, "ca.pem");
    EXPECT_EQ(d.filename, "ca.pem");
    EXPECT_EQ(std::string(f.getBuf(), size_t(f.getLen())), "-----BEGIN-----\nbody\n");
    f.setDescription("ca.pem", "demo.p8");
    EXPECT_EQ(std::string(f.getBuf(), size_t(f.getLen())), "ca.pem demo.p8\n-----BEGIN-----\nbody\n");
}

TEST_F(FileImage, AbsolutelyRemoveOverwritesEveryByteBeforeRemoving)
{
    for (const std::string bytes : {"0123456789", "ab", "z"}) {
        const std::string path = write("key.p8", bytes);
        // A second name of the same file shows what was written over it.
        const std::string witness = path + ".link";
        ASSERT_EQ(::link(path.c_str(), witness.c_str()), 0);
        AbsolutelyRemove(path);
        EXPECT_FALSE(FileExist(path));
        EXPECT_EQ(fileOf(witness), std::string(bytes.size(), '-'));
        std::remove(witness.c_str());
    }
    EXPECT_THROW(AbsolutelyRemove(dir.filePath("missing").toStdString()), IOFileException);
}

TEST_F(FileImage, CopyKeepsOrReplacesTheTargetAndMakesItOwnerOnly)
{
    const std::string a = write("a", "new"), b = write("b", "old");
    CopyFile(a, b, false, false);
    EXPECT_EQ(fileOf(b), "old");
    CopyFile(a, b, true, true);
    EXPECT_EQ(fileOf(b), "new");
    EXPECT_FALSE(FileExist(a));
    struct stat st {};
    ASSERT_EQ(::stat(b.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    incomingfile img(b);
    img.saveF(dir.filePath("saved").toStdString());
    ASSERT_EQ(::stat(dir.filePath("saved").toStdString().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_THROW(CopyFile(a, b, false, true), IOFileException);  // no source
}

TEST(FolderFiles, PathsAreCutAtTheirDelimiters)
{
    EXPECT_EQ(FileExtension("a.b.pdf"), "pdf");
    EXPECT_EQ(FileExtension("name"), "");
    EXPECT_EQ(PathTail("/d/e/f.txt", 1), "f.txt");
    EXPECT_EQ(PathTail("/d/e/f.txt", 2), "e");
    EXPECT_EQ(PathTail("f.txt", 2), "f.txt");
    EXPECT_EQ(AfterLastDelimiter("docs_pdf/x/y.pdf", "/"), "y.pdf");
    EXPECT_EQ(UpToLastDelimiter("docs_pdf/x/y.pdf", "/"), "docs_pdf/x/");
    EXPECT_EQ(UpToLastDelimiter("y.pdf", "/"), "");
    std::string out = "unchanged";
    QTemporaryDir dir;
    GetFolderFile(dir.path().toStdString() + "/", 0, out);
    EXPECT_EQ(out, "unchanged");
}

} // namespace

}  // namespace
}  // namespace file_image_test
