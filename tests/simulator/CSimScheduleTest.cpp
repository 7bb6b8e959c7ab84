// The engine's schedule against its model: a frame that runs the schedule's steps (batches of
// independent modules of one kind, across both graphs, on every kernel level the processor
// runs) gives exactly, bit for bit, the samples of running graph 0's evaluation order and then
// graph 1's, module by module, as the graphs define a frame.
//
// Built into CSimEngineTest, whose main makes the application object the engine needs.

#include "document/PartTypes.h"
#include "foundation/LRandom.h"
#include "platform/PlatformNullAudioOutput.h"
#include "simulator/CAudioSink.h"
#include "simulator/CDspBatch.h"
#include "simulator/CDspKbd.h"
#include "simulator/CDspLfo.h"
#include "simulator/CDspNoise.h"
#include "simulator/CSimEngine.h"

#include "AudioCaptureOutput.h"
#include "tests/support/ForwardingAudioOutput.h"
#include "tests/support/SimSets.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

using testset::BuildChainSet;
using testset::BuildPeersChain;
using testset::SetBuilder;
using testset::TestSet;

namespace {

constexpr u32 kFrames = 40 * 512 + 123;  // past the attack and into the decay; a short last block
constexpr u32 kWaitMs = 60000;             // guards against a hang, not a measurement

// A null output pulled as fast as it can, whose first block waits until Release, so that the
// test plays its notes after Start (which resets the graphs) and before anything is rendered.
class GatedOutput final : public ForwardingAudioOutput {
public:
    GatedOutput() : ForwardingAudioOutput(new PlatformNullAudioOutput(Options())) {}

    PlatformNullAudioOutput& Null() const
    {
        return static_cast<PlatformNullAudioOutput&>(Inner());
    }
    void Stop() override
    {
        Release();
        ForwardingAudioOutput::Stop();
    }
    void Release()
    {
        {
            std::lock_guard<std::mutex> lock(mMutex);
            mOpen = true;
        }
        mChanged.notify_all();
    }
    std::vector<i32> mSamples;  // render thread until finished

private:
    static PlatformNullAudioOptions Options()
    {
        PlatformNullAudioOptions o;
        o.mPacing = kPlatformPaceAsFastAsPossible;
        o.mFrameLimit = kFrames;
        return o;
    }
    void OnOpen(PlatformAudioStreamSpec&) override { mSamples.reserve(kFrames); }
    bool OnRender(int32_t* samples, uint32_t frames) override
    {
        {
            std::unique_lock<std::mutex> lock(mMutex);
            mChanged.wait(lock, [&] { return mOpen; });
        }
        const bool ok = CallClient(samples, frames);
        for (u32 i = 0; i < frames; i++)
            mSamples.push_back(ok ? samples[i] : 0);
        return ok;
    }

