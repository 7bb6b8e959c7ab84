// The simulator engine rendering into null audio outputs on their own threads while the main
// thread rebuilds, plays notes and changes values; the graph count from 'crds'; what the
// render path allocates.

#include "document/CProgRecords.h"
#include "document/PartTypes.h"
#include "foundation/LRandom.h"
#include "platform/PlatformNullAudioOutput.h"
#include "simulator/CAudioSink.h"
#include "simulator/CDspKbd.h"
#include "simulator/CSimEngine.h"

#include "AudioCaptureOutput.h"
#include "tests/support/ForwardingAudioOutput.h"
#include "tests/support/SetBuilder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <bit>
#include <chrono>
#include <cstdlib>
#include <new>
#include <string>
#include <thread>
#include <vector>

#if defined(__SSE__) || defined(__x86_64__)
#include <xmmintrin.h>
#endif

using testset::TestSet;

// ---- Allocations ---------------------------------------------------------------------------

// Every allocation is counted where the C library's allocator can be wrapped (glibc without a
// sanitizer): malloc, calloc and realloc, which operator new and the system's own containers
// use. Under AddressSanitizer only operator new is counted; ThreadSanitizer's runtime brings
// its own of both, and there nothing is counted.
#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define SIM_TEST_NO_NEW_HOOK 1
#endif
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define SIM_TEST_NO_MALLOC_HOOK 1
#endif
#endif
#if defined(__SANITIZE_THREAD__)
#define SIM_TEST_NO_NEW_HOOK 1
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__) || !defined(__GLIBC__)
#define SIM_TEST_NO_MALLOC_HOOK 1
#endif

namespace {

thread_local bool tInRender = false;
std::atomic<long> gRenderAllocations{0};

// Asked from inside an allocation on the main thread whether another thread finds a mutex
// locked, answered by a thread of its own (TryLock): the probe that tells whether the main
// thread allocates while it holds the engine mutex.
class LockProbe {
public:
    explicit LockProbe(LMutex* mutex) : mMutex(mutex), mThread([this] { Run(); }) {}
    ~LockProbe()
    {
        mState.store(kQuit);
        mThread.join();
    }
    // True when the mutex is held at this moment; allocates nothing.
    bool Held()
    {
        mState.store(kAsked);
        while (mState.load() == kAsked)
            std::this_thread::yield();
        return mState.exchange(kIdle) == kHeld;
    }

private:
    enum : int { kIdle, kAsked, kHeld, kFree, kQuit };
    void Run()
    {
        for (;;) {
            const int state = mState.load();
            if (state == kQuit)
                return;
            if (state != kAsked) {
                std::this_thread::yield();
                continue;
            }
            const bool free = mMutex->TryLock();
            if (free)
                mMutex->Unlock();
            int asked = kAsked;
            mState.compare_exchange_strong(asked, free ? kFree : kHeld);
        }
    }

    LMutex* mMutex;  // not owned
    std::atomic<int> mState{kIdle};
    std::thread mThread;
};

LockProbe* gProbe = nullptr;  // armed by a test on the main thread
thread_local bool tProbing = false;
std::atomic<long> gProbedAllocations{0};
std::atomic<long> gAllocationsUnderLock{0};

[[maybe_unused]] void NoteAllocation()
{
    if (tInRender)
        gRenderAllocations.fetch_add(1, std::memory_order_relaxed);
    if (gProbe && tProbing) {
        gProbedAllocations.fetch_add(1);
        if (gProbe->Held())
            gAllocationsUnderLock.fetch_add(1);
    }
}

}  // namespace

#ifndef SIM_TEST_NO_MALLOC_HOOK
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* p, std::size_t size);
void __libc_free(void* p);

