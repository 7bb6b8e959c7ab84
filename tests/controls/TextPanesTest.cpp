// The text and picture panes: which setters repaint, the preferred sizes by size code, the
// label's announcements, clicks on clickable text consumed or turned back into clicks, the text
// slot's clipboard commands and menu enabling against the real clipboard, Backspace and
// click-to-focus with real Qt events, the slot's frame, the image placement of each fit mode
// with what a new image repaints, the border ring and the separator, drawn into bitmaps and in
// one window whose screenshot is saved under test-artifacts/.

#include "controls/CRespText.h"
#include "controls/CSlotFocusFrame.h"
#include "controls/CTextSlot.h"
#include "controls/LBorderPane.h"
#include "controls/LPicturePane.h"
#include "controls/LSeparator.h"
#include "controls/LTextPane.h"
#include "controls/LTitlePane.h"
#include "framework/LBitmapGC.h"
#include "framework/LMenu.h"
#include "framework/LMenuBar.h"
#include "framework/LMenuItem.h"
#include "framework/LScrap.h"
#include "framework/LStdCmds.h"
#include "platform/PlatformPalette.h"

#include "tests/controls/ItemRegions.h"
#include "tests/controls/PaneHostFrame.h"
#include "tests/controls/TestImage.h"
#include "tests/framework/CLRectPrint.h"
#include "tests/framework/DrawTestBitmaps.h"
#include "tests/framework/RecordingPanes.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using testsupport::ProcessEvents;

// GoogleTest takes ownership of the environment, so nothing here deletes it. Its SetUp runs before
// the first test and its TearDown after the last one. The variable exists only so that the
// registration runs during static initialisation.
auto* const gWindows = testing::AddGlobalTestEnvironment(new testsupport::WindowEnvironment);

// Packs the three channels as 0xRRGGBB and drops the alpha, which is why pixels are masked with
// 0xFFFFFF before they are compared with the result.
u32 Rgb(const PlatformRGBA& c)
{
    // Adding 0.5 rounds to the nearest byte where the cast alone would cut off: 0.5 becomes 127.5
    // + 0.5 = 128, not 127. Channels have to lie between 0 and 1, since a larger value would spill
    // into the neighbouring channel's bits.
    auto byte = [](float v) { return u32(v * 255.0f + 0.5f); };
    return byte(c.mRed) << 16 | byte(c.mGreen) << 8 | byte(c.mBlue);
}

// Resolves the theme colour at the time of the call, so expectations follow the colours in force
// on the machine instead of fixed literals.
u32 ThemeRgb(i32 kind)
{
    LThemeColorRef colour;
    SetThemeColor(colour, kind);
    return Rgb(LThemeColor::ToRGBA(colour));
}

// A pane in a recording container, as in a shown window.
void ShowInWindow(LPane& pane)
{
    // Setters called before this leave no record in the container, so tests prepare a pane first
    // and call this when repaints start to matter. The active state counts on its own too: a text
    // slot set back to inactive enables no commands.
    pane.SetState(LPane::kOpWindowShown);
    pane.SetState(LPane::kOpWindowActive);
}

TEST(TextPanesTest, EachPaneStartsWithTheHitTestAndBackgroundFlagsOfItsKind)
{
    RecordingContainer container;
    struct Case {
        const char* mName;
        std::function<LPane*()> mMake;
        bool mInactive;
        bool mOwnBackground;
    };
    // Each pane is made by a lambda only when its case runs, and the unique_ptr in the loop
    // destroys it before the next one is made. The container is declared earlier and so outlives
    // them all.
    const Case cases[] = {
        {"text pane", [&] { return new LTextPane(&container, 1); }, true, false},
        {"label", [&] { return new LTitlePane(&container); }, false, false},
        {"clickable text", [&] { return new CRespText(&container, true); }, false, false},
        {"text slot", [&] { return new CTextSlot(&container, 0); }, false, true},
        {"picture", [&] { return new LPicturePane(&container); }, true, false},
        {"border", [&] { return new LBorderPane(&container); }, true, false},
        {"separator", [&] { return new LSeparator(&container); }, true, true},
    };
    for (const Case& c : cases) {
        std::unique_ptr<LPane> pane(c.mMake());
        pane->SetRect({0, 0, 20, 20});
        EXPECT_EQ(pane->HasFlags(LPane::kInactive), c.mInactive) << c.mName;
        EXPECT_EQ(pane->HasFlags(LPane::kOwnBackground), c.mOwnBackground) << c.mName;
        // Inactive panes let clicks through to what lies below.
        EXPECT_EQ(pane->FindPaneAt({5, 5}) == pane.get(), !c.mInactive) << c.mName;
        EXPECT_EQ(static_cast<LHandler*>(pane.get())->Next(), &container) << c.mName;
        EXPECT_EQ(pane->Container(), &container) << c.mName;
    }
    LTitlePane label(&container);
    EXPECT_EQ(label.Alignment(), 2u);
    CTextSlot slot(&container, 0);
    LFont application;
    GetStdFont(application, kStdFontApplication);
    EXPECT_TRUE(LFont::Equals(slot.Font(), application));
}

