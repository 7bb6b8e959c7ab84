/*
 * Answers questions about part types from constant tables, and builds the labels and port names
 * that parts show. Each table is keyed by the type code and searched from the front: the category
 * rows give menu names and order, the default rows give a new part's inputs and parameters, and
 * the description rows give labels and port names. Three types with a variable number of inputs
 * bypass the fixed input names and get theirs from GeneratedInputName. The tables must agree with
 * each other and with the input counts computed from "ins", so a change to a type usually touches
 * several of them.
 */
#include "document/PartTypes.h"

#include "document/CPartPortNames.h"
#include "document/CRecord.h"
#include "document/CSetRecords.h"
#include "foundation/LStrArray.h"
#include "foundation/LStrBuilder.h"
#include "foundation/NumberText.h"
#include "foundation/StrHelpers.h"

#include <iterator>
#include <new>

namespace {

// ---- Menu categories -----------------------------------------------------------------------
// Rows {code, 0, display name}, each category ended by a row with code 0.

struct PartTypeGroupRow {
    u32 mCode;
    u32 mUnused;
    const char* mName;
};

// The order of the rows matters: AddPartTypeNames lists them in this order and PartTypeAt counts
// through them. The closing row is needed because the loops have no other end.
constexpr PartTypeGroupRow kCalculationTypes[] = {
    {kPartTypeADD0, 0, "Add"},   {kPartTypeSUB0, 0, "Sub"},  {kPartTypeMIN0, 0, "Min"},
    {kPartTypeMAX0, 0, "Max"},   {kPartTypeRCP0, 0, "Recip"}, {kPartTypeROD0, 0, "Round"},
    {kPartTypeSGN0, 0, "Sign"},  {kPartTypeBAL0, 0, "Bal"},  {kPartTypeMIX0, 0, "Mix"},
    {kPartTypeMUX0, 0, "Mux"},   {kPartTypeRND0, 0, "Random"}, {0, 0, ""},
};

constexpr PartTypeGroupRow kPanelTypes[] = {
    {kPartTypePOT0, 0, "POT"}, {kPartTypeSWT0, 0, "SW"},  {kPartTypeVDS0, 0, "VDSW"},
    {kPartTypeJKO0, 0, "JKO"}, {kPartTypeJKI0, 0, "JKI"}, {0, 0, ""},
};

constexpr PartTypeGroupRow kAudioTypes[] = {
    {kPartTypeVCO0, 0, "VCO"}, {kPartTypeVLF0, 0, "VCLPF"}, {kPartTypeVCA0, 0, "VCA"},
    {kPartTypeNSG0, 0, "NOISE"}, {kPartTypeLPF0, 0, "LPF"}, {kPartTypeHPF0, 0, "HPF"},
    {kPartTypeHPF1, 0, "HPF_FC"}, {kPartTypeOUT0, 0, "OUTPUT"}, {0, 0, ""},
};

constexpr PartTypeGroupRow kControlTypes[] = {
    {kPartTypeLFO0, 0, "LFO"}, {kPartTypeENV0, 0, "ENV"}, {kPartTypeKBD0, 0, "KBD"},
    {kPartTypeBND0, 0, "BEND"}, {kPartTypeCCG0, 0, "CTLC"}, {0, 0, ""},
};

// Also fixes the running index of PartTypeAt: the categories hold 11, 5, 8 and 5 types, so POT is
// index 11, VCO 16 and LFO 24.
constexpr const PartTypeGroupRow* kCategories[kPartCategoryCount] = {
    kCalculationTypes, kPanelTypes, kAudioTypes, kControlTypes};

// ---- Defaults ------------------------------------------------------------------------------

constexpr PartParamDefault kIns2[] = {{"ins", "2"}};
constexpr PartParamDefault kIns1[] = {{"ins", "1"}};
constexpr PartParamDefault kRng1[] = {{"rng", "1"}};
constexpr PartParamDefault kRngRandom[] = {{"rng", "0.00005"}};
constexpr PartParamDefault kPot[] = {{"vmin", "0"}, {"vmax", "1"}, {"crv", "B"}};
constexpr PartParamDefault kDiv2[] = {{"div", "2"}};
constexpr PartParamDefault kSync0[] = {{"sync", "0"}};
constexpr PartParamDefault kCap1u[] = {{"cap", "1u"}};
constexpr PartParamDefault kCap10u[] = {{"cap", "10u"}};

constexpr const char* kRecipInputs[] = {"1"};
// Entries go by input position, so "1k" belongs to the second name in kRcIn, the resistance, and
// "0.5" below to DUTY in kLfoIn.
constexpr const char* kRcFilterInputs[] = {"", "1k"};
constexpr const char* kLfoInputs[] = {"", "0.5"};

// Each of these expands to two initialisers, a pointer and its count, so a list can grow without a
// separate number to update.
#define PARAMS(list) list, u32(std::size(list))
#define INPUTS(list) list, u32(std::size(list))
#define NONE nullptr, 0

// The number after the code is the input count. For the types with an "ins" parameter it has to
// match PartInputCountForIns of the default: ADD0 with 2 gives 2, MIX0 with 1 gives 2, MUX0 with 2
// gives 3. For the others it equals the number of input names in kDescs.
constexpr PartTypeDefaults kDefaults[] = {
    {kPartTypeADD0, 2, PARAMS(kIns2), NONE},
    {kPartTypeSUB0, 2, NONE, NONE},
    {kPartTypeMIN0, 2, NONE, NONE},
    {kPartTypeMAX0, 2, NONE, NONE},
    {kPartTypeRCP0, 1, NONE, INPUTS(kRecipInputs)},
    {kPartTypeROD0, 1, NONE, NONE},
    {kPartTypeSGN0, 1, PARAMS(kRng1), NONE},
    {kPartTypeBAL0, 3, NONE, NONE},
    {kPartTypeMIX0, 2, PARAMS(kIns1), NONE},
    {kPartTypeMUX0, 3, PARAMS(kIns2), NONE},
    {kPartTypeRND0, 0, PARAMS(kRngRandom), NONE},
    {kPartTypePOT0, 0, PARAMS(kPot), NONE},
    {kPartTypeSWT0, 2, NONE, NONE},
    {kPartTypeVDS0, 0, PARAMS(kDiv2), NONE},
    {kPartTypeJKO0, 1, NONE, NONE},
    {kPartTypeJKI0, 0, NONE, NONE},
    {kPartTypeVCO0, 4, PARAMS(kSync0), NONE},
    {kPartTypeVLF0, 3, NONE, NONE},
    {kPartTypeVCA0, 2, NONE, NONE},
    {kPartTypeNSG0, 0, NONE, NONE},
    {kPartTypeLPF0, 2, PARAMS(kCap1u), INPUTS(kRcFilterInputs)},
    {kPartTypeHPF0, 2, PARAMS(kCap1u), INPUTS(kRcFilterInputs)},
    {kPartTypeHPF1, 2, NONE, NONE},
    {kPartTypeOUT0, 1, NONE, NONE},
    {kPartTypeLFO0, 2, NONE, INPUTS(kLfoInputs)},
    {kPartTypeENV0, 5, PARAMS(kCap10u), NONE},
    {kPartTypeBND0, 1, NONE, NONE},
    {kPartTypeCCG0, 1, NONE, NONE},
};
// Only the number of rows is checked. A code entered twice in place of another would pass, and the
// lookup would find just the first.
static_assert(std::size(kDefaults) == 28, "every type but KBD0 and FNS0 has defaults");

// ---- Port names ----------------------------------------------------------------------------

constexpr const char* kA[] = {"a"};
constexpr const char* kAM[] = {"a", "m"};
constexpr const char* kSelA[] = {"SEL", "a"};
constexpr const char* kA0A1[] = {"a0", "a1"};
constexpr const char* kXYT[] = {"x", "y", "t"};
constexpr const char* kR[] = {"r"};
constexpr const char* kRecipOut[] = {"1/a"};
constexpr const char* kOut[] = {"OUT"};
constexpr const char* kIn[] = {"IN"};
constexpr const char* kOffOn[] = {"OFF", "ON"};
constexpr const char* kCom[] = {"COM"};
constexpr const char* kVcoIn[] = {"SYNC", "CV", "PW", "WAVE"};
constexpr const char* kVcoOut[] = {"SYNC", "AUDIO"};
constexpr const char* kVclpfIn[] = {"AUDIO", "CV", "RESO"};
constexpr const char* kVclpfOut[] = {"1POLE", "2POLE", "3POLE", "4POLE"};
constexpr const char* kVcaIn[] = {"AUDIO", "CV"};
constexpr const char* kAudio[] = {"AUDIO"};
// A hex escape takes in every hex digit that follows it, so the text after one must not start with
// a digit or a letter from A to F. Here the bracket ends it.
constexpr const char* kRcIn[] = {"IN", "R[\xCE\xA9]"}; // U+03A9 OHM as UTF-8
constexpr const char* kFcIn[] = {"IN", "Fc[Hz]"};
constexpr const char* kLfoIn[] = {"RATE[Hz]", "DUTY"};
constexpr const char* kLfoOut[] = {"TRI", "RECT", "RND"};
constexpr const char* kEnvIn[] = {"GATE", "A[\xCE\xA9]", "D[\xCE\xA9]", "S", "R[\xCE\xA9]"};
constexpr const char* kCv[] = {"CV"};
constexpr const char* kKbdOut[] = {"CV", "GATE", "VELO"};
constexpr const char* kRange[] = {"RANGE"};

#define PORTS(list) list, u32(std::size(list))

// Found by code, so the rows may stand in any order. The input names of the Add, Mix and Mux rows
// are not what the name functions below return, since those types generate theirs; their labels
// are still taken from here.
constexpr PartTypeDesc kDescs[] = {
    {kPartTypeADD0, "Add", PORTS(kA), PORTS(kR)},
    {kPartTypeMIX0, "Mix", PORTS(kAM), PORTS(kR)},
    {kPartTypeMUX0, "Mux", PORTS(kSelA), PORTS(kR)},
    {kPartTypeSUB0, "Sub", PORTS(kA0A1), PORTS(kR)},
    {kPartTypeMIN0, "Min", PORTS(kA0A1), PORTS(kR)},
    {kPartTypeMAX0, "Max", PORTS(kA0A1), PORTS(kR)},
    {kPartTypeRCP0, "Recip", PORTS(kA), PORTS(kRecipOut)},
    {kPartTypeROD0, "Round", PORTS(kA), PORTS(kR)},
    {kPartTypeSGN0, "Sign", PORTS(kA), PORTS(kR)},
    {kPartTypeBAL0, "Bal", PORTS(kXYT), PORTS(kR)},
    {kPartTypeRND0, "Random", NONE, PORTS(kR)},
    {kPartTypePOT0, "POT", NONE, PORTS(kOut)},
    {kPartTypeSWT0, "SW", PORTS(kOffOn), PORTS(kCom)},
    {kPartTypeVDS0, "VDSW", NONE, NONE},
    {kPartTypeJKO0, "JKO", PORTS(kIn), NONE},
    {kPartTypeJKI0, "JKI", NONE, PORTS(kOut)},
    {kPartTypeVCO0, "VCO", PORTS(kVcoIn), PORTS(kVcoOut)},
    {kPartTypeVLF0, "VCLPF", PORTS(kVclpfIn), PORTS(kVclpfOut)},
    {kPartTypeVCA0, "VCA", PORTS(kVcaIn), PORTS(kAudio)},
    {kPartTypeNSG0, "NOISE", NONE, PORTS(kOut)},
    {kPartTypeLPF0, "LPF", PORTS(kRcIn), PORTS(kOut)},
    {kPartTypeHPF0, "HPF", PORTS(kRcIn), PORTS(kOut)},
    {kPartTypeHPF1, "HPF_FC", PORTS(kFcIn), PORTS(kOut)},
    {kPartTypeOUT0, "OUTPUT", PORTS(kAudio), NONE},
    {kPartTypeLFO0, "LFO", PORTS(kLfoIn), PORTS(kLfoOut)},
    {kPartTypeENV0, "ENV", PORTS(kEnvIn), PORTS(kCv)},
    {kPartTypeKBD0, "KBD", NONE, PORTS(kKbdOut)},
    {kPartTypeBND0, "BEND", PORTS(kRange), PORTS(kCv)},
    {kPartTypeCCG0, "CTLC", PORTS(kRange), PORTS(kCv)},
    {kPartTypeFNS0, "FNSW", NONE, NONE},
};
// The 29 types of the menu categories plus FNS0, which is in no category.
static_assert(std::size(kDescs) == 30, "one port row per type");

#undef PARAMS
#undef INPUTS
#undef PORTS
#undef NONE

// Types whose new parts get a parameter list.
constexpr u32 kTypesWithParams[] = {
    kPartTypeADD0, kPartTypeCCG0, kPartTypeENV0, kPartTypeFNS0, kPartTypeHPF0, kPartTypeJKI0,
    kPartTypeJKO0, kPartTypeLPF0, kPartTypeMIX0, kPartTypeMUX0, kPartTypePOT0, kPartTypeRND0,
    kPartTypeSGN0, kPartTypeSWT0, kPartTypeVCO0, kPartTypeVDS0,
};

u32 PartType(const CRecord* part)
{
    return GetU32Field(part, kPartType);
}

LStr StemAndNumber(const char* stem, u32 number)
{
    LStrBuilder text;
    text.AppendCStr(stem);
    WriteInt(number, text);
    return LStr(text.CStr());
}

// The generated name of input index of an 'ADD0', 'MIX0' or 'MUX0' part.
LStr GeneratedInputName(u32 code, u32 index)
{
    // Input 0 is the selector, so the data inputs count from one place later: SEL, a0, a1.
    if (code == kPartTypeMUX0)
        return index == 0 ? LStr("SEL") : StemAndNumber("a", index - 1);
    // Inputs come in pairs that share a number: indices 0 to 3 are a0, m0, a1, m1.
    if (code == kPartTypeMIX0)
        return StemAndNumber(index % 2 ? "m" : "a", index / 2);
    return StemAndNumber("a", index);
}

} // namespace

