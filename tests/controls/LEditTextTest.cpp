// The edit field in a real window on Qt's offscreen platform, driven by real Qt events: a
// click starts editing over the text area, typing, pasting and input-method text go through
// the byte filter, navigation keys are offered to the owner or applied by the native field as
// the key split says, the end of editing leaves the edited text in the pane before it is
// announced, the Edit menu's commands and keys work on the field while other menu keys reach
// the document, and a disabled or partly hidden field does not edit. Screenshots of a field
// editing and not editing; a password drawn as stars.

#include "controls/CEditText.h"
#include "controls/LEditText.h"
#include "controls/LScrollBar.h"
#include "controls/native/MTextField.h"
#include "framework/CMacMainLoop.h"
#include "framework/LBitmapGC.h"
#include "framework/LMenu.h"
#include "framework/LMenuBar.h"
#include "framework/LMenuItem.h"
#include "framework/LScrap.h"
#include "framework/LStdCmds.h"
#include "platform/PlatformControlQt.h"
#include "platform/PlatformFontQt.h"
#include "platform/PlatformTextField.h"

#include "tests/controls/FieldHostTest.h"
#include "tests/framework/DrawTestBitmaps.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPointer>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <functional>
#include <vector>
#include <memory>
#include <string>
#include <utility>

namespace {

using testsupport::ProcessEvents;
using testsupport::ProcessUntil;

auto* const gWindows = testing::AddGlobalTestEnvironment(new testsupport::WindowEnvironment);

// A field whose filter keeps digits, turns "a" into "b" and refuses every other byte.
class DigitsField : public LEditText {
public:
    using LEditText::LEditText;
    bool AcceptChar(u8* byte) override
    {
        if (*byte == 'a') {
            *byte = 'b';
            return true;
        }
        return (*byte >= '0' && *byte <= '9') || *byte == 'b';
    }
};

class LEditTextTest : public FieldHostTest {
protected:
    // The native widget of a field that edits; null otherwise.
    static QWidget* Native(LEditText* field)
    {
        CEditText* editor = field->Editor();
        return editor && editor->Field() ? PlatformTextFieldAccess::Widget(editor->Field()->Native())
                                         : nullptr;
    }