TEST(TextPanesTest, ATextPaneSetterRepaintsOnlyARealChangeInAShownWindow)
{
    RecordingContainer container;
    LTextPane pane(&container, 0);
    pane.SetRect({10, 10, 110, 30});
    pane.SetText(LStr("before the window shows"));
    EXPECT_TRUE(container.mInvalidated.empty()) << "no window shows it yet";
    ShowInWindow(pane);

    LFont fixed;
    GetStdFont(fixed, kStdFontFixed);
    LFont general;
    GetStdFont(general, kStdFontGeneral);
    LTextColorRef black;
    MakeTextColor(black, 4);
    // Filled by a second call with the same code, so that a later step can pass an equal colour
    // through another reference.
    LTextColorRef blackAgain;
    MakeTextColor(blackAgain, 4);
    struct Step {
        const char* mWhat;
        std::function<void()> mChange;
        bool mRepaints;
    };
    // The steps build on each other and can't be reordered freely. "An equal colour" repeats no
    // change only because the step before it set black, and the text "after" differs only from the
    // text set before the window was shown.
    const Step steps[] = {
        {"the same text", [&] { pane.SetText(LStr("before the window shows")); }, false},
        {"another text", [&] { pane.SetText(LStr("after")); }, true},
        {"the same font", [&] { pane.SetFont(general); }, false},
        {"another font", [&] { pane.SetFont(fixed); }, true},
        {"the same alignment", [&] { pane.SetAlignment(0); }, false},
        {"another alignment", [&] { pane.SetAlignment(1); }, true},
        {"no colour again", [&] { pane.SetColor(LTextColorRef()); }, false},
        {"a colour", [&] { pane.SetColor(black); }, true},
        {"an equal colour", [&] { pane.SetColor(blackAgain); }, false},
        {"hidden, a new text", [&] { pane.SetState(LPane::kOpHide); container.mInvalidated.clear(); pane.SetText(LStr("hidden")); }, false},
    };
    for (const Step& step : steps) {
        // Dropping the earlier records makes the count that of this step alone. The last step
        // clears once more inside its lambda, between hiding the pane and setting the text, so
        // that whatever hiding records isn't charged to the text setter.
        container.mInvalidated.clear();
        step.mChange();
        // An ASSERT, because the first record is read right below and would not exist if the count
        // were zero.
        ASSERT_EQ(container.mInvalidated.size(), step.mRepaints ? 1u : 0u) << step.mWhat;
        if (step.mRepaints) {
            // Redraw and erase both cover the whole rectangle: a text pane doesn't own its
            // background, so the old glyphs have to be erased before the new ones are drawn.
            EXPECT_EQ(RectsOf(container.mInvalidated[0].mRedraw), (std::vector<CLRect>{{10, 10, 110, 30}}));
            EXPECT_EQ(RectsOf(container.mInvalidated[0].mErase), (std::vector<CLRect>{{10, 10, 110, 30}}));
        }
    }
    EXPECT_EQ(std::string(pane.Text().CStr()), "hidden");
    // Fonts changed: the pane measures afresh in the font it had.
    LPort measuring;
    // Measured after all the steps, hence in the fixed font with the text "hidden". Getting the
    // same width after the new layout shows that the pane kept both.
    const i32 width = pane.PrefWidth(measuring, 0);
    pane.SetState(LPane::kOpLayOutAgain);
    EXPECT_TRUE(LFont::Equals(pane.Font(), fixed));
    EXPECT_EQ(pane.PrefWidth(measuring, 0), width);
}

TEST(TextPanesTest, PreferredSizesFollowTheSizeCode)
{
    RecordingContainer container;
    LPort measuring;
    // The first line is the longest, so it decides the width, and the two line breaks tell the
    // modes apart: one line high in mode 0, three in modes 1 and 2.
    const LStr text("first line of the text\nsecond\nthird");
    LFont font;
    GetStdFont(font, kStdFontGeneral);
    // The measures the answers are made of, from a box of the same font and text.
    LTextBox reference;
    reference.SetText(text);
    reference.SetFont(font);
    LTextBox em;
    em.SetText(LStr("M"));
    const i32 width = reference.TextWidth();
    const i32 line = reference.LineHeight();
    const i32 ascent = reference.Ascent();
    // These checks keep the table below meaningful. If the text were no wider than an M, or the
    // ascent equal to the line height, a wrong answer for one size code could pass as the right
    // one for another.
    ASSERT_GT(width, em.TextWidth());
    ASSERT_GT(ascent, 0);
    ASSERT_LT(ascent, line);
    // The reference box changes to wrapping only here, after its width, line height and ascent
    // were taken without it.
    reference.SetLineMode(2);
    const i32 wrapped = reference.HeightForWidth(width / 3);
    ASSERT_GT(wrapped, 3 * line) << "a third of the width wraps the first line";

    struct Case {
        u32 mMode;
        i32 mCode;
        i32 mWidth;
        i32 mHeight;
    };
    // Mode 0 is one line high whatever the width, mode 1 counts the line breaks, and mode 2 also
    // wraps when the code is a positive width. With code 0 or -3 mode 2 has no width to wrap to
    // and gives 3 * line. The preferred width stays that of the unwrapped text even for code width
    // / 3. Codes -13, -12, -11 and -10 swap in the width of an M, the ascent or zero.
    const Case cases[] = {
        {0, -13, em.TextWidth(), line},
        {0, -12, width, ascent},
        {0, -11, 0, 0},
        {0, -10, width, ascent},
        {0, -3, width, line},
        {0, -1, width, line},
        {0, 0, width, line},
        {0, width / 3, width, line},
        {1, 0, width, 3 * line},
        {1, width / 3, width, 3 * line},
        {1, -1, width, line},
        {2, 0, width, 3 * line},
        {2, width / 3, width, wrapped},
        {2, -3, width, 3 * line},
    };
    for (const Case& c : cases) {
        LTextPane pane(&container, c.mMode);
        pane.SetText(text);
        EXPECT_EQ(pane.PrefWidth(measuring, c.mCode), c.mWidth) << c.mMode << " " << c.mCode;
        EXPECT_EQ(pane.PrefHeight(measuring, c.mCode), c.mHeight) << c.mMode << " " << c.mCode;
    }
}

