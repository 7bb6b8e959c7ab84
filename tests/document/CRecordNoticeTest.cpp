// The order and contents of change notices, and when the holder is marked modified.

#include "RecordTestSupport.h"

#include "tests/support/SetBuilder.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using namespace rectest;

namespace {

using Notices = std::vector<Notice>;
using K = CRecordChange;

// Fills the item or list-index slot of an expected notice wherever that notice carries no
// position, as in the list index of a kWillInsert or the item of a kTreeAttached.
constexpr u32 kNone = kNoIndex;

// Gives each test a holder with a fresh design tree and a shortcut to its set. Part ids serve as
// labels: they stay with a part while its index changes, so comparing PartIds() with
// GetListIndex() tells a wrong order from a wrong renumbering.
class RecordNoticeTest : public RecordFixture {
protected:
    // A part with a parameter list holding one named value, whose nested list sits in a
    // quiet field (no attach or detach notices below it).
    static CRecord* NewPartWithParam(u32 id)
    {
        // The innermost parameter record is there to prove a silence. Expected lists stop at
        // param, so a notice for the record below it would make them one entry too long.
        CRecord* param = testset::Param("", "", NewParamsRecord());
        return testset::Part(id, 0, {}, testset::Params({param}));
    }

    CRecord* Part(u32 i) const { return GetListItem(mSet, kSetParts, i); }
    std::vector<u32> PartIds() const
    {
        std::vector<u32> ids;
        for (u32 i = 0; i < GetListCount(mSet, kSetParts); ++i)
            ids.push_back(GetU32Field(Part(i), kPartId));
        return ids;
    }
    // Meant for an empty list, where position i equals the count at each step, so that ids and
    // indexes agree afterwards. Each insertion also marks the holder and raises its change count,
    // so tests take their baselines and create their logs after this call.
    void AddParts(u32 n)
    {
        for (u32 i = 0; i < n; ++i)
            InsertListRecord(mSet, nullptr, kSetParts, i, NewPartWithParam(i));
    }

