#pragma once

// The batch kernels on a sixteen-lane type V (CDspBatch.h): each takes its modules four at a
// time, gathers the four modules' input and state vectors into the quarters of V, runs the
// module's formula (DspFormulas.h) and scatters the results back. A last group of fewer than
// four repeats its last module in the spare quarters, whose results are dropped.
//
// Included once by each kernel file, with its own V; every kernel is a template on V, so the
// files share no compiled code.

#include "simulator/CDspArithmetic.h"
#include "simulator/CDspBatch.h"
#include "simulator/CDspEnv.h"
#include "simulator/CDspRcFilters.h"
#include "simulator/CDspVca.h"
#include "simulator/CDspVclpf.h"
#include "simulator/CDspVco.h"
#include "simulator/DspFormulas.h"

namespace dspbatch {

// fn (group, n) for the modules in groups of four; n < 4 only for the last group.
template <class M, class Fn>
inline void ForEachGroup(CDspModule* const* modules, u32 count, Fn fn)
{
    for (u32 i = 0; i < count; i += 4) {
        const u32 n = count - i < 4 ? count - i : 4;
        M* group[4];
        for (u32 j = 0; j < 4; j++)
            group[j] = static_cast<M*>(modules[i + (j < n ? j : n - 1)]);
        fn(group, n);
    }
}

// The vectors get (module) of the four modules as the quarters of V.
template <class V, class M, class Get>
inline V Gather(M* const* group, Get get)
{
    const CDspVec* quarter[4] = {&get(group[0]), &get(group[1]), &get(group[2]),
                                 &get(group[3])};
    return GatherQuarters<V>(quarter);
}

// The quarters of v into get (module) of the first n modules.
template <class V, class M, class Get>
inline void Scatter(const V& v, M* const* group, u32 n, Get get)
{
    CDspVec* quarter[4] = {&get(group[0]), &get(group[1]), &get(group[2]), &get(group[3])};
    ScatterQuarters(v, quarter, n);
}

}  // namespace dspbatch

template <class V>
struct CDspBatch {
    static void Vco(CDspModule* const* modules, u32 count)
    {
        using namespace dspbatch;
        ForEachGroup<CDspVco>(modules, count, [](CDspVco* const* g, u32 n) {
            const CVcoInputs<V> in{
                Gather<V>(g, [](CDspVco* m) -> const CDspVec& { return m->mCv.Value(); }),
                Gather<V>(g, [](CDspVco* m) -> const CDspVec& { return m->mPw.Value(); }),
                Gather<V>(g, [](CDspVco* m) -> const CDspVec& { return m->mWave.Value(); }),
                Gather<V>(g, [](CDspVco* m) -> const CDspVec& { return m->mSync.Phase(); }),
                Gather<V>(g, [](CDspVco* m) -> const CDspVec& { return m->mSync.Frequency(); }),
                Gather<V>(g, [](CDspVco* m) -> const CDspVec& { return m->mSync.Window(); })};
            auto phaseOf = [](CDspVco* m) -> CDspVec& { return m->mPhase; };
            auto prevSyncOf = [](CDspVco* m) -> CDspVec& { return m->mPrevSync; };
            V phase = Gather<V>(g, phaseOf);
            V prevSync = Gather<V>(g, prevSyncOf);
            const u8 mode = g[0]->mSyncMode;  // the same in a batch
            V syncOut[3];
            const V audio = VcoTick(in, mode, g[0]->mTable, g[0]->mWindow, phase, prevSync, syncOut);
            Scatter(audio, g, n, [](CDspVco* m) -> CDspVec& { return m->mAudio.mVector; });
            Scatter(phase, g, n, phaseOf);
            if (mode == kVcoSlave)
                Scatter(prevSync, g, n, prevSyncOf);
            if (mode == kVcoMaster) {
                Scatter(syncOut[0], g, n, [](CDspVco* m) -> CDspVec& { return m->mSyncOut.mVector; });
                Scatter(syncOut[1], g, n, [](CDspVco* m) -> CDspVec& { return m->mSyncOut.mFrequency; });
                Scatter(syncOut[2], g, n, [](CDspVco* m) -> CDspVec& { return m->mSyncOut.mWindow; });
            }
        });
    }

    static void Vclpf(CDspModule* const* modules, u32 count)
    {
        using namespace dspbatch;
        ForEachGroup<CDspVclpf>(modules, count, [](CDspVclpf* const* g, u32 n) {
            auto stage = [](u32 k) {
                return [k](CDspVclpf* m) -> CDspVec& { return m->mOut[k].mVector; };
            };
            V s1 = Gather<V>(g, stage(0));
            V s2 = Gather<V>(g, stage(1));
            V s3 = Gather<V>(g, stage(2));
            V s4 = Gather<V>(g, stage(3));
            const f32 dither[4] = {g[0]->mDither, g[1]->mDither, g[2]->mDither, g[3]->mDither};
            VclpfTick(Gather<V>(g, In(CDspVclpf::kAudio)), Gather<V>(g, In(CDspVclpf::kCv)),
                      Gather<V>(g, In(CDspVclpf::kReso)), QuartersOf<V>(dither), s1, s2, s3, s4);
            Scatter(s1, g, n, stage(0));
            Scatter(s2, g, n, stage(1));
            Scatter(s3, g, n, stage(2));
            Scatter(s4, g, n, stage(3));
            for (u32 j = 0; j < n; j++)
                g[j]->mDither = -g[j]->mDither;
        });
    }