TEST(TextPanesTest, ALabelAnnouncesItselfToItsControlAndPassesClicksToIt)
{
    RecordingContainer control;
    {
        LTitlePane label(&control);
        // Constructing the label already sends two events to its control. The count is asserted
        // because the second one is read by index.
        ASSERT_EQ(control.mEvents.size(), 2u);
        EXPECT_EQ(control.mEvents[1], "LTitlePane_Constructing");
        EXPECT_EQ(control.mSenders[1], &label);
        control.mEvents.clear();
        control.mSenders.clear();
        // The event is addressed to the label with the mouse as its sender. The label leaves it
        // alone, so it travels on to the control, which still sees the mouse and not the label as
        // the sender.
        DispatchEvent(LEvent::Make(LMouse_Click, gMouse, &label));
        EXPECT_EQ(control.mEvents, (std::vector<std::string>{"LMouse_Click"}));
        EXPECT_EQ(control.mSenders[0], gMouse);
        control.mEvents.clear();
        control.mSenders.clear();
    }
    // The label went out of scope at the brace above. C++ runs the derived destructor before the
    // base one, so the label's own announcement comes ahead of the pane's.
    ASSERT_GE(control.mEvents.size(), 2u);
    EXPECT_EQ(control.mEvents[0], "LTitlePane_Destructing");
    EXPECT_EQ(control.mEvents[1], "LPane_Destructing");
}

TEST(TextPanesTest, ClickableTextRepaintsOnSelectionAndFillsAsItsStateSays)
{
    RecordingContainer container;
    CRespText text(&container, false);
    text.SetRect({2, 2, 38, 18});
    ShowInWindow(text);
    // A selected pane fills its whole rectangle with the highlight, so a redraw without an erase
    // is enough. Going back needs the erase, because this pane isn't opaque and would leave the
    // highlight standing around its text.
    text.SetSelected(true);
    ASSERT_EQ(container.mInvalidated.size(), 1u);
    EXPECT_EQ(RectsOf(container.mInvalidated[0].mRedraw), (std::vector<CLRect>{{2, 2, 38, 18}}));
    EXPECT_FALSE(container.mInvalidated[0].mErase) << "selecting paints over the pane";
    ASSERT_TRUE(text.TextColor());
    // Selecting gives the text a colour of its own with code 1, and deselecting takes it away
    // again, leaving the reference empty as checked below.
    EXPECT_EQ(text.TextColor()->Code(), 1u);
    text.SetSelected(true);
    EXPECT_EQ(container.mInvalidated.size(), 1u) << "no change, no repaint";
    text.SetSelected(false);
    ASSERT_EQ(container.mInvalidated.size(), 2u);
    EXPECT_EQ(RectsOf(container.mInvalidated[1].mErase), (std::vector<CLRect>{{2, 2, 38, 18}}));
    EXPECT_FALSE(text.TextColor());

    struct Case {
        const char* mWhat;
        bool mOpaque;
        bool mSelected;
        bool mBackground;
        u32 mCorner; // the pixel just inside the top-left corner, clear of the text
    };
    const u32 highlight = ThemeRgb(3);
    // The selection wins over the opaque fill, and the opaque fill takes the port's background
    // colour. Without a background colour even an opaque pane leaves the white bitmap as it was.
    const Case cases[] = {
        {"plain", false, false, true, 0xFFFFFF},
        {"opaque", true, false, true, 0xC0C0C0},
        {"opaque on a transparent background", true, false, false, 0xFFFFFF},
        {"selected", false, true, true, highlight},
        {"opaque and selected", true, true, true, highlight},
    };
    for (const Case& c : cases) {
        CRespText pane(&container, c.mOpaque);
        pane.SetRect({2, 2, 38, 18});
        pane.SetSelected(c.mSelected);
        LOffscreenRef bitmap = WhiteBitmap(40, 20);
        {
            LBitmapGC port(bitmap);
            LThemeColorRef grey;
            if (c.mBackground)
                SetGreyColor(grey, 3);
            // The grey reference stays empty in the transparent case, and an empty reference is
            // what makes the background transparent here. The saver is declared after the port and
            // so is destroyed before it, while the port can still take its old background back.
            LPortColorSaver back(port.SetBackground(grey));
            pane.Draw(port);
        }
        const PlatformImage image = bitmap->GetImage();
        // Pixel (2, 2) is the first one inside the rectangle and (1, 1) the last one outside its
        // corner, so the pair shows both that the fill reaches the edge and that it stops there.
        EXPECT_EQ(PixelAt(image, 2, 2) & 0xFFFFFF, c.mCorner) << c.mWhat;
        EXPECT_EQ(PixelAt(image, 1, 1) & 0xFFFFFF, 0xFFFFFFu) << c.mWhat << ": outside";
    }
}

// An edit menu of the four clipboard commands on a bar of its own.
class EditMenu {
public:
    EditMenu() : mBar(gApplication)
    {
        // The menu and its items are made with plain new and never deleted here. The items belong
        // to the menu, so the pointers kept in mItems are good only as long as the bar and its
        // menu are.
        auto* menu = new LMenu(&mBar, "Edit");
        for (const char* word : {LStdCmd_Cut, LStdCmd_Copy, LStdCmd_Paste, LStdCmd_Delete}) {
            auto* item = new LMenuItem(menu);
            item->SetCommand(word);
            menu->AppendItem(item);
            mItems.push_back(item);
        }
        mBar.AddMenu(menu);
    }
    // The commands enabled by a refresh from target, in menu order.
    std::vector<std::string> Enabled(LHandler* target)
    {
        // Refreshing has to come first: IsEnabled only reports what the last refresh decided, and
        // the previous one may have been made for another target.
        mBar.Refresh(target);
        std::vector<std::string> words;
        for (const LMenuItem* item : mItems) {
            if (item->IsEnabled())
                words.push_back(item->FirstCommand().CStr());
        }
        return words;
    }
    // Chooses the item of the word for target, enabled or not.
    void Choose(const char* word, LHandler* target)
    {
        // Sends the selection straight to the target without asking whether the item is enabled.
        // That lets a test check that a slot itself turns down a command its flags don't allow,
        // apart from the menu greying it out.
        for (LMenuItem* item : mItems) {
            if (item->HasCommand(word))
                DispatchEvent(LEvent::Make(LMenuItem_Selected, item, target));
        }
    }

private:
    LMenuBar mBar;
    std::vector<LMenuItem*> mItems; // not owned: the menu's
};

