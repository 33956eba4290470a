#include "core/model/paged_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

namespace paged_list_test {
namespace {

namespace {

// The list holds records only by address, so numbered addresses stand in.
TItem* Rec(uintptr_t n) { return reinterpret_cast<TItem*>(n * 8); }
uintptr_t Num(const TItem* item) { return reinterpret_cast<uintptr_t>(item) / 8; }

void ExpectSame(const TPagedList& list, const std::vector<TItem*>& model)
{
    ASSERT_EQ(list.size(), model.size());
    for (size_t i = 0; i < model.size(); ++i)
        ASSERT_EQ(list[i], model[i]) << "at " << i;
}

// Inserts and erases anywhere, over many page splits and emptied pages,
// against a plain vector doing the same; prefetches of any index, inside the
// list or not, change nothing.
TEST(PagedList, KeepsTheOrderOfAVectorThroughInsertsErasesAndRebuilds)
{
    std::mt19937 random(7);
    TPagedList list;
    std::vector<TItem*> model;
    uintptr_t next = 1;
    for (int round = 0; round < 20000; ++round) {
        list.prefetch(random() % (model.size() + 3));
        const bool grow = model.size() < 50 || random() % 100 < 60;
        const size_t at = random() % (model.size() + (grow ? 1 : 0));
        if (grow) {
            list.insert(at, Rec(next));
            model.insert(model.begin() + std::ptrdiff_t(at), Rec(next));
            ++next;
        } else {
            list.erase(at);
            model.erase(model.begin() + std::ptrdiff_t(at));
        }
    }
    ExpectSame(list, model);
    // Appending at the end and at the very front.
    list.insert(list.size(), Rec(next));
    model.push_back(Rec(next++));
    list.insert(0, Rec(next));
    model.insert(model.begin(), Rec(next++));
    ExpectSame(list, model);

    EXPECT_EQ(list.indexOf(model[1234]), 1234);
    EXPECT_EQ(list.indexOf(Rec(next + 5)), -1);

    auto odd = [](TItem* item) { return Num(item) % 2 == 1; };
    list.eraseIf(odd);
    std::erase_if(model, odd);
    ExpectSame(list, model);

    // Stable: equal keys (the same tens) keep their order.
    auto byTens = [](TItem* a, TItem* b) { return Num(a) / 10 < Num(b) / 10; };
    list.stableSort(byTens);
    std::stable_sort(model.begin(), model.end(), byTens);
    ExpectSame(list, model);

    // Emptied and filled again.
    while (!list.empty())
        list.erase(list.size() / 2);
    list.insert(0, Rec(1));
    EXPECT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0], Rec(1));
    list.eraseIf([](TItem*) { return true; });
    list.prefetch(0);
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(list.indexOf(Rec(1)), -1);
}

// A list filled at its end keeps full pages and still takes records at page
// bounds, in full pages and at both ends afterwards.
TEST(PagedList, FilledAtItsEndThenAnywhere)
{
    TPagedList list;
    std::vector<TItem*> model;
    uintptr_t next = 1;
    for (; next <= 2000; ++next) {
        list.insert(list.size(), Rec(next));
        model.push_back(Rec(next));
    }
    ExpectSame(list, model);
    for (size_t at : {size_t(512), size_t(1024), size_t(0), size_t(1536), model.size(), size_t(511), size_t(513)}) {
        list.insert(at, Rec(next));
        model.insert(model.begin() + std::ptrdiff_t(at), Rec(next++));
        ExpectSame(list, model);
    }
}

} // namespace

}  // namespace
}  // namespace paged_list_test
