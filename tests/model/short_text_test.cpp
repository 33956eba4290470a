#include "core/values/short_text.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace {

// Texts on both sides of the inline limit keep their bytes through copies,
// moves and assignments between the two kinds of storage.
TEST(ShortText, KeepsItsBytesInlineAndOnTheHeap)
{
    const std::string texts[] = {"", "L1", std::string("a\0b", 3), std::string(15, 'x'), std::string(16, 'y'),
                                 std::string(250, 'z')};
    for (const std::string& a : texts) {
        for (const std::string& b : texts) {
            SCOPED_TRACE(a.size() * 1000 + b.size());
            TShortText text(a);
            EXPECT_EQ(text.View(), a);
            EXPECT_EQ(text.size(), a.size());
            EXPECT_EQ(text.empty(), a.empty());
            TShortText copy(text);
            text = b;
            EXPECT_EQ(copy.View(), a);
            EXPECT_EQ(text.View(), b);
            TShortText moved(std::move(copy));
            EXPECT_EQ(moved.View(), a);
            EXPECT_TRUE(copy.empty());
            moved = std::move(text);
            EXPECT_EQ(moved.View(), b);
            EXPECT_EQ(std::string(moved), b);
            EXPECT_EQ(moved == TShortText(a), a == b);
            moved.clear();
            EXPECT_TRUE(moved.empty());
        }
    }
}

// A text assigned its own bytes, or itself, stays whole.
TEST(ShortText, TakesItsOwnBytes)
{
    for (size_t size : {5u, 40u}) {
        TShortText text(std::string(size, 'q') + "tail");
        const TShortText& same = text;
        text = same;
        EXPECT_EQ(text.View(), std::string(size, 'q') + "tail");
        text = text.View().substr(2);
        EXPECT_EQ(text.View(), std::string(size - 2, 'q') + "tail");
    }
}

} // namespace