class TextSlotTest : public ::testing::Test {
protected:
    // The global clipboard object points into this fixture for the length of one test. The
    // destructor body clears it before the member is destroyed, and a derived fixture's panes are
    // gone by then, so none of them meets a dangling pointer.
    TextSlotTest() { gScrap = &mScrap; }
    ~TextSlotTest() override { gScrap = nullptr; }

    static void ClipboardText(const char* text)
    {
        // Null empties the clipboard, which is how the tests set up "nothing to paste". The
        // overload without an argument reads the clipboard back.
        if (text)
            QGuiApplication::clipboard()->setText(QString::fromUtf8(text));
        else
            QGuiApplication::clipboard()->clear();
        // Lets Qt deliver what the change has queued before a test looks at the clipboard or
        // refreshes a menu.
        ProcessEvents();
    }
    static std::string ClipboardText() { return QGuiApplication::clipboard()->text().toStdString(); }

    LScrap mScrap;
};

TEST_F(TextSlotTest, TheSlotEnablesTheClipboardCommandsItsFlagsTextAndTheClipboardAllow)
{
    RecordingContainer container;
    EditMenu edit;
    const u32 E = CTextSlot::kEditable;
    const u32 C = CTextSlot::kClearable;
    struct Case {
        u32 mFlags;
        const char* mText;
        bool mClipboardText;
        std::vector<std::string> mEnabled;
    };
    // Copy needs a text, and Paste needs an editable slot and text on the clipboard. Cut needs
    // only an editable slot, and Delete an editable or clearable one, and both stay enabled when
    // the slot is empty. The frame flag has no influence.
    const Case cases[] = {
        {0, "value", true, {"LStdCmd_Copy"}},
        {0, "", true, {}},
        {C, "value", true, {"LStdCmd_Copy", "LStdCmd_Delete"}},
        {C, "", false, {"LStdCmd_Delete"}},
        {E, "value", true, {"LStdCmd_Cut", "LStdCmd_Copy", "LStdCmd_Paste", "LStdCmd_Delete"}},
        {E, "value", false, {"LStdCmd_Cut", "LStdCmd_Copy", "LStdCmd_Delete"}},
        {E, "", true, {"LStdCmd_Cut", "LStdCmd_Paste", "LStdCmd_Delete"}},
        {E | C | CTextSlot::kNoFrame, "", false, {"LStdCmd_Cut", "LStdCmd_Delete"}},
    };
    for (const Case& c : cases) {
        ClipboardText(c.mClipboardText ? "on the clipboard" : nullptr);
        CTextSlot slot(&container, c.mFlags);
        slot.SetText(LStr(c.mText));
        ShowInWindow(slot);
        EXPECT_EQ(edit.Enabled(&slot), c.mEnabled) << c.mFlags << " '" << c.mText << "'";
        // The slot keeps its text and flags, so the window's inactive state alone has to empty the
        // list.
        slot.SetState(LPane::kOpWindowInactive);
        EXPECT_EQ(edit.Enabled(&slot), std::vector<std::string>{}) << "only while live";
    }
}

TEST_F(TextSlotTest, CommandsMoveTheTextThroughTheClipboardAndAnnounceEveryChange)
{
    RecordingContainer container;
    EditMenu edit;
    // Counts the change announcements recorded so far and then clears the whole record, events of
    // other kinds included. The next call of either helper therefore covers only what happened in
    // between.
    auto changes = [&] {
        int n = 0;
        for (const std::string& e : container.mEvents)
            n += e == "CTextSlot_Changed";
        container.mEvents.clear();
        return n;
    };
    // A command the slot doesn't take goes on to the container and is the last event recorded
    // there. Like the helper above, this one empties the record.
    auto passedOn = [&] {
        const bool on = !container.mEvents.empty() && container.mEvents.back() == "LMenuItem_Selected";
        container.mEvents.clear();
        return on;
    };
    CTextSlot editable(&container, CTextSlot::kEditable);
    ShowInWindow(editable);
    editable.SetText(LStr("abc"));
    edit.Choose(LStdCmd_Cut, &editable);
    EXPECT_EQ(ClipboardText(), "abc");
    EXPECT_TRUE(editable.Text().IsEmpty());
    // The record reaches back to the making of the slot, so a count of one also shows that SetText
    // announces nothing: only the cut does.
    EXPECT_EQ(changes(), 1);

    ClipboardText("from another program");
    edit.Choose(LStdCmd_Paste, &editable);
    EXPECT_EQ(std::string(editable.Text().CStr()), "from another program");
    EXPECT_EQ(changes(), 1);
    ClipboardText(nullptr);
    edit.Choose(LStdCmd_Paste, &editable);
    EXPECT_EQ(std::string(editable.Text().CStr()), "from another program") << "nothing to paste";
    EXPECT_EQ(changes(), 0);
    EXPECT_FALSE(passedOn()) << "taken all the same";

    edit.Choose(LStdCmd_Copy, &editable);
    EXPECT_EQ(ClipboardText(), "from another program");
    EXPECT_EQ(changes(), 0);
    edit.Choose(LStdCmd_Delete, &editable);
    EXPECT_TRUE(editable.Text().IsEmpty());
    EXPECT_EQ(changes(), 1);

    // A slot that only shows its value copies it and lets the other commands go on.
    CTextSlot shown(&container, 0);
    ShowInWindow(shown);
    shown.SetText(LStr("fixed"));
    // Set after the slot got its text, so that the two differ: a cut that went through would
    // change the clipboard, and a paste that went through would change the slot.
    ClipboardText("kept");
    for (const char* word : {LStdCmd_Cut, LStdCmd_Paste, LStdCmd_Delete}) {
        edit.Choose(word, &shown);
        EXPECT_TRUE(passedOn()) << word;
        EXPECT_EQ(std::string(shown.Text().CStr()), "fixed") << word;
        EXPECT_EQ(ClipboardText(), "kept") << word;
    }
    edit.Choose(LStdCmd_Copy, &shown);
    EXPECT_EQ(ClipboardText(), "fixed");

    // A clearable one deletes but neither cuts nor pastes.
    CTextSlot clearable(&container, CTextSlot::kClearable);
    ShowInWindow(clearable);
    clearable.SetText(LStr("value"));
    for (const char* word : {LStdCmd_Cut, LStdCmd_Paste}) {
        edit.Choose(word, &clearable);
        EXPECT_TRUE(passedOn()) << word;
    }
    EXPECT_EQ(std::string(clearable.Text().CStr()), "value");
    edit.Choose(LStdCmd_Delete, &clearable);
    EXPECT_TRUE(clearable.Text().IsEmpty());
    EXPECT_EQ(changes(), 1);
}

