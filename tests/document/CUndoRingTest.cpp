// The ring file: damaged records are refused and never replayed, lengths inside payloads are
// not trusted, classes are found by their registration pair, and the file is a private one of
// its own.

#include "UndoTestSupport.h"

#include "document/CUndoReplayTable.h"
#include "foundation/FileOps.h"
#include "foundation/LTicks.h"
#include "foundation/VolumeUrl.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <fstream>
#include <ostream>
#include <set>
#include <string>
#include <vector>

using namespace undotest;
namespace fs = std::filesystem;

namespace {

class UndoRingTest : public UndoFixture {
public:
    // One edit, or a group of three.
    void MakeRecord(bool group)
    {
        CUndoGroup scope(group ? &mQueue : nullptr, LStr("Three"));
        SetU32Field(Part(0), &mQueue, kPartType, 5, false);
        if (group) {
            SetU32Field(Part(1), &mQueue, kPartType, 6, false);
            SetU32Field(Part(2), &mQueue, kPartType, 7, false);
        }
    }
    CUndoRecordInfo Inner(const CUndoRecordInfo& outer, u32 index)
    {
        CUndoRecordInfo info;
        u64 at = outer.mPayloadStart;
        for (u32 i = 0; i <= index; ++i) {
            EXPECT_TRUE(Ring().ReadRecordAt(at, outer.mPayloadEnd, &info));
            at = info.mEnd;
        }
        return info;
    }
};

struct DamageCase {
    const char* mWhat;
    bool mGroup;
    void (*mDamage)(UndoRingTest* t, const CUndoRecordInfo& newest);
};

void PrintTo(const DamageCase& c, std::ostream* out)
{
    *out << c.mWhat;
}

const DamageCase kDamageCases[] = {
    {"a replay id never handed out", false,
     [](UndoRingTest* t, const CUndoRecordInfo& r) {
         t->WriteU32At(r.mStart + kUndoAtReplay, kUndoReplayLimit + 1);
     }},
    {"replay id 0", false,
     [](UndoRingTest* t, const CUndoRecordInfo& r) { t->WriteU32At(r.mStart + kUndoAtReplay, 0); }},
    {"a context id never handed out", false,
     [](UndoRingTest* t, const CUndoRecordInfo& r) {
         t->WriteU32At(r.mStart + kUndoAtContext, 999);
     }},
    {"a header length that is not the trailer's", false,
     [](UndoRingTest* t, const CUndoRecordInfo& r) {
         t->WriteU32At(r.mStart + kUndoAtLength, u32(r.mEnd - r.mStart) + 4);
     }},
    {"a trailer length beyond the ring", false,
     [](UndoRingTest* t, const CUndoRecordInfo& r) { t->WriteU32At(r.mEnd - 4, 0xFFFFFFF0u); }},
    {"a trailer length shorter than any record", false,
     [](UndoRingTest* t, const CUndoRecordInfo& r) { t->WriteU32At(r.mEnd - 4, 8); }},
    {"an unknown kind", false,
     [](UndoRingTest* t, const CUndoRecordInfo& r) {
         const u8 kind = 7;
         t->WriteAt(r.mStart + kUndoAtKind, &kind, 1);
     }},
    {"an edit marked as a group", false,
     [](UndoRingTest* t, const CUndoRecordInfo& r) {
         const u8 kind = kUndoKindGroup;
         t->WriteAt(r.mStart + kUndoAtKind, &kind, 1);
     }},
    {"a group marked as an edit", true,
     [](UndoRingTest* t, const CUndoRecordInfo& r) {
         const u8 kind = kUndoKindEdit;
         t->WriteAt(r.mStart + kUndoAtKind, &kind, 1);
     }},
    // Undo walks a group backwards: the damaged first record must stop the later two as well.
    {"a bad replay id in the first record of a group", true,
     [](UndoRingTest* t, const CUndoRecordInfo& r) {
         t->WriteU32At(t->Inner(r, 0).mStart + kUndoAtReplay, kUndoReplayLimit + 1);
     }},
    {"a record that runs past the end of its group", true,
     [](UndoRingTest* t, const CUndoRecordInfo& r) {
         CUndoRecordInfo last = t->Inner(r, 2);
         u32 longer = u32(last.mEnd - last.mStart) + 8;
         t->WriteU32At(last.mStart + kUndoAtLength, longer);
         t->WriteU32At(last.mStart + longer - 4, longer);
     }},
};

class DamagedRecord : public UndoRingTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(DamagedRecord, IsRefusedWithoutReplayingAnyOfIt)
{
    const DamageCase& c = GetParam();
    MakeRecord(c.mGroup);
    std::string edited = Tree();
    CUndoRecordInfo newest = Newest();
    c.mDamage(this, newest);

    EXPECT_FALSE(mQueue.Undo()) << c.mWhat;
    EXPECT_EQ(Tree(), edited) << c.mWhat;
    EXPECT_FALSE(mQueue.CanUndo()) << c.mWhat;
    EXPECT_FALSE(mQueue.CanRedo()) << c.mWhat;