void* malloc(std::size_t size)
{
    NoteAllocation();
    return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size)
{
    NoteAllocation();
    return __libc_calloc(count, size);
}
void* realloc(void* p, std::size_t size)
{
    NoteAllocation();
    return __libc_realloc(p, size);
}
void free(void* p)
{
    __libc_free(p);
}
}
#elif !defined(SIM_TEST_NO_NEW_HOOK)
[[gnu::noinline]] void* operator new(std::size_t size)
{
    NoteAllocation();
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    NoteAllocation();
    return std::malloc(size ? size : 1);
}
[[gnu::noinline]] void operator delete(void* p) noexcept
{
    std::free(p);
}
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}
#endif

namespace {

constexpr u32 kWaitMs = 20000;  // guards against a hang, not a measurement
constexpr u32 kBlock = 512;     // the null output's block

// A null output whose render calls are marked, so that allocations inside them are counted.
class MarkingOutput final : public ForwardingAudioOutput {
public:
    explicit MarkingOutput(const PlatformNullAudioOptions& options)
        : ForwardingAudioOutput(new PlatformNullAudioOutput(options))
    {
    }

    PlatformNullAudioOutput& Null() const
    {
        return static_cast<PlatformNullAudioOutput&>(Inner());
    }

private:
    bool OnRender(int32_t* samples, uint32_t frames) override
    {
        tInRender = true;
        const bool ok = CallClient(samples, frames);
        tInRender = false;
        return ok;
    }
};

// out <- adder 2 (in0 = value, in1 = 0): every lane carries value.
void ConstantSet(TestSet& set, const char* value)
{
    set.AddPart(kPartTypeOUT0, 1);
    set.AddPart(kPartTypeADD0, 2, {value, "0"});
    set.AddWire(2, 0, 1, 0);
}

i32 SampleOf(float laneValue, u32 graphs = 1)
{
    CDspVec v = Splat(laneValue);
    if (graphs == 2)
        v = v + Splat(laneValue);
    return LaneSumToSample(v);
}

// The blocks captured so far as runs of samples.
std::vector<std::vector<i32>> Blocks(AudioCapture& capture)
{
    std::lock_guard<std::mutex> lock(capture.mMutex);
    std::vector<std::vector<i32>> blocks;
    size_t at = 0;
    for (uint32_t length : capture.mBlocks) {
        if (at + length > capture.mSamples.size())
            break;
        blocks.emplace_back(capture.mSamples.begin() + long(at),
                            capture.mSamples.begin() + long(at + length));
        at += length;
    }
    return blocks;
}

size_t SampleCount(AudioCapture& capture)
{
    std::lock_guard<std::mutex> lock(capture.mMutex);
    return capture.mSamples.size();
}

// Waits until a sample equal to value was captured after the first `from` samples; false
// after kWaitMs (a guard against a hang) or once the capture keeps no more samples.
bool WaitForValue(AudioCapture& capture, size_t from, i32 value)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitMs);
    for (size_t want = from + kBlock; std::chrono::steady_clock::now() < deadline;
         want += kBlock) {
        if (want > AudioCapture::kKeep)
            return false;
        std::vector<i32> s = capture.WaitForSamples(want, kWaitMs);
        for (size_t i = from; i < s.size(); i++) {
            if (s[i] == value)
                return true;
        }
        if (s.empty())
            return false;
        from = s.size();
    }
    return false;
}

PlatformNullAudioOptions Paced()
{
    PlatformNullAudioOptions o;
    o.mPacing = kPlatformPaceRealTime;
    return o;
}

PlatformNullAudioOptions Fast()
{
    PlatformNullAudioOptions o;
    o.mPacing = kPlatformPaceAsFastAsPossible;
    return o;
}

