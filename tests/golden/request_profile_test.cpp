// Which options the requests of each record class carry: S, sent (a
// dialog of the program shows the field), K, kept (only updates fill it),
// by position.  The classes declare it themselves; it is the set the
// program's dialogs made bound when they still decided it, with the trade
// deal's settlements flag (36 of class 27), which its command sends.  The
// request bytes follow from it.
#include "golden_world.h"

#include "core/model/item.h"
#include "core/options/op_list.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace request_profile_test {
namespace {

namespace {

const std::map<int, std::string> kProfiles = {
    {5, "KKKSSSKKSSSKSKSSKKS"},
    {6, "KKKSSSKKSSSKSKSSKKS"},
    {7, "KKKSSSKKSSSKSKSSKKSSS"},
    {9, "KKKSSSKKSSSKSKSSKKSSS"},
    {15, "KKKKSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSS"},
    {17, "KKKSSSSSSSSSK"},
    {21, "KKSSSKKSSKSSKSSSSS"},
    {23, "KKKSSSSSSSSSSSSSSSSS"},
    {25, "KKSSKKKKKKKKKKKKKKSS"},
    {27, "KKSKKKKKSSSSKKKKKKKKKKSKSKKKSSSSKKKKS"},
    {31, "KKKKKKK"},
    {34, "KKKSSSSS"},
    {36, "KKSSS"},
    {39, "KKSSSSSSSSSSSSS"},
    {40, "KKSSSSSSSSSSSKKSK"},
    {41, "KKSKKKKKSSSSKKKKKKKKKKSSSKKKSSSSKKKKKKSSSSSSS"},
    {44, "KKSSSSSSSSSS"},
    {46, "KKKSSSSSSSSSK"},
    {48,
        "KKKKKKKKSSSSSKSSSSKKKKKKKKKKKKKKSKKKKKKKKKSSSSSSSSSSSSSSKSKKKKSK"
        "KSSSSSKKSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSS"},
    {50, "KKSSSS"},
    {53, "KKKKKKSSSSSSKKSSSSSSSSSSKSKKSSSKSSSSS"},
    {54, "KKKKKKSSSSSSKKSSSSSSSSSSSSS"},
    {55, "KKKKKKSSSSSSKKSSSSKSSSSSSSSSSSSSSS"},
    {59, "KKKKKKSSSSSSKKSSSSSSSSSSKSKKSSSKSSSSSKKK"},
    {60, "KKKKKKSSSSSSKKSSSSSSSSSSSSSKKK"},
    {61, "KKKKKKSSSSSSKKSSSSKSSSSSSSSSSSSSSSKKK"},
    {63, "KKSSSSSSSSSSSSSSS"},
    {64, "KKSSSSSSSSSSSSSSS"},
    {67, "KKKKKKKKKKKKKKKKKKKKKKK"},
    {68, "KKKKKKKKKKKKKK"},
    {70, "KKKKKKKKKKK"},
    {73, "KKSSSSSSSSKK"},
    {74, "KKSSSS"},
    {75, "KKSSSS"},
    {77, "KKKKKKSSSSSSKKSSSSKSSKSKSSSSSSSKSSSS"},
    {78, "KKKKKKSSSSSSKKSSSSKSSKSKSSSSSSSKSSSSKKK"},
    {79, "KKSKKKKKSSSSKKKKKKKKKKSKSKKKSSSSKKKKKKKSSKSSSKSSSSSSS"},
    {80, "KKKKKKSKKSKKKKKKKKKKKKKSSSKKKKKKSSSKKSSSSKKKKKKKK"},
    {82, "KKKKKSSSSKSKKSSSSSSKSSSSSSSSSS"},
    {84, "KKSSSSSSSSSSSS"},
    {87, "KKKSSSKKSSSKSKSSKKSSS"},
    {88, "KKKSSSKKSSSKSKSSKKSSSS"},
    {89, "KKKKKSSSSKSKKSSSSSSKSSSSSSSSSSKKK"},
    {91, "KKSS"},
    {93, "KKSS"},
    {95, "KKSSKKKKKKKKKSSSSSKKKKKKK"},
    {97, "KKKKKKSSSSSSKKSSSSKSSKSSKKSSSKSSSSSSSSSSSS"},
    {99, "KKKKKK"},
    {101, "KKKKKKKKKK"},
    {105, "KKSSSSSSSSSSSSSSS"},
    {110, "KKKKKKKKKKKSK"},
};

} // namespace

TEST(RequestProfile, EveryRecordClassDeclaresTheOptionsItsRequestsCarry)
{
    GoldenWorld();
    size_t classes = 0;
    for (int t = 0; t < 256; ++t) {
        TItemReg* reg = TItemReg::Find(t);
        const TOpList* options = reg ? reg->Proto()->OpList() : nullptr;
        if (!options || options->Count() == 0)
            continue;
        ++classes;
        std::string carried;
        for (int i = 0; i < options->Count(); ++i)
            carried += options->Option(i)->Bound() ? 'S' : 'K';
        const auto want = kProfiles.find(t);
        ASSERT_NE(want, kProfiles.end()) << "class " << t;
        EXPECT_EQ(carried, want->second) << "class " << t;
    }
    EXPECT_EQ(classes, kProfiles.size());
}

}  // namespace
}  // namespace request_profile_test