    // The queue goes on with a new history.
    SetU32Field(Part(0), &mQueue, kPartType, 8, false);
    ASSERT_TRUE(mQueue.Undo()) << c.mWhat;
    EXPECT_EQ(GetU32Field(Part(0), kPartType), 5u) << c.mWhat;
}

INSTANTIATE_TEST_SUITE_P(Damage, DamagedRecord, ::testing::ValuesIn(kDamageCases));

TEST_F(UndoRingTest, ADamagedRecordIsNotRedoneEither)
{
    MakeRecord(true);
    ASSERT_TRUE(mQueue.Undo());
    std::string undone = Tree();
    CUndoRecordInfo next;
    ASSERT_TRUE(Ring().RecordAtCursor(&next));
    WriteU32At(next.mStart + kUndoAtReplay, kUndoReplayLimit + 1);

    EXPECT_FALSE(mQueue.Redo());
    EXPECT_EQ(Tree(), undone);
    EXPECT_FALSE(mQueue.CanRedo());
}

TEST_F(UndoRingTest, AnArrayCountBeyondThePayloadIsNotTrusted)
{
    const i32 xyz[] = {1, 2, 3};
    SetArrayField(Part(0), &mQueue, kPartPosition, xyz, 3, false);
    std::string edited = Tree();
    // Payload: path (16 bytes), old snapshot {u32 2, 10, 20, u32 2}, new snapshot, path. Undo
    // reads the old snapshot's trailing count first.
    CUndoRecordInfo newest = Newest();
    WriteU32At(newest.mPayloadStart + 16 + 4 + 8, 0xFFFFFFFFu);

    EXPECT_TRUE(mQueue.Undo());
    EXPECT_EQ(Tree(), edited) << "nothing applied";
}

TEST_F(UndoRingTest, ATreeSnapshotOfAnUnregisteredClassIsNotRebuilt)
{
    InsertListRecord(mSet, &mQueue, kSetParts, 3, NewPart(4));
    ASSERT_TRUE(mQueue.Undo());
    std::string undone = Tree();
    // The snapshot opens the payload: family in the high half, kind in the low half.
    CUndoRecordInfo next;
    ASSERT_TRUE(Ring().RecordAtCursor(&next));
    u64 unknown = (u64(FourCC("XXXX")) << 32) | kKindPART;
    WriteAt(next.mPayloadStart, &unknown, 8);

    EXPECT_TRUE(mQueue.Redo());
    EXPECT_EQ(Tree(), undone);
}

// A record whose context id was changed to that of a context of another kind (here the
// queue itself, the context of a composite step) is refused: its replay would take the queue
// for the edited tree's holder.
TEST_F(UndoRingTest, AContextOfAnotherKindThanTheReplayReadsIsRefused)
{
    AssignByStream(&mQueue, Params(0), "ai", "1");
    u32 stepContext = Newest().mContextId;
    SetU32Field(Part(0), &mQueue, kPartType, 5, false);
    CUndoRecordInfo edit = Newest();
    ASSERT_NE(edit.mContextId, stepContext);
    std::string edited = Tree();
    WriteU32At(edit.mStart + kUndoAtContext, stepContext);

    EXPECT_FALSE(mQueue.Undo());
    EXPECT_EQ(Tree(), edited);
}

// Small records under many holders: each holder is a context of its own.
class ContextTableTest : public rectest::RecordFixture {
protected:
    explicit ContextTableTest(u64 capacity = CUndoQ::kDefaultCapacity) : mQueue(capacity) {}

    // A value edit under holder i, made first when missing.
    void Edit(u32 i, u32 value)
    {
        while (mHolders.size() <= i)
            mHolders.push_back(
                std::make_unique<Holder>(NewRecord(FindRecordClass(kFamilyYUND, kKindCMUI))));
        SetU32Field(mHolders[i]->Root(), &mQueue, 0, value, false);
    }
    u32 Value(u32 i) const { return GetU32Field(mHolders[i]->Root(), 0); }

