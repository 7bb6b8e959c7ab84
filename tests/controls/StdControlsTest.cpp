// The standard controls in real windows on Qt's offscreen platform, driven by real Qt mouse
// events where the user acts: the check box that toggles only when its owner lets it, the
// two-state button's own tracking and double click, the slider's tracking, the pop-up list's
// items, order and selection (kept when its owner takes the choice), the scroll bar's parts
// and steps, the preferred sizes, and one window of every control kind as a screenshot.

#include "controls/CSlider.h"
#include "controls/CStateButton.h"
#include "controls/LPopupList.h"
#include "controls/LProgressBar.h"
#include "controls/LScrollBar.h"
#include "controls/LStdButton.h"
#include "controls/LStdCheck.h"
#include "platform/PlatformControlQt.h"
#include "platform/PlatformImageQt.h"

#include "framework/LBitmapGC.h"

#include "tests/controls/PaneHostFrame.h"
#include "tests/framework/DrawTestBitmaps.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QScrollBar>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using testsupport::ProcessEvents;
using testsupport::ProcessFor;
using testsupport::ProcessUntil;
using Names = std::vector<std::string>;

// Registered while globals are initialised, so the window environment is known to googletest,
// which owns it, before the tests run. The fixture tests build controls owned by a PaneHostFrame,
// act on them through mouse events, setters or part events, and mostly compare three things: the
// value the control holds, the state of its native Qt widget, and the names of the events that
// reached the frame. Control calls and widget checks are paired because the two sides can differ,
// for instance when an owner takes an event.
auto* const gWindows = testing::AddGlobalTestEnvironment(new testsupport::WindowEnvironment);

// The cast is unchecked, so W must be a class the control's native widget really is or derives
// from. The tests name the Qt base class, such as QAbstractButton for both the check box and the
// state button.
template <class W>
W* WidgetOf(LStdCtl& control)
{
    return static_cast<W*>(PlatformControlAccess::Widget(control.View()));
}

// A window of controls whose frame is their owner; the owner consumes the events named in
// mTake.
class ControlsTest : public ::testing::Test {
protected:
    // The frame's constructor has already set mOnEvent to its own routing. That handler is copied
    // and wrapped, so a name in mTake is answered before the frame's routing sees it and all else
    // goes on as before. Naming a pane or window event there would therefore stop the frame from
    // tracking its panes or passing on clicks.
    void SetUp() override
    {
        mFrame = std::make_unique<PaneHostFrame>();
        auto route = mFrame->mOnEvent;
        // mTake is read afresh for each event, so a test can change what the owner takes between
        // two clicks.
        mFrame->mOnEvent = [this, route](LEvent& e) {
            for (const std::string& name : mTake) {
                if (e.Is(name.c_str()))
                    return true;
            }
            return route(e);
        };
        // The content is 420 x 300, and the controls' rectangles and the click points count from
        // its top left corner, not from the screen. ShowAt also clears the events of showing the
        // window, so a test starts with an empty record.
        ASSERT_TRUE(mFrame->ShowAt({60, 80, 60 + 420, 80 + 300}));
    }
    // The controls go first because the frame's destructor expects its list of panes to be empty.
    // The last ProcessEvents lets Qt finish what closing the window left queued, before the next
    // test opens its own.
    void TearDown() override
    {
        mControls.clear();
        mFrame.reset();
        ProcessEvents();
    }
    // Builds a control with the frame as its owner, followed by the constructor's remaining
    // arguments. The fixture keeps ownership; the reference stays good while mControls grows,
    // because only the pointers move and not the controls.
    template <class C, class... Args>
    C& Make(const CLRect& rect, Args&&... args)
    {
        auto control = std::make_unique<C>(mFrame.get(), std::forward<Args>(args)...);
        C& made = *control;
        made.SetRect(rect);
        mControls.push_back(std::move(control));
        return made;
    }
    // The events from the controls, in order, without those of the mouse, the window and the
    // pane tree.
    Names ControlEvents() const
    {
        Names names;
        for (const std::string& name : mFrame->Names()) {
            // Searching backwards from position 0 can match only at the start, so each test is a
            // prefix test. LPane_ReqFocus is left out, while LTitlePane_Constructing would stay
            // in, as it begins differently.
            if (name.rfind("LMouse_", 0) != 0 && name.rfind("LWindow_", 0) != 0 &&
                name.rfind("LPane_", 0) != 0)
                names.push_back(name);
        }
        return names;
    }
    // Events pile up until this is called, so a comparison covers everything since the last call.
    // The frame's paint and invalidation records are left alone.
    void Forget() { mFrame->mEvents.clear(); }

    std::unique_ptr<PaneHostFrame> mFrame;
    std::vector<std::unique_ptr<LStdCtl>> mControls;
    // Names of the events the owner consumes; while empty, everything takes the frame's usual
    // route. A taken event still shows in ControlEvents.
    std::vector<std::string> mTake;
};

