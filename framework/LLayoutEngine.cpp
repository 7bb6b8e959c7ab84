/*
 * Compiles a layout template into one script and runs its parts on request. The library and
 * declarations become top-level statements, while the size and placement scripts become the blocks
 * PREF and LAYO, which are later called by name. Loading must come first; each run then hands its
 * drawing context to the pane table, through which the script's native functions measure, place
 * and read panes.
 */
#include "framework/LLayoutEngine.h"

#include "foundation/LMemReadStream.h"
#include "foundation/LStrBuilder.h"
#include "framework/LScriptNatives.h"
#include "framework/LSourceReader.h"

namespace {

// The preset of a "PREFH" call: a result not above it means the template gave none.
constexpr i32 kNoPrefHeight = -32768;

LLayoutEngine& Layout(LScriptEngine& e)
{
    // Registered only on layout engines.
    return static_cast<LLayoutEngine&>(e);
}

// The kind of the last token of text; kEngineEnd when it has none.
u32 LastTokenKind(const LStr& text)
{
    // Reads with the engine's own tokenizer, so a ';' inside a comment is not taken for the end of
    // a statement.
    LMemReadStream memory(text.CStr(), text.Length());
    LSourceReader reader(memory);
    LScriptEngineToken token;
    u32 last = kEngineEnd;
    for (ReadEngineToken(reader, token, kEngineName); token.mKind != kEngineEnd;
         ReadEngineToken(reader, token, kEngineName))
        last = token.mKind;
    return last;
}

void AppendStatements(LStrBuilder& out, const LStr& piece)
{
    out.Append(piece.CStr(), piece.Length());
    out.AppendChar('\n'); // ends a line comment before the ';'
    u32 last = LastTokenKind(piece);
    // A piece ending in "a = 1" gets a ';' so that it cannot run into the next piece. One that
    // already ends in ';', or has no tokens at all, gets none.
    if (last != kEngineEnd && last != ';')
        out.AppendCStr(";\n");
}

void AppendBlock(LStrBuilder& out, const char* name, const LStr& script)
{
    out.AppendCStr(name);
    out.AppendCStr("#(\n");
    // The line break after the script keeps a line comment at its end from swallowing the closing
    // bracket.
    out.Append(script.CStr(), script.Length());
    out.AppendCStr("\n);\n");
}

} // namespace

LStr JoinLayoutSource(const LStr& library, const LStr& declarations, const LStr& size,
                      const LStr& placement)
{
    LStrBuilder out;
    AppendStatements(out, library);
    AppendStatements(out, declarations);
    AppendBlock(out, "PREF", size);
    AppendBlock(out, "LAYO", placement);
    // A builder error gives an empty text, never a script cut off in the middle.
    return out.HasError() ? LStr() : LStr(out.CStr(), out.Length());
}

u32 LLayoutEngine::Load(const LRefOf<LStrListHolder>& layout)
{
    return LoadScripts(GetStrListString(layout, 0), GetStrListString(layout, 1),
                       GetStrListString(layout, 2));
}

u32 LLayoutEngine::LoadScripts(const LStr& declarations, const LStr& size, const LStr& placement)
{
    // The standard library is loaded for each template and its string 1 goes in front, ahead of
    // the template's own declarations.
    LRefOf<LStrListHolder> library;
    LoadStrList(library, FourCC("TLYO"), LResId("STDLAYOUT"), mSource);
    LStr text = JoinLayoutSource(GetStrListString(library, 1), declarations, size, placement);
    u32 error = CompileText(text.CStr(), text.Length());
    i32 ignored;
    // The call without a name comes before any call of PREF or LAYO. It is made even after a
    // compile error, and its outcome is dropped: the caller learns only the compile error.
    Call(nullptr, 0, nullptr, ignored);
    return error;
}

bool LLayoutEngine::RunPref(LPort* context)
{
    // Set before the call, because the natives reach the panes through mPanes while the script
    // runs.
    mPanes.SetContext(context);
    i32 ignored;
    return Call("PREF", 0, nullptr, ignored);
}

bool LLayoutEngine::RunLayout(LPort* context)
{
    mPanes.SetContext(context);
    i32 ignored;
    return Call("LAYO", 0, nullptr, ignored);
}

