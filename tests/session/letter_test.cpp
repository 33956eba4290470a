/*
 * Checks that TLetter writes or reads a field only when the mask bit under the cursor is set, and
 * that a field call uses up its bit either way. The writer and reader tests share one nine-bit
 * pattern and the same body bytes, so together they hold both directions to a single layout. Gate
 * has to run before the first field call, because the fields are matched to bits purely by call
 * order.
 */
#include "core/wire/letter.h"

#include "core/values/exceptions.h"
#include "support/letter_bytes.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace letter_test {
namespace {

namespace {

// Sets the first n mask bits from pattern (1 = set) and rewinds the cursor.
void Gate(TLetter& letter, std::initializer_list<int> pattern)
{
    // Set(0) and Reset(0) act on the bit under the cursor and then move it on by one, so the loop
    // needs no index. Bits beyond the pattern keep their earlier value.
    for (int bit : pattern)
        bit ? letter.Mask().Set(0) : letter.Mask().Reset(0);
    letter.Mask().SetPos(0);
}

} // namespace

TEST(LetterFields, EachWriterPutsItsValueOnlyUnderASetBit)
{
    auto out = std::make_unique<TLetter>();
    Gate(*out, {1, 0, 1, 1, 1, 1, 1, 1, 1});
    out->WriteChar(0x41);
    out->WriteLong(777); // bit clear: nothing
    out->WriteShort(-2);
    out->WriteLong(0x01020304);
    out->WriteFix2(1.5);
    out->WriteFix4(2.25);
    out->WriteStr("ab");
    out->WriteVP(12.5, 300);
    const uint8_t flags[8] = {1, 2, 0, 7, 0, 0, 1, 255};
    out->WriteMultiChar(flags);
    // Nine calls use nine bits: the skipped long counts too, while WriteVP with its two values and
    // WriteMultiChar with its eight chars take one bit each.
    EXPECT_EQ(out->Mask().GetPos(), 9);
    const Bytes expected = {
        0x01, 0x41,                                            // char
        0x02, 0xFE, 0xFF,                                      // word -2
        0x00, 0x04, 0x03, 0x02, 0x01,                          // long
        0x03, 0, 0, 0, 0, 0, 0, 0xF8, 0x3F,                    // double 1.5
        0x03, 0, 0, 0, 0, 0, 0, 0x02, 0x40,                    // double 2.25
        0x07, 'a', 'b', 0x00,                                  // text
        0x03, 0, 0, 0, 0, 0, 0, 0x29, 0x40, 0x00, 0x2C, 0x01, 0, 0, // 12.5, 300
        0x01, 1, 0x01, 2, 0x01, 0, 0x01, 7, 0x01, 0, 0x01, 0, 0x01, 1, 0x01, 255,
    };
    EXPECT_EQ(Written(*out), expected);
}

TEST(LetterFields, EachReaderTakesItsValueOnlyUnderASetBit)
{
    const Bytes body = {
        0x01, 0x41, 0x02, 0xFE, 0xFF, 0x00, 0x04, 0x03, 0x02, 0x01,
        0x03, 0, 0, 0, 0, 0, 0, 0xF8, 0x3F, 0x03, 0, 0, 0, 0, 0, 0, 0x02, 0x40,
        0x07, 'a', 'b', 0x00,
        0x03, 0, 0, 0, 0, 0, 0, 0x29, 0x40, 0x00, 0x2C, 0x01, 0, 0,
        0x01, 1, 0x01, 2, 0x01, 0, 0x01, 7, 0x01, 0, 0x01, 0, 0x01, 1, 0x01, 255,
    };
    auto frame = FrameOf(body);
    auto in = std::make_unique<TLetter>(frame.get());
    Gate(*in, {1, 0, 1, 1, 1, 1, 1, 1, 1});

    uint8_t c = 0;
    int32_t untouched = 55, l = 0, q = 0;
    int16_t s = 0;
    TFix2 f2;
    TFix4 f4, price;
    std::string text;
    uint8_t flags[8] = {};
    EXPECT_TRUE(in->ReadChar(c));
    // The body has no bytes for this field, so a reader that touched the packet here would hit the
    // word's tag. The preset 55 shows that the destination is left alone.
    EXPECT_FALSE(in->ReadLong(untouched));
    EXPECT_TRUE(in->ReadShort(s));
    EXPECT_TRUE(in->ReadLong(l));
    EXPECT_TRUE(in->ReadFix2(f2));
    EXPECT_TRUE(in->ReadFix4(f4));
    EXPECT_TRUE(in->ReadStr(text));
    EXPECT_TRUE(in->ReadVP(price, q));
    EXPECT_TRUE(in->ReadMultiChar(flags));

    EXPECT_EQ(c, 0x41);
    EXPECT_EQ(untouched, 55);
    EXPECT_EQ(s, -2);
    EXPECT_EQ(l, 0x01020304);
    EXPECT_EQ(double(f2), 1.5);
    EXPECT_EQ(double(f4), 2.25);
    EXPECT_EQ(text, "ab");
    EXPECT_EQ(double(price), 12.5);
    EXPECT_EQ(q, 300);
    EXPECT_EQ(Bytes(flags, flags + 8), (Bytes{1, 2, 0, 7, 0, 0, 1, 255}));
    EXPECT_EQ(in->Packet().Rest(), 0);
}

TEST(LetterFields, ReadingPastTheMaskOrTheFrameRaisesTheCodecFaults)
{
    auto frame = FrameOf({0x00, 1, 0, 0, 0});
    auto in = std::make_unique<TLetter>(frame.get());
    // Position 128 is one past the last bit, 127, so the read fails on the mask before the frame
    // matters.
    in->Mask().SetPos(128);
    uint8_t c;
    EXPECT_THROW(in->ReadChar(c), EMaskWrongBit);

    in->Mask().SetPos(0);
    in->Mask().Set(0);
    // Set(0) has moved the cursor to 1, so it must go back for ReadChar to find the set bit.
    in->Mask().SetPos(0);
    EXPECT_THROW(in->ReadChar(c), EPacketBadChar); // a long where a char is expected
}

}  // namespace
}  // namespace letter_test