TEST_F(ControlsTest, ACheckBoxTogglesOnlyWhenItsOwnerLetsTheClickPass)
{
    LStdCheck& check = Make<LStdCheck>({20, 20, 40, 40}, DefaultCtlSpec());
    auto* box = WidgetOf<QAbstractButton>(check);
    ASSERT_FALSE(check.IsChecked());

    // With the owner taking LStdCtl_Selected, the control must put back the toggle Qt made on the
    // click and must not go on to LStdCheck_Change. Both the control's value and the Qt button are
    // checked, since undoing only one would leave them apart.
    mTake = {"LStdCtl_Selected"};
    mFrame->Click(30, 30);
    EXPECT_EQ(ControlEvents(), (Names{"LStdCtl_Selected"}));
    EXPECT_FALSE(check.IsChecked()) << "the click's own toggle is undone";
    EXPECT_FALSE(box->isChecked());

    mTake.clear();
    Forget();
    mFrame->Click(30, 30);
    EXPECT_EQ(ControlEvents(), (Names{"LStdCtl_Selected", "LStdCheck_Change"}));
    EXPECT_TRUE(check.IsChecked());
    Forget();
    mFrame->Click(30, 30);
    EXPECT_FALSE(check.IsChecked());

    // The record is deliberately not cleared after the last click. The two names compared below
    // are that click's own, and an announcement from SetChecked would show as a third.
    check.SetChecked(1);
    EXPECT_TRUE(box->isChecked());
    EXPECT_TRUE(ControlEvents() == (Names{"LStdCtl_Selected", "LStdCheck_Change"}))
        << "setting it announces nothing";
}

TEST_F(ControlsTest, AStateButtonDraggedOffAndReleasedOutsideIsNotSelected)
{
    CStateButton& button = Make<CStateButton>({20, 20, 60, 44}, DefaultCtlSpec(), 0u);
    auto* look = WidgetOf<QAbstractButton>(button);

    // A press is delivered at once, so the pressed state and the capture can be read without
    // running the event loop. The capture is what lets the button hear of moves outside its
    // rectangle.
    mFrame->Press(30, 30);
    EXPECT_TRUE(button.IsPressed());
    EXPECT_TRUE(look->isDown());
    EXPECT_EQ(gMouse->CaptureHandler(), &button);
    mFrame->Drag(150, 150);
    EXPECT_FALSE(button.IsPressed());
    EXPECT_FALSE(look->isDown());
    // A second move while already outside must not send another CStateButton_Unpush, and the
    // release out here must not send LStdCtl_Selected.
    mFrame->Drag(150, 160);
    mFrame->Release(150, 160);
    ProcessEvents();
    EXPECT_EQ(ControlEvents(), (Names{"CStateButton_Push", "CStateButton_Unpush"}));

    Forget();
    ProcessFor(GetDoubleClickMs() + 50);  // not a double click of the last press
    mFrame->Press(30, 30);
    mFrame->Drag(150, 150);
    mFrame->Drag(40, 35);
    mFrame->Release(40, 35);
    ProcessEvents();
    // Each crossing of the edge with the button held gives an Unpush or a Push: press, out to
    // (150, 150), back in to (40, 35), release. LStdCtl_Selected comes last, and only because the
    // release fell inside the rectangle.
    EXPECT_EQ(ControlEvents(), (Names{"CStateButton_Push", "CStateButton_Unpush",
                                      "CStateButton_Push", "CStateButton_Unpush",
                                      "LStdCtl_Selected"}));
    EXPECT_FALSE(look->isChecked()) << "the look keeps its state; the owner sets it";
}

TEST_F(ControlsTest, AStateButtonsDoubleClickIsAPressWhenNobodyTakesIt)
{
    CStateButton& button = Make<CStateButton>({20, 20, 60, 44}, DefaultCtlSpec(), 0u);
    // The first click only sets up the second, which must follow within the double-click time, so
    // no wait may be put between them.
    mFrame->Click(30, 30);
    Forget();
    mFrame->Click(30, 30);
    // The double click is offered first; as nobody takes it, the same press goes on as an ordinary
    // one with its Push, Unpush and selection.
    EXPECT_EQ(ControlEvents(), (Names{"CStateButton_DblClk", "CStateButton_Push",
                                      "CStateButton_Unpush", "LStdCtl_Selected"}));

    // Without this wait the next click could pair with the one before it, and the press under test
    // would no longer be the second of a fresh pair.
    ProcessFor(GetDoubleClickMs() + 50);
    mFrame->Click(30, 30);
    Forget();
    mTake = {"CStateButton_DblClk"};
    mFrame->Press(30, 30);
    EXPECT_FALSE(button.IsPressed()) << "the owner took the double click";
    mFrame->Release(30, 30);
    ProcessEvents();
    // Taking the double click ends the matter: no Push came with the press, so the release has no
    // Unpush or selection to send either.
    EXPECT_EQ(ControlEvents(), (Names{"CStateButton_DblClk"}));
}

