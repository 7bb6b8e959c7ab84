// Parameter tables: rows and columns inserted and deleted as one undo step each, with the
// edit state that listeners follow, and cells taken from a record buffer.

#include "document/CRecordBuf.h"
#include "document/ParamTable.h"
#include "document/Params.h"

#include "PrefTestSupport.h"
#include "SetTestSupport.h"

#include "document/CPrefRecords.h"
#include "document/CRecordReader.h"
#include "document/PrefBinding.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace settest;

namespace {

class ParamTableTest : public rectest::RecordFixture {
protected:
    // A table of 2 columns and 3 rows whose cells hold "v" = "col,row".
    ParamTableTest()
    {
        ParamTableAppendCol(mTable, nullptr);
        ParamTableAppendCol(mTable, nullptr);
        for (u32 row = 0; row < 3; ++row)
            ParamTableAppendRow(mTable, nullptr);
        for (u32 row = 0; row < 3; ++row)
            for (u32 col = 0; col < 2; ++col)
                ParamTableSet(mTable, nullptr, col, row, "v",
                              LStr((std::to_string(col) + "," + std::to_string(row)).c_str()));
        ClearRecordMergeIdentity();
    }

    // The cells' "v" texts row by row, rows separated by "|" ("-" for a cell without one).
    std::string Grid() const
    {
        u32 cols = 0, rows = 0;
        ParamTableSize(mTable, &cols, &rows);
        std::string out;
        for (u32 row = 0; row < rows; ++row) {
            if (row)
                out += "|";
            for (u32 col = 0; col < cols; ++col) {
                LStr value;
                out += col ? " " : "";
                out += ParamTableFind(mTable, col, row, "v", &value) ? value.CStr() : "-";
            }
        }
        return out;
    }

    // The edit state at every cell insertion or removal: "+" or "-", the cell index, the edit
    // kind, the index being edited, and whether rows inserted is ahead of (">"), behind ("<")
    // or level with ("=") rows deleted.
    struct EditLog {
        explicit EditLog(CRecordRoot* holder) : mHolder(holder)
        {
            mHolder->AddListener(this, &EditLog::Callback);
        }
        ~EditLog() { mHolder->RemoveListener(this, &EditLog::Callback); }

        static void Callback(void* context, CRecordChange* change)
        {
            CRecord* t = change->mRecord;
            if (t->mClass->Kind() != kKindPRMT || change->mField != kParamTableCells)
                return;
            if (change->mKind != CRecordChange::kItemInserted &&
                change->mKind != CRecordChange::kItemRemoved)
                return;
            u32 inserted = GetU32Field(t, kParamTableInserted);
            u32 deleted = GetU32Field(t, kParamTableDeleted);
            std::string line = change->mKind == CRecordChange::kItemInserted ? "+" : "-";
            line += std::to_string(change->mItem) + " kind " +
                    std::to_string(GetU8Field(t, kParamTableEditKind)) + " at " +
                    std::to_string(GetU32Field(t, kParamTableEditIndex)) + " " +
                    (inserted > deleted ? ">" : inserted < deleted ? "<" : "=");
            static_cast<EditLog*>(context)->mLines.push_back(line);
        }

        CRecordRoot* mHolder; // not owned
        std::vector<std::string> mLines;
    };

    void ExpectEditEnded() const
    {
        EXPECT_EQ(GetU32Field(mTable, kParamTableInserted),
                  GetU32Field(mTable, kParamTableDeleted));
        EXPECT_EQ(GetU8Field(mTable, kParamTableEditKind), 0);
        EXPECT_EQ(GetU32Field(mTable, kParamTableShownCols), GetU32Field(mTable, kParamTableCols));
    }

