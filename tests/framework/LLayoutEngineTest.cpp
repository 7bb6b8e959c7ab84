// The compiled layout engine: the layout natives against the interpreter's, without panes and
// over the panes of a list, a template loaded with the engine's library as the functions
// "PREF" and "LAYO", and the joining of library and template.

#include "framework/LLayoutEngine.h"
#include "framework/LLayoutInterp.h"
#include "framework/LLayoutLibrary.h"

#include "framework/LPort.h"
#include "framework/LResFile.h"
#include "tests/framework/CLRectPrint.h"
#include "tests/framework/RecordingPanes.h"
#include "tests/framework/ResTestFiles.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

class LLayoutEngineTest : public ResFileFixture {
protected:
    // A file holding one 'TLYO' "STDLAYOUT" whose string 1 is library.
    void OpenLibraryFile(const std::string& library)
    {
        ASSERT_EQ(OpenTestResFile(kSystemResFile,
                                  {{"TLYO", 200, "STDLAYOUT", StrListBytes({"", library, ""})},
                                   {"TLYO", 300, "TEMPLATE",
                                    StrListBytes({"kW = 120;", "pp(0, 0, 0, kW, kW / 2);",
                                                  "pp(0, 1, 1, w(0) - 1, h(0) - 1);"})}}),
                  kResFileOk);
    }

    LResFile mSource{kSystemResFile};
};

// The natives read as the interpreter's do; only pp has a value of its own, its first
// argument.
TEST_F(LLayoutEngineTest, TheLayoutNativesAnswerAsTheInterpretersDo)
{
    OpenLibraryFile("");
    const char* const texts[] = {
        "sys(0) + sys(1) + sys(2) + sys(3)",
        "sys(4) * 10 + sys(-1)",
        "shown(0)",
        "pp(0, 1, 2, 3, 4); l(0) * 1000 + t(0) * 100 + r(0) * 10 + b(0)",
        "pp(0, 40, 40, 240, 140); wp(0) * 1000 + hp(0)",
        "pp(0, 40, 40, 240, 140); w(0) * 1000 + h(0)",
        "pp(0, 0, 0, 10, 10); w(9) + h(9) + l(9) + t(1) + r(1) + b(1) + shown(2) + wp(1, -13) + hp(1)",
        "pp(9, 0, 0, 10, 10); pp(-1, 0, 0, 10, 10); w(0)",
        "sqrt(2) * 1000 + sqrt(3) * 100 + sqrt(12) * 10 + sqrt(13)",
        "sqrt(-4) + sqrt(0) + sqrt(2147483647)",
        "max(3, 9, 4) + min(3, -2, 7)",
    };
    LLayoutLibrary library(&mSource);
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        LLayoutInterp interp(nullptr, nullptr, &library);
        i32 expected = interp.RunScript(LStr(text));
        LLayoutEngine engine;
        ASSERT_EQ(engine.CompileText(text, u32(strlen(text))), LScriptEngine::kErrNone);
        i32 value = 0;
        ASSERT_TRUE(engine.Call(nullptr, 0, nullptr, value));
        EXPECT_EQ(value, expected);
        EXPECT_EQ(engine.LayoutRect(), interp.LayoutRect());
    }
    LLayoutEngine engine;
    const char* pp = "pp(3, 1, 2, 3, 4) * 10 + pp(0, 1, 2, 3, 4)";
    ASSERT_EQ(engine.CompileText(pp, u32(strlen(pp))), LScriptEngine::kErrNone);
    i32 value = 0;
    ASSERT_TRUE(engine.Call(nullptr, 0, nullptr, value));
    EXPECT_EQ(value, 30);
    EXPECT_EQ(engine.LayoutRect(), (CLRect{1, 2, 3, 4}));
}