    // A click near the left end of the text area, or near its right end.
    void ClickInto(LEditText* field, bool atRight = false)
    {
        const CLRect area = field->TextArea();
        mFrame.Click(atRight ? area.mRight - 3 : area.mLeft + 4, (area.mTop + area.mBottom) / 2);
        ProcessEvents();
    }
    // The insertion point at the end of the text, set on the native field itself.
    static void ToEnd(LEditText* field)
    {
        if (auto* line = qobject_cast<QLineEdit*>(Native(field)))
            line->end(false);
        else if (auto* multi = qobject_cast<QTextEdit*>(Native(field)))
            multi->moveCursor(QTextCursor::End);
    }
};

TEST_F(LEditTextTest, AClickStartsEditingAndTypedTextLandsInTheField)
{
    LEditText* field = Make<LEditText>({20, 20, 220, 44});
    EXPECT_FALSE(field->IsEditing());
    ClickInto(field);
    ASSERT_TRUE(field->IsEditing());
    QWidget* native = Native(field);
    ASSERT_NE(native, nullptr);
    EXPECT_TRUE(native->isVisible());
    EXPECT_TRUE(native->hasFocus());
    // Over the text area, in the content view's coordinates.
    const CLRect area = field->TextArea();
    EXPECT_EQ(native->geometry(), QRect(area.mLeft, area.mTop, area.Width(), area.Height()));

    mFrame.mEvents.clear();
    Type("hello");
    EXPECT_EQ(Str(field->GetText()), "hello");
    EXPECT_EQ(mFrame.Count(LEditText_Change), 5);
    // A click that starts editing places the insertion point where it lands.
    Unfocus(field);
    ClickInto(field, true);
    Type("!");
    EXPECT_EQ(Str(field->GetText()), "hello!");
    Unfocus(field);
    ClickInto(field);
    Type("<");
    EXPECT_EQ(Str(field->GetText()), "<hello!");
}

TEST_F(LEditTextTest, LeavingAFieldKeepsTheEditedTextBeforeItIsAnnounced)
{
    LEditText* first = Make<LEditText>({20, 20, 220, 44});
    LEditText* second = Make<LEditText>({20, 60, 220, 84});
    ClickInto(first);
    Type("abc");
    std::string seen = "(not announced)";
    mHook = [&](LEvent& e) {
        if (e.Is(LEditText_Unfocused) && e.mSender == first)
            seen = Str(first->GetText());
        return false;
    };
    ClickInto(second);
    EXPECT_EQ(seen, "abc");
    EXPECT_FALSE(first->IsEditing());
    EXPECT_TRUE(second->IsEditing());
    EXPECT_EQ(Str(first->GetText()), "abc");
    // The old native field is gone once the loop came back.
    ProcessEvents();
    EXPECT_EQ(mFrame.Handle()->findChildren<QLineEdit*>().size(), 0);
    EXPECT_EQ(PlatformWindowAccess::ContentWidget(mFrame.mWindow->Native())->findChildren<QLineEdit*>().size(), 1);
}

TEST_F(LEditTextTest, TypedPastedAndComposedTextPassTheFilter)
{
    for (const u32 lineMode : {0u, 2u}) {
        SCOPED_TRACE(lineMode);
        DigitsField* field = Make<DigitsField>({20, 20 + 40 * i32(lineMode), 220, 54 + 40 * i32(lineMode)}, lineMode);
        ClickInto(field);
        ASSERT_TRUE(field->IsEditing());
        // A refused byte changes nothing; a replaced one enters as its replacement.
        Type("1x2a");
        EXPECT_EQ(Str(field->GetText()), "12b");
        mFrame.mEvents.clear();
        Type("x");
        EXPECT_EQ(mFrame.Count(LEditText_Change), 0);

        // Pasting with the field's own key: the refused bytes are left out.
        QGuiApplication::clipboard()->setText("3q4a");
        Key(Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(Str(field->GetText()), "12b34b");
        // All of it refused: nothing enters.
        QGuiApplication::clipboard()->setText("xyz");
        Key(Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(Str(field->GetText()), "12b34b");

        // An input method's committed text.
        QInputMethodEvent compose;
        compose.setCommitString("5z6");
        QCoreApplication::sendEvent(QApplication::focusWidget(), &compose);
        ProcessEvents();
        EXPECT_EQ(Str(field->GetText()), "12b34b56");
        field->SetState(LPane::kOpUnfocus);
    }
}

// Which keys the owner is offered first and which the native field applies at once. The
// owner consumes every offer here, so an offered key never changes the text.
struct KeyCase {
    const char* mName;
    u32 mLineMode;
    Qt::Key mKey;
    Qt::KeyboardModifiers mModifiers;
    bool mAllSelected;   // the whole text selected before the key
    bool mOffered;
};

TEST_F(LEditTextTest, NavigationKeysAreOfferedToTheOwnerAsTheKeySplitSays)
{
    const KeyCase cases[] = {
        {"Return, one line", 0, Qt::Key_Return, Qt::NoModifier, false, true},
        {"Return, wrapped lines", 2, Qt::Key_Return, Qt::NoModifier, false, false},
        {"Enter, lines", 1, Qt::Key_Enter, Qt::NoModifier, false, false},
        {"Tab, lines", 1, Qt::Key_Tab, Qt::NoModifier, false, false},
        {"Tab, wrapped lines", 2, Qt::Key_Tab, Qt::NoModifier, false, true},
        {"Tab, one line", 0, Qt::Key_Tab, Qt::NoModifier, false, true},
        {"left, all selected", 0, Qt::Key_Left, Qt::NoModifier, true, true},
        {"left, insertion point", 0, Qt::Key_Left, Qt::NoModifier, false, false},
        {"shift left, all selected", 0, Qt::Key_Left, Qt::ShiftModifier, true, false},
        {"right, all selected", 0, Qt::Key_Right, Qt::NoModifier, true, true},
        {"up, one line", 0, Qt::Key_Up, Qt::NoModifier, false, true},
        {"up, lines", 1, Qt::Key_Up, Qt::NoModifier, false, false},
        {"up, lines, all selected", 1, Qt::Key_Up, Qt::NoModifier, true, true},
        {"backspace", 0, Qt::Key_Backspace, Qt::NoModifier, true, false},
        {"delete", 0, Qt::Key_Delete, Qt::NoModifier, true, false},
        {"a letter", 0, Qt::Key_X, Qt::NoModifier, false, true},
    };
    mHook = [](LEvent& e) { return e.Is(LEditText_Down); };
    i32 top = 10;
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.mName);
        LEditText* field = Make<LEditText>({20, top, 220, top + 50}, c.mLineMode);
        top += 0;
        field->SetText(LStr("ab\ncd"));
        ClickInto(field);
        ASSERT_TRUE(field->IsEditing());
        if (c.mAllSelected)
            field->SelectAll();
        else
            ToEnd(field);
        mFrame.mEvents.clear();
        const std::string before = Str(field->GetText());
        i32 start0 = 0, length0 = 0;
        field->Editor()->Field()->Native()->Selection(start0, length0);
        Key(c.mKey, c.mModifiers);
        EXPECT_EQ(mFrame.Count(LEditText_Down), c.mOffered ? 1 : 0);
        i32 start = 0, length = 0;
        field->Editor()->Field()->Native()->Selection(start, length);
        const bool changed = Str(field->GetText()) != before || start != start0 || length != length0;
        // The native field did something exactly when the key was not offered.
        EXPECT_EQ(changed, !c.mOffered) << start0 << "," << length0 << " -> " << start << "," << length;
        field->SetState(LPane::kOpUnfocus);
        mPanes.clear();
        ProcessEvents();
    }
}

TEST_F(LEditTextTest, AnOfferedKeyNobodyTakesIsAppliedByTheField)
{
    LEditText* field = Make<LEditText>({20, 20, 220, 44});
    ClickInto(field);
    Type("ab");
    field->SelectAll();
    mFrame.mEvents.clear();
    // The owner sees the left arrow first and lets it pass: the field moves the insertion
    // point, so typing no longer replaces the selection.
    Key(Qt::Key_Left);
    EXPECT_EQ(mFrame.Count(LEditText_Down), 1);
    EXPECT_FALSE(field->Editor()->IsAllSelected());
    Type("x");
    const std::string text = Str(field->GetText());
    EXPECT_TRUE(text == "xab" || text == "axb") << text;
}

TEST_F(LEditTextTest, EditCommandsAndMenuKeysWhileEditing)
{
    // The application's clipboard holder, as start-up makes it.
    struct ScrapScope {
        ScrapScope() { gScrap = new LScrap; }
        ~ScrapScope()
        {
            delete gScrap;
            gScrap = nullptr;
        }
    } scrap;
    // An Edit menu in the global bar, keyed as the shipped one.
    ASSERT_NE(gMainLoop->MenuBar(), nullptr);
    LMenuBar& bar = *gMainLoop->MenuBar();
    auto* editMenu = new LMenu(&bar, "Edit");
    const std::pair<const char*, const char*> items[] = {
        {LStdCmd_Undo, "Z"}, {LStdCmd_Cut, "X"}, {LStdCmd_Copy, "C"}, {LStdCmd_Paste, "V"},
        {LStdCmd_Delete, ""}};
    for (const auto& [word, key] : items) {
        auto* item = new LMenuItem(editMenu);
        item->SetCommand(word);
        item->SetKeySpec(key);
        editMenu->AppendItem(item);
    }
    bar.AddMenu(editMenu);
    LEditText* field = Make<LEditText>({20, 20, 220, 44});
    int undone = 0;
    // The document behind the field serves Undo.
    mHook = [&](LEvent& e) {
        if (e.Is(LMenuBar_Ready) && e.mSender)
            static_cast<LMenuBar*>(e.mSender)->EnableCommand(LStdCmd_Undo, "");
        if (e.Is(LMenuItem_Selected) && static_cast<LMenuItem*>(e.mSender)->HasCommand(LStdCmd_Undo)) {
            ++undone;
            return true;
        }
        return false;
    };
    ClickInto(field);
    Type("hello");
    field->SelectAll();
    // What the field serves, by the menu refresh: copy, cut and delete with a selection;
    // paste while the clipboard holds text.
    QGuiApplication::clipboard()->setText("clip");
    ProcessEvents();
    bar.Refresh(gMainLoop->MenuTarget());
    LMenu* edit = editMenu;
    auto enabled = [&](const char* word) {
        for (u32 i = 0; i < edit->ItemCount(); ++i) {
            if (edit->ItemAt(i)->HasCommand(word))
                return edit->ItemAt(i)->IsEnabled();
        }
        return false;
    };
    EXPECT_TRUE(enabled(LStdCmd_Copy));
    EXPECT_TRUE(enabled(LStdCmd_Cut));
    EXPECT_TRUE(enabled(LStdCmd_Delete));
    EXPECT_TRUE(enabled(LStdCmd_Paste));
    EXPECT_TRUE(enabled(LStdCmd_Undo));

    // The keys choose the menu items, which the field performs.
    Key(Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(Str(field->GetText()), "");
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "hello");
    Key(Qt::Key_V, Qt::ControlModifier);
    Key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Str(field->GetText()), "hellohello");
    // Without a selection there is nothing to copy, cut or delete.
    bar.Refresh(gMainLoop->MenuTarget());
    EXPECT_FALSE(enabled(LStdCmd_Copy));
    EXPECT_FALSE(enabled(LStdCmd_Delete));

