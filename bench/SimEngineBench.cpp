// The simulator engine rendering offline through the null audio output, pulled as fast as it
// can, beside a bare loop that does the same arithmetic without the engine, on the sets the
// engine's speed is held to (tests/support/SimSets.h): the peers' chain and the 150-part chain
// set, each at 4 and 8 voices, with a chord every half second.
//
// For each, engine and bare loop in the same run: the real-time factor (seconds of audio per
// second spent rendering), the mean, 99.9th percentile and worst time of a 512-frame block (a
// block of 512 frames at 44100 Hz lasts 11.6 ms; the share of that period is printed too), the
// ratios engine / bare, and the samples that differ between the two (0: the bare loop still
// does the engine's arithmetic, and the engine's batches the modules' own).
//
// The bare loop calls the modules' formulas (DspFormulas.h) in evaluation order over plain
// arrays of four-lane vectors, one graph after the other: what the arithmetic costs without
// modules, ports, schedules, batches and dispatch.
//
//   SimEngineBench [--seconds S] [--kernels baseline|avx2|avx512] [--only peers|150]
//   SimEngineBench --set FILE [--notes LIST] [--seconds S] [--kernels ...]
//
// A set file is a saved document (its set is rendered with the graph count it holds). LIST is
// comma-separated events "seconds:key:velocity", velocity 0 releasing the key, e.g.
// "0:60:100,0:64:100,1.5:60:0"; without it the chord pattern plays. Notes take effect at the
// start of the first block at or after their time.

#include "document/CDsgnRecord.h"
#include "document/CRecord.h"
#include "document/CRecordReader.h"
#include "document/CRecordRoot.h"
#include "document/CSetRecords.h"
#include "document/PartTypes.h"
#include "document/RecordClasses.h"
#include "document/SetEditing.h"
#include "document/SiNumber.h"
#include "foundation/LBufForkStream.h"
#include "foundation/LRandom.h"
#include "platform/PlatformAudioOutput.h"
#include "platform/PlatformCoreApp.h"
#include "platform/PlatformDenormals.h"
#include "platform/PlatformNullAudioOutput.h"
#include "simulator/CAudioSink.h"
#include "simulator/CDspBatch.h"
#include "simulator/CSimEngine.h"
#include "simulator/CVoiceAllocator.h"
#include "simulator/DspFormulas.h"
#include "simulator/VcoWavetable.h"
#include "tests/support/ForwardingAudioOutput.h"
#include "tests/support/SimSets.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace {

constexpr u32 kRate = 44100;
constexpr u32 kBlockFrames = 512;
constexpr double kPeriodMs = 1000.0 * kBlockFrames / kRate;

using testset::BuildChainSet;
using testset::BuildPeersChain;
using testset::ChainCount;
using testset::SimChordPattern;
using NoteEvent = testset::SimNoteEvent;

// The block times of one run, in seconds.
struct BlockTimes {
    std::vector<double> mSeconds;
    double mTotal = 0;

    void Reserve(u64 frames)
    {
        mSeconds.clear();
        mSeconds.reserve(size_t(frames / kBlockFrames + 2));
        mTotal = 0;
    }
    void Add(double s)
    {
        mTotal += s;
        if (mSeconds.size() < mSeconds.capacity())
            mSeconds.push_back(s);  // no allocation: reserved
    }
};

// What the figures of one run are.
struct Figures {
    bool mOk = false;
    double mAudioSeconds = 0;
    double mRenderSeconds = 0;
    double mMeanMs = 0;
    double mP999Ms = 0;
    double mWorstMs = 0;

    double Rtf() const { return mRenderSeconds > 0 ? mAudioSeconds / mRenderSeconds : 0; }
};

Figures FiguresOf(const BlockTimes& t, u64 frames)
{
    Figures f;
    if (t.mSeconds.empty())
        return f;
    std::vector<double> sorted = t.mSeconds;
    std::sort(sorted.begin(), sorted.end());
    f.mOk = true;
    f.mAudioSeconds = double(frames) / kRate;
    f.mRenderSeconds = t.mTotal;
    f.mMeanMs = t.mTotal / double(sorted.size()) * 1e3;
    f.mP999Ms = sorted[size_t(double(sorted.size() - 1) * 0.999)] * 1e3;
    f.mWorstMs = sorted.back() * 1e3;
    return f;
}

// ---- The engine through a timed null output -------------------------------------------------