    rectest::UndoQueue mQueue;
    rectest::Holder mHolder{NewPrefRecord()};
    CRecord* mTable = GetSubRecord(mHolder.Root(), kPrefMenuKeys);
};

TEST_F(ParamTableTest, AColumnInsertIsOneStepThatUndoesAsAColumnDelete)
{
    std::string before = Grid();
    EditLog log(&mHolder);
    ParamTableInsertCol(mTable, &mQueue, 1, CRecordSource());
    EXPECT_EQ(Grid(), "0,0 - 1,0|0,1 - 1,1|0,2 - 1,2");
    EXPECT_EQ(log.mLines, (std::vector<std::string>{"+1 kind 2 at 1 >", "+4 kind 2 at 1 >",
                                                    "+7 kind 2 at 1 >"}));
    EXPECT_EQ(mQueue.RecordCount(), 1u);
    ExpectEditEnded();

    log.mLines.clear();
    ASSERT_TRUE(mQueue.Undo());
    EXPECT_EQ(Grid(), before);
    EXPECT_EQ(log.mLines, (std::vector<std::string>{"-7 kind 2 at 1 >", "-4 kind 2 at 1 >",
                                                    "-1 kind 2 at 1 >"}));
    ExpectEditEnded();
    ASSERT_TRUE(mQueue.Redo());
    EXPECT_EQ(Grid(), "0,0 - 1,0|0,1 - 1,1|0,2 - 1,2");
    ExpectEditEnded();

    // Past the last column the column is appended.
    ParamTableInsertCol(mTable, &mQueue, 9, CRecordSource());
    EXPECT_EQ(Grid(), "0,0 - 1,0 -|0,1 - 1,1 -|0,2 - 1,2 -");
}

TEST_F(ParamTableTest, ARowDeleteIsOneStepAndListenersSeeADeletion)
{
    std::string before = Grid();
    EditLog log(&mHolder);
    ParamTableDeleteRow(mTable, &mQueue, 1);
    EXPECT_EQ(Grid(), "0,0 1,0|0,2 1,2");
    EXPECT_EQ(log.mLines, (std::vector<std::string>{"-3 kind 1 at 1 <", "-2 kind 1 at 1 <"}));
    EXPECT_EQ(mQueue.RecordCount(), 1u);
    ExpectEditEnded();

    ASSERT_TRUE(mQueue.Undo());
    EXPECT_EQ(Grid(), before);
    ExpectEditEnded();

    ParamTableDeleteRow(mTable, &mQueue, 3); // no such row
    EXPECT_EQ(Grid(), before);
}

TEST_F(ParamTableTest, ARowInsertTakesItsCellsFromARecordBuffer)
{
    // One parameter list, then a record of another class, then nothing: the second and third
    // cells are new empty lists.
    LByteBuf bytes;
    {
        CRecordBufWriter out(kRecordBufTag, kRecordBufType, bytes);
        CRecord* cell = NewParamsRecord();
        SetParam(cell, nullptr, "v", LStr("new"));
        out.Put(cell);
        DeleteRecord(cell);
        CRecord* other = NewRecord(FindRecordClass(kFamilyYUND, kKindCMSI));
        out.Put(other);
        DeleteRecord(other);
    }
    ParamTableAppendCol(mTable, nullptr);
    std::string before = Grid();
    EXPECT_EQ(before, "0,0 1,0 -|0,1 1,1 -|0,2 1,2 -");

    CRecordBufReader in(bytes.Data(), bytes.Size());
    EditLog log(&mHolder);
    ParamTableInsertRow(mTable, &mQueue, 7, CRecordSource::From(&in)); // row 7 of 3: appended
    EXPECT_EQ(Grid(), "0,0 1,0 -|0,1 1,1 -|0,2 1,2 -|new - -");
    EXPECT_EQ(log.mLines, (std::vector<std::string>{"+9 kind 1 at 3 >", "+10 kind 1 at 3 >",
                                                    "+11 kind 1 at 3 >"}));
    ExpectEditEnded();
    ASSERT_TRUE(mQueue.Undo());
    EXPECT_EQ(Grid(), before);
}

TEST_F(ParamTableTest, APartialLastRowIsDroppedBeforeAnEdit)
{
    InsertListRecord(mTable, nullptr, kParamTableCells, 6, NewParamsRecord());
    EXPECT_EQ(GetListCount(mTable, kParamTableCells), 7u);
    ParamTableInsertRow(mTable, &mQueue, 0, CRecordSource());
    EXPECT_EQ(GetListCount(mTable, kParamTableCells), 8u);
    EXPECT_EQ(Grid(), "- -|0,0 1,0|0,1 1,1|0,2 1,2");
    ASSERT_TRUE(mQueue.Undo());
    EXPECT_EQ(GetListCount(mTable, kParamTableCells), 6u); // the dropped cell stays dropped
}

TEST_F(ParamTableTest, CellsOutsideTheTableAreNeitherFoundNorSet)
{
    LStr value;
    EXPECT_FALSE(ParamTableFind(mTable, 2, 0, "v", &value));
    EXPECT_FALSE(ParamTableFind(mTable, 0, 3, "v", &value));
    ParamTableSet(mTable, nullptr, 2, 0, "v", LStr("x"));
    ParamTableSet(mTable, nullptr, 0, 3, "v", LStr("x"));
    EXPECT_EQ(Grid(), "0,0 1,0|0,1 1,1|0,2 1,2");

    // Without columns there are no rows, and a row insert adds no cells.
    rectest::Holder other(NewPrefRecord());
    CRecord* empty = GetSubRecord(other.Root(), kPrefMenuKeys);
    ParamTableAppendRow(empty, nullptr);
    u32 cols = 9, rows = 9;
    ParamTableSize(empty, &cols, &rows);
    EXPECT_EQ(cols, 0u);
    EXPECT_EQ(rows, 0u);
    EXPECT_EQ(GetListCount(empty, kParamTableCells), 0u);
}

// Counts the notices of a table's shown column count. Should they run past any bound, it
// gives the table the count shown so far, which ends them, so that the test fails instead of
// hanging.
struct ShownColsCounter {
    explicit ShownColsCounter(CRecordRoot* holder) : mHolder(holder)
    {
        mHolder->AddListener(this, &ShownColsCounter::OnChange);
    }
    ~ShownColsCounter() { mHolder->RemoveListener(this, &ShownColsCounter::OnChange); }
    static void OnChange(void* self, CRecordChange* change)
    {
        auto* counter = static_cast<ShownColsCounter*>(self);
        if (change->mField != kParamTableShownCols || !IsParamsTable(change->mRecord))
            return;
        if (++counter->mNotices == 10 * kParamTableMaxCols) {
            u32 shown = GetU32Field(change->mRecord, kParamTableShownCols);
            SetU32Field(change->mRecord, nullptr, kParamTableCols, shown, false);
        }
    }
    static bool IsParamsTable(const CRecord* r)
    {
        return r && r->mClass->Family() == kFamilyYUND && r->mClass->Kind() == kKindPRMT;
    }