    // Undo belongs to the document: the key reaches it and the field keeps its text.
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(undone, 1);
    EXPECT_EQ(Str(field->GetText()), "hellohello");

    // The Delete item on a selection.
    field->SelectAll();
    for (u32 i = 0; i < edit->ItemCount(); ++i) {
        if (edit->ItemAt(i)->HasCommand(LStdCmd_Delete)) {
            bar.Refresh(gMainLoop->MenuTarget());
            DispatchEvent(LEvent::Make(LMenuItem_Selected, edit->ItemAt(i), gMainLoop->MenuTarget()));
        }
    }
    EXPECT_EQ(Str(field->GetText()), "");
    field->SetState(LPane::kOpUnfocus);
    bar.RemoveMenu(editMenu);
    delete editMenu;
}

// A dialog may close on Return, or an owner drop a field when its text changes: the field
// goes inside its own native callbacks, and its native widget later.
TEST_F(LEditTextTest, AFieldMayBeDeletedByTheOwnerInsideItsOwnCallbacks)
{
    for (const char* when : {"LEditText_Down", "LEditText_Change"}) {
        SCOPED_TRACE(when);
        LEditText* field = Make<LEditText>({20, 20, 220, 44});
        ClickInto(field);
        ASSERT_TRUE(field->IsEditing());
        QPointer<QWidget> native = Native(field);
        bool deleted = false;
        mHook = [&](LEvent& e) {
            if (!deleted && e.Is(when) && e.mSender == field) {
                deleted = true;
                mPanes.clear();
                mFrame.mHolder = nullptr;
                mFrame.mTarget = nullptr;
                return true;
            }
            return false;
        };
        Key(std::string(when) == "LEditText_Down" ? Qt::Key_Return : Qt::Key_A);
        EXPECT_TRUE(deleted);
        ProcessEvents();
        EXPECT_TRUE(native.isNull());
        // The window goes on taking keys.
        mHook = nullptr;
        Type("b");
    }
}

