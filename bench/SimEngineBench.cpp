// The simulator engine rendering offline: generated sets of 10, 50 and 150 parts (keyboard ->
// oscillator -> four-pole ladder -> amplifier with envelope, LFO and mixer chains) at 4 and 8
// voices, 60 seconds of audio each, through the null audio output as fast as it can pull.
// Prints the real-time factor (seconds of audio per second spent rendering) and the worst and
// mean time of a 512-frame block (at 44100 Hz a block must take under 11.6 ms).
//
//   SimEngineBench                                   the generated sets
//   SimEngineBench --set FILE [--notes LIST] [--seconds S]
//
// A set file is a saved document (its set is rendered with the graph count it holds). LIST is
// comma-separated events "seconds:key:velocity", velocity 0 releasing the key, e.g.
// "0:60:100,0:64:100,1.5:60:0"; without it the generated chord pattern plays. Notes take
// effect at the start of the first block at or after their time.

#include "document/CDsgnRecord.h"
#include "document/CParamRecords.h"
#include "document/CRecord.h"
#include "document/CRecordReader.h"
#include "document/CRecordRoot.h"
#include "document/CSetRecords.h"
#include "document/Params.h"
#include "document/PartTypes.h"
#include "document/RecordClasses.h"
#include "foundation/LBufForkStream.h"
#include "foundation/LStr.h"
#include "platform/PlatformAudioOutput.h"
#include "platform/PlatformCoreApp.h"
#include "platform/PlatformNullAudioOutput.h"
#include "simulator/CSimEngine.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <mutex>
#include <string>
#include <vector>

namespace {

constexpr u32 kRate = 44100;
constexpr u32 kBlockFrames = 512;

struct NoteEvent {
    u64 mFrame;
    u8 mKey;
    u8 mVelocity;  // 0: release
};

// The block times of one run; sized before the output starts, written by its render thread.
struct BlockStats {
    std::vector<double> mSeconds;
    double mTotal = 0;
};

// ---- The output: a null output pulled as fast as possible, timing every block --------------

// Between blocks, when a note event is due, the render thread stops and lets the main thread
// play it (the engine takes notes on the main thread); that wait is not part of any block.
class TimedOutput final : public PlatformAudioOutput {
public:
    // stats: not owned; outlives the output (which the engine's sink deletes when it closes).
    TimedOutput(u64 frames, const std::vector<NoteEvent>* events, BlockStats* stats)
        : mFrameLimit(frames), mInner(Options(frames)), mEvents(events), mStats(stats)
    {
        mStats->mSeconds.clear();
        mStats->mSeconds.reserve(size_t(frames / kBlockFrames + 2));
        mStats->mTotal = 0;
    }

    PlatformAudioResult Open(const PlatformAudioStreamSpec& spec, PlatformAudioRenderFn render,
                             void* context) override
    {
        mRender = render;
        mContext = context;
        return mInner.Open(spec, &Render, this);
    }
    PlatformAudioResult Start() override { return mInner.Start(); }
    void Stop() override
    {
        {
            std::lock_guard<std::mutex> lock(mMutex);
            mStopping = true;
        }
        mChanged.notify_all();
        mInner.Stop();
    }
    void Close() override { mInner.Close(); }
    bool IsOpen() const override { return mInner.IsOpen(); }
    bool IsPlaying() const override { return mInner.IsPlaying(); }
    uint32_t SampleRate() const override { return mInner.SampleRate(); }
    uint32_t Channels() const override { return mInner.Channels(); }
    uint32_t MaxFrames() const override { return mInner.MaxFrames(); }
    const char* DeviceName() const override { return mInner.DeviceName(); }
    const char* ErrorText() const override { return mInner.ErrorText(); }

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

    static bool Render(void* self, int32_t* samples, uint32_t frames)
    {
        return static_cast<TimedOutput*>(self)->RenderBlock(samples, frames);
    }