    std::mutex mMutex;
    std::condition_variable mChanged;
    bool mOpen = false;
};

// x where it is finite, else 0 (what the engine makes of a graph's output).
CDspVec Finite(const CDspVec& x)
{
    return Select(Abs(x) <= Splat(3.4028234663852886e38f), x, Zero());
}

// The model: frames of the plain orders, graph 0 then graph 1, as the sink turns them into
// samples.
std::vector<i32> RenderPlainOrders(CSimEngine& engine, u32 frames)
{
    std::vector<i32> out;
    CSimGraph& g0 = engine.Graphs().Graph(0);
    CSimGraph& g1 = engine.Graphs().Graph(1);
    for (u32 f = 0; f < frames; f++) {
        engine.Context().AdvanceSampleCounter();
        g0.ProcessAll();
        CDspVec sum = Finite(g0.Output());
        if (engine.GraphCount() == 2) {
            g1.ProcessAll();
            sum = sum + Finite(g1.Output());
        }
        out.push_back(LaneSumToSample(sum));
    }
    return out;
}

// The random sources of both engines made alike: the LFO and noise generators seeded the same,
// the fixed random offsets of the copy those of the original.
void MatchRandomness(const CRecord* set, CSimEngine& original, CSimEngine& copy)
{
    for (u32 i = 0; i < GetListCount(set, kSetParts); i++) {
        const CRecord* part = GetListItem(set, kSetParts, i);
        const u32 type = GetU32Field(part, kPartType);
        const u32 id = GetU32Field(part, kPartId);
        for (u32 g = 0; g < 2; g++) {
            CDspModule* a = original.Graphs().Graph(g).FindModule(id);
            CDspModule* b = copy.Graphs().Graph(g).FindModule(id);
            if (!a || !b)
                continue;
            if (type == kPartTypeLFO0) {
                static_cast<CDspLfo*>(a)->State()->mRandom = LRandom(1000 + id);
                static_cast<CDspLfo*>(b)->State()->mRandom = LRandom(1000 + id);
            } else if (type == kPartTypeNSG0) {
                static_cast<CDspNoise*>(a)->Generator()->mRandom = LRandom(77);
                static_cast<CDspNoise*>(b)->Generator()->mRandom = LRandom(77);
            } else if (type == kPartTypeRND0) {
                *b->OutputPort(0)->Vector(0) = *a->OutputPort(0)->Vector(0);
            }
        }
    }
}

struct NotePlay {
    u8 mKey;
    u8 mVelocity;
};

// Renders set through the engine's schedule with the kernels of level and through the model;
// the samples of both, for the caller to compare.
void RenderBoth(const CRecord* set, u32 level, const std::vector<NotePlay>& notes,
                std::vector<i32>& engineSamples, std::vector<i32>& modelSamples)
{
    SetDspKernelLevel(level);
    struct Factory {
        GatedOutput* mLast = nullptr;
        static PlatformAudioOutput* Make(void* self)
        {
            auto* out = new GatedOutput();
            static_cast<Factory*>(self)->mLast = out;
            return out;
        }
    } factory;
    PlatformSetAudioOutputFactory(&Factory::Make, &factory);
    CSimEngine engine;
    CSimEngine model;
    engine.Rebuild(set);
    model.Rebuild(set);
    MatchRandomness(set, engine, model);
    ASSERT_TRUE(engine.Start()) << engine.SinkErrorText();
    model.Graphs().ResetAll();  // as Start did to the engine's
    for (const NotePlay& n : notes) {
        engine.NoteOn(n.mKey, n.mVelocity);
        model.NoteOn(n.mKey, n.mVelocity);
    }
    ASSERT_NE(factory.mLast, nullptr);
    factory.mLast->Release();
    ASSERT_TRUE(factory.mLast->Null().WaitUntilFinished(kWaitMs));
    engineSamples = factory.mLast->mSamples;
    engine.Stop();
    PlatformSetAudioOutputFactory(nullptr, nullptr);
    SetDspKernelLevel(kDspKernelsBest);
    modelSamples = RenderPlainOrders(model, kFrames);
}

// ---- The sets --------------------------------------------------------------------------------

// Every computing type, fed from the keyboard or the LFO, into an adder scaled down to the
// output, with loops through the LFO and the noise generator that both graphs share: LFO RATE
// <- ADD(LFO TRI, KBD CV, 3) (the LFO reads itself a frame late, and each graph gives it another
// rate: whichever graph's module steps it matters), an oscillator's CV <- MIX(KBD CV, NSG), and
// a master and a slave oscillator in sync.
void EveryTypeSet(SetBuilder& b)
{
    enum : u32 { kOut = 1, kScale, kSum, kKbd, kLfo, kLfoRate, kNoise, kPitch, kVco, kEnv, kVlf,
                 kVca, kMaster, kSlave };
    b.AddPart(kPartTypeOUT0, kOut);
    b.AddPart(kPartTypeMIX0, kScale, {"0", "0.005"});
    b.AddPart(kPartTypeADD0, kSum, {}, {{"ins", "20"}});
    b.AddPart(kPartTypeKBD0, kKbd);
    b.AddWire(kScale, 0, kOut, 0);
    b.AddWire(kSum, 0, kScale, 0);
    b.AddPart(kPartTypeLFO0, kLfo, {"2", "0.3"});
    b.AddPart(kPartTypeADD0, kLfoRate, {"0", "0", "3"}, {{"ins", "3"}});
    b.AddWire(kLfo, 0, kLfoRate, 0);
    b.AddWire(kKbd, 0, kLfoRate, 1);
    b.AddWire(kLfoRate, 0, kLfo, 0);
    b.AddPart(kPartTypeNSG0, kNoise);
    b.AddPart(kPartTypeMIX0, kPitch, {"0", "1", "0", "0.01"}, {{"ins", "2"}});
    b.AddWire(kKbd, 0, kPitch, 0);
    b.AddWire(kNoise, 0, kPitch, 2);
    b.AddPart(kPartTypeVCO0, kVco, {"0", "0", "0.3", "2"});  // pulse
    b.AddWire(kPitch, 0, kVco, 1);
    b.AddWire(kLfo, 0, kVco, 2);  // the pulse width sweeps
    b.AddPart(kPartTypeENV0, kEnv, {"0", "1k", "22k", "0.5", "47k"});
    b.AddWire(kKbd, 1, kEnv, 0);
    b.AddPart(kPartTypeVLF0, kVlf, {"0", "0.5", "3"});
    b.AddPart(kPartTypeVCA0, kVca);
    b.AddWire(kVco, 1, kVlf, 0);
    b.AddWire(kEnv, 0, kVlf, 1);
    b.AddWire(kVlf, 3, kVca, 0);
    b.AddWire(kEnv, 0, kVca, 1);
    b.AddWire(kVca, 0, kSum, 0);
    b.AddWire(kLfo, 2, kSum, 1);  // RND
    b.AddPart(kPartTypeVCO0, kMaster, {"0", "0.2", "0.5", "1"}, {{"sync", "2"}});
    b.AddPart(kPartTypeVCO0, kSlave, {"0", "0.9", "0.5", "0"}, {{"sync", "1"}});
    b.AddWire(kMaster, 0, kSlave, 0);
    b.AddWire(kSlave, 1, kSum, 2);
    // The rest of the types, one each (a second of some), fed from the keyboard's CV or the
    // LFO's TRI, into the adder.
    u32 id = 20;
    u32 sumInput = 3;
    auto add = [&](u32 type, std::initializer_list<const char*> inputs, u32 from) {
        b.AddPart(type, id, inputs);
        b.AddWire(from, 0, id, 0);
        b.AddWire(id, 0, kSum, sumInput++);
        id++;
    };
    add(kPartTypeLPF0, {"0", "1000"}, kLfo);
    add(kPartTypeHPF0, {"0", "1000"}, kKbd);
    add(kPartTypeHPF1, {"0", "300"}, kLfo);
    add(kPartTypeMUX0, {"0", "0.2", "-0.3"}, kLfo);
    add(kPartTypeBAL0, {"0", "0.5", "0.25"}, kKbd);
    add(kPartTypeSGN0, {"0"}, kKbd);
    add(kPartTypeROD0, {"0"}, kLfo);
    add(kPartTypeRCP0, {"0"}, kKbd);  // the chord leaves out key 60, the one CV of 0
    add(kPartTypeMIN0, {"0", "0.1"}, kLfo);
    add(kPartTypeMAX0, {"0", "0.1"}, kKbd);
    add(kPartTypeSUB0, {"0", "0.1"}, kLfo);
    add(kPartTypeMIX0, {"0", "0.5"}, kKbd);
    add(kPartTypeVCA0, {"0", "0.7"}, kLfo);
    add(kPartTypeENV0, {"0", "1k", "22k", "0.5", "47k"}, kLfo);  // gated by TRI > 0
    add(kPartTypeLPF0, {"0", "2200"}, kKbd);
    add(kPartTypeHPF0, {"0", "4700"}, kLfo);
    b.AddPart(kPartTypeRND0, id);
    b.AddWire(id, 0, kSum, sumInput++);
}

struct SetCase {
    const char* mName;
    u32 mGraphs;
    std::function<void(SetBuilder&)> mBuild;
};

const SetCase kSets[] = {
    {"peers' chain, 4 voices", 1, [](SetBuilder& b) { BuildPeersChain(b, 1); }},
    {"peers' chain, 8 voices", 2, [](SetBuilder& b) { BuildPeersChain(b, 2); }},
    // Four chains and two low-passes: batches of eight and of four modules.
    {"29-part chain set, 8 voices", 2, [](SetBuilder& b) { BuildChainSet(b, 29, 2); }},
    {"every type with loops, 4 voices", 1, [](SetBuilder& b) { EveryTypeSet(b); b.SetGraphs(1); }},
    {"every type with loops, 8 voices", 2, [](SetBuilder& b) { EveryTypeSet(b); b.SetGraphs(2); }},
};

// Eight keys: with 4 voices the last four wait.
const std::vector<NotePlay> kChord = {{48, 100}, {55, 90}, {62, 127}, {64, 70},
                                      {67, 40},  {71, 100}, {74, 20}, {79, 110}};

}  // namespace

