#pragma once

// The batch kernels (CDspBatch.h) on a sixteen-lane type Wide and an eight-lane type Narrow:
// each takes its modules in groups, four at a time in Wide and the last one or two in Narrow,
// gathers the group's input and state vectors into the quarters of the lane type (one module a
// quarter), runs the module's formula (DspFormulas.h) and scatters the results back. A group of
// three repeats its last module in the spare quarter, whose results are dropped.
//
// Included once by each kernel file, with its own types; every kernel is a template on them, so
// the
// files share no compiled code but the accessors of the shared headers they call (a port's
// Value, an array's Data and Count), which hold no vector instructions: whichever copy of those
// the linker keeps runs on every processor. Nothing else of the shared headers may be called
// here.

#include "simulator/CDspArithmetic.h"
#include "simulator/CDspBatch.h"
#include "simulator/CDspEnv.h"
#include "simulator/CDspRcFilters.h"
#include "simulator/CDspVca.h"
#include "simulator/CDspVclpf.h"
#include "simulator/CDspVco.h"
#include "simulator/DspFormulas.h"

namespace dspbatch {

// Names a lane type for the generic group functions.
template <class V>
struct Lanes {
    using Type = V;
};

// The modules of one group, one per quarter of V: n of them, the spare quarters repeating the
// last.
template <class V, class M>
struct Group {
    static constexpr u32 kSize = V::kLanes / 4;
    M* m[kSize];
    u32 n;

    Group(CDspModule* const* modules, u32 count) : n(count)
    {
        for (u32 j = 0; j < kSize; j++)
            m[j] = static_cast<M*>(modules[j < count ? j : count - 1]);
    }
    M* operator[](u32 j) const { return m[j]; }
};

// fn (Lanes<V>, group) for the modules in groups: of four in Wide while three or more are
// left, then the last one or two in Narrow.
template <class Wide, class Narrow, class M, class Fn>
inline void ForEachGroup(CDspModule* const* modules, u32 count, Fn fn)
{
    u32 i = 0;
    for (; count - i >= 3; i += 4)
        fn(Lanes<Wide>(), Group<Wide, M>(modules + i, count - i < 4 ? count - i : 4));
    if (i < count)
        fn(Lanes<Narrow>(), Group<Narrow, M>(modules + i, count - i));
}

// The vectors get (module) of the group's modules as the quarters of V.
template <class V, class M, class Get>
inline V Gather(const Group<V, M>& g, Get get)
{
    const CDspVec* quarter[Group<V, M>::kSize];
    for (u32 j = 0; j < Group<V, M>::kSize; j++)
        quarter[j] = &get(g[j]);
    return GatherQuarters<V>(quarter);
}

// The quarters of v into get (module) of the group's first n modules.
template <class V, class M, class Get>
inline void Scatter(const V& v, const Group<V, M>& g, Get get)
{
    CDspVec* quarter[Group<V, M>::kSize];
    for (u32 j = 0; j < Group<V, M>::kSize; j++)
        quarter[j] = &get(g[j]);
    ScatterQuarters(v, quarter, g.n);
}

}  // namespace dspbatch

// Each kernel's group function takes (Lanes<V>, group): V is Wide or Narrow.
#define TAVRIX_DSP_GROUP(M) \
    [](auto lanes, const dspbatch::Group<typename decltype(lanes)::Type, M>& g)
#define TAVRIX_DSP_LANES using V = typename decltype(lanes)::Type

template <class Wide, class Narrow>
struct CDspBatch {
    static void Vco(CDspModule* const* modules, u32 count)
    {
        using namespace dspbatch;
        ForEachGroup<Wide, Narrow, CDspVco>(modules, count, TAVRIX_DSP_GROUP(CDspVco) {
            TAVRIX_DSP_LANES;
            const u8 mode = g[0]->mSyncMode;  // the same in a batch
            const V zero = SplatAs<V>(0.0f);
            const V one = SplatAs<V>(1.0f);
            // A free-running oscillator reads nothing of its SYNC input.
            const bool sync = mode == kVcoSlave || mode == kVcoMaster;
            const CVcoInputs<V> in{
                Gather<V>(g, [](CDspVco* m) -> const CDspVec& { return m->mCv.Value(); }),
                Gather<V>(g, [](CDspVco* m) -> const CDspVec& { return m->mPw.Value(); }),
                Gather<V>(g, [](CDspVco* m) -> const CDspVec& { return m->mWave.Value(); }),
                sync ? Gather<V>(g, [](CDspVco* m) -> const CDspVec& { return m->mSync.Phase(); })
                     : zero,
                sync ? Gather<V>(g, [](CDspVco* m) -> const CDspVec& {
                    return m->mSync.Frequency();
                })
                     : one,
                sync ? Gather<V>(g, [](CDspVco* m) -> const CDspVec& { return m->mSync.Window(); })
                     : one};
            auto phaseOf = [](CDspVco* m) -> CDspVec& { return m->mPhase; };
            auto prevSyncOf = [](CDspVco* m) -> CDspVec& { return m->mPrevSync; };
            V phase = Gather<V>(g, phaseOf);
            V prevSync = mode == kVcoSlave ? Gather<V>(g, prevSyncOf) : zero;
            V syncOut[3];
            const V audio =
                VcoTick(in, mode, g[0]->mTable, g[0]->mWindow, phase, prevSync, syncOut);
            Scatter(audio, g, [](CDspVco* m) -> CDspVec& { return m->mAudio.mVector; });
            Scatter(phase, g, phaseOf);
            if (mode == kVcoSlave)
                Scatter(prevSync, g, prevSyncOf);
            if (mode == kVcoMaster) {
                Scatter(syncOut[0], g, [](CDspVco* m) -> CDspVec& { return m->mSyncOut.mVector; });
                Scatter(syncOut[1], g,
                        [](CDspVco* m) -> CDspVec& { return m->mSyncOut.mFrequency; });
                Scatter(syncOut[2], g, [](CDspVco* m) -> CDspVec& { return m->mSyncOut.mWindow; });
            }
        });
    }

