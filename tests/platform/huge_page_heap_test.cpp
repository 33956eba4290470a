#include "platform/huge_page_heap.h"

#include <gtest/gtest.h>

#include <vector>

namespace huge_page_heap_test {
namespace {

namespace {

struct Advice {
    uintptr_t Start;
    size_t Length;
    bool operator==(const Advice&) const = default;
};

// The system as the heap marker sees it: a heap end moved by hand and the
// advice it was given.
uintptr_t gTop;
bool gRefuse;
std::vector<Advice> gAdvice;

uintptr_t top() { return gTop; }
bool advise(uintptr_t start, size_t length)
{
    gAdvice.push_back({start, length});
    return !gRefuse;
}

class HugePageHeap : public testing::Test {
protected:
    HugePageHeap()
    {
        gTop = 0x100000;
        gRefuse = false;
        gAdvice.clear();
    }
    THugePageHeap Heap{{0x1000, top, advise}};
};

TEST_F(HugePageHeap, MarksTheLastPageThenEachGrowthOnce)
{
    ASSERT_TRUE(Heap.Start());
    Heap.MarkGrowth(); // nothing grew
    gTop = 0x300000;
    Heap.MarkGrowth();
    Heap.MarkGrowth();
    gTop = 0x300800; // an end off the page: marked from its page on
    Heap.MarkGrowth();
    gTop = 0x400000;
    Heap.MarkGrowth();
    EXPECT_EQ(gAdvice, (std::vector<Advice>{{0xFF000, 0x1000},
                                            {0x100000, 0x200000},
                                            {0x300000, 0x800},
                                            {0x300000, 0x100000}}));
    EXPECT_TRUE(Heap.Active());
}

TEST_F(HugePageHeap, TrimmedHeapIsMarkedFromItsNewEnd)
{
    ASSERT_TRUE(Heap.Start());
    gTop = 0x80000;
    Heap.MarkGrowth();
    gTop = 0x200000;
    Heap.MarkGrowth();
    EXPECT_EQ(gAdvice, (std::vector<Advice>{{0xFF000, 0x1000}, {0x80000, 0x180000}}));
}

TEST_F(HugePageHeap, RefusedAdviceIsNeverAskedAgain)
{
    gRefuse = true;
    EXPECT_FALSE(Heap.Start());
    gTop = 0x300000;
    Heap.MarkGrowth();
    EXPECT_EQ(gAdvice.size(), 1u);

    // Refused only later: the marking stops there.
    THugePageHeap later({0x1000, top, advise});
    gRefuse = false;
    gAdvice.clear();
    ASSERT_TRUE(later.Start());
    gRefuse = true;
    gTop = 0x400000;
    later.MarkGrowth();
    EXPECT_FALSE(later.Active());
    gTop = 0x500000;
    later.MarkGrowth();
    EXPECT_EQ(gAdvice.size(), 2u);
}

} // namespace

}  // namespace
}  // namespace huge_page_heap_test