// A null output pulled as fast as possible that times every block. Between blocks, when a note
// event is due, the render thread stops and lets the main thread play it (the engine takes
// notes on the main thread); that wait is not part of any block.
class TimedOutput final : public ForwardingAudioOutput {
public:
    // times: not owned; outlives the output (which the engine's sink deletes when it closes).
    // kept: null, or where the samples played are appended (reserved here, not owned).
    TimedOutput(u64 frames, const std::vector<NoteEvent>* events, BlockTimes* times,
                std::vector<i32>* kept)
        : ForwardingAudioOutput(new PlatformNullAudioOutput(Options(frames))),
          mFrameLimit(frames),
          mEvents(events),
          mTimes(times),
          mKept(kept)
    {
        if (mKept) {
            mKept->clear();
            mKept->reserve(size_t(frames));
        }
        mTimes->Reserve(frames);
    }

    void Stop() override
    {
        {
            std::lock_guard<std::mutex> lock(mMutex);
            mStopping = true;
        }
        mChanged.notify_all();
        ForwardingAudioOutput::Stop();
    }

    // Main thread: plays due events whenever the render thread waits for them, until every
    // frame was pulled.
    void Serve(CSimEngine& engine)
    {
        std::unique_lock<std::mutex> lock(mMutex);
        for (;;) {
            mChanged.wait(lock, [&] { return mWaiting || mFinished || mStopping; });
            if (!mWaiting)
                return;
            while (mNext < mEvents->size() && (*mEvents)[mNext].mFrame <= mPulled) {
                const NoteEvent& e = (*mEvents)[mNext++];
                if (e.mVelocity)
                    engine.NoteOn(e.mKey, e.mVelocity);
                else
                    engine.NoteOff(e.mKey);
            }
            mWaiting = false;
            mChanged.notify_all();
        }
    }

private:
    static PlatformNullAudioOptions Options(u64 frames)
    {
        PlatformNullAudioOptions o;
        o.mPacing = kPlatformPaceAsFastAsPossible;
        o.mFrameLimit = frames;
        return o;
    }

    bool OnRender(int32_t* samples, uint32_t frames) override
    {
        if (mNext < mEvents->size() && (*mEvents)[mNext].mFrame <= mPulled) {
            std::unique_lock<std::mutex> lock(mMutex);
            mWaiting = true;
            mChanged.notify_all();
            mChanged.wait(lock, [&] { return !mWaiting || mStopping; });
        }
        const auto t0 = std::chrono::steady_clock::now();
        const bool ok = CallClient(samples, frames);
        mTimes->Add(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
        if (mKept) {
            for (u32 i = 0; i < frames && mKept->size() < mKept->capacity(); i++)
                mKept->push_back(ok ? samples[i] : 0);  // no allocation: reserved
        }
        mPulled += frames;
        if (mPulled >= mFrameLimit) {
            std::lock_guard<std::mutex> lock(mMutex);
            mFinished = true;
            mChanged.notify_all();
        }
        return ok;
    }

    const u64 mFrameLimit;
    const std::vector<NoteEvent>* mEvents;  // not owned
    BlockTimes* mTimes;                     // not owned
    std::vector<i32>* mKept;                // not owned; may be null
    u64 mPulled = 0;   // render thread; read by Serve while the render thread waits
    size_t mNext = 0;  // the next event; the same
    std::mutex mMutex;
    std::condition_variable mChanged;
    bool mWaiting = false;
    bool mFinished = false;
    bool mStopping = false;
};

struct Factory {
    u64 mFrames = 0;
    const std::vector<NoteEvent>* mEvents = nullptr;
    BlockTimes mTimes;
    std::vector<i32>* mKept = nullptr;  // not owned
    TimedOutput* mLast = nullptr;       // owned by the engine's sink; gone once it stopped