    bool RenderBlock(int32_t* samples, uint32_t frames)
    {
        if (mNext < mEvents->size() && (*mEvents)[mNext].mFrame <= mPulled) {
            std::unique_lock<std::mutex> lock(mMutex);
            mWaiting = true;
            mChanged.notify_all();
            mChanged.wait(lock, [&] { return !mWaiting || mStopping; });
        }
        const auto t0 = std::chrono::steady_clock::now();
        const bool ok = mRender(mContext, samples, frames);
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        mStats->mTotal += s;
        if (mStats->mSeconds.size() < mStats->mSeconds.capacity())
            mStats->mSeconds.push_back(s);  // no allocation: reserved
        mPulled += frames;
        if (mPulled >= mFrameLimit) {
            std::lock_guard<std::mutex> lock(mMutex);
            mFinished = true;
            mChanged.notify_all();
        }
        return ok;
    }

    const u64 mFrameLimit;
    PlatformNullAudioOutput mInner;
    const std::vector<NoteEvent>* mEvents;  // not owned
    BlockStats* mStats;                     // not owned
    PlatformAudioRenderFn mRender = nullptr;
    void* mContext = nullptr;  // not owned
    u64 mPulled = 0;           // render thread; read by Serve while the render thread waits
    size_t mNext = 0;          // the next event; the same
    std::mutex mMutex;
    std::condition_variable mChanged;
    bool mWaiting = false;
    bool mFinished = false;
    bool mStopping = false;
};

struct Factory {
    u64 mFrames = 0;
    const std::vector<NoteEvent>* mEvents = nullptr;
    BlockStats mStats;
    TimedOutput* mLast = nullptr;  // owned by the engine's sink; gone once it stopped

    static PlatformAudioOutput* Make(void* self)
    {
        auto* f = static_cast<Factory*>(self);
        auto* out = new TimedOutput(f->mFrames, f->mEvents, &f->mStats);
        f->mLast = out;
        return out;
    }
};

// ---- Generated sets -------------------------------------------------------------------------

class SetBuilder {
public:
    explicit SetBuilder(CRecord* set) : mSet(set) {}

