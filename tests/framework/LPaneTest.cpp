// The pane base: state operations, the invalidations they and the rectangle setter make, the
// focus ring, hit tests, targets, preferred sizes and the life cycle notices. Each pane lives
// in a recording container that stands where its frame would be.

#include "framework/LPane.h"
#include "framework/LPort.h"

#include "tests/framework/CLRectPrint.h"
#include "tests/framework/RecordingPanes.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using P = LPane;

LRegionRef Rect(const CLRect& r)
{
    return LRegion::FromRect(r);
}

// LRegion::Union works in place on its first argument, so the copy takes the result and the
// caller's two references can stay const.
LRegionRef Union(const LRegionRef& a, const LRegionRef& b)
{
    LRegionRef u = a;
    LRegion::Union(u, b);
    return u;
}

// Order matters here: the result is the part of a that b leaves uncovered. For {10, 20, 50, 40}
// minus {30, 30, 70, 50} that is an L shape made of {10, 20, 50, 30} and {10, 30, 30, 40}.
LRegionRef Minus(const LRegionRef& a, const LRegionRef& b)
{
    LRegionRef d = a;
    LRegion::Subtract(d, b);
    return d;
}

// The band of a focus ring of that width around r (inside for a negative width).
LRegionRef Ring(const CLRect& r, i32 width)
{
    CLRect grown = r;
    // Insetting by a negative amount grows the rectangle. Width 3 turns {10, 20, 50, 40} into {7,
    // 17, 53, 43}, and width -3 turns it into {13, 23, 47, 37}.
    grown.Inset(-width, -width);
    LRegionRef band = Rect(r);
    // One rectangle contains the other for either sign of the width, so Xor leaves just the band
    // between them and nobody has to know which is the larger.
    LRegion::Xor(band, Rect(grown));
    return band;
}

// Googletest builds a new fixture for each test, so the container starts without records. Panes
// report to the container while they are being destroyed. They must therefore die before it, which
// holds as long as they are locals of the test body and the container is a member.
class LPaneTest : public ::testing::Test {
protected:
    // A pane at {10, 20, 50, 40} in the container, with its state set from flags.
    std::unique_ptr<RecordingPane> MakePane(u32 flags)
    {
        // The one container fills both constructor arguments, so messages to the next handler and
        // invalidation requests land in the records of the same object.
        auto pane = std::make_unique<RecordingPane>(&mContainer, &mContainer);
        pane->SetRect(kRect);
        SetFlags(*pane, flags);
        // Setting the rectangle and the flags leaves notices of its own. Clearing the records last
        // lets a test compare whole lists with what its own calls caused, and also drops what an
        // earlier pane left in the container.
        pane->mOps.clear();
        mContainer.mEvents.clear();
        mContainer.mInvalidated.clear();
        return pane;
    }

    // Reaches flags through the operations, from the constructed state (shown, enabled).
    static void SetFlags(LPane& pane, u32 flags)
    {
        struct Bit {
            u32 mBit;
            u32 mSet;
            u32 mClear;
        };
        // Each row pairs a flag with the operations that set and clear it. kRingShown has no row
        // because the pane derives it, and kOwnBackground has none because it is set by
        // SetOwnBackground. Focus without kShown cannot be reached: the last row hides the pane,
        // and hiding a focus holder drops its focus.
        const Bit bits[] = {
            {P::kWindowShown, P::kOpWindowShown, P::kOpWindowHidden},
            {P::kWindowActive, P::kOpWindowActive, P::kOpWindowInactive},
            {P::kWindowKey, P::kOpWindowKey, P::kOpWindowNotKey},
            {P::kInactive, P::kOpInactive, P::kOpActive},
            {P::kInactiveByContainer, P::kOpInactiveByContainer, P::kOpActiveByContainer},
            {P::kFocusOnClick, P::kOpFocusOnClick, P::kOpNoFocusOnClick},
            {P::kFocused, P::kOpFocus, P::kOpUnfocus},
            {P::kEnabled, P::kOpEnable, P::kOpDisable},
            {P::kShown, P::kOpShow, P::kOpHide},
        };
        // One operation sets both the taking of focus and the side of the ring. kRingOutside
        // without kTakesFocus is therefore ignored here and leaves the pane without that bit.
        if (flags & P::kTakesFocus)
            pane.SetState((flags & P::kRingOutside) ? P::kOpTakeFocusRingOutside
                                                    : P::kOpTakeFocusRingInside);
        // A flag that is absent is cleared explicitly, since the pane starts out shown and
        // enabled: flags without kEnabled send kOpDisable.
        for (const Bit& b : bits)
            pane.SetState((flags & b.mBit) ? b.mSet : b.mClear);
    }