    static void Vclpf(CDspModule* const* modules, u32 count)
    {
        using namespace dspbatch;
        ForEachGroup<Wide, Narrow, CDspVclpf>(modules, count, TAVRIX_DSP_GROUP(CDspVclpf) {
            TAVRIX_DSP_LANES;
            auto stage = [](u32 k) {
                return [k](CDspVclpf* m) -> CDspVec& { return m->mOut[k].mVector; };
            };
            V s1 = Gather<V>(g, stage(0));
            V s2 = Gather<V>(g, stage(1));
            V s3 = Gather<V>(g, stage(2));
            V s4 = Gather<V>(g, stage(3));
            f32 dither[V::kLanes / 4];
            for (u32 j = 0; j < V::kLanes / 4; j++)
                dither[j] = g[j]->mDither;
            VclpfTick(Gather<V>(g, In(CDspVclpf::kAudio)), Gather<V>(g, In(CDspVclpf::kCv)),
                      Gather<V>(g, In(CDspVclpf::kReso)), QuartersOf<V>(dither), s1, s2, s3, s4);
            Scatter(s1, g, stage(0));
            Scatter(s2, g, stage(1));
            Scatter(s3, g, stage(2));
            Scatter(s4, g, stage(3));
            for (u32 j = 0; j < g.n; j++)
                g[j]->mDither = -g[j]->mDither;
        });
    }

    static void Env(CDspModule* const* modules, u32 count)
    {
        using namespace dspbatch;
        ForEachGroup<Wide, Narrow, CDspEnv>(modules, count, TAVRIX_DSP_GROUP(CDspEnv) {
            TAVRIX_DSP_LANES;
            auto yOf = [](CDspEnv* m) -> CDspVec& { return m->mOut[0].mVector; };
            auto doneOf = [](CDspEnv* m) -> CDspVec& { return m->mAttackDone; };
            V y = Gather<V>(g, yOf);
            V done = Gather<V>(g, doneOf);
            EnvTick(Gather<V>(g, In(CDspEnv::kGate)), Gather<V>(g, In(CDspEnv::kA)),
                    Gather<V>(g, In(CDspEnv::kD)), Gather<V>(g, In(CDspEnv::kS)),
                    Gather<V>(g, In(CDspEnv::kR)),
                    Gather<V>(g, [](CDspEnv* m) -> const CDspVec& { return m->mK; }), y, done);
            Scatter(y, g, yOf);
            Scatter(done, g, doneOf);
        });
    }

    static void Vca(CDspModule* const* modules, u32 count)
    {
        using namespace dspbatch;
        ForEachGroup<Wide, Narrow, CDspVca>(modules, count, TAVRIX_DSP_GROUP(CDspVca) {
            TAVRIX_DSP_LANES;
            const V out =
                VcaTick(Gather<V>(g, In(CDspVca::kAudio)), Gather<V>(g, In(CDspVca::kCv)));
            Scatter(out, g, [](CDspVca* m) -> CDspVec& { return m->mOut[0].mVector; });
        });
    }

    static void Lpf(CDspModule* const* modules, u32 count)
    {
        using namespace dspbatch;
        ForEachGroup<Wide, Narrow, CDspLpf>(modules, count, TAVRIX_DSP_GROUP(CDspLpf) {
            TAVRIX_DSP_LANES;
            auto yOf = [](CDspLpf* m) -> CDspVec& { return m->mOut[0].mVector; };
            const V out = LpfTick(Gather<V>(g, In(CDspLpf::kIn)), Gather<V>(g, In(CDspLpf::kR)),
                                  Gather<V>(g, [](CDspLpf* m) -> const CDspVec& { return m->mK; }),
                                  Gather<V>(g, yOf));
            Scatter(out, g, yOf);
        });
    }

