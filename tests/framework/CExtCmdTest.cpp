#include "framework/CExtCmd.h"

#include "framework/LEventNames.h"

#include <gtest/gtest.h>

namespace {

TEST(CExtCmdTest, FilesAreKeptInOrderAndReadOnlyBelowTheCount)
{
    CExtCmd cmd(LStr(""));
    EXPECT_TRUE(cmd.Command().IsEmpty());
    LStr out("unchanged");
    EXPECT_FALSE(cmd.GetFile(0, &out));
    EXPECT_STREQ(out.CStr(), "unchanged");

    ASSERT_TRUE(cmd.AddFile(LStr("file:///a.txs")));
    ASSERT_TRUE(cmd.AddFile(LStr("file:///b.txs")));
    EXPECT_EQ(cmd.FileCount(), 2u);
    ASSERT_TRUE(cmd.GetFile(1, &out));
    EXPECT_STREQ(out.CStr(), "file:///b.txs");
    ASSERT_TRUE(cmd.GetFile(0, &out));
    EXPECT_STREQ(out.CStr(), "file:///a.txs");
    EXPECT_FALSE(cmd.GetFile(2, &out));
}

// The application end of a chain: next null, optionally taking one event name.
struct App : LHandler {
    explicit App(const char* takes) : LHandler(nullptr), mTakes(takes) {}
    LEvent HandleEvent(LEvent e) override
    {
        ++mCalls;
        if (mTakes && e.Is(mTakes)) {
            LEvent::Consume(e);
            return e;
        }
        return LHandler::HandleEvent(e);
    }
    const char* mTakes;
    int mCalls = 0;
};

TEST(CExtCmdTest, OuterEventNobodyTakesComesBackAndClearsPending)
{
    struct Case {
        const char* name;
        const char* appTakes;
        bool pendingAfter;
    };
    const Case cases[] = {
        {CExtCmd_AE, nullptr, false},    // back unhandled: the command ends it
        {CExtCmd_AE, CExtCmd_AE, true},  // taken on the way: pending stays set
        {CExtCmd_Open, nullptr, true},   // only its own outer event clears pending
    };
    for (const Case& c : cases) {
        App app(c.appTakes);
        CExtCmd cmd{LStr()};
        cmd.SetPending(true);
        DispatchEvent(LEvent::Make(c.name, &cmd, &app));
        EXPECT_EQ(cmd.IsPending(), c.pendingAfter) << c.name;
        EXPECT_EQ(app.mCalls, 1) << c.name;
    }
}

} // namespace