    std::vector<std::unique_ptr<Holder>> mHolders;
    CUndoQ mQueue; // after the holders, so gone before them
};

class SmallContextRingTest : public ContextTableTest {
protected:
    SmallContextRingTest() : ContextTableTest(4096) {}
};

// The ring keeps a few dozen of these records; the contexts of the records it gave up are
// free again, so that edits under ever new holders stay undoable.
TEST_F(SmallContextRingTest, ContextsOfRecordsGivenUpAreFreedForNewOnes)
{
    const u32 holders = CUndoRing::kContextLimit + 100;
    for (u32 i = 0; i < holders; ++i)
        Edit(i, i + 1);
    for (u32 i = holders; i-- > holders - 10;) {
        ASSERT_TRUE(mQueue.Undo()) << "holder " << i;
        EXPECT_EQ(Value(i), 0u) << "holder " << i;
    }
    ASSERT_TRUE(mQueue.Redo());
    EXPECT_EQ(Value(holders - 10), holders - 9);
}

// Contexts named only by the records of a group still being written stay taken while the
// table frees others for the group's later edits.
TEST_F(SmallContextRingTest, ContextsInsideAnOpenGroupStayTaken)
{
    const u32 old = CUndoRing::kContextLimit, inside = 200;
    for (u32 i = 0; i < old; ++i)
        Edit(i, 1); // fills the table; the ring keeps only the newest few of these
    {
        CUndoGroup group(&mQueue, LStr("Many"));
        for (u32 i = old; i < old + inside; ++i)
            Edit(i, 2);
    }
    ASSERT_TRUE(mQueue.Undo());
    for (u32 i = old; i < old + inside; ++i)
        ASSERT_EQ(Value(i), 0u) << "holder " << i;
    EXPECT_EQ(Value(old - 1), 1u);
}

// With every entry named by a record the table is full; emptying the queue empties it.
TEST_F(ContextTableTest, ResetQueueEmptiesTheContextTable)
{
    for (u32 i = 0; i < CUndoRing::kContextLimit; ++i)
        Edit(i, 1);
    EXPECT_EQ(mQueue.Ring().ContextCount(), CUndoRing::kContextLimit);
    Edit(CUndoRing::kContextLimit, 1);
    EXPECT_EQ(Value(CUndoRing::kContextLimit), 1u) << "the edit happens unrecorded";

    CUndoStrm reset;
    reset.ResetQueue(&mQueue);
    EXPECT_EQ(mQueue.Ring().ContextCount(), 0u);
    Edit(CUndoRing::kContextLimit + 1, 7);
    ASSERT_TRUE(mQueue.Undo());
    EXPECT_EQ(Value(CUndoRing::kContextLimit + 1), 0u);
}

// ---- The file ------------------------------------------------------------------------------

std::string PathOf(const CUndoQ& queue)
{
    return VolumeUrlToPosixPath(queue.FileUrl().CStr()).CStr();
}

TEST(UndoRingFileTest, TheFileIsPrivateInThePrivateTemporaryFolderAndNamedUndo)
{
    CUndoQ queue;
    std::string path = PathOf(queue);
    ASSERT_FALSE(path.empty());
    fs::file_status file = fs::symlink_status(path);
    EXPECT_EQ(file.type(), fs::file_type::regular);
    EXPECT_EQ(file.permissions(), fs::perms::owner_read | fs::perms::owner_write);
    fs::path folder = fs::path(path).parent_path();
    EXPECT_EQ(folder, fs::path(VolumeUrlToPosixPath(UserTempFolderUrl().CStr()).CStr()));
    EXPECT_EQ(fs::symlink_status(folder).permissions(), fs::perms::owner_all);
    std::string name = fs::path(path).filename().string();
    ASSERT_GT(name.size(), 4u);
    EXPECT_EQ(name.substr(0, 4), "undo");
    EXPECT_EQ(name.find_first_not_of("0123456789", 4), std::string::npos) << name;
}

TEST(UndoRingFileTest, EachQueueHasAFileOfItsOwnThatGoesWithIt)
{
    std::string first, second;
    {
        CUndoQ a;
        CUndoQ b;
        first = PathOf(a);
        second = PathOf(b);
        EXPECT_NE(first, second);
        EXPECT_TRUE(fs::exists(first));
        EXPECT_TRUE(fs::exists(second));
    }
    EXPECT_FALSE(fs::exists(fs::symlink_status(first)));
    EXPECT_FALSE(fs::exists(fs::symlink_status(second)));
}

TEST(UndoRingFileTest, ANameThatIsTakenIsNeverOpened)
{
    // Links under every name the next two seconds would give, all to one file outside.
    fs::path folder = VolumeUrlToPosixPath(UserTempFolderUrl().CStr()).CStr();
    // In the test's own private folder, so that parallel runs never share it.
    fs::path victim = folder / "undo-ring-victim";
    { std::ofstream(victim).put('v'); }
    std::set<std::string> planted;
    LTicks now = GetTicks();
    for (LTicks t = now; t != now + 2000; ++t) {
        fs::path link = folder / ("undo" + std::to_string(t));
        std::error_code error;
        fs::create_symlink(victim, link, error);
        if (!error)
            planted.insert(link.string());
    }

    ASSERT_FALSE(planted.empty());

    std::string path;
    {
        RegisterDocumentRecordClasses();
        Holder holder(NewDsgnRecord());
        CUndoQ queue;
        path = PathOf(queue);
        SetU8Field(GetSubRecord(GetSubRecord(holder.Root(), kDsgnSet), kSetConfig), &queue,
                   kConfigGraphs, 1, false);
        EXPECT_EQ(planted.count(path), 0u) << path;
        EXPECT_EQ(fs::symlink_status(path).type(), fs::file_type::regular);
    }
    for (const std::string& link : planted)
        fs::remove(link);
    EXPECT_EQ(fs::file_size(victim), 1u);
    fs::remove(victim);
}

} // namespace