TEST(TextPanesTest, TheSlotFrameIsSunkenJustOutsideTheRectangle)
{
    const CLRect rect{5, 5, 15, 12};
    // Only the active flag changes the expected picture: the top and left lines are 0x808080 with
    // it and 0xC0C0C0 without it.
    for (u32 flags : {kAdornShown | kAdornActive | kAdornFocused, kAdornShown}) {
        LOffscreenRef bitmap = WhiteBitmap(20, 20);
        {
            LBitmapGC port(bitmap);
            LRectFill dark;
            SetGreyColor(dark.mColor, 1);
            // Starting from dark grey makes the white lines and both shadow greys stand out, which
            // the bitmap's own white would not.
            dark.mRect = {0, 0, 20, 20};
            dark.Paint(port);
            CSlotFocusFrame().Draw(port, rect, flags);
        }
        const PlatformImage image = bitmap->GetImage();
        const u32 shadow = (flags & kAdornActive) ? 0x808080 : 0xC0C0C0;
        // The frame covers x 4 to 15 and y 4 to 12. White is tested first, so the corners (15, 4)
        // and (4, 12), where a light and a dark line meet, count as white. Everything else, the
        // inside of the slot included, must still be the dark grey.
        const int wrong = CountPixels(image, [&](int x, int y, uint32_t p) {
            u32 want = 0x404040;
            if (x >= 4 && x <= 15 && y >= 4 && y <= 12) {
                if (y == 12 || x == 15)
                    want = 0xFFFFFF;
                else if (y == 4 || x == 4)
                    want = shadow;
            }
            return (p & 0xFFFFFF) != want;
        });
        EXPECT_EQ(wrong, 0) << flags;
        LRegionRef first;
        LRegionRef second;
        CSlotFocusFrame().AddRegion(rect, flags, first, second);
        // The expected region is the rectangle grown by one pixel on each side, less the rectangle
        // itself: 12 x 9 less 10 x 7, or 38 pixels. Both output regions have to equal it, with or
        // without the active flag.
        LRegionRef ring = LRegion::FromRect({4, 4, 16, 13});
        LRegion::Subtract(ring, LRegion::FromRect(rect));
        EXPECT_TRUE(LRegion::Equals(first, ring));
        EXPECT_TRUE(LRegion::Equals(second, ring));
    }
}

TEST(TextPanesTest, AFramedSlotIsDrawnWhenOnlyItsFrameNeedsIt)
{
    RecordingContainer container;
    CTextSlot framed(&container, 0);
    CTextSlot bare(&container, CTextSlot::kNoFrame);
    for (CTextSlot* slot : {&framed, &bare})
        slot->SetRect({10, 10, 50, 30});
    // The one pixel row right above the slots, where only a frame can reach. The row above that
    // one is already out of the framed slot's reach too.
    const LRegionRef aboveTop = LRegion::FromRect({10, 9, 50, 10});
    EXPECT_TRUE(framed.Intersects(aboveTop));
    EXPECT_FALSE(bare.Intersects(aboveTop));
    EXPECT_FALSE(framed.Intersects(LRegion::FromRect({10, 8, 50, 9})));
    framed.SetState(LPane::kOpHide);
    EXPECT_FALSE(framed.Intersects(aboveTop)) << "hidden";
}

struct PlacedCase {
    const char* mWhat;
    u32 mMode;
    CLPoint mImage;
    CLRect mPlaced;
};