TEST_F(LEditTextTest, ADisabledFieldDoesNotEditAndDisablingEndsEditing)
{
    LEditText* field = Make<LEditText>({20, 20, 220, 44});
    ClickInto(field);
    Type("ab");
    ASSERT_TRUE(field->IsEditing());
    field->SetState(LPane::kOpDisable);
    EXPECT_FALSE(field->IsEditing());
    EXPECT_EQ(Str(field->GetText()), "ab");
    EXPECT_EQ(mFrame.Count(LEditText_Unfocused), 1);
    // Clicking and typing into it change nothing.
    ClickInto(field);
    Type("cd");
    EXPECT_FALSE(field->IsEditing());
    EXPECT_EQ(Str(field->GetText()), "ab");
}

TEST_F(LEditTextTest, AFieldNotWhollyVisibleDoesNotStartEditing)
{
    // The window's content is 400 wide: the field's right part lies outside it.
    LEditText* field = Make<LEditText>({300, 20, 460, 44});
    EXPECT_FALSE(field->CanEdit());
    ClickInto(field);
    EXPECT_FALSE(field->IsEditing());
}

TEST_F(LEditTextTest, ANewFontRebuildsTheEditorAndAHiddenWindowEndsEditing)
{
    LEditText* field = Make<LEditText>({20, 20, 220, 44});
    ClickInto(field);
    Type("abc");
    QWidget* before = Native(field);
    LFont fixed;
    GetStdFont(fixed, kStdFontFixed);
    field->SetFont(fixed);
    ASSERT_TRUE(field->IsEditing());
    QWidget* after = Native(field);
    EXPECT_NE(after, before);
    EXPECT_EQ(after->font(), PlatformFontAccess::Get(*fixed.NativeFont()));
    EXPECT_EQ(Str(field->GetText()), "abc");
    Type("d");
    EXPECT_EQ(Str(field->GetText()), "abcd");

    field->SetState(LPane::kOpWindowHidden);
    EXPECT_FALSE(field->IsEditing());
    EXPECT_EQ(Str(field->GetText()), "abcd");
}

