// The module factory: which module a part yields, the parameters it reads, the input values it
// copies, the cost it sets.

#include "document/CValueRecords.h"
#include "document/PartTypes.h"
#include "document/SetEditing.h"
#include "simulator/CDspArithmetic.h"
#include "simulator/CDspRcFilters.h"
#include "simulator/CDspVco.h"
#include "simulator/CSimGraph.h"
#include "simulator/CreateDspModule.h"
#include "simulator/PartCost.h"

#include "DspTestSupport.h"
#include "SimSetSupport.h"
#include "tests/support/SetBuilder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>

using simtest::TestContext;
using testset::TestSet;

namespace {

// Both are atomic because the operators below replace the global ones for the whole program, so an
// allocation on another thread may touch them. The counter moves only while the flag is set.
std::atomic<bool> gCountAllocations{false};
std::atomic<long> gAllocations{0};

}  // namespace

// Counts allocations while a test asks for it.
[[gnu::noinline]] void* operator new(std::size_t size)
{
    // Relaxed order is enough: the counting test sets the flag and calls the factory on one
    // thread, and the counter guards no other data.
    if (gCountAllocations.load(std::memory_order_relaxed))
        gAllocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would look like a failure here, so a request for zero bytes
    // asks for one.
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
// Replaced as well so that a nothrow allocation cannot slip past the count. It reports failure by
// returning null instead of throwing.
[[gnu::noinline]] void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    if (gCountAllocations.load(std::memory_order_relaxed))
        gAllocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size ? size : 1);
}
// Both forms of new above take their memory from malloc, so delete has to hand it back to free.
[[gnu::noinline]] void operator delete(void* p) noexcept
{
    std::free(p);
}
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

namespace {

// Shared ground for the factory tests: parts are made in mSet, and Make builds their modules on
// mGraph. A module lives in the test body, so it is gone before the graph it was created on.
class FactoryTest : public ::testing::Test {
protected:
    // The module of the set's last part (owned by the test).
    std::unique_ptr<CDspModule> Make(CRecord* part)
    {
        return std::unique_ptr<CDspModule>(CreateDspModule(&mGraph, part));
    }

