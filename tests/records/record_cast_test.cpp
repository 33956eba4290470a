// The remembered cast answers as dynamic_cast does, whatever order records
// of different classes, or different base subobjects of one, come in.
#include "records/instrument/record_cast.h"

#include <gtest/gtest.h>

namespace record_cast_test {
namespace {

namespace {

struct TBase {
    virtual ~TBase() = default;
    int B = 0;
};
struct TFace {
    virtual ~TFace() = default;
    int F = 0;
};
struct TBoth : TBase, TFace {};
struct TBaseOnly : TBase {};
struct TFaceFirst : TFace, TBase {};
struct TOther : TBase {
    int O = 0;
};
// Two base subobjects: which one the pointer names moves the answer.
struct TTwice : TBoth, TOther {};

} // namespace

TEST(RecordCast, AnswersAsDynamicCastInAnyOrder)
{
    TBoth both, both2;
    TBaseOnly baseOnly;
    TFaceFirst faceFirst;
    TTwice twice;
    TBase* viaBoth = static_cast<TBoth*>(&twice);
    TBase* viaOther = static_cast<TOther*>(&twice);
    TBase* const sequence[] = {&both,     &both,     &both2,   &baseOnly,  &both,   &faceFirst, &faceFirst,
                               viaBoth,   viaOther,  viaBoth,  viaOther,   nullptr, &baseOnly,  &both2};
    for (size_t i = 0; i < std::size(sequence); ++i) {
        EXPECT_EQ(RecordCast<TFace>(sequence[i]), dynamic_cast<TFace*>(sequence[i])) << i;
        EXPECT_EQ(RecordCast<TBoth>(sequence[i]), dynamic_cast<TBoth*>(sequence[i])) << i;
    }
    EXPECT_NE(RecordCast<TFace>(viaOther), nullptr) << "a cross-cast from the second base";
}

}  // namespace
}  // namespace record_cast_test
