// Named values in parameter lists: reading with defaults, setting, removing, nested lists,
// their undo steps, and what a change notice of a list is about.

#include "document/IoAssign.h"
#include "document/ParamTable.h"
#include "document/Params.h"
#include "document/SetEditing.h"

#include "RecordChunkTestSupport.h"
#include "SetTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace settest;

namespace {

// Exercises parameter lists through a fixture that hangs one part with its own list in the set, so
// edits made through mParams show up in SetDump and reach listeners on mHolder. Tests pass a null
// queue for setup and &mQueue for edits they mean to undo, then check values, record counts and
// whole dumps. DecodeLog listens to a record tree and turns each decodable notice into a line of
// text, which the last test compares with the lines expected for each edit.
class ParamsTest : public SetFixture {
protected:
    ParamsTest()
    {
        // The list is attached to the part before the part enters the set, and nothing here is
        // recorded, so each test starts with an empty undo history.
        CRecord* part = NewRecord(FindRecordClass(kFamilyYTVX, kKindPART));
        SetSubRecord(part, nullptr, kPartParams, NewParamsRecord());
        InsertListRecord(mSet, nullptr, kSetParts, 0, part);
        mParams = GetPartParams(part);
        SetParam(mParams, nullptr, "ins", LStr("2"));
        // Several tests edit "ins" first, the very name set just above; clearing the identity
        // keeps this setup edit from counting as the one before theirs.
        ClearRecordMergeIdentity();
    }

