#pragma once

// Splits the bytes of one MIDI packet into messages, as the MIDI read thread receives them.
//
// A status byte 0x80 to 0xEF takes two data bytes, or one for program change and channel
// pressure (0xC0 to 0xDF); 0xF1 and 0xF3 take one, 0xF2 two; 0xF6 and the real-time bytes
// 0xF8, 0xFA, 0xFB, 0xFC, 0xFE, 0xFF are messages of one byte. The undefined status bytes
// 0xF4, 0xF5, 0xF9 and 0xFD end the whole packet list. Any other byte in status position
// (0xF0, 0xF7, or a data byte) is handed on as a raw message with the rest of the packet, and
// ends the packet.
//
// A message is never completed with bytes it does not own: one cut short by the end of the
// packet is dropped, and so is one interrupted by a byte of 0x80 or more, which starts the
// next message (a real-time byte there is a message of its own). Data bytes a message does
// not set keep the values of the message before it.

#include "foundation/LTypes.h"

// One message as the read procedure hands it on.
struct CMidiMessage {
    u8 mStatus = 0;
    u8 mData1 = 0;
    u8 mData2 = 0;
    // A raw message (system exclusive or unrecognised): its first byte and the bytes that
    // follow it up to the end of the packet. Null and 0 for the other messages. Not owned;
    // valid only during the callback.
    const u8* mBytes = nullptr;
    u32 mLength = 0;
};

// Receives each message of a packet (context not owned). MIDI read thread.
using CMidiMessageFn = void (*)(void* context, const CMidiMessage& message);

// Hands every complete message of the packet bytes[0 .. length) to fn in order. message
// carries the data bytes from one message to the next (start a packet list with a fresh one).
// False when an undefined status byte ended the packet list: later packets of the same list
// are not to be walked. Any thread; touches nothing but its arguments.
bool WalkMidiPacket(const u8* bytes, u32 length, CMidiMessage& message, void* context,
                    CMidiMessageFn fn);