    static void Env(CDspModule* const* modules, u32 count)
    {
        using namespace dspbatch;
        ForEachGroup<CDspEnv>(modules, count, [](CDspEnv* const* g, u32 n) {
            auto yOf = [](CDspEnv* m) -> CDspVec& { return m->mOut[0].mVector; };
            auto doneOf = [](CDspEnv* m) -> CDspVec& { return m->mAttackDone; };
            V y = Gather<V>(g, yOf);
            V done = Gather<V>(g, doneOf);
            EnvTick(Gather<V>(g, In(CDspEnv::kGate)), Gather<V>(g, In(CDspEnv::kA)),
                    Gather<V>(g, In(CDspEnv::kD)), Gather<V>(g, In(CDspEnv::kS)),
                    Gather<V>(g, In(CDspEnv::kR)),
                    Gather<V>(g, [](CDspEnv* m) -> const CDspVec& { return m->mK; }), y, done);
            Scatter(y, g, n, yOf);
            Scatter(done, g, n, doneOf);
        });
    }

    static void Vca(CDspModule* const* modules, u32 count)
    {
        using namespace dspbatch;
        ForEachGroup<CDspVca>(modules, count, [](CDspVca* const* g, u32 n) {
            const V out = VcaTick(Gather<V>(g, In(CDspVca::kAudio)), Gather<V>(g, In(CDspVca::kCv)));
            Scatter(out, g, n, [](CDspVca* m) -> CDspVec& { return m->mOut[0].mVector; });
        });
    }

    static void Lpf(CDspModule* const* modules, u32 count)
    {
        using namespace dspbatch;
        ForEachGroup<CDspLpf>(modules, count, [](CDspLpf* const* g, u32 n) {
            auto yOf = [](CDspLpf* m) -> CDspVec& { return m->mOut[0].mVector; };
            const V out = LpfTick(Gather<V>(g, In(CDspLpf::kIn)), Gather<V>(g, In(CDspLpf::kR)),
                                  Gather<V>(g, [](CDspLpf* m) -> const CDspVec& { return m->mK; }),
                                  Gather<V>(g, yOf));
            Scatter(out, g, n, yOf);
        });
    }

    static void Hpf(CDspModule* const* modules, u32 count)
    {
        using namespace dspbatch;
        ForEachGroup<CDspHpf>(modules, count, [](CDspHpf* const* g, u32 n) {
            auto yOf = [](CDspHpf* m) -> CDspVec& { return m->mOut[0].mVector; };
            auto x1Of = [](CDspHpf* m) -> CDspVec& { return m->mPrevIn; };
            V x1 = Gather<V>(g, x1Of);
            const V out = HpfTick(Gather<V>(g, In(CDspHpf::kIn)), Gather<V>(g, In(CDspHpf::kR)),
                                  Gather<V>(g, [](CDspHpf* m) -> const CDspVec& { return m->mK; }),
                                  Gather<V>(g, yOf), x1);
            Scatter(out, g, n, yOf);
            Scatter(x1, g, n, x1Of);
        });
    }

    static void HpfFc(CDspModule* const* modules, u32 count)
    {
        using namespace dspbatch;
        ForEachGroup<CDspHpfFc>(modules, count, [](CDspHpfFc* const* g, u32 n) {
            auto yOf = [](CDspHpfFc* m) -> CDspVec& { return m->mOut[0].mVector; };
            auto x1Of = [](CDspHpfFc* m) -> CDspVec& { return m->mPrevIn; };
            V x1 = Gather<V>(g, x1Of);
            const V out = HpfFcTick(Gather<V>(g, In(CDspHpfFc::kIn)),
                                    Gather<V>(g, In(CDspHpfFc::kFc)), Gather<V>(g, yOf), x1);
            Scatter(out, g, n, yOf);
            Scatter(x1, g, n, x1Of);
        });
    }

    // MIX0: r = a0 x m0 + a1 x m1 + ..., from 0; the modules of a batch have equal pair counts.
    static void Mix(CDspModule* const* modules, u32 count)
    {
        using namespace dspbatch;
        ForEachGroup<CDspMix>(modules, count, [](CDspMix* const* g, u32 n) {
            const u32 inputs = g[0]->mInputs.Count();
            V r = SplatAs<V>(0.0f);
            for (u32 i = 0; i + 1 < inputs; i += 2)
                r = r + Gather<V>(g, Port(i)) * Gather<V>(g, Port(i + 1));
            Scatter(r, g, n, [](CDspMix* m) -> CDspVec& { return m->mOut.mVector; });
        });
    }

    // ADD0: r = a0 + a1 + ..., from 0; the modules of a batch have equal input counts.
    static void Add(CDspModule* const* modules, u32 count)
    {
        using namespace dspbatch;
        ForEachGroup<CDspAdd>(modules, count, [](CDspAdd* const* g, u32 n) {
            const u32 inputs = g[0]->mInputs.Count();
            V r = SplatAs<V>(0.0f);
            for (u32 i = 0; i < inputs; i++)
                r = r + Gather<V>(g, Port(i));
            Scatter(r, g, n, [](CDspAdd* m) -> CDspVec& { return m->mOut.mVector; });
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
