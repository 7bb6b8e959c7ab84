// The layout interpreter: the layout rectangle natives, the natives that read and place the
// panes of a frame's list, the scripts of one pass sharing their variables, and the shared
// library loaded once and copied into every interpreter.

#include "framework/LLayoutInterp.h"
#include "framework/LLayoutLibrary.h"

#include "framework/LPane.h"
#include "framework/LPort.h"
#include "framework/LResFile.h"
#include "tests/framework/RecordingPanes.h"
#include "tests/framework/ResTestFiles.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Variables, functions and the layout rectangle stay in interp between calls, so the order of
// calls within a test matters.
i32 RunText(LLayoutInterp& interp, const char* script)
{
    return interp.RunScript(LStr(script));
}

// A resource file source that counts the requests it answers or refuses.
class CountingSource final : public LResSource {
public:
    explicit CountingSource(i32 refNum) : mFile(refNum) {}
    bool Load(LResRequest& request, const LResId& id) override
    {
        // Counted before the file is asked, so a failed lookup counts too; the tests rely on this
        // to see that a missing library is not requested twice.
        ++mRequests;
        return mFile.Load(request, id);
    }
    u32 GetLanguage() override { return mFile.GetLanguage(); }

    LResFile mFile;
    u32 mRequests = 0;
};

class LLayoutInterpTest : public ResFileFixture {
protected:
    // A library from a file holding one 'TLYO' "STDLAYOUT" with that string 0.
    void OpenLibraryFile(const std::string& declarations)
    {
        ASSERT_EQ(OpenTestResFile(kSystemResFile,
                                  {{"TLYO", 200, "STDLAYOUT", StrListBytes({declarations, "", ""})}}),
                  kResFileOk);
    }

    // Refers to the file by number only. A test opens the file before it makes its first
    // interpreter, because that is when the library is loaded.
    CountingSource mSource{kSystemResFile};
};

TEST_F(LLayoutInterpTest, TheLayoutRectangleNatives)
{
    OpenLibraryFile("");
    LLayoutLibrary library(&mSource);
    LLayoutInterp interp(nullptr, nullptr, &library);
    struct Case {
        const char* mScript;
        i32 mValue;
    };
    // The cases run in order on one interpreter, and those after the first pp(0, ...) read the
    // rectangle it set: 240 - 40 = 200 wide and 140 - 40 = 100 high, so w(0) * 1000 + h(0) is
    // 200100.
    const Case cases[] = {
        {"sys(0) + sys(1) + sys(2) + sys(3)", 64}, // the scroll-bar width
        {"sys(4)", 0},
        {"sys(-1)", 0},
        {"shown(0)", 1},
        {"pp(0, 40, 40, 240, 140)", 0},
        {"hp(0)", 100},
        {"wp(0)", 200},
        {"w(0) * 1000 + h(0)", 200100},
        {"l(0) + t(0) * 1000", 40040},
        {"r(0) * 1000 + b(0)", 240140},
        // No panes handed in: every index >= 1 is a missing pane.
        {"w(9) + h(1) + l(1) + t(1) + r(1) + b(1)", 0},
        {"shown(1) + wp(1) + hp(1, 100)", 0},
        {"pp(9, 0, 0, 10, 10)", 0},
        {"pp(-1, 0, 0, 10, 10)", 0},
        {"w(0)", 200}, // the pane calls left the layout rectangle alone
    };
    for (const Case& c : cases)
        EXPECT_EQ(RunText(interp, c.mScript), c.mValue) << c.mScript;
    EXPECT_EQ(interp.LayoutRect(), (CLRect{40, 40, 240, 140}));

    // A rectangle set from outside is what the next script reads: 320 + 200 = 520.
    interp.SetLayoutRect(CLRect{0, 0, 320, 200});
    EXPECT_EQ(RunText(interp, "w(0) + h(0)"), 520);
}

