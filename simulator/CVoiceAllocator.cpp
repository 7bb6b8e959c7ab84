/*
 * Tracks for each key whether it is off, waiting or on a voice, and queues the free voices in a
 * ring. NoteOn takes a voice from the read end; NoteOff passes it to a waiting key or returns it
 * at the write end.
 */
#include "simulator/CVoiceAllocator.h"

#include <cstring>

CVoiceAllocator::CVoiceAllocator()
{
    std::memset(mVoiceVelocity, 0, sizeof mVoiceVelocity);
    Reset();
}

void CVoiceAllocator::Reset()
{
    std::memset(mKeyState, kNotHeld, sizeof mKeyState);
    std::memset(mVoiceKey, kNoKey, sizeof mVoiceKey);
    mRead = 0;
    mWrite = 0;
    for (u8 v = 0; v < mVoiceCount; v++)
        mFreeRing[mWrite++ & kRingMask] = v;
}

void CVoiceAllocator::SetVoiceCount(u8 n)
{
    // The ring and the voice tables hold eight voices.
    if (n > kMaxVoices)
        n = kMaxVoices;
    if (n == mVoiceCount)
        return;
    mVoiceCount = n;
    Reset();
}

bool CVoiceAllocator::NoteOn(u8 key, u8 velocity, CVoiceChange& out)
{
    if (key >= sizeof mKeyState || mKeyState[key] != kNotHeld)
        return false;
    // At most eight voices are queued, so a full ring differs by 8 and is never mistaken for an
    // empty one.
    if (mRead == mWrite) {
        mKeyState[key] = kWaiting;
        return false;
    }
    // The u8 counters may wrap, since 256 is a multiple of 8: slot 255 & 7 = 7 is followed by 0 &
    // 7 = 0.
    const u8 voice = mFreeRing[mRead++ & kRingMask];
    mVoiceKey[voice] = key;
    mVoiceVelocity[voice] = velocity;
    mKeyState[key] = voice;
    out = {voice, key, 1, velocity};
    return true;
}

bool CVoiceAllocator::NoteOff(u8 key, CVoiceChange& out)
{
    if (key >= sizeof mKeyState)
        return false;
    const u8 voice = mKeyState[key];
    if (voice == kNotHeld)
        return false;
    if (voice == kWaiting) {
        mKeyState[key] = kNotHeld;
        return false;
    }
    mKeyState[key] = kNotHeld;
    for (u8 waiting = 0; waiting < sizeof mKeyState; waiting++) {
        if (mKeyState[waiting] != kWaiting)
            continue;
        mVoiceKey[voice] = waiting;
        mKeyState[waiting] = voice;
        // The velocity is that of the voice's last attack; the waiting key's own was not kept.
        out = {voice, waiting, 1, mVoiceVelocity[voice]};
        return true;
    }
    out = {voice, key, 0, mVoiceVelocity[voice]};
    mFreeRing[mWrite++ & kRingMask] = voice;
    mVoiceKey[voice] = kNoKey;
    return true;
}
