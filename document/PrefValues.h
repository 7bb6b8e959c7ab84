#pragma once

// Values kept in the preference records (document/CPrefRecords.h): the document references
// (PRDC), path and rectangle fields, the per-part values of a document's panel parts, and the
// window rectangles kept as named values.
//
// The document-reference accessors work on any record whose class has the field (found by
// its code); a null record, or a class without the field, reads as the default and is never
// changed. Paths are volume URLs (foundation/VolumeUrl.h). Main thread only.

#include "document/Forward.h"
#include "foundation/LStr.h"
#include "foundation/LTypes.h"

class LHandler;

// PREF 'misc': the display name of the MIDI source the user chose.
inline constexpr char kPrefMidiIn[] = "midiin";

// A window rectangle as the preferences keep it.
struct CPrefRect {
    i32 mLeft = 0;
    i32 mTop = 0;
    i32 mRight = 0;
    i32 mBottom = 0;

    bool operator==(const CPrefRect&) const = default;
};

// ---- Document references -------------------------------------------------------------------

// 'Dopn' != 0: the document was open at the last quit.
bool GetDocRefOpen(const CRecord* record);
// Sets 'Dopn' to 0 or 1, without undo.
void SetDocRefOpen(CRecord* record, bool open);
// The text of 'Dspc' ("" when absent).
LStr GetDocRefPathString(const CRecord* record);
// The path of 'Dspc' (MakeDirPath of its text); "" when the text is no valid path.
LStr GetDocRefPath(const CRecord* record);
// Stores the path's text in 'Dspc', without undo.
void SetDocRefPath(CRecord* record, const LStr& path);

// ---- Fields of any record ------------------------------------------------------------------

// GetDocRefPath and a SetDocRefPath with an undo context for the string field at index field
// (used for the Open panel's folder 'Dlst').
LStr GetPathField(const CRecord* record, u8 field);
void SetPathField(CRecord* record, u8 field, const LStr& path, LHandler* context);
// The first four values of the i32 array field at index field; all 0 when it has fewer.
CPrefRect GetRectField(const CRecord* record, u8 field);
// Sets the array field to the four values (used for 'wplc').
void SetRectField(CRecord* record, u8 field, const CPrefRect& rect, LHandler* context);

// The value of a part id in the record's 'phct' program (a document's panel-part values from
// one run to the next), as an integer or as the float of its bits; 0 when absent.
u32 GetPhctInt(const CRecord* record, u32 partId);
f32 GetPhctFloat(const CRecord* record, u32 partId);
// Sets the part's value in 'phct', without undo.
void SetPhctInt(CRecord* record, u32 partId, u32 value);
void SetPhctFloat(CRecord* record, u32 partId, f32 value);

// ---- Named values --------------------------------------------------------------------------

// The value text of the name in the parameter list, or def when the name is absent.
LStr GetParamStringOr(const CRecord* params, const char* name, const char* def);
// The rectangle kept under name as "left top right bottom"; all 0 when the name is absent or
// fewer than four integers can be read.
CPrefRect ReadRectPref(const CRecord* params, const char* name);
// Sets name to "left top right bottom" (single blanks, none at the end), without undo.
void WriteRectPref(CRecord* params, const char* name, const CPrefRect& rect);
