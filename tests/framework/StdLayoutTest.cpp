// The shared layout declarations of the framework's resource file: they define every name the
// system's layouts call, and the message box's own scripts lay out a well-formed dialog with
// them. The panes are stand-ins: natives registered over the interpreter's that answer from a
// table (widths and heights of a 96 dpi desktop font: an em of 11, lines of 17).

#include "framework/LLayoutInterp.h"
#include "framework/LLayoutLibrary.h"

#include "framework/LResFile.h"
#include "framework/LResFiles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct FakePane {
    const char* mName;
    i32 mWidth;        // natural width
    i32 mHeight;       // natural height, or the line height of a wrapping text
    bool mWraps;       // a text whose height follows the width it is given
    bool mShown;
    CLRect mRect;
};

constexpr i32 kEm = 11;

std::vector<FakePane> gPanes; // pane i is gPanes[i - 1]

FakePane* PaneAt(i32 i)
{
    return i >= 1 && i <= i32(gPanes.size()) ? &gPanes[size_t(i - 1)] : nullptr;
}

LLayoutInterp& Layout(LScriptInterp& interp)
{
    return static_cast<LLayoutInterp&>(interp);
}

i32 FakeWp(LScriptInterp& in)
{
    if (in.Arg(0) == 0)
        return Layout(in).LayoutRect().Width();
    FakePane* pane = PaneAt(in.Arg(0));
    if (!pane)
        return 0;
    return in.Arg(1) == -13 ? kEm : pane->mWidth;
}

i32 FakeHp(LScriptInterp& in)
{
    if (in.Arg(0) == 0)
        return Layout(in).LayoutRect().Height();
    FakePane* pane = PaneAt(in.Arg(0));
    if (!pane)
        return 0;
    i32 width = in.Arg(1);
    if (pane->mWraps && width > 0)
        return (pane->mWidth + width - 1) / width * pane->mHeight;
    return pane->mHeight;
}

i32 FakeShown(LScriptInterp& in)
{
    FakePane* pane = PaneAt(in.Arg(0));
    return in.Arg(0) == 0 || (pane && pane->mShown) ? 1 : 0;
}

i32 FakePp(LScriptInterp& in)
{
    CLRect rect{in.Arg(1), in.Arg(2), in.Arg(3), in.Arg(4)};
    if (in.Arg(0) == 0)
        Layout(in).SetLayoutRect(rect);
    else if (FakePane* pane = PaneAt(in.Arg(0)))
        pane->mRect = rect;
    return 0;
}

const CLRect* RectOf(LScriptInterp& in)
{
    FakePane* pane = PaneAt(in.Arg(0));
    return in.Arg(0) == 0 ? &Layout(in).LayoutRect() : pane ? &pane->mRect : nullptr;
}

void AddFakePanes(LLayoutInterp& interp)
{
    interp.AddNative("wp", FakeWp);
    interp.AddNative("hp", FakeHp);
    interp.AddNative("shown", FakeShown);
    interp.AddNative("pp", FakePp);
    interp.AddNative("w", [](LScriptInterp& in) { return RectOf(in) ? RectOf(in)->Width() : 0; });
    interp.AddNative("h", [](LScriptInterp& in) { return RectOf(in) ? RectOf(in)->Height() : 0; });
    interp.AddNative("l", [](LScriptInterp& in) { return RectOf(in) ? RectOf(in)->mLeft : 0; });
    interp.AddNative("t", [](LScriptInterp& in) { return RectOf(in) ? RectOf(in)->mTop : 0; });
    interp.AddNative("r", [](LScriptInterp& in) { return RectOf(in) ? RectOf(in)->mRight : 0; });
    interp.AddNative("b", [](LScriptInterp& in) { return RectOf(in) ? RectOf(in)->mBottom : 0; });
}

// The message box's three scripts, as the dialog runs them.
const char* const kMessageBoxPanes = "okbtn = 1; cancelbtn = 2; msgtx = 3; icnpn = 4;";
const char* const kMessageBoxSize =
    "tw = max(CalcTextBoxW(msgtx), CalcTextW(msgtx, 20), nowrap*wp(msgtx));cw = "
    "CalcStdIconR(icnpn) + max(tw, CalcTwoButtonW(okbtn, cancelbtn)) + kStdSpc;ch = kStdSpc + "
    "hp(msgtx, tw) + kGrpSpc + hp(okbtn) + kStdSpc;pp(0, 40, 40, 40 + cw, 40 + ch);";
const char* const kMessageBoxPlacement =
    "PlaceTwoButton(okbtn, cancelbtn);PlaceStdIcon(icnpn);PlaceTextBoxLTR(msgtx, "
    "GetStdIconR(icnpn), kStdSpc, w(0) -  kStdSpc);";

class StdLayoutTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        LStr path;
        ASSERT_EQ(FindAndOpenResFile(kFrameworkResFileName, kSystemResFile, path), kResFileOk)
            << path.CStr();
    }
    void TearDown() override { CloseResFile(kSystemResFile); }

    // Lays the message box out over the panes; the window's size.
    CLRect LayOutMessageBox(i32 nowrap)
    {
        LLayoutInterp interp(nullptr, nullptr, &mLibrary);
        AddFakePanes(interp);
        interp.RunScript(LStr(kMessageBoxPanes));
        interp.SetVar("nowrap", nowrap);
        interp.RunScript(LStr(kMessageBoxSize));
        interp.RunScript(LStr(kMessageBoxPlacement));
        return interp.LayoutRect();
    }

    LResFile mSource{kSystemResFile};
    LLayoutLibrary mLibrary{&mSource};
};

TEST_F(StdLayoutTest, EveryNameTheLayoutsCallIsDefined)
{
    LLayoutInterp interp(nullptr, nullptr, &mLibrary);
    for (const char* name : {"kStdSpc", "kGrpSpc"})
        EXPECT_GT(interp.GetVar(name), 0) << name;
    for (const char* name : {"CalcTextBoxW", "CalcTextW", "CalcStdIconR", "CalcTwoButtonW",
                             "PlaceTwoButton", "PlaceStdIcon", "GetStdIconR", "PlaceTextBoxLTR"}) {
        bool found = false;
        for (const LScriptValueStr* f = mLibrary.TextFunctions().Front(); f;
             f = LScriptTextList::Next(f))
            found |= std::string(f->mName.CStr()) == name;
        EXPECT_TRUE(found) << name;
    }
}

TEST_F(StdLayoutTest, TheMessageBoxIsLaidOutWithinItsMargins)
{
    struct Case {
        const char* mWhat;
        i32 mTextWidth; // natural width of the message
        bool mCancel;
        i32 mNowrap;
    };
    const Case cases[] = {
        {"a long message, two buttons", 900, true, 0},
        {"a long message, one button", 900, false, 0},
        {"a short message", 30, true, 0},
        {"a long message that does not wrap", 700, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mWhat);
        gPanes = {{"ok", 80, 30, false, true, {}},
                  {"cancel", 90, 30, false, c.mCancel, {}},
                  {"message", c.mTextWidth, 17, true, true, {}},
                  {"icon", 128, 128, false, true, {}}};
        CLRect window = LayOutMessageBox(c.mNowrap);
        const i32 spc = LLayoutInterp(nullptr, nullptr, &mLibrary).GetVar("kStdSpc");
        EXPECT_EQ(window.mLeft, 40);
        EXPECT_EQ(window.mTop, 40);
        CLRect inside{spc, spc, window.Width() - spc, window.Height() - spc};

        const FakePane& ok = gPanes[0];
        const FakePane& cancel = gPanes[1];
        const FakePane& message = gPanes[2];
        const FakePane& icon = gPanes[3];
        for (const FakePane& pane : gPanes) {
            if (!pane.mShown)
                continue;
            CLRect r = pane.mRect;
            EXPECT_FALSE(r.IsEmpty()) << pane.mName;
            EXPECT_TRUE(r.mLeft >= inside.mLeft && r.mTop >= inside.mTop &&
                        r.mRight <= inside.mRight && r.mBottom <= inside.mBottom)
                << pane.mName << " leaves the margins";
            for (const FakePane& other : gPanes) {
                if (&other != &pane && other.mShown) {
                    EXPECT_FALSE(r.Intersects(other.mRect)) << pane.mName << " / " << other.mName;
                }
            }
        }
        // Buttons at their natural size along the bottom, the last one at the right margin.
        EXPECT_EQ(ok.mRect.Width(), 80);
        EXPECT_EQ(ok.mRect.mBottom, inside.mBottom);
        const FakePane& last = c.mCancel ? cancel : ok;
        EXPECT_EQ(last.mRect.mRight, inside.mRight);
        if (c.mCancel) {
            EXPECT_EQ(cancel.mRect.mBottom, inside.mBottom);
            EXPECT_LT(ok.mRect.mRight, cancel.mRect.mLeft);
        }
        // The icon at the top-left margin, the text beside it, wrapped to fit its height.
        EXPECT_EQ(icon.mRect.mLeft, spc);
        EXPECT_EQ(icon.mRect.mTop, spc);
        EXPECT_EQ(icon.mRect.Width(), icon.mRect.Height());
        EXPECT_GT(message.mRect.mLeft, icon.mRect.mRight);
        EXPECT_GE(message.mRect.Width(), 20 * kEm);
        i32 lines = (message.mWidth + message.mRect.Width() - 1) / message.mRect.Width();
        EXPECT_EQ(message.mRect.Height(), lines * 17);
        if (c.mNowrap) {
            EXPECT_EQ(lines, 1);
        }
    }
}

} // namespace
