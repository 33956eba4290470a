/*
 * Checks the text format of event records: building a numbered line with a checksum, scrambling it
 * for storage, and turning stored lines back into readable ones for a chosen day. The helpers make
 * a fixed stamp and carry a line through the writer's two steps, plain line first and Scramble
 * with 0 second. Reading goes the other way: Scramble with 1, then the checksum test, then the
 * text. The order matters because the checksum is taken over the plain text.
 */
#include "core/logs/event_line.h"

#include "core/values/date_time.h"
#include "platform/codepage.h"

#include <gtest/gtest.h>

namespace event_line_test {
namespace {

namespace {

TEventStamp exampleStamp()
{
    // In the plain line the parts run from small to large: 45 hundredths, 27 seconds, 03 minutes,
    // 14 hours, 05, 11, 12, then number 17, which gives 4527031405111217.
    TEventStamp s;
    s.Hundredths = 45;
    s.ServerDate = TDate1(5, 11, 2012);
    s.ServerTime = TPackedTime(14, 3, 27);
    s.Number = 17;
    return s;
}

std::string stored(const TEventStamp& stamp, const std::string& coded)
{
    std::string line = EventPlainLine(stamp, coded);
    Scramble(line, 0);
    return line;
}

} // namespace

TEST(EventLine, ExampleLineIsStampedAndScrambledByteForByte)
{
    std::string line = EventPlainLine(exampleStamp(), ":2:trader1:0:ABC:ACC1:100:25.5");
    EXPECT_EQ(line, "4527031405111217:2:trader1:0:ABC:ACC1:100:25.5#0814204E");
    Scramble(line, 0);
    EXPECT_EQ(line, std::string("\x30\x2B\x50\xEF\xCE\x35\x91\x7C\xF9\x5C\x22\x42\x67\x59\x20\xEA"
                                "\xAA\x21\xB0\x39\x4A\xC3\xBA\x80\x41\xB0\xE6\x4A\x21\xA7\xEB\xC8"
                                "\xCF\x48\x94\x6A\x42\xD0\xE7\xF4\xBB\x52\xDC\x41\x3D\x27\x2A\xA8"
                                "\xA5\xEA\x61\x21\xF4\x66\xFF"));
}

TEST(EventLine, ScrambleRoundTripsAndLeavesNoControlBytes)
{
    std::string everyByte;
    for (int b = 32; b < 256; ++b)
        everyByte += char(b);
    const std::string cases[] = {
        "4527031405111217:2:trader1:0:ABC:ACC1:100:25.5#0814204E",
        codepage::ToCp1251(QString::fromUtf8("0000000000000012:21:трейдер:Торги начнутся в 10:00")),
        everyByte + everyByte,
        "",
    };
    for (const std::string& plain : cases) {
        std::string line = plain;
        Scramble(line, 0);
        // A byte below 32 could be a line feed, which would cut one record in two in a file read
        // by lines.
        for (char c : line)
            EXPECT_GE(uint8_t(c), 32);
        if (!plain.empty()) {
            EXPECT_NE(line, plain);
        }
        Scramble(line, 1);
        EXPECT_EQ(line, plain);
    }
}

TEST(EventLine, StampCheck)
{
    // The checksum tail is nine characters, '#' and eight hex digits. When the tail is in place it
    // is cut off even if the check fails; a line without it there stays as it was.
    const std::string good = EventPlainLine(exampleStamp(), ":2:u");
    const struct {
        std::string line;
        bool passes;
        std::string kept;
    } cases[] = {
        {good, true, good.substr(0, good.size() - 9)},
        {"X" + good.substr(1), false, "X" + good.substr(1, good.size() - 10)},
        {good.substr(0, good.size() - 1), false, good.substr(0, good.size() - 1)},
        {"#1234567", false, "#1234567"},
        {"", false, ""},
    };
    for (const auto& c : cases) {
        std::string line = c.line;
        EXPECT_EQ(CheckStamp(line), c.passes) << c.line;
        EXPECT_EQ(line, c.kept);
    }
}

TEST(EventLine, ControlBytesOfTheTextBecomeBlanks)
{
    std::string line = stored(exampleStamp(), ":21:u:first\r\nsecond\tthird");
    EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos);
    // Each control byte becomes one blank, so CR LF leaves two blanks and the tab one.
    EXPECT_EQ(ProtocolLines({line}, "05/11/12"),
              std::vector<std::string>{"14:03:27 0017 User u receives system msg (first  second third)"});
}

TEST(EventLine, ProtocolOfOneDay)
{
    TEventStamp otherDay = exampleStamp();
    otherDay.ServerDate = TDate1(6, 11, 2012);
    TEventStamp unknownTime; // before the server's first time message: all zeros
    unknownTime.Number = 3;
    TEventStamp big = exampleStamp();
    big.Number = 123456;

    std::string changed = stored(exampleStamp(), ":2:trader1:0:ABC:ACC1:100:25.5");
    Scramble(changed, 1);
    // Index 34 is the first C of ACC1, so the account reads AXC1 while the checksum still belongs
    // to the old text.
    changed[34] = 'X'; // a character of the account
    Scramble(changed, 0);

    const std::vector<std::string> file = {
        stored(exampleStamp(), ":2:trader1:0:ABC:ACC1:100:25.5"),
        stored(otherDay, ":2:trader1:0:ABC:ACC1:100:25.5"),
        changed,
        stored(big, ":99:trader1:0"),
        stored(unknownTime, ":21:u:x"),
        "garbage",
        "",
    };
    // The damaged line is shown in its coded form, and the unknown type 99 keeps its time and
    // number with an empty text. Other days, garbage and the empty line give nothing.
    EXPECT_EQ(ProtocolLines(file, "05/11/12"),
              (std::vector<std::string>{
                  "14:03:27 0017 User trader1 creates LimOrder (buy ABC, 'ACC1', 100, 25.5)",
                  "CRC ERROR: 14:03:27 0017 2:trader1:0:ABC:AXC1:100:25.5",
                  "14:03:27 123456 ",
              }));
    EXPECT_EQ(ProtocolLines(file, "00/00/00"),
              std::vector<std::string>{"00:00:00 0003 User u receives system msg (x)"});
    EXPECT_TRUE(ProtocolLines(file, "05/11").empty());
}

}  // namespace
}  // namespace event_line_test
