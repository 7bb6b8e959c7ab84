#pragma once

// Fixed-width names shared by every layer.

#include <cstdint>

using u8 = uint8_t;
using u16 = uint16_t;
using u32 = uint32_t;
using u64 = uint64_t;
using i8 = int8_t;
using i16 = int16_t;
using i32 = int32_t;
using i64 = int64_t;
using f32 = float;
using f64 = double;

static_assert(sizeof(f32) == 4 && sizeof(f64) == 8, "f32 and f64 must be IEEE single and double");

// A four-character code, first character in the high byte: FourCC("TEXT") == 0x54455854.
constexpr u32 FourCC(const char (&code)[5])
{
    return (u32(u8(code[0])) << 24) | (u32(u8(code[1])) << 16) | (u32(u8(code[2])) << 8) |
           u32(u8(code[3]));
}
