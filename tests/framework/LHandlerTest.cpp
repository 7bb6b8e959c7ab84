#include "framework/LHandler.h"

#include "framework/LEventNames.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Node : LHandler {
    explicit Node(LHandler* next) : LHandler(next) {}
};

TEST(LHandlerTest, ChainContainsFindsWantedFromStartBeforeStop)
{
    Node d(nullptr), c(&d), b(&c), a(&b); // a -> b -> c -> d
    struct Case {
        const LHandler* stop;
        const LHandler* start;
        const LHandler* wanted;
        bool expected;
    };
    const Case cases[] = {
        {nullptr, &a, &d, true},   // to the end of the chain
        {&c, &a, &b, true},        // met before stop
        {&c, &a, &d, false},       // the walk meets stop first
        {&c, &a, &c, true},        // wanted is stop
        {&c, nullptr, &c, true},   // wanted is stop, even with no chain to walk
        {&b, &b, &c, false},       // start is stop: nothing walked
        {nullptr, &b, &b, true},   // start is inclusive
        {nullptr, &b, &a, false},  // before start
        {nullptr, &a, nullptr, false},
        {nullptr, nullptr, nullptr, false},
    };
    for (const Case& t : cases) {
        EXPECT_EQ(LHandler::ChainContains(t.stop, t.start, t.wanted), t.expected)
            << "stop " << t.stop << " start " << t.start << " wanted " << t.wanted;
    }
}

// A handler up the chain that remembers one handler and forgets it on its destruction
// notice, as the application forgets its capture pane.
struct Keeper : LHandler {
    Keeper(LHandler* next, std::string* log, const char* id)
        : LHandler(next), mLog(log), mId(id) {}
    LEvent HandleEvent(LEvent e) override
    {
        if (e.Is(LHandler_Destructing)) {
            *mLog += std::string(mId) + (e.mSender == mKept ? " forgets;" : " sees;");
            if (e.mSender == mKept)
                mKept = nullptr;
        }
        return LHandler::HandleEvent(e);
    }
    std::string* mLog;
    const char* mId;
    LHandler* mKept = nullptr;
};

struct Pane : LHandler {
    Pane(LHandler* next, std::string* log) : LHandler(next), mLog(log) {}
    ~Pane() override { *mLog += "~Pane;"; }
    LEvent HandleEvent(LEvent e) override
    {
        *mLog += "Pane::HandleEvent;";
        return LHandler::HandleEvent(e);
    }
    std::string* mLog;
};

TEST(LHandlerTest, DestructionNoticeGoesUpTheChainAfterTheDerivedDestructorOnce)
{
    std::string log;
    Keeper app(nullptr, &log, "app");
    Keeper frame(&app, &log, "frame");
    Pane* pane = new Pane(&frame, &log);
    app.mKept = pane;
    delete pane;
    // The notice comes back to the dying pane as a plain handler, which hands it on unchanged:
    // that ends it, and the pane's own HandleEvent never runs.
    EXPECT_EQ(log, "~Pane;frame sees;app forgets;");
    EXPECT_EQ(app.mKept, nullptr);
}

} // namespace
