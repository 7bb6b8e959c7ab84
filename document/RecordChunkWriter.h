#pragma once

// Writes record trees as nested chunks. A record chunk is
//   tag = the class's family, data = u32 kind, then
//   'UDPR' with the values of the leading run of i32, u32, u8, float and string fields (in
//          field order, no codes: integers as 4 bytes big-endian, u8 as 1 byte, floats as
//          text and strings with CR and CR LF turned into LF, each followed by a zero byte);
//          written only when it holds a value;
//   then for every later named field in field order:
//   'UDPA' {code, elements} for a non-empty array, 'UDUD' {code, record chunk} for a present
//   sub-record, 'UDAR' {code, one record chunk per item} for a non-empty list.
// Unnamed fields, empty arrays and lists, null sub-records and scalars after the first named
// non-scalar field produce nothing. A null record is the 'YUND' chunk of kind 'UDNL'.
// Floats are written with FormatFloat and the field's decimals (at most 15), "." as the point
// whatever the process locale.
//
// Write errors stay in the stream; test it once at the end.

#include "document/Forward.h"
#include "foundation/Forward.h"
#include "foundation/LTypes.h"

class LChunkWriter;

// One record chunk inside parent; a null record (or one without class) as the null chunk.
void WriteRecordChunk(LChunkWriter& parent, const CRecord* record);
// The data of the record's chunk (its kind, values and field chunks) into chunk, which the
// caller has begun with the family's tag and ends afterwards.
void WriteRecordBody(LChunkWriter& chunk, const CRecord* record);
// One 'UDPA' chunk with the array of field under code; nothing when the array is empty.
void WriteArrayChunk(LChunkWriter& parent, const CRecord* record, u8 field, u32 code,
                     u8 decimals);
// Flushes the stream (its end becomes the current position) and writes one record chunk
// there, built in memory first and handed to the stream in one write: how documents are saved
// and device files built. False when the stream has an error.
bool WriteRecordStream(LByteStream& stream, const CRecord* record);