// Having a list does not mean having defaults: SWT0, JKO0, JKI0 and CCG0 are in this set though
// their default rows name no parameters.
bool PartTypeHasParams(u32 code)
{
    for (u32 c : kTypesWithParams) {
        if (c == code)
            return true;
    }
    return false;
}

bool PartTypeHasGeneratedInputs(u32 code)
{
    return code == kPartTypeMUX0 || code == kPartTypeMIX0 || code == kPartTypeADD0;
}

// Has to agree with the "ins" texts in kIns1 and kIns2.
i32 PartTypeDefaultIns(u32 code)
{
    return code == kPartTypeMIX0 ? 1 : 2;
}

// Turns the "ins" setting into a number of inputs, clamped so that any integer, also a negative
// one, gives a usable count of at most kMaxPartInputs.
u32 PartInputCountForIns(u32 code, i32 ins)
{
    // The upper limit leaves one place for the selector. An ins of 0 becomes one data input and so
    // 2 inputs; an ins of 4 gives 5.
    if (code == kPartTypeMUX0) {
        // The selector and ins data inputs.
        i32 data = ins < 1 ? 1 : ins > i32(kMaxPartInputs) - 1 ? i32(kMaxPartInputs) - 1 : ins;
        return u32(data) + 1;
    }
    // The limit is halved because each channel takes two inputs: 3 channels give 6.
    if (code == kPartTypeMIX0) {
        // A value and a level per channel.
        i32 channels = ins < 1 ? 1 : ins > i32(kMaxPartInputs / 2) ? i32(kMaxPartInputs / 2) : ins;
        return u32(channels) * 2;
    }
    // The lower bound is tested while the value is still signed, so a negative ins becomes 2 and
    // never turns into a huge unsigned number.
    return ins < 2 ? 2 : ins > i32(kMaxPartInputs) ? kMaxPartInputs : u32(ins);
}

