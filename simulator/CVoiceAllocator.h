#pragma once

// Assigns MIDI keys to the simulator's voices (4 with one graph, 8 with two).
//
// Free voices wait in a ring and are handed out first in, first out, so a voice just released
// is reused last. A key pressed while every voice sounds waits; when a sounding key is released
// and keys are waiting, the lowest waiting key takes the voice over without a new attack (gate
// and velocity stay, the pitch changes). Main thread only; not locked.

#include "foundation/LTypes.h"

// What a voice must change to, written by a successful NoteOn or NoteOff.
struct CVoiceChange {
    u8 mVoice;
    u8 mKey;
    u8 mGate;  // 1 sounding, 0 released
    u8 mVelocity;
};

class CVoiceAllocator {
public:
    static constexpr u8 kMaxVoices = 8;

    CVoiceAllocator();  // 4 voices

    // False when the key is already held (sounding or waiting), or when no voice is free (the
    // key then waits). Keys above 127 are ignored.
    bool NoteOn(u8 key, u8 velocity, CVoiceChange& out);
    // False for a key that is not held, and for a waiting key (which stops waiting).
    bool NoteOff(u8 key, CVoiceChange& out);
    // A different count forgets every held and waiting key and frees voices 0 to n - 1;
    // the same count changes nothing. Counts above kMaxVoices are taken as kMaxVoices.
    void SetVoiceCount(u8 n);
    u8 VoiceCount() const { return mVoiceCount; }

private:
    static constexpr u8 kNotHeld = 255;
    static constexpr u8 kWaiting = 254;
    static constexpr u8 kNoKey = 255;
    static constexpr u8 kRingMask = 7;

    void Reset();

    u8 mKeyState[128];  // kNotHeld, kWaiting or the voice sounding the key
    u8 mVoiceKey[kMaxVoices];  // kNoKey when the voice is free
    u8 mVoiceVelocity[kMaxVoices];
    u8 mFreeRing[kMaxVoices];
    u8 mRead = 0;   // free-running; the ring is empty when mRead == mWrite
    u8 mWrite = 0;
    u8 mVoiceCount = 4;
};
