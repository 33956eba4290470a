// The one-word text field: what it holds in each of its forms, copies that
// own their text, assignment from a part of itself, and its text column.
#include "core/columns/column_short_text.h"
#include "core/model/item.h"
#include "core/values/short_text.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <utility>

namespace short_text_test {
namespace {

using namespace std::string_literals;

// SBER01 has six characters and SBER012 seven, so they lie on either side of the change from word
// to block. The s suffix keeps embedded zeros: "a\0b"s has three characters, where a plain literal
// would end after the first.
TEST(ShortText, HoldsEveryTextInEachForm)
{
    // Empty, in the word (up to six), in a block; zero bytes are text too.
    for (const std::string& text :
         {""s, "0"s, "SBER01"s, "SBER012"s, "a\0b"s, "\0\0\0\0\0\0"s, std::string(300, 'x') + "\0y"s}) {
        SCOPED_TRACE(text.size());
        const TShortText held(text);
        EXPECT_EQ(held.View(), text);
        EXPECT_EQ(held.Str(), text);
        EXPECT_EQ(held.size(), text.size());
        EXPECT_EQ(held.empty(), text.empty());
        // Compares by length, since strcmp would stop at the first embedded zero.
        EXPECT_EQ(std::memcmp(held.c_str(), text.data(), text.size()), 0);
        EXPECT_EQ(held.c_str()[text.size()], '\0');
        EXPECT_TRUE(held == text);
    }
}

TEST(ShortText, CopiesAndMovesOwnTheirText)
{
    for (const std::string& text : {"ab"s, std::string(40, 'q')}) {
        SCOPED_TRACE(text.size());
        TShortText original(text);
        TShortText copy = original;
        // If the copy shared the original's block, this assignment would show through it.
        original = "other";
        EXPECT_EQ(copy, text);
        TShortText moved = std::move(copy);
        EXPECT_EQ(moved, text);
        EXPECT_TRUE(copy.empty());
        copy = moved;
        moved.clear();
        EXPECT_EQ(copy, text);
        EXPECT_TRUE(moved.empty());
        EXPECT_STREQ(moved.c_str(), "");
    }
}

TEST(ShortText, TakesAPartOfItsOwnText)
{
    for (const std::string& text : {"abcdef"s, std::string(30, 'a') + "tail"}) {
        SCOPED_TRACE(text.size());
        TShortText held(text);
        // The view points into held itself, so the assignment must not free or overwrite the old
        // text before reading it. The long text goes from 34 characters to 33 and stays in a
        // block.
        held = held.View().substr(1);
        EXPECT_EQ(held, text.substr(1));
        const TShortText& same = held;
        held = same;
        EXPECT_EQ(held, text.substr(1));
    }
}

struct TTexts : TItem {
    TTexts() : TItem(nullptr) {}
    uint8_t WndType() override { return 12; }
    TShortText Code;
};

TEST(ShortText, ColumnShowsAndOrdersTheText)
{
    TTexts a, b;
    // The columns are made while both texts are empty and later show the new ones, so they read
    // the field at each call.
    TShortTextColumn ca(4, 0, &a.Code, 8), cb(4, 0, &b.Code, 8);
    a.Code = "ABC";
    b.Code = std::string(20, 'B');
    EXPECT_EQ(ca.Contents(&a), "ABC");
    EXPECT_EQ(ca.Kind(), ckText);
    // Each column is paired with its own record; swapping the pairs flips the sign. Here a text in
    // the word is ordered against one in a block.
    EXPECT_EQ(ca.CompareTo(&a, &cb, &b), -1);
    EXPECT_EQ(cb.CompareTo(&b, &ca, &a), 1);
    b.Code = "ABC";
    EXPECT_EQ(ca.CompareTo(&a, &cb, &b), 0);
}

} // namespace
} // namespace short_text_test
