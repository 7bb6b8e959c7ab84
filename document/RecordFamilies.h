#pragma once

// The families under which record classes are registered.

#include "foundation/LTypes.h"

constexpr u32 kFamilyYUND = FourCC("YUND"); // generic records: parameters and plain values
constexpr u32 kFamilyYTVX = FourCC("YTVX"); // the set and its run-time companions
constexpr u32 kFamilyYTXS = FourCC("YTXS"); // the saved document root and the preferences