TEST(TextPanesTest, APictureIsPlacedByItsFitMode)
{
    const CLRect pane{10, 10, 50, 50};
    // Fitting takes the largest size that keeps the proportions, and it enlarges as well: 100 x 50
    // in the 40 x 40 pane shrinks to 40 x 20, while 10 x 20 doubles to 20 x 40. The result is
    // centred on (30, 30), which gives the rows 20 to 40 in the first case and the columns 20 to
    // 40 in the second.
    const PlacedCase cases[] = {
        {"filling", LPicturePane::kFill, {100, 50}, pane},
        // Centres 50 + 25 and 30 + 30 apart by (-20, 5).
        {"natural, larger", LPicturePane::kNatural, {100, 50}, {-20, 5, 80, 55}},
        {"natural, smaller", LPicturePane::kNatural, {20, 10}, {20, 25, 40, 35}},
        {"fitted", LPicturePane::kFit, {100, 50}, {10, 20, 50, 40}},
        {"fitted, tall", LPicturePane::kFit, {10, 20}, {20, 10, 40, 50}},
    };
    RecordingContainer container;
    LPort measuring;
    for (const PlacedCase& c : cases) {
        LPicturePane picture(&container);
        picture.SetRect(pane);
        picture.SetFitMode(c.mMode);
        // The picture keeps the image alive from SetImage on. The raw pointer is used further down
        // only while the picture still holds it.
        auto* image = new TestImage(c.mImage.mX, c.mImage.mY, 0x20, 0x80, 0x20);
        picture.SetImage(image);
        EXPECT_EQ(picture.ImageRect(), c.mPlaced) << c.mWhat;
        LOffscreenRef bitmap = WhiteBitmap(60, 60);
        {
            LBitmapGC port(bitmap);
            picture.Draw(port);
        }
        EXPECT_EQ(image->mDrawnIn, (std::vector<CLRect>{c.mPlaced})) << c.mWhat;
        // Neither the size code nor the fit mode matters to the preferred size, which is the
        // image's own even where it is drawn scaled.
        for (i32 code : {-13, -1, 0, 300}) {
            EXPECT_EQ(picture.PrefWidth(measuring, code), c.mImage.mX) << c.mWhat;
            EXPECT_EQ(picture.PrefHeight(measuring, code), c.mImage.mY) << c.mWhat;
        }
    }
}

TEST(TextPanesTest, ANewPictureErasesOnlyWhatTheOldOneLeavesUncovered)
{
    RecordingContainer container;
    LPicturePane picture(&container);
    picture.SetRect({0, 0, 40, 40});
    picture.SetFitMode(LPicturePane::kNatural);
    // The test holds a reference of its own, because this image is replaced and later set again.
    // With the picture's reference alone it could be gone by then.
    LImageRef big(new TestImage(20, 20, 0, 0, 0xFF));
    picture.SetImage(big.Get());
    EXPECT_TRUE(container.mInvalidated.empty()) << "not shown: only stored";
    EXPECT_EQ(picture.Image().Get(), big.Get());

    ShowInWindow(picture);
    picture.SetImage(big.Get());
    EXPECT_TRUE(container.mInvalidated.empty()) << "the same image";
    LImageRef small(new TestImage(10, 10, 0xFF, 0, 0));
    picture.SetImage(small.Get());
    ASSERT_EQ(container.mInvalidated.size(), 1u);
    // Centred in the 40 x 40 pane, the big image covers 10 to 30 and the small one 15 to 25 both
    // ways. Only the ring between them needs erasing, 400 - 100 = 300 pixels, while the redraw
    // covers the old image's whole square.
    LRegionRef ring = LRegion::FromRect({10, 10, 30, 30});
    LRegion::Subtract(ring, LRegion::FromRect({15, 15, 25, 25}));
    EXPECT_TRUE(LRegion::Equals(container.mInvalidated[0].mErase, ring));
    EXPECT_EQ(RectsOf(container.mInvalidated[0].mRedraw), (std::vector<CLRect>{{10, 10, 30, 30}}));

    // Growing again erases nothing: the new image covers the old.
    picture.SetImage(big.Get());
    ASSERT_EQ(container.mInvalidated.size(), 2u);
    EXPECT_FALSE(container.mInvalidated[1].mErase);
    EXPECT_EQ(RectsOf(container.mInvalidated[1].mRedraw), (std::vector<CLRect>{{10, 10, 30, 30}}));

    // No image is the shared empty one, which covers nothing.
    picture.SetImage(nullptr);
    LImageRef empty;
    LImage::GetEmpty(empty);
    EXPECT_EQ(picture.Image().Get(), empty.Get());
    ASSERT_EQ(container.mInvalidated.size(), 3u);
    // With nothing new to cover it, the old image's whole area has to be erased.
    EXPECT_EQ(RectsOf(container.mInvalidated[2].mErase), (std::vector<CLRect>{{10, 10, 30, 30}}));
}

TEST(TextPanesTest, TheBorderIsARingInsideItsRectangleRepaintedWhenShownOrHidden)
{
    RecordingContainer container;
    LBorderPane border(&container);
    border.SetRect({3, 3, 17, 12});
    LOffscreenRef bitmap = WhiteBitmap(20, 15);
    {
        LBitmapGC port(bitmap);
        border.Draw(port);
    }
    const int wrong = CountPixels(bitmap->GetImage(), [](int x, int y, uint32_t p) {
        // The rectangle's right and bottom edges are exclusive, so the last column of the ring is
        // 16 and its last row 11.
        const bool inRect = x >= 3 && x < 17 && y >= 3 && y < 12;
        const bool ring = inRect && (x == 3 || x == 16 || y == 3 || y == 11);
        return (p & 0xFFFFFF) != (ring ? 0u : 0xFFFFFFu);
    });
    EXPECT_EQ(wrong, 0);

    ShowInWindow(border);
    border.SetState(LPane::kOpHide);
    // A count of one also shows that ShowInWindow recorded nothing for the border. Only the ring
    // is repainted, so what lies inside the border is left alone when it comes or goes.
    ASSERT_EQ(container.mInvalidated.size(), 1u);
    EXPECT_TRUE(LRegion::Equals(container.mInvalidated[0].mRedraw, border.Ring()));
    EXPECT_TRUE(LRegion::Equals(container.mInvalidated[0].mErase, border.Ring()));
    border.SetState(LPane::kOpShow);
    ASSERT_EQ(container.mInvalidated.size(), 2u);
    EXPECT_TRUE(LRegion::Equals(container.mInvalidated[1].mRedraw, border.Ring()));
    EXPECT_FALSE(container.mInvalidated[1].mErase) << "showing paints over it";
    // The region lists its rectangles in bands from top to bottom: the full top row, the left and
    // right pieces of the rows between, then the full bottom row. No pixel is listed twice, the
    // corners included.
    EXPECT_EQ(RectsOf(border.Ring()),
              (std::vector<CLRect>{{3, 3, 17, 4}, {3, 4, 4, 11}, {16, 4, 17, 11}, {3, 11, 17, 12}}));
}