    // Must stay declared before mSet, whose initializer reads the root from this holder; members
    // are initialized in declaration order.
    Holder mHolder{NewDsgnRecord()};
    CRecord* mSet = GetSubRecord(mHolder.Root(), kDsgnSet);
};

TEST_F(RecordNoticeTest, InsertionSendsWillInsertThenAttachedTopDownThenInserted)
{
    NoticeLog log(&mHolder);
    CRecord* part = NewPartWithParam(7);
    CRecord* params = GetSubRecord(part, kPartParams);
    CRecord* param = GetListItem(params, kParamsItems, 0);
    // Neither starting value is an expected result (-1 and mSet), so the checks below also fail if
    // the callback never runs.
    i32 indexDuringWillInsert = 99;
    const CRecord* parentDuringWillInsert = nullptr;
    struct Probe {
        CRecord* mPart;
        i32* mIndex;
        const CRecord** mParent;
    } probe{part, &indexDuringWillInsert, &parentDuringWillInsert};
    // Samples the part while the insertion is still under way. A look after InsertListRecord
    // returns would only see the finished state, with the part at index 0.
    auto probeCallback = [](void* context, CRecordChange* change) {
        auto* p = static_cast<Probe*>(context);
        if (change->mKind == K::kWillInsert) {
            *p->mIndex = GetListIndex(p->mPart);
            *p->mParent = p->mPart->mParent;
        }
    };
    // Kept in a variable so that AddListener and RemoveListener are given the same pair of context
    // and callback.
    CRecordListener callback = probeCallback;
    mHolder.AddListener(&probe, callback);

    ASSERT_TRUE(InsertListRecord(mSet, nullptr, kSetParts, 0, part));

    // The members of a notice are kind, record, field, item and list index. kWillInsert names the
    // new part and carries its position as the item; kItemInserted names the owning set and the
    // field instead, and comes only after the whole new subtree has been announced, parents before
    // children.
    EXPECT_EQ(log.mNotices, (Notices{{K::kWillInsert, part, kNoField, 0, kNone},
                                     {K::kTreeAttached, part, kNoField, kNone, 0},
                                     {K::kTreeAttached, params, kNoField, kNone, 0},
                                     {K::kTreeAttached, param, kNoField, kNone, 0},
                                     {K::kItemInserted, mSet, kSetParts, 0, 0}}));
    // The new item is already linked to its parent, but not yet in the list.
    EXPECT_EQ(parentDuringWillInsert, mSet);
    // During kWillInsert the part has no index yet, which is why the position has to be read from
    // the notice.
    EXPECT_EQ(indexDuringWillInsert, -1);
    EXPECT_TRUE(mHolder.IsModified());
    // One edit counts once, although it sent five notices.
    EXPECT_EQ(mHolder.ChangeCount(), 1u);
    mHolder.RemoveListener(&probe, callback);
}

TEST_F(RecordNoticeTest, RemovalSendsWillRemoveThenRemovedThenDetachedBottomUpWithTheItemLast)
{
    // Two parts, so that the removed one sits at index 1 and its position cannot be mistaken for
    // the 0 that other slots hold.
    AddParts(2);
    CRecord* part = Part(1);
    CRecord* params = GetSubRecord(part, kPartParams);
    CRecord* param = GetListItem(params, kParamsItems, 0);
    // Created after the set-up, so the insertions of AddParts are not in the log.
    NoticeLog log(&mHolder);

    // The removed record comes back to the caller, who owns it from then on and has to delete it,
    // as the end of this test does.
    CRecord* removed = RemoveListRecord(mSet, nullptr, kSetParts, 1);

    ASSERT_EQ(removed, part);
    // The children leave before the part. The part's own kTreeDetached still carries its former
    // index 1, although mListIndex is -1 once the call has returned, so a listener can tell where
    // the part used to be.
    EXPECT_EQ(log.mNotices, (Notices{{K::kWillRemove, part, kNoField, 1, kNone},
                                     {K::kItemRemoved, mSet, kSetParts, 1, 0},
                                     {K::kTreeDetached, param, kNoField, kNone, 0},
                                     {K::kTreeDetached, params, kNoField, kNone, 0},
                                     {K::kTreeDetached, part, kNoField, kNone, 1}}));
    EXPECT_EQ(part->mParent, nullptr);
    EXPECT_EQ(part->mListIndex, -1);
    // With its parent link cleared, the part no longer leads to any holder; edits to it from here
    // on reach no listener.
    EXPECT_EQ(GetRecordRoot(part), nullptr);
    DeleteRecord(removed);
}

// Replacing an item sends the notices of its removal and then those of the new item's
// insertion at the same index; no other item moves meanwhile.
TEST_F(RecordNoticeTest, ReplacingAnItemInPlaceSendsRemovalThenInsertionAndMovesNoOtherItem)
{
    AddParts(3);
    CRecord* old = Part(1);
    CRecord* oldParams = GetSubRecord(old, kPartParams);
    CRecord* oldParam = GetListItem(oldParams, kParamsItems, 0);
    CRecord* fresh = NewPartWithParam(9);
    CRecord* params = GetSubRecord(fresh, kPartParams);
    CRecord* param = GetListItem(params, kParamsItems, 0);
    // Records the list's state on every notice, because a count that drops for a moment in the
    // middle of the replacement would be invisible once the call is over.
    struct Probe {
        CRecord* mSet;
        CRecord* mLast;
        std::vector<std::pair<u32, i32>> mSeen; // count and the last item's index
        static void OnChange(void* self, CRecordChange*)
        {
            auto* p = static_cast<Probe*>(self);
            p->mSeen.push_back({GetListCount(p->mSet, kSetParts), GetListIndex(p->mLast)});
        }
    } probe{mSet, Part(2), {}};
    NoticeLog log(&mHolder);
    mHolder.AddListener(&probe, &Probe::OnChange);
    // AddParts has already counted its own insertions, so only the difference from here is
    // compared.
    u32 changes = mHolder.ChangeCount();

    // Unlike RemoveListRecord, this returns no record for the caller to delete. The pointers to
    // the old part and its children are only compared below, never followed.
    ASSERT_TRUE(ReplaceListRecord(mSet, kSetParts, 1, fresh));
    mHolder.RemoveListener(&probe, &Probe::OnChange);

    // The old subtree is completely detached before the new one is announced; the two sequences do
    // not interleave. Both use index 1.
    EXPECT_EQ(log.mNotices, (Notices{{K::kWillRemove, old, kNoField, 1, kNone},
                                     {K::kItemRemoved, mSet, kSetParts, 1, 0},
                                     {K::kTreeDetached, oldParam, kNoField, kNone, 0},
                                     {K::kTreeDetached, oldParams, kNoField, kNone, 0},
                                     {K::kTreeDetached, old, kNoField, kNone, 1},
                                     {K::kWillInsert, fresh, kNoField, 1, kNone},
                                     {K::kTreeAttached, fresh, kNoField, kNone, 1},
                                     {K::kTreeAttached, params, kNoField, kNone, 0},
                                     {K::kTreeAttached, param, kNoField, kNone, 0},
                                     {K::kItemInserted, mSet, kSetParts, 1, 0}}));
    // A separate removal and insertion would show a count of 2 and the last part at index 1 in
    // between. Here each notice, even those between kItemRemoved and kWillInsert, sees 3 parts and
    // the last one at index 2.
    for (const auto& [count, last] : probe.mSeen) {
        EXPECT_EQ(count, 3u);
        EXPECT_EQ(last, 2);
    }
    EXPECT_EQ(PartIds(), (std::vector<u32>{0, 9, 2}));
    EXPECT_EQ(GetListIndex(fresh), 1);
    EXPECT_EQ(mHolder.ChangeCount(), changes + 2) << "a removal and an insertion";
}

// A kWillInsert listener may move a replacing item elsewhere, as it may move an insertion.
TEST_F(RecordNoticeTest, AWillInsertListenerMovesAReplacingItem)
{
    AddParts(3);
    // Writing to mItem during kWillInsert is how a listener picks another position: the caller
    // reads the value back after the notice.
    struct Mover {
        static void OnChange(void*, CRecordChange* change)
        {
            if (change->mKind == K::kWillInsert)
                change->mItem = 0;
        }
    } mover;
    mHolder.AddListener(&mover, &Mover::OnChange);
    // Part 2 leaves index 2 and the new part 9 goes to index 0 instead, so parts 0 and 1 shift up
    // by one: {0, 1, 2} becomes {9, 0, 1}.
    ASSERT_TRUE(ReplaceListRecord(mSet, kSetParts, 2, NewPartWithParam(9)));
    mHolder.RemoveListener(&mover, &Mover::OnChange);
    EXPECT_EQ(PartIds(), (std::vector<u32>{9, 0, 1}));
    // Redirecting the item moves its neighbours after all, so the index stored in each part has to
    // be renumbered too.
    for (u32 i = 0; i < 3; ++i)
        EXPECT_EQ(GetListIndex(Part(i)), i32(i));
}

// A listener that changes the list on kWillRemove makes the removal do nothing; no undo
// record of it is left behind.
TEST_F(RecordNoticeTest, ARemovalAbandonedByItsListenerLeavesNoUndoRecord)
{
    AddParts(2);
    UndoQueue queue;
    // Reacts to kWillRemove only, so the notices of its own nested insertion do not make it insert
    // again. It passes no undo queue, so anything found in the queue later could only come from
    // the removal.
    struct Intruder {
        CRecord* mSet;
        static void OnChange(void* self, CRecordChange* change)
        {
            if (change->mKind == CRecordChange::kWillRemove) {
                CRecord* set = static_cast<Intruder*>(self)->mSet;
                InsertListRecord(set, nullptr, kSetParts, 0,
                                 NewRecord(FindRecordClass(kFamilyYTVX, kKindPART)));
            }
        }
    } intruder{mSet};
    mHolder.AddListener(&intruder, &Intruder::OnChange);
    CRecord* part = Part(1);

    // The intruder's insertion at 0 pushes the part from index 1 to 2 before the removal is
    // carried out. Removing index 1 now would take the wrong part, so the call gives up and
    // returns null; callers must be ready for that even with a valid index.
    EXPECT_EQ(RemoveListRecord(mSet, &queue, kSetParts, 1), nullptr);
    mHolder.RemoveListener(&intruder, &Intruder::OnChange);

    EXPECT_EQ(GetListCount(mSet, kSetParts), 3u);
    EXPECT_EQ(Part(2), part) << "the part stays in the list";
    // Neither an opened edit nor a record may remain, or an undo would try to put back a part that
    // never left.
    EXPECT_TRUE(queue.OpenedEdits().empty());
    EXPECT_EQ(queue.RecordCount(), 0u);
}

TEST_F(RecordNoticeTest, ListPositionsAreClampedAndRenumbered)
{
    AddParts(3);
    NoticeLog log(&mHolder);

    // Inserting into a list of 3 at index 10 inserts at index 3.
    CRecord* extra = NewPartWithParam(3);
    ASSERT_TRUE(InsertListRecord(mSet, nullptr, kSetParts, 10, extra));
    EXPECT_EQ(GetListIndex(extra), 3);
    // The index is clamped before kWillInsert goes out, so listeners see the real position 3 and
    // not the requested 10.
    EXPECT_EQ(log.mNotices.front(), (Notice{K::kWillInsert, extra, kNoField, 3, kNone}));
    EXPECT_EQ(log.mNotices.back(), (Notice{K::kItemInserted, mSet, kSetParts, 3, 0}));

    struct Move {
        u32 mFrom, mTo;
        std::vector<u32> mOrder; // part ids afterwards, from {0, 1, 2, 3}
        i32 mDestination;        // -1: nothing happens
    };
    // The target is a gap between items of the list as it stands. Moving 1 to 3 takes the part
    // out, leaving {0, 2, 3}, and the gap before part 3 is now index 2. Moving 0 to 10 clamps to 4
    // and ends at 3 in the same way. Targets 2 and 3 for the part at 2 are the gaps on either side
    // of it, so nothing moves.
    const Move moves[] = {
        {1, 3, {0, 2, 1, 3}, 2},  // an insertion position counted before the item leaves
        {2, 2, {0, 1, 2, 3}, -1}, // before itself
        {2, 3, {0, 1, 2, 3}, -1}, // after itself
        {4, 0, {0, 1, 2, 3}, -1}, // from beyond the count
        {3, 0, {3, 0, 1, 2}, 0},
        {0, 10, {1, 2, 3, 0}, 3}, // to beyond the count: to the end
    };
    for (const Move& m : moves) {
        SCOPED_TRACE(testing::Message() << "move " << m.mFrom << " to " << m.mTo);
        // Back to the order 0, 1, 2, 3.
        for (u32 id = 0; id < 4; ++id) {
            // Puts id at index id. The positions below already hold their final parts, so the part
            // is found at or after its goal and moves backward, where the target needs no
            // adjustment. From {1, 2, 3, 0}, id 0 is found at 3 and one move restores the order.
            for (u32 i = 0; i < 4; ++i) {
                if (GetU32Field(Part(i), kPartId) == id)
                    MoveListRecord(mSet, nullptr, kSetParts, i, id);
            }
        }
        ASSERT_EQ(PartIds(), (std::vector<u32>{0, 1, 2, 3}));
        // Drops the notices of the restoring moves, so the log holds just those of the move under
        // test.
        log.mNotices.clear();

        MoveListRecord(mSet, nullptr, kSetParts, m.mFrom, m.mTo);

        EXPECT_EQ(PartIds(), m.mOrder);
        for (u32 i = 0; i < 4; ++i)
            EXPECT_EQ(GetListIndex(Part(i)), i32(i));
        // kItemMoved carries the old index as the item and the final index, not the requested one,
        // as the list index: 1 and 2 for the move from 1 to 3. A move without effect sends
        // nothing.
        if (m.mDestination < 0)
            EXPECT_TRUE(log.mNotices.empty());
        else
            EXPECT_EQ(log.mNotices, (Notices{{K::kItemMoved, mSet, kSetParts, m.mFrom,
                                              u32(m.mDestination)}}));
    }
}

TEST_F(RecordNoticeTest, AWillInsertListenerMovesTheInsertion)
{
    AddParts(3);
    // The target is a member and not a constant, so the second half of the test can change it
    // without registering the listener again.
    struct Redirect {
        u32 mTo;
    } redirect{0};
    auto redirectCallback = [](void* context, CRecordChange* change) {
        if (change->mKind == K::kWillInsert)
            change->mItem = static_cast<Redirect*>(context)->mTo;
    };
    CRecordListener callback = redirectCallback;
    mHolder.AddListener(&redirect, callback);
    NoticeLog log(&mHolder);

    CRecord* first = NewPartWithParam(10);
    // Position 2 is requested, but the listener turns it into 0, and kItemInserted reports the
    // index actually used.
    ASSERT_TRUE(InsertListRecord(mSet, nullptr, kSetParts, 2, first));
    EXPECT_EQ(GetListIndex(first), 0);
    EXPECT_EQ(log.mNotices.back(), (Notice{K::kItemInserted, mSet, kSetParts, 0, 0}));

    // A changed index is clamped to the count again.
    redirect.mTo = 50;
    CRecord* last = NewPartWithParam(11);
    // The list holds 4 parts by now. The requested 1 becomes 50 and is clamped to 4, so part 11
    // lands at the end.
    ASSERT_TRUE(InsertListRecord(mSet, nullptr, kSetParts, 1, last));
    EXPECT_EQ(GetListIndex(last), 4);
    EXPECT_EQ(PartIds(), (std::vector<u32>{10, 0, 1, 2, 11}));
    mHolder.RemoveListener(&redirect, callback);
}

TEST_F(RecordNoticeTest, UnnamedFieldsNotifyButNeverMark)
{
    AddParts(2);
    // AddParts has marked the holder; without this, the check for an unmodified holder below could
    // not hold.
    mHolder.SetModified(false);
    u32 count = mHolder.ChangeCount();
    NoticeLog log(&mHolder);

    SetU8Field(Part(1), nullptr, kPartSelected, 1, false);

    // The last member is the part's own index in its list, and the item is 0 because the field
    // holds a single value.
    EXPECT_EQ(log.mNotices, (Notices{{K::kFieldChanged, Part(1), kPartSelected, 0, 1}}));
    EXPECT_FALSE(mHolder.IsModified());
    EXPECT_EQ(mHolder.ChangeCount(), count);

    // Nothing below an unnamed field marks either: a run-time tree.
    Holder phys(NewPhysRecord());
    NoticeLog physLog(&phys);
    CRecord* unit = NewRecord(FindRecordClass(kFamilyYTVX, kKindPHUN));
    ASSERT_TRUE(InsertListRecord(phys.Root(), nullptr, kPhysUnits, 0, unit));
    const u8 states[] = {1, 0, 1};
    SetArrayField(unit, nullptr, kPhysUnitDigitalIns, states, 3, false);
    SetU32Field(phys.Root(), nullptr, kPhysInputCounter, 4, false);
    EXPECT_EQ(physLog.mNotices.size(), 5u); // will insert, attached, inserted, two changes
    EXPECT_FALSE(phys.IsModified());
    EXPECT_EQ(phys.ChangeCount(), 0u);

    // Named fields of records below an unnamed field do not mark.
    const CRecordField runtimeFields[] = {FieldList(0, kFamilyYTVX, kKindPART)};
    // Declared before the holder, so it is destroyed after it: the holder's records refer to this
    // class through mClass for as long as they live.
    CRecordClass runtime(FourCC("TEST"), FourCC("RTIM"), 1, runtimeFields);
    Holder holder(NewRecord(&runtime));
    NoticeLog runtimeLog(&holder);
    CRecord* part = NewRecord(FindRecordClass(kFamilyYTVX, kKindPART));
    InsertListRecord(holder.Root(), nullptr, 0, 0, part);
    SetU32Field(part, nullptr, kPartType, FourCC("VCO0"), false);
    // The edit is still announced. An unnamed field further up stops the marking, not the notices.
    EXPECT_EQ(runtimeLog.mNotices.back(), (Notice{K::kFieldChanged, part, kPartType, 0, 0}));
    EXPECT_FALSE(holder.IsModified());
}

TEST_F(RecordNoticeTest, QuietFieldsMarkButNeverNotify)
{
    Holder prefs(NewPrefRecord());
    NoticeLog log(&prefs);
    CRecord* pref = prefs.Root();

    // The opposite of an unnamed field: the edit counts as a change to the document, but listeners
    // hear nothing of it.
    SetStringField(pref, nullptr, kPrefOpenFolder, LStr("file:///Work/"), false);
    EXPECT_TRUE(log.mNotices.empty());
    EXPECT_TRUE(prefs.IsModified());
    EXPECT_EQ(prefs.ChangeCount(), 1u);

    // A quiet list: no will-insert, attach or inserted notices, but a mark.
    CRecord* doc = NewRecord(FindRecordClass(kFamilyYTXS, kKindPRDC));
    ASSERT_TRUE(InsertListRecord(pref, nullptr, kPrefDocuments, 0, doc));
    EXPECT_TRUE(log.mNotices.empty());
    EXPECT_EQ(prefs.ChangeCount(), 2u);

    // A field of a record in a quiet list that is not quiet itself does notify.
    SetStringField(doc, nullptr, kPrefDocPath, LStr("file:///Work/a.txs"), false);
    EXPECT_EQ(log.mNotices, (Notices{{K::kFieldChanged, doc, kPrefDocPath, 0, 0}}));
    EXPECT_EQ(prefs.ChangeCount(), 3u);

    DeleteListRecord(pref, nullptr, kPrefDocuments, 0);
    // The one notice is still that of the path edit above. Deleting from the quiet list adds none,
    // while the change count goes on to 4.
    EXPECT_EQ(log.mNotices.size(), 1u);
    EXPECT_EQ(prefs.ChangeCount(), 4u);
}

TEST_F(RecordNoticeTest, AValueSetToItselfChangesNothing)
{
    AddParts(1);
    // Done before the baseline is taken, so that the same call below finds the value already in
    // place.
    SetU32Field(Part(0), nullptr, kPartType, FourCC("VCO0"), false);
    u32 count = mHolder.ChangeCount();
    NoticeLog log(&mHolder);

    SetU32Field(Part(0), nullptr, kPartType, FourCC("VCO0"), false);
    SetStringField(Part(0), nullptr, kPartMemo, LStr(""), false);
    SetFloatField(Part(0), nullptr, kPartType, false, 1.0f); // wrong kind: ignored

    EXPECT_TRUE(log.mNotices.empty());
    EXPECT_EQ(mHolder.ChangeCount(), count);
}

TEST_F(RecordNoticeTest, ResetRecordOnAPartKeepsItsEditingStateAndDropsItsParameters)
{
    AddParts(1);
    CRecord* part = Part(0);
    // AddParts gave this part id 0, which is also the default. It needs another value, or the
    // reset would have nothing to announce for this field.
    SetU32Field(part, nullptr, kPartId, 5, false);
    const i32 position[] = {10, 20};
    SetArrayField(part, nullptr, kPartPosition, position, 2, false);
    LStr inputs[] = {LStr("1k")};
    SetArrayField(part, nullptr, kPartInputs, inputs, 1, false);
    SetStringField(part, nullptr, kPartMemo, LStr("m"), false);
    SetU8Field(part, nullptr, kPartSelected, 1, false);
    SetU32Field(part, nullptr, kPartNumber, 3, false);
    // Fetched before the reset, since the part has no parameters to ask for afterwards; from then
    // on the two pointers are only compared.
    CRecord* params = GetSubRecord(part, kPartParams);
    CRecord* param = GetListItem(params, kParamsItems, 0);
    NoticeLog log(&mHolder);

    // Works on the part in its place: the record stays in the list and keeps its address, and only
    // its contents go back to their defaults.
    ResetRecord(part);

    // Named fields from the last to the first; ptty is already 0 and sends nothing.
    EXPECT_EQ(log.mNotices, (Notices{{K::kTreeDetached, param, kNoField, kNone, 0},
                                     {K::kTreeDetached, params, kNoField, kNone, 0},
                                     {K::kFieldChanged, part, kPartParams, 0, 0},
                                     {K::kFieldChanged, part, kPartInputs, kNone, 0},
                                     {K::kFieldChanged, part, kPartPosition, kNone, 0},
                                     {K::kFieldChanged, part, kPartMemo, 0, 0},
                                     {K::kFieldChanged, part, kPartId, 0, 0}}));
    EXPECT_EQ(GetSubRecord(part, kPartParams), nullptr);
    EXPECT_EQ(GetArrayLength(part, kPartPosition), 0u);
    // Unnamed fields are left alone, so a part that is reset while selected stays selected and
    // keeps its number.
    EXPECT_EQ(GetU8Field(part, kPartSelected), 1);
    EXPECT_EQ(GetU32Field(part, kPartNumber), 3u);

    // Arrays count as changed even when they stay empty.
    log.mNotices.clear();
    // The single values are at their defaults by now and the parameters are gone, so those fields
    // stay silent.
    ResetRecord(part);
    EXPECT_EQ(log.mNotices, (Notices{{K::kFieldChanged, part, kPartInputs, kNone, 0},
                                     {K::kFieldChanged, part, kPartPosition, kNone, 0}}));
}

TEST_F(RecordNoticeTest, ReplacingASubRecordDetachesTheOldAndAttachesTheNew)
{
    CRecord* oldMisc = GetSubRecord(mSet, kSetMisc);
    CRecord* newMisc = NewParamsRecord();
    CRecord* param = NewRecord(FindRecordClass(kFamilyYUND, kKindPRAM));
    // newMisc is not in the holder's tree yet, so this insertion sends nothing; param is announced
    // later, when its parent is attached.
    InsertListRecord(newMisc, nullptr, kParamsItems, 0, param);
    NoticeLog log(&mHolder);

    CRecord* old = ReplaceSubRecord(mSet, nullptr, kSetMisc, newMisc);

    EXPECT_EQ(old, oldMisc);
    EXPECT_EQ(old->mParent, nullptr);
    // A sub-record has no will-insert or will-remove notice. kFieldChanged comes last, when the
    // new record is already attached, so a listener that reads the field then finds newMisc.
    EXPECT_EQ(log.mNotices, (Notices{{K::kTreeDetached, oldMisc, kNoField, kNone, 0},
                                     {K::kTreeAttached, newMisc, kNoField, kNone, 0},
                                     {K::kTreeAttached, param, kNoField, kNone, 0},
                                     {K::kFieldChanged, mSet, kSetMisc, 0, 0}}));
    // Null here means that nothing was replaced. newMisc still belongs to the set, so there is
    // nothing for the caller to delete.
    EXPECT_EQ(ReplaceSubRecord(mSet, nullptr, kSetMisc, newMisc), nullptr); // the same one
    DeleteRecord(old);
}

TEST_F(RecordNoticeTest, ArrayItemNoticesNameTheItem)
{
    AddParts(1);
    CRecord* part = Part(0);
    NoticeLog log(&mHolder);
    // Traced through the calls: {a}, then {b, a}, then {b, c}, and after the removal {c}. The two
    // calls beyond the count change nothing.
    LStr a("a"), b("b"), c("c");

    EXPECT_TRUE(InsertArrayItem(part, nullptr, kPartInputs, 5, &a)); // clamped to 0
    EXPECT_TRUE(InsertArrayItem(part, nullptr, kPartInputs, 0, &b));
    SetArrayItem(part, nullptr, kPartInputs, 1, &c, false);
    SetArrayItem(part, nullptr, kPartInputs, 2, &c, false); // beyond the count: ignored
    RemoveArrayItem(part, nullptr, kPartInputs, 0);
    RemoveArrayItem(part, nullptr, kPartInputs, 1); // beyond the count: ignored

    // Six calls give four notices. The item slot holds the array index, so the change at 1 can be
    // told from the others, and the final 0 is the part's own index in its list. Array items get
    // no will-insert or will-remove notices.
    EXPECT_EQ(log.mNotices, (Notices{{K::kItemInserted, part, kPartInputs, 0, 0},
                                     {K::kItemInserted, part, kPartInputs, 0, 0},
                                     {K::kFieldChanged, part, kPartInputs, 1, 0},
                                     {K::kItemRemoved, part, kPartInputs, 0, 0}}));
    ASSERT_EQ(GetArrayLength(part, kPartInputs), 1u);
    EXPECT_STREQ(static_cast<const LStr*>(GetArrayData(part, kPartInputs))[0].CStr(), "c");
}

TEST_F(RecordNoticeTest, DetachedRecordsAreEditedSilently)
{
    NoticeLog log(&mHolder);
    // Never inserted into the set, so it has no holder to notify or mark, and the test has to
    // delete it itself.
    CRecord* part = NewPartWithParam(1);
    SetU32Field(part, nullptr, kPartType, 5, false);
    InsertListRecord(GetSubRecord(part, kPartParams), nullptr, kParamsItems, 0,
                     NewRecord(FindRecordClass(kFamilyYUND, kKindPRAM)));
    EXPECT_EQ(GetU32Field(part, kPartType), 5u);
    EXPECT_TRUE(log.mNotices.empty());
    EXPECT_EQ(mHolder.ChangeCount(), 0u);
    DeleteRecord(part);

    // A sub-record handed back is detached too.
    CRecord* old = ReplaceSubRecord(mSet, nullptr, kSetConfig, nullptr);
    // Taking the sub-record out was an edit of the set and has been logged; only the edit of the
    // detached record is of interest now.
    log.mNotices.clear();
    SetU8Field(old, nullptr, kConfigGraphs, 1, false);
    EXPECT_TRUE(log.mNotices.empty());
    DeleteRecord(old);
}

TEST_F(RecordNoticeTest, ListenersMayRemoveThemselvesDuringANotice)
{
    struct Once {
        CRecordRoot* mHolder;
        int mCalls = 0;
    };
    // Static, because a lambda that captures nothing can name a static variable but not an
    // ordinary local one, and the callback needs its own value to remove itself.
    static CRecordListener onceCallback = [](void* context, CRecordChange*) {
        auto* once = static_cast<Once*>(context);
        ++once->mCalls;
        once->mHolder->RemoveListener(once, onceCallback);
    };
    Once once{&mHolder};
    mHolder.AddListener(&once, onceCallback);
    NoticeLog log(&mHolder); // registered after the one that leaves

    // The two calls set different values, since setting the same one twice would send a single
    // notice.
    SetU8Field(GetSubRecord(mSet, kSetConfig), nullptr, kConfigGraphs, 1, false);
    SetU8Field(GetSubRecord(mSet, kSetConfig), nullptr, kConfigGraphs, 2, false);

    EXPECT_EQ(once.mCalls, 1);
    // The log stands behind the listener that leaves during the first notice. Two entries show
    // that it was not skipped when the list of listeners shrank.
    EXPECT_EQ(log.mNotices.size(), 2u);
}

TEST_F(RecordNoticeTest, DestroyingTheHolderDetachesTheWholeTreeRootLast)
{
    Notices seen;
    // Copies the change's members, as the change itself need not outlast the call. The record
    // pointers are compared after the tree is gone, so they must not be followed.
    auto record = [](void* context, CRecordChange* change) {
        static_cast<Notices*>(context)->push_back({change->mKind, change->mRecord,
                                                   change->mField, change->mItem,
                                                   change->mListIndex});
    };
    CRecordListener callback = record;
    // The pointers are collected before the holder takes over the root, because the records go
    // away together with the holder.
    CRecord* root = NewDsgnRecord();
    CRecord* set = GetSubRecord(root, kDsgnSet);
    CRecord* config = GetSubRecord(set, kSetConfig);
    CRecord* misc = GetSubRecord(set, kSetMisc);
    CRecord* programs = GetSubRecord(root, kDsgnPrograms);
    {
        Holder holder(root);
        holder.AddListener(&seen, callback); // outlives the holder, so it is never removed
    }

    // Each record goes after everything below it: misc and config before the set, and programs and
    // the set before the root.
    EXPECT_EQ(seen, (Notices{{K::kTreeDetached, programs, kNoField, kNone, 0},
                             {K::kTreeDetached, misc, kNoField, kNone, 0},
                             {K::kTreeDetached, config, kNoField, kNone, 0},
                             {K::kTreeDetached, set, kNoField, kNone, 0},
                             {K::kTreeDetached, root, kNoField, kNone, 0}}));
}

TEST_F(RecordNoticeTest, ATableListenerSeesColumnsChangeOneAtATime)
{
    Holder tables(NewRecord(FindRecordClass(kFamilyYUND, kKindPRMT)));
    CRecord* table = tables.Root();
    struct Seen {
        std::vector<u32> mShown;
    } seen;
    // The check on the field applies to every notice, so setting kParamTableCols must itself stay
    // silent; listeners only hear of the shown count that follows it.
    auto seenCallback = [](void* context, CRecordChange* change) {
        ASSERT_EQ(change->mField, kParamTableShownCols);
        static_cast<Seen*>(context)->mShown.push_back(
            GetU32Field(change->mRecord, kParamTableShownCols));
    };
    CRecordListener callback = seenCallback;
    tables.AddListener(&seen, callback);

    // Reaches a known starting count; the steps that led there are then discarded.
    SetU32Field(table, nullptr, kParamTableCols, 2, false);
    seen.mShown.clear();
    // Going from 2 to 4 the listener reads 2 and 3, and going back it reads 3 and 2. Either way
    // the value read during the notice is the zero-based index of the column being added or
    // removed.
    SetU32Field(table, nullptr, kParamTableCols, 4, false);
    EXPECT_EQ(seen.mShown, (std::vector<u32>{2, 3})); // before each step up
    seen.mShown.clear();
    SetU32Field(table, nullptr, kParamTableCols, 2, false);
    EXPECT_EQ(seen.mShown, (std::vector<u32>{3, 2})); // after each step down
    EXPECT_TRUE(tables.IsModified());

    // During a table edit the shown count just follows, silently.
    seen.mShown.clear();
    // With an edit kind set, the step from 2 to 3 columns sends nothing, yet the shown count must
    // still arrive at 3.
    SetU8Field(table, nullptr, kParamTableEditKind, 2, false);
    SetU32Field(table, nullptr, kParamTableCols, 3, false);
    EXPECT_TRUE(seen.mShown.empty());
    EXPECT_EQ(GetU32Field(table, kParamTableShownCols), 3u);
    tables.RemoveListener(&seen, callback);
}

} // namespace
