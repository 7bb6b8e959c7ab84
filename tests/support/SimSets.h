#pragma once

// The sets the simulator engine's speed is measured on, built in memory with the set builder
// (SetBuilder.h) for tests and benchmarks, and the chords they are played with.
//
// - The peers' chain: one voice path as any synthesizer has it, keyboard -> saw oscillator ->
//   four-pole ladder with an LFO on its cut-off -> amplifier with an envelope -> output.
// - The chain sets of n parts: a keyboard, an output mixer and the output, chains of six parts
//   (LFO, pitch mixer, oscillator, envelope, ladder, amplifier) into the mixer, the rest
//   low-passes after it (150 parts: 24 chains and 3 low-passes).

#include "tests/support/SetBuilder.h"

#include "document/CRecord.h"
#include "document/PartTypes.h"
#include "foundation/LTypes.h"

#include <string>
#include <vector>

namespace testset {

// ---- The measured sets ----------------------------------------------------------------------

// Their part ids are 1, 2, ... in list order.

// The peers' chain, on graphs graphs (crds).
inline void BuildPeersChain(SetBuilder& b, u32 graphs)
{
    b.SetGraphs(u8(graphs));
    enum : u32 { kOut = 1, kKbd, kLfo, kVco, kEnv, kVlf, kVca };
    b.AddPart(kPartTypeOUT0, kOut, {"0"});
    b.AddPart(kPartTypeKBD0, kKbd);
    b.AddPart(kPartTypeLFO0, kLfo, {"0.7", "0.5"});
    b.AddPart(kPartTypeVCO0, kVco, {"0", "0", "0.5", "1"});  // saw
    b.AddPart(kPartTypeENV0, kEnv, {"0", "4.7k", "47k", "0.6", "100k"});
    b.AddPart(kPartTypeVLF0, kVlf, {"0", "0", "1.8"});
    b.AddPart(kPartTypeVCA0, kVca, {"0", "0"});
    b.AddWire(kKbd, 0, kVco, 1);  // CV
    b.AddWire(kKbd, 1, kEnv, 0);  // GATE
    b.AddWire(kVco, 1, kVlf, 0);  // AUDIO
    b.AddWire(kLfo, 0, kVlf, 1);  // TRI on the cut-off
    b.AddWire(kVlf, 3, kVca, 0);  // 4POLE
    b.AddWire(kEnv, 0, kVca, 1);
    b.AddWire(kVca, 0, kOut, 0);
}

// The chains of a chain set of parts parts.
inline u32 ChainCount(u32 parts)
{
    return parts < 9 ? 1 : (parts - 3) / 6;
}

// A chain set of parts parts (at least 9) on graphs graphs (crds).
inline void BuildChainSet(SetBuilder& b, u32 parts, u32 graphs)
{
    b.SetGraphs(u8(graphs));
    const u32 chains = ChainCount(parts);
    u32 id = 0;
    const u32 out = ++id;
    const u32 kbd = ++id;
    const u32 mix = ++id;
    b.AddPart(kPartTypeOUT0, out, {"0"});
    b.AddPart(kPartTypeKBD0, kbd);
    const std::string ins = std::to_string(chains);
    CRecord* mixer = b.AddPart(kPartTypeMIX0, mix, {}, {{"ins", ins.c_str()}});
    u32 last = mix;
    for (u32 f = 3 + 6 * chains; f < parts; f++) {
        const u32 lpf = ++id;
        b.AddPart(kPartTypeLPF0, lpf, {"0", "2.2k"}, {{"cap", "100n"}});
        b.AddWire(last, 0, lpf, 0);
        last = lpf;
    }
    b.AddWire(last, 0, out, 0);
    for (u32 c = 0; c < chains; c++) {
        const std::string rate = std::to_string(0.3 + 0.17 * c);
        const u32 lfo = ++id, pitch = ++id, vco = ++id, env = ++id, vlf = ++id, vca = ++id;
        b.AddPart(kPartTypeLFO0, lfo, {rate.c_str(), "0.5"});
        b.AddPart(kPartTypeMIX0, pitch, {"0", "1", "0", "0.02"}, {{"ins", "2"}});
        b.AddPart(kPartTypeVCO0, vco, {"0", "0", "0.4", c % 3 == 2 ? "2" : "1"});
        b.AddPart(kPartTypeENV0, env, {"0", "4.7k", "47k", "0.6", "100k"});
        b.AddPart(kPartTypeVLF0, vlf, {"0", "0.3", "1.8"});
        b.AddPart(kPartTypeVCA0, vca, {"0", "0"});
        b.AddWire(kbd, 0, pitch, 0);
        b.AddWire(lfo, 0, pitch, 2);
        b.AddWire(pitch, 0, vco, 1);
        b.AddWire(kbd, 1, env, 0);
        b.AddWire(vco, 1, vlf, 0);
        b.AddWire(env, 0, vlf, 1);
        b.AddWire(vlf, 3, vca, 0);
        b.AddWire(env, 0, vca, 1);
        b.AddWire(vca, 0, mix, 2 * c);
    }
    // Each chain's level in the output mixer.
    std::vector<std::string> levels;
    for (u32 c = 0; c < chains; c++) {
        levels.push_back("0");
        levels.push_back(std::to_string(0.5 / chains));
    }
    b.SetInputTexts(mixer, levels);
}

// ---- Chords ---------------------------------------------------------------------------------

// A note at a frame (44100 per second); velocity 0 releases the key.
struct SimNoteEvent {
    u64 mFrame;
    u8 mKey;
    u8 mVelocity;
};

// A chord of voices keys every half second, the previous one released first, for seconds.
inline std::vector<SimNoteEvent> SimChordPattern(u32 voices, double seconds)
{
    std::vector<SimNoteEvent> events;
    std::vector<u8> held;
    u32 step = 0;
    for (double t = 0; t < seconds; t += 0.5, step++) {
        const u64 frame = u64(t * 44100);
        for (u8 key : held)
            events.push_back({frame, key, 0});
        held.clear();
        const u8 root = u8(36 + (step * 7) % 24);
        for (u32 v = 0; v < voices; v++) {
            const u8 key = u8(root + v * 4 + (v / 3));
            held.push_back(key);
            events.push_back({frame, key, u8(60 + (v * 9) % 60)});
        }
    }
    return events;
}

} // namespace testset