TEST(TextPanesTest, TheSeparatorIsOneLineInATheTonesOfThePalette)
{
    RecordingContainer container;
    LSeparator separator(&container);
    LPort measuring;
    for (i32 code : {-13, -11, -1, 0, 50}) {
        EXPECT_EQ(separator.PrefWidth(measuring, code), 1);
        EXPECT_EQ(separator.PrefHeight(measuring, code), 1);
    }
    const u32 window = Rgb(PlatformGetPaletteColor(PlatformPaletteColor::kWindow));
    const u32 text = Rgb(PlatformGetPaletteColor(PlatformPaletteColor::kText));
    // Compares one channel at a time. Taking the smaller and the larger of the two ends makes the
    // check hold for a light palette as well as for a dark one, where the text is brighter than
    // the window.
    auto between = [](u32 p, u32 a, u32 b, int shift) {
        const u32 v = (p >> shift) & 0xFF, x = (a >> shift) & 0xFF, y = (b >> shift) & 0xFF;
        return v >= std::min(x, y) && v <= std::max(x, y);
    };
    struct Case {
        CLRect mRect;
        CLRect mLine;
    };
    // The line runs along the longer side, at half the thickness rounded down: 3 rows from 4 give
    // 4 + 1 = 5, and 4 columns from 4 give 4 + 2 = 6. A rectangle one pixel wide is the line
    // itself.
    const Case cases[] = {{{5, 4, 45, 7}, {5, 5, 45, 6}}, {{10, 2, 11, 30}, {10, 2, 11, 30}},
                          {{4, 4, 8, 20}, {6, 4, 7, 20}}};
    for (const Case& c : cases) {
        separator.SetRect(c.mRect);
        EXPECT_EQ(separator.LineRect(), c.mLine);
        LOffscreenRef bitmap = WhiteBitmap(50, 32);
        {
            LBitmapGC port(bitmap);
            separator.Draw(port);
        }
        const PlatformImage image = bitmap->GetImage();
        // The exact tone isn't fixed: the line's first pixel supplies it, and the count below then
        // demands that this colour appears at every pixel of the line and nowhere else.
        const u32 line = PixelAt(image, c.mLine.mLeft, c.mLine.mTop) & 0xFFFFFF;
        EXPECT_NE(line, window);
        for (int shift : {0, 8, 16})
            EXPECT_TRUE(between(line, window, text, shift)) << std::hex << line;
        const int off = CountPixels(image, [&](int x, int y, uint32_t p) {
            return c.mLine.Contains({x, y}) != ((p & 0xFFFFFF) == line);
        });
        EXPECT_EQ(off, 0) << "the line and nothing else";
    }
}

// All the panes in one window, driven by real Qt events.
class TextPanesWindowTest : public TextSlotTest {
protected:
    void SetUp() override
    {
        mFrame = std::make_unique<PaneHostFrame>();
        // The frame's own handler is saved before it is replaced, and the new one falls back on it
        // for every event it doesn't take. Returning true marks a clickable text's event as taken,
        // which is how a test plays the owner that consumes clicks.
        mRoute = mFrame->mOnEvent;
        mFrame->mOnEvent = [this](LEvent& e) {
            if (e.Is(CRespText_Click) && mConsumeClicks)
                return true;
            return mRoute(e);
        };
    }
    void TearDown() override
    {
        // The panes hold a pointer to the frame that they were made with, so they go first. The
        // events still queued are then processed, so that none is left over for the next test.
        mPanes.clear();
        mFrame.reset();
        ProcessEvents();
    }
    // The fixture becomes the owner of the pane, and the pointer returned is for use within the
    // test only. Keeping its type T lets a test call the setters of the concrete pane.
    template <class T>
    T* Add(T* pane, const CLRect& rect)
    {
        pane->SetRect(rect);
        mPanes.emplace_back(pane);
        return pane;
    }
    bool Open() { return mFrame->ShowAt({100, 100, 420, 300}); }
    int Count(const char* name) const { return mFrame->Count(name); }
    // What reached the frame but its window's own events.
    std::vector<std::string> PaneEvents() const
    {
        std::vector<std::string> names;
        for (const std::string& name : mFrame->Names()) {
            // Searching backwards from position 0 can only match at the start, so this drops the
            // names that begin with the prefix and keeps those that merely contain it.
            if (name.rfind("LWindow_", 0) != 0)
                names.push_back(name);
        }
        return names;
    }

    std::unique_ptr<PaneHostFrame> mFrame;
    std::function<bool(LEvent&)> mRoute;
    bool mConsumeClicks = false;
    std::vector<std::unique_ptr<LPane>> mPanes; // go before the frame
};

TEST_F(TextPanesWindowTest, AClickOnClickableTextIsItsOwnersUnlessTheOwnerTakesIt)
{
    auto* text = Add(new CRespText(mFrame.get(), true), {20, 20, 120, 40});
    text->SetText(LStr("Click"));
    ASSERT_TRUE(Open());
    mFrame->Click(30, 30);
    // The pane first offers its own event to the owner. Only when that comes back untaken does the
    // plain mouse click go on, so the order of the two names matters.
    EXPECT_EQ(PaneEvents(), (std::vector<std::string>{"CRespText_Click", "LMouse_Click"}));
    mFrame->mEvents.clear();
    mConsumeClicks = true;
    mFrame->Click(30, 30);
    EXPECT_EQ(PaneEvents(), (std::vector<std::string>{"CRespText_Click"}));
}

