#include "simulator/CDspJack.h"

#include "DspTestSupport.h"
#include "SimModuleRig.h"

#include "simulator/CDspRandom.h"
#include "simulator/CDspSw.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr uint32_t kOutJack = 40;
constexpr uint32_t kInJack = 50;

// A jack output fed by a random module and a jack input, both in one graph. Program values of
// the jack input name the part id of the jack output it is patched to.
struct JackRig {
    SimRig rig;
    uint32_t unit = rig.AddUnit();
    std::unique_ptr<CDspRandom> source[2];
    std::unique_ptr<CDspJko> out[2];
    std::unique_ptr<CDspJki> in[2];

    void MakeOut(uint32_t graph)
    {
        source[graph] = std::make_unique<CDspRandom>(&rig.Graph(graph), 41, 7 + graph);
        out[graph] = std::make_unique<CDspJko>(&rig.Graph(graph), kOutJack);
        out[graph]->InputPort(CDspJko::kIn)->SetSource(source[graph].get(), 0);
        out[graph]->Setup({1, uint8_t(unit), 0});
    }
    void MakeIn(uint32_t graph)
    {
        in[graph] = std::make_unique<CDspJki>(&rig.Graph(graph), kInJack);
        in[graph]->Setup(true, {1, uint8_t(unit), 1});
    }
    // What the jack input's readers are wired to.
    const CDspVec* Passed(uint32_t graph)
    {
        CDspOutPort* port = in[graph]->OutputPort(CDspJki::kOut);
        return port ? port->Vector(0) : nullptr;
    }
    const CDspVec* SourceVector(uint32_t graph) { return source[graph]->OutputPort(0)->Vector(0); }
    const CDspVec* Unpatched(uint32_t graph)
    {
        return in[graph]->InputPort(CDspJki::kHidden)->ConstantVector(0);
    }
};

}  // namespace

TEST(CDspJack, AJackOutputPassesItsInputSignalOn)
{
    JackRig j;
    j.MakeOut(0);
    EXPECT_FALSE(j.out[0]->IsScheduled());
    EXPECT_EQ(j.out[0]->OutputPort(CDspJko::kPass), j.source[0]->OutputPort(0));
    EXPECT_EQ(j.rig.Context().JackHub().SourceCount(), 1u);
    EXPECT_EQ(j.rig.Context().JackHub().FindSource(kOutJack, 0),
              static_cast<CDspModule*>(j.out[0].get()));

    // IN unconnected: its constant.
    j.out[0]->InputPort(CDspJko::kIn)->SetSource(nullptr, 0);
    j.out[0]->InputPort(CDspJko::kIn)->SetConstant(0.3f);
    ASSERT_NE(j.out[0]->OutputPort(0), nullptr);
    EXPECT_EQ(Lane(*j.out[0]->OutputPort(0)->Vector(0), 1), 0.3f);

    j.out[0].reset();
    EXPECT_EQ(j.rig.Context().JackHub().SourceCount(), 0u);
}

TEST(CDspJack, APatchedJackInputFollowsTheCableBackToTheSource)
{
    JackRig j;
    j.MakeOut(0);
    j.MakeIn(0);
    EXPECT_FALSE(j.in[0]->IsScheduled());
    EXPECT_EQ(j.Passed(0), j.Unpatched(0));
    EXPECT_EQ(Lane(*j.Passed(0), 0), 0.0f);

    j.rig.ApplyProgramValue(kInJack, kOutJack);
    EXPECT_EQ(j.in[0]->Connected(), j.out[0].get());
    EXPECT_EQ(j.rig.mNotices, 1);
    EXPECT_EQ(j.Passed(0), j.SourceVector(0));
    // The hidden input leads the wiring and the order through the jack output.
    CDspInPort* hidden = j.in[0]->WiredInput(CDspJki::kHidden);
    ASSERT_NE(hidden, nullptr);
    EXPECT_EQ(hidden->SourceModule(), j.out[0].get());
    EXPECT_EQ(hidden->SourceOutput(), uint32_t(CDspJko::kPass));

    j.rig.ApplyProgramValue(kInJack, kOutJack);  // the same cable: no rewiring
    EXPECT_EQ(j.rig.mNotices, 1);

    // A program stores the part id of the patched jack output; recalling 0 unpatches.
    uint32_t value = 0;
    ASSERT_TRUE(j.rig.Collect(kInJack, 0, &value));
    EXPECT_EQ(value, kOutJack);
    j.rig.Recall({{kInJack, 0}});
    EXPECT_EQ(j.in[0]->Connected(), nullptr);
    EXPECT_EQ(j.in[0]->InputPort(CDspJki::kHidden)->SourceModule(), nullptr);
    EXPECT_EQ(j.Passed(0), j.Unpatched(0));
    EXPECT_EQ(j.rig.mNotices, 2);
    ASSERT_TRUE(j.rig.Collect(kInJack, 0, &value));
    EXPECT_EQ(value, 0u);
    j.rig.Recall({{kInJack, kOutJack}});
    EXPECT_EQ(j.in[0]->Connected(), j.out[0].get());
    EXPECT_EQ(j.rig.mNotices, 3);
}