TEST(CSimEngine, EveryBlockRenderedDuringARebuildIsSilenceAndNoBlockIsMixed)
{
    AudioCapture capture;
    CaptureFactoryScope scope(&capture, Paced());
    TestSet a, b;
    ConstantSet(a, "0.1");
    ConstantSet(b, "0.2");
    a.SetGraphs(1);
    b.SetGraphs(1);
    CSimEngine engine;
    engine.Rebuild(a.Set());
    ASSERT_TRUE(engine.Start()) << engine.SinkErrorText();
    ASSERT_TRUE(WaitForValue(capture, 0, SampleOf(0.1f)));

    // Inside the rebuild (the change callback runs in it, flag up) three whole blocks are
    // rendered by the output's thread: all must be silence.
    struct During {
        CSimEngine* mEngine;
        AudioCapture* mCapture;
        int mCalls = 0;
        int mLoudDuring = 0;
        int mChecked = 0;
    } during{&engine, &capture};
    engine.SetChangeCallback(&during, [](void* p) {
        auto* d = static_cast<During*>(p);
        if (!d->mEngine->IsRebuilding())
            return;
        d->mCalls++;
        // The block in flight when the flag went up may land after this count: skip one.
        const size_t from = SampleCount(*d->mCapture) + kBlock;
        std::vector<i32> s = d->mCapture->WaitForSamples(from + 3 * kBlock, kWaitMs);
        for (size_t i = from; i < s.size() && i < from + 3 * kBlock; i++) {
            d->mChecked++;
            d->mLoudDuring += s[i] != 0;
        }
    });
    for (int i = 0; i < 4; i++)
        engine.Rebuild((i % 2 ? a : b).Set());
    engine.Rebuild(b.Set());
    EXPECT_EQ(during.mCalls, 5);
    EXPECT_EQ(during.mChecked, 5 * 3 * int(kBlock));
    EXPECT_EQ(during.mLoudDuring, 0);
    engine.SetChangeCallback(nullptr, nullptr);

    ASSERT_TRUE(WaitForValue(capture, SampleCount(capture), SampleOf(0.2f)));
    engine.Stop();
    const i32 allowed[] = {0, SampleOf(0.1f), SampleOf(0.2f)};
    const auto blocks = Blocks(capture);
    ASSERT_GT(blocks.size(), 20u);
    for (size_t k = 0; k < blocks.size(); k++) {
        const std::vector<i32>& block = blocks[k];
        bool known = false;
        for (i32 v : allowed)
            known |= block.front() == v;
        EXPECT_TRUE(known) << "block " << k << " starts with " << block.front();
        for (i32 s : block)
            ASSERT_EQ(s, block.front()) << "block " << k << " mixes two states";
    }
}

// Start renders nothing on the calling thread, whose floating-point mode (flush-to-zero and
// denormals-are-zero off here) it must leave as it was.
TEST(CSimEngine, StartsStopsAndStartsAgainLeavingTheCallersFloatingPointMode)
{
    AudioCapture capture;
    CaptureFactoryScope scope(&capture, Paced());
    TestSet set;
    ConstantSet(set, "0.1");
    CSimEngine engine;
    engine.Rebuild(set.Set());
    EXPECT_FALSE(engine.IsRunning());
    engine.Stop();  // stopped: nothing
    scope.mRefuse = true;
    EXPECT_FALSE(engine.Start());
    EXPECT_FALSE(engine.IsRunning());
    scope.mRefuse = false;
#if defined(__SSE__) || defined(__x86_64__)
    const unsigned csr = _mm_getcsr();
    _mm_setcsr(csr & ~0x8040u);
    const unsigned plain = _mm_getcsr();
#endif
    ASSERT_TRUE(engine.Start()) << engine.SinkErrorText();
#if defined(__SSE__) || defined(__x86_64__)
    const unsigned after = _mm_getcsr();
    _mm_setcsr(csr);
    EXPECT_EQ(after, plain) << std::hex << "MXCSR " << plain << " became " << after;
#endif
    EXPECT_TRUE(engine.IsRunning());
    EXPECT_TRUE(engine.Start());  // running: nothing
    ASSERT_TRUE(WaitForValue(capture, 0, SampleOf(0.1f, 2)));  // 'crds' 2 by default
    engine.Stop();
    EXPECT_FALSE(engine.IsRunning());
    const uint64_t frames = capture.Frames();
    ASSERT_TRUE(engine.Start());
    ASSERT_FALSE(capture.WaitForSamples(size_t(frames) + 2 * kBlock, kWaitMs).empty());
    engine.Stop();
}

