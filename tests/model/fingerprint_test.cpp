#include "core/values/fingerprint.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <utility>
#include <vector>

namespace {

std::vector<uint8_t> Block(size_t size)
{
    std::vector<uint8_t> block(size);
    for (size_t i = 0; i < size; ++i)
        block[i] = uint8_t(i * 7 + 3);
    return block;
}

TEST(Fingerprint, EqualBytesGiveEqualPrints)
{
    const std::vector<uint8_t> a = Block(1052), b = Block(1052);
    EXPECT_EQ(FingerprintOf(a.data(), a.size()), FingerprintOf(b.data(), b.size()));
}

// Any change inside one 8-byte word, whole words and the short tail alike,
// moves both halves, whatever the block's size.
TEST(Fingerprint, ChangeOfAnyByteShows)
{
    for (size_t size : {1, 7, 8, 9, 16, 17, 1052}) {
        const std::vector<uint8_t> original = Block(size);
        const TFingerprint before = FingerprintOf(original.data(), size);
        for (size_t at = 0; at < size; ++at)
            for (uint8_t flip : {uint8_t(1), uint8_t(0x80), uint8_t(0xFF)}) {
                std::vector<uint8_t> changed = original;
                changed[at] ^= flip;
                const TFingerprint after = FingerprintOf(changed.data(), size);
                EXPECT_NE(after.A, before.A) << "size " << size << " byte " << at;
                EXPECT_NE(after.B, before.B) << "size " << size << " byte " << at;
            }
    }
}

// A block and the same bytes with zeros after them, as a record whose last
// text field grows by a zero byte, differ.
TEST(Fingerprint, SizeCounts)
{
    const std::vector<uint8_t> zeros(24, 0);
    std::set<std::pair<uint64_t, uint64_t>> prints;
    for (size_t size = 0; size <= zeros.size(); ++size) {
        const TFingerprint print = FingerprintOf(zeros.data(), size);
        prints.insert({print.A, print.B});
    }
    EXPECT_EQ(prints.size(), zeros.size() + 1);
}

} // namespace