    static constexpr CLRect kRect{10, 20, 50, 40};
    RecordingContainer mContainer;
};

// The flags of a pane in a shown, active window.
constexpr u32 kInWindow = P::kShown | P::kEnabled | P::kWindowShown | P::kWindowActive;
// kRingOutside is not part of this, so a focused pane with these flags draws its ring inside the
// rectangle. Tests that want the outer ring add the bit.
constexpr u32 kFocusable = kInWindow | P::kWindowKey | P::kTakesFocus;

// Every row starts from a new pane, sends a single operation and compares four results: the whole
// flag word, the notices, the messages and the invalidated area. The area depends on the state as
// well as the operation. kOpHide invalidates the rectangle in a shown window, nothing in a hidden
// one, and the rectangle plus the ring for a focus holder.
TEST_F(LPaneTest, StateOperationsChangeTheirBitNotifyAndInvalidateAsTheTableSays)
{
    // What the container is asked to invalidate: the rectangle, the ring bands.
    constexpr u32 kRectArea = 1;
    // The values are bits and can be combined. kRectArea with kOuterRing covers {7, 17, 53, 43}
    // for the fixture's rectangle.
    constexpr u32 kOuterRing = 2;
    constexpr u32 kInnerRing = 4;
    struct Case {
        const char* mWhat;
        // kRingShown is left out of this column even where the pane is focused and shows its ring,
        // because SetFlags cannot set it directly.
        u32 mFlags;                      // before
        u32 mOp;
        u32 mAfter;                      // after, the ring bit included
        // One operation can give several notices, and their order is compared. Hiding the focus
        // holder gives {11, 1}, the loss of focus before the hiding. Going from an outside to an
        // inside ring gives {18, 19}, so the pane stops taking focus in between.
        std::vector<u32> mNotified;      // OnStateChange, in order
        std::vector<std::string> mSent;  // to the next handler
        u32 mInvalidated;
    };
    const u32 focusable = kFocusable | P::kRingOutside;
    const Case cases[] = {
        {"showing a shown pane", kInWindow, P::kOpShow, kInWindow, {}, {}, 0},
        {"hiding invalidates the rectangle", kInWindow, P::kOpHide, kInWindow & ~P::kShown, {1},
         {}, kRectArea},
        {"hiding in a hidden window invalidates nothing", P::kShown | P::kEnabled, P::kOpHide,
         P::kEnabled, {1}, {}, 0},
        {"showing invalidates the rectangle", kInWindow & ~P::kShown, P::kOpShow, kInWindow, {0},
         {}, kRectArea},
        {"hiding the focus holder drops the focus first", focusable | P::kFocused, P::kOpHide,
         focusable & ~P::kShown, {11, 1}, {"LPane_Unfocus"}, kRectArea | kOuterRing},
        {"disabling", kInWindow, P::kOpDisable, kInWindow & ~P::kEnabled, {3}, {}, 0},
        {"enabling", kInWindow & ~P::kEnabled, P::kOpEnable, kInWindow, {2}, {}, 0},
        {"the window becomes active", kInWindow & ~P::kWindowActive, P::kOpWindowActive,
         kInWindow, {6}, {}, 0},
        {"the window becomes inactive", kInWindow, P::kOpWindowInactive,
         kInWindow & ~P::kWindowActive, {7}, {}, 0},
        {"deactivating the focus holder's window hides its ring", focusable | P::kFocused,
         P::kOpWindowInactive, (focusable | P::kFocused) & ~P::kWindowActive, {7}, {},
         kOuterRing},
        {"making the pane inactive", kInWindow, P::kOpInactive, kInWindow | P::kInactive, {12}, {},
         0},
        {"focusing a focusable pane shows the ring", focusable, P::kOpFocus,
         focusable | P::kFocused | P::kRingShown, {10}, {"LPane_Focus"}, kOuterRing},
        {"an inside ring", kFocusable, P::kOpFocus, kFocusable | P::kFocused | P::kRingShown,
         {10}, {"LPane_Focus"}, kInnerRing},
        {"focusing a pane that takes no focus shows no ring", kInWindow | P::kWindowKey,
         P::kOpFocus, kInWindow | P::kWindowKey | P::kFocused, {10}, {"LPane_Focus"}, 0},
        {"unfocusing hides the ring", focusable | P::kFocused, P::kOpUnfocus, focusable, {11},
         {"LPane_Unfocus"}, kOuterRing},
        {"op 19 turns an outside ring into an inside one", kInWindow | P::kTakesFocus | P::kRingOutside,
         P::kOpTakeFocusRingInside, kInWindow | P::kTakesFocus, {18, 19}, {}, 0},
        {"op 19 on an inside ring changes nothing", kInWindow | P::kTakesFocus,
         P::kOpTakeFocusRingInside, kInWindow | P::kTakesFocus, {}, {}, 0},
        {"op 20 from no focus", kInWindow, P::kOpTakeFocusRingOutside,
         kInWindow | P::kTakesFocus | P::kRingOutside, {20}, {}, 0},
        {"op 18 on a pane that takes no focus", kInWindow, P::kOpNoFocus, kInWindow, {}, {}, 0},
        {"op 18 keeps the ring side", kInWindow | P::kTakesFocus | P::kRingOutside, P::kOpNoFocus,
         kInWindow | P::kRingOutside, {18}, {}, 0},
        {"focus on click", kInWindow, P::kOpFocusOnClick, kInWindow | P::kFocusOnClick, {21}, {},
         0},
        {"the container moved", kInWindow, P::kOpContainerChanged, kInWindow, {8}, {}, 0},
        {"a background changed", kInWindow, P::kOpBackgroundChanged, kInWindow, {9}, {}, 0},
        {"lay out again", kInWindow, P::kOpLayOutAgain, kInWindow, {23}, {}, 0},
        {"an operation above 23", kInWindow, 40, kInWindow, {40}, {}, 0},
    };
    for (const Case& c : cases) {
        // The pane of the previous round was destroyed at the end of the loop body and left its
        // farewell messages in the container. MakePane clears them before this round looks.
        auto pane = MakePane(c.mFlags);
        pane->SetState(c.mOp);
        EXPECT_EQ(pane->Flags(), c.mAfter) << c.mWhat;
        EXPECT_EQ(pane->mOps, c.mNotified) << c.mWhat;
        EXPECT_EQ(mContainer.mEvents, c.mSent) << c.mWhat;
        // With no area bits this stays an empty region, and the case then demands that the
        // recorded areas are empty too.
        LRegionRef area;
        if (c.mInvalidated & kRectArea)
            LRegion::Union(area, Rect(kRect));
        if (c.mInvalidated & kOuterRing)
            LRegion::Union(area, Ring(kRect, LPane::kRingWidth));
        if (c.mInvalidated & kInnerRing)
            LRegion::Union(area, Ring(kRect, -LPane::kRingWidth));
        LRegionRef redraw;
        LRegionRef erase;
        // The requests are merged before the comparison, so a case fixes the total area but not
        // how many requests it came in.
        for (const RecordedInvalidate& i : mContainer.mInvalidated) {
            LRegion::Union(redraw, i.mRedraw);
            LRegion::Union(erase, i.mErase);
        }
        EXPECT_TRUE(LRegion::Equals(redraw, area)) << c.mWhat;
        // None of these panes has its own background, so what is erased must equal what is
        // redrawn.
        EXPECT_TRUE(LRegion::Equals(erase, area)) << c.mWhat;
    }
}

