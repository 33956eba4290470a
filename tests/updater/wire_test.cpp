#include <gtest/gtest.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

#include "updater/update_wire.h"

namespace wire_test {
namespace {

namespace {

// Both ends of a local stream connection.
struct Pair {
    int a = -1, b = -1;
    Pair()
    {
        int fds[2];
        EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
        a = fds[0];
        b = fds[1];
    }
    ~Pair()
    {
        closeA();
        if (b >= 0)
            ::close(b);
    }
    void closeA()
    {
        if (a >= 0)
            ::close(a);
        a = -1;
    }
    void put(const std::string& bytes) { ASSERT_EQ(::write(a, bytes.data(), bytes.size()), ssize_t(bytes.size())); }
    std::string take(size_t n)
    {
        std::string s(n, '\0');
        size_t got = 0;
        while (got < n) {
            ssize_t r = ::read(b, s.data() + got, n - got);
            if (r <= 0)
                break;
            got += size_t(r);
        }
        s.resize(got);
        return s;
    }
};

std::string errorOf(auto&& call)
{
    try {
        call();
    } catch (const UpdateError& e) {
        return e.text;
    }
    return "(none)";
}

} // namespace

TEST(UpdateWire, SendsIntegersAndStringsBigEndian)
{
    Pair p;
    SendInt32(p.a, 1);
    SendInt32(p.a, -2);
    SendInt32(p.a, 0x01020304);
    SendString("ab", p.a);
    SendString("", p.a);
    EXPECT_EQ(p.take(4 * 3 + 6 + 4), std::string("\x00\x00\x00\x01"
                                                  "\xFF\xFF\xFF\xFE"
                                                  "\x01\x02\x03\x04"
                                                  "\x00\x00\x00\x02"
                                                  "ab"
                                                  "\x00\x00\x00\x00",
                                                  22));
}

TEST(UpdateWire, ReceivesIntegersAndStrings)
{
    Pair p;
    // 0x80000001, then "a\0b" (cut at the zero, the rest dropped), then 7, then "".
    const std::string bytes("\x80\x00\x00\x01"
                            "\x00\x00\x00\x03"
                            "a\x00"
                            "b"
                            "\x00\x00\x00\x07"
                            "\x00\x00\x00\x00",
                            19);
    p.put(bytes);
    int32_t v = 0;
    RecvInt32(p.b, &v);
    EXPECT_EQ(v, int32_t(0x80000001u));
    fieldString s("old");
    RecvString(s, p.b);
    EXPECT_EQ(s.str(), "a");
    RecvInt32(p.b, &v);
    EXPECT_EQ(v, 7);
    RecvString(s, p.b);
    EXPECT_EQ(s.str(), "");
}

TEST(UpdateWire, Failures)
{
    {
        Pair p;
        p.put(std::string("\x00\x00", 2));
        p.closeA();
        int32_t v;
        EXPECT_EQ(errorOf([&] { RecvInt32(p.b, &v); }), "Can not read value");
    }
    {
        Pair p;
        EXPECT_EQ(errorOf([&] { RecvInt32(p.b, nullptr); }), "NULL pointer for read in");
    }
    {
        Pair p;
        p.put(std::string("\x00\x00\x00\x05" "ab", 6)); // three bytes short
        p.closeA();
        fieldString s;
        EXPECT_EQ(errorOf([&] { RecvString(s, p.b); }), "Can not read value");
    }
    {
        // A negative or huge length is refused before anything is allocated.
        for (const std::string& len : {std::string("\xFF\xFF\xFF\xFF", 4), std::string("\x7F\xFF\xFF\xFF", 4)}) {
            Pair p;
            p.put(len);
            fieldString s;
            EXPECT_NE(errorOf([&] { RecvString(s, p.b); }).find("Invalid string length"), std::string::npos);
        }
    }
    {
        Pair p;
        p.closeA();
        EXPECT_EQ(errorOf([&] { SendInt32(p.b, 1); }), "Can not write integer value");
    }
}

}  // namespace
}  // namespace wire_test