// The result points to constant text, which the caller must not free. FNS0 is in no category and
// so gets the same answer as an unknown code.
const char* PartTypeName(u32 code)
{
    if (code == 0)
        return "";
    for (const PartTypeGroupRow* group : kCategories) {
        for (const PartTypeGroupRow* row = group; row->mCode; ++row) {
            if (row->mCode == code)
                return row->mName;
        }
    }
    return "";
}

// Matches the exact menu name and does not look at the labels in kDescs, so "FNSW" gives 0.
u32 PartTypeFromName(const char* text)
{
    for (const PartTypeGroupRow* group : kCategories) {
        for (const PartTypeGroupRow* row = group; row->mCode; ++row) {
            if (StrEq(row->mName, text))
                return row->mCode;
        }
    }
    return 0;
}

u32 PartTypeAt(i32 index)
{
    if (index < 0)
        return 0;
    for (const PartTypeGroupRow* group : kCategories) {
        for (const PartTypeGroupRow* row = group; row->mCode; ++row) {
            // The index counts down across the category borders. Index 12 is down to 1 after the
            // 11 calculation types, passes POT and reaches 0 at SWT0. From 29 on the rows run out
            // and the result is 0.
            if (index-- == 0)
                return row->mCode;
        }
    }
    return 0;
}