TEST_F(LPaneTest, TheRectangleSetterInvalidatesOldAndNewAreas)
{
    // Overlaps kRect in {30, 30, 50, 40}, so the area left behind differs from the whole old
    // rectangle and the own background case can tell the two apart.
    const CLRect moved{30, 30, 70, 50};
    struct Case {
        const char* mWhat;
        u32 mFlags;
        CLRect mTo;
        bool mAny;
        LRegionRef mRedraw;
        LRegionRef mErase;
    };
    const LRegionRef both = Union(Rect(kRect), Rect(moved));
    // The ring width is written as a number, here and in the birth and death test. Changing
    // LPane::kRingWidth means changing both places.
    const LRegionRef rings = Union(Ring(kRect, 3), Ring(moved, 3));
    const Case cases[] = {
        {"an equal rectangle invalidates nothing", kInWindow, kRect, false, {}, {}},
        {"a move invalidates old and new", kInWindow, moved, true, both, both},
        {"a pane with its own background erases only what it left",
         kInWindow | P::kOwnBackground, moved, true, both, Minus(Rect(kRect), Rect(moved))},
        {"a shown ring is added to both", kFocusable | P::kFocused | P::kRingOutside, moved, true,
         Union(both, rings), Union(both, rings)},
        {"a hidden pane invalidates nothing", kInWindow & ~P::kShown, moved, false, {}, {}},
        {"a pane in a hidden window invalidates nothing", P::kShown | P::kEnabled, moved, false,
         {}, {}},
    };
    for (const Case& c : cases) {
        // SetFlags has no operation for kOwnBackground, so the bit is taken out and set through
        // its own call. That call comes after the records were cleared, and the count of one below
        // holds only if it invalidates nothing itself.
        auto pane = MakePane(c.mFlags & ~P::kOwnBackground);
        if (c.mFlags & P::kOwnBackground)
            pane->SetOwnBackground();
        pane->SetRect(c.mTo);
        // The new rectangle is stored in the silent cases as well: a hidden pane moves without
        // asking for a redraw.
        EXPECT_EQ(pane->Rect(), c.mTo) << c.mWhat;
        if (!c.mAny) {
            EXPECT_TRUE(mContainer.mInvalidated.empty()) << c.mWhat;
            continue;
        }
        // Old and new areas must arrive in a single request. The assertion is fatal because the
        // next lines read element 0.
        ASSERT_EQ(mContainer.mInvalidated.size(), 1u) << c.mWhat;
        EXPECT_TRUE(LRegion::Equals(mContainer.mInvalidated[0].mRedraw, c.mRedraw)) << c.mWhat;
        EXPECT_TRUE(LRegion::Equals(mContainer.mInvalidated[0].mErase, c.mErase)) << c.mWhat;
    }
}

