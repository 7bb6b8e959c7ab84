// Graph build, evaluation order and wiring: which modules a set yields, in which order they
// run, what each input reads; feedback loops; the keyboard lanes; the cost table.

#include "document/PartTypes.h"
#include "document/SetEditing.h"
#include "simulator/CDspModule.h"
#include "simulator/CSimGraph.h"
#include "simulator/PartCost.h"

#include "DspTestSupport.h"
#include "SimSetSupport.h"
#include "tests/support/SetBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

using simtest::TestContext;
using testset::TestSet;

namespace {

constexpr u32 kUnknownType = FourCC("XXX0");

struct PartDef {
    u32 mType;
    u32 mId;
};
struct WireDef {
    u32 mSrcp, mSrco, mDstp, mDsti;
};
struct GraphCase {
    const char* mName;
    std::vector<PartDef> mParts;
    std::vector<WireDef> mWires;
    std::vector<u32> mModules;  // part ids in creation order
    std::vector<u32> mOrder;    // evaluation order, nearest the output first
    std::set<std::string> mReads;  // "dst.input<-src.output" of every input fed by a source
};

// What the inputs of the built and wired graph read: an input reads its source when its
// current-vector pointer designates the source's output vector.
std::set<std::string> Reads(CSimGraph& g)
{
    std::set<std::string> out;
    for (u32 m = 0; m < g.ModuleCount(); m++) {
        CDspModule* module = g.ModuleAt(m);
        for (u32 i = 0; i < module->InputCount(); i++) {
            CDspInPort* in = module->WiredInput(i);
            if (!in || !in->SourceModule())
                continue;
            CDspOutPort* port = in->SourceModule()->OutputPort(in->SourceOutput());
            if (port && &in->Value() == port->Vector(0))
                out.insert(std::to_string(module->PartId()) + "." + std::to_string(i) + "<-" +
                           std::to_string(in->SourceModule()->PartId()) + "." +
                           std::to_string(in->SourceOutput()));
        }
    }
    return out;
}

std::vector<u32> ModuleIds(const CSimGraph& g)
{
    std::vector<u32> ids;
    for (u32 i = 0; i < g.ModuleCount(); i++)
        ids.push_back(g.ModuleAt(i)->PartId());
    return ids;
}

std::vector<u32> OrderIds(const CSimGraph& g)
{
    std::vector<u32> ids;
    for (u32 i = 0; i < g.OrderCount(); i++)
        ids.push_back(g.OrderAt(i)->PartId());
    return ids;
}

void BuildAndWire(CSimGraph& g, const CRecord* set)
{
    g.Build(set);
    CSimWiring wiring;
    ASSERT_TRUE(g.BuildWiring(wiring));
    g.ApplyWiring(wiring);
}

// Ids: 1 the output; the parts named in the comments of each case.
const GraphCase kCases[] = {
    {"a loop A -> B -> A: both once, both wired, B processed before A",
     {{kPartTypeOUT0, 1}, {kPartTypeADD0, 2}, {kPartTypeADD0, 3}},
     {{2, 0, 1, 0}, {3, 0, 2, 1}, {2, 0, 3, 0}},
     {1, 2, 3},
     {2, 3},
     {"1.0<-2.0", "2.1<-3.0", "3.0<-2.0"}},
    {"a module feeding itself",
     {{kPartTypeOUT0, 1}, {kPartTypeADD0, 2}},
     {{2, 0, 1, 0}, {2, 0, 2, 0}},
     {1, 2},
     {2},
     {"1.0<-2.0", "2.0<-2.0"}},
    {"a diamond: M <- B, M <- A <- B raises B below A",
     {{kPartTypeOUT0, 1}, {kPartTypeADD0, 2}, {kPartTypeADD0, 3}, {kPartTypeADD0, 4}},
     {{2, 0, 1, 0}, {4, 0, 2, 0}, {3, 0, 2, 1}, {4, 0, 3, 0}},
     {1, 2, 4, 3},
     {2, 3, 4},
     {"1.0<-2.0", "2.0<-4.0", "2.1<-3.0", "3.0<-4.0"}},
    {"two OUT0 parts: only the first is built; what feeds the second is not",
     {{kPartTypeOUT0, 1}, {kPartTypeOUT0, 5}, {kPartTypeADD0, 2}},
     {{2, 0, 5, 0}},
     {1},
     {},
     {}},
    {"a wire from the second OUT0 builds it, but it has no output to read",
     {{kPartTypeOUT0, 1}, {kPartTypeOUT0, 5}},
     {{5, 0, 1, 0}},
     {1, 5},
     {},
     {}},
    {"bad indexes: a wire into an input the module lacks is ignored, one from an output the "
     "source lacks leaves the input on its constant",
     {{kPartTypeOUT0, 1}, {kPartTypeSUB0, 2}, {kPartTypeADD0, 3}, {kPartTypeADD0, 4}},
     {{3, 0, 1, 5}, {2, 0, 1, 0}, {4, 7, 2, 1}},
     {1, 2, 4},
     {2},
     {"1.0<-2.0"}},
    {"a source whose own wires cannot all be resolved stays built but unwired",
     {{kPartTypeOUT0, 1}, {kPartTypeSUB0, 2}, {kPartTypeADD0, 4}},
     {{2, 0, 1, 0}, {4, 0, 2, 0}, {9, 0, 4, 0}},
     {1, 2, 4},
     {},
     {}},
    {"a part of an unknown type is absent",
     {{kPartTypeOUT0, 1}, {kUnknownType, 2}},
     {{2, 0, 1, 0}},
     {1},
     {},
     {}},
    {"a set without an output part builds nothing",
     {{kPartTypeADD0, 2}, {kPartTypeSUB0, 3}},
     {{3, 0, 2, 0}},
     {},
     {},
     {}},
    {"the output part need not come first; sources follow the wires in list order",
     {{kPartTypeSUB0, 3}, {kPartTypeADD0, 2}, {kPartTypeOUT0, 1}},
     {{3, 0, 2, 1}, {2, 0, 1, 0}, {3, 0, 2, 0}},
     {1, 2, 3},
     {2, 3},
     {"1.0<-2.0", "2.0<-3.0", "2.1<-3.0"}},
    {"a jack output without wires still gets a module, outside the order",
     {{kPartTypeOUT0, 1}, {kPartTypeJKO0, 7}, {kPartTypeADD0, 2}},
     {{2, 0, 7, 0}},
     {1, 7, 2},
     {},
     {"7.0<-2.0"}},
};

class GraphTable : public ::testing::TestWithParam<GraphCase> {};

TEST_P(GraphTable, BuildsOrdersAndWiresTheSet)
{
    const GraphCase& c = GetParam();
    TestSet set;
    for (const PartDef& p : c.mParts)
        set.AddPart(p.mType, p.mId);
    for (const WireDef& w : c.mWires)
        set.AddWire(w.mSrcp, w.mSrco, w.mDstp, w.mDsti);
    TestContext context;
    CSimGraph g(&context.Context(), 0);
    BuildAndWire(g, set.Set());
    EXPECT_EQ(ModuleIds(g), c.mModules);
    EXPECT_EQ(OrderIds(g), c.mOrder);
    EXPECT_EQ(Reads(g), c.mReads);
    // The output reference designates what the output module's input reads.
    if (g.ModuleCount() && g.ModuleAt(0)->PartId() == 1) {
        EXPECT_EQ(&g.Output(), &g.ModuleAt(0)->InputPort(0)->Value());
    }
}

INSTANTIATE_TEST_SUITE_P(Sets, GraphTable, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<GraphCase>& info) {
                             return "Case" + std::to_string(info.index);
                         });

