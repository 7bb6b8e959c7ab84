#pragma once

// Helpers for driving DSP modules the way a graph does: an input reads a test vector because
// the address of that vector is stored in the input's current-vector pointer.

#include "simulator/CDspModule.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <numbers>

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr double kSampleRate = 44100.0;

// Points carried vector `vector` of input `input` at source (which must outlive the use).
inline void Connect(CDspModule& module, uint32_t input, const CDspVec& source, uint32_t vector = 0)
{
    CDspInPort* port = module.InputPort(input);
    ASSERT_NE(port, nullptr) << "input " << input;
    const CDspVec** slot = port->SourceSlot(vector);
    ASSERT_NE(slot, nullptr) << "input " << input << " vector " << vector;
    *slot = &source;
}

inline const CDspVec& Output(CDspModule& module, uint32_t output, uint32_t vector = 0)
{
    static const CDspVec kMissing = Splat(kNaN);
    CDspOutPort* port = module.OutputPort(output);
    if (!port || !port->Vector(vector))
        return kMissing;
    return *port->Vector(vector);
}

inline float OutLane(CDspModule& module, uint32_t output, uint32_t lane)
{
    return Lane(Output(module, output), lane);
}

// Bit-identical, or both NaN.
inline bool SameFloat(float a, float b)
{
    if (std::isnan(a) || std::isnan(b))
        return std::isnan(a) && std::isnan(b);
    uint32_t ua, ub;
    std::memcpy(&ua, &a, 4);
    std::memcpy(&ub, &b, 4);
    return ua == ub;
}

// Amplitude of the component at `hz` of samples taken at 44100 Hz; exact when the count
// of samples holds a whole number of periods.
inline double Amplitude(const double* x, size_t count, double hz)
{
    double s = 0, c = 0;
    for (size_t i = 0; i < count; i++) {
        const double angle = 2.0 * std::numbers::pi * hz * double(i) / kSampleRate;
        s += x[i] * std::sin(angle);
        c += x[i] * std::cos(angle);
    }
    return 2.0 * std::hypot(s, c) / double(count);
}