    u32 Part(u32 type, std::initializer_list<const char*> inputs,
             std::initializer_list<std::pair<const char*, std::string>> params = {})
    {
        CRecord* part = NewRecord(FindRecordClass(kFamilyYTVX, kKindPART));
        const u32 id = ++mLastId;
        SetU32Field(part, nullptr, kPartId, id, false);
        SetU32Field(part, nullptr, kPartType, type, false);
        std::vector<LStr> texts;
        for (const char* t : inputs)
            texts.emplace_back(t);
        SetArrayField(part, nullptr, kPartInputs, texts.data(), u32(texts.size()), false);
        if (params.size()) {
            CRecord* list = NewParamsRecord();
            for (const auto& [name, value] : params)
                SetParam(list, nullptr, name, LStr(value.c_str()));
            SetSubRecord(part, nullptr, kPartParams, list);
        }
        InsertListRecord(mSet, nullptr, kSetParts, GetListCount(mSet, kSetParts), part);
        return id;
    }
    void Wire(u32 srcp, u32 srco, u32 dstp, u32 dsti)
    {
        CRecord* c = NewRecord(FindRecordClass(kFamilyYTVX, kKindCONN));
        SetU32Field(c, nullptr, kConnSrcPart, srcp, false);
        SetU8Field(c, nullptr, kConnSrcOutput, u8(srco), false);
        SetU32Field(c, nullptr, kConnDstPart, dstp, false);
        SetU8Field(c, nullptr, kConnDstInput, u8(dsti), false);
        InsertListRecord(mSet, nullptr, kSetConnections, GetListCount(mSet, kSetConnections), c);
    }

private:
    CRecord* mSet;  // not owned
    u32 mLastId = 0;
};

// parts parts: a keyboard, an output mixer and the output, chains of six (LFO, pitch mixer,
// oscillator, envelope, ladder, amplifier) into the mixer, the rest low-passes after it.
void GenerateSet(CRecord* set, u32 parts, u32 graphs)
{
    SetU8Field(GetSubRecord(set, kSetConfig), nullptr, kConfigGraphs, u8(graphs), false);
    SetBuilder b(set);
    const u32 chains = parts < 9 ? 1 : (parts - 3) / 6;
    const u32 out = b.Part(kPartTypeOUT0, {"0"});
    const u32 kbd = b.Part(kPartTypeKBD0, {});
    const u32 mix = b.Part(kPartTypeMIX0, {}, {{"ins", std::to_string(chains)}});
    u32 last = mix;
    for (u32 f = 3 + 6 * chains; f < parts; f++) {
        const u32 lpf = b.Part(kPartTypeLPF0, {"0", "2.2k"}, {{"cap", "100n"}});
        b.Wire(last, 0, lpf, 0);
        last = lpf;
    }
    b.Wire(last, 0, out, 0);
    for (u32 c = 0; c < chains; c++) {
        const std::string rate = std::to_string(0.3 + 0.17 * c);
        const u32 lfo = b.Part(kPartTypeLFO0, {rate.c_str(), "0.5"});
        const u32 pitch = b.Part(kPartTypeMIX0, {"0", "1", "0", "0.02"}, {{"ins", "2"}});
        const u32 vco = b.Part(kPartTypeVCO0, {"0", "0", "0.4", c % 3 == 2 ? "2" : "1"});
        const u32 env = b.Part(kPartTypeENV0, {"0", "4.7k", "47k", "0.6", "100k"});
        const u32 vlf = b.Part(kPartTypeVLF0, {"0", "0.3", "1.8"});
        const u32 vca = b.Part(kPartTypeVCA0, {"0", "0"});
        b.Wire(kbd, 0, pitch, 0);
        b.Wire(lfo, 0, pitch, 2);
        b.Wire(pitch, 0, vco, 1);
        b.Wire(kbd, 1, env, 0);
        b.Wire(vco, 1, vlf, 0);
        b.Wire(env, 0, vlf, 1);
        b.Wire(vlf, 3, vca, 0);
        b.Wire(env, 0, vca, 1);
        b.Wire(vca, 0, mix, 2 * c);
    }
    // Each chain's level in the output mixer.
    CRecord* mixer = GetListItem(set, kSetParts, 2);
    std::vector<LStr> levels;
    const std::string level = std::to_string(0.5 / chains);
    for (u32 c = 0; c < chains; c++) {
        levels.emplace_back("0");
        levels.emplace_back(level.c_str());
    }
    SetArrayField(mixer, nullptr, kPartInputs, levels.data(), u32(levels.size()), false);
}

// A chord of `voices` keys every half second, the previous one released first.
std::vector<NoteEvent> ChordPattern(u32 voices, double seconds)
{
    std::vector<NoteEvent> events;
    std::vector<u8> held;
    u32 step = 0;
    for (double t = 0; t < seconds; t += 0.5, step++) {
        const u64 frame = u64(t * kRate);
        for (u8 key : held)
            events.push_back({frame, key, 0});
        held.clear();
        const u8 root = u8(36 + (step * 7) % 24);
        for (u32 v = 0; v < voices; v++) {
            const u8 key = u8(root + v * 4 + (v / 3));
            held.push_back(key);
            events.push_back({frame, key, u8(60 + (v * 9) % 60)});
        }
    }
    return events;
}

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

struct Result {
    bool mOk = false;
    double mAudioSeconds = 0;
    double mRenderSeconds = 0;
    double mCpuSeconds = 0;
    double mWorstMs = 0;
    double mP999Ms = 0;
    double mP99Ms = 0;
    double mMeanUs = 0;
    double mRebuildMs = 0;
    CSimLoad mLoad{};
    u32 mGraphs = 0;
};

Result Run(const CRecord* set, const std::vector<NoteEvent>& events, double seconds)
{
    Result r;
    Factory factory;
    factory.mFrames = u64(seconds * kRate);
    factory.mEvents = &events;
    PlatformSetAudioOutputFactory(&Factory::Make, &factory);
    {
        CSimEngine engine;
        const auto b0 = std::chrono::steady_clock::now();
        engine.Rebuild(set);
        r.mRebuildMs =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - b0).count();
        r.mLoad = engine.GetLoad();
        r.mGraphs = engine.GraphCount();
        const std::clock_t c0 = std::clock();
        if (!engine.Start()) {
            std::fprintf(stderr, "The engine did not start: %s\n", engine.SinkErrorText());
            PlatformSetAudioOutputFactory(nullptr, nullptr);
            return r;
        }
        factory.mLast->Serve(engine);
        engine.Stop();
        r.mCpuSeconds = double(std::clock() - c0) / CLOCKS_PER_SEC;
        std::vector<double> times = factory.mStats.mSeconds;
        if (times.empty())
            return r;
        std::sort(times.begin(), times.end());
        r.mAudioSeconds = double(factory.mFrames) / kRate;
        r.mRenderSeconds = factory.mStats.mTotal;
        r.mWorstMs = times.back() * 1e3;
        r.mP999Ms = times[size_t(double(times.size() - 1) * 0.999)] * 1e3;
        r.mP99Ms = times[size_t(double(times.size() - 1) * 0.99)] * 1e3;
        r.mMeanUs = factory.mStats.mTotal / double(times.size()) * 1e6;
        r.mOk = true;
    }
    PlatformSetAudioOutputFactory(nullptr, nullptr);
    return r;
}