TEST(CSimGraph, ASetWithoutOutputAfterOneWithItKeepsNoModulesAndReadsZeros)
{
    TestSet with;
    with.AddPart(kPartTypeOUT0, 1);
    with.AddPart(kPartTypeADD0, 2, {"0.25", "0.5"});
    with.AddWire(2, 0, 1, 0);
    TestSet without;
    without.AddPart(kPartTypeADD0, 2, {"0.25", "0.5"});
    TestContext context;
    CSimGraph g(&context.Context(), 0);
    BuildAndWire(g, with.Set());
    g.ProcessAll();
    EXPECT_FLOAT_EQ(Lane(g.Output(), 0), 0.75f);
    BuildAndWire(g, without.Set());
    EXPECT_EQ(g.ModuleCount(), 0u);
    EXPECT_EQ(g.OrderCount(), 0u);
    g.ProcessAll();
    for (u32 lane = 0; lane < 4; lane++)
        EXPECT_EQ(Lane(g.Output(), lane), 0.0f);
}

// Drives input 0 of part id with an impulse (1 at tick 0, then 0) and records the output.
std::vector<float> ImpulseResponse(CSimGraph& g, u32 id, int ticks)
{
    CDspModule* source = g.FindModule(id);
    EXPECT_NE(source, nullptr);
    std::vector<float> out;
    for (int t = 0; t < ticks && source; t++) {
        source->InputPort(0)->SetConstant(t == 0 ? 1.0f : 0.0f);
        g.ProcessAll();
        out.push_back(Lane(g.Output(), 0));
    }
    return out;
}

