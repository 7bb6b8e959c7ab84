// The switch-group rules: which switches may go off, who is told when one goes on and with
// which flag, in which order, and callbacks that change the registrations while they run.

#include "PrefTestSupport.h"

#include "document/CSwGrpExclusive.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

using namespace chunktest;

namespace {

struct Told {
    std::string who;
    u8 flag;
    bool operator==(const Told&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Told& t)
{
    return out << t.who << "=" << int(t.flag);
}

// A switch module stand-in.
struct Switch {
    std::string name;
    std::vector<Told>* log;
    std::function<void()> onCall;

    static void Callback(void* object, const u8* flag)
    {
        auto* self = static_cast<Switch*>(object);
        self->log->push_back({self->name, *flag});
        if (self->onCall)
            self->onCall();
    }
};

class CSwGrpExclusiveTest : public ChunkFixture {
protected:
    CSwGrpExclusiveTest()
    {
        // Group 1: 5, 7, 9, exclusive, all may be off; group 2: 5, 11, not exclusive, one
        // must stay on.
        Append(Set(), kSetSwitchGroups, SwitchGroup("one", 1, 1, {5, 7, 9}));
        Append(Set(), kSetSwitchGroups, SwitchGroup("two", 0, 0, {5, 11}));
    }
    CRecord* Set() { return mSet.get(); }
    Switch Make(const char* name) { return Switch{name, &mLog, nullptr}; }

    preftest::RecordPtr mSet = preftest::MakeRecord(kFamilyYTVX, kKindTVXS);
    std::vector<Told> mLog;
};

TEST_F(CSwGrpExclusiveTest, ASwitchMayGoOffUnlessAGroupOfItKeepsOneOn)
{
    CSwGrpExclusive groups(Set());
    const struct {
        u32 part;
        u8 mayGoOff;
    } cases[] = {{5, 0}, {11, 0}, {7, 1}, {9, 1}, {42, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(groups.Propagate(c.part, false), c.mayGoOff) << c.part;
}

TEST_F(CSwGrpExclusiveTest, ASwitchGoingOnTellsTheOtherMembersOfItsGroups)
{
    CSwGrpExclusive groups(Set());
    Switch s5 = Make("5"), s7 = Make("7"), s9 = Make("9"), s11 = Make("11"), s7b = Make("7b");
    groups.Add(&s9, &Switch::Callback, 9);
    groups.Add(&s5, &Switch::Callback, 5);
    groups.Add(&s7, &Switch::Callback, 7);
    groups.Add(&s11, &Switch::Callback, 11);
    groups.Add(&s7b, &Switch::Callback, 7); // a second module of part 7 (the other graph)
    EXPECT_EQ(groups.Propagate(5, true), 1);
    // Groups in list order, members in 'pids' order, the last registered of a part first;
    // the flag is the group's 'amlt'.
    EXPECT_EQ(mLog, (std::vector<Told>{{"7b", 1}, {"7", 1}, {"9", 1}, {"11", 0}}));

    mLog.clear();
    EXPECT_EQ(groups.Propagate(11, true), 1);
    EXPECT_EQ(mLog, (std::vector<Told>{{"5", 0}}));
    mLog.clear();
    EXPECT_EQ(groups.Propagate(42, true), 1); // in no group
    EXPECT_TRUE(mLog.empty());

    groups.Remove(&s7, &Switch::Callback);
    groups.Remove(&s7, &Switch::Callback); // not there any more: nothing
    EXPECT_EQ(groups.Count(), 4u);
    groups.Propagate(9, true);
    EXPECT_EQ(mLog, (std::vector<Told>{{"5", 1}, {"7b", 1}}));
}

TEST_F(CSwGrpExclusiveTest, ACallbackMayChangeTheRegistrationsWhileItRuns)
{
    CSwGrpExclusive groups(Set());
    Switch s7 = Make("7"), s7b = Make("7b"), s9 = Make("9"), s9b = Make("9b");
    Switch late7 = Make("late7"), late9 = Make("late9");
    // 7b (told first of part 7) removes itself and 7 and adds more of parts 7 and 9; of part
    // 9, 9b removes 9.
    s7b.onCall = [&] {
        groups.Remove(&s7b, &Switch::Callback);
        groups.Remove(&s7, &Switch::Callback);
        groups.Add(&late7, &Switch::Callback, 7);
        groups.Add(&late9, &Switch::Callback, 9);
    };
    s9b.onCall = [&] { groups.Remove(&s9, &Switch::Callback); };
    groups.Add(&s7, &Switch::Callback, 7);
    groups.Add(&s7b, &Switch::Callback, 7);
    groups.Add(&s9, &Switch::Callback, 9);
    groups.Add(&s9b, &Switch::Callback, 9);
    groups.Propagate(5, true);
    EXPECT_EQ(mLog, (std::vector<Told>{{"7b", 1}, {"9b", 1}}));
    EXPECT_EQ(groups.Count(), 3u);
}

TEST_F(CSwGrpExclusiveTest, WithoutASetNoRuleApplies)
{
    CSwGrpExclusive groups;
    Switch s7 = Make("7");
    groups.Add(&s7, &Switch::Callback, 7);
    EXPECT_EQ(groups.Propagate(5, false), 1);
    EXPECT_EQ(groups.Propagate(5, true), 1);
    EXPECT_TRUE(mLog.empty());
    groups.Bind(Set());
    EXPECT_EQ(groups.Propagate(5, false), 0);
    groups.Propagate(5, true);
    EXPECT_EQ(mLog, (std::vector<Told>{{"7", 1}}));
    groups.Clear();
    EXPECT_EQ(groups.Count(), 0u);
    mLog.clear();
    groups.Propagate(5, true);
    EXPECT_TRUE(mLog.empty());
}

} // namespace