TEST_F(LPaneTest, InvalidatePassesRegionsOnOnlyWhenShownInAShownWindow)
{
    // Neither region touches the pane's rectangle at {10, 20, 50, 40}, yet both must come through
    // unchanged. Invalidate does not clip to the pane or shift by its position.
    const LRegionRef redraw = Rect({0, 0, 5, 5});
    const LRegionRef erase = Rect({1, 1, 2, 2});
    for (u32 flags : {kInWindow, kInWindow & ~P::kShown, kInWindow & ~P::kWindowShown}) {
        auto pane = MakePane(flags);
        pane->Invalidate(redraw, erase);
        if (flags == kInWindow) {
            ASSERT_EQ(mContainer.mInvalidated.size(), 1u);
            EXPECT_TRUE(LRegion::Equals(mContainer.mInvalidated[0].mRedraw, redraw));
            EXPECT_TRUE(LRegion::Equals(mContainer.mInvalidated[0].mErase, erase));
        } else {
            EXPECT_TRUE(mContainer.mInvalidated.empty()) << flags;
        }
    }
}

TEST_F(LPaneTest, HitTestsIgnoreInactivePanesAndTargetsIgnoreTheInactiveBits)
{
    struct Case {
        u32 mFlags;
        bool mHit;
        bool mTarget;
    };
    // Read by column, a hit needs a shown, enabled pane without kInactive, whatever the window's
    // state. A target needs a shown, enabled pane in a shown, active window, whatever the two
    // inactive bits say.
    const Case cases[] = {
        {kInWindow, true, true},
        {kInWindow | P::kInactive, false, true},
        {kInWindow | P::kInactiveByContainer, true, true},
        {kInWindow & ~P::kEnabled, false, false},
        {kInWindow & ~P::kShown, false, false},
        {kInWindow & ~P::kWindowActive, true, false},
        {kInWindow & ~P::kWindowShown, true, false},
    };
    for (const Case& c : cases) {
        auto pane = MakePane(c.mFlags);
        // The point is the top left corner, which belongs to the pane, while x = 50 on the next
        // line is the right edge and is outside in every state.
        EXPECT_EQ(pane->FindPaneAt({10, 20}) == pane.get(), c.mHit) << c.mFlags;
        EXPECT_EQ(pane->FindPaneAt({50, 30}), nullptr) << "right edge is outside";
        EXPECT_EQ(pane->GetTarget() == pane.get(), c.mTarget) << c.mFlags;
    }
}

