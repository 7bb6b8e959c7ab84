// Values kept in the preference records: document references on records with and without the
// fields, paths, window rectangles in fields and in named values, and panel-part values.

#include "PrefTestSupport.h"

#include "document/CPrefRecords.h"
#include "document/Params.h"
#include "document/PrefValues.h"

#include <gtest/gtest.h>

using namespace chunktest;
using namespace preftest;

namespace {

// Checks the typed getters and setters that sit between callers and raw preference records, mostly
// by writing through one layer and reading through another. Document references, paths, rectangles
// and panel values are each covered, together with what comes back when a field is absent, has
// another type or holds too few values. The common rule is that a misfit reads as a default and a
// write to it changes nothing. ChunkFixture registers the record classes before a test makes its
// first record.
class PrefValuesTest : public ChunkFixture {};

TEST_F(PrefValuesTest, DocumentReferencesReadTheirFieldsAndDefaultsElsewhere)
{
    RecordPtr ref = MakeRecord(kFamilyYTXS, kKindPRDC);
    EXPECT_FALSE(GetDocRefOpen(ref.get()));
    SetDocRefOpen(ref.get(), true);
    EXPECT_TRUE(GetDocRefOpen(ref.get()));
    // Read through the raw field as well, to pin the stored form of true as 1.
    EXPECT_EQ(GetU8Field(ref.get(), kPrefDocOpen), 1);
    SetDocRefPath(ref.get(), LStr("file:///Root/home/ann/Sets/Bass%20line.txs"));
    EXPECT_STREQ(GetDocRefPathString(ref.get()).CStr(),
                 "file:///Root/home/ann/Sets/Bass%20line.txs");
    EXPECT_STREQ(GetDocRefPath(ref.get()).CStr(), "file:///Root/home/ann/Sets/Bass%20line.txs");
    SetDocRefPath(ref.get(), LStr("/home/ann/x.txs")); // a POSIX path becomes a volume URL
    EXPECT_STREQ(GetDocRefPath(ref.get()).CStr(), "file:///Root/home/ann/x.txs");
    SetDocRefPath(ref.get(), LStr()); // an untitled document
    EXPECT_STREQ(GetDocRefPath(ref.get()).CStr(), "");

    // A class without the fields, and no record at all: the defaults, and nothing changes.
    RecordPtr other(Param("Dopn", "1"));
    // The cast gives both list elements the type CRecord*; a bare nullptr would stop the compiler
    // from deducing the list's type.
    for (CRecord* record : {other.get(), static_cast<CRecord*>(nullptr)}) {
        SetDocRefOpen(record, true);
        SetDocRefPath(record, LStr("/x"));
        EXPECT_FALSE(GetDocRefOpen(record));
        EXPECT_STREQ(GetDocRefPathString(record).CStr(), "");
        EXPECT_STREQ(GetDocRefPath(record).CStr(), "");
    }
    // Field numbers have meaning only within a class, so a setter that skipped the class check
    // could have overwritten this parameter's own name or value.
    EXPECT_STREQ(GetStringField(other.get(), kParamName).CStr(), "Dopn");
    EXPECT_STREQ(GetStringField(other.get(), kParamValue).CStr(), "1");
}

TEST_F(PrefValuesTest, PathFieldsHoldVolumeUrls)
{
    RecordPtr pref(NewPrefRecord());
    SetPathField(pref.get(), kPrefOpenFolder, LStr("file:///Root/home/ann/Sets/"), nullptr);
    // The stored text keeps its trailing slash, while GetPathField on the next line returns the
    // folder without it.
    EXPECT_STREQ(GetStringField(pref.get(), kPrefOpenFolder).CStr(), "file:///Root/home/ann/Sets/");
    EXPECT_STREQ(GetPathField(pref.get(), kPrefOpenFolder).CStr(), "file:///Root/home/ann/Sets");
    EXPECT_STREQ(GetPathField(pref.get(), kPrefView).CStr(), ""); // not a string field
}

TEST_F(PrefValuesTest, RectangleFieldsTakeTheirFirstFourValues)
{
    RecordPtr ref = MakeRecord(kFamilyYTXS, kKindPRDC);
    // Fewer than four values give the default rectangle, not a partly filled one, and values past
    // the fourth are ignored: {-5, 0, 800, 600, 9} reads as {-5, 0, 800, 600}.
    const struct {
        std::vector<i32> values;
        CPrefRect expect;
    } cases[] = {
        {{}, {}},
        {{10, 20, 300}, {}},
        {{10, 20, 300, 400}, {10, 20, 300, 400}},
        {{-5, 0, 800, 600, 9}, {-5, 0, 800, 600}},
    };
    for (const auto& c : cases) {
        SetI32s(ref.get(), kPrefDocWindow, c.values);
        EXPECT_EQ(GetRectField(ref.get(), kPrefDocWindow), c.expect);
    }
    SetRectField(ref.get(), kPrefDocWindow, CPrefRect{1, 2, 3, 4}, nullptr);
    // The last case left five values in the field, so a length of 4 shows that the setter replaces
    // the array and does not just overwrite its start.
    ASSERT_EQ(GetArrayLength(ref.get(), kPrefDocWindow), 4u);
    EXPECT_EQ(GetRectField(ref.get(), kPrefDocWindow), (CPrefRect{1, 2, 3, 4}));
    EXPECT_EQ(GetRectField(ref.get(), kPrefDocPath), CPrefRect()); // not an i32 array
    EXPECT_EQ(GetRectField(nullptr, kPrefDocWindow), CPrefRect());
}

TEST_F(PrefValuesTest, RectanglesInNamedValuesAreFourIntegers)
{
    // Here a rectangle is text in one named value, and the rules match those for fields: "10 20
    // 300" is too short, a fifth number is dropped, and the x in "1 2 x 4" voids the whole
    // rectangle, including the two numbers already read.
    RecordPtr params = MakeRecord(kFamilyYUND, kKindPRMS);
    const struct {
        const char* text;
        CPrefRect expect;
    } cases[] = {
        {"10 20 300 400", {10, 20, 300, 400}},
        {"10 20 300", {}},
        {"-1 -2 3 4 5", {-1, -2, 3, 4}},
        {"1 2 x 4", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        SetParam(params.get(), nullptr, "w", LStr(c.text));
        EXPECT_EQ(ReadRectPref(params.get(), "w"), c.expect);
    }
    EXPECT_EQ(ReadRectPref(params.get(), "absent"), CPrefRect());
    WriteRectPref(params.get(), "w", CPrefRect{-40, 60, 520, 400});
    // The fallback "none" cannot be mistaken for a rectangle, so a write that did nothing would
    // show up here.
    EXPECT_STREQ(GetParamStringOr(params.get(), "w", "none").CStr(), "-40 60 520 400");
    EXPECT_STREQ(GetParamStringOr(params.get(), "absent", "none").CStr(), "none");
}

TEST_F(PrefValuesTest, PanelValuesAreKeptPerPartInTheReferencesProgram)
{
    RecordPtr ref = MakeRecord(kFamilyYTXS, kKindPRDC);
    // A part with no entry reads as zero, so callers cannot tell it from a stored 0.
    EXPECT_EQ(GetPhctInt(ref.get(), 7), 0u);
    SetPhctInt(ref.get(), 7, 42);
    SetPhctFloat(ref.get(), 9, 0.75f);
    // Setting part 7 again must change its entry; the count at the end stays at 2, for parts 7 and
    // 9, after three writes.
    SetPhctInt(ref.get(), 7, 43);
    EXPECT_EQ(GetPhctInt(ref.get(), 7), 43u);
    EXPECT_EQ(GetPhctFloat(ref.get(), 9), 0.75f);
    // Both getters share one 32-bit value: 0.75 is 1.5 times 2 to the power -1, giving exponent
    // bits 126 and the top fraction bit, hence 0x3F400000.
    EXPECT_EQ(GetPhctInt(ref.get(), 9), 0x3F400000u); // the float's bits
    EXPECT_EQ(GetPhctFloat(ref.get(), 8), 0.0f);
    EXPECT_EQ(GetListCount(GetSubRecord(ref.get(), kPrefDocPartValues), kProgValues), 2u);

    RecordPtr pref(NewPrefRecord()); // no program field
    // The write is dropped without an error, and the read that follows falls back to zero.
    SetPhctInt(pref.get(), 7, 1);
    EXPECT_EQ(GetPhctInt(pref.get(), 7), 0u);
}

} // namespace