TEST(CSimEngine, NotesSetTheirVoiceLanes)
{
    AudioCapture capture;
    CaptureFactoryScope scope(&capture, Paced());
    // out <- keyboard gate: the output is the sum of the gates of graph 0.
    TestSet set;
    set.AddPart(kPartTypeOUT0, 1);
    set.AddPart(kPartTypeKBD0, 2);
    set.AddWire(2, CDspKbd::kGate, 1, 0);
    set.SetGraphs(1);
    CSimEngine engine;
    engine.Rebuild(set.Set());
    ASSERT_TRUE(engine.Start());
    CSimGraph& g = engine.Graphs().Graph(0);

    engine.NoteOn(60, 127);
    EXPECT_EQ(Lane(*g.PitchVector(), 0), 0.0f);
    EXPECT_EQ(Lane(*g.GateVector(), 0), 1.0f);
    EXPECT_EQ(Lane(*g.VelocityVector(), 0), 1.0f);
    ASSERT_TRUE(WaitForValue(capture, 0, LaneSumToSample(Lanes(1, 0, 0, 0))));
    engine.NoteOn(60, 1);  // already sounding: nothing
    EXPECT_EQ(Lane(*g.VelocityVector(), 0), 1.0f);
    engine.NoteOn(72, 64);
    EXPECT_EQ(Lane(*g.PitchVector(), 1), 1.0f);
    EXPECT_FLOAT_EQ(Lane(*g.VelocityVector(), 1), 64.0f / 127.0f);
    engine.NoteOn(48, 10);
    engine.NoteOn(50, 20);
    engine.NoteOn(52, 30);  // a fifth key with four voices waits
    for (u32 lane = 0; lane < 4; lane++)
        EXPECT_EQ(Lane(*g.GateVector(), lane), 1.0f);
    engine.NoteOff(48);  // voice 2 goes to the waiting key without a new attack
    EXPECT_FLOAT_EQ(Lane(*g.PitchVector(), 2), 52.0f / 12.0f - 5.0f);
    EXPECT_EQ(Lane(*g.GateVector(), 2), 1.0f);
    EXPECT_FLOAT_EQ(Lane(*g.VelocityVector(), 2), 10.0f / 127.0f);
    engine.NoteOff(60);
    EXPECT_EQ(Lane(*g.GateVector(), 0), 0.0f);
    EXPECT_EQ(Lane(*g.PitchVector(), 0), 0.0f);
    engine.NoteOff(52);
    engine.NoteOff(50);
    ASSERT_TRUE(WaitForValue(capture, SampleCount(capture), LaneSumToSample(Lanes(0, 1, 0, 0))));
    engine.NoteOff(72);
    engine.NoteOff(72);  // not held: nothing
    ASSERT_TRUE(WaitForValue(capture, SampleCount(capture), 0));
    engine.Stop();
}

TEST(CSimEngine, InputValuesAndProgramValuesFromTheMainThreadReachTheOutput)
{
    AudioCapture capture;
    CaptureFactoryScope scope(&capture, Paced());
    // out <- adder 2 (in0 <- pot 3, in1 = value): a program value sets the pot, an input value
    // the adder.
    TestSet set;
    set.AddPart(kPartTypeOUT0, 1);
    CRecord* adder = set.AddPart(kPartTypeADD0, 2, {"0", "0.1"});
    set.AddPart(kPartTypePOT0, 3, {}, {{"vmax", "0.1"}, {"prg", "1"}});
    set.AddWire(2, 0, 1, 0);
    set.AddWire(3, 0, 2, 0);
    set.SetGraphs(1);
    CSimEngine engine;
    engine.Rebuild(set.Set());
    ASSERT_TRUE(engine.Start());
    ASSERT_TRUE(WaitForValue(capture, 0, SampleOf(0.1f)));

    set.SetInputText(adder, 1, "0.2");
    engine.SetPartInputs(adder);
    ASSERT_TRUE(WaitForValue(capture, SampleCount(capture), SampleOf(0.2f)));

    CRecord* value = NewRecord(FindRecordClass(kFamilyYTVX, kKindPRPR));
    SetU32Field(value, nullptr, kProgValuePart, 3, false);
    SetU32Field(value, nullptr, kProgValueValue, std::bit_cast<u32>(0.5f), false);
    engine.ApplyParam(value);
    ASSERT_TRUE(WaitForValue(capture, SampleCount(capture), SampleOf(0.05f + 0.2f)));
    // A value for a part id that nothing listens to changes nothing.
    SetU32Field(value, nullptr, kProgValuePart, 99, false);
    engine.ApplyParam(value);
    DeleteRecord(value);
    engine.Stop();
    const auto blocks = Blocks(capture);
    EXPECT_EQ(blocks.back().back(), SampleOf(0.05f + 0.2f));
}

