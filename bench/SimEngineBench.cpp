// The simulator engine rendering offline: generated sets of 10, 50 and 150 parts (keyboard ->
// oscillator -> four-pole ladder -> amplifier with envelope, LFO and mixer chains) at 4 and 8
// voices, 60 seconds of audio each, through the null audio output as fast as it can pull.
// Prints the real-time factor (seconds of audio per second spent rendering) and the worst and
// mean time of a 512-frame block (at 44100 Hz a block must take under 11.6 ms).
//
// For the 10- and 150-part sets a bare loop renders the same audio as a reference: the
// modules' formulas written out by hand in evaluation order over plain arrays of lane vectors,
// without the engine (no virtual calls, no ports, no graph). Its time per block is printed
// beside the engine's with the ratio, and its samples are compared with the engine's (they
// must be equal, else the reference no longer does the modules' arithmetic).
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
#include "document/SetEditing.h"
#include "document/SiNumber.h"
#include "foundation/LBufForkStream.h"
#include "foundation/LRandom.h"
#include "foundation/LStr.h"
#include "platform/PlatformAudioOutput.h"
#include "platform/PlatformCoreApp.h"
#include "platform/PlatformDenormals.h"
#include "platform/PlatformNullAudioOutput.h"
#include "simulator/CAudioSink.h"
#include "simulator/CSimEngine.h"
#include "simulator/CVoiceAllocator.h"
#include "simulator/Exp2x4.h"
#include "simulator/VcoTaps.h"
#include "simulator/VcoWavetable.h"
#include "tests/support/ForwardingAudioOutput.h"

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
class TimedOutput final : public ForwardingAudioOutput {
public:
    // stats: not owned; outlives the output (which the engine's sink deletes when it closes).
    // kept: null, or where the samples played are appended (reserved here, not owned).
    TimedOutput(u64 frames, const std::vector<NoteEvent>* events, BlockStats* stats,
                std::vector<i32>* kept)
        : ForwardingAudioOutput(new PlatformNullAudioOutput(Options(frames))),
          mFrameLimit(frames),
          mEvents(events),
          mStats(stats),
          mKept(kept)
    {
        if (mKept) {
            mKept->clear();
            mKept->reserve(size_t(frames));
        }
        mStats->mSeconds.clear();
        mStats->mSeconds.reserve(size_t(frames / kBlockFrames + 2));
        mStats->mTotal = 0;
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
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        mStats->mTotal += s;
        if (mStats->mSeconds.size() < mStats->mSeconds.capacity())
            mStats->mSeconds.push_back(s);  // no allocation: reserved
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
    BlockStats* mStats;                     // not owned
    std::vector<i32>* mKept;                // not owned; may be null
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
    std::vector<i32>* mKept = nullptr;  // not owned
    TimedOutput* mLast = nullptr;  // owned by the engine's sink; gone once it stopped

    static PlatformAudioOutput* Make(void* self)
    {
        auto* f = static_cast<Factory*>(self);
        auto* out = new TimedOutput(f->mFrames, f->mEvents, &f->mStats, f->mKept);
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

// ---- The bare-loop reference ----------------------------------------------------------------

// The arithmetic of the generated sets' modules, written out as the modules do it (the same
// helpers, the same order of operations, so the samples come out equal), over plain arrays of
// lane vectors: what the engine's per-sample work costs without modules, ports and dispatch.
// Only what the generated sets use: free-running oscillators, no feedback loops.

// LFO0 (one state for both graphs, stepped once per frame).
struct BareLfo {
    f32 mRate;  // Hz, lane 0 of the input
    f32 mDuty;
    f32 mPhase = 0.0f;
    LRandom mRandom{1};
    CDspVec mTri{}, mRect{}, mRnd{};

    void Step()
    {
        f32 ph = f32(f64(mPhase) + f64(mRate) * 2.2675736961451248e-05);
        if (!(ph >= 0.0f && ph <= 1.0f)) {
            ph -= std::floor(ph);
            if (!(ph >= 0.0f && ph <= 1.0f))
                ph = 0.0f;
            mRnd = Splat(f32(f64(i32(mRandom.Next())) * 4.656612873077393e-10));
        }
        if (mDuty > ph) {
            mTri = Splat(2.0f * ph / mDuty - 1.0f);
            mRect = Splat(1.0f);
        } else {
            mTri = Splat(1.0f - 2.0f * (ph - mDuty) / (1.0f - mDuty));
            mRect = Splat(-1.0f);
        }
        mPhase = ph;
    }
};

// VCO0 running free: one tick, the phase advanced, the AUDIO output returned.
inline CDspVec BareVco(CDspVec& phaseState, CDspVec cv, CDspVec pw, CDspVec waveIn, const u8* table)
{
    const CDspVec zero = Zero();
    const CDspVec half = Splat(0.5f);
    const CDspVec one = Splat(1.0f);
    const CDspVec f = (Exp2x4(cv - Splat(0.75f)) * Splat(440.0f)) * Splat(2.2675737e-05f);
    const CDspVec phase = phaseState;
    const CDspVec d = Max(Splat(9.39713f) - cv, zero);
    const CDspIVec levelI = TruncToInt(Min(d, Splat(12.0f)));
    const CDspVec level = ToFloat(levelI);
    const CDspVec n = Pow2Int(levelI);
    const CDspVec h = ToFloat(TruncToInt(n * half));
    const CDspVec wave = ToFloat(RoundToInt(Clamp(waveIn, zero, Splat(2.0f))));
    const CDspMask isPulse = wave == Splat(2.0f);
    const CDspMask isSaw = wave == one;
    const CDspVec e = Clamp(Abs(pw - half), zero, half) * Splat(256.0f);
    const CDspVec p = Min(ToFloat(TruncToInt(e)), Splat(127.0f));
    const CDspVec pf = e - p;
    const CDspMask late = isPulse & (pw >= half);
    const CDspVec q0 = Select(late, Abs(phase - half), phase);
    const CDspMask secondHalf = q0 >= half;
    const CDspVec q = Clamp(Select(secondHalf, one - q0, q0), zero, half);
    const CDspVec nq = n * q;
    const CDspVec pos = Min(ToFloat(TruncToInt(nq)), Max(h - one, zero));
    const CDspVec t = nq - pos;
    const CDspVec block = Select(isPulse, Splat(f32(kVcoPulseBlock)) + p, wave);
    const CDspVec entry = block * Splat(f32(kVcoBlockEntries)) + h + pos;
    alignas(16) i32 offset[4];
    StoreI(TruncToInt(entry * Splat(f32(kVcoEntryBytes))), offset);
    CVcoTaps wide{}, pulseP{}, pulseQ{};
    ReadVcoTaps(table, offset, !AllLanes(isPulse), AnyLane(isPulse), wide, pulseP, pulseQ);
    const CDspVec x0 = Select(isPulse, Lerp(pulseP.mX0, pulseQ.mX0, pf), wide.mX0);
    const CDspVec x1 = Select(isPulse, Lerp(pulseP.mX1, pulseQ.mX1, pf), wide.mX1);
    const CDspVec y0 = Select(isPulse, Lerp(pulseP.mY0, pulseQ.mY0, pf), wide.mY0);
    const CDspVec y1 = Select(isPulse, Lerp(pulseP.mY1, pulseQ.mY1, pf), wide.mY1);
    const CDspVec x = Lerp(x0, x1, t);
    const CDspVec y = Lerp(y0, y1, t);
    const CDspVec c = Max(one - (d - level), zero);
    CDspVec v = c * (y - x) + x;
    v = Select((isSaw & secondHalf) | late, -v, v);
    const CDspVec next = phase + f;
    const CDspVec wrapped = next - Trunc(next);
    phaseState = Select(Abs(wrapped) < one, wrapped, zero);
    return v;
}

// One chain of one graph: pitch mixer, oscillator, envelope, ladder and amplifier, with the
// input constants (pitch levels, PW, WAVE, A, D, S, R, RESO) and the state.
struct BareChain {
    CDspVec mPitchM0, mPitchM1;  // levels of the keyboard CV and of the LFO
    CDspVec mPw, mWave;
    CDspVec mA, mD, mS, mR, mK;
    CDspVec mReso;
    CDspVec mLevel;              // in the output mixer
    CDspVec mPhase{};
    CDspVec mEnv{}, mAttackDone{};
    CDspVec mS1{}, mS2{}, mS3{}, mS4{};
    f32 mDither = 0.001f;
    u32 mLfo;                    // index of its LFO
};

struct BareLpf {
    CDspVec mR, mK;
    CDspVec mY{};
};

struct BareGraph {
    std::vector<BareChain> mChains;
    std::vector<BareLpf> mLpfs;
    CDspVec mPitch{}, mGate{};  // the keyboard vectors the chains read
};

class BareRender {
public:
    // set: a set GenerateSet made with (parts, graphs).
    BareRender(const CRecord* set, u32 parts, u32 graphs) : mTable(VcoWavetable())
    {
        const u32 chains = parts < 9 ? 1 : (parts - 3) / 6;
        const u32 lpfs = parts > 3 + 6 * chains ? parts - 3 - 6 * chains : 0;
        auto in = [&](u32 part, u32 i) {
            return PartInputValue(GetListItem(set, kSetParts, part), i);
        };
        mGraphs.resize(graphs);
        for (BareGraph& g : mGraphs) {
            for (u32 f = 0; f < lpfs; f++) {
                BareLpf l;
                l.mR = Splat(in(3 + f, 1));
                l.mK = Splat(ParseSiNumber("100n") * 44100.0f);
                g.mLpfs.push_back(l);
            }
            for (u32 c = 0; c < chains; c++) {
                const u32 first = 3 + lpfs + 6 * c;  // LFO, pitch mixer, VCO, ENV, VLF, VCA
                BareChain ch;
                ch.mPitchM0 = Splat(in(first + 1, 1));
                ch.mPitchM1 = Splat(in(first + 1, 3));
                ch.mPw = Splat(in(first + 2, 2));
                ch.mWave = Splat(in(first + 2, 3));
                ch.mA = Splat(in(first + 3, 1));
                ch.mD = Splat(in(first + 3, 2));
                ch.mS = Splat(in(first + 3, 3));
                ch.mR = Splat(in(first + 3, 4));
                ch.mK = Splat(0.441f);  // the envelope's default 10 uF
                ch.mReso = Splat(in(first + 4, 2));
                ch.mLevel = Splat(in(2, 2 * c + 1));
                ch.mLfo = c;
                g.mChains.push_back(ch);
            }
        }
        for (u32 c = 0; c < chains; c++) {
            const u32 first = 3 + lpfs + 6 * c;
            BareLfo lfo;
            lfo.mRate = in(first, 0);
            lfo.mDuty = in(first, 1);
            mLfos.push_back(lfo);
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
        BareLfo* lfos = mLfos.data();
        const size_t lfoCount = mLfos.size();
        BareGraph* graphs = mGraphs.data();
        const size_t graphCount = mGraphs.size();
        for (u32 frame = 0; frame < frames; frame++) {
            for (size_t i = 0; i < lfoCount; i++)
                lfos[i].Step();
            CDspVec sum{};
            for (size_t gi = 0; gi < graphCount; gi++) {
                const CDspVec out = Finite(Tick(graphs[gi], lfos));
                sum = gi == 0 ? out : sum + out;
            }
            samples[frame] = LaneSumToSample(sum);
        }
    }

private:
    static CDspVec Finite(const CDspVec& x)
    {
        return Select(Abs(x) <= Splat(3.4028234663852886e38f), x, Zero());
    }

    CDspVec Tick(BareGraph& g, const BareLfo* lfos) const
    {
        const CDspVec zero = Zero();
        const CDspVec one = Splat(1.0f);
        CDspVec mix = Zero();
        for (BareChain& c : g.mChains) {
            // MIX0: (0 + CV x m0) + TRI x m1.
            const CDspVec pitch = (Zero() + g.mPitch * c.mPitchM0) + lfos[c.mLfo].mTri * c.mPitchM1;
            const CDspVec audio = BareVco(c.mPhase, pitch, c.mPw, c.mWave, mTable);

            // ENV0.
            const CDspVec y = c.mEnv;
            const CDspMask gate = g.mGate > zero;
            const CDspMask attack = gate & (c.mAttackDone < one);
            const CDspVec target = Select(attack, Splat(1.6f), Select(gate, c.mS, zero));
            const CDspVec resistance = Select(attack, c.mA, Select(gate, c.mD, c.mR));
            const CDspVec env = Min((one / (resistance * c.mK + one)) * (target - y) + y, one);
            c.mEnv = env;
            c.mAttackDone = Select(gate, Select(env >= one, one, c.mAttackDone), zero);

            // VLF0 with its CV from the envelope.
            const CDspVec g0 = Exp2x4(env - Splat(0.75f));
            const CDspVec gk = Min(g0 / (g0 + Splat(63.806664f)), Splat(0.758547f));
            const CDspVec dither = Splat(c.mDither);
            const CDspVec lo = Splat(-1.0f);
            const CDspVec hi = Splat(1.0f);
            CDspVec s1 = c.mS1, s2 = c.mS2, s3 = c.mS3, s4 = c.mS4;
            for (u32 step = 0; step < 4; step++) {
                const CDspVec fb = Clamp(c.mReso * (s4 + dither), lo, hi);
                s1 = ((audio - fb) - s1) * gk + s1;
                s2 = (s1 - s2) * gk + s2;
                s3 = (s2 - s3) * gk + s3;
                s4 = (s3 - s4) * gk + s4;
            }
            c.mS1 = s1;
            c.mS2 = s2;
            c.mS3 = s3;
            c.mS4 = s4;
            c.mDither = -c.mDither;

            // VCA0 on the 4POLE output, then its pair of the output MIX0.
            const CDspVec vca = ((env * env) * env) * s4;
            mix = mix + vca * c.mLevel;
        }
        CDspVec x = mix;
        for (BareLpf& l : g.mLpfs) {
            l.mY = (x - l.mY) / (l.mR * l.mK + Splat(1.0f)) + l.mY;
            x = l.mY;
        }
        return x;
    }

    const u8* mTable;  // not owned: the shared wavetable
    std::vector<BareLfo> mLfos;
    std::vector<BareGraph> mGraphs;
    CVoiceAllocator mVoices;
};

struct BareResult {
    double mRenderSeconds = 0;
    double mWorstMs = 0;
    double mMeanUs = 0;
    size_t mBlocks = 0;
    std::vector<i32> mSamples;
};

// The bare loop over the same frames and notes as Run: notes at the start of the first block
// at or after their time, 512-frame blocks, the last one shorter.
BareResult RunBare(const CRecord* set, u32 parts, u32 graphs,
                   const std::vector<NoteEvent>& events, double seconds)
{
    BareResult r;
    BareRender render(set, parts, graphs);
    const u64 frames = u64(seconds * kRate);
    r.mSamples.resize(size_t(frames));
    size_t next = 0;
    for (u64 at = 0; at < frames; at += kBlockFrames) {
        while (next < events.size() && events[next].mFrame <= at)
            render.Play(events[next++]);
        const u32 n = u32(std::min<u64>(kBlockFrames, frames - at));
        const auto t0 = std::chrono::steady_clock::now();
        render.Block(r.mSamples.data() + at, n);
        const double s =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        r.mRenderSeconds += s;
        r.mWorstMs = std::max(r.mWorstMs, s * 1e3);
        r.mBlocks++;
    }
    r.mMeanUs = r.mBlocks ? r.mRenderSeconds / double(r.mBlocks) * 1e6 : 0;
    return r;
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

// kept: null, or where the engine's samples go.
Result Run(const CRecord* set, const std::vector<NoteEvent>& events, double seconds,
           std::vector<i32>* kept = nullptr)
{
    Result r;
    Factory factory;
    factory.mFrames = u64(seconds * kRate);
    factory.mEvents = &events;
    factory.mKept = kept;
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

// One set rendered by the engine and by the bare loop.
struct Comparison {
    std::string mName;
    u32 mVoices;
    Result mEngine;
    BareResult mBare;
    size_t mDiffering;  // samples that are not equal (a missing one counts)
};

size_t CountDiffering(const std::vector<i32>& a, const std::vector<i32>& b)
{
    size_t n = a.size() > b.size() ? a.size() - b.size() : b.size() - a.size();
    for (size_t i = 0; i < a.size() && i < b.size(); i++)
        n += a[i] != b[i];
    return n;
}

void PrintComparisons(const std::vector<Comparison>& list)
{
    std::printf("\nengine against the bare loop (mean and worst time of a 512-frame block)\n");
    std::printf("%-14s %6s %10s %10s %7s %10s %10s %8s %8s %10s\n", "set", "voices",
                "engine ms", "bare ms", "ratio", "eng worst", "bare worst", "eng RTF",
                "bare RTF", "differing");
    for (const Comparison& c : list) {
        const double engineMs = c.mEngine.mMeanUs / 1e3;
        const double bareMs = c.mBare.mMeanUs / 1e3;
        std::printf("%-14s %6u %10.3f %10.3f %7.2f %10.3f %10.3f %8.1f %8.1f %10zu\n",
                    c.mName.c_str(), c.mVoices, engineMs, bareMs,
                    bareMs > 0 ? engineMs / bareMs : 0.0, c.mEngine.mWorstMs, c.mBare.mWorstMs,
                    c.mEngine.mAudioSeconds / c.mEngine.mRenderSeconds,
                    c.mEngine.mAudioSeconds / c.mBare.mRenderSeconds, c.mDiffering);
    }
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
    std::vector<Comparison> comparisons;
    for (u32 graphs = 1; graphs <= 2; graphs++) {
        for (u32 parts : sizes) {
            CRecordRoot holder(NewRecord(FindRecordClass(kFamilyYTVX, kKindTVXS)));
            GenerateSet(holder.Root(), parts, graphs);
            const std::string name = std::to_string(parts) + " parts";
            const std::vector<NoteEvent> events = ChordPattern(graphs * 4, seconds);
            const bool compare = parts != 50;
            std::vector<i32> engineSamples;
            const Result r =
                Run(holder.Root(), events, seconds, compare ? &engineSamples : nullptr);
            Print(name.c_str(), r);
            if (compare && r.mOk) {
                Comparison c{name, graphs * 4, r,
                             RunBare(holder.Root(), parts, graphs, events, seconds), 0};
                c.mDiffering = CountDiffering(engineSamples, c.mBare.mSamples);
                comparisons.push_back(std::move(c));
            }
        }
    }
    PrintComparisons(comparisons);
    return 0;
}