    static PlatformAudioOutput* Make(void* self)
    {
        auto* f = static_cast<Factory*>(self);
        auto* out = new TimedOutput(f->mFrames, f->mEvents, &f->mTimes, f->mKept);
        f->mLast = out;
        return out;
    }
};

struct EngineRun {
    Figures mFigures;
    u32 mGraphs = 0;
    u32 mSteps = 0;
    u32 mModules = 0;
    u32 mBatched = 0;
};

// kept: null, or where the engine's samples go.
EngineRun RunEngine(const CRecord* set, const std::vector<NoteEvent>& events, double seconds,
                    std::vector<i32>* kept)
{
    EngineRun r;
    Factory factory;
    factory.mFrames = u64(seconds * kRate);
    factory.mEvents = &events;
    factory.mKept = kept;
    PlatformSetAudioOutputFactory(&Factory::Make, &factory);
    {
        CSimEngine engine;
        engine.Rebuild(set);
        r.mGraphs = engine.GraphCount();
        const CSimSchedule& schedule = engine.Schedule(r.mGraphs);
        r.mSteps = schedule.StepCount();
        r.mModules = schedule.ModuleCount();
        r.mBatched = schedule.BatchedModuleCount();
        if (engine.Start()) {
            factory.mLast->Serve(engine);
            engine.Stop();
            r.mFigures = FiguresOf(factory.mTimes, factory.mFrames);
        } else {
            std::fprintf(stderr, "The engine did not start: %s\n", engine.SinkErrorText());
        }
    }
    PlatformSetAudioOutputFactory(nullptr, nullptr);
    return r;
}

// ---- The bare loop --------------------------------------------------------------------------

// The modules of the measured sets, as plain state and the input constants of their parts.
struct BareLfo {
    f32 mRate;  // Hz, lane 0 of the input
    f32 mDuty;
    f32 mPhase = 0.0f;
    LRandom mRandom{1};
    f32 mTri = 0.0f, mRect = 0.0f, mRnd = 0.0f;

    void Step() { LfoStep(mPhase, mRate, mDuty, mRandom, mTri, mRect, mRnd); }
};

// One voice path of one graph: [pitch mixer ->] oscillator -> ladder -> amplifier, with the
// envelope on the amplifier and on the ladder's cut-off or the LFO there.
struct BareChain {
    bool mPitchMixer;     // the oscillator's CV from a mixer of keyboard CV and LFO TRI
    bool mCutoffFromLfo;  // the ladder's CV from the LFO's TRI, else from the envelope
    CDspVec mPitchM0{}, mPitchM1{};  // the mixer's levels of the keyboard CV and of the LFO
    CDspVec mPw{}, mWave{};
    CDspVec mA{}, mD{}, mS{}, mR{}, mK{};
    CDspVec mReso{};
    CDspVec mLevel{};  // in the output mixer
    CDspVec mPhase{}, mPrevSync{};
    CDspVec mEnv{}, mAttackDone{};
    CDspVec mS1{}, mS2{}, mS3{}, mS4{};
    f32 mDither = 0.001f;
    u32 mLfo = 0;  // index of its LFO
};

struct BareLpf {
    CDspVec mR, mK;
    CDspVec mY{};
};

struct BareGraph {
    std::vector<BareChain> mChains;
    std::vector<BareLpf> mLpfs;
    bool mOutputMixer = true;   // the chains into a mixer, else the one chain to the output
    CDspVec mPitch{}, mGate{};  // the keyboard vectors
};

class BareRender {
public:
    // set: built by BuildPeersChain (parts 0) or by BuildChainSet with parts.
    BareRender(const CRecord* set, u32 parts, u32 graphs) : mTable(VcoWavetable())
    {
        auto in = [&](u32 part, u32 i) {
            return Splat(PartInputValue(GetListItem(set, kSetParts, part), i));
        };
        mGraphs.resize(graphs);
        if (parts == 0) {
            // OUT, KBD, LFO, VCO, ENV, VLF, VCA.
            mLfos.push_back(Lfo(Lane(in(2, 0), 0), Lane(in(2, 1), 0)));
            for (BareGraph& g : mGraphs) {
                BareChain c = Chain(in, 3, 4, 5);
                c.mPitchMixer = false;
                c.mCutoffFromLfo = true;
                g.mChains.push_back(c);
                g.mOutputMixer = false;
            }
        } else {
            const u32 chains = ChainCount(parts);
            const u32 lpfs = parts > 3 + 6 * chains ? parts - 3 - 6 * chains : 0;
            for (BareGraph& g : mGraphs) {
                for (u32 f = 0; f < lpfs; f++)
                    g.mLpfs.push_back(BareLpf{in(3 + f, 1), Splat(ParseSiNumber("100n") * 44100.0f)});
                for (u32 c = 0; c < chains; c++) {
                    const u32 first = 3 + lpfs + 6 * c;  // LFO, pitch mixer, VCO, ENV, VLF, VCA
                    BareChain ch = Chain(in, first + 2, first + 3, first + 4);
                    ch.mPitchMixer = true;
                    ch.mCutoffFromLfo = false;
                    ch.mPitchM0 = in(first + 1, 1);
                    ch.mPitchM1 = in(first + 1, 3);
                    ch.mLevel = in(2, 2 * c + 1);
                    ch.mLfo = c;
                    g.mChains.push_back(ch);
                }
            }
            for (u32 c = 0; c < chains; c++) {
                const u32 first = 3 + lpfs + 6 * c;
                mLfos.push_back(Lfo(Lane(in(first, 0), 0), Lane(in(first, 1), 0)));
            }
        }
        mVoices.SetVoiceCount(u8(4 * graphs));
    }

