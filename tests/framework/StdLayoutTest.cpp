// The shared layout declarations of the framework's resource file: they define every name the
// system's layouts call, and the message box's own scripts lay out a well-formed dialog with
// them; the compiled engine's library declares the same and lays the dialog out alike. The
// panes are stand-ins: natives registered over each engine's that answer from a table (widths
// and heights of a 96 dpi desktop font: an em of 11, lines of 17).

#include "framework/LLayoutEngine.h"
#include "framework/LLayoutInterp.h"
#include "framework/LLayoutLibrary.h"
#include "framework/LScriptNatives.h"

#include "framework/LResFile.h"
#include "framework/LResFiles.h"
#include "tests/framework/CLRectPrint.h"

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

// The stand-in natives, whichever engine calls them.
i32 FakeWp(const CLRect& layout, i32 index, i32 query)
{
    if (index == 0)
        return layout.Width();
    FakePane* pane = PaneAt(index);
    if (!pane)
        return 0;
    return query == -13 ? kEm : pane->mWidth;
}

i32 FakeHp(const CLRect& layout, i32 index, i32 width)
{
    if (index == 0)
        return layout.Height();
    FakePane* pane = PaneAt(index);
    if (!pane)
        return 0;
    if (pane->mWraps && width > 0)
        return (pane->mWidth + width - 1) / width * pane->mHeight;
    return pane->mHeight;
}

i32 FakeShown(i32 index)
{
    FakePane* pane = PaneAt(index);
    return index == 0 || (pane && pane->mShown) ? 1 : 0;
}

void FakePp(CLRect& layout, i32 index, const CLRect& rect)
{
    if (index == 0)
        layout = rect;
    else if (FakePane* pane = PaneAt(index))
        pane->mRect = rect;
}

const CLRect* FakeRectOf(const CLRect& layout, i32 index)
{
    FakePane* pane = PaneAt(index);
    return index == 0 ? &layout : pane ? &pane->mRect : nullptr;
}

LLayoutInterp& Layout(LScriptInterp& interp)
{
    return static_cast<LLayoutInterp&>(interp);
}

template <i32 (*Read)(const CLRect&)>
i32 InterpRect(LScriptInterp& in)
{
    const CLRect* rect = FakeRectOf(Layout(in).LayoutRect(), in.Arg(0));
    return rect ? Read(*rect) : 0;
}

void AddFakePanes(LLayoutInterp& interp)
{
    interp.AddNative("wp", [](LScriptInterp& in) {
        return FakeWp(Layout(in).LayoutRect(), in.Arg(0), in.Arg(1));
    });
    interp.AddNative("hp", [](LScriptInterp& in) {
        return FakeHp(Layout(in).LayoutRect(), in.Arg(0), in.Arg(1));
    });
    interp.AddNative("shown", [](LScriptInterp& in) { return FakeShown(in.Arg(0)); });
    interp.AddNative("pp", [](LScriptInterp& in) {
        CLRect layout = Layout(in).LayoutRect();
        FakePp(layout, in.Arg(0), CLRect{in.Arg(1), in.Arg(2), in.Arg(3), in.Arg(4)});
        Layout(in).SetLayoutRect(layout);
        return 0;
    });
    interp.AddNative("w", InterpRect<RectWidth>);
    interp.AddNative("h", InterpRect<RectHeight>);
    interp.AddNative("l", InterpRect<RectLeft>);
    interp.AddNative("t", InterpRect<RectTop>);
    interp.AddNative("r", InterpRect<RectRight>);
    interp.AddNative("b", InterpRect<RectBottom>);
}

// The compiled engine over the same stand-ins; its natives of these names are registered
// after the engine's own, so they answer.
class FakePaneEngine final : public LLayoutEngine {
public:
    using LLayoutEngine::LLayoutEngine;

protected:
    void RegisterNatives() override
    {
        LLayoutEngine::RegisterNatives();
        const struct {
            const char* mName;
            LScriptHandler mHandler;
            u8 mMinArgs, mMaxArgs;
        } fakes[] = {{"wp", Wp, 1, 2}, {"hp", Hp, 1, 2}, {"shown", Shown, 1, 1},
                     {"pp", Pp, 5, 5}, {"w", Rect<RectWidth>, 1, 1}, {"h", Rect<RectHeight>, 1, 1},
                     {"l", Rect<RectLeft>, 1, 1}, {"t", Rect<RectTop>, 1, 1},
                     {"r", Rect<RectRight>, 1, 1}, {"b", Rect<RectBottom>, 1, 1}};
        for (const auto& fake : fakes)
            AddNative(fake.mName, fake.mHandler, fake.mMinArgs, fake.mMaxArgs);
    }

private:
    static FakePaneEngine& Self(LScriptEngine& e) { return static_cast<FakePaneEngine&>(e); }
    // A missing second argument is 0.
    static i32 Arg(LScriptEngine& e, const LScriptInstr& in, u32 i)
    {
        return i < u32(in.mOperand) ? Self(e).NativeArg(in, i) : 0;
    }