TEST_F(LPaneTest, APlainPaneIsSixteenSquareForSizeCodesFromZero)
{
    auto pane = MakePane(kInWindow);
    LPort port;
    for (i32 code : {0, 1, 500})
        EXPECT_EQ(pane->PrefWidth(port, code) * 100 + pane->PrefHeight(port, code), 1616);
    for (i32 code : {-1, -3, -13})
        EXPECT_EQ(pane->PrefWidth(port, code) + pane->PrefHeight(port, code), 0);
}

TEST_F(LPaneTest, FocusRequestsGoToTheNextHandlerOnlyFromPanesThatTakeFocus)
{
    auto plain = MakePane(kInWindow | P::kFocusOnClick);
    EXPECT_FALSE(plain->RequestFocus(false, true));
    EXPECT_TRUE(mContainer.mEvents.empty());
    // kFocusOnClick is enough for ClickFocus to send a request, although this pane takes no focus
    // and its RequestFocus was refused just before.
    plain->ClickFocus();
    EXPECT_EQ(mContainer.mEvents, std::vector<std::string>{"LPane_ReqFocus"});

    // MakePane clears the events, so the single request expected below comes from this pane and
    // not from the click above.
    auto focusable = MakePane(kInWindow | P::kTakesFocus);
    focusable->RequestFocus(true, false);
    EXPECT_EQ(mContainer.mEvents, std::vector<std::string>{"LPane_ReqFocus"});
    EXPECT_EQ(mContainer.mHolder, focusable.get());
    mContainer.mEvents.clear();
    focusable->ClickFocus();  // no focus on click
    EXPECT_TRUE(mContainer.mEvents.empty());
}

TEST_F(LPaneTest, APaneAnnouncesItsBirthAndDeathAndInvalidatesTheAreaItLeaves)
{
    auto pane = MakePane(kFocusable | P::kFocused | P::kRingOutside);
    // MakePane never adds the pane to the list, so this shows that construction did. The container
    // lists the pane without owning it; the unique_ptr does.
    EXPECT_EQ(mContainer.mChildren.Front(), pane.get());
    // Kept to compare addresses after the reset. It dangles from then on and must not be
    // dereferenced.
    RecordingPane* raw = pane.get();
    pane.reset();
    // The comparison fixes the order too: focus is given up before either notice of destruction
    // goes out.
    EXPECT_EQ(mContainer.mEvents,
              (std::vector<std::string>{"LPane_Unfocus", "LPane_Destructing", "LHandler_Destructing"}));
    EXPECT_EQ(mContainer.mSenders[1], raw);
    EXPECT_TRUE(mContainer.mChildren.IsEmpty());
    LRegionRef redraw;
    for (const RecordedInvalidate& i : mContainer.mInvalidated)
        LRegion::Union(redraw, i.mRedraw);
    // The outer ring lies beyond the rectangle, so the area left behind is {7, 17, 53, 43}.
    EXPECT_TRUE(LRegion::Equals(redraw, Union(Rect(kRect), Ring(kRect, 3))));
}

TEST_F(LPaneTest, LocalToWindowAddsTheContainersOriginAndTakesTheOthers)
{
    mContainer.mOrigin = {100, 200};
    auto pane = MakePane(kInWindow);
    // A null argument subtracts nothing: {100, 200} + {10, 20} = {110, 220}. With the other
    // container below, its origin {30, 40} comes off again and leaves {80, 180}.
    EXPECT_EQ(pane->LocalToWindow(nullptr), (CLPoint{110, 220}));
    RecordingContainer other;
    other.mOrigin = {30, 40};
    EXPECT_EQ(pane->LocalToWindow(&other), (CLPoint{80, 180}));
    EXPECT_EQ(pane->GetNativeWindow(), nullptr);
}

}  // namespace