// An image of its own pixels, standing for a 'TPNG' resource.
class PixelImage final : public LImage {
public:
    // The fill is fully opaque, so its premultiplied value is the same as the plain colour and can
    // be written directly in this pixel format.
    PixelImage(int width, int height)
    {
        QImage pixels(width, height, QImage::Format_ARGB32_Premultiplied);
        pixels.fill(0xFF2060A0);
        mImage = PlatformImageAccess::Make(pixels);
    }
    bool IsValid() const override { return true; }
    CLPoint GetSize() const override { return {i32(mImage.Width()), i32(mImage.Height())}; }
    // Points into this object, so it is good only while the image lives.
    const PlatformImage* GetPlatformImage() const override { return &mImage; }

private:
    PlatformImage mImage;
};

TEST_F(ControlsTest, AStateButtonShowsItsImageAndSizesItselfByIt)
{
    CStateButton& regular = Make<CStateButton>({20, 20, 60, 50}, DefaultCtlSpec(), 0u);
    CStateButton& small = Make<CStateButton>({80, 20, 120, 50}, DefaultCtlSpec(), CStateButton::kSmall);
    LImageRef image(new PixelImage(12, 9));
    regular.SetImage(image.Get());
    small.SetImage(image.Get());
    auto* look = WidgetOf<QAbstractButton>(regular);
    EXPECT_FALSE(look->icon().isNull());
    EXPECT_EQ(look->iconSize(), QSize(12, 9));
    // The size queries need a port to measure with; nothing is drawn, so a single pixel is enough.
    LBitmapGC port(WhiteBitmap(1, 1));
    // The size is the image's plus a fixed margin: 12 + 10 = 22 wide and 9 + 10 = 19 high here,
    // but 12 + 4 = 16 and 9 + 4 = 13 for the small kind.
    EXPECT_EQ(regular.PrefWidth(port, 0), 12 + 10);
    EXPECT_EQ(regular.PrefHeight(port, 0), 9 + 10);
    EXPECT_EQ(small.PrefWidth(port, 0), 12 + 4);
    EXPECT_EQ(small.PrefHeight(port, 0), 9 + 4);
    // The second argument selects what is asked. With -11 the answer is 2, where the preferred
    // width under 0 is 16.
    EXPECT_EQ(small.PrefWidth(port, -11), 2);

    regular.SetState(1);
    EXPECT_TRUE(look->isChecked());
    regular.SetState(2);
    EXPECT_FALSE(look->isChecked()) << "on only for 1";

    // No image is the shared empty one: nothing shows, and the font decides the height.
    regular.SetImage(nullptr);
    EXPECT_TRUE(look->icon().isNull());
    EXPECT_FALSE(regular.Image()->IsValid());
    EXPECT_EQ(regular.PrefHeight(port, 0), regular.LineHeight() + 6);
    // The margin of 10 is all that is left of the width, as there is neither an image nor a title.
    EXPECT_EQ(regular.PrefWidth(port, 0), 10);
}

TEST_F(ControlsTest, TheSliderTracksTheDragAndIgnoresValuesPushedMeanwhile)
{
    CSlider& slider = Make<CSlider>({20, 20, 220, 44});
    slider.SetRange(0, 100);
    slider.SetValue(0);
    auto* native = WidgetOf<QSlider>(slider);
    EXPECT_EQ(native->orientation(), Qt::Horizontal);

    // QSlider's own method for filling this option is protected, so the fields that place the
    // handle are copied by hand. The handle's position depends on the style and is asked for
    // instead of assumed.
    QStyleOptionSlider option;
    option.initFrom(native);
    option.orientation = native->orientation();
    option.minimum = native->minimum();
    option.maximum = native->maximum();
    option.sliderPosition = native->sliderPosition();
    const QRect handle =
        native->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, native);
    // The style answers in the widget's coordinates; adding the control's left and top, both 20,
    // turns them into content coordinates for the frame's mouse calls.
    const int x = 20 + handle.center().x();
    const int y = 20 + handle.center().y();

    mFrame->Press(x, y);
    EXPECT_TRUE(slider.IsTracking());
    mFrame->Drag(x + 100, y);
    const i32 dragged = slider.GetValue();
    // Half of the 200 wide control should be about half of the range, but the handle's width and
    // the groove's ends belong to the style, so only a loose lower bound is checked.
    EXPECT_GT(dragged, 30);
    // A value set from code during tracking is dropped, not kept for later: the value is still the
    // dragged one here, and the same call takes effect once the button is released.
    slider.SetValue(5);
    EXPECT_EQ(slider.GetValue(), dragged) << "the user's drag wins";
    mFrame->Release(x + 100, y);
    ProcessEvents();
    EXPECT_FALSE(slider.IsTracking());
    Names events = ControlEvents();
    // At least a click, one change and the selection. The number of changes depends on how the
    // moves arrive, so the loop below checks only that whatever lies between the first and the
    // last event is a change.
    ASSERT_GE(events.size(), 3u);
    EXPECT_EQ(events.front(), "CSlider_Click");
    EXPECT_EQ(events.back(), "LStdCtl_Selected");
    for (size_t i = 1; i + 1 < events.size(); ++i)
        EXPECT_EQ(events[i], "CSlider_Change");
    slider.SetValue(5);
    EXPECT_EQ(slider.GetValue(), 5);

    slider.SetRect({300, 20, 324, 220});
    EXPECT_EQ(native->orientation(), Qt::Vertical) << "higher than wide";
}

