/*
 * Empties the queue in one pass, testing the key before the status, so both handlers receive only
 * keys 0 to 127.
 */
#include "simulator/MidiInDrain.h"

#include "simulator/CMidiInQueue.h"

u32 DrainMidiIn(CMidiInQueue& queue, const CMidiNoteTarget& target)
{
    u32 popped = 0;
    CMidiShortMessage m;
    while (queue.Pop(m)) {
        // Counted before the filters, so messages dropped below are part of the result too.
        popped++;
        if (m.mData1 > 127)
            continue;  // not a key: it would index past the 128-key tables
        if (m.mStatus == 0x90 && m.mData2 != 0) {
            if (target.mNoteOn)
                target.mNoteOn(target.mContext, m.mData1, m.mData2);
        } else if (m.mStatus == 0x90 || m.mStatus == 0x80) {
            if (target.mNoteOff)
                target.mNoteOff(target.mContext, m.mData1);
        }
    }
    return popped;
}
