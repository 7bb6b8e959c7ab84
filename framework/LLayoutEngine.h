#pragma once

// The compiled layout engine of a frame: the script engine with the natives that measure and
// place the frame's panes, the same natives as the layout interpreter's (LLayoutInterp):
//
//   sys(k)              16 (the scroll-bar width) for k = 0 to 3, else 0
//   pp(i, l, t, r, b)   sets the layout rectangle (i = 0) or pane i's rectangle; value i
//   shown(i)            1 when pane i is shown; shown(0) is 1
//   wp(i[, q]), hp(i[, q])  pane i's preferred width or height for the size query q (a
//                       missing q is 0); wp(0) and hp(0) the layout rectangle's width and height
//   w(i), h(i), l(i), t(i), r(i), b(i)  a side or a size of pane i's or the layout rectangle
//   sqrt(x)             as the interpreter's
//
// Loading compiles the shared library of this engine (string 1 of the 'TLYO' resource
// "STDLAYOUT") with a layout template: its declarations at the top level, its size script as
// the function "PREF" and its placement script as "LAYO"; then the top level runs once and
// sets the globals. The frame sets the layout rectangle, runs "PREF" or "LAYO" (or "PREFH"
// with a width, through Call) and reads the rectangle back.
//
// Index i >= 1 names the i-th child pane of the frame. Frames do not hand their pane list
// (and measuring context) in yet, and no frame selects this engine (that is layout mode 1 of
// a frame), so every index >= 1 is a missing pane: it reads 0 and pp places nothing. The
// natives marked "pane" are where the panes will be read.

#include "framework/CLRect.h"
#include "framework/LScriptEngine.h"
#include "framework/LStrListRes.h"

class LResSource;

class LLayoutEngine : public LScriptEngine {
public:
    // Looks STDLAYOUT up in source (not owned), or in the global chain when it is null.
    explicit LLayoutEngine(LResSource* source = nullptr) : mSource(source) {}

    // Compiles the library with the three scripts of a layout template and runs the top
    // level once; the compilation's error code.
    u32 Load(const LRefOf<LStrListHolder>& layout);
    u32 LoadScripts(const LStr& declarations, const LStr& size, const LStr& placement);

    // Runs "PREF" or "LAYO"; whether the call ran.
    bool RunPref();
    bool RunLayout();

    const CLRect& LayoutRect() const { return mLayoutRect; }
    void SetLayoutRect(const CLRect& rect) { mLayoutRect = rect; }

protected:
    void RegisterNatives() override;

private:
    static const LScriptInstr* NativeSys(LScriptEngine& e, const LScriptInstr& in);
    static const LScriptInstr* NativePp(LScriptEngine& e, const LScriptInstr& in);
    static const LScriptInstr* NativeShown(LScriptEngine& e, const LScriptInstr& in);
    static const LScriptInstr* NativeWp(LScriptEngine& e, const LScriptInstr& in);
    static const LScriptInstr* NativeHp(LScriptEngine& e, const LScriptInstr& in);
    static const LScriptInstr* NativeSqrt(LScriptEngine& e, const LScriptInstr& in);
    template <i32 (*Read)(const CLRect&)>
    static const LScriptInstr* NativeRect(LScriptEngine& e, const LScriptInstr& in);

    LResSource* mSource; // not owned; null: the global chain
    CLRect mLayoutRect;  // all 0 at construction
};

// The source text that LLayoutEngine compiles: the library, the declarations, then
// PREF#( size ); and LAYO#( placement );. A line feed follows every piece, so that the tokens
// of two pieces cannot run together and a line comment ends with its piece; then a top-level
// piece that is not empty and whose last token is not ';' gets one (the top level would
// otherwise swallow the next piece's first token, and a second ';' would be an empty
// statement).
LStr JoinLayoutSource(const LStr& library, const LStr& declarations, const LStr& size,
                      const LStr& placement);