TEST_F(ControlsTest, PopupListSelectionIsClampedAndSilent)
{
    LPopupList& list = Make<LPopupList>({20, 20, 160, 46}, DefaultCtlSpec(), 0u);
    auto* combo = WidgetOf<QComboBox>(list);
    // An empty list has no selection, shown as -1. Once there are items, SetSelectedIndex clamps
    // to a real one, so asking for -5 gives 0 and does not clear the selection.
    EXPECT_EQ(list.GetSelectedIndex(), -1);
    for (const char* title : {"One", "Two", "Three"})
        list.AddItem(LStr(title));
    struct Case {
        i32 mAsked;
        i32 mChosen;
    };
    // With three items the valid indexes are 0 to 2: 7 comes down to 2, -5 goes up to 0, and 1 is
    // taken as it is. The return value is the index really chosen.
    for (const Case& c : {Case{7, 2}, Case{-5, 0}, Case{1, 1}}) {
        EXPECT_EQ(list.SetSelectedIndex(c.mAsked), c.mChosen) << c.mAsked;
        EXPECT_EQ(list.GetSelectedIndex(), c.mChosen);
        EXPECT_EQ(combo->currentIndex(), c.mChosen);
    }
    // The same index again leaves the native list alone.
    combo->setCurrentIndex(2);
    // The list compares with the index it stores, which is still 1, and so never touches the combo
    // box that was moved to 2 behind its back.
    EXPECT_EQ(list.SetSelectedIndex(1), 1);
    EXPECT_EQ(combo->currentIndex(), 2);
    EXPECT_TRUE(ControlEvents().empty());

    // An item before the selection: the selected item stays selected.
    list.SetSelectedIndex(2);
    list.InsertItem(LStr("Zero"), 0);
    // The stored index moves along with its item: "Three" was at 2 and is at 3 once "Zero" stands
    // before it.
    EXPECT_EQ(list.GetSelectedIndex(), 3);
    EXPECT_EQ(combo->currentText(), QString("Three"));
    // An empty title makes a separator, which takes an index like an item. The order is now Zero,
    // separator, One, Two, Three, which puts "Two" at 3 and the selected "Three" at 4.
    list.InsertItem(LStr(""), 1);
    EXPECT_EQ(list.CountItems(), 5u) << "a separator counts";
    EXPECT_TRUE(list.GetItemTitle(1).IsEmpty());
    EXPECT_EQ(list.GetSelectedIndex(), 4);
    EXPECT_EQ(list.FindItem(LStr("Two")), 3);
    EXPECT_EQ(list.FindItem(LStr("Four")), -1);
    // An index past the end gives an empty title, the same answer as for a separator, so the title
    // alone does not tell the two apart.
    EXPECT_TRUE(list.GetItemTitle(9).IsEmpty());

    // Indexes outside the items insert at the nearest end.
    list.InsertItem(LStr("Last"), 99);
    list.InsertItem(LStr("First"), -3);
    // "Last" went in at index 5 and was pushed to 6 by "First" at 0, which also moved the selected
    // "Three" from 4 to 5.
    EXPECT_EQ(list.CountItems(), 7u);
    EXPECT_EQ(list.FindItem(LStr("Last")), 6);
    EXPECT_EQ(list.FindItem(LStr("First")), 0);
    EXPECT_EQ(list.GetSelectedIndex(), 5);
    EXPECT_EQ(combo->currentText(), QString("Three"));
}