TEST(CSimSchedule, EveryKernelLevelRendersTheSamplesOfThePlainOrdersBitForBit)
{
    for (u32 level = 0; level <= DspKernelLevelSupported(); level++) {
        for (const SetCase& c : kSets) {
            SCOPED_TRACE(testing::Message() << c.mName << ", kernels " << DspKernelSet(level).mName);
            TestSet set;
            c.mBuild(set);
            std::vector<i32> engine, model;
            RenderBoth(set.Set(), level, kChord, engine, model);
            ASSERT_EQ(engine.size(), size_t(kFrames));
            ASSERT_EQ(model.size(), size_t(kFrames));
            size_t differing = 0, loud = 0, first = kFrames;
            for (size_t i = 0; i < kFrames; i++) {
                if (engine[i] != model[i] && differing++ == 0)
                    first = i;
                loud += model[i] != 0;
            }
            EXPECT_EQ(differing, 0u) << "first at frame " << first;
            EXPECT_GT(loud, size_t(kFrames) / 2) << "the set is mostly silent: a weak check";
        }
    }
}

TEST(CSimSchedule, TheModulesOfBothGraphsShareTheirBatches)
{
    // With 8 voices the peers' chain has each of its oscillator, envelope, ladder and
    // amplifier twice, one per graph: four batches of two; only the LFO, which both graphs
    // share, runs alone, once per graph.
    TestSet set;
    BuildPeersChain(set, 2);
    CSimEngine engine;
    engine.Rebuild(set.Set());
    const CSimSchedule& s = engine.Schedule(2);
    ASSERT_TRUE(s.IsValid());
    EXPECT_EQ(s.ModuleCount(), 10u);
    EXPECT_EQ(s.BatchedModuleCount(), 8u);
    EXPECT_EQ(s.StepCount(), 6u);
    const CSimSchedule& one = engine.Schedule(1);
    EXPECT_EQ(one.ModuleCount(), 5u);
    EXPECT_EQ(one.BatchedModuleCount(), 0u);
}