// Run as size scripts that leave their value in the layout rectangle's right edge, so that the
// measuring context is the one of the run.
TEST_F(LLayoutEngineTest, ThePaneNativesReadAndPlaceThePanesAsTheInterpretersDo)
{
    OpenLibraryFile("");
    const char* const values[] = {
        "w(1) * 1000 + h(1)",
        "l(1) + t(1) * 10 + r(1) * 100 + b(1) * 10000",
        "shown(1) * 100 + shown(2) * 10 + shown(3)",
        "shown(4) + shown(-1)",
        "wp(2, -13) + hp(2, 120) * 10000",
        "wp(2) + hp(1)", // a missing size code is 0
        "pp(2, 5, 6, 25, 36) * 0 + w(2) * 100 + h(2)",
        "pp(4, 0, 0, 10, 10) * 0 + pp(-2, 0, 0, 10, 10) * 0 + w(4) + wp(4, 1) + l(-1)",
        "pp(1, 1, 2, 11, 22) * 0 + w(1)", // an unchanged rectangle
    };
    struct Panes {
        Panes()
        {
            list.PushBack(&first);
            list.PushBack(&second);
            list.PushBack(&third);
            first.SetRect({1, 2, 11, 22});
            third.SetState(LPane::kOpHide);
        }
        MeasuredPane first, second, third;
        SSListOf<LPane> list;
    };
    LLayoutLibrary library(&mSource);
    for (const char* value : values) {
        SCOPED_TRACE(value);
        const std::string size = std::string("v = ") + value + "; pp(0, 0, 0, v, 0)";
        Panes interpreted;
        LPort interpPort;
        LLayoutInterp interp(&interpPort, &interpreted.list, &library);
        interp.RunScript(LStr(size.c_str()));
        Panes compiled;
        LPort enginePort;
        LLayoutEngine engine(&compiled.list, &mSource);
        ASSERT_EQ(engine.LoadScripts(LStr(), LStr(size.c_str()), LStr()), LScriptEngine::kErrNone);
        ASSERT_TRUE(engine.RunPref(&enginePort));
        EXPECT_EQ(engine.LayoutRect(), interp.LayoutRect());
        EXPECT_EQ(compiled.second.Rect(), interpreted.second.Rect());
        EXPECT_EQ(compiled.first.Rect(), interpreted.first.Rect());
        // Measured with the run's context, when measured at all.
        EXPECT_EQ(compiled.second.mContext != nullptr, interpreted.second.mContext != nullptr);
        if (compiled.second.mContext) {
            EXPECT_EQ(compiled.second.mContext, &enginePort);
        }
    }
}

TEST_F(LLayoutEngineTest, TheNativesCheckTheirArgumentCounts)
{
    for (const char* text : {"wp()", "hp(0, 1, 2)", "pp(0, 1, 2, 3)", "sys()", "w(0, 1)",
                             "sqrt(1, 2)", "shown()"}) {
        LLayoutEngine engine;
        EXPECT_EQ(engine.CompileText(text, u32(strlen(text))), LScriptEngine::kErrNumArgs) << text;
    }
}

TEST_F(LLayoutEngineTest, ATemplateRunsAsPrefAndLayo)
{
    OpenLibraryFile("kSpc = 10;");
    LLayoutEngine engine(&mSource);
    ASSERT_EQ(engine.LoadScripts(LStr("pad = kSpc * 2;"), LStr("pp(0, 0, 0, 100, 50);"),
                                 LStr("pp(0, pad, pad, w(0) - pad, h(0) - pad);")),
              LScriptEngine::kErrNone);
    EXPECT_EQ(engine.LayoutRect(), (CLRect{0, 0, 0, 0})); // loading runs only the top level
    ASSERT_TRUE(engine.RunPref());
    EXPECT_EQ(engine.LayoutRect(), (CLRect{0, 0, 100, 50}));
    ASSERT_TRUE(engine.RunLayout());
    EXPECT_EQ(engine.LayoutRect(), (CLRect{20, 20, 80, 30}));

    // A preferred height asked with a width, when the template defines it.
    i32 height = -32768;
    EXPECT_FALSE(engine.Call("PREFH", 1, &height, height));
    ASSERT_EQ(engine.LoadScripts(LStr("PREFH # ($0 / 4 + kSpc);"), LStr(), LStr()),
              LScriptEngine::kErrNone);
    i32 width = 200;
    ASSERT_TRUE(engine.Call("PREFH", 1, &width, height));
    EXPECT_EQ(height, 60);
}