TEST(CSimGraph, AnImpulsePassesAChainInItsTickAndALoopDelaysItByExactlyOneTick)
{
    TestContext context;
    {
        // out <- 2 <- 3 <- 4 (adders): the impulse at 4 is at the output in the same tick.
        TestSet set;
        set.AddPart(kPartTypeOUT0, 1);
        set.AddPart(kPartTypeADD0, 2);
        set.AddPart(kPartTypeADD0, 3);
        set.AddPart(kPartTypeADD0, 4);
        set.AddWire(2, 0, 1, 0);
        set.AddWire(3, 0, 2, 0);
        set.AddWire(4, 0, 3, 0);
        CSimGraph g(&context.Context(), 0);
        BuildAndWire(g, set.Set());
        EXPECT_EQ(ImpulseResponse(g, 4, 3), (std::vector<float>{1.0f, 0.0f, 0.0f}));
    }
    {
        // y = x + 0.5 y delayed: mixer 2 (a0 = x, m0 = 1, a1 <- adder 3, m1 = 0.5), adder 3
        // (a0 <- mixer 2): a one-tick loop gives 1, 0.5, 0.25, 0.125 (a longer delay would
        // put zeros between them).
        TestSet set;
        set.AddPart(kPartTypeOUT0, 1);
        set.AddPart(kPartTypeMIX0, 2, {"0", "1", "0", "0.5"}, {{"ins", "2"}});
        set.AddPart(kPartTypeADD0, 3);
        set.AddWire(2, 0, 1, 0);
        set.AddWire(3, 0, 2, 2);
        set.AddWire(2, 0, 3, 0);
        CSimGraph g(&context.Context(), 0);
        BuildAndWire(g, set.Set());
        EXPECT_EQ(ImpulseResponse(g, 2, 5),
                  (std::vector<float>{1.0f, 0.5f, 0.25f, 0.125f, 0.0625f}));
    }
}

TEST(CSimGraph, ALongChainBuildsAndOrdersWithoutRecursion)
{
    // Deep enough that one stack frame per part would be a risk on a small thread stack.
    constexpr u32 kParts = 20000;
    TestSet set;
    set.AddPart(kPartTypeOUT0, 1);
    for (u32 id = 2; id < 2 + kParts; id++) {
        set.AddPart(kPartTypeADD0, id);
        set.AddWire(id, 0, id - 1, 0);
    }
    TestContext context;
    CSimGraph g(&context.Context(), 0);
    BuildAndWire(g, set.Set());
    ASSERT_EQ(g.ModuleCount(), kParts + 1);
    ASSERT_EQ(g.OrderCount(), kParts);
    EXPECT_EQ(g.OrderAt(0)->PartId(), 2u);
    EXPECT_EQ(g.OrderAt(kParts - 1)->PartId(), kParts + 1);
    g.FindModule(kParts + 1)->InputPort(1)->SetConstant(0.5f);
    g.ProcessAll();
    EXPECT_EQ(Lane(g.Output(), 3), 0.5f);
}

