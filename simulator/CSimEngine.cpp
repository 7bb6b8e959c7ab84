#include "simulator/CSimEngine.h"

#include "document/CFncsRecords.h"
#include "document/CJackHub.h"
#include "document/CPhysRecords.h"
#include "document/CRecord.h"
#include "document/CSetRecords.h"
#include "document/SetEditing.h"
#include "foundation/LArray.h"
#include "framework/LRunLoopHost.h"
#include "platform/PlatformDenormals.h"
#include "simulator/CDspBatch.h"

namespace {

// The graph count a 'crds' value stands for: anything below 2 is one graph, anything above
// is two (a stored byte of 3 or more must not index past the two graphs).
u32 GraphsFor(u32 crds)
{
    return crds < 2 ? 1 : 2;
}

// x where it is finite, else 0, lane by lane.
inline CDspVec Finite(const CDspVec& x)
{
    return Select(Abs(x) <= Splat(3.4028234663852886e38f), x, Zero());  // NaN compares false
}

}  // namespace

CSimEngine::CSimEngine()
    : mPhysHolder(NewPhysRecord()),
      mFncsHolder(NewFncsRecord()),
      mSyncTimer(LRunLoopHost::Main(), this, &OnSyncTimer),
      mContext(mPhysHolder.Root(), mFncsHolder.Root()),
      mGraphs(&mContext)
{
    mContext.SetNotifier(this, &OnStateChange);
}

CSimEngine::~CSimEngine()
{
    mDying.store(true);
    mSink.Close();  // waits for the last block; the mutex is not held here
    mRunning = 0;
    mSyncTimer.Invalidate();
    // The members go in reverse: the sink, the voice allocator, the graphs (their modules
    // unregister from the context), the context, the timer, the holders.
}

// ---- Notifications -------------------------------------------------------------------------

void CSimEngine::OnStateChange(void* engine)
{
    auto* self = static_cast<CSimEngine*>(engine);
    if (!self->mDying.load())
        self->mSyncTimer.Arm(0);
}

void CSimEngine::OnSyncTimer(void* engine)
{
    static_cast<CSimEngine*>(engine)->SyncState();
}

void CSimEngine::SyncState()
{
    mGraphs.BuildWiringAll(mWiring);
    const CSimWiring* wirings[2] = {&mWiring[0], &mWiring[1]};
    const CDspKernelSet& kernels = CurrentDspKernels();
    mNextSchedules[0].Build(wirings, 1, kernels);  // a failed one renders the plain orders
    mNextSchedules[1].Build(wirings, 2, kernels);
    {
        LMutexLocker lock(mContext.Mutex());
        mGraphs.ApplyWiringAll(mWiring);
        mSchedules[0].Swap(mNextSchedules[0]);
        mSchedules[1].Swap(mNextSchedules[1]);
    }
    // The previous orders and schedules are freed here, outside the mutex.
    mWiring[0].Clear();
    mWiring[1].Clear();
    mNextSchedules[0].Clear();
    mNextSchedules[1].Clear();
    if (mChangeFn)
        mChangeFn(mChangeContext);
}

// ---- Start and stop ------------------------------------------------------------------------

bool CSimEngine::Start()
{
    if (mRunning)
        return true;
    if (!mSink.Open(this, &Render))
        return false;
    {
        LMutexLocker lock(mContext.Mutex());
        mGraphs.ResetAll();
    }
    // Nothing is rendered here: only the output's thread renders (and flushes denormals), so the
    // caller's floating-point mode stays as it is.
    if (!mSink.Start()) {
        mSink.Close();
        return false;
    }
    mRunning = 1;
    return true;
}

void CSimEngine::Stop()
{
    if (!mRunning)
        return;
    mSink.Close();
    mRunning = 0;
}

// ---- Rebuilding ----------------------------------------------------------------------------

void CSimEngine::RaiseRebuilding()
{
    LMutexLocker lock(mContext.Mutex());
    mRebuilding.store(1, std::memory_order_release);
}

void CSimEngine::ApplyGraphCount(u32 n)
{
    mGraphCount = n;
    mVoices.SetVoiceCount(u8(n * 4));
    mGraphs.ResetAll();  // no block runs: the rebuilding flag is up
}

void CSimEngine::Rebuild(const CRecord* set)
{
    RaiseRebuilding();
    mGraphs.BuildAll(set);
    SyncState();
    const u32 n = GraphsFor(GetU8Field(GetSubRecord(set, kSetConfig), kConfigGraphs));
    if (n != mGraphCount)
        ApplyGraphCount(n);
    LowerRebuilding();
}

void CSimEngine::SetGraphCount(u32 n)
{
    n = GraphsFor(n);
    if (n == mGraphCount)
        return;
    RaiseRebuilding();
    ApplyGraphCount(n);
    LowerRebuilding();
}