    static void Hpf(CDspModule* const* modules, u32 count)
    {
        using namespace dspbatch;
        ForEachGroup<Wide, Narrow, CDspHpf>(modules, count, TAVRIX_DSP_GROUP(CDspHpf) {
            TAVRIX_DSP_LANES;
            auto yOf = [](CDspHpf* m) -> CDspVec& { return m->mOut[0].mVector; };
            auto x1Of = [](CDspHpf* m) -> CDspVec& { return m->mPrevIn; };
            V x1 = Gather<V>(g, x1Of);
            const V out = HpfTick(Gather<V>(g, In(CDspHpf::kIn)), Gather<V>(g, In(CDspHpf::kR)),
                                  Gather<V>(g, [](CDspHpf* m) -> const CDspVec& { return m->mK; }),
                                  Gather<V>(g, yOf), x1);
            Scatter(out, g, yOf);
            Scatter(x1, g, x1Of);
        });
    }

    static void HpfFc(CDspModule* const* modules, u32 count)
    {
        using namespace dspbatch;
        ForEachGroup<Wide, Narrow, CDspHpfFc>(modules, count, TAVRIX_DSP_GROUP(CDspHpfFc) {
            TAVRIX_DSP_LANES;
            auto yOf = [](CDspHpfFc* m) -> CDspVec& { return m->mOut[0].mVector; };
            auto x1Of = [](CDspHpfFc* m) -> CDspVec& { return m->mPrevIn; };
            V x1 = Gather<V>(g, x1Of);
            const V out = HpfFcTick(Gather<V>(g, In(CDspHpfFc::kIn)),
                                    Gather<V>(g, In(CDspHpfFc::kFc)), Gather<V>(g, yOf), x1);
            Scatter(out, g, yOf);
            Scatter(x1, g, x1Of);
        });
    }

    // MIX0: r = a0 x m0 + a1 x m1 + ..., from 0; the modules of a batch have equal pair counts.
    static void Mix(CDspModule* const* modules, u32 count)
    {
        using namespace dspbatch;
        ForEachGroup<Wide, Narrow, CDspMix>(modules, count, TAVRIX_DSP_GROUP(CDspMix) {
            TAVRIX_DSP_LANES;
            const u32 inputs = g[0]->mInputs.Count();
            V r = SplatAs<V>(0.0f);
            for (u32 i = 0; i + 1 < inputs; i += 2)
                r = r + Gather<V>(g, Port(i)) * Gather<V>(g, Port(i + 1));
            Scatter(r, g, [](CDspMix* m) -> CDspVec& { return m->mOut.mVector; });
        });
    }

    // ADD0: r = a0 + a1 + ..., from 0; the modules of a batch have equal input counts.
    static void Add(CDspModule* const* modules, u32 count)
    {
        using namespace dspbatch;
        ForEachGroup<Wide, Narrow, CDspAdd>(modules, count, TAVRIX_DSP_GROUP(CDspAdd) {
            TAVRIX_DSP_LANES;
            const u32 inputs = g[0]->mInputs.Count();
            V r = SplatAs<V>(0.0f);
            for (u32 i = 0; i < inputs; i++)
                r = r + Gather<V>(g, Port(i));
            Scatter(r, g, [](CDspAdd* m) -> CDspVec& { return m->mOut.mVector; });
        });
    }

    static CDspKernelSet Set(const char* name)
    {
        CDspKernelSet set{name, {}};
        set.mFns[kDspBatchVco] = &Vco;
        set.mFns[kDspBatchVclpf] = &Vclpf;
        set.mFns[kDspBatchEnv] = &Env;
        set.mFns[kDspBatchVca] = &Vca;
        set.mFns[kDspBatchMix] = &Mix;
        set.mFns[kDspBatchAdd] = &Add;
        set.mFns[kDspBatchLpf] = &Lpf;
        set.mFns[kDspBatchHpf] = &Hpf;
        set.mFns[kDspBatchHpfFc] = &HpfFc;
        return set;
    }

private:
    // The value of fixed input i of a module.
    static auto In(u32 i)
    {
        return [i](auto* m) -> const CDspVec& { return m->mIn[i].Value(); };
    }
    // The value of variable input i (mixer, adder).
    static auto Port(u32 i)
    {
        return [i](auto* m) -> const CDspVec& { return m->mInputs.Data()[i]->Value(); };
    }
};

#undef TAVRIX_DSP_LANES
#undef TAVRIX_DSP_GROUP