TEST_F(LEditTextTest, ChangedFontsEndEditingAndRedrawTheField)
{
    LEditText* field = Make<LEditText>({20, 20, 220, 44});
    ClickInto(field);
    Type("xy");
    mFrame.mInvalidated.clear();
    field->SetState(LPane::kOpLayOutAgain);
    EXPECT_FALSE(field->IsEditing());
    EXPECT_EQ(Str(field->GetText()), "xy");
    EXPECT_EQ(mFrame.Count(LEditText_Unfocused), 1);
    LRegionRef redrawn;
    for (const LRegionRef& area : mFrame.mInvalidated)
        LRegion::Union(redrawn, area);
    LRegionRef pane = LRegion::FromRect(field->Rect());
    LRegion::Subtract(pane, redrawn);
    EXPECT_TRUE(!pane) << "the whole pane is drawn again";
}

// The centre of a scroll bar's arrow, in the coordinates the bar's rectangle is in.
CLPoint ArrowAt(LScrollBar& bar, bool down)
{
    auto* widget = static_cast<QScrollBar*>(PlatformControlAccess::Widget(bar.View()));
    QStyleOptionSlider option;
    option.initFrom(widget);
    option.orientation = widget->orientation();
    option.minimum = widget->minimum();
    option.maximum = widget->maximum();
    option.pageStep = widget->pageStep();
    option.sliderPosition = widget->sliderPosition();
    option.sliderValue = widget->value();
    const QRect arrow = widget->style()->subControlRect(
        QStyle::CC_ScrollBar, &option, down ? QStyle::SC_ScrollBarAddLine : QStyle::SC_ScrollBarSubLine, widget);
    return {bar.Rect().mLeft + arrow.center().x(), bar.Rect().mTop + arrow.center().y()};
}

QScrollBar* WidgetOf(LScrollBar* bar)
{
    return static_cast<QScrollBar*>(PlatformControlAccess::Widget(bar->View()));
}