TEST(CSimEngine, ANonFiniteOutputRendersAsSilence)
{
    AudioCapture capture;
    CaptureFactoryScope scope(&capture, Paced());
    // out <- 1 / 0: an infinity in every lane, which would otherwise play at full scale.
    TestSet set;
    set.AddPart(kPartTypeOUT0, 1);
    set.AddPart(kPartTypeRCP0, 2, {"0"});
    set.AddWire(2, 0, 1, 0);
    CSimEngine engine;
    engine.Rebuild(set.Set());
    ASSERT_TRUE(engine.Start());
    const std::vector<i32> s = capture.WaitForSamples(3 * kBlock, kWaitMs);
    engine.Stop();
    ASSERT_FALSE(s.empty());
    for (size_t i = 0; i < s.size(); i++)
        ASSERT_EQ(s[i], 0) << "sample " << i;
}

struct CountCase {
    u32 mCrds;
    u32 mGraphs;
};

// 'crds' counts 4-voice graphs: below 2 one, otherwise two, also for bytes the menu never
// writes (a file or a device may hold them).
const CountCase kCountCases[] = {{0, 1}, {1, 1}, {2, 2}, {3, 2}, {255, 2}};

TEST(CSimEngine, TheGraphCountFollowsCrdsHeldToOneOrTwo)
{
    AudioCapture capture;
    CaptureFactoryScope scope(&capture, Paced());
    for (const CountCase& c : kCountCases) {
        SCOPED_TRACE(testing::Message() << "crds " << c.mCrds);
        TestSet set;
        ConstantSet(set, "0.05");
        set.SetGraphs(u8(c.mCrds));
        CSimEngine engine;
        engine.Rebuild(set.Set());
        EXPECT_EQ(engine.GraphCount(), c.mGraphs);
        EXPECT_EQ(engine.VoiceCount(), 4 * c.mGraphs);
        EXPECT_FLOAT_EQ(engine.GetLoad().mOrdered, f32(c.mGraphs) * 2 * 0.298116f);
        EXPECT_FLOAT_EQ(engine.GetLoad().mAll, f32(c.mGraphs) * 2 * 0.298116f);
        ASSERT_TRUE(engine.Start());
        const size_t from = SampleCount(capture);
        ASSERT_TRUE(WaitForValue(capture, from, SampleOf(0.05f, c.mGraphs)));
        for (u8 key = 40; key < 52; key++)
            engine.NoteOn(key, 100);  // more keys than voices: the rest wait
        engine.Stop();

        // The same through SetGraphCount, starting from the other count.
        engine.SetGraphCount(c.mGraphs == 1 ? 2 : 1);
        engine.SetGraphCount(c.mCrds);
        EXPECT_EQ(engine.GraphCount(), c.mGraphs);
        EXPECT_EQ(engine.VoiceCount(), 4 * c.mGraphs);
    }
}