bool LLayoutEngine::RunPrefHeight(LPort* context, i32 width, i32& height)
{
    mPanes.SetContext(context);
    i32 result = kNoPrefHeight;
    // The preset tells a real answer from none: 120 is stored in height, while a failed call or a
    // result still at -32768 returns false and leaves height untouched.
    if (!Call("PREFH", 1, &width, result) || result <= kNoPrefHeight)
        return false;
    height = result;
    return true;
}

void LLayoutEngine::RegisterNatives()
{
    // The base natives are registered first, then those of layouts. The two numbers are the fewest
    // and most arguments: "wp" takes one or two, "pp" exactly five.
    LScriptEngine::RegisterNatives();
    AddNative("sys", NativeSys, 1, 1);
    AddNative("pp", NativePp, 5, 5);
    AddNative("shown", NativeShown, 1, 1);
    AddNative("wp", NativeWp, 1, 2);
    AddNative("hp", NativeHp, 1, 2);
    AddNative("w", NativeRect<RectWidth>, 1, 1);
    AddNative("h", NativeRect<RectHeight>, 1, 1);
    AddNative("l", NativeRect<RectLeft>, 1, 1);
    AddNative("t", NativeRect<RectTop>, 1, 1);
    AddNative("r", NativeRect<RectRight>, 1, 1);
    AddNative("b", NativeRect<RectBottom>, 1, 1);
    AddNative("sqrt", NativeSqrt, 1, 1);
}

const LScriptInstr* LLayoutEngine::NativeSys(LScriptEngine& e, const LScriptInstr& in)
{
    return Layout(e).NativeReturn(in, LayoutSysMetric(Layout(e).NativeArg(in, 0)));
}

const LScriptInstr* LLayoutEngine::NativePp(LScriptEngine& e, const LScriptInstr& in)
{
    LLayoutEngine& layout = Layout(e);
    i32 index = layout.NativeArg(in, 0);
    // Arguments 1 to 4 are the left, top, right and bottom edges; the braces guarantee they are
    // read in that order. The script gets the index back as the value of the call.
    layout.mPanes.Place(index, CLRect{layout.NativeArg(in, 1), layout.NativeArg(in, 2),
                                      layout.NativeArg(in, 3), layout.NativeArg(in, 4)});
    return layout.NativeReturn(in, index);
}

const LScriptInstr* LLayoutEngine::NativeShown(LScriptEngine& e, const LScriptInstr& in)
{
    LLayoutEngine& layout = Layout(e);
    return layout.NativeReturn(in, layout.mPanes.Shown(layout.NativeArg(in, 0)));
}

const LScriptInstr* LLayoutEngine::NativeWp(LScriptEngine& e, const LScriptInstr& in)
{
    LLayoutEngine& layout = Layout(e);
    // A second argument left out is passed on as code 0, so wp(3) and wp(3, 0) ask for the same
    // width.
    return layout.NativeReturn(
        in, layout.mPanes.PrefWidth(layout.NativeArg(in, 0), layout.ArgOr0(in, 1)));
}

const LScriptInstr* LLayoutEngine::NativeHp(LScriptEngine& e, const LScriptInstr& in)
{
    LLayoutEngine& layout = Layout(e);
    return layout.NativeReturn(
        in, layout.mPanes.PrefHeight(layout.NativeArg(in, 0), layout.ArgOr0(in, 1)));
}

const LScriptInstr* LLayoutEngine::NativeSqrt(LScriptEngine& e, const LScriptInstr& in)
{
    return Layout(e).NativeReturn(in, ScriptSqrt(Layout(e).NativeArg(in, 0)));
}

// One body serves the six rectangle natives, which differ only in Read. An index without a
// rectangle gives 0 instead of stopping the script.
template <i32 (*Read)(const CLRect&)>
const LScriptInstr* LLayoutEngine::NativeRect(LScriptEngine& e, const LScriptInstr& in)
{
    LLayoutEngine& layout = Layout(e);
    const CLRect* rect = layout.mPanes.RectAt(layout.NativeArg(in, 0));
    return layout.NativeReturn(in, rect ? Read(*rect) : 0);
}