TEST(CDspJack, AJackInputIsPatchedOnlyWithinItsGraph)
{
    JackRig j;
    j.MakeOut(0);
    j.MakeIn(1);
    j.rig.ApplyProgramValue(kInJack, kOutJack);
    EXPECT_EQ(j.in[1]->Connected(), nullptr);
    EXPECT_EQ(j.rig.mNotices, 0);

    j.MakeOut(1);
    j.MakeIn(0);
    j.rig.ApplyProgramValue(kInJack, kOutJack);
    EXPECT_EQ(j.in[0]->Connected(), j.out[0].get());
    EXPECT_EQ(j.in[1]->Connected(), j.out[1].get());
    EXPECT_EQ(j.Passed(1), j.SourceVector(1));
}

TEST(CDspJack, AJackInputWhoseJackOutputGoesLetsGoAndCarriesZero)
{
    JackRig j;
    j.MakeOut(0);
    j.MakeIn(0);
    j.rig.ApplyProgramValue(kInJack, kOutJack);
    ASSERT_EQ(j.in[0]->Connected(), j.out[0].get());

    // Registered again (a new setup): the hub tells every sink to let go of it.
    j.out[0]->Setup({1, uint8_t(j.unit), 2});
    EXPECT_EQ(j.in[0]->Connected(), nullptr);
    EXPECT_EQ(j.rig.mNotices, 2);
    j.rig.ApplyProgramValue(kInJack, kOutJack);
    ASSERT_EQ(j.in[0]->Connected(), j.out[0].get());

    j.out[0].reset();
    EXPECT_EQ(j.in[0]->Connected(), nullptr);
    EXPECT_EQ(j.Passed(0), j.Unpatched(0));
    EXPECT_EQ(Lane(*j.Passed(0), 3), 0.0f);
    EXPECT_EQ(j.rig.mNotices, 4);

    // Until the hub connects it again.
    j.MakeOut(0);
    j.rig.ApplyProgramValue(kInJack, kOutJack);
    EXPECT_EQ(j.in[0]->Connected(), j.out[0].get());

    j.in[0].reset();
    EXPECT_EQ(j.rig.Context().JackHub().SinkCount(), 0u);
    EXPECT_EQ(j.rig.Context().StateBinds().Count(), 0u);
}

TEST(CDspJack, PassThroughChainsEndAtTheSourceAndLoopsAtAConstant)
{
    JackRig j;
    j.MakeOut(0);
    j.MakeIn(0);
    j.rig.ApplyProgramValue(kInJack, kOutJack);
    // A switch fed by the jack input passes the random module's output on.
    CDspSw sw(&j.rig.Graph(0), 60);
    sw.InputPort(CDspSw::kOff)->SetSource(j.in[0].get(), CDspJki::kOut);
    EXPECT_EQ(sw.OutputPort(0), j.source[0]->OutputPort(0));

    // The jack input's signal patched back into its own jack output: no source in the loop.
    j.out[0]->InputPort(CDspJko::kIn)->SetSource(j.in[0].get(), CDspJki::kOut);
    ASSERT_NE(j.Passed(0), nullptr);
    EXPECT_EQ(j.Passed(0), j.Unpatched(0));
    ASSERT_NE(sw.OutputPort(0), nullptr);
}