    // The order of these members matters: mGraph is constructed from mContext's context, so
    // mContext must be declared before it and is destroyed after it.
    TestSet mSet;
    TestContext mContext;
    CSimGraph mGraph{&mContext.Context(), 0};
};

TEST_F(FactoryTest, AnUnknownTypeYieldsNoModuleAndAllocatesNothing)
{
    CRecord* part = mSet.AddPart(FourCC("XXX0"), 5, {"1", "2"}, {{"ins", "4"}});
    // The part is made before counting starts, since building its records may allocate. The flag
    // drops before the checks, so the count covers the factory call alone.
    gAllocations = 0;
    gCountAllocations = true;
    CDspModule* module = CreateDspModule(&mGraph, part);
    gCountAllocations = false;
    EXPECT_EQ(module, nullptr);
    EXPECT_EQ(gAllocations.load(), 0);
    EXPECT_EQ(CreateDspModule(&mGraph, nullptr), nullptr);
}

// One row of the table below. mWithParams is passed on only when mIns is null; a row with an "ins"
// text gets its parameter list through that entry.
struct CountCase {
    u32 mType;
    bool mWithParams;
    const char* mIns;  // null: no "ins"
    u32 mInputs;
};

// ADD0 max(2, ins), MIX0 2 x max(1, ins), MUX0 1 + max(1, ins); without parameters the
// constructor's counts (2, 2, 3); with parameters but no "ins" the table's defaults (2, 1, 2);
// held to what a one-byte input index can reach.
const CountCase kCountCases[] = {
    {kPartTypeADD0, false, nullptr, 2},
    {kPartTypeADD0, true, nullptr, 2},
    {kPartTypeADD0, true, "1", 2},
    {kPartTypeADD0, true, "5", 5},
    {kPartTypeADD0, true, "-7", 2},
    {kPartTypeADD0, true, "2147483647", 255},
    {kPartTypeMIX0, false, nullptr, 2},
    {kPartTypeMIX0, true, nullptr, 2},
    {kPartTypeMIX0, true, "0", 2},
    {kPartTypeMIX0, true, "3", 6},
    {kPartTypeMIX0, true, "100000", 254},
    {kPartTypeMUX0, false, nullptr, 3},
    {kPartTypeMUX0, true, nullptr, 3},
    {kPartTypeMUX0, true, "0", 2},
    {kPartTypeMUX0, true, "4", 5},
    {kPartTypeMUX0, true, "999999", 255},
};

// For example, MIX0 with "3" gives 2 x 3 = 6 inputs, while "100000" is held to 254, the largest
// even count within 255. MUX0 with "0" gives 1 + max(1, 0) = 2.
TEST_F(FactoryTest, VariableInputCountsFollowIns)
{
    u32 id = 1;
    for (const CountCase& c : kCountCases) {
        CRecord* part = c.mIns ? mSet.AddPart(c.mType, id++, {}, {{"ins", c.mIns}})
                               : mSet.AddPart(c.mType, id++, {}, {}, c.mWithParams);
        auto module = Make(part);
        ASSERT_NE(module, nullptr);
        EXPECT_EQ(module->InputCount(), c.mInputs)
            << "type " << std::hex << c.mType << std::dec << " ins " << (c.mIns ? c.mIns : "-")
            << (c.mWithParams ? " with" : " without") << " parameters";
    }
}

TEST_F(FactoryTest, InputTextsSetOnlyTheInputsThatExist)
{
    // Three texts for two inputs: both set, the third ignored.
    auto sub = Make(mSet.AddPart(kPartTypeSUB0, 1, {"1k", "2m", "3"}));
    // The suffixes scale the number: "1k" reads as 1000 and "2m" as 0.002. The second is compared
    // with a tolerance because 0.002 has no exact binary form.
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(Lane(sub->InputPort(0)->Value(), 0), 1000.0f);
    EXPECT_FLOAT_EQ(Lane(sub->InputPort(1)->Value(), 3), 0.002f);
    // One text for two inputs: the other keeps its constructor constant (Fc 160 Hz).
    auto hpf = Make(mSet.AddPart(kPartTypeHPF1, 2, {"0.5"}));
    ASSERT_NE(hpf, nullptr);
    EXPECT_EQ(Lane(hpf->InputPort(CDspHpfFc::kIn)->Value(), 2), 0.5f);
    EXPECT_EQ(Lane(hpf->InputPort(CDspHpfFc::kFc)->Value(), 2), 160.0f);
    // An oscillator's sync input carries three vectors: the text sets the first.
    auto vco = Make(mSet.AddPart(kPartTypeVCO0, 3, {"0.25", "0.75"}));
    ASSERT_NE(vco, nullptr);
    EXPECT_EQ(Lane(*vco->InputPort(CDspVco::kSync)->ConstantVector(0), 0), 0.25f);
    EXPECT_EQ(Lane(*vco->InputPort(CDspVco::kSync)->ConstantVector(1), 0), 1.0f);
    EXPECT_EQ(Lane(vco->InputPort(CDspVco::kCv)->Value(), 1), 0.75f);
}

TEST_F(FactoryTest, WithoutAParameterListEveryConstructorDefaultStays)
{
    // A 'cnfg' of another class counts as none.
    CRecord* other = mSet.AddPart(kPartTypeSGN0, 1, {"0.7"});
    SetSubRecord(other, nullptr, kPartParams, NewRecord(FindRecordClass(kFamilyYUND, kKindCMUI)));
    // Makes sure the foreign record really is in place; otherwise this case would only repeat the
    // one without a list.
    ASSERT_NE(GetSubRecord(other, kPartParams), nullptr);
    CRecord* none = mSet.AddPart(kPartTypeSGN0, 2, {"0.7"});
    // Here the list exists but holds no "rng", so the default range has to survive an empty list
    // too.
    CRecord* empty = mSet.AddPart(kPartTypeSGN0, 3, {"0.7"}, {}, true);
    CRecord* set = mSet.AddPart(kPartTypeSGN0, 4, {"0.7"}, {{"rng", "4"}});
    struct {
        CRecord* mPart;
        float mOut;  // range 1: 0.7 folds to -0.3; range 4 leaves it
    } cases[] = {{other, 0.7f - 1.0f}, {none, 0.7f - 1.0f}, {empty, 0.7f - 1.0f}, {set, 0.7f}};
    for (const auto& c : cases) {
        auto module = Make(c.mPart);
        ASSERT_NE(module, nullptr);
        module->Process();
        EXPECT_FLOAT_EQ(OutLane(*module, 0, 0), c.mOut);
    }
    auto vco = Make(mSet.AddPart(kPartTypeVCO0, 5, {}, {}, true));
    EXPECT_EQ(static_cast<CDspVco*>(vco.get())->SyncMode(), kVcoFreeRunning);
    // 257 is 0x101, and its low 8 bits are 1, which selects the slave mode.
    auto slave = Make(mSet.AddPart(kPartTypeVCO0, 6, {}, {{"sync", "257"}}));
    EXPECT_EQ(static_cast<CDspVco*>(slave.get())->SyncMode(), kVcoSlave) << "low 8 bits";
}

// The expected cost comes from PartCost for the same part, so the test holds the module and the
// cost function together without repeating any figures.
TEST_F(FactoryTest, EveryTypeOfTheTableHasAModuleWithItsCost)
{
    u32 id = 1;
    for (i32 i = 0; i < kPartTypeCount; i++) {
        const u32 type = PartTypeAt(i);
        CRecord* part = mSet.AddPart(type, id++);
        auto module = Make(part);
        ASSERT_NE(module, nullptr) << "type index " << i;
        // id was already advanced when the part was added, so this part carries id - 1.
        EXPECT_EQ(module->PartId(), id - 1);
        EXPECT_EQ(module->Owner(), &mGraph);
        EXPECT_EQ(module->Cost(), PartCost(part));
    }
    EXPECT_NE(Make(mSet.AddPart(kPartTypeFNS0, id++)), nullptr);
}

// The match is exact: a lower-case letter, a shortened name or a trailing space all miss. A miss,
// an empty text and null give 0, the same index as "B", so the result cannot tell an unknown name
// from that taper.
TEST(PotTaperIndex, NamesTheFiveTapers)
{
    const struct {
        const char* mText;
        u32 mIndex;
    } cases[] = {{"B", 0}, {"A15", 1}, {"A25", 2}, {"C15", 3}, {"C25", 4},
                 {"a25", 0}, {"A2", 0}, {"", 0}, {nullptr, 0}, {"C25 ", 0}};
    for (const auto& c : cases)
        EXPECT_EQ(PotTaperIndex(c.mText), c.mIndex) << (c.mText ? c.mText : "(null)");
}

}  // namespace