TEST(CSimEngine, GoingFromTwoGraphsToOneClearsTheGatesAndForgetsTheKeys)
{
    TestSet set;
    set.AddPart(kPartTypeOUT0, 1);
    set.AddPart(kPartTypeKBD0, 2);
    set.AddWire(2, CDspKbd::kGate, 1, 0);
    CSimEngine engine;  // not started: notes change only lane values
    engine.Rebuild(set.Set());
    ASSERT_EQ(engine.GraphCount(), 2u);
    for (u8 key = 60; key < 66; key++)
        engine.NoteOn(key, 100);
    EXPECT_EQ(Lane(*engine.Graphs().Graph(1).GateVector(), 1), 1.0f);
    engine.SetGraphCount(1);
    for (u32 g = 0; g < 2; g++)
        for (u32 lane = 0; lane < 4; lane++)
            EXPECT_EQ(Lane(*engine.Graphs().Graph(g).GateVector(), lane), 0.0f);
    engine.NoteOff(60);  // forgotten: gives no voice
    engine.NoteOn(70, 100);
    EXPECT_EQ(Lane(*engine.Graphs().Graph(0).GateVector(), 0), 1.0f);
    for (u8 key = 71; key < 80; key++)
        engine.NoteOn(key, 100);
    for (u32 lane = 0; lane < 4; lane++)
        EXPECT_EQ(Lane(*engine.Graphs().Graph(1).GateVector(), lane), 0.0f) << "voices 4-7";
}

TEST(CSimEngine, PartInputsAreParsedBeforeTheMutexIsTaken)
{
#ifdef SIM_TEST_NO_MALLOC_HOOK
    GTEST_SKIP() << "the C library's allocations are counted only without a sanitizer";
#endif
    TestSet set;
    set.AddPart(kPartTypeOUT0, 1);
    CRecord* adder = set.AddPart(kPartTypeADD0, 2, {"0", "0"});
    set.AddWire(2, 0, 1, 0);
    CSimEngine engine;  // stopped: only the main thread ever takes the mutex
    engine.Rebuild(set.Set());
    // Number texts longer than the parser's inline buffer, so that parsing them allocates.
    set.SetInputText(adder, 0, ("0.25" + std::string(80, '0')).c_str());
    set.SetInputText(adder, 1, ("0.5" + std::string(80, '0') + "1").c_str());
    {
        LockProbe probe(&engine.Context().Mutex());
        gProbedAllocations = 0;
        gAllocationsUnderLock = 0;
        gProbe = &probe;
        tProbing = true;
        engine.SetPartInputs(adder);
        tProbing = false;
        gProbe = nullptr;
    }
    EXPECT_GT(gProbedAllocations.load(), 0) << "the texts were not parsed";
    EXPECT_EQ(gAllocationsUnderLock.load(), 0) << "parsed while holding the engine mutex";
    for (u32 g = 0; g < 2; g++) {
        CDspModule* m = engine.Graphs().Graph(g).FindModule(2);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(Lane(*m->InputPort(0)->ConstantVector(0), 0), 0.25f);
        EXPECT_EQ(Lane(*m->InputPort(1)->ConstantVector(0), 3), 0.5f);
    }
}

