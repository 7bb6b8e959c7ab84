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
// sets the globals (without a measuring context). The frame sets the layout rectangle, runs
// "PREF" or "LAYO" (or "PREFH" with a width, when the template defines it) and reads the
// rectangle back.
//
// The panes are read and placed as LLayoutPanes says (framework/LScriptNatives.h), as the
// interpreter's are: index i >= 1 names the i-th child pane of the frame, whose list the engine
// is made over; the measuring context is handed in with each run.

#include "framework/CLRect.h"
#include "framework/LScriptEngine.h"
#include "framework/LScriptNatives.h"
#include "framework/LStrListRes.h"

class LPane;
class LPort;
class LResSource;

class LLayoutEngine : public LScriptEngine {
public:
    // Over the frame's own child list (not owned; null: no panes). Looks STDLAYOUT up in
    // source (not owned), or in the global chain when it is null.
    explicit LLayoutEngine(const SSListOf<LPane>* panes, LResSource* source = nullptr)
        : mSource(source), mPanes(nullptr, panes)
    {
    }
    // Without panes.
    explicit LLayoutEngine(LResSource* source = nullptr) : LLayoutEngine(nullptr, source) {}

    // Compiles the library with the three scripts of a layout template and runs the top
    // level once; the compilation's error code.
    u32 Load(const LRefOf<LStrListHolder>& layout);
    u32 LoadScripts(const LStr& declarations, const LStr& size, const LStr& placement);

    // Stores the measuring context (not owned; null: a port that draws nowhere) and runs
    // "PREF" or "LAYO"; whether the call ran.
    bool RunPref(LPort* context = nullptr);
    bool RunLayout(LPort* context = nullptr);
    // The same with "PREFH" and the width: true when the call ran and gave a height above
    // -32768, which is then in height.
    bool RunPrefHeight(LPort* context, i32 width, i32& height);

    const CLRect& LayoutRect() const { return mPanes.LayoutRect(); }
    void SetLayoutRect(const CLRect& rect) { mPanes.SetLayoutRect(rect); }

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
    // A native's argument i, 0 when the call passed fewer.
    i32 ArgOr0(const LScriptInstr& in, u32 i) const
    {
        return i < u32(in.mOperand) ? NativeArg(in, i) : 0;
    }

    LResSource* mSource; // not owned; null: the global chain
    LLayoutPanes mPanes; // the layout rectangle all 0 at construction
};

// The source text that LLayoutEngine compiles: the library, the declarations, then
// PREF#( size ); and LAYO#( placement );. A line feed follows every piece, so that the tokens
// of two pieces cannot run together and a line comment ends with its piece; then a top-level
// piece that is not empty and whose last token is not ';' gets one (the top level would
// otherwise swallow the next piece's first token, and a second ';' would be an empty
// statement).
LStr JoinLayoutSource(const LStr& library, const LStr& declarations, const LStr& size,
                      const LStr& placement);