TEST(CSimGraph, VoiceLanesGoToTheirGraphAndResetClearsOnlyGates)
{
    TestContext context;
    CSimGraphPair pair(&context.Context());
    pair.SetVoiceLane(1, 0.5f, 1.0f, 0.25f);
    pair.SetVoiceLane(6, -1.0f, 1.0f, 1.0f);
    pair.SetVoiceLane(8, 9.0f, 9.0f, 9.0f);  // no such voice: nothing changes
    pair.SetVoiceLane(255, 9.0f, 9.0f, 9.0f);
    CSimGraph& g0 = pair.Graph(0);
    CSimGraph& g1 = pair.Graph(1);
    EXPECT_EQ(Lane(*g0.PitchVector(), 1), 0.5f);
    EXPECT_EQ(Lane(*g0.GateVector(), 1), 1.0f);
    EXPECT_EQ(Lane(*g0.VelocityVector(), 1), 0.25f);
    EXPECT_EQ(Lane(*g1.PitchVector(), 2), -1.0f);
    EXPECT_EQ(Lane(*g1.GateVector(), 2), 1.0f);
    for (u32 lane = 0; lane < 4; lane++) {
        if (lane != 1) {
            EXPECT_EQ(Lane(*g0.VelocityVector(), lane), 0.5f) << "untouched lanes start at 0.5";
        }
        if (lane != 2) {
            EXPECT_EQ(Lane(*g1.GateVector(), lane), 0.0f);
        }
    }
    pair.ResetAll();
    for (u32 lane = 0; lane < 4; lane++) {
        EXPECT_EQ(Lane(*g0.GateVector(), lane), 0.0f);
        EXPECT_EQ(Lane(*g1.GateVector(), lane), 0.0f);
    }
    EXPECT_EQ(Lane(*g0.PitchVector(), 1), 0.5f);
    EXPECT_EQ(Lane(*g0.VelocityVector(), 1), 0.25f);
    EXPECT_EQ(Lane(*g1.PitchVector(), 2), -1.0f);
}

TEST(CSimGraph, CostsAddOverTheOrderAndOverEveryModule)
{
    // out <- VCO 2; a jack output 7 and an unreachable-from-output VDS part cost nothing;
    // VCF 3 is fed to nothing and is not built.
    TestSet set;
    set.AddPart(kPartTypeOUT0, 1);
    set.AddPart(kPartTypeVCO0, 2);
    set.AddPart(kPartTypeVLF0, 3);
    set.AddPart(kPartTypeJKO0, 7);
    set.AddPart(kPartTypeADD0, 4, {}, {{"ins", "3"}});
    set.AddWire(2, 1, 1, 0);
    set.AddWire(4, 0, 7, 0);  // the adder hangs off the jack output only: built, not ordered
    TestContext context;
    CSimGraph g(&context.Context(), 0);
    BuildAndWire(g, set.Set());
    const CSimGraph::Cost cost = g.SumCost();
    EXPECT_FLOAT_EQ(cost.mOrdered, 10.3786f);
    EXPECT_FLOAT_EQ(cost.mAll, 10.3786f + 3 * 0.298116f);
}

struct CostCase {
    u32 mType;
    std::vector<std::pair<const char*, const char*>> mParams;
    bool mWithParams;
    float mCost;
};

// Figures from the cost table: per input for ADD0 (max(1, "ins"), 2 by default), per pair for
// MIX0 (max(1, "ins"), 1 by default), POT0 only while it glides ("intp" on and "div" <= 0).
const CostCase kCostCases[] = {
    {kPartTypeADD0, {{"ins", "5"}}, true, 5 * 0.298116f},
    {kPartTypeADD0, {}, false, 2 * 0.298116f},
    {kPartTypeADD0, {}, true, 2 * 0.298116f},
    {kPartTypeADD0, {{"ins", "0"}}, true, 1 * 0.298116f},
    {kPartTypeMIX0, {}, false, 0.338247f},
    {kPartTypeMIX0, {{"ins", "4"}}, true, 4 * 0.338247f},
    {kPartTypePOT0, {{"intp", "1"}, {"div", "0"}}, true, 0.223587f},
    {kPartTypePOT0, {{"intp", "1"}, {"div", "-3"}}, true, 0.223587f},
    {kPartTypePOT0, {{"intp", "1"}, {"div", "3"}}, true, 0.0f},
    {kPartTypePOT0, {{"intp", "0"}}, true, 0.0f},
    {kPartTypeVCO0, {}, false, 10.3786f},
    {kPartTypeVLF0, {}, false, 4.63991f},
    {kPartTypeENV0, {}, false, 0.911547f},
    {kPartTypeHPF1, {}, false, 0.441441f},
    {kPartTypeOUT0, {}, false, 0.0f},
    {kPartTypeKBD0, {}, false, 0.0f},
    {kUnknownType, {}, false, 0.0f},
};

TEST(PartCost, FollowsTheCostTable)
{
    for (const CostCase& c : kCostCases) {
        TestSet set;
        CRecord* part = set.AddPart(c.mType, 1, {}, {}, c.mWithParams);
        for (const auto& [name, value] : c.mParams)
            SetParam(GetPartParams(part), nullptr, name, LStr(value));
        EXPECT_FLOAT_EQ(PartCost(part), c.mCost) << "type " << std::hex << c.mType;
    }
}

}  // namespace
