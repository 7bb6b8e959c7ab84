// Every record class of the system is registered once, and a new record of each holds the
// defaults. The fields of the classes that a set file holds (codes, kinds, order, element
// types, classes, the any-class and optional flags) are checked by the golden set file
// (RecordGoldenFileTest) and walked by set_file_walk.py; here are the classes the golden
// file does not hold, field by field, and the facts about the others that no file shows:
// which of their fields are quiet.

#include "RecordTestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

using namespace rectest;

namespace {

// Checks the registered record classes against three tables: field rows, names of classes without
// fields, and field counts with quiet indexes. Class names are texts such as "YUND/PRMT", which
// Code, SplitClass and ClassOf turn into the two numbers the registry is searched by. The first
// three tests walk the tables, so a new class or field has to be entered there as well. The others
// compare dumps of new trees, look fields up by code, and ask a holder which class a field takes.
// The fixture registers the classes in its constructor, and the lookups depend on that.
constexpr u8 Q = kFieldQuiet;
constexpr u8 O = kFieldOptional;

// Packs four characters into a number with the first in the top byte, so "cols" gives 0x636F6C73.
// Text that starts with '-' gives 0, the code of an unnamed field. Other text needs four
// characters, because the length is not checked. The casts through u8 keep a character above 0x7F
// from spreading its sign bit into the other bytes.
u32 Code(const char* text)
{
    if (text[0] == '-')
        return 0;
    return (u32(u8(text[0])) << 24) | (u32(u8(text[1])) << 16) | (u32(u8(text[2])) << 8) |
           u32(u8(text[3]));
}

// One row per field of the classes no golden set file holds: class, index, code ("-"
// unnamed), kind, flags, decimals, then for arrays the element type, for sub-records and lists
// the declared class ("family/kind"), and the default of scalars and strings.
struct FieldRow {
    const char* mClass;
    u8 mIndex;
    const char* mCode;
    u8 mKind;
    u8 mFlags;
    u8 mDecimals;
    // How this is read depends on mKind: arrays look it up in ArrayTypeOf, while lists and
    // sub-records split it into family and kind. Scalar and string rows leave it empty and it is
    // not looked at.
    const char* mType;
    // Numbers are parsed from this text, so a scalar row must not leave it empty: std::stoul
    // throws on "". Arrays, lists and sub-records have fixed expectations in the test and ignore
    // it.
    const char* mDefault;
};

// The number of rows is itself an expectation: seven rows for YUND/PRMT mean that the class must
// report seven fields. A field added to a class therefore fails the first test until its row is
// here.
const FieldRow kFields[] = {
    {"YUND/PRMT", 0, "cols", kFieldU32, 0, 0, "", "0"},
    {"YUND/PRMT", 1, "elms", kFieldList, 0, 0, "YUND/PRMS", ""},
    {"YUND/PRMT", 2, "-", kFieldU32, 0, 0, "", "0"},
    {"YUND/PRMT", 3, "-", kFieldU32, 0, 0, "", "0"},
    {"YUND/PRMT", 4, "-", kFieldU32, Q, 0, "", "0"},
    {"YUND/PRMT", 5, "-", kFieldU32, 0, 0, "", "0"},
    {"YUND/PRMT", 6, "-", kFieldU8, Q, 0, "", "0"},
    {"YTXS/PREF", 0, "Dlst", kFieldString, Q, 0, "", ""},
    {"YTXS/PREF", 1, "vwpf", kFieldRecord, Q, 0, "YUND/PRMS", ""},
    {"YTXS/PREF", 2, "mnky", kFieldRecord, Q, 0, "YUND/PRMT", ""},
    {"YTXS/PREF", 3, "Ddcs", kFieldList, Q, 0, "YTXS/PRDC", ""},
    {"YTXS/PREF", 4, "misc", kFieldRecord, Q, 0, "YUND/PRMS", ""},
    {"YTXS/PRDC", 0, "Dopn", kFieldU8, Q, 0, "", "0"},
    {"YTXS/PRDC", 1, "Dspc", kFieldString, 0, 0, "", ""},
    {"YTXS/PRDC", 2, "wplc", kFieldArray, Q, 0, "i32", ""},
    {"YTXS/PRDC", 3, "misc", kFieldRecord, Q, 0, "YUND/PRMS", ""},
    {"YTXS/PRDC", 4, "phct", kFieldRecord, 0, 0, "YTVX/PROG", ""},
    {"YTVX/PHYS", 0, "-", kFieldU32, 0, 0, "", "1"},
    {"YTVX/PHYS", 1, "-", kFieldU32, 0, 0, "", "0"},
    {"YTVX/PHYS", 2, "-", kFieldList, 0, 0, "YTVX/PHUN", ""},
    {"YTVX/PHUN", 0, "-", kFieldArray, 0, 0, "u8", ""},
    {"YTVX/PHUN", 1, "-", kFieldArray, Q, 5, "float", ""},
    {"YTVX/PHUN", 2, "-", kFieldArray, Q, 5, "float", ""},
    {"YTVX/PHUN", 3, "-", kFieldArray, 0, 0, "u8", ""},
    {"YTVX/FNCS", 0, "-", kFieldList, 0, 0, "YTVX/FNUG", ""},
    {"YTVX/FNUG", 0, "-", kFieldU32, 0, 0, "", "0"},
    {"YTVX/FNUG", 1, "-", kFieldArray, 0, 0, "u8", ""},
    {"YTVX/FNUG", 2, "-", kFieldArray, 0, 0, "u8", ""},
    {"YTVX/PRFS", 0, "misc", kFieldRecord, 0, 0, "YUND/PRMS", ""},
};

// Classes without fields have no rows.
const char* const kFieldlessClasses[] = {"YTVX/STAT"};

// The classes of the golden set file, with their field counts (unnamed fields included) and
// their quiet fields.
struct SavedClass {
    const char* mClass;
    u32 mFieldCount;
    // Indexes in ascending order, because the test collects them from field 0 upwards and compares
    // the two vectors element by element.
    std::vector<u8> mQuiet;
};

// A class listed here must stay out of kFields: its count is assigned over whatever the rows added
// up to, and the total number of classes would come out too small.
const SavedClass kSavedClasses[] = {
    {"YUND/CMSI", 1, {0}},    {"YUND/CMUI", 1, {0}},   {"YUND/CMUC", 1, {0}},
    {"YUND/CMRL", 1, {0}},    {"YUND/CMST", 1, {0}},   {"YUND/CMAR", 6, {0, 1, 2, 3, 4, 5}},
    {"YUND/PRAM", 3, {0, 2}}, {"YUND/PRMS", 1, {}},    {"YTVX/TVXS", 6, {}},
    {"YTVX/CNFG", 2, {}},     {"YTVX/PART", 8, {}},    {"YTVX/CONN", 5, {}},
    {"YTVX/IOUN", 3, {}},     {"YTVX/SWGP", 4, {}},    {"YTVX/PRGS", 1, {}},
    {"YTVX/PROG", 2, {}},     {"YTVX/PRPR", 2, {}},    {"YTXS/DSGN", 2, {}},
};

// Splits "FAMI/KIND" ("0" for a zero code).
void SplitClass(const std::string& text, u32* family, u32* kind)
{
    // The text must contain a slash. Without one, find gives npos, npos + 1 wraps to 0, and both
    // halves become the whole text.
    size_t slash = text.find('/');
    std::string f = text.substr(0, slash), k = text.substr(slash + 1);
    *family = f == "0" ? 0 : Code(f.c_str());
    *kind = k == "0" ? 0 : Code(k.c_str());
}

const CRecordClass* ClassOf(const std::string& text)
{
    u32 family, kind;
    SplitClass(text, &family, &kind);
    // The table-driven tests assert that the result is not null before they use it, so a name the
    // registry does not know is reported by name and does not crash the run.
    return FindRecordClass(family, kind);
}

u8 ArrayTypeOf(const std::string& name)
{
    const std::map<std::string, u8> types = {{"i32", kArrayI32},
                                             {"u32", kArrayU32},
                                             {"u8", kArrayU8},
                                             {"float", kArrayFloat},
                                             {"string", kArrayString}};
    // at() throws on a name that is not in the map, so a misspelt type in a row fails the test
    // instead of being compared as some default number.
    return types.at(name);
}

class RecordSchemasTest : public RecordFixture {};

TEST_F(RecordSchemasTest, EveryClassIsRegisteredOnceWithExactlyItsFields)
{
    std::map<std::string, u32> fieldCounts;
    // A missing key starts at 0, so the count of a class ends up as its number of rows.
    for (const FieldRow& row : kFields)
        ++fieldCounts[row.mClass];
    for (const char* name : kFieldlessClasses)
        fieldCounts[name] = 0;
    for (const SavedClass& saved : kSavedClasses)
        fieldCounts[saved.mClass] = saved.mFieldCount;
    // Eight classes with rows, one without fields and eighteen saved ones. Map keys are unique, so
    // a class entered in two tables gives 26 and is noticed here.
    ASSERT_EQ(fieldCounts.size(), 27u);

    // Holds the class objects met so far. Two names that lead to the same object make the second
    // insert report false.
    std::set<const CRecordClass*> seen;
    for (const auto& [name, count] : fieldCounts) {
        const CRecordClass* cls = ClassOf(name);
        ASSERT_NE(cls, nullptr) << name;
        // The numbers are compared with the class's own, so a lookup that answers with some other
        // class is caught even if its field count happens to fit.
        u32 family, kind;
        SplitClass(name, &family, &kind);
        EXPECT_EQ(cls->Family(), family) << name;
        EXPECT_EQ(cls->Kind(), kind) << name;
        EXPECT_EQ(cls->FieldCount(), count) << name;
        EXPECT_TRUE(seen.insert(cls).second) << name;
        // Only the parameter table has a hook of its own.
        EXPECT_EQ(cls->Hook() != nullptr, name == "YUND/PRMT") << name;
    }
}

TEST_F(RecordSchemasTest, EveryFieldHasItsCodeKindFlagsAndDefault)
{
    // One new record per class, made at its first row and shared by the later ones. The rows just
    // read from it, so each still sees the defaults.
    std::map<std::string, CRecord*> records;
    for (const FieldRow& row : kFields) {
        SCOPED_TRACE(testing::Message() << row.mClass << " field " << int(row.mIndex));
        const CRecordClass* cls = ClassOf(row.mClass);
        ASSERT_NE(cls, nullptr);
        // Must come before Field() is called, since a row for a field the class lacks would
        // otherwise index past its fields.
        ASSERT_LT(row.mIndex, cls->FieldCount());
        const CRecordField& f = cls->Field(row.mIndex);
        EXPECT_EQ(f.mCode, Code(row.mCode));
        EXPECT_EQ(f.mKind, row.mKind);
        EXPECT_EQ(f.mFlags, row.mFlags);
        EXPECT_EQ(f.mDecimals, row.mDecimals);

        // A reference into the map: the first access inserts a null pointer, and the assignment
        // below then stores the new record in the map itself.
        CRecord*& record = records[row.mClass];
        if (!record)
            record = NewRecord(cls);
        ASSERT_NE(record, nullptr);
        u8 field = row.mIndex;
        switch (row.mKind) {
        case kFieldI32:
        case kFieldU32:
        case kFieldU8:
            // The three integer kinds are read through one getter. For YTVX/PHYS field 0 the text
            // "1" parses to 1, the one scalar default in the table that is not 0.
            EXPECT_EQ(GetU32Field(record, field), std::stoul(row.mDefault));
            break;
        case kFieldFloat:
            EXPECT_EQ(GetFloatField(record, field), std::stof(row.mDefault));
            break;
        case kFieldString:
            EXPECT_STREQ(GetStringField(record, field).CStr(), row.mDefault);
            break;
        case kFieldArray:
            EXPECT_EQ(f.mArrayType, ArrayTypeOf(row.mType));
            EXPECT_EQ(GetArrayLength(record, field), 0u);
            break;
        case kFieldList:
        case kFieldRecord: {
            u32 family, kind;
            SplitClass(row.mType, &family, &kind);
            EXPECT_EQ(f.mClassFamily, family);
            EXPECT_EQ(f.mClassKind, kind);
            if (row.mKind == kFieldList) {
                EXPECT_EQ(GetListCount(record, field), 0u);
            } else if (row.mFlags & O) {
                // An optional sub-record starts out missing, whereas any other must already exist
                // in a new parent.
                EXPECT_EQ(GetSubRecord(record, field), nullptr);
            } else {
                // The automatically made sub-record must be of the declared class and point back
                // to its parent. Its list index is 0 although it sits in no list.
                CRecord* sub = GetSubRecord(record, field);
                ASSERT_NE(sub, nullptr);
                EXPECT_EQ(sub->mClass, FindRecordClass(family, kind));
                EXPECT_EQ(sub->mParent, record);
                EXPECT_EQ(GetListIndex(sub), 0);
            }
            break;
        }
        default:
            // A row with a kind that has no case would otherwise pass without its default having
            // been looked at.
            ADD_FAILURE() << "unknown kind";
        }
    }
    for (auto& [name, record] : records)
        DeleteRecord(record);
}

TEST_F(RecordSchemasTest, TheQuietFieldsOfTheSavedClasses)
{
    for (const SavedClass& saved : kSavedClasses) {
        const CRecordClass* cls = ClassOf(saved.mClass);
        ASSERT_NE(cls, nullptr) << saved.mClass;
        std::vector<u8> quiet;
        for (u32 i = 0; i < cls->FieldCount(); ++i) {
            // The quiet indexes are gathered from the class and compared as a whole, so both a
            // missing and an extra quiet flag fail. For YUND/PRAM the result must be {0, 2}.
            if (cls->Field(i).IsQuiet())
                quiet.push_back(u8(i));
        }
        EXPECT_EQ(quiet, saved.mQuiet) << saved.mClass;
    }
}

TEST_F(RecordSchemasTest, NewRootsHoldTheirWholeDefaultTree)
{
    CRecord* dsgn = NewDsgnRecord();
    // In a dump, () is an empty list, [] an empty array, "" an empty string and null a missing
    // sub-record. Here TVXS shows its six fields: the CNFG record, four empty lists and a PRMS
    // record.
    EXPECT_EQ(Dump(dsgn), "DSGN{TVXS{CNFG{2,0},(),(),(),(),PRMS{()}},PRGS{()}}");
    CRecord* pref = NewPrefRecord();
    EXPECT_EQ(Dump(pref), "PREF{\"\",PRMS{()},PRMT{0,(),0,0,0,0,0},(),PRMS{()}}");
    CRecord* doc = NewRecord(FindRecordClass(kFamilyYTXS, kKindPRDC));
    EXPECT_EQ(Dump(doc), "PRDC{0,\"\",[],PRMS{()},PROG{\"\",()}}");
    CRecord* prog = NewProgRecord();
    EXPECT_EQ(Dump(prog), "PROG{\"\",()}");
    CRecord* params = NewParamsRecord();
    EXPECT_EQ(Dump(params), "PRMS{()}");
    CRecord* phys = NewPhysRecord();
    EXPECT_EQ(Dump(phys), "PHYS{1,0,()}");
    CRecord* fncs = NewFncsRecord();
    EXPECT_EQ(Dump(fncs), "FNCS{()}");
    CRecord* prfs = NewPrfsRecord();
    EXPECT_EQ(Dump(prfs), "PRFS{PRMS{()}}");
    CRecord* part = NewRecord(FindRecordClass(kFamilyYTVX, kKindPART));
    // The null is a sub-record that a new part does not get, unlike the PRMS records that the
    // roots above are born with.
    EXPECT_EQ(Dump(part), "PART{0,0,\"\",[],[],null,0,0}");
    CRecord* param = NewRecord(FindRecordClass(kFamilyYUND, kKindPRAM));
    EXPECT_EQ(Dump(param), "PRAM{\"\",\"\",null}");
    for (CRecord* r : {dsgn, pref, doc, prog, params, phys, fncs, prfs, part, param})
        DeleteRecord(r);
}

TEST_F(RecordSchemasTest, FieldIndexesAreFoundByCodeAmongNamedFieldsOnly)
{
    struct Case {
        const char* mClass;
        const char* mCode;
        i32 mIndex;
    };
    // The YTVX classes with rows in kFields that appear here have unnamed fields throughout, and
    // YTVX/STAT has no fields, so any code must give -1.
    const Case cases[] = {
        {"YTVX/PHYS", "valu", -1}, {"YTVX/PHUN", "ptid", -1}, {"YTVX/FNUG", "memo", -1},
        {"YTVX/FNCS", "prms", -1}, {"YTVX/STAT", "valu", -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FindFieldIndex(ClassOf(c.mClass), Code(c.mCode)), c.mIndex)
            << c.mClass << " '" << c.mCode << "'";
    }
    // Unnamed fields carry code 0, so a plain comparison would take a search for 0 as a match with
    // the first of them.
    EXPECT_EQ(FindFieldIndex(ClassOf("YTVX/PART"), 0), -1);
    EXPECT_EQ(FindFieldIndex(nullptr, FourCC("ptid")), -1);
}

TEST_F(RecordSchemasTest, ClassForKeepsDeclaredClassesUnlessTheFieldTakesAnyClass)
{
    Holder holder(NewDsgnRecord());
    CRecord* set = GetSubRecord(holder.Root(), kDsgnSet);
    // This part is not put into the holder's tree, which is why the test deletes it itself at the
    // end. The same goes for values.
    CRecord* part = NewRecord(FindRecordClass(kFamilyYTVX, kKindPART));
    const CRecordClass* cmsi = FindRecordClass(kFamilyYUND, kKindCMSI);
    const CRecordClass* prms = FindRecordClass(kFamilyYUND, kKindPRMS);
    const CRecordClass* prog = FindRecordClass(kFamilyYTVX, kKindPROG);

    // A part's parameters may be of any class; the set's named values may not.
    EXPECT_EQ(holder.ClassFor(kFamilyYUND, kKindCMSI, part, kPartParams), cmsi);
    // The same requested class as for the part, but this field declares PRMS, so the request is
    // overruled.
    EXPECT_EQ(holder.ClassFor(kFamilyYUND, kKindCMSI, set, kSetMisc), prms);
    // A fixed-class list: the declared class whatever the file says, even a null item.
    CRecord* programs = GetSubRecord(holder.Root(), kDsgnPrograms);
    EXPECT_EQ(holder.ClassFor(kFamilyYUND, FourCC("UDNL"), programs, kProgListItems), prog);
    // A list of any class, no parent, or a field that holds no records: the registry.
    CRecord* values = NewRecord(FindRecordClass(kFamilyYUND, kKindCMAR));
    EXPECT_EQ(holder.ClassFor(kFamilyYUND, kKindCMSI, values, kValueArrayList), cmsi);
    EXPECT_EQ(holder.ClassFor(kFamilyYTVX, kKindPROG, nullptr, 0), prog);
    EXPECT_EQ(holder.ClassFor(kFamilyYUND, kKindCMSI, part, kPartMemo), cmsi);
    // Accepting any class still means any registered one: an unknown kind gives null even for a
    // field that takes them all.
    EXPECT_EQ(holder.ClassFor(kFamilyYUND, FourCC("NONE"), part, kPartParams), nullptr);
    DeleteRecord(part);
    DeleteRecord(values);
}

} // namespace