    void Play(const NoteEvent& e)
    {
        CVoiceChange change;
        if (!(e.mVelocity ? mVoices.NoteOn(e.mKey, e.mVelocity, change)
                          : mVoices.NoteOff(e.mKey, change)))
            return;
        if (change.mVoice >= 4 * mGraphs.size())
            return;
        BareGraph& g = mGraphs[change.mVoice / 4];
        const u32 lane = change.mVoice % 4;
        SetLane(g.mPitch, lane, f32(change.mKey) / 12.0f - 5.0f);
        SetLane(g.mGate, lane, f32(change.mGate));
    }

    void Block(i32* samples, u32 frames)
    {
        PlatformFlushDenormals();
        for (u32 frame = 0; frame < frames; frame++) {
            for (BareLfo& lfo : mLfos)
                lfo.Step();
            CDspVec sum{};
            for (size_t gi = 0; gi < mGraphs.size(); gi++) {
                const CDspVec out = Finite(Tick(mGraphs[gi]));
                sum = gi == 0 ? out : sum + out;
            }
            samples[frame] = LaneSumToSample(sum);
        }
    }

private:
    template <class In>
    static BareChain Chain(In in, u32 vco, u32 env, u32 vlf)
    {
        BareChain c{};
        c.mPw = in(vco, 2);
        c.mWave = in(vco, 3);
        c.mA = in(env, 1);
        c.mD = in(env, 2);
        c.mS = in(env, 3);
        c.mR = in(env, 4);
        c.mK = Splat(0.441f);  // the envelope's default 10 uF
        c.mReso = in(vlf, 2);
        c.mDither = 0.001f;
        return c;
    }
    static BareLfo Lfo(f32 rate, f32 duty)
    {
        BareLfo l{rate, duty};
        return l;
    }
    static CDspVec Finite(const CDspVec& x)
    {
        return Select(Abs(x) <= Splat(3.4028234663852886e38f), x, Zero());
    }

    CDspVec Tick(BareGraph& g)
    {
        CDspVec mix = Zero();
        CDspVec last = Zero();
        for (BareChain& c : g.mChains) {
            const CDspVec tri = Splat(mLfos[c.mLfo].mTri);
            // MIX0: (0 + CV x m0) + TRI x m1.
            const CDspVec pitch =
                c.mPitchMixer ? (Zero() + g.mPitch * c.mPitchM0) + tri * c.mPitchM1 : g.mPitch;
            const CVcoInputs<CDspVec> vco{pitch, c.mPw, c.mWave, Zero(), Splat(1.0f), Splat(1.0f)};
            const CDspVec audio =
                VcoTick<CDspVec>(vco, kVcoFreeRunning, mTable, nullptr, c.mPhase, c.mPrevSync, nullptr);
            EnvTick(g.mGate, c.mA, c.mD, c.mS, c.mR, c.mK, c.mEnv, c.mAttackDone);
            VclpfTick(audio, c.mCutoffFromLfo ? tri : c.mEnv, c.mReso, Splat(c.mDither), c.mS1,
                      c.mS2, c.mS3, c.mS4);
            c.mDither = -c.mDither;
            last = VcaTick(c.mS4, c.mEnv);
            mix = mix + last * c.mLevel;  // its pair of the output mixer
        }
        if (!g.mOutputMixer)
            return last;
        CDspVec x = mix;
        for (BareLpf& l : g.mLpfs) {
            l.mY = LpfTick(x, l.mR, l.mK, l.mY);
            x = l.mY;
        }
        return x;
    }

