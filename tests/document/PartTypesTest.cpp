// The part-type tables and what they give new and existing parts: names, categories, default
// inputs and parameters, port names, labels and input counts.

#include "document/CPartPortNames.h"
#include "document/Params.h"
#include "document/PartTypes.h"
#include "document/SetEditing.h"

#include "SetTestSupport.h"

#include "foundation/FourCCText.h"
#include "foundation/LStrArray.h"

#include <gtest/gtest.h>

#include <string>

using namespace settest;

namespace {

// The separator goes before every item but the first, so an empty list and a list of one empty
// string both give "".
std::string Join(const LStrArray& list, const char* separator)
{
    std::string out;
    for (u32 i = 0; i < list.Count(); ++i)
        out += (i ? separator : "") + std::string(list.At(i).CStr());
    return out;
}

// The same for a plain array of C strings, such as the port tables hold, always with a blank
// between items.
std::string Join(const char* const* items, u32 count)
{
    std::string out;
    for (u32 i = 0; i < count; ++i)
        out += (i ? " " : "") + std::string(items[i]);
    return out;
}

// A new detached part of the type, made as the set editing operations make one.
CRecord* NewTypedPart(u32 type)
{
    CRecord* part = NewRecord(FindRecordClass(kFamilyYTVX, kKindPART));
    SetU32Field(part, nullptr, kPartType, type, false);
    InitNewPart(part);
    return part;
}

// Joins the part's input texts with "|". Two empty inputs read "|", but one empty input and no
// input both read "", so callers that must tell these apart also check the array length.
std::string Inputs(const CRecord* part)
{
    std::string out;
    const LStr* texts = static_cast<const LStr*>(GetArrayData(part, kPartInputs));
    for (u32 i = 0; i < GetArrayLength(part, kPartInputs); ++i)
        out += (i ? "|" : "") + std::string(texts[i].CStr());
    return out;
}

// Lists the parameters as name=value in index order, for example "vmin=0 vmax=1 crv=B". A part
// without a parameter list gives "none", while a list with no entries gives "".
std::string Params(const CRecord* part)
{
    const CRecord* params = GetPartParams(part);
    if (!params)
        return "none";
    std::string out;
    LStr name, value;
    // GetParamAt returns false past the last entry, which ends the loop without a separate count.
    for (u32 i = 0; GetParamAt(params, i, &name, &value); ++i)
        out += (i ? " " : "") + std::string(name.CStr()) + "=" + value.CStr();
    return out;
}

// One expected row for each part type. Rows of categorised types must stand in the order in which
// PartTypeAt counts them, since the test walks both together.
struct TypeRow {
    const char* mCode;
    i32 mCategory;        // -1: in no category
    const char* mName;    // display name in the menu
    const char* mLabel;   // port table label
    // 0 and -1 differ: NSG0 has a defaults row with no inputs, KBD0 has no defaults row at all.
    i32 mInputCount;      // of the defaults row; -1: no defaults
    const char* mParams;  // a new part's parameter list ("none": no list)
    const char* mInvs;    // a new part's input texts, "|" between them
    // May hold fewer names than the part has inputs: ADD0 starts with two inputs but its table has
    // only "a", and MUX0 has three inputs for "SEL a".
    const char* mInNames; // the port table's input names
    const char* mOutNames;
    const char* mAssign;  // assignment kinds taken
};

// The tables of the part types, row by row ("\xCE\xA9" is U+03A9 as UTF-8).
const TypeRow kTypes[] = {
    {"ADD0", 0, "Add", "Add", 2, "ins=2", "|", "a", "r", ""},
    {"SUB0", 0, "Sub", "Sub", 2, "none", "|", "a0 a1", "r", ""},
    {"MIN0", 0, "Min", "Min", 2, "none", "|", "a0 a1", "r", ""},
    {"MAX0", 0, "Max", "Max", 2, "none", "|", "a0 a1", "r", ""},
    {"RCP0", 0, "Recip", "Recip", 1, "none", "1", "a", "1/a", ""},
    {"ROD0", 0, "Round", "Round", 1, "none", "", "a", "r", ""},
    {"SGN0", 0, "Sign", "Sign", 1, "rng=1", "", "a", "r", ""},
    {"BAL0", 0, "Bal", "Bal", 3, "none", "||", "x y t", "r", ""},
    {"MIX0", 0, "Mix", "Mix", 2, "ins=1", "|", "a m", "r", ""},
    {"MUX0", 0, "Mux", "Mux", 3, "ins=2", "||", "SEL a", "r", ""},
    {"RND0", 0, "Random", "Random", 0, "rng=0.00005", "", "", "r", ""},
    {"POT0", 1, "POT", "POT", 0, "vmin=0 vmax=1 crv=B", "", "", "OUT", "ai"},
    {"SWT0", 1, "SW", "SW", 2, "", "|", "OFF ON", "COM", "di do"},
    {"VDS0", 1, "VDSW", "VDSW", 0, "div=2", "", "", "", "ai"},
    {"JKO0", 1, "JKO", "JKO", 1, "", "", "IN", "", "do"},
    {"JKI0", 1, "JKI", "JKI", 0, "", "", "", "OUT", "di"},
    {"VCO0", 2, "VCO", "VCO", 4, "sync=0", "|||", "SYNC CV PW WAVE", "SYNC AUDIO", ""},
    {"VLF0", 2, "VCLPF", "VCLPF", 3, "none", "||", "AUDIO CV RESO", "1POLE 2POLE 3POLE 4POLE",
     ""},
    {"VCA0", 2, "VCA", "VCA", 2, "none", "|", "AUDIO CV", "AUDIO", ""},
    {"NSG0", 2, "NOISE", "NOISE", 0, "none", "", "", "OUT", ""},
    {"LPF0", 2, "LPF", "LPF", 2, "cap=1u", "|1k", "IN R[\xCE\xA9]", "OUT", ""},
    {"HPF0", 2, "HPF", "HPF", 2, "cap=1u", "|1k", "IN R[\xCE\xA9]", "OUT", ""},
    {"HPF1", 2, "HPF_FC", "HPF_FC", 2, "none", "|", "IN Fc[Hz]", "OUT", ""},
    {"OUT0", 2, "OUTPUT", "OUTPUT", 1, "none", "", "AUDIO", "", ""},
    {"LFO0", 3, "LFO", "LFO", 2, "none", "|0.5", "RATE[Hz] DUTY", "TRI RECT RND", ""},
    {"ENV0", 3, "ENV", "ENV", 5, "cap=10u", "||||",
     "GATE A[\xCE\xA9] D[\xCE\xA9] S R[\xCE\xA9]", "CV", ""},
    {"KBD0", 3, "KBD", "KBD", -1, "none", "", "", "CV GATE VELO", ""},
    {"BND0", 3, "BEND", "BEND", 1, "none", "", "RANGE", "CV", ""},
    {"CCG0", 3, "CTLC", "CTLC", 1, "", "", "RANGE", "CV", ""},
    {"FNS0", -1, "", "FNSW", -1, "", "", "", "", "di do"},
};

class PartTypesTest : public SetFixture {};

TEST_F(PartTypesTest, EveryTypeHasItsNameCategoryDefaultsAndPorts)
{
    // Index over all categories together; it moves on only for rows that have a category, so FNS0
    // takes no place in it.
    i32 running = 0;
    LStrArray byCategory[kPartCategoryCount];
    for (u32 c = 0; c < kPartCategoryCount; ++c)
        AddPartTypeNames(c, &byCategory[c]);
    // For each category, the position of the next expected name in its list.
    u32 seen[kPartCategoryCount] = {};

    for (const TypeRow& row : kTypes) {
        SCOPED_TRACE(row.mCode);
        u32 code = StringToFourCC(row.mCode);
        EXPECT_STREQ(PartTypeName(code), row.mName);
        // A type in no category can't be found by name or by index, so only its code lookups are
        // checked.
        if (row.mCategory >= 0) {
            EXPECT_EQ(PartTypeFromName(row.mName), code);
            EXPECT_EQ(PartTypeAt(running++), code); // categories in order, rows in order
            // A reference, so the k++ below advances this category's own position.
            u32& k = seen[row.mCategory];
            // Stops the test before At() would be asked for a name beyond the list.
            ASSERT_LT(k, byCategory[row.mCategory].Count());
            EXPECT_STREQ(byCategory[row.mCategory].At(k++).CStr(), row.mName);
        }

        const PartTypeDefaults* defaults = FindPartTypeDefaults(code);
        if (row.mInputCount < 0) {
            EXPECT_EQ(defaults, nullptr);
        } else {
            ASSERT_NE(defaults, nullptr);
            EXPECT_EQ(defaults->mInputCount, u32(row.mInputCount));
        }
        CRecord* part = NewTypedPart(code);
        EXPECT_EQ(Params(part), row.mParams);
        EXPECT_EQ(Inputs(part), row.mInvs);
        // The joined text can't tell no input from one empty input, as with NSG0 and ROD0, so the
        // length is compared as well.
        EXPECT_EQ(GetArrayLength(part, kPartInputs),
                  row.mInputCount < 0 ? 0u : u32(row.mInputCount));
        DeleteRecord(part);

        const PartTypeDesc* desc = FindPartTypeDesc(code);
        ASSERT_NE(desc, nullptr);
        EXPECT_STREQ(desc->mLabel, row.mLabel);
        EXPECT_EQ(Join(desc->mInputs, desc->mInputCount), row.mInNames);
        EXPECT_EQ(Join(desc->mOutputs, desc->mOutputCount), row.mOutNames);

        std::string assign;
        // The kinds are tried in the order ai, di, do, so a type taking two of them must be
        // written "di do" in its row.
        for (auto [taken, key] : {std::pair{IsAiPartType(code), "ai"},
                                  std::pair{IsDiPartType(code), "di"},
                                  std::pair{IsDoPartType(code), "do"}})
            if (taken)
                assign += (assign.empty() ? "" : " ") + std::string(key);
        EXPECT_EQ(assign, row.mAssign);
    }
    // With the per-category counts below, this proves the table complete: a type or menu name
    // added to the program without a row here makes one of them fail.
    EXPECT_EQ(running, kPartTypeCount);
    for (u32 c = 0; c < kPartCategoryCount; ++c)
        EXPECT_EQ(seen[c], byCategory[c].Count());
}

TEST_F(PartTypesTest, LookUpsOutsideTheTablesFindNothing)
{
    EXPECT_EQ(PartTypeAt(-1), 0u);
    // The count itself is the first index past the end.
    EXPECT_EQ(PartTypeAt(kPartTypeCount), 0u);
    EXPECT_EQ(PartTypeFromName("ctlc"), 0u); // names are case-sensitive
    EXPECT_EQ(PartTypeFromName("FNSW"), 0u); // the function switch is in no category
    EXPECT_EQ(PartTypeFromName(""), 0u);
    EXPECT_STREQ(PartTypeName(FourCC("XXX0")), "");
    EXPECT_EQ(FindPartTypeDesc(FourCC("XXX0")), nullptr);
    LStrArray none;
    AddPartTypeNames(kPartCategoryCount, &none);
    EXPECT_EQ(none.Count(), 0u);
}

// An "ins" value with the input count and names it must lead to. Where mNames is null only the
// counts are compared, as the list would be too long to write out.
struct InsCase {
    const char* mType;
    const char* mIns; // null: no "ins"
    u32 mInputs;
    const char* mNames;
};

// Input counts from "ins": MUX0 ins + 1 (a selector), MIX0 ins x 2 (value and level), ADD0
// ins; at least 1, 1 and 2 channels; never more inputs than a wire's byte can address.
const InsCase kInsCases[] = {
    {"MIX0", "3", 6, "a0 m0 a1 m1 a2 m2"},
    {"MIX0", "0", 2, "a0 m0"},
    {"MUX0", nullptr, 3, "SEL a0 a1"},
    {"MUX0", "-4", 2, "SEL a0"},
    {"ADD0", "1", 2, "a0 a1"},
    {"ADD0", "5", 5, "a0 a1 a2 a3 a4"},
    {"MUX0", "300", 255, nullptr},
    {"MIX0", "300", 254, nullptr},
    {"ADD0", "1000000", 255, nullptr},
    {"ADD0", "255", 255, nullptr},
    {"MUX0", "254", 255, nullptr},
    {"MIX0", "127", 254, nullptr},
};

TEST_F(PartTypesTest, InputCountsFollowInsAndStayWithinAWiresReach)
{
    for (const InsCase& c : kInsCases) {
        SCOPED_TRACE(std::string(c.mType) + " ins " + (c.mIns ? c.mIns : "absent"));
        CRecord* part = NewTypedPart(StringToFourCC(c.mType));
        // Set after the part got its default inputs, so UpdateInputCount has to grow or shrink an
        // existing array: MIX0 with "3" goes from 2 inputs to 6, MUX0 with "-4" from 3 to 2.
        SetParam(GetPartParams(part), nullptr, "ins", LStr(c.mIns));
        UpdateInputCount(nullptr, part);
        // At the limit, MIX0 stops at 254 rather than 255 because value and level come in pairs:
        // 127 x 2 = 254. MUX0 reaches 255 with 254 channels and its selector.
        EXPECT_EQ(GetArrayLength(part, kPartInputs), c.mInputs);
        CPartPortNames* box = MakePartPortNames(part);
        ASSERT_NE(box, nullptr);
        if (c.mNames) {
            EXPECT_EQ(Join(box->mInputs, " "), c.mNames);
        }
        // The box must name every input, also in the long cases whose names are not compared.
        EXPECT_EQ(box->mInputs.Count(), c.mInputs);
        EXPECT_EQ(Join(box->mOutputs, " "), "r");
        delete box;
        DeleteRecord(part);
    }
    // Other types keep their inputs.
    CRecord* vco = NewTypedPart(kPartTypeVCO0);
    // VCO0 has no use for "ins", so its four inputs must survive the 9.
    SetParam(GetPartParams(vco), nullptr, "ins", LStr("9"));
    UpdateInputCount(nullptr, vco);
    EXPECT_EQ(GetArrayLength(vco, kPartInputs), 4u);
    DeleteRecord(vco);
}

TEST_F(PartTypesTest, LabelsNumberPartsOfOneType)
{
    NewPartAt(mSet, nullptr, kPartTypeVCO0, 0, 0);
    NewPartAt(mSet, nullptr, kPartTypeLFO0, 0, 0);
    // Labels are checked only after this call. A type with a single part gets no number; once a
    // second VCO exists, the first one's label changes too, from "VCO" to "VCO-1".
    NumberPartsByType(mSet);
    EXPECT_STREQ(GetPartLabel(Part(0)).CStr(), "VCO");
    NewPartAt(mSet, nullptr, kPartTypeVCO0, 0, 0);
    NumberPartsByType(mSet);
    EXPECT_STREQ(GetPartLabel(Part(0)).CStr(), "VCO-1");
    EXPECT_STREQ(GetPartLabel(Part(1)).CStr(), "LFO");
    EXPECT_STREQ(GetPartLabel(Part(2)).CStr(), "VCO-2");

    // A type outside the tables has no label text to number, so the label is empty.
    CRecord* unknown = NewTypedPart(FourCC("XXX0"));
    EXPECT_STREQ(GetPartLabel(unknown).CStr(), "");
    DeleteRecord(unknown);
}

TEST_F(PartTypesTest, BoxesAndInputNameListsFollowTheInputCount)
{
    CRecord* sw = NewTypedPart(kPartTypeFNS0);
    CPartPortNames* hidden = MakePartPortNames(sw);
    // The function switch gets a box like other parts, with its label filled in, but marked
    // hidden.
    EXPECT_EQ(hidden->mHidden, 1u);
    EXPECT_STREQ(hidden->mLabel.CStr(), "FNSW");
    delete hidden;
    DeleteRecord(sw);

    CRecord* vco = NewTypedPart(kPartTypeVCO0);
    SetU8Field(vco, nullptr, kPartSelected, 1, false);
    CPartPortNames* box = MakePartPortNames(vco);
    EXPECT_EQ(box->mHidden, 0u);
    EXPECT_EQ(box->mSelected, 1);
    EXPECT_EQ(Join(box->mInputs, " "), "SYNC CV PW WAVE");
    EXPECT_EQ(Join(box->mOutputs, " "), "SYNC AUDIO");
    delete box;
    EXPECT_STREQ(GetPartInputName(vco, 3).CStr(), "WAVE");
    EXPECT_STREQ(GetPartInputName(vco, 4).CStr(), ""); // beyond the table's names

    // A list is cut to the input count, or extended with the table's names as far as they go.
    LStrArray names;
    for (const char* n : {"x", "y", "z", "w", "v"})
        names.InsertAt(names.Count(), LStr(n));
    // The five names are cut to the four inputs of the VCO; the names that stay are not replaced
    // by the table's.
    ExtendPartInputNames(&names, vco);
    EXPECT_EQ(Join(names, " "), "x y z w");
    // With six inputs and two names left, positions 2 and 3 come from the table. It has only four
    // names, so the list ends at four, short of the input count.
    ResizePartInputs(vco, nullptr, 6);
    // The higher index goes first, so that removing it does not shift the other.
    names.RemoveAt(3);
    names.RemoveAt(2);
    ExtendPartInputNames(&names, vco);
    EXPECT_EQ(Join(names, " "), "x y PW WAVE");
    DeleteRecord(vco);

    CRecord* mix = NewTypedPart(kPartTypeMIX0);
    // MIX0 names are numbered by position, a0 m0 a1 m1 for four inputs. The given "first" keeps
    // position 0 and the rest follow from m0.
    ResizePartInputs(mix, nullptr, 4);
    names.Clear();
    names.InsertAt(0, LStr("first"));
    ExtendPartInputNames(&names, mix);
    EXPECT_EQ(Join(names, " "), "first m0 a1 m1");
    DeleteRecord(mix);
}

TEST_F(PartTypesTest, PaddingAddsMissingDefaultInputsAndKeepsTheRest)
{
    struct Case {
        const char* mType;
        // "-" is needed because an empty text here would mean one empty input, not none.
        const char* mBefore; // "|" between texts; "-" for none
        const char* mAfter;
    };
    const Case cases[] = {
        {"LPF0", "-", "|1k"},
        {"LPF0", "5", "5|1k"},
        {"LPF0", "5|6|7", "5|6|7"},
        {"LFO0", "2", "2|0.5"},
        {"KBD0", "-", ""}, // no defaults: nothing to pad
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mType) + " " + c.mBefore);
        // Made without InitNewPart, which would already fill in the default inputs and leave
        // nothing to pad.
        CRecord* part = NewRecord(FindRecordClass(kFamilyYTVX, kKindPART));
        SetU32Field(part, nullptr, kPartType, StringToFourCC(c.mType), false);
        std::vector<LStr> before;
        std::string text = c.mBefore;
        if (text != "-") {
            size_t start = 0;
            // Cuts the text at each "|"; the piece after the last one is added below the loop.
            // "5|6|7" gives "5" and "6" here and "7" there.
            for (size_t bar; (bar = text.find('|', start)) != std::string::npos; start = bar + 1)
                before.push_back(LStr(text.substr(start, bar - start).c_str()));
            before.push_back(LStr(text.substr(start).c_str()));
        }
        SetArrayField(part, nullptr, kPartInputs, before.data(), u32(before.size()), false);
        // Defaults are taken by position: LPF0 has "" and "1k", so a part holding only "5" gains
        // "1k" as its second input. Inputs beyond the defaults stay, as "5|6|7" shows.
        PadPartInputs(part);
        EXPECT_EQ(Inputs(part), c.mAfter);
        DeleteRecord(part);
    }
}

} // namespace