    // Not owned: it points at the list inside the part and lives only as long as that part does.
    CRecord* mParams = nullptr;
};

TEST_F(ParamsTest, ValuesReadAsTextIntegerAndFloatWithDefaults)
{
    SetParam(mParams, nullptr, "cap", LStr("10u"));
    SetParam(mParams, nullptr, "n", LStr("12abc"));
    SetParam(mParams, nullptr, "w", LStr("abc"));
    SetParamInt(mParams, nullptr, "neg", -7);
    // The number before the value limits the decimals: 5 keeps 0.00005 whole, while 2.5 with 3 is
    // stored as "2.5", without padding zeros.
    SetParamFloat(mParams, nullptr, "rng", 5, 0.00005);
    SetParamFloat(mParams, nullptr, "half", 3, 2.5);

    EXPECT_EQ(GetParamInt(mParams, "ins", 9), 2);
    EXPECT_EQ(GetParamInt(mParams, "missing", 9), 9);
    EXPECT_EQ(GetParamInt(mParams, "n", 9), 12); // the numeric prefix
    EXPECT_EQ(GetParamInt(mParams, "w", 9), 0);  // present but not a number
    EXPECT_STREQ(GetParamString(mParams, "neg", "").CStr(), "-7");
    EXPECT_STREQ(GetParamString(mParams, "rng", "").CStr(), "0.00005");
    EXPECT_STREQ(GetParamString(mParams, "half", "").CStr(), "2.5");
    EXPECT_STREQ(GetParamString(mParams, "missing", "B").CStr(), "B");
    EXPECT_DOUBLE_EQ(GetParamFloat(mParams, "half", 0.0), 2.5);
    EXPECT_DOUBLE_EQ(GetParamFloat(mParams, "missing", 1.5), 1.5);
    f64 value = 0.0;
    // The result is the entry's position, not a status: after ins, cap, n, w and neg, "rng" is at
    // 5. A missing name gives -1.
    EXPECT_EQ(FindParamFloat(mParams, "rng", &value), 5);
    EXPECT_DOUBLE_EQ(value, 0.00005);
    EXPECT_EQ(FindParamFloat(mParams, "missing", &value), -1);

    LStr name, text;
    ASSERT_TRUE(GetParamAt(mParams, 1, &name, &text));
    EXPECT_STREQ(name.CStr(), "cap");
    EXPECT_STREQ(text.CStr(), "10u");
    // Seven entries exist, at 0 to 6, so 7 is the first position past the end.
    EXPECT_FALSE(GetParamAt(mParams, 7, &name, &text));
    // A record that is not a parameter list reads as an empty one and is never edited.
    EXPECT_EQ(GetParamInt(mSet, "ins", 4), 4);
    SetParam(mSet, nullptr, "ins", LStr("1"));
    EXPECT_EQ(FindParam(mSet, "ins", nullptr), -1);
}

TEST_F(ParamsTest, AnEmptyValueRemovesTheNameAndTheDefaultReturns)
{
    SetParam(mParams, &mQueue, "ins", LStr());
    EXPECT_EQ(FindParam(mParams, "ins", nullptr), -1);
    EXPECT_EQ(GetParamInt(mParams, "ins", 2), 2);
    ASSERT_TRUE(mQueue.Undo());
    // The default is now 0, so a 2 can only come from the restored entry; the check before the
    // undo got its 2 from the default.
    EXPECT_EQ(GetParamInt(mParams, "ins", 0), 2);

    // Setting an absent name to the empty text does nothing at all.
    size_t records = mQueue.RecordCount();
    SetParam(mParams, &mQueue, "absent", LStr());
    // Only "ins" is left in the list, so no empty "absent" entry was added.
    EXPECT_EQ(GetListCount(mParams, kParamsItems), 1u);
    EXPECT_EQ(mQueue.RecordCount(), records);
}

TEST_F(ParamsTest, RepeatedValueEditsOfOneNameAreOneUndoStep)
{
    SetParamInt(mParams, &mQueue, "ins", 3);
    SetParamInt(mParams, &mQueue, "ins", 4);
    SetParamInt(mParams, &mQueue, "ins", 5);
    EXPECT_EQ(mQueue.RecordCount(), 1u);
    ASSERT_TRUE(mQueue.Undo());
    EXPECT_EQ(GetParamInt(mParams, "ins", 0), 2);
    ASSERT_TRUE(mQueue.Redo());
    // Redo lands on the last merged value, 5, without passing through 3 and 4.
    EXPECT_EQ(GetParamInt(mParams, "ins", 0), 5);
}

TEST_F(ParamsTest, TextOverANestedListDropsTheListInOneUndoStep)
{
    SetIoAssign(nullptr, mParams, "ai", IoAssign{1, 2, 3});
    std::string before = SetDump();
    ASSERT_NE(GetParamRec(mParams, "ai"), nullptr);

    SetParam(mParams, &mQueue, "ai", LStr("x"));
    EXPECT_EQ(GetParamRec(mParams, "ai"), nullptr);
    EXPECT_STREQ(GetParamString(mParams, "ai", "").CStr(), "x");
    // Dropping the nested list and storing the text must share one record, or a single undo would
    // leave the entry half restored.
    EXPECT_EQ(mQueue.RecordCount(), 1u);

    ASSERT_TRUE(mQueue.Undo());
    EXPECT_EQ(SetDump(), before);
    IoAssign back;
    GetIoAssign(mParams, "ai", &back);
    EXPECT_EQ(back.mKind, 1);
    EXPECT_EQ(back.mUnit, 2);
    EXPECT_EQ(back.mPin, 3);
}

TEST_F(ParamsTest, ANestedListIsMadeOnceAsOneUndoStep)
{
    std::string before = SetDump();
    CRecord* nested = GetOrAddParamRec(mParams, &mQueue, "fnprog");
    ASSERT_NE(nested, nullptr);
    EXPECT_EQ(mQueue.RecordCount(), 1u);
    // The entry exists with an empty text; were it absent, the default "?" would come back.
    EXPECT_STREQ(GetParamString(mParams, "fnprog", "?").CStr(), "");

    EXPECT_EQ(GetOrAddParamRec(mParams, &mQueue, "fnprog"), nested);
    EXPECT_EQ(mQueue.RecordCount(), 1u); // nothing made, no group opened

    // An entry with a text but no list gets its text emptied and a list.
    SetParam(mParams, nullptr, "ins", LStr("2"));
    CRecord* ins = GetOrAddParamRec(mParams, &mQueue, "ins");
    ASSERT_NE(ins, nullptr);
    EXPECT_STREQ(GetParamString(mParams, "ins", "?").CStr(), "");
    EXPECT_EQ(mQueue.RecordCount(), 2u);

    // The unrecorded set of "ins" wrote the "2" it already held, so undoing the two recorded steps
    // is enough to reach the starting dump.
    ASSERT_TRUE(mQueue.Undo());
    ASSERT_TRUE(mQueue.Undo());
    EXPECT_EQ(SetDump(), before);
}

// ---- DecodeParamChange ---------------------------------------------------------------------

// Every notice that decodes, as "key owner.field [under a/b] [cell c,r]".
class DecodeLog {
public:
    // The holder must outlive the log, because the destructor unregisters the same pair of context
    // and callback from it.
    explicit DecodeLog(CRecordRoot* holder) : mHolder(holder)
    {
        mHolder->AddListener(this, &DecodeLog::Callback);
    }
    ~DecodeLog() { mHolder->RemoveListener(this, &DecodeLog::Callback); }

