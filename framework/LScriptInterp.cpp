/*
 * Evaluates script text directly while reading it: each Eval method returns the value of what it
 * consumed and leaves the first token it did not use in mToken, the one token of lookahead shared
 * by all of them. Run feeds a stream to RunLoop, which descends through expression, term and
 * primary; a call switches mReader to the function's text and enters RunLoop again. Variables,
 * arguments and saved frames live in stacks that Call restores on the way out. Once the token
 * budget is spent, NextToken reports only the end of the text, which unwinds every loop.
 */
#include "framework/LScriptInterp.h"

#include "foundation/LScopedCount.h"
#include "foundation/StrHelpers.h"
#include "foundation/WrapInt.h"
#include "framework/LScriptNatives.h"

#include <new>

namespace {

template <class T>
T* FindEntry(const SSListOf<T>& list, const char* name)
{
    // The first match wins, so in a list filled at the front the newest entry hides older ones of
    // the same name.
    for (T* e = list.Front(); e; e = SSListOf<T>::Next(e)) {
        if (StrEq(e->mName.CStr(), name))
            return e;
    }
    return nullptr;
}

template <class T>
bool CopyEntries(const SSListOf<T>& from, SSListOf<T>& to)
{
    // The target is emptied first, so from and to must be different lists. When memory runs out,
    // it keeps the entries copied so far.
    to.DeleteAll();
    for (const T* e = from.Front(); e; e = SSListOf<T>::Next(e)) {
        T* copy = new (std::nothrow) T(*e);
        if (!copy)
            return false;
        // Appending keeps the order, and with it which of two equal names is found first.
        to.PushBack(copy);
    }
    return true;
}

i32 NativeSqrt(LScriptInterp& interp)
{
    return ScriptSqrt(interp.Arg(0));
}

i32 NativeMin(LScriptInterp& interp)
{
    i32 n = interp.ArgCount();
    i32 best = n > 0 ? interp.Arg(0) : 0;
    for (i32 i = 1; i < n; ++i)
        best = interp.Arg(i) < best ? interp.Arg(i) : best;
    return best;
}

i32 NativeMax(LScriptInterp& interp)
{
    i32 n = interp.ArgCount();
    i32 best = n > 0 ? interp.Arg(0) : 0;
    for (i32 i = 1; i < n; ++i)
        best = interp.Arg(i) > best ? interp.Arg(i) : best;
    return best;
}

} // namespace

bool CopyScriptVars(const LScriptVarList& from, LScriptVarList& to)
{
    return CopyEntries(from, to);
}

bool CopyScriptTexts(const LScriptTextList& from, LScriptTextList& to)
{
    return CopyEntries(from, to);
}

LScriptInterp::LScriptInterp()
{
    AddNative("sqrt", NativeSqrt);
    AddNative("min", NativeMin);
    AddNative("max", NativeMax);
}

LScriptInterp::~LScriptInterp()
{
    mNatives.DeleteAll();
    mVars.DeleteAll();
    mTexts.DeleteAll();
}

void LScriptInterp::AddNative(const char* name, LScriptNativeProc function)
{
    // Registering a name again swaps the function in place, so the list holds one entry for each
    // name.
    if (LScriptNativeFn* existing = FindEntry(mNatives, name)) {
        existing->mFunction = function;
        return;
    }
    if (auto* entry = new (std::nothrow) LScriptNativeFn(LStr(name), function))
        mNatives.PushFront(entry);
}

i32 LScriptInterp::SetVar(const char* name, i32 value)
{
    // Writes to the current frame: a variable that a native sets this way during its call is gone
    // when the call returns.
    Assign(name, value);
    return value;
}

i32 LScriptInterp::GetVar(const char* name) const
{
    return ReadVar(name);
}

i32 LScriptInterp::Arg(i32 i) const
{
    if (i < 0 || i >= mArgCount)
        return 0;
    // mArgBase is the position just past the current call's last argument. With two outer
    // arguments below a call of three, the base is 5 and argument 0 lies at slot 2. Arguments
    // being pushed for a further call lie above the base and do not disturb this.
    return mArgStack[u32(mArgBase - mArgCount + i)];
}

i32 LScriptInterp::Run(LByteStream* reader)
{
    if (!reader)
        return 0;
    LByteStream* outer = mReader;
    // Only the outermost run resets the limits. A run started by a native shares the budget and
    // nesting of the script that called it, so nesting runs cannot gain extra steps.
    if (!outer) {
        mStepsLeft = kStepBudget;
        mNesting = 0;
        mSpent = false;
    }
    mReader = reader;
    i32 value = RunLoop();
    mReader = outer;
    return mSpent ? 0 : value;
}

i32 LScriptInterp::RunScript(const LStr& text)
{
    LScriptTextStream stream(text);
    return Run(&stream.Stream());
}