    const u8* mTable;  // not owned: the shared wavetable
    std::vector<BareLfo> mLfos;
    std::vector<BareGraph> mGraphs;
    CVoiceAllocator mVoices;
};

// The bare loop over the same frames and notes as the engine: notes at the start of the first
// block at or after their time, 512-frame blocks, the last one shorter.
Figures RunBare(const CRecord* set, u32 parts, u32 graphs, const std::vector<NoteEvent>& events,
                double seconds, std::vector<i32>& samples)
{
    BareRender render(set, parts, graphs);
    const u64 frames = u64(seconds * kRate);
    samples.resize(size_t(frames));
    BlockTimes times;
    times.Reserve(frames);
    size_t next = 0;
    for (u64 at = 0; at < frames; at += kBlockFrames) {
        while (next < events.size() && events[next].mFrame <= at)
            render.Play(events[next++]);
        const u32 n = u32(std::min<u64>(kBlockFrames, frames - at));
        const auto t0 = std::chrono::steady_clock::now();
        render.Block(samples.data() + at, n);
        times.Add(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    return FiguresOf(times, frames);
}

size_t CountDiffering(const std::vector<i32>& a, const std::vector<i32>& b)
{
    size_t n = a.size() > b.size() ? a.size() - b.size() : b.size() - a.size();
    for (size_t i = 0; i < a.size() && i < b.size(); i++)
        n += a[i] != b[i];
    return n;
}

// ---- Printing -------------------------------------------------------------------------------

void PrintHeader()
{
    std::printf("%-12s %6s %-6s %8s %9s %9s %9s %7s %7s\n", "set", "voices", "run", "RTF",
                "mean ms", "p99.9 ms", "worst ms", "mean %", "worst %");
}

void PrintFigures(const char* name, u32 voices, const char* run, const Figures& f)
{
    if (!f.mOk) {
        std::printf("%-12s %6u %-6s failed\n", name, voices, run);
        return;
    }
    std::printf("%-12s %6u %-6s %8.1f %9.3f %9.3f %9.3f %7.1f %7.1f\n", name, voices, run,
                f.Rtf(), f.mMeanMs, f.mP999Ms, f.mWorstMs, 100 * f.mMeanMs / kPeriodMs,
                100 * f.mWorstMs / kPeriodMs);
}

struct Comparison {
    std::string mName;
    u32 mVoices;
    EngineRun mEngine;
    Figures mBare;
    size_t mDiffering;
};

void PrintRatios(const std::vector<Comparison>& list)
{
    std::printf("\nengine / bare loop (below 1: the engine is faster)\n");
    std::printf("%-12s %6s %8s %9s %9s %9s %7s %7s %8s %10s\n", "set", "voices", "RTF", "mean",
                "p99.9", "worst", "steps", "batched", "modules", "differing");
    for (const Comparison& c : list) {
        const Figures& e = c.mEngine.mFigures;
        const Figures& b = c.mBare;
        auto ratio = [](double x, double y) { return y > 0 ? x / y : 0.0; };
        std::printf("%-12s %6u %8.2f %9.2f %9.2f %9.2f %7u %7u %8u %10zu\n", c.mName.c_str(),
                    c.mVoices, ratio(e.Rtf(), b.Rtf()), ratio(e.mMeanMs, b.mMeanMs),
                    ratio(e.mP999Ms, b.mP999Ms), ratio(e.mWorstMs, b.mWorstMs), c.mEngine.mSteps,
                    c.mEngine.mBatched, c.mEngine.mModules, c.mDiffering);
    }
}

// ---- Arguments ------------------------------------------------------------------------------

bool ParseNotes(const char* text, std::vector<NoteEvent>& out)
{
    const char* p = text;
    const char* end = text + std::strlen(text);
    while (p < end) {
        double t = 0;
        int key = 0, velocity = 0;
        auto r1 = std::from_chars(p, end, t);
        if (r1.ec != std::errc() || r1.ptr >= end || *r1.ptr != ':')
            return false;
        auto r2 = std::from_chars(r1.ptr + 1, end, key);
        if (r2.ec != std::errc() || r2.ptr >= end || *r2.ptr != ':')
            return false;
        auto r3 = std::from_chars(r2.ptr + 1, end, velocity);
        if (r3.ec != std::errc() || t < 0 || key < 0 || key > 127 || velocity < 0 ||
            velocity > 127)
            return false;
        out.push_back({u64(t * kRate), u8(key), u8(velocity)});
        p = r3.ptr;
        if (p < end && *p == ',')
            p++;
        else if (p < end)
            return false;
    }
    std::stable_sort(out.begin(), out.end(),
                     [](const NoteEvent& a, const NoteEvent& b) { return a.mFrame < b.mFrame; });
    return true;
}

int Usage()
{
    std::fprintf(stderr,
                 "usage: SimEngineBench [--set FILE [--notes LIST]] [--seconds S]\n"
                 "                      [--kernels baseline|avx2|avx512] [--only peers|150]\n"
                 "  LIST: seconds:key:velocity,... (velocity 0 releases)\n");
    return 2;
}

bool ParseKernels(const char* name, u32& level)
{
    const struct {
        const char* mName;
        u32 mLevel;
    } names[] = {{"baseline", kDspKernelsBaseline}, {"avx2", kDspKernelsAvx2},
                 {"avx512", kDspKernelsAvx512}};
    for (const auto& n : names) {
        if (!std::strcmp(name, n.mName)) {
            level = n.mLevel;
            return true;
        }
    }
    return false;
}

}  // namespace

int main(int argc, char** argv)
{
    const char* setPath = nullptr;
    const char* notes = nullptr;
    const char* only = nullptr;
    double seconds = 30;
    for (int i = 1; i < argc; i++) {
        u32 level = 0;
        if (!std::strcmp(argv[i], "--set") && i + 1 < argc) {
            setPath = argv[++i];
        } else if (!std::strcmp(argv[i], "--notes") && i + 1 < argc) {
            notes = argv[++i];
        } else if (!std::strcmp(argv[i], "--only") && i + 1 < argc) {
            only = argv[++i];
        } else if (!std::strcmp(argv[i], "--kernels") && i + 1 < argc &&
                   ParseKernels(argv[i + 1], level)) {
            SetDspKernelLevel(level);
            i++;
        } else if (!std::strcmp(argv[i], "--seconds") && i + 1 < argc) {
            const char* s = argv[++i];
            if (std::from_chars(s, s + std::strlen(s), seconds).ec != std::errc() || seconds <= 0)
                return Usage();
        } else {
            return Usage();
        }
    }
    PlatformCoreApp app(argc, argv);
    if (!app.IsValid())
        return 1;
    RegisterDocumentRecordClasses();
    std::printf("kernels: %s (the processor runs up to %s); %.0f s of audio per run\n",
                CurrentDspKernels().mName, DspKernelSet(DspKernelLevelSupported()).mName,
                seconds);

    if (setPath) {
        CRecordRoot holder(NewDsgnRecord());
        LBufForkStream stream(LPosixPath(setPath), 0);
        if (stream.HasError() || ReadRecordRoot(stream, holder) != kRecordReadComplete) {
            std::fprintf(stderr, "%s could not be read as a set file.\n", setPath);
            return 1;
        }
        const CRecord* set = GetSubRecord(holder.Root(), kDsgnSet);
        std::vector<NoteEvent> events;
        if (notes && !ParseNotes(notes, events))
            return Usage();
        if (!notes) {
            const u8 crds = GetU8Field(GetSubRecord(set, kSetConfig), kConfigGraphs);
            events = SimChordPattern(crds < 2 ? 4 : 8, seconds);
        }
        PrintHeader();
        const EngineRun r = RunEngine(set, events, seconds, nullptr);
        PrintFigures(setPath, r.mGraphs * 4, "engine", r.mFigures);
        return r.mFigures.mOk ? 0 : 1;
    }

    struct Measured {
        const char* mName;
        const char* mKey;  // of --only
        u32 mParts;        // 0: the peers' chain
    } const sets[] = {{"peers' chain", "peers", 0}, {"150 parts", "150", 150}};
    PrintHeader();
    std::vector<Comparison> comparisons;
    for (const Measured& m : sets) {
        if (only && std::strcmp(only, m.mKey))
            continue;
        for (u32 graphs = 1; graphs <= 2; graphs++) {
            testset::TestSet set;
            if (m.mParts == 0)
                BuildPeersChain(set, graphs);
            else
                BuildChainSet(set, m.mParts, graphs);
            const std::vector<NoteEvent> events = SimChordPattern(graphs * 4, seconds);
            std::vector<i32> engineSamples, bareSamples;
            Comparison c{m.mName, graphs * 4, RunEngine(set.Set(), events, seconds, &engineSamples),
                         RunBare(set.Set(), m.mParts, graphs, events, seconds, bareSamples), 0};
            c.mDiffering = CountDiffering(engineSamples, bareSamples);
            PrintFigures(m.mName, c.mVoices, "engine", c.mEngine.mFigures);
            PrintFigures(m.mName, c.mVoices, "bare", c.mBare);
            comparisons.push_back(std::move(c));
        }
    }
    PrintRatios(comparisons);
    return 0;
}
