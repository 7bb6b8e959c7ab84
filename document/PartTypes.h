#pragma once

// Part types: the four-character code in a part's 'ptty' field. The fixed tables here say what
// each type is called, in which category of the add-part menu it stands, how many inputs a new
// part has with which default values and parameters, and how its inputs and outputs are
// named. Twenty-nine types stand in the menu's four categories; the function switch 'FNS0' is
// in none (it is made only by the program-change switch configuration).
//
// The look-ups only read; the functions that give new parts their defaults are the set
// editing ones (SetEditing.h). Main thread only for the functions that read parts.

#include "document/Forward.h"
#include "foundation/LStr.h"
#include "foundation/LTypes.h"

class LStrArray;
struct CPartPortNames;

// Category 0: calculation.
constexpr u32 kPartTypeADD0 = FourCC("ADD0");
constexpr u32 kPartTypeSUB0 = FourCC("SUB0");
constexpr u32 kPartTypeMIN0 = FourCC("MIN0");
constexpr u32 kPartTypeMAX0 = FourCC("MAX0");
constexpr u32 kPartTypeRCP0 = FourCC("RCP0");
constexpr u32 kPartTypeROD0 = FourCC("ROD0");
constexpr u32 kPartTypeSGN0 = FourCC("SGN0");
constexpr u32 kPartTypeBAL0 = FourCC("BAL0");
constexpr u32 kPartTypeMIX0 = FourCC("MIX0");
constexpr u32 kPartTypeMUX0 = FourCC("MUX0");
constexpr u32 kPartTypeRND0 = FourCC("RND0");
// Category 1: panel.
constexpr u32 kPartTypePOT0 = FourCC("POT0");
constexpr u32 kPartTypeSWT0 = FourCC("SWT0");
constexpr u32 kPartTypeVDS0 = FourCC("VDS0");
constexpr u32 kPartTypeJKO0 = FourCC("JKO0");
constexpr u32 kPartTypeJKI0 = FourCC("JKI0");
// Category 2: audio.
constexpr u32 kPartTypeVCO0 = FourCC("VCO0");
constexpr u32 kPartTypeVLF0 = FourCC("VLF0");
constexpr u32 kPartTypeVCA0 = FourCC("VCA0");
constexpr u32 kPartTypeNSG0 = FourCC("NSG0");
constexpr u32 kPartTypeLPF0 = FourCC("LPF0");
constexpr u32 kPartTypeHPF0 = FourCC("HPF0");
constexpr u32 kPartTypeHPF1 = FourCC("HPF1");
constexpr u32 kPartTypeOUT0 = FourCC("OUT0");
// Category 3: control.
constexpr u32 kPartTypeLFO0 = FourCC("LFO0");
constexpr u32 kPartTypeENV0 = FourCC("ENV0");
constexpr u32 kPartTypeKBD0 = FourCC("KBD0");
constexpr u32 kPartTypeBND0 = FourCC("BND0");
constexpr u32 kPartTypeCCG0 = FourCC("CCG0");
// In no category.
constexpr u32 kPartTypeFNS0 = FourCC("FNS0");

enum : u32 {
    kPartCategoryCalculation = 0,
    kPartCategoryPanel = 1,
    kPartCategoryAudio = 2,
    kPartCategoryControl = 3,
    kPartCategoryCount = 4,
};
// Running indexes 0 to kPartTypeCount - 1 go through the categories in order.
constexpr i32 kPartTypeCount = 29;

// The most inputs a part has: a wire names its destination input in one byte, and every
// input index must be one a wire can reach.
constexpr u32 kMaxPartInputs = 255;
// A new part gets at most this many input texts.
constexpr u32 kMaxNewPartInputs = 8;

struct PartParamDefault {
    const char* mKey;
    const char* mValue;
};

// What a new part of a type starts with.
struct PartTypeDefaults {
    u32 mCode;
    u32 mInputCount;
    const PartParamDefault* mParams; // mParamCount entries, in the order they are set
    u32 mParamCount;
    const char* const* mInputs;      // default texts of the first mInputDefaultCount inputs
    u32 mInputDefaultCount;
};

// How a type's box is labelled and its ports named. For 'ADD0', 'MIX0' and 'MUX0' the input
// names are generated from the input count (GetPartInputName); the table holds their stems.
struct PartTypeDesc {
    u32 mCode;
    const char* mLabel;
    const char* const* mInputs;
    u32 mInputCount;
    const char* const* mOutputs;
    u32 mOutputCount;
};

// The menu's display name; "" for a code in no category (also 'FNS0').
const char* PartTypeName(u32 code);
// The code whose display name equals text exactly (case-sensitive); 0 when none does.
u32 PartTypeFromName(const char* text);
// The code at a running index; 0 outside 0 to kPartTypeCount - 1.
u32 PartTypeAt(i32 index);
// Appends the category's display names in menu order; nothing for another category.
void AddPartTypeNames(u32 category, LStrArray* list);

// The rows of a type, or null.
const PartTypeDefaults* FindPartTypeDefaults(u32 code);
const PartTypeDesc* FindPartTypeDesc(u32 code);

// Whether a part of the type takes an analogue-input, digital-input or digital-output
// assignment.
bool IsAiPartType(u32 code);
bool IsDiPartType(u32 code);
bool IsDoPartType(u32 code);

// Whether a new part of the type gets a parameter list (with the type's defaults).
bool PartTypeHasParams(u32 code);
// 'ADD0', 'MIX0' and 'MUX0': the input count follows the parameter "ins" and the input names
// are generated from it.
bool PartTypeHasGeneratedInputs(u32 code);
// The "ins" such a part has while it has no "ins" of its own.
i32 PartTypeDefaultIns(u32 code);
// The input count an "ins" value gives such a part: 'MUX0' ins + 1 (a selector and ins data
// inputs), 'MIX0' ins x 2 (a value and a level per channel), 'ADD0' ins; at least 1, 1 and 2
// channels, never more than kMaxPartInputs inputs.
u32 PartInputCountForIns(u32 code, i32 ins);

// The box label: the type's label, and "-" and the part's number among parts of its type
// when that is not 0 ("VCO-2"); "" for a type without row.
LStr GetPartLabel(const CRecord* part);
// The name of input index; "" beyond the type's names.
LStr GetPartInputName(const CRecord* part, u32 index);
// Fits a list of input names to the part's input count: cut from the end, or extended with
// the generated names (or the table's names from the list's length on, as far as it has any).
void ExtendPartInputNames(LStrArray* list, const CRecord* part);
// A new box of names for the part, owned by the caller; null when out of memory.
CPartPortNames* MakePartPortNames(const CRecord* part);