void LScriptInterp::LoadTables(const LScriptVarList& vars, const LScriptTextList& texts)
{
    CopyScriptVars(vars, mVars);
    CopyScriptTexts(texts, mTexts);
    // Loaded variables count as belonging to no frame: they can be read, but an assignment puts a
    // new entry in front instead of changing them. Call this outside script calls, since a
    // returning call restores a local count taken from the old list.
    mLocalCount = 0;
}

void LScriptInterp::NextToken()
{
    // One step is one token. The flag stays set until the next outermost Run.
    if (!mSpent && mStepsLeft == 0)
        mSpent = true;
    if (mSpent || !mReader) {
        mToken.mKind = kScriptEnd;
        return;
    }
    --mStepsLeft;
    ReadScriptToken(*mReader, mToken);
}

// Statements until the end of the text: each one is an expression, and the token that ended
// it is dropped, whatever it is.
i32 LScriptInterp::RunLoop()
{
    i32 value = 0;
    NextToken();
    while (mToken.mKind != kScriptEnd) {
        // A token that cannot start a value gives 0 and is dropped below, so the loop moves on. In
        // "1 2 3" the 2 ends the first statement and is dropped, and the result is 3.
        value = EvalExpr();
        NextToken();
    }
    return value;
}

i32 LScriptInterp::EvalExpr()
{
    i32 value = EvalTerm();
    while (mToken.mKind == '+' || mToken.mKind == '-') {
        // Saved before NextToken overwrites the operator. Operands group from the left: 10 - 4 - 3
        // is 3.
        bool add = mToken.mKind == '+';
        NextToken();
        i32 term = EvalTerm();
        value = add ? WrapAdd(value, term) : WrapSub(value, term);
    }
    return value;
}

// A division by zero makes the whole term 0 and ends it at the divisor; only a following + or
// - carries the expression on.
i32 LScriptInterp::EvalTerm()
{
    i32 value = EvalPrimary();
    while (mToken.mKind == '*' || mToken.mKind == '/') {
        bool multiply = mToken.mKind == '*';
        NextToken();
        i32 factor = EvalPrimary();
        if (multiply) {
            value = WrapMul(value, factor);
        } else if (factor == 0) {
            // 8/0+3 gives 3, because EvalExpr goes on at the '+'; in 8/0*2 the '*' is left over
            // and ends the expression.
            return 0;
        } else {
            value = WrapDiv(value, factor);
        }
    }
    return value;
}

i32 LScriptInterp::EvalPrimary()
{
    LScopedCount nesting(mNesting);
    // Groups, minus signs and called bodies all recurse through here, so this bounds the native
    // stack. The token stays unread for the enclosing loop to drop.
    if (mNesting > kMaxNesting)
        return 0;
    switch (mToken.mKind) {
    case kScriptNumber: {
        i32 value = mToken.mNumber;
        NextToken();
        return value;
    }
    case '-':
        NextToken();
        // Negates one primary only, so the minus binds tighter than '*' and '/'.
        return WrapNeg(EvalPrimary());
    case '(':
        return EvalGroup();
    case kScriptName:
        return EvalName();
    case '%':
        return EvalArgument();
    default:
        return 0; // cannot start a value; left for the caller
    }
}

// ( expression { other token, expression } ): the last expression's value.
i32 LScriptInterp::EvalGroup()
{
    i32 value = 0;
    do {
        // The first pass drops the '(', later ones the token that ended the previous expression.
        // An empty group gives 0.
        NextToken();
        value = EvalExpr();
    } while (mToken.mKind != ')' && mToken.mKind != kScriptEnd);
    if (mToken.mKind == ')')
        NextToken();
    return value;
}

// A name and the token after it: a definition, a call, an assignment or a variable read.
i32 LScriptInterp::EvalName()
{
    // Copied because the next token overwrites mToken.mText.
    LStr name = mToken.mText;
    NextToken();
    switch (mToken.mKind) {
    case kScriptText:
        Define(name, mToken.mText);
        NextToken();
        return 0;
    case '(':
        return Call(name);
    case '=': {
        NextToken();
        // Takes the whole expression on the right, even inside a term: 2*a=3+4 sets a to 7 and
        // gives 14. After a spent budget the value is cut short and is not stored.
        i32 value = EvalExpr();
        if (!mSpent)
            Assign(name.CStr(), value);
        return value;
    }
    default:
        return ReadVar(name.CStr());
    }
}

// %n, %name and the repetition %name( ... ).
i32 LScriptInterp::EvalArgument()
{
    NextToken();
    if (mToken.mKind == kScriptNumber) {
        i32 n = mToken.mNumber;
        NextToken();
        return Arg(n);
    }
    if (mToken.mKind != kScriptName)
        return 0;
    LStr name = mToken.mText;
    NextToken();
    if (mToken.mKind == '(') {
        Repeat(name);
        return 0;
    }
    // The variable's value is the index, counted from 0; one outside the arguments gives 0.
    return Arg(ReadVar(name.CStr()));
}