void PrintHeader()
{
    std::printf("%-14s %6s %7s %9s %7s %9s %9s %9s %9s %8s %8s %10s %8s\n", "set", "voices",
                "audio s", "render s", "RTF", "CPU s", "RTF(CPU)", "worst ms", "p99.9 ms",
                "p99 ms", "mean ms", "rebuild ms", "load %");
}

void Print(const char* name, const Result& r)
{
    if (!r.mOk) {
        std::printf("%-14s failed\n", name);
        return;
    }
    std::printf("%-14s %6u %7.1f %9.3f %7.1f %9.3f %9.1f %9.3f %9.3f %8.3f %8.3f %10.2f %8.0f\n",
                name, r.mGraphs * 4, r.mAudioSeconds, r.mRenderSeconds,
                r.mAudioSeconds / r.mRenderSeconds, r.mCpuSeconds,
                r.mCpuSeconds > 0 ? r.mAudioSeconds / r.mCpuSeconds : 0.0, r.mWorstMs, r.mP999Ms,
                r.mP99Ms, r.mMeanUs / 1e3, r.mRebuildMs, double(r.mLoad.mOrdered));
}

int Usage()
{
    std::fprintf(stderr,
                 "usage: SimEngineBench [--set FILE [--notes LIST]] [--seconds S]\n"
                 "  LIST: seconds:key:velocity,... (velocity 0 releases)\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    const char* setPath = nullptr;
    const char* notes = nullptr;
    double seconds = 60;
    for (int i = 1; i < argc; i++) {
        if (!std::strcmp(argv[i], "--set") && i + 1 < argc)
            setPath = argv[++i];
        else if (!std::strcmp(argv[i], "--notes") && i + 1 < argc)
            notes = argv[++i];
        else if (!std::strcmp(argv[i], "--seconds") && i + 1 < argc) {
            const char* s = argv[++i];
            if (std::from_chars(s, s + std::strlen(s), seconds).ec != std::errc() || seconds <= 0)
                return Usage();
        } else
            return Usage();
    }
    PlatformCoreApp app(argc, argv);
    if (!app.IsValid())
        return 1;
    RegisterDocumentRecordClasses();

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
            events = ChordPattern(crds < 2 ? 4 : 8, seconds);
        }
        PrintHeader();
        Print(setPath, Run(set, events, seconds));
        return 0;
    }

    PrintHeader();
    const u32 sizes[] = {10, 50, 150};
    for (u32 graphs = 1; graphs <= 2; graphs++) {
        for (u32 parts : sizes) {
            CRecordRoot holder(NewRecord(FindRecordClass(kFamilyYTVX, kKindTVXS)));
            GenerateSet(holder.Root(), parts, graphs);
            const std::string name = std::to_string(parts) + " parts";
            Print(name.c_str(), Run(holder.Root(), ChordPattern(graphs * 4, seconds), seconds));
        }
    }
    return 0;
}