TEST_F(LLayoutInterpTest, PaneNativesReadAndPlaceThePanesOfTheList)
{
    OpenLibraryFile("");
    LLayoutLibrary library(&mSource);
    MeasuredPane first;
    MeasuredPane second;
    MeasuredPane third;
    SSListOf<LPane> panes;
    panes.PushBack(&first);
    panes.PushBack(&second);
    panes.PushBack(&third);
    // Ten wide and twenty high, with four different edges, so that a mixed-up edge changes the
    // sum: 1 + 2 * 10 + 11 * 100 + 22 * 10000 = 221121.
    first.SetRect({1, 2, 11, 22});
    third.SetState(LPane::kOpHide);
    LPort measuring;
    LLayoutInterp interp(&measuring, &panes, &library);
    struct Case {
        const char* mScript;
        i32 mValue;
    };
    // Panes are numbered from 1 in list order, as 0 is the layout rectangle. The measured sizes
    // show which size code arrived: -13 gives a width of 987 where code 0 gives 1000. The second
    // pane is placed before its size is read back, 20 * 100 + 30 = 2030, so these cases must keep
    // their order.
    const Case cases[] = {
        {"w(1) * 1000 + h(1)", 10020},
        {"l(1) + t(1) * 10 + r(1) * 100 + b(1) * 10000", 221121},
        {"shown(1) * 100 + shown(2) * 10 + shown(3)", 110},
        {"shown(4) + shown(-1)", 0},
        {"wp(2, -13)", 987},
        {"hp(2, 120)", 2120},
        {"wp(2)", 1000},  // a missing size code is 0
        {"pp(2, 5, 6, 25, 36)", 0},
        {"w(2) * 100 + h(2)", 2030},
        {"pp(4, 0, 0, 10, 10) + pp(-2, 0, 0, 10, 10) + w(4) + wp(4, 1)", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RunText(interp, c.mScript), c.mValue) << c.mScript;
    EXPECT_EQ(second.Rect(), (CLRect{5, 6, 25, 36}));
    // The pane was measured with the port handed to the interpreter.
    EXPECT_EQ(second.mContext, &measuring);
    EXPECT_EQ(interp.LayoutRect(), CLRect{}) << "placing panes leaves the layout rectangle alone";
}

TEST_F(LLayoutInterpTest, TheScriptsOfOnePassShareTheirVariables)
{
    OpenLibraryFile("");
    LLayoutLibrary library(&mSource);
    LLayoutInterp interp(nullptr, nullptr, &library);
    RunText(interp, "okbtn = 1\ncw #%0 * 10#\n");
    // A variable set from C++ between two scripts is seen by the second one: cw(20) is 20 * 10 =
    // 200, and okbtn + 10 is 11.
    interp.SetVar("msgchars", 20);
    RunText(interp, "pp(0, 0, 0, cw(msgchars), okbtn + 10)\n");
    EXPECT_EQ(interp.LayoutRect(), (CLRect{0, 0, 200, 11}));
}

TEST_F(LLayoutInterpTest, TheLibraryRunsOnceAndIsCopiedIntoEveryInterpreter)
{
    // Pad reads kStdSpc each time it is called, while first takes its value, 8, once when the
    // library runs.
    OpenLibraryFile("kStdSpc = 8\nkGrpSpc = 12\nPad #%0 + 2 * kStdSpc#\nfirst = kStdSpc");
    LLayoutLibrary library(&mSource);
    EXPECT_FALSE(library.IsLoaded());
    {
        LLayoutInterp first(nullptr, nullptr, &library);
        EXPECT_TRUE(library.IsLoaded());
        // 4 + 2 * 8 = 20.
        EXPECT_EQ(RunText(first, "Pad(4)"), 20);
        // Changes this interpreter's copy only; the third interpreter below still computes Pad(4)
        // with 8.
        RunText(first, "kStdSpc = 1");
    }
    EXPECT_EQ(mSource.mRequests, 1u);
    {
        LLayoutInterp second(nullptr, nullptr, &library);
        EXPECT_EQ(RunText(second, "first + kGrpSpc"), 20);
        // A top-level assignment hides the library's variable for this pass only, and so does
        // a definition.
        EXPECT_EQ(RunText(second, "kStdSpc = 100\nPad(0)"), 200);
        RunText(second, "Pad #0#\nmine = 1");
        EXPECT_EQ(RunText(second, "Pad(5)"), 0);
    }
    LLayoutInterp third(nullptr, nullptr, &library);
    // Neither the new kStdSpc, the new Pad nor mine has reached the library: 4 + 2 * 8 + 0 = 20,
    // an unknown name being 0.
    EXPECT_EQ(RunText(third, "Pad(4) + mine"), 20);
    EXPECT_EQ(mSource.mRequests, 1u);

    // Copies keep the library's order: the newest first, as they were made.
    const LScriptValueInt* var = library.Variables().Front();
    ASSERT_NE(var, nullptr);
    EXPECT_STREQ(var->mName.CStr(), "first");
    // Pad was defined between these two but is a function, so it does not appear among the
    // variables.
    EXPECT_STREQ(LScriptVarList::Next(var)->mName.CStr(), "kGrpSpc");
}

TEST_F(LLayoutInterpTest, AMissingLibraryIsEmptyAndNotLookedForAgain)
{
    // The file is open but has no 'TLYO' resource, so the request reaches it and fails.
    ASSERT_EQ(OpenTestResFile(kSystemResFile, {{"CST#", 128, "OTHER", StrListBytes({"x"})}}),
              kResFileOk);
    LLayoutLibrary library(&mSource);
    {
        LLayoutInterp first(nullptr, nullptr, &library);
        // An unknown function and an unknown variable both read as 0 instead of stopping the
        // script.
        EXPECT_EQ(RunText(first, "CalcTextW(1, 20) + kStdSpc"), 0);
    }
    LLayoutInterp second(nullptr, nullptr, &library);
    // A failed lookup also marks the library as loaded, which keeps the second interpreter from
    // asking again.
    EXPECT_TRUE(library.IsLoaded());
    EXPECT_EQ(mSource.mRequests, 1u);
    EXPECT_EQ(library.Variables().Front(), nullptr);
}

TEST_F(LLayoutInterpTest, ALibraryThatLoopsIsCutOffAndKeepsWhatItDefined)
{
    // The call of loop never ends by itself. Running stops there, so kStdSpc is kept and kGrpSpc
    // is never reached: 8 * 100 + 0 = 800, where a full run would give 812.
    OpenLibraryFile("kStdSpc = 8\nloop #%i(i = 0)#\nloop(1, 2)\nkGrpSpc = 12");
    LLayoutLibrary library(&mSource);
    LLayoutInterp first(nullptr, nullptr, &library);
    LLayoutInterp second(nullptr, nullptr, &library);
    EXPECT_EQ(RunText(second, "kStdSpc * 100 + kGrpSpc"), 800);
}

} // namespace
