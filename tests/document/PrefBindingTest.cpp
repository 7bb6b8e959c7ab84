// The binding of records to the preference store's nodes: the stored form of every field kind,
// what reading takes over and what it keeps, lists and string arrays that shrink, optional
// sub-records, and reading from a writable store.

#include "PrefTestSupport.h"

#include "document/CPrefRecords.h"
#include "document/PrefBinding.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace chunktest;
using namespace preftest;

namespace {

class PrefBindingTest : public ChunkFixture {};

// XALL with every field kind set; the list has a null item between two values.
RecordPtr FilledAllKinds()
{
    RecordPtr r = MakeRecord(kFamilyYUND, kKindAllKinds);
    SetI32Field(r.get(), nullptr, kAllI32, -12, false);
    SetU32Field(r.get(), nullptr, kAllU32, 4000000000u, false);
    SetU8Field(r.get(), nullptr, kAllU8, 1, false);
    SetFloatField(r.get(), nullptr, kAllFloat, false, 1.25f);
    SetText(r.get(), kAllString, "text");
    SetI32s(r.get(), kAllI32s, {3, -4});
    SetU32s(r.get(), kAllU32s, {0, 4294967295u});
    SetU8s(r.get(), kAllU8s, {0, 1, 255});
    SetFloats(r.get(), kAllFloats, {0.5f, 2.0f});
    SetTexts(r.get(), kAllStrings, {"x", "y"});
    CRecord* sub = GetSubRecord(r.get(), kAllSub);
    SetText(sub, kParamName, "name");
    SetText(sub, kParamValue, "val");
    Append(r.get(), kAllList, Value(kKindCMSI, 5));
    Append(r.get(), kAllList, nullptr);
    Append(r.get(), kAllList, Value(kKindCMSI, -1));
    SetU8Field(r.get(), nullptr, kAllHidden, 9, false);
    return r;
}

TEST_F(PrefBindingTest, EveryNamedFieldIsStoredUnderItsCodeInItsForm)
{
    RecordPtr record = FilledAllKinds();
    MemoryStore store;
    ExportRecordToPrefs(store.Root(), record.get());
    // One key per named field, the code without trailing blanks ('i   ' is "i"); numbers
    // each followed by a blank, the float with its field's 4 decimals cut, u8 arrays as bytes,
    // string arrays and lists as keyed children, a null list item as an empty child, no key
    // for the unnamed field.
    EXPECT_EQ(store.Dump(), "{ai32:\"3 -4 \" arl3:\"0.5 2 \" astr:{s0:\"x\" s1:\"y\"} "
                            "au08:#0001ff au32:\"0 4294967295 \" late:\"7 \" "
                            "list:{a0:{valu:\"5 \"} a1:{} a2:{valu:\"-1 \"}} rl32:\"1.25\" "
                            "si32:\"-12 \" strg:\"text\" subr:{i:\"name\" v:\"val\"} "
                            "uch8:\"1 \" ui32:\"4000000000 \"}");

    ExportRecordToPrefs(store.Root(), nullptr); // nothing for no record
    SaveRecordToPrefs(store.Root(), record.get());
    EXPECT_EQ(store.Dict()->Count(), 13u);
}

TEST_F(PrefBindingTest, AStoredRecordReadsBackWithItsNamedFields)
{
    RecordPtr record = FilledAllKinds();
    MemoryStore store;
    SaveRecordToPrefs(store.Root(), record.get());

    LCFDictPrefs reader(store.Dict(), kPrefsReadOnly);
    RecordPtr read = MakeRecord(kFamilyYUND, kKindAllKinds);
    SetU8Field(read.get(), nullptr, kAllHidden, 3, false);
    LoadRecordFromPrefs(reader, read.get());
    // A null list item comes back as an item with its defaults; all else as it was.
    EXPECT_EQ(RemoveListRecord(record.get(), nullptr, kAllList, 1), nullptr);
    InsertListRecord(record.get(), nullptr, kAllList, 1, Value(kKindCMSI, 0));
    EXPECT_EQ(NamedDump(read.get()), NamedDump(record.get()));
    EXPECT_EQ(GetU8Field(read.get(), kAllHidden), 3); // unnamed: neither stored nor reset
}

TEST_F(PrefBindingTest, ReadingKeepsWhatAKeyCannotGive)
{
    // Each case starts from a record with preset values and stores one key's value (a text, a
    // byte string, a child, or nothing) before reading, without a reset.
    enum Stored { kNone, kText, kData, kChild };
    const struct {
        const char* name;
        const char* key;
        Stored stored;
        std::string value;              // kText, kData
        std::vector<const char*> child; // kChild: "key=text" entries
        std::string expect;             // NamedDump fragment of the field
    } cases[] = {
        {"u8 read from 7.9", "uch8", kText, "7.9 ", {}, "uch8=7;"},
        {"i32 with no number keeps", "si32", kText, "abc", {}, "si32=11;"},
        {"u32 from -1", "ui32", kText, "-1 ", {}, "ui32=4294967295;"},
        {"float by strtod", "rl32", kText, "2.5e1x", {}, "rl32=25.000000;"},
        {"float from no number", "rl32", kText, "x", {}, "rl32=0.000000;"},
        {"missing string keeps", "strg", kNone, "", {}, "strg=\"keep\";"},
        {"missing i32 array keeps", "ai32", kNone, "", {}, "ai32=[1 2];"},
        {"empty text empties", "ai32", kText, "", {}, "ai32=[];"},
        {"ints up to a non-number", "ai32", kText, "5 x 6", {}, "ai32=[5];"},
        {"bytes are no i32 array", "ai32", kData, "\x01", {}, "ai32=[1 2];"},
        {"text is no u8 array", "au08", kText, "1 2", {}, "au08=[9];"},
        {"empty bytes empty", "au08", kData, "", {}, "au08=[];"},
        {"floats up to a non-number", "arl3", kText, "0.25 junk 1", {}, "arl3=[0.250000];"},
        {"missing string child empties", "astr", kNone, "", {}, "astr=[];"},
        {"strings up to the first gap", "astr", kChild, "", {"s0=p", "s2=r"}, "astr=[p];"},
        {"missing list keeps", "list", kNone, "", {}, "list=(CMSI{valu=4;});"},
        {"list child replaces", "list", kChild, "", {"a0"}, "list=(CMSI{valu=0;});"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RecordPtr r = MakeRecord(kFamilyYUND, kKindAllKinds);
        SetI32Field(r.get(), nullptr, kAllI32, 11, false);
        SetText(r.get(), kAllString, "keep");
        SetI32s(r.get(), kAllI32s, {1, 2});
        SetU8s(r.get(), kAllU8s, {9});
        SetFloats(r.get(), kAllFloats, {1.0f});
        SetTexts(r.get(), kAllStrings, {"a"});
        Append(r.get(), kAllList, Value(kKindCMSI, 4));

        MemoryStore store;
        if (c.stored == kText)
            store.Root().SetString(c.key, c.value.c_str());
        if (c.stored == kData)
            store.Root().SetData(c.key, c.value.data(), u32(c.value.size()));
        if (c.stored == kChild) {
            LPropNode child(store.Root(), c.key);
            for (std::string entry : c.child) {
                size_t eq = entry.find('=');
                if (eq == std::string::npos) {
                    LPropNode item(child, entry.c_str());
                } else {
                    child.SetString(entry.substr(0, eq).c_str(), entry.substr(eq + 1).c_str());
                }
            }
        }
        ImportRecordFromPrefs(store.Root(), r.get());
        std::string dump = NamedDump(r.get());
        EXPECT_NE(dump.find(c.expect), std::string::npos) << dump;
    }
}

TEST_F(PrefBindingTest, ShorterListsAndStringArraysLeaveNoStaleItems)
{
    RecordPtr record = FilledAllKinds();
    MemoryStore store;
    ExportRecordToPrefs(store.Root(), record.get());
    SetTexts(record.get(), kAllStrings, {"only"});
    DeleteListRecord(record.get(), nullptr, kAllList, 2);
    DeleteListRecord(record.get(), nullptr, kAllList, 1);
    // A key of the sub-record's child that no field writes stays: that child is filled in
    // place, not replaced.
    {
        LPropNode sub(store.Root(), "subr");
        sub.SetString("other", "stays");
    }
    ExportRecordToPrefs(store.Root(), record.get());
    std::string dump = store.Dump();
    EXPECT_NE(dump.find("astr:{s0:\"only\"}"), std::string::npos) << dump;
    EXPECT_NE(dump.find("list:{a0:{valu:\"5 \"}}"), std::string::npos) << dump;
    EXPECT_NE(dump.find("subr:{i:\"name\" other:\"stays\" v:\"val\"}"), std::string::npos)
        << dump;
}

TEST_F(PrefBindingTest, AnOptionalSubRecordIsStoredAndMadeOnlyWhenPresent)
{
    // PRAM's nested list is optional: none is stored as no key, and read back as none.
    RecordPtr plain(Param("a", "1"));
    MemoryStore plainStore;
    ExportRecordToPrefs(plainStore.Root(), plain.get());
    EXPECT_EQ(plainStore.Dump(), "{i:\"a\" v:\"1\"}");
    RecordPtr plainRead = MakeRecord(kFamilyYUND, kKindPRAM);
    LoadRecordFromPrefs(plainStore.Root(), plainRead.get());
    EXPECT_EQ(GetSubRecord(plainRead.get(), kParamNested), nullptr);

    // A present child makes a list of the declared class, filled from it.
    RecordPtr nested(Param("fonts", "", Params({Param("fam", "Sans"), Param("pts", "11.5")})));
    MemoryStore store;
    ExportRecordToPrefs(store.Root(), nested.get());
    EXPECT_EQ(store.Dump(), "{i:\"fonts\" prms:{prms:{a0:{i:\"fam\" v:\"Sans\"} "
                            "a1:{i:\"pts\" v:\"11.5\"}}} v:\"\"}");
    RecordPtr read = MakeRecord(kFamilyYUND, kKindPRAM);
    LoadRecordFromPrefs(store.Root(), read.get());
    EXPECT_EQ(NamedDump(read.get()), NamedDump(nested.get()));

    // A part's parameters are of any class, declared as no registered class: a child alone
    // cannot say which to make, so none is made.
    RecordPtr part = MakeRecord(kFamilyYTVX, kKindPART);
    MemoryStore partStore;
    {
        LPropNode cnfg(partStore.Root(), "cnfg");
        cnfg.SetString("prms", "x");
    }
    LoadRecordFromPrefs(partStore.Root(), part.get());
    EXPECT_EQ(GetSubRecord(part.get(), kPartParams), nullptr);
}

TEST_F(PrefBindingTest, ReadingFromAWritableStoreMakesNoChildren)
{
    RecordPtr record = FilledAllKinds();
    std::string before = NamedDump(record.get());
    MemoryStore store; // writable, empty
    ImportRecordFromPrefs(store.Root(), record.get());
    EXPECT_EQ(store.Dump(), "{}");
    // Nothing was there to read: lists and sub-records are kept; the string array, whose
    // child is missing, becomes empty.
    SetTexts(record.get(), kAllStrings, {"x", "y"});
    EXPECT_EQ(NamedDump(record.get()), before);
}

TEST_F(PrefBindingTest, ThreeStoredDocumentReferencesReadBackAsThreeInOrder)
{
    RecordPtr pref(NewPrefRecord());
    const char* paths[] = {"file:///Root/a.txs", "file:///Root/b.txs", "file:///Root/c.txs"};
    for (const char* path : paths) {
        CRecord* ref = New(kFamilyYTXS, kKindPRDC);
        SetText(ref, kPrefDocPath, path);
        Append(pref.get(), kPrefDocuments, ref);
    }
    MemoryStore store;
    SaveRecordToPrefs(store.Root(), pref.get());

    // Read into a preference record that already lists other documents.
    RecordPtr read(NewPrefRecord());
    for (int i = 0; i < 5; ++i)
        Append(read.get(), kPrefDocuments, New(kFamilyYTXS, kKindPRDC));
    LCFDictPrefs reader(store.Dict(), kPrefsReadOnly);
    LoadRecordFromPrefs(reader, read.get());
    ASSERT_EQ(GetListCount(read.get(), kPrefDocuments), 3u);
    for (u32 i = 0; i < 3; ++i) {
        const CRecord* ref = GetListItem(read.get(), kPrefDocuments, i);
        EXPECT_STREQ(GetStringField(ref, kPrefDocPath).CStr(), paths[i]);
    }
    EXPECT_EQ(NamedDump(read.get()), NamedDump(pref.get()));
}

} // namespace