    static const LScriptInstr* Wp(LScriptEngine& e, const LScriptInstr& in)
    {
        return Self(e).NativeReturn(in, FakeWp(Self(e).LayoutRect(), Arg(e, in, 0), Arg(e, in, 1)));
    }
    static const LScriptInstr* Hp(LScriptEngine& e, const LScriptInstr& in)
    {
        return Self(e).NativeReturn(in, FakeHp(Self(e).LayoutRect(), Arg(e, in, 0), Arg(e, in, 1)));
    }
    static const LScriptInstr* Shown(LScriptEngine& e, const LScriptInstr& in)
    {
        return Self(e).NativeReturn(in, FakeShown(Arg(e, in, 0)));
    }
    static const LScriptInstr* Pp(LScriptEngine& e, const LScriptInstr& in)
    {
        CLRect layout = Self(e).LayoutRect();
        FakePp(layout, Arg(e, in, 0),
               CLRect{Arg(e, in, 1), Arg(e, in, 2), Arg(e, in, 3), Arg(e, in, 4)});
        Self(e).SetLayoutRect(layout);
        return Self(e).NativeReturn(in, Arg(e, in, 0));
    }
    template <i32 (*Read)(const CLRect&)>
    static const LScriptInstr* Rect(LScriptEngine& e, const LScriptInstr& in)
    {
        const CLRect* rect = FakeRectOf(Self(e).LayoutRect(), Arg(e, in, 0));
        return Self(e).NativeReturn(in, rect ? Read(*rect) : 0);
    }
};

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

    // The same with the compiled engine and the library for it; "nowrap" is a global of the
    // declarations.
    CLRect LayOutMessageBoxCompiled(i32 nowrap)
    {
        FakePaneEngine engine(&mSource);
        std::string declarations = std::string(kMessageBoxPanes) + "nowrap = " +
                                   std::to_string(nowrap) + ";";
        EXPECT_EQ(engine.LoadScripts(LStr(declarations.c_str()), LStr(kMessageBoxSize),
                                     LStr(kMessageBoxPlacement)),
                  LScriptEngine::kErrNone);
        EXPECT_TRUE(engine.RunPref());
        EXPECT_TRUE(engine.RunLayout());
        return engine.LayoutRect();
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

// The compiled library declares every variable and text function of the interpreter's, the
// variables with the same values.
TEST_F(StdLayoutTest, TheCompiledLibraryHasTheSameDeclarations)
{
    LLayoutInterp interp(nullptr, nullptr, &mLibrary);
    LLayoutEngine engine(&mSource);
    ASSERT_EQ(engine.LoadScripts(LStr(), LStr(), LStr()), LScriptEngine::kErrNone);
    for (const LScriptValueStr* f = mLibrary.TextFunctions().Front(); f;
         f = LScriptTextList::Next(f))
        EXPECT_NE(engine.Module().FindFunc(f->mName.CStr(), f->mName.Length()), nullptr)
            << f->mName.CStr();
    for (const LScriptValueInt* v = mLibrary.Variables().Front(); v; v = LScriptVarList::Next(v)) {
        SCOPED_TRACE(v->mName.CStr());
        LLayoutEngine reader(&mSource);
        std::string size = std::string("pp(0, 0, 0, ") + v->mName.CStr() + ", 0);";
        ASSERT_EQ(reader.LoadScripts(LStr(), LStr(size.c_str()), LStr()), LScriptEngine::kErrNone);
        ASSERT_TRUE(reader.RunPref());
        EXPECT_EQ(reader.LayoutRect().mRight, v->mValue);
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
        // The compiled engine with its library places every pane where the interpreter did.
        std::vector<FakePane> placed = gPanes;
        for (FakePane& pane : gPanes)
            pane.mRect = CLRect{};
        EXPECT_EQ(LayOutMessageBoxCompiled(c.mNowrap), window);
        for (size_t i = 0; i < gPanes.size(); ++i)
            EXPECT_EQ(gPanes[i].mRect, placed[i].mRect) << gPanes[i].mName;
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
