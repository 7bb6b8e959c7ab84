/*
 * Advances one oscillator per tick, carrying its phase and the last sync input between ticks. The
 * sync ports extend the ordinary one-vector ports to three, so phase, frequency and window travel
 * over a single connection.
 */
#include "simulator/CDspVco.h"

#include "simulator/VcoWavetable.h"

CDspVcoPort3::CDspVcoPort3() : CDspInPort(0.0f)
{
    // A master frequency of 1 keeps a division by it finite while SYNC is unwired.
    mMoreConstant[0] = Splat(1.0f);
    mMoreConstant[1] = Splat(1.0f);
    mMoreCurrent[0] = &mMoreConstant[0];
    mMoreCurrent[1] = &mMoreConstant[1];
}

u32 CDspVcoPort3::VectorCount() const
{
    return 3;
}

CDspVec* CDspVcoPort3::ConstantVector(u32 i)
{
    return i == 0 ? &mConstant : (i < 3 ? &mMoreConstant[i - 1] : nullptr);
}

// Slot 0 is the base port's own pointer, and slots 1 and 2 are the extra pointers; wiring
// redirects them here, and null marks the end.
const CDspVec** CDspVcoPort3::SourceSlot(u32 i)
{
    return i == 0 ? &mCurrent : (i < 3 ? &mMoreCurrent[i - 1] : nullptr);
}

u32 CDspVcoOut3::VectorCount() const
{
    return 3;
}

CDspVec* CDspVcoOut3::Vector(u32 i)
{
    switch (i) {
    case 0: return &mVector;
    case 1: return &mFrequency;
    case 2: return &mWindow;
    default: return nullptr;
    }
}

CDspVco::CDspVco(CSimGraph* owner, u32 partId)
    : CDspModule(owner, partId), mTable(VcoWavetable()), mWindow(VcoSyncWindow())
{
}

CDspInPort* CDspVco::InputPort(u32 i)
{
    switch (i) {
    case kSync: return &mSync;
    case kCv: return &mCv;
    case kPw: return &mPw;
    case kWave: return &mWave;
    default: return nullptr;
    }
}

CDspOutPort* CDspVco::OutputPort(u32 i)
{
    switch (i) {
    case kSyncOut: return &mSyncOut;
    case kAudio: return &mAudio;
    default: return nullptr;
    }
}

void CDspVco::Process()
{
    const CVcoInputs<CDspVec> in{mCv.Value(),     mPw.Value(),        mWave.Value(),
                                 mSync.Phase(),  mSync.Frequency(), mSync.Window()};
    // The sync result goes to a local first, so outside master mode the SYNC output keeps its last
    // vectors.
    CDspVec syncOut[3];
    mAudio.mVector = VcoTick(in, mSyncMode, mTable, mWindow, mPhase, mPrevSync, syncOut);
    if (mSyncMode == kVcoMaster) {
        mSyncOut.mVector = syncOut[0];
        mSyncOut.mFrequency = syncOut[1];
        mSyncOut.mWindow = syncOut[2];
    }
}