TEST(PopupListOrder, SortedTitlesGoBeforeTheFirstItemTheySortBelow)
{
    // -1, 0, 1 as the signs of the comparison the sorted list uses.
    struct Case {
        const char* mTitle;
        const char* mItem;
        int mSign;
    };
    // The comparison is not symmetric. A title that begins with the whole item counts as equal
    // ("Alphabet" against "Alpha"), while a title that is only the item's beginning sorts below it
    // ("Alp" against "Alpha"). An empty item is a case of its own: a title with text sorts above
    // it, although the empty text begins every title.
    const Case cases[] = {
        {"Alpha", "Beta", -1},    {"Beta", "Alpha", 1},       {"Alphabet", "Alpha", 0},
        {"Alp", "Alpha", -1},     {"", "Alpha", -1},          {"Alpha", "", 1},
        {"", "", 0},              {"\xC3\xA9t\xC3\xA9", "zz", 1},  // bytes compare unsigned
    };
    for (const Case& c : cases) {
        const int got = LPopupList::CompareTitles(LStr(c.mTitle), LStr(c.mItem));
        // Reduces the result to -1, 0 or 1, so only its sign is checked and not its size.
        EXPECT_EQ((got > 0) - (got < 0), c.mSign) << c.mTitle << " vs " << c.mItem;
    }
}

TEST_F(ControlsTest, ASortedPopupListKeepsItsItemsInOrder)
{
    LPopupList& list = Make<LPopupList>({20, 20, 160, 46}, DefaultCtlSpec(), LPopupList::kSorted);
    // Each title goes before the first item it sorts below. "Alpha" goes before "Beta"; "Alphabet"
    // equals "Alpha", so it passes it and stops before "Beta"; "Alp" sorts below "Alpha" and goes
    // to the front.
    for (const char* title : {"Beta", "Alpha", "Alphabet", "Alp"})
        list.AddItem(LStr(title));
    std::vector<std::string> titles;
    for (u32 i = 0; i < list.CountItems(); ++i)
        titles.push_back(list.GetItemTitle(i).CStr());
    EXPECT_EQ(titles, (std::vector<std::string>{"Alp", "Alpha", "Alphabet", "Beta"}));
}

