#include "core/model/id_map.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <unordered_map>

namespace id_map_test {
namespace {

namespace {

// Inserts and erases against the standard map doing the same.  Keys from a
// small range collide and form long runs, so erasing from the middle of a
// run, and runs that wrap past the end of the table, are covered; keys from
// the whole range (0 and the largest included) are mixed in.
TEST(IdMap, AnswersAsAStandardMapThroughInsertsAndErases)
{
    std::mt19937 random(11);
    TIdMap<int> map;
    std::unordered_map<uint32_t, int> model;
    const auto key = [&] {
        switch (random() % 4) {
        case 0: return uint32_t(random());
        case 1: return random() % 2 ? 0u : 0xFFFFFFFFu;
        default: return uint32_t(random() % 3000);
        }
    };
    for (int step = 0; step < 200000; ++step) {
        const uint32_t k = key();
        if (random() % 3 == 0) {
            map.Erase(k);
            model.erase(k);
        } else {
            map[k] += step;
            model[k] += step;
        }
        if (step % 5000 == 0 || step == 199999) {
            ASSERT_EQ(map.Size(), model.size()) << step;
            for (const auto& [mk, mv] : model) {
                const int* found = map.Find(mk);
                ASSERT_TRUE(found) << mk;
                ASSERT_EQ(*found, mv) << mk;
            }
        }
        ASSERT_EQ(map.Contains(k), model.count(k) == 1) << step;
    }
    map.Clear();
    EXPECT_EQ(map.Size(), 0u);
    EXPECT_EQ(map.Find(0), nullptr);
    map[7] = 1;
    EXPECT_EQ(*map.Find(7), 1);
}

} // namespace

}  // namespace
}  // namespace id_map_test