i32 LScriptInterp::Call(const LStr& name)
{
    // The arguments: a ',' pushes the value so far, the ')' (or the end) pushes the last one,
    // so every call passes at least one. Another token after an argument is skipped and the
    // next expression replaces the pending value.
    i32 pending = 0;
    i32 pushed = 0;
    for (;;) {
        if (mToken.mKind == ',')
            PushArg(pending, pushed);
        else if (mToken.mKind == ')' || mToken.mKind == kScriptEnd)
            break;
        NextToken();
        pending = EvalExpr();
    }
    // Each value is pushed only after its expression is finished, when inner calls have removed
    // their own arguments, so this call's arguments lie side by side.
    PushArg(pending, pushed);

    i32 value = 0;
    SavedFrame saved{mLocalCount, mArgCount, mArgBase, mReader};
    // A call refused here gives 0 without running, though its arguments were evaluated.
    if (!mSpent && mCallStack.Count() < kMaxCallDepth && mCallStack.AppendOne(saved)) {
        mLocalCount = 0;
        mArgCount = pushed;
        mArgBase = i32(mArgStack.Count());
        // A script definition hides a native of the same name; an unknown name gives 0.
        if (LScriptValueStr* text = FindEntry(mTexts, name.CStr())) {
            LScriptTextStream body(text->mBody);
            mReader = &body.Stream();
            value = RunLoop();
        } else if (LScriptNativeFn* native = FindEntry(mNatives, name.CStr())) {
            value = native->mFunction(*this);
        }
        // Assign puts new variables at the front, so this frame's locals are exactly the first
        // mLocalCount entries.
        for (i32 i = 0; i < mLocalCount; ++i)
            delete mVars.PopFront();
        mCallStack.Remove(mCallStack.Count() - 1, 1);
        mLocalCount = saved.mLocalCount;
        mArgCount = saved.mArgCount;
        mArgBase = saved.mArgBase;
        mReader = saved.mReader;
    }
    // Reads past the ')' only now, with the caller's reader back in place, because the body used
    // mToken too.
    NextToken();
    mArgStack.Remove(mArgStack.Count() - u32(pushed), u32(pushed));
    return value;
}

// %name( body ): runs the body, then counts name up in the current frame, until it reaches
// the current call's argument count. The body always runs once.
void LScriptInterp::Repeat(const LStr& name)
{
    // The '(' is the current token, so this is where the body begins.
    u64 start = mReader ? mReader->Position() : 0;
    for (;;) {
        do {
            NextToken();
            EvalExpr();
        } while (mToken.mKind != ')' && mToken.mKind != kScriptEnd);
        if (mToken.mKind == ')')
            NextToken();
        if (mSpent)
            return;
        // Read afresh each time, so the body may move the counter itself. In a call with arguments
        // 4, 5, 6 and i unset, %i( s = s + %i ) runs for i = 0, 1, 2 and stops at 3.
        i32 next = WrapAdd(ReadVar(name.CStr()), 1);
        Assign(name.CStr(), next);
        if (next >= mArgCount || !mReader)
            return;
        // Also discards the token read after the ')'; the next pass starts again with the body's
        // first token.
        mReader->Seek(start);
    }
}

// Out of memory for the argument stack ends the run.
void LScriptInterp::PushArg(i32 value, i32& pushed)
{
    if (mArgStack.AppendOne(value))
        ++pushed;
    else
        mSpent = true;
}

void LScriptInterp::Define(const LStr& name, const LStr& body)
{
    // Definitions belong to no frame: one made inside a call remains after it returns.
    if (LScriptValueStr* existing = FindEntry(mTexts, name.CStr())) {
        existing->mBody = body;
        return;
    }
    if (auto* entry = new (std::nothrow) LScriptValueStr(name, body))
        mTexts.PushFront(entry);
}

i32 LScriptInterp::ReadVar(const char* name) const
{
    // Searches all frames, newest first, so a function sees its callers' variables.
    const LScriptValueInt* var = FindEntry(mVars, name);
    return var ? var->mValue : 0;
}

void LScriptInterp::Assign(const char* name, i32 value)
{
    LScriptValueInt* var = mVars.Front();
    // Looks only at the current frame. With x = 1 in the caller, x = x + 1 in a function reads 1
    // and creates a local 2; the caller's x stays 1.
    for (i32 i = 0; var && i < mLocalCount; ++i, var = LScriptVarList::Next(var)) {
        if (StrEq(var->mName.CStr(), name)) {
            var->mValue = value;
            return;
        }
    }
    if (auto* entry = new (std::nothrow) LScriptValueInt(LStr(name), value)) {
        mVars.PushFront(entry);
        // Counted only when the entry exists, since Call deletes this many from the front.
        ++mLocalCount;
    }
}