// Adds to the end of the list and keeps what is there, so several categories can be gathered by
// calling it for each.
void AddPartTypeNames(u32 category, LStrArray* list)
{
    if (category >= kPartCategoryCount)
        return;
    for (const PartTypeGroupRow* row = kCategories[category]; row->mCode; ++row)
        list->InsertAt(list->Count(), LStr(row->mName));
}

// The row lives as long as the program. Callers must handle null, which also comes back for the
// known types KBD0 and FNS0.
const PartTypeDefaults* FindPartTypeDefaults(u32 code)
{
    for (const PartTypeDefaults& row : kDefaults) {
        if (row.mCode == code)
            return &row;
    }
    return nullptr;
}

const PartTypeDesc* FindPartTypeDesc(u32 code)
{
    for (const PartTypeDesc& row : kDescs) {
        if (row.mCode == code)
            return &row;
    }
    return nullptr;
}

bool IsAiPartType(u32 code)
{
    return code == kPartTypeVDS0 || code == kPartTypePOT0;
}

// FNS0 and SWT0 pass both this test and the next one, so the two cannot be used as either-or.
bool IsDiPartType(u32 code)
{
    return code == kPartTypeFNS0 || code == kPartTypeJKI0 || code == kPartTypeSWT0;
}

bool IsDoPartType(u32 code)
{
    return code == kPartTypeFNS0 || code == kPartTypeJKO0 || code == kPartTypeSWT0;
}

