#pragma once

// The oscillator's band-limited wavetables and sync window, one copy for the whole process.
//
// 130 blocks of 4096 entries of 8 bytes: block 0 triangle, block 1 saw, blocks 2 to 129 the
// pulse pairs. In a block, entry 0 is all zeros and mip level L (1 to 12, a period of 2^L
// samples holding the harmonics below 2^L / 8; levels below 3 are silent, level 3 holds only
// the mean) fills the entries 2^(L-1) to 2^L - 1, one entry
// per sample i of the first half period: {x0, x1, y0, y1} with x0, x1 the level's samples i and
// i + 1 and y0, y1 the coarser level L - 1 at the same two places (linearly between its
// samples). Triangle and saw entries are four i16 (full scale 32767), pulse entries eight i8
// (full scale 127): the four values of width index p, then those of index p + 1 (block 2 + p).
// Pulse width index p (0 to 127) has the width (1 - p/128) / 2; index 128 has width 0.
//
// Built once, on the first call of VcoWavetable (thread-safe: concurrent first calls wait for
// the one build), and then only read, so the audio thread reads it without a lock. CDspVco's
// constructor makes the first call on the main thread, long before audio runs.

#include "foundation/LTypes.h"

#include <cstddef>

constexpr u32 kVcoBlockCount = 130;
constexpr u32 kVcoBlockEntries = 4096;
constexpr u32 kVcoEntryBytes = 8;
constexpr u32 kVcoTableBytes = kVcoBlockCount * kVcoBlockEntries * kVcoEntryBytes;  // 4,259,840
constexpr u32 kVcoTriangleBlock = 0;
constexpr u32 kVcoSawBlock = 1;
constexpr u32 kVcoPulseBlock = 2;  // + width index p, 0 to 127
constexpr u32 kVcoSyncWindowSize = 33;

// The whole table (kVcoTableBytes). Any thread; the first call builds it (some 70 ms).
const u8* VcoWavetable();

// The start of entry `entry` of block `block` in the table.
inline const u8* VcoWavetableEntry(const u8* table, u32 block, u32 entry)
{
    return table + (std::size_t(block) * kVcoBlockEntries + entry) * kVcoEntryBytes;
}

// The sync window of a master oscillator, w[k] = 65535 (1 - cos(2 pi k / 32)) / 2 rounded for
// k = 0 ... 31 and w[32] = 0 (kVcoSyncWindowSize values). Built with the table.
const u16* VcoSyncWindow();
