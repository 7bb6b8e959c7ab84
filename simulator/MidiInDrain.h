#pragma once

// Turns the messages queued by a document's MIDI input into notes: a status byte of exactly
// 0x90 (note on, channel 1) with a velocity other than 0 is a note on; 0x90 with velocity 0
// and exactly 0x80 (note off, channel 1) are a note off. Everything else, other channels
// included, is dropped, and so is a key above 127.

#include "foundation/LTypes.h"

class CMidiInQueue;

// Where the notes go (the simulator engine, through the document). Not owned.
struct CMidiNoteTarget {
    void* mContext = nullptr;
    void (*mNoteOn)(void* context, u8 key, u8 velocity) = nullptr;
    void (*mNoteOff)(void* context, u8 key) = nullptr;
};

// Pops messages until the queue is empty and plays the notes among them on target (a null
// function drops its notes). Returns the number of messages popped. Main thread (the queue's
// consumer).
u32 DrainMidiIn(CMidiInQueue& queue, const CMidiNoteTarget& target);
