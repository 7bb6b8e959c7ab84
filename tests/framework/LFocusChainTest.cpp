// The focus chain: reading order of a frame's child panes, and steps forward and backward
// that skip what cannot take the focus and wrap around once. The frames here do what a frame
// does with focus requests: the sender of "LPane_ReqFocus" becomes the holder, and a nested
// frame asked from the edge steps into its own first (backward: last) pane.

#include "framework/LFocusChain.h"

#include "framework/LDrawContext.h"
#include "framework/LEventNames.h"
#include "framework/LPane.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using P = LPane;

class NamedPane : public LPane {
public:
    NamedPane(LHandler* next, LPane* container, const char* name)
        : LPane(next, container), mName(name)
    {
    }
    // The name, and for a frame the name of what holds the focus inside it.
    virtual std::string Describe() const { return mName; }

    const char* mName;
};

class TestFrame : public NamedPane {
public:
    TestFrame(LHandler* next, LPane* container, const char* name)
        : NamedPane(next, container, name)
    {
        SetState(kOpTakeFocusRingInside);
    }

    LEvent HandleEvent(LEvent event) override
    {
        // The senders of these are panes (and still panes while they announce their end).
        if (event.Is(LPane_Constructing)) {
            mChildren.PushBack(static_cast<LPane*>(event.mSender));
        } else if (event.Is(LPane_Destructing)) {
            mChildren.Remove(static_cast<LPane*>(event.mSender));
        } else if (event.Is(LPane_ReqFocus) && event.mSender != this) {
            mHolder = static_cast<LPane*>(event.mSender);
            // An enclosing frame makes this frame its holder.
            if (LHandler::mNext)
                DispatchEvent(LEvent::Make(LPane_ReqFocus, this, LHandler::mNext));
        }
        LEvent::Consume(event);
        return event;
    }

    void GetDrawContext(LDrawContext& context) override
    {
        if (mContainer) {
            // As a nested frame: the container's region and origin, moved to this frame.
            mContainer->GetDrawContext(context);
            CLRect own = mRect;
            own.Offset(context.mOrigin.mX, context.mOrigin.mY);
            LRegion::Intersect(context.mVisible, LRegion::FromRect(own));
            context.mOrigin.mX += mRect.mLeft;
            context.mOrigin.mY += mRect.mTop;
            return;
        }
        context.mVisible = LRegion::FromRect({0, 0, 200, 200});
    }

    bool RequestFocus(bool backward, bool fromEdge) override
    {
        if (fromEdge)
            mHolder = nullptr;
        return !LFocusChain::Step(mChain, mChildren, mHolder, backward);
    }

    // The holder described, or "-".
    std::string HolderName() const
    {
        return mHolder ? static_cast<NamedPane*>(mHolder)->Describe() : "-";
    }
    std::string Describe() const override { return std::string(mName) + "/" + HolderName(); }

    SSListOf<LPane> mChildren;
    LPane* mHolder = nullptr;
    LFocusChain mChain;
};

// A pane of a case: its rectangle, how it is, and (for "frame") the panes inside it.
struct PaneDef {
    const char* mName;
    CLRect mRect;
    const char* mHow;  // "" focusable, "hidden", "disabled", "no focus", "frame"
};

struct Case {
    const char* mWhat;
    std::vector<PaneDef> mPanes;     // in list (construction) order
    std::vector<PaneDef> mInside;    // the panes of the one "frame", in its coordinates
    const char* mSteps;              // '>' Tab, '<' Shift-Tab
    std::vector<std::string> mHolders;  // the holder after each step
    std::vector<bool> mMoved;        // whether each step moved the focus
};