    CRecordRoot* mHolder; // not owned
    u32 mNotices = 0;
};

// A column count that only a damaged file or store holds: the table's listeners see the shown
// count step up to what a table shows and no further, from a file read into a tree that
// already holds the table and from the preference store alike.
TEST(ParamTableReadTest, AHugeColumnCountStepsNoFurtherThanATableShows)
{
    RegisterDocumentRecordClasses();
    constexpr u32 kHuge = 0xFFFFFFFFu;
    auto tableOf = [](CRecord* part) { return GetSubRecord(part, kPartParams); };
    auto newPart = [] {
        CRecord* part = NewRecord(FindRecordClass(kFamilyYTVX, kKindPART));
        SetSubRecord(part, nullptr, kPartParams,
                     NewRecord(FindRecordClass(kFamilyYUND, kKindPRMT)));
        return part;
    };
    CRecord* fileSet = NewRecord(FindRecordClass(kFamilyYTVX, kKindTVXS));
    InsertListRecord(fileSet, nullptr, kSetParts, 0, newPart());
    SetU32Field(tableOf(GetListItem(fileSet, kSetParts, 0)), nullptr, kParamTableCols, kHuge,
                false);
    chunktest::Bytes file = chunktest::WriteBytes(fileSet);
    DeleteRecord(fileSet);

    rectest::Holder document(NewDsgnRecord());
    CRecord* set = GetSubRecord(document.Root(), kDsgnSet);
    InsertListRecord(set, nullptr, kSetParts, 0, newPart());
    CRecord* table = tableOf(GetListItem(set, kSetParts, 0));
    {
        ShownColsCounter counter(&document);
        chunktest::MemStream stream(file);
        EXPECT_EQ(ReadRecordInto(stream, set, false), kRecordReadComplete);
        EXPECT_EQ(counter.mNotices, kParamTableMaxCols);
    }
    EXPECT_EQ(tableOf(GetListItem(set, kSetParts, 0)), table) << "read into the same table";
    EXPECT_EQ(GetU32Field(table, kParamTableCols), kHuge);
    EXPECT_EQ(GetU32Field(table, kParamTableShownCols), kParamTableMaxCols);

    rectest::Holder prefs(NewPrefRecord());
    preftest::MemoryStore store;
    {
        LPropNode keys(store.Root(), "mnky");
        keys.SetString("cols", "4294967295 ");
    }
    ShownColsCounter counter(&prefs);
    LCFDictPrefs reader(store.Dict(), kPrefsReadOnly);
    ImportRecordFromPrefs(reader, prefs.Root());
    EXPECT_EQ(counter.mNotices, kParamTableMaxCols);
    EXPECT_EQ(GetU32Field(GetSubRecord(prefs.Root(), kPrefMenuKeys), kParamTableCols), kHuge);
}

} // namespace