// A VCO with number 3 reads "VCO-3". Number 0 means no number and leaves the bare label, and an
// unknown type gives an empty text.
LStr GetPartLabel(const CRecord* part)
{
    const PartTypeDesc* desc = FindPartTypeDesc(PartType(part));
    if (!desc)
        return LStr();
    u32 number = GetU32Field(part, kPartNumber);
    if (number == 0)
        return LStr(desc->mLabel);
    LStrBuilder text;
    text.AppendCStr(desc->mLabel);
    text.AppendChar('-');
    WriteInt(number, text);
    return LStr(text.CStr());
}

LStr GetPartInputName(const CRecord* part, u32 index)
{
    u32 code = PartType(part);
    // Generated names are not checked against the part's inputs: input 9 of an ADD0 part is "a9"
    // even when it has only 2. Fixed names end at the type's list and are empty beyond it.
    if (PartTypeHasGeneratedInputs(code))
        return GeneratedInputName(code, index);
    const PartTypeDesc* desc = FindPartTypeDesc(code);
    if (!desc || index >= desc->mInputCount)
        return LStr();
    return LStr(desc->mInputs[index]);
}

// Fits the list to the part's input count. Surplus names go from the end and missing ones are
// added there, so the names that stay are not rewritten.
void ExtendPartInputNames(LStrArray* list, const CRecord* part)
{
    u32 code = PartType(part);
    u32 count = GetArrayLength(part, kPartInputs);
    while (list->Count() > count)
        list->RemoveAt(list->Count() - 1);
    if (PartTypeHasGeneratedInputs(code)) {
        while (list->Count() < count) {
            // The list's count is both the insert position and the input index: a MIX0 list
            // growing from 2 to 4 gets a1 and m1. Leaving on a failed insert is needed because the
            // count would not grow and the loop would never end.
            if (!list->InsertAt(list->Count(), GeneratedInputName(code, list->Count())))
                return;
        }
        return;
    }
    const PartTypeDesc* desc = FindPartTypeDesc(code);
    u32 names = desc ? desc->mInputCount : 0;
    // Stops at whichever is smaller, the part's inputs or the type's names, so the list may stay
    // shorter than the part. For an unknown type names is 0, which keeps the null desc from being
    // read.
    while (list->Count() < count && list->Count() < names) {
        if (!list->InsertAt(list->Count(), LStr(desc->mInputs[list->Count()])))
            return;
    }
}

// Returns a new object that the caller takes over, or null when memory runs out. A part of unknown
// type still gets an object, with an empty label and no port names.
CPartPortNames* MakePartPortNames(const CRecord* part)
{
    CPartPortNames* box = new (std::nothrow) CPartPortNames;
    if (!box)
        return nullptr;
    u32 code = PartType(part);
    box->mHidden = code == kPartTypeFNS0 ? 1 : 0;
    box->mLabel = GetPartLabel(part);
    box->mSelected = GetU8Field(part, kPartSelected);
    if (PartTypeHasGeneratedInputs(code)) {
        // The number of generated names follows the part's own input array, while the fixed types
        // below get every name of their description whatever the part holds.
        u32 count = GetArrayLength(part, kPartInputs);
        for (u32 i = 0; i < count; ++i)
            box->mInputs.InsertAt(i, GeneratedInputName(code, i));
        // The same single output name that kR gives these types in kDescs; the two must be changed
        // together.
        box->mOutputs.InsertAt(0, LStr("r"));
        return box;
    }
    if (const PartTypeDesc* desc = FindPartTypeDesc(code)) {
        for (u32 i = 0; i < desc->mInputCount; ++i)
            box->mInputs.InsertAt(i, LStr(desc->mInputs[i]));
        for (u32 i = 0; i < desc->mOutputCount; ++i)
            box->mOutputs.InsertAt(i, LStr(desc->mOutputs[i]));
    }
    return box;
}