// The render path must not allocate: a full set of every computing type, two graphs.
TEST(CSimEngine, RenderingAllocatesNothing)
{
#if defined(SIM_TEST_NO_NEW_HOOK) && defined(SIM_TEST_NO_MALLOC_HOOK)
    GTEST_SKIP() << "allocations are not counted under ThreadSanitizer";
#endif
    struct Factory {
        MarkingOutput* mLast = nullptr;
        static PlatformAudioOutput* Make(void* self)
        {
            PlatformNullAudioOptions o = Fast();
            o.mFrameLimit = 44100 * 2;
            auto* out = new MarkingOutput(o);
            static_cast<Factory*>(self)->mLast = out;
            return out;
        }
    } factory;
    PlatformSetAudioOutputFactory(&Factory::Make, &factory);
    TestSet set;
    const u32 types[] = {kPartTypeVCO0, kPartTypeVLF0, kPartTypeVCA0, kPartTypeENV0,
                         kPartTypeLFO0, kPartTypeNSG0, kPartTypeLPF0, kPartTypeHPF0,
                         kPartTypeHPF1, kPartTypeMUX0, kPartTypeBAL0, kPartTypeSGN0,
                         kPartTypeROD0, kPartTypeRCP0, kPartTypeMIN0, kPartTypeMAX0,
                         kPartTypeSUB0, kPartTypeRND0, kPartTypeMIX0};
    set.AddPart(kPartTypeOUT0, 1);
    set.AddPart(kPartTypeADD0, 2, {}, {{"ins", "19"}});
    set.AddPart(kPartTypeKBD0, 3);
    set.AddWire(2, 0, 1, 0);
    u32 id = 10;
    for (u32 type : types) {
        set.AddPart(type, id);
        set.AddWire(3, 0, id, 0);  // the keyboard's pitch into the first input
        set.AddWire(id, type == kPartTypeVCO0 ? 1 : 0, 2, id - 10);
        id++;
    }
    CSimEngine engine;
    engine.Rebuild(set.Set());
    engine.NoteOn(60, 100);
    gRenderAllocations = 0;
    ASSERT_TRUE(engine.Start());
    ASSERT_NE(factory.mLast, nullptr);
    ASSERT_TRUE(factory.mLast->Null().WaitUntilFinished(kWaitMs));
    engine.Stop();
    PlatformSetAudioOutputFactory(nullptr, nullptr);
    EXPECT_EQ(gRenderAllocations.load(), 0);
}

// The main thread does everything it may do while the output renders as fast as it can; the
// sanitizer builds turn any unguarded access into a failure.
TEST(CSimEngine, MainThreadOperationsWhileRenderingStaySafe)
{
    AudioCapture capture;
    CaptureFactoryScope scope(&capture, Fast());
    TestSet a, b;
    ConstantSet(a, "0.01");
    b.AddPart(kPartTypeOUT0, 1);
    b.AddPart(kPartTypeVCA0, 2);
    b.AddPart(kPartTypeVCO0, 3, {"0", "0.75"});
    b.AddPart(kPartTypeKBD0, 4);
    CRecord* pot = b.AddPart(kPartTypePOT0, 5, {}, {{"intp", "1"}, {"prg", "1"}});
    b.AddWire(2, 0, 1, 0);
    b.AddWire(3, 1, 2, 0);
    b.AddWire(5, 0, 2, 1);
    b.AddWire(4, 0, 3, 1);
    CRecord* value = NewRecord(FindRecordClass(kFamilyYTVX, kKindPRPR));
    SetU32Field(value, nullptr, kProgValuePart, GetU32Field(pot, kPartId), false);
    CSimEngine engine;
    ASSERT_TRUE(engine.Start());
    const u32 seed = 20260705;
    LRandom random(seed);
    for (int i = 0; i < 3000; i++) {
        SCOPED_TRACE(testing::Message() << "seed " << seed << " step " << i);
        switch (random.Next() % 9) {
        case 0: engine.Rebuild((random.Next() & 1 ? a : b).Set()); break;
        case 1: engine.NoteOn(u8(40 + random.Next() % 24), u8(1 + random.Next() % 127)); break;
        case 2: engine.NoteOff(u8(40 + random.Next() % 24)); break;
        case 3: engine.SetGraphCount(1 + random.Next() % 2); break;
        case 4: engine.SetPartInputs(pot); engine.SetPartInputs(GetListItem(a.Set(), kSetParts, 1)); break;
        case 5:
            SetU32Field(value, nullptr, kProgValueValue, std::bit_cast<u32>(f32(random.Next() % 100) / 100.0f), false);
            engine.ApplyParam(value);
            break;
        case 6: (void)engine.GetLoad(); break;
        case 7:
            if (random.Next() % 8 == 0) {
                engine.Stop();
                ASSERT_TRUE(engine.Start());
            }
            break;
        default: engine.SyncState(); break;
        }
    }
    // On a loaded machine the render thread may not have run yet; give it the chance.
    (void)capture.WaitForSamples(1, kWaitMs);
    engine.Stop();
    DeleteRecord(value);
    EXPECT_GT(capture.Frames(), 0u);
}

}  // namespace
