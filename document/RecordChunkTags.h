#pragma once

// Tags of the chunks inside a record chunk. A record chunk itself is tagged with its class's
// family ('YTVX', 'YTXS', 'YUND') and starts with the class's kind.

#include "foundation/LTypes.h"

// The values of the leading run of i32, u32, u8, float and string fields, without codes.
constexpr u32 kChunkValues = FourCC("UDPR");
// A typed array: u32 field code, then the elements.
constexpr u32 kChunkArray = FourCC("UDPA");
// A sub-record: u32 field code, then its record chunk.
constexpr u32 kChunkSubRecord = FourCC("UDUD");
// A record list: u32 field code, then one record chunk per item.
constexpr u32 kChunkList = FourCC("UDAR");
// The kind of the 'YUND' record chunk that stands for a null record.
constexpr u32 kKindNullRecord = FourCC("UDNL");

// Outer chunk tag and buffer type of every record buffer.
constexpr u32 kRecordBufTag = 1;
constexpr u32 kRecordBufType = 1;
