#pragma once

// The audio oscillator (part type VCO0): triangle, saw and pulse waves read from the shared
// band-limited wavetables (VcoWavetable.h), pulse-width control, one volt per octave pitch
// (CV 0.75 = 440 Hz) and hard sync between oscillators.
//
// Inputs: 0 SYNC (three carried vectors: the master's phase, frequency and window; constants
// 0, 1, 1), 1 CV [V, 1 V per octave], 2 PW [fraction of the period, 0.5 the square], 3 WAVE
// (0 triangle, 1 saw, 2 pulse, rounded). Outputs: 0 SYNC (phase, frequency, window; written in
// master mode only), 1 AUDIO (-1 ... 1). Scheduled; Reset does nothing (the phase runs on).
//
// Every table index is clamped to its table and a NaN counts as 0 there, so no input signal
// (infinities from a reciprocal, a slave reset divided by a zero master frequency) reads outside
// the table; a phase that is no longer finite restarts at 0 instead of staying NaN for good.

#include "simulator/CDspBatch.h"
#include "simulator/CDspModule.h"
#include "simulator/DspFormulas.h"

// The SYNC input: s0 the master's phase, s1 its frequency [cycles per sample], s2 its window.
class CDspVcoPort3 final : public CDspInPort {
public:
    CDspVcoPort3();

    u32 VectorCount() const override;  // 3
    CDspVec* ConstantVector(u32 i) override;
    const CDspVec** SourceSlot(u32 i) override;

    const CDspVec& Phase() const { return *mCurrent; }
    const CDspVec& Frequency() const { return *mMoreCurrent[0]; }
    const CDspVec& Window() const { return *mMoreCurrent[1]; }

private:
    CDspVec mMoreConstant[2];          // s1, s2
    const CDspVec* mMoreCurrent[2];    // not owned
};

// The SYNC output: its own vector is the phase, then the frequency and the window.
class CDspVcoOut3 final : public CDspOutPort {
public:
    u32 VectorCount() const override;  // 3
    CDspVec* Vector(u32 i) override;

    CDspVec mFrequency{};  // cycles per sample
    CDspVec mWindow{};     // 0 ... 1
};

class CDspVco final : public CDspModule {
public:
    enum : u32 { kSync = 0, kCv = 1, kPw = 2, kWave = 3 };                   // inputs
    enum : u32 { kSyncOut = 0, kAudio = 1 };                                 // outputs

    // Builds the shared wavetables on the first construction (main thread).
    CDspVco(CSimGraph* owner, u32 partId);

    // "sync" (low 8 bits): a CDspVcoSyncMode; other values run free.
    void SetSyncMode(u8 mode) { mSyncMode = mode; }
    u8 SyncMode() const { return mSyncMode; }

    void Process() override;
    bool IsScheduled() const override { return true; }
    u32 InputCount() const override { return 4; }
    u32 OutputCount() const override { return 2; }
    CDspInPort* InputPort(u32 i) override;
    CDspOutPort* OutputPort(u32 i) override;
    u32 BatchKey() const override { return DspBatchKey(kDspBatchVco, mSyncMode); }

private:
    template <class, class>
    friend struct CDspBatch;

    CDspVec mPhase{};     // 0 <= phase < 1 in cycles (a slave reset may leave it outside)
    CDspVec mPrevSync{};  // s0 of the previous tick, in slave mode
    const u8* mTable;     // not owned: the shared wavetable
    const u16* mWindow;   // not owned: the shared sync window
    u8 mSyncMode = kVcoFreeRunning;
    CDspVcoPort3 mSync;
    CDspInPort mCv;
    CDspInPort mPw;
    CDspInPort mWave;
    CDspVcoOut3 mSyncOut;
    CDspOutPort mAudio;
};
