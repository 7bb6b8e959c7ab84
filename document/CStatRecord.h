#pragma once

// The status record STAT, family YTVX: a run-time record with no fields.

#include "document/RecordFamilies.h"
#include "foundation/LTypes.h"

constexpr u32 kKindSTAT = FourCC("STAT");

void RegisterStatRecordClass();