TEST_F(LEditTextTest, ScrollBarsLieInsideTheFrameAndTakeTheirRoomFromTheText)
{
    LEditText* lines = Make<LEditText>({20, 20, 220, 100}, 1, LEditText::kScrollBars);
    LScrollBar* vbar = lines->VScrollBar();
    LScrollBar* hbar = lines->HScrollBar();
    ASSERT_NE(vbar, nullptr);
    ASSERT_NE(hbar, nullptr);
    LBitmapGC port(WhiteBitmap(1, 1));
    const i32 w = vbar->PrefWidth(port, 0);
    const i32 h = hbar->PrefHeight(port, 0);
    ASSERT_GT(w, 0);
    ASSERT_GT(h, 0);
    EXPECT_EQ(vbar->Rect(), (CLRect{219 - w, 21, 219, 99 - h}));
    EXPECT_EQ(hbar->Rect(), (CLRect{21, 99 - h, 219 - w, 99}));
    EXPECT_EQ(lines->TextArea(), (CLRect{22, 22, 218 - w, 98 - h}));
    EXPECT_EQ(lines->InnerRect(), (CLRect{21, 21, 219 - w, 99 - h}));
    EXPECT_EQ(lines->PrefWidth(port, -2), 2 * 2 + 2 + w);
    EXPECT_EQ(lines->PrefHeight(port, -2), 2 * 2 + h);
    // The native bars are in the window, over their rectangles, as the field is shown.
    ProcessEvents();
    EXPECT_TRUE(WidgetOf(vbar)->isVisible());
    EXPECT_EQ(WidgetOf(vbar)->geometry(), QRect(219 - w, 21, w, 78 - h));

    // A move carries the bars along; hiding the field hides them.
    lines->SetRect({40, 30, 260, 110});
    EXPECT_EQ(vbar->Rect(), (CLRect{259 - w, 31, 259, 109 - h}));
    EXPECT_EQ(hbar->Rect(), (CLRect{41, 109 - h, 259 - w, 109}));
    lines->SetState(LPane::kOpHide);
    ProcessEvents();
    EXPECT_FALSE(WidgetOf(vbar)->isVisible());
    EXPECT_FALSE(WidgetOf(hbar)->isVisible());
    lines->SetState(LPane::kOpShow);
    ProcessEvents();
    EXPECT_TRUE(WidgetOf(hbar)->isVisible());

    // Wrapped text has a vertical bar only; one line none; without the style none.
    LEditText* memo = Make<LEditText>({20, 120, 220, 180}, 2, LEditText::kScrollBars);
    EXPECT_NE(memo->VScrollBar(), nullptr);
    EXPECT_EQ(memo->HScrollBar(), nullptr);
    EXPECT_EQ(memo->TextArea().mRight, 218 - w);
    EXPECT_EQ(Make<LEditText>({20, 190, 220, 214}, 0, LEditText::kScrollBars)->VScrollBar(), nullptr);
    EXPECT_EQ(Make<LEditText>({240, 120, 380, 180}, 1, 0)->VScrollBar(), nullptr);
}

// The bars show the ranges of the text and the native field's scrolling; a click on a bar,
// and the wheel, scroll the drawn text or the native field.
TEST_F(LEditTextTest, ScrollBarsFollowTheTextAndScrollIt)
{
    LEditText* memo = Make<LEditText>({20, 20, 220, 100}, 1, LEditText::kScrollBars);
    LScrollBar* vbar = memo->VScrollBar();
    LScrollBar* hbar = memo->HScrollBar();
    ASSERT_NE(vbar, nullptr);
    ASSERT_NE(hbar, nullptr);
    ProcessEvents();
    EXPECT_FALSE(WidgetOf(vbar)->isEnabled()) << "nothing to scroll yet";
    std::string text;
    for (int i = 0; i < 20; ++i)
        text += "line " + std::to_string(i) + " of a text wider than the field\n";
    memo->SetText(LStr(text.c_str()));
    i32 width = 0, height = 0;
    memo->TextExtent(width, height);
    const CLRect area = memo->TextArea();
    const LEditText::ScrollRange& range = memo->VScrollRange();
    EXPECT_EQ(range.mMax, height - area.Height());
    EXPECT_GT(range.mMax, 0);
    EXPECT_EQ(vbar->Maximum(), range.mMax);
    EXPECT_EQ(vbar->Page(), range.mPage);
    EXPECT_EQ(hbar->Maximum(), width - area.Width() + 2);
    EXPECT_GT(hbar->Maximum(), 0);
    EXPECT_TRUE(WidgetOf(vbar)->isEnabled());
    EXPECT_TRUE(WidgetOf(hbar)->isEnabled());

    // Not editing: a click on the down arrow scrolls the drawn text by a line step.
    mFrame.mInvalidated.clear();
    const CLPoint down = ArrowAt(*vbar, true);
    mFrame.Click(down.mX, down.mY);
    EXPECT_EQ(vbar->GetValue(), 1);
    EXPECT_EQ(range.mValue, 1);
    EXPECT_FALSE(memo->IsEditing());
    EXPECT_FALSE(mFrame.mInvalidated.empty()) << "the drawn text is drawn again";
    const CLPoint right = ArrowAt(*hbar, true);
    mFrame.Click(right.mX, right.mY);
    EXPECT_EQ(memo->HScrollRange().mValue, 1);

    // The wheel moves the bar's knob with the range, never past the end.
    gMouse->SetWheel({100, 40}, 0, -15, 0);
    DispatchEvent(LEvent::Make(LMouse_Wheel, gMouse, memo));
    EXPECT_EQ(range.mValue, 16);
    EXPECT_EQ(vbar->GetValue(), 16);
    gMouse->SetWheel({100, 40}, 0, -100000, 0);
    DispatchEvent(LEvent::Make(LMouse_Wheel, gMouse, memo));
    EXPECT_EQ(range.mValue, range.mMax);
    EXPECT_EQ(vbar->GetValue(), range.mMax);

    // Editing starts at the kept place; the native field's own scrolling moves the bar, and a
    // click on the bar's up arrow scrolls the native field.
    ClickInto(memo);
    auto* native = qobject_cast<QTextEdit*>(Native(memo));
    ASSERT_NE(native, nullptr);
    EXPECT_EQ(native->verticalScrollBar()->value(), range.mMax);
    native->moveCursor(QTextCursor::Start);
    ProcessEvents();
    EXPECT_EQ(range.mValue, 0);
    EXPECT_EQ(vbar->GetValue(), 0);
    gMouse->SetWheel({100, 40}, 0, -30, 0);
    DispatchEvent(LEvent::Make(LMouse_Wheel, gMouse, memo));
    EXPECT_EQ(native->verticalScrollBar()->value(), 30);
    EXPECT_EQ(vbar->GetValue(), 30);
    const CLPoint up = ArrowAt(*vbar, false);
    mFrame.Click(up.mX, up.mY);
    EXPECT_TRUE(memo->IsEditing()) << "a click on a bar leaves the editing alone";
    EXPECT_EQ(vbar->GetValue(), 29);
    EXPECT_EQ(native->verticalScrollBar()->value(), 29);
    testsupport::ProcessFor(50);
    mFrame.Screenshot("edittext-scrollbars");
}