TEST_F(LLayoutEngineTest, ATemplateIsLoadedFromItsStringList)
{
    OpenLibraryFile("");
    LRefOf<LStrListHolder> layout;
    ASSERT_TRUE(LoadStrList(layout, FourCC("TLYO"), LResId("TEMPLATE"), &mSource));
    LLayoutEngine engine(&mSource);
    ASSERT_EQ(engine.Load(layout), LScriptEngine::kErrNone);
    ASSERT_TRUE(engine.RunPref());
    EXPECT_EQ(engine.LayoutRect(), (CLRect{0, 0, 120, 60}));
    ASSERT_TRUE(engine.RunLayout());
    EXPECT_EQ(engine.LayoutRect(), (CLRect{1, 1, 119, 59}));
}

TEST_F(LLayoutEngineTest, AFailedCompilationRunsNothing)
{
    OpenLibraryFile("");
    LLayoutEngine engine(&mSource);
    engine.SetLayoutRect(CLRect{1, 2, 3, 4});
    EXPECT_EQ(engine.LoadScripts(LStr("x = ;"), LStr("pp(0, 0, 0, 9, 9);"), LStr()),
              LScriptEngine::kErrPrim);
    EXPECT_FALSE(engine.RunPref());
    EXPECT_FALSE(engine.RunLayout());
    EXPECT_EQ(engine.LayoutRect(), (CLRect{1, 2, 3, 4}));
}

TEST_F(LLayoutEngineTest, AMissingLibraryIsEmpty)
{
    LLayoutEngine engine(&mSource); // no file open
    ASSERT_EQ(engine.LoadScripts(LStr("k = 3;"), LStr("pp(0, 0, 0, k, k);"), LStr()),
              LScriptEngine::kErrNone);
    ASSERT_TRUE(engine.RunPref());
    EXPECT_EQ(engine.LayoutRect(), (CLRect{0, 0, 3, 3}));
}

// Library, declarations and scripts are joined so that no token of one piece runs into the
// next: a line feed between pieces, and a ';' after a top-level piece only when its last
// token is not one (the top level skips the token that ends a statement, and an empty
// statement is an error).
TEST_F(LLayoutEngineTest, PiecesAreJoinedWithoutRunningTogether)
{
    const struct {
        const char* mWhat;
        const char* mLibrary;
        const char* mDeclarations;
        const char* mSize;
    } cases[] = {
        {"no ';' after either piece", "kA = 1", "kB = kA + 1", "pp(0, 0, 0, kA, kB)"},
        {"';' after both", "kA = 1;", "kB = kA + 1;", "pp(0, 0, 0, kA, kB);"},
        {"line comments at the ends", "kA = 1; // one", "kB = kA + 1 // two",
         "pp(0, 0, 0, kA, kB) // size"},
        {"blank lines after a ';'", "kA = 1;\n\n", "kB = kA + 1;\n \n", "pp(0, 0, 0, kA, kB);\n\n"},
        {"a function last in the library", "kA = 1; Two # 2", "kB = Two()",
         "pp(0, 0, 0, kA, kB)"},
        {"pieces of comments only", "kA = 1; /* a */", "kB = 2; /* b */ // c",
         "pp(0, 0, 0, kA, kB) /* d */"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mWhat);
        CloseResFile(kSystemResFile);
        OpenLibraryFile(c.mLibrary);
        LLayoutEngine engine(&mSource);
        ASSERT_EQ(engine.LoadScripts(LStr(c.mDeclarations), LStr(c.mSize), LStr()),
                  LScriptEngine::kErrNone)
            << JoinLayoutSource(LStr(c.mLibrary), LStr(c.mDeclarations), LStr(c.mSize), LStr())
                   .CStr();
        ASSERT_TRUE(engine.RunPref());
        EXPECT_EQ(engine.LayoutRect(), (CLRect{0, 0, 1, 2}));
    }
    for (const char* empty : {"", "  \n", "// nothing\n"}) {
        SCOPED_TRACE(testing::PrintToString(empty));
        CloseResFile(kSystemResFile);
        OpenLibraryFile(empty);
        LLayoutEngine engine(&mSource);
        EXPECT_EQ(engine.LoadScripts(LStr(empty), LStr(empty), LStr(empty)), LScriptEngine::kErrNone);
        EXPECT_TRUE(engine.RunPref());
        EXPECT_TRUE(engine.RunLayout());
    }
}

} // namespace