// Chooses item index in the open pop-up of list, with real clicks.
bool ChooseFromPopup(PaneHostFrame& frame, LPopupList& list, int index)
{
    const CLRect r = list.Rect();
    frame.Press((r.mLeft + r.mRight) / 2, (r.mTop + r.mBottom) / 2);
    if (!ProcessUntil([] { return QApplication::activePopupWidget() != nullptr; }))
        return false;
    frame.Release((r.mLeft + r.mRight) / 2, (r.mTop + r.mBottom) / 2);
    // Qt's combo box ignores releases over its pop-up for the double-click time after opening, so
    // that the click that opened it chooses nothing. A click on the item before that would be
    // lost.
    ProcessFor(QApplication::doubleClickInterval() + 50);
    QAbstractItemView* view = WidgetOf<QComboBox>(list)->view();
    // The view gives the item's rectangle in the coordinates of its viewport, so the click must go
    // to the viewport and not to the view itself.
    const QRect item = view->visualRect(view->model()->index(index, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, item.center());
    return ProcessUntil([] { return QApplication::activePopupWidget() == nullptr; });
}

TEST_F(ControlsTest, APopupChoiceTakenByTheOwnerKeepsTheOldSelectionShownAndStored)
{
    LPopupList& list = Make<LPopupList>({20, 20, 160, 46}, DefaultCtlSpec(), 0u);
    auto* combo = WidgetOf<QComboBox>(list);
    for (const char* title : {"One", "Two", "Three"})
        list.AddItem(LStr(title));
    list.SetSelectedIndex(0);

    mTake = {"LStdCtl_Selected"};
    ASSERT_TRUE(ChooseFromPopup(*mFrame, list, 2));
    // LPopupList_Changed is missing because the owner took the selection event: the choice is
    // announced first, and only an untaken one is stored.
    EXPECT_EQ(ControlEvents(), (Names{"LStdCtl_Selected"}));
    EXPECT_EQ(list.GetSelectedIndex(), 0);
    EXPECT_EQ(combo->currentIndex(), 0) << "what it shows is what it holds";

    mTake.clear();
    Forget();
    ASSERT_TRUE(ChooseFromPopup(*mFrame, list, 2));
    EXPECT_EQ(ControlEvents(), (Names{"LStdCtl_Selected", "LPopupList_Changed"}));
    EXPECT_EQ(list.GetSelectedIndex(), 2);
    EXPECT_EQ(combo->currentIndex(), 2);

    Forget();
    ASSERT_TRUE(ChooseFromPopup(*mFrame, list, 2));
    EXPECT_EQ(ControlEvents(), (Names{"LStdCtl_Selected"})) << "the same item changes nothing";
}

// A pane that announces itself to its parent as a title pane does.
class AnnouncingPane : public LPane {
public:
    // The announcement follows the base class's construction, so the parent receives a sender that
    // is already a complete LPane.
    explicit AnnouncingPane(LPane* parent) : LPane(parent, nullptr)
    {
        DispatchEvent(LEvent::Make(LTitlePane_Constructing, this, parent));
    }
    // Sent from the destructor's body, while the object is still a whole pane, and to its next
    // handler, so that the list can drop its pointer before the pane is gone.
    ~AnnouncingPane() override
    {
        DispatchEvent(LEvent::Make(LTitlePane_Destructing, this, LHandler::mNext));
    }
};

TEST_F(ControlsTest, APopupListRemembersTheFirstTitlePaneUntilItGoes)
{
    LPopupList& list = Make<LPopupList>({20, 20, 160, 46}, DefaultCtlSpec(), 0u);
    auto first = std::make_unique<AnnouncingPane>(&list);
    EXPECT_EQ(list.TitlePane(), first.get());
    {
        // The inner scope ends the second pane while the first still lives, which shows that the
        // list checks who is leaving and does not forget its title at any LTitlePane_Destructing.
        AnnouncingPane second(&list);
        EXPECT_EQ(list.TitlePane(), first.get()) << "only the first is the title";
        EXPECT_EQ(mFrame->Count("LTitlePane_Constructing"), 1) << "the second goes on";
    }
    EXPECT_EQ(list.TitlePane(), first.get());
    first.reset();
    // The list must not keep a pointer to a pane that is gone. It also consumes the first pane's
    // announcements, so the frame counts only those of the second.
    EXPECT_EQ(list.TitlePane(), nullptr);
    EXPECT_EQ(mFrame->Count("LTitlePane_Destructing"), 1) << "only the second's passed";
}

TEST_F(ControlsTest, TheScrollBarsKnobHoldsItsValueAndStepsOnlyWhereSomethingChanges)
{
    LScrollBar& bar = Make<LScrollBar>({380, 10, 396, 210}, LScrollBar::kVertical, 1u);
    PlatformControl* native = bar.View();
    auto* widget = WidgetOf<QScrollBar>(bar);
    EXPECT_FALSE(widget->isEnabled()) << "no range yet";

    // The arguments are value, minimum, maximum and page. The knob's position is the value's share
    // of the range, (10 - 0) / 10 = 1, and its proportion is the page over range plus page, 5 /
    // (10 + 5), one third.
    bar.SetRange(10, 0, 10, 5);
    EXPECT_TRUE(widget->isEnabled());
    EXPECT_DOUBLE_EQ(native->KnobPosition(), 1.0);
    EXPECT_DOUBLE_EQ(native->KnobProportion(), 5.0 / 15.0);
    EXPECT_EQ(bar.GetValue(), 10);

    // A line down at the end changes nothing: no change event.
    DispatchEvent(LEvent::Make(LScrollBar_Dw, &bar, mFrame.get()));
    // The part event is sent to the frame as the bar's own would be, and the bar steps only if it
    // comes through untaken. Here it does, but the value is already at the maximum of 10.
    EXPECT_EQ(ControlEvents(), (Names{"LScrollBar_Dw"}));
    EXPECT_EQ(bar.GetValue(), 10);

    Forget();
    DispatchEvent(LEvent::Make(LScrollBar_PgUp, &bar, mFrame.get()));
    EXPECT_EQ(ControlEvents(), (Names{"LScrollBar_PgUp", "LScrollBar_Change"}));
    // One page of 5 up from 10.
    EXPECT_EQ(bar.GetValue(), 5);

    // An owner that takes the part event keeps the knob where it is.
    mTake = {"LScrollBar_Up"};
    Forget();
    DispatchEvent(LEvent::Make(LScrollBar_Up, &bar, mFrame.get()));
    EXPECT_EQ(ControlEvents(), (Names{"LScrollBar_Up"}));
    EXPECT_EQ(bar.GetValue(), 5);

    // An empty range disables it, and activating the window does not enable it.
    bar.SetRange(3, 4, 4, 5);
    EXPECT_FALSE(widget->isEnabled());
    // Minimum and maximum are both 4, so the asked value 3 is clamped to 4 and there is nothing to
    // scroll. Turning the window inactive and active again is the case where a control might
    // enable itself without looking at its range.
    EXPECT_EQ(bar.GetValue(), 4);
    bar.SetState(LPane::kOpWindowInactive);
    bar.SetState(LPane::kOpWindowActive);
    EXPECT_FALSE(widget->isEnabled());
    bar.SetRange(0, 0, 100, 10);
    EXPECT_TRUE(widget->isEnabled());
}

TEST_F(ControlsTest, TheScrollBarsValueRoundsTheKnobHalvesAwayFromZero)
{
    LScrollBar& bar = Make<LScrollBar>({10, 10, 210, 26}, 0u, 1u);
    // Values over wide and negative ranges come back exactly as set.
    struct Case {
        i32 mValue, mMinimum, mMaximum;
    };
    // The value is kept as the knob's fraction of the range, so reading it back tests the
    // precision. From -2000000000 to 2000000000 the span is 4000000000, more than an i32 holds, so
    // it has to be worked out in a wider type. The last case is out of range and comes back as 10.
    for (const Case& c : {Case{500001, 0, 1000000}, Case{-7, -10, 10}, Case{-2000000000, -2000000000, 2000000000},
                          Case{1999999999, -2000000000, 2000000000}, Case{12, 0, 10}}) {
        bar.SetRange(c.mValue, c.mMinimum, c.mMaximum, 1);
        EXPECT_EQ(bar.GetValue(), std::clamp(c.mValue, c.mMinimum, c.mMaximum)) << c.mValue;
    }
    // A knob half-way between two values rounds away from zero.
    bar.SetRange(0, -3, 0, 1);
    // Moves the native knob directly, since SetRange takes only whole values. Half of the range
    // from -3 to 0 is -1.5, and the negative case is the telling one: rounding halves upwards
    // would give -1 here but still 2 for the 1.5 below.
    bar.View()->SetKnobPosition(0.5);
    EXPECT_EQ(bar.GetValue(), -2) << "-1.5";
    bar.SetRange(0, 0, 3, 1);
    bar.View()->SetKnobPosition(0.5);
    EXPECT_EQ(bar.GetValue(), 2) << "1.5";
}

TEST_F(ControlsTest, ClicksOnTheScrollBarsArrowsStepByALine)
{
    LScrollBar& bar = Make<LScrollBar>({380, 10, 396, 210}, LScrollBar::kVertical, 1u);
    bar.SetRange(3, 0, 10, 2);
    auto* widget = WidgetOf<QScrollBar>(bar);
    // Filled by hand because the scroll bar's own method for it is protected, as with the slider.
    // The arrow's place depends on the style and on the widget's present size.
    QStyleOptionSlider option;
    option.initFrom(widget);
    option.orientation = Qt::Vertical;
    option.minimum = widget->minimum();
    option.maximum = widget->maximum();
    option.pageStep = widget->pageStep();
    option.sliderPosition = widget->sliderPosition();
    option.sliderValue = widget->value();
    const QRect down = widget->style()->subControlRect(QStyle::CC_ScrollBar, &option,
                                                        QStyle::SC_ScrollBarAddLine, widget);
    // A style may draw scroll bars without arrows and answer with an empty rectangle; the click
    // would then land somewhere else on the bar, so the test stops here.
    ASSERT_FALSE(down.isEmpty());
    mFrame->Click(380 + down.center().x(), 10 + down.center().y());
    EXPECT_EQ(ControlEvents(), (Names{"LScrollBar_Dw", "LScrollBar_Change"}));
    // One line is a step of 1, from 3 to 4, whatever the page size of 2.
    EXPECT_EQ(bar.GetValue(), 4);
}

TEST_F(ControlsTest, PreferredSizesAnswerTheLayoutsQueries)
{
    LStdButton& button = Make<LStdButton>({10, 10, 90, 34}, DefaultCtlSpec());
    button.SetTitle(LStr("OK"));
    LStdCheck& check = Make<LStdCheck>({10, 40, 30, 60}, DefaultCtlSpec());
    LPopupList& list = Make<LPopupList>({10, 70, 120, 96}, DefaultCtlSpec(), 0u);
    LPopupList& fixed = Make<LPopupList>({10, 100, 120, 126}, DefaultCtlSpec(), LPopupList::kFixedWidth);
    LProgressBar& progress = Make<LProgressBar>({10, 130, 110, 144});
    LScrollBar& vertical = Make<LScrollBar>({200, 10, 216, 110}, LScrollBar::kVertical, 0u);
    LScrollBar& horizontal = Make<LScrollBar>({220, 10, 320, 26}, 0u, 0u);
    CAddButton& add = Make<CAddButton>({10, 150, 30, 170});
    LBitmapGC port(WhiteBitmap(1, 1));

    EXPECT_GE(button.PrefWidth(port, 0), 58);
    EXPECT_EQ(button.PrefWidth(port, -11), 8);
    // A positive argument, here 5, gives the natural width and is not taken as a width itself.
    EXPECT_EQ(button.PrefWidth(port, 5), button.NaturalRect().Width());
    EXPECT_EQ(button.PrefHeight(port, 0), button.NaturalRect().Height());
    // The answer for -12 is the baseline, so it must lie inside the button, whose rectangle is 24
    // high.
    const i32 baseline = button.PrefHeight(port, -12);
    EXPECT_GT(baseline, 0);
    EXPECT_LT(baseline, 24);

    EXPECT_EQ(check.PrefHeight(port, -1), check.LineHeight() + 2);
    EXPECT_EQ(check.PrefWidth(port, -13), check.NaturalRect().Width());

    EXPECT_EQ(list.PrefWidth(port, 0), 36) << "no items";
    list.AddItem(LStr("Oscillator"));
    // The 36 is what the list needs besides its text. It is the whole width while there are no
    // items, and with -3 it is the answer even when there are some.
    EXPECT_EQ(list.PrefWidth(port, 0), list.TextWidth("Oscillator") + 36);
    EXPECT_EQ(list.PrefWidth(port, -3), 36);
    EXPECT_EQ(list.PrefHeight(port, -11), 1);
    EXPECT_EQ(fixed.PrefWidth(port, 0), 36);

    EXPECT_EQ(progress.PrefWidth(port, 0), 58);
    EXPECT_EQ(progress.PrefHeight(port, 0), 14);
    EXPECT_EQ(progress.PrefWidth(port, -1), 0);
    EXPECT_EQ(progress.PrefHeight(port, -1), 0);

    // The bar's thickness is taken from the real window, so the checks below compare with w and
    // not with a fixed number; without a window it is 16. A bar asks for w across and four times
    // that along its length, whichever way it lies.
    const i32 w = ScrollerWidth(mFrame->mWindow->Native());
    EXPECT_GT(w, 0);
    EXPECT_EQ(ScrollerWidth(nullptr), 16);
    EXPECT_EQ(GrowBoxInset(nullptr), 0);
    EXPECT_EQ(vertical.PrefWidth(port, 0), w);
    EXPECT_EQ(vertical.PrefHeight(port, 0), 4 * w);
    EXPECT_EQ(horizontal.PrefWidth(port, 0), 4 * w);
    EXPECT_EQ(horizontal.PrefHeight(port, 0), w);

    // One side is a std::string, so the characters are compared and not two pointers.
    EXPECT_EQ(add.GetTitle().CStr(), std::string("+"));
    EXPECT_EQ(add.PrefWidth(port, -11), 5);
    EXPECT_EQ(add.PrefHeight(port, 0), add.LineHeight() + 6);
}

TEST_F(ControlsTest, AWindowOfEveryControlKindShowsThemWhereTheyAre)
{
    struct Placed {
        LStdCtl* mControl;
        const char* mName;
    };
    std::vector<Placed> placed;
    LStdButton& button = Make<LStdButton>({20, 20, 120, 50}, DefaultCtlSpec());
    button.SetTitle(LStr("Write"));
    button.SetDefault(true);
    placed.push_back({&button, "button"});
    LStdCheck& check = Make<LStdCheck>({140, 25, 160, 45}, DefaultCtlSpec());
    check.SetChecked(1);
    placed.push_back({&check, "check box"});
    CStateButton& state = Make<CStateButton>({180, 20, 240, 50}, DefaultCtlSpec(), 0u);
    state.SetTitle(LStr("Solo"));
    state.SetState(1);
    placed.push_back({&state, "state button"});
    CAddButton& add = Make<CAddButton>({250, 22, 276, 48});
    placed.push_back({&add, "add button"});
    CSlider& slider = Make<CSlider>({20, 70, 240, 94});
    slider.SetRange(0, 100);
    slider.SetValue(40);
    placed.push_back({&slider, "slider"});
    LPopupList& list = Make<LPopupList>({20, 110, 200, 140}, DefaultCtlSpec(), 0u);
    for (const char* title : {"Oscillator", "Filter", "Envelope"})
        list.AddItem(LStr(title));
    list.SetSelectedIndex(1);
    placed.push_back({&list, "pop-up list"});
    LScrollBar& bar = Make<LScrollBar>({380, 10, 396, 250}, LScrollBar::kVertical, 1u);
    bar.SetRange(20, 0, 100, 25);
    placed.push_back({&bar, "scroll bar"});
    LProgressBar& progress = Make<LProgressBar>({20, 160, 240, 174});
    placed.push_back({&progress, "progress bar"});
    // Lets the controls' pending paints run; a window grabbed at once could still show them
    // missing.
    ProcessFor(100);

    // In this format each pixel reads as fully opaque, so plain white is exactly 0xFFFFFFFF and a
    // single comparison is enough.
    const QImage shot = mFrame->Screenshot("controls").convertToFormat(QImage::Format_RGB32);
    // Screenshot sets this, so it must be read after the call.
    const int top = mFrame->mContentTop;
    const double ratio = shot.devicePixelRatio();
    // Counts the pixels of a content rectangle that are not the window's white. Content points are
    // scaled by the image's pixel ratio and moved down past what stands above the content.
    auto differs = [&](const CLRect& r) {
        int painted = 0;
        for (int y = r.mTop; y < r.mBottom; ++y) {
            for (int x = r.mLeft; x < r.mRight; ++x)
                painted += shot.pixel(int(x * ratio), int(top + y * ratio)) != 0xFFFFFFFF;
        }
        return painted;
    };
    for (const Placed& p : placed)
        EXPECT_GT(differs(p.mControl->Rect()), 0) << p.mName << " shows in its rectangle";
    // Between the controls the window is its own white.
    EXPECT_EQ(differs({260, 70, 370, 250}), 0);
    // The strip below the progress bar, which ends at 174, and left of the scroll bar, which
    // starts at 380. A control painting outside its rectangle would show up here.
    EXPECT_EQ(differs({20, 190, 370, 290}), 0);
}

}  // namespace