TEST_F(LEditTextTest, APasswordDrawsOneStarPerByte)
{
    // Drawn into bitmaps: the password field with five bytes and a plain field showing
    // "*****" give the same pixels.
    LEditText* secret = Make<LEditText>({0, 0, 120, 24}, 0, LEditText::kPassword);
    LEditText* plain = Make<LEditText>({0, 0, 120, 24});
    secret->SetText(LStr("abcde"));
    plain->SetText(LStr("*****"));
    auto draw = [](LEditText* field) {
        LOffscreenRef bitmap = WhiteBitmap(120, 24);
        {
            LBitmapGC port(bitmap);
            field->Draw(port);
        }
        const PlatformImage image = bitmap->GetImage();
        std::vector<uint32_t> pixels;
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 120; ++x)
                pixels.push_back(PixelAt(image, x, y));
        return pixels;
    };
    EXPECT_EQ(draw(secret), draw(plain));
    plain->SetText(LStr("****"));
    EXPECT_NE(draw(secret), draw(plain));
}

TEST_F(LEditTextTest, ScreenshotsEditingAndNotEditing)
{
    LEditText* name = Make<LEditText>({20, 20, 220, 44});
    LEditText* memo = Make<LEditText>({20, 60, 220, 130}, 2);
    LEditText* secret = Make<LEditText>({20, 140, 220, 164}, 0, LEditText::kPassword);
    name->SetText(LStr("Oscillator gyp"));
    memo->SetText(LStr("A memo of several words that wraps at the field's width."));
    secret->SetText(LStr("hidden"));
    ProcessUntil([&] { return !mFrame.mPainted.empty(); });
    testsupport::ProcessFor(50);
    mFrame.Screenshot("edittext-idle");
    ClickInto(name, true);
    Type(" 2");
    ProcessEvents();
    testsupport::ProcessFor(50);
    mFrame.Screenshot("edittext-editing");
    ClickInto(memo);
    testsupport::ProcessFor(50);
    mFrame.Screenshot("edittext-editing-memo");
    EXPECT_EQ(Str(name->GetText()), "Oscillator gyp 2");
}

}  // namespace