TEST_F(TextPanesWindowTest, BackspaceClearsAClearableSlotThatAClickFocused)
{
    auto* clearable = Add(new CTextSlot(mFrame.get(), CTextSlot::kClearable), {20, 20, 150, 40});
    auto* plain = Add(new CTextSlot(mFrame.get(), 0), {20, 60, 150, 80});
    clearable->SetText(LStr("clear me"));
    plain->SetText(LStr("keep me"));
    ASSERT_TRUE(Open());

    mFrame->Click(140, 70);
    EXPECT_EQ(Count(CTextSlot_Click), 1);
    EXPECT_EQ(mFrame->mHolder, nullptr) << "a slot that only shows a value takes no focus";

    mFrame->Click(140, 30);
    // Two, because the record hasn't been cleared since the click on the other slot. That first
    // click was announced as well, although it moved no focus.
    EXPECT_EQ(Count(CTextSlot_Click), 2);
    ASSERT_EQ(mFrame->mHolder, clearable);
    EXPECT_TRUE(clearable->HasFlags(LPane::kFocused));
    for (int press = 0; press < 2; ++press) {
        mFrame->mEvents.clear();
        QTest::keyClick(mFrame->Handle(), Qt::Key_Backspace);
        ProcessEvents();
        EXPECT_TRUE(clearable->Text().IsEmpty());
        // Also when it is empty already.
        EXPECT_EQ(Count(CTextSlot_Changed), 1) << press;
        // The slot takes the key, so the character event never climbs to the frame. The plain slot
        // below lets it through and the frame counts one.
        EXPECT_EQ(Count(LKeyboard_Char), 0) << "taken";
    }

    // Backspace passes over a slot that only shows a value.
    mFrame->mTarget = plain;
    mFrame->mEvents.clear();
    QTest::keyClick(mFrame->Handle(), Qt::Key_Backspace);
    ProcessEvents();
    EXPECT_EQ(std::string(plain->Text().CStr()), "keep me");
    EXPECT_EQ(Count(CTextSlot_Changed), 0);
    EXPECT_EQ(Count(LKeyboard_Char), 1);
    mFrame->mTarget = clearable;
}

TEST_F(TextPanesWindowTest, EveryPaneShowsInAWindow)
{
    auto* label = Add(new LTitlePane(mFrame.get()), {10, 20, 90, 40});
    label->SetText(LStr("Name:"));
    auto* slot = Add(new CTextSlot(mFrame.get(), CTextSlot::kEditable), {100, 20, 300, 40});
    slot->SetText(LStr("Oscillator 1"));
    auto* focused = Add(new CTextSlot(mFrame.get(), CTextSlot::kClearable), {100, 50, 300, 70});
    focused->SetText(LStr("focused slot"));
    auto* plainText = Add(new LTextPane(mFrame.get(), 2), {10, 80, 300, 120});
    plainText->SetText(LStr("A static text pane whose text wraps at words onto a second line here."));
    auto* selected = Add(new CRespText(mFrame.get(), true), {10, 130, 100, 150});
    selected->SetText(LStr("Selected"));
    selected->SetSelected(true);
    auto* item = Add(new CRespText(mFrame.get(), true), {110, 130, 200, 150});
    item->SetText(LStr("Item"));
    Add(new LSeparator(mFrame.get()), {10, 160, 310, 161});
    auto* picture = Add(new LPicturePane(mFrame.get()), {220, 130, 300, 155});
    picture->SetFitMode(LPicturePane::kFit);
    picture->SetImage(new TestImage(10, 20, 0x30, 0x90, 0x30));
    auto* border = Add(new LBorderPane(mFrame.get()), {10, 170, 310, 195});
    LThemeColorRef blue;
    SetRGBColor(blue, 0x20, 0x40, 0xC0, 0);
    border->SetColor(blue);
    ASSERT_TRUE(Open());
    mFrame->Click(290, 60);
    ASSERT_EQ(mFrame->mHolder, focused);
    // Painting is forced before the screenshot, so that the picture shows the focus and selection
    // just set and not the state before the click.
    mFrame->mWindow->DisplayNow();
    const QImage shot = mFrame->Screenshot("text-panes");
    // Positions are given in the coordinates the panes were placed with. The screenshot also holds
    // what lies above the content, hence the offset on y.
    auto at = [&](int x, int y) { return u32(shot.pixel(x, mFrame->mContentTop + y)) & 0xFFFFFF; };
    EXPECT_EQ(at(295, 25), ThemeRgb(6)) << "the slot's text background, clear of the text";
    EXPECT_EQ(at(295, 65), ThemeRgb(3)) << "the focused slot";
    // Row 19 is the one just above the slot, which starts at 20, so this pixel belongs to the
    // frame and not to the slot. The grey is the shadow tone of an active frame.
    EXPECT_EQ(at(200, 19), 0x808080u) << "the frame's shadow above the slot";
    EXPECT_EQ(at(95, 145), ThemeRgb(3)) << "the selected item";
    // The 10 x 20 image is scaled by 1.25 to the pane's height of 25 and is then about 12 pixels
    // wide around x = 260. That leaves x = 225 on the window's white.
    EXPECT_EQ(at(260, 142), 0x309030u) << "the picture, fitted to the middle";
    EXPECT_EQ(at(225, 142), 0xFFFFFFu) << "beside the fitted picture";
    EXPECT_EQ(at(10, 170), 0x2040C0u) << "the border";
    EXPECT_EQ(at(150, 182), 0xFFFFFFu) << "inside the border";
}

}  // namespace
