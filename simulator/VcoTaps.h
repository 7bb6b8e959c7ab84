#pragma once

// Reading the oscillator's wavetable entries into lane vectors.

#include "simulator/CDspVec.h"

#include <cstring>

// The four values {x0, x1, y0, y1} of every lane's entry, one vector each, on a lane type
// (CDspVec.h); each wider lane type brings its ReadVcoTaps.
template <class V>
struct CVcoTapsOf {
    V mX0, mX1, mY0, mY1;
};
using CVcoTaps = CVcoTapsOf<CDspVec>;

// Reads the entries at the byte offsets of the four lanes: as four i16 (triangle and saw,
// x 1/32768) when `wide`, and as two sets of four i8 (pulse widths p and p + 1, x 1/128) when
// `pulse`; the caller selects per lane. One 8-byte read per lane. The flags depend only on the
// WAVE inputs, so the branches on them are predicted.
inline void ReadVcoTaps(const u8* table, const i32 offset[4], bool wide, bool pulse,
                        CVcoTaps& wideTaps, CVcoTaps& pulseP, CVcoTaps& pulseQ)
{
    CDspVec w[4], p[4], q[4];
    for (u32 lane = 0; lane < 4; lane++) {
#if TAVRIX_DSP_SSE2
        const __m128i raw =
            _mm_loadl_epi64(reinterpret_cast<const __m128i*>(table + offset[lane]));
        // Each value into the high half of a wider lane, then an arithmetic shift down.
        if (wide) {
            const __m128i wide32 = _mm_srai_epi32(_mm_unpacklo_epi16(raw, raw), 16);
            w[lane].mV = _mm_mul_ps(_mm_cvtepi32_ps(wide32), _mm_set1_ps(3.0517578e-05f));
        }
        if (pulse) {
            const __m128i bytes16 = _mm_srai_epi16(_mm_unpacklo_epi8(raw, raw), 8);
            const __m128i p32 = _mm_srai_epi32(_mm_unpacklo_epi16(bytes16, bytes16), 16);
            const __m128i q32 = _mm_srai_epi32(_mm_unpackhi_epi16(bytes16, bytes16), 16);
            p[lane].mV = _mm_mul_ps(_mm_cvtepi32_ps(p32), _mm_set1_ps(0.0078125f));
            q[lane].mV = _mm_mul_ps(_mm_cvtepi32_ps(q32), _mm_set1_ps(0.0078125f));
        }
#else
        if (wide) {
            i16 v[4];
            std::memcpy(v, table + offset[lane], sizeof v);
            w[lane] = Lanes(v[0], v[1], v[2], v[3]) * Splat(3.0517578e-05f);
        }
        if (pulse) {
            i8 v[8];
            std::memcpy(v, table + offset[lane], sizeof v);
            p[lane] = Lanes(v[0], v[1], v[2], v[3]) * Splat(0.0078125f);
            q[lane] = Lanes(v[4], v[5], v[6], v[7]) * Splat(0.0078125f);
        }
#endif
    }
    if (wide) {
        Transpose(w[0], w[1], w[2], w[3]);
        wideTaps = {w[0], w[1], w[2], w[3]};
    }
    if (pulse) {
        Transpose(p[0], p[1], p[2], p[3]);
        Transpose(q[0], q[1], q[2], q[3]);
        pulseP = {p[0], p[1], p[2], p[3]};
        pulseQ = {q[0], q[1], q[2], q[3]};
    }
}