// ---- Values and notes ----------------------------------------------------------------------

void CSimEngine::SetPartInputs(const CRecord* part)
{
    const u32 id = GetU32Field(part, kPartId);
    CDspModule* modules[2] = {mGraphs.Graph(0).FindModule(id), mGraphs.Graph(1).FindModule(id)};
    u32 count = 0;
    for (CDspModule* module : modules) {
        if (module && module->InputCount() > count)
            count = module->InputCount();
    }
    const u32 texts = GetArrayLength(part, kPartInputs);
    if (texts < count)
        count = texts;
    // Parsing may allocate: the values are parsed before the lock, which covers the stores only.
    LArrayOf<f32> values;
    if (!values.SetCount(count))
        return;
    for (u32 i = 0; i < count; i++)
        values[i] = PartInputValue(part, i);
    LMutexLocker lock(mContext.Mutex());
    for (CDspModule* module : modules) {
        if (!module)
            continue;
        const u32 inputs = module->InputCount();
        for (u32 i = 0; i < inputs && i < count; i++) {
            CDspInPort* port = module->InputPort(i);
            if (CDspVec* constant = port ? port->ConstantVector(0) : nullptr)
                *constant = Splat(values[i]);
        }
    }
}

void CSimEngine::ApplyParam(const CRecord* prpr)
{
    mContext.PinHub().ApplyProgramValue(prpr);
    mContext.JackHub().ApplyProgramValue(prpr);
}

void CSimEngine::CollectState(CRecord* program, u32 argument)
{
    mContext.StateBinds().Collect(program, argument);
}

void CSimEngine::ApplyState(const CRecord* program)
{
    RaiseRebuilding();
    mContext.StateBinds().Apply(program);
    SyncState();
    LowerRebuilding();
}

void CSimEngine::NoteOn(u8 key, u8 velocity)
{
    CVoiceChange change;
    if (!mVoices.NoteOn(key, velocity, change))
        return;
    LMutexLocker lock(mContext.Mutex());
    mGraphs.SetVoiceLane(change.mVoice, f32(change.mKey) / 12.0f - 5.0f, f32(change.mGate),
                         f32(change.mVelocity) * (1.0f / 127.0f));
}

void CSimEngine::NoteOff(u8 key)
{
    CVoiceChange change;
    if (!mVoices.NoteOff(key, change))
        return;
    LMutexLocker lock(mContext.Mutex());
    mGraphs.SetVoiceLane(change.mVoice, f32(change.mKey) / 12.0f - 5.0f, f32(change.mGate),
                         f32(change.mVelocity) * (1.0f / 127.0f));
}

CSimLoad CSimEngine::GetLoad() const
{
    const CSimGraph::Cost cost = mGraphs.Graph(0).SumCost();
    const f32 n = f32(mGraphCount);
    return CSimLoad{cost.mOrdered * n, cost.mAll * n};
}

// ---- Rendering -----------------------------------------------------------------------------

void CSimEngine::Render(void* engine, CAudioSink& sink, u32 frames)
{
    static_cast<CSimEngine*>(engine)->RenderBlock(sink, frames);
}

void CSimEngine::RenderBlock(CAudioSink& sink, u32 frames)
{
    PlatformFlushDenormals();  // cheap when the output's thread has done it already
    LMutexLocker lock(mContext.Mutex());
    if (mRebuilding.load(std::memory_order_acquire)) {
        const CDspVec silence = Zero();
        for (u32 f = 0; f < frames; f++)
            sink.Push(silence);
        return;
    }
    CSimGraph& g0 = mGraphs.Graph(0);
    CSimGraph& g1 = mGraphs.Graph(1);
    const CDspVec* const* out0 = g0.OutputRef();
    const CDspVec* const* out1 = g1.OutputRef();
    const CSimSchedule& schedule = mSchedules[mGraphCount < 2 ? 0 : 1];
    if (schedule.IsValid()) {
        // Nothing the second graph runs changes what the first one's output designates.
        for (u32 f = 0; f < frames; f++) {
            mContext.AdvanceSampleCounter();
            schedule.Run();
            const CDspVec a = Finite(**out0);
            sink.Push(mGraphCount < 2 ? a : a + Finite(**out1));
        }
        return;
    }
    // No schedule (memory ran out making it): the graphs' plain orders, one after the other.
    if (mGraphCount < 2) {
        for (u32 f = 0; f < frames; f++) {
            mContext.AdvanceSampleCounter();
            g0.ProcessAll();
            sink.Push(Finite(**out0));
        }
    } else {
        for (u32 f = 0; f < frames; f++) {
            mContext.AdvanceSampleCounter();
            g0.ProcessAll();
            const CDspVec a = Finite(**out0);
            g1.ProcessAll();
            sink.Push(a + Finite(**out1));
        }
    }
}