    std::vector<std::string> mLines;

private:
    static void Callback(void* context, CRecordChange* change)
    {
        CParamChange decoded;
        if (!DecodeParamChange(change, &decoded))
            return;
        std::string line = decoded.mKey.CStr();
        line += " ";
        if (decoded.mOwner) {
            u32 kind = decoded.mOwner->mClass->Kind();
            // The kind packs four characters with the first in the top byte, so shifting by 24,
            // 16, 8 and 0 spells it in reading order, as in "PART.5".
            line += std::string{char(kind >> 24), char(kind >> 16), char(kind >> 8), char(kind)};
            line += "." + std::to_string(decoded.mOwnerField);
        } else {
            line += "none";
        }
        for (u32 i = 0; i < decoded.mPath.Count(); ++i)
            line += (i ? "/" : " under ") +
                    std::string(GetStringField(decoded.mPath[i], kParamName).CStr());
        if (decoded.mTable)
            line += " cell " + std::to_string(decoded.mCol) + "," + std::to_string(decoded.mRow);
        static_cast<DecodeLog*>(context)->mLines.push_back(line);
    }

    CRecordRoot* mHolder; // not owned
};

// Named values nest only as deep as a set file can hold them: whatever nesting is made is
// written and read back whole.
TEST_F(ParamsTest, NamedValuesNestOnlyAsDeepAsAFileCanHold)
{
    CRecord* list = mParams; // level 4: the document, the set, the part, its parameters
    u32 nested = 0;
    // The bound of 40 lies above the 29 lists that fit, so the loop ends on the null result and
    // not on its own count.
    for (u32 i = 0; i < 40; ++i) {
        CRecord* inner = GetOrAddParamRec(list, &mQueue, "deeper");
        if (!inner)
            break;
        // Gives every list a value one level below it, so the deepest list has an entry to measure
        // and the file holds data at the last level.
        SetParam(inner, &mQueue, "level", LStr(std::to_string(i).c_str()));
        list = inner;
        ++nested;
    }
    // Lists at levels 6, 8, ..., 62, whose named values lie at 63.
    EXPECT_EQ(nested, (kRecordMaxDepth - 5) / 2);
    // With a limit of 64, (64 - 5) / 2 gives 29 lists; the last is at level 62 and its "level"
    // entry at 63.
    EXPECT_EQ(RecordLevel(GetListItem(list, kParamsItems, 0)), kRecordMaxDepth - 1);

    rectest::Holder again(NewDsgnRecord());
    ASSERT_EQ(chunktest::ReadRoot(chunktest::WriteBytes(mHolder.Root()), again),
              kRecordReadComplete);
    EXPECT_EQ(rectest::Dump(again.Root()), rectest::Dump(mHolder.Root()));
}

TEST_F(ParamsTest, ChangeNoticesDecodeToTheirKeyOwnerAndPath)
{
    rectest::Holder prefs(NewPrefRecord());
    CRecord* table = GetSubRecord(prefs.Root(), kPrefMenuKeys);
    // Columns come first, since a row appended to a table without columns adds no cells. Two of
    // each make cell 1,1 exist.
    ParamTableAppendCol(table, nullptr);
    ParamTableAppendCol(table, nullptr);
    ParamTableAppendRow(table, nullptr);
    ParamTableAppendRow(table, nullptr);

    struct Case {
        const char* mWhat;
        void (*mEdit)(CRecord* params, CRecord* table);
        std::vector<std::string> mLines;
    };
    // The cases run in order on the same two trees, so each builds on the last: "ins" must still
    // be present when the third removes it.
    const Case cases[] = {
        {"a value changes", [](CRecord* p, CRecord*) { SetParam(p, nullptr, "ins", LStr("3")); },
         {"ins PART.5"}},
        {"a name is added (the insertion; the attach is not decoded)",
         [](CRecord* p, CRecord*) { SetParam(p, nullptr, "cap", LStr("1u")); }, {"cap PART.5"}},
        {"a name is removed (the detach; the removal is not decoded)",
         [](CRecord* p, CRecord*) { SetParam(p, nullptr, "ins", LStr()); }, {"ins PART.5"}},
        {"values inside an assignment",
         [](CRecord* p, CRecord*) { SetIoAssign(nullptr, p, "di", IoAssign{1, 0, 4}); },
         {"di PART.5", "ty PART.5 under di", "un PART.5 under di",
          "od PART.5 under di"}},
        {"a table cell",
         [](CRecord*, CRecord* t) { ParamTableSet(t, nullptr, 1, 1, "key", LStr("k")); },
         {"key PREF.2 cell 1,1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mWhat);
        // Fresh logs for each case hold only its own notices. There are two because the part and
        // the table belong to different trees.
        DecodeLog log(&mHolder);
        DecodeLog tableLog(&prefs);
        c.mEdit(mParams, table);
        std::vector<std::string> lines = log.mLines;
        lines.insert(lines.end(), tableLog.mLines.begin(), tableLog.mLines.end());
        EXPECT_EQ(lines, c.mLines);
    }
}

} // namespace