TEST(LFocusChainTest, StepsFollowReadingOrderSkipWhatCannotTakeFocusAndWrapOnce)
{
    const Case cases[] = {
        {"rows top to bottom, left to right within a row, whatever the list order",
         {{"below", {0, 50, 100, 70}, ""}, {"right", {60, 0, 100, 20}, ""},
          {"left", {0, 0, 50, 20}, ""}},
         {},
         ">>>>",
         {"left", "right", "below", "left"},
         {true, true, true, true}},
        {"in a shared row a pane whose right edge lies further left comes first",
         {{"wide", {0, 0, 100, 10}, ""}, {"narrow", {20, 5, 50, 15}, ""}},
         {},
         ">>",
         {"narrow", "wide"},
         {true, true}},
        {"Shift-Tab without a holder starts at the last pane and wraps to the last",
         {{"a", {0, 0, 10, 10}, ""}, {"b", {20, 0, 30, 10}, ""}, {"c", {0, 20, 10, 30}, ""}},
         {},
         "<<<<",
         {"c", "b", "a", "c"},
         {true, true, true, true}},
        {"hidden, disabled and unfocusable panes are skipped",
         {{"a", {0, 0, 10, 10}, ""}, {"hid", {20, 0, 30, 10}, "hidden"},
          {"dis", {40, 0, 50, 10}, "disabled"}, {"plain", {60, 0, 70, 10}, "no focus"},
          {"b", {0, 20, 10, 30}, ""}},
         {},
         ">><",
         {"a", "b", "a"},
         {true, true, true}},
        {"a pane outside the visible region is skipped",
         {{"a", {0, 0, 10, 10}, ""}, {"away", {300, 0, 310, 10}, ""}, {"b", {0, 20, 10, 30}, ""}},
         {},
         ">>>",
         {"a", "b", "a"},
         {true, true, true}},
        {"the only focusable pane keeps the focus and the step fails",
         {{"only", {0, 0, 10, 10}, ""}, {"plain", {20, 0, 30, 10}, "no focus"}},
         {},
         ">><",
         {"only", "only", "only"},
         {true, false, false}},
        {"a frame without focusable children fails at once",
         {{"hid", {0, 0, 10, 10}, "hidden"}, {"plain", {20, 0, 30, 10}, "no focus"}},
         {},
         "><",
         {"-", "-"},
         {false, false}},
        {"a nested frame is entered at its first pane, or backward at its last",
         {{"a", {0, 0, 10, 10}, ""}, {"box", {0, 20, 100, 60}, "frame"},
          {"z", {0, 80, 10, 90}, ""}},
         {{"x", {0, 0, 10, 10}, ""}, {"y", {20, 0, 30, 10}, ""}},
         ">><<<",
         {"a", "box/x", "a", "z", "box/y"},
         {true, true, true, true, true}},
    };
    for (const Case& c : cases) {
        TestFrame root(nullptr, nullptr, "root");
        std::vector<std::unique_ptr<LPane>> panes;
        TestFrame* nested = nullptr;
        for (const PaneDef& d : c.mPanes) {
            const std::string how = d.mHow;
            if (how == "frame") {
                auto frame = std::make_unique<TestFrame>(&root, &root, d.mName);
                nested = frame.get();
                panes.push_back(std::move(frame));
            } else {
                panes.push_back(std::make_unique<NamedPane>(&root, &root, d.mName));
            }
            LPane& pane = *panes.back();
            pane.SetRect(d.mRect);
            if (how.empty())
                pane.SetState(P::kOpTakeFocusRingOutside);
            else if (how == "hidden" || how == "disabled") {
                pane.SetState(P::kOpTakeFocusRingOutside);
                pane.SetState(how == "hidden" ? P::kOpHide : P::kOpDisable);
            }
        }
        for (const PaneDef& d : c.mInside) {
            ASSERT_NE(nested, nullptr) << c.mWhat;
            panes.push_back(std::make_unique<NamedPane>(nested, nested, d.mName));
            panes.back()->SetRect(d.mRect);
            panes.back()->SetState(P::kOpTakeFocusRingOutside);
        }
        std::vector<std::string> holders;
        std::vector<bool> moved;
        for (const char* step = c.mSteps; *step; ++step) {
            moved.push_back(!LFocusChain::Step(root.mChain, root.mChildren, root.mHolder,
                                               *step == '<'));
            holders.push_back(root.HolderName());
        }
        EXPECT_EQ(holders, c.mHolders) << c.mWhat;
        EXPECT_EQ(moved, c.mMoved) << c.mWhat;
        EXPECT_FALSE(root.mChain.IsValid()) << "rebuilt at every step";
        // Destroyed children first, the frames last.
        while (!panes.empty())
            panes.pop_back();
    }
}

TEST(LFocusChainTest, TheOrderFollowsTheRectanglesAsTheyAreNow)
{
    TestFrame root(nullptr, nullptr, "root");
    NamedPane first(&root, &root, "first");
    NamedPane second(&root, &root, "second");
    first.SetRect({0, 20, 10, 30});
    second.SetRect({0, 50, 10, 60});
    first.SetState(P::kOpTakeFocusRingOutside);
    second.SetState(P::kOpTakeFocusRingOutside);
    LFocusChain::Step(root.mChain, root.mChildren, root.mHolder, false);
    EXPECT_EQ(root.HolderName(), "first");
    ASSERT_EQ(root.mChain.Order().Count(), 2u);
    EXPECT_EQ(root.mChain.Order()[0], 1u);

    // Moved above the first pane: now it comes first.
    second.SetRect({0, 0, 10, 10});
    LFocusChain::Step(root.mChain, root.mChildren, root.mHolder, false);
    EXPECT_EQ(root.mChain.Order()[0], 2u);
    EXPECT_EQ(root.HolderName(), "second") << "wrapped from the first (now last) pane";
}

}  // namespace
