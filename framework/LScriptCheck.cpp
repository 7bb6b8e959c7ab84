/*
 * Checks a layout script with a recursive-descent parser that builds nothing and stops at the
 * first problem. Check runs the statement loop, and Expr, Term and Primary descend into names,
 * calls, groups and repetitions. They share one token of lookahead: each method starts on its
 * first token and, on success, leaves mToken on the first token it did not use. A false return
 * means that Fail has filled in the problem, so callers only pass it up. A text body gets a
 * checker of its own that reports into the same problem.
 */
#include "framework/LScriptCheck.h"

#include "framework/LScriptLexer.h"
#include "framework/LScriptInterp.h"

#include "foundation/LScopedCount.h"
#include "foundation/StrHelpers.h"

namespace {

const char* const kLineBreakInParens =
    "a line break inside parentheses (a statement is one line; only text bodies span lines)";

class ScriptChecker {
public:
    ScriptChecker(const LStr& text, u32 firstLine, LScriptRole role)
        : mText(text), mStream(text), mLine(firstLine), mLineAt(0), mRole(role)
    {
    }

    bool Check(LScriptProblem& problem)
    {
        mProblem = &problem;
        if (!Next())
            return false;
        // Also the line reported for a size script that has no statement at all.
        u32 lastLine = mLine;
        bool lastIsLayoutRect = false;
        while (mToken.mKind != kScriptEnd) {
            if (mToken.mKind == ';') {
                if (!Next())
                    return false;
                continue;
            }
            // Taken before Expr, which moves mToken past the statement.
            lastLine = TokenLine();
            mStatementIsLayoutRect = false;
            if (!Expr(0))
                return false;
            lastIsLayoutRect = mStatementIsLayoutRect;
            // Name takes a body that directly follows a name, so one met here follows something
            // else, as in "5 #x#". It is tested before the general case to give the more precise
            // message.
            if (mToken.mKind == kScriptText)
                return Fail(TokenLine(), "a text body after a statement; '#' opens a text body "
                                         "(the language has no comments)");
            if (mToken.mKind != ';' && mToken.mKind != kScriptEnd)
                return Fail(TokenLine(), "more after the end of a statement: put each statement "
                                         "on a line of its own or end it with ';'");
        }
        if (mRole == LScriptRole::kSize && !lastIsLayoutRect)
            return Fail(lastLine, "a size script ends with pp(0, left, top, right, bottom)");
        return true;
    }

private:
    bool Fail(u32 line, const char* message)
    {
        mProblem->mLine = line;
        mProblem->mMessage = message;
        return false;
    }

    // The line of the current token's first byte.
    u32 TokenLine()
    {
        CountLinesTo(mToken.mStart);
        return mLine;
    }

    // Counts forward only: a position behind mLineAt leaves mLine unchanged. A line needed later,
    // such as that of an opening '(', must therefore be taken while its token is current. The byte
    // at position itself is not counted, so a line break belongs to the line it ends.
    void CountLinesTo(u64 position)
    {
        const char* text = mText.CStr();
        for (; mLineAt < position && mLineAt < mText.Length(); ++mLineAt)
            mLine += text[mLineAt] == '\n';
    }

    // A line break arrives as a ';' token, like a written ';'; only the byte in the source tells
    // them apart.
    bool IsLineBreak() const
    {
        return mToken.mKind == ';' && mToken.mStart < mText.Length() &&
               mText.CStr()[mToken.mStart] != ';';
    }

    // Every token is read here, so stray bytes and unclosed bodies are refused wherever they
    // stand, before the grammar looks at the token.
    bool Next()
    {
        ReadScriptToken(mStream.Stream(), mToken);
        ++mTokenCount;
        if (mToken.mStray != LScriptToken::kNoStray) {
            CountLinesTo(mToken.mStray);
            return Fail(mLine, "a character the language does not read (it would be skipped); "
                               "only names, numbers, % ( ) * + , - / ; = and text bodies");
        }
        if (mToken.mKind == kScriptText && !mToken.mClosed)
            return Fail(TokenLine(), "a text body opened with '#' has no closing '#'");
        return true;
    }

    bool Expr(u32 depth)
    {
        if (!Term(depth))
            return false;
        // Operands of a chain are read in this loop at the same depth, so "a+b+c" does not count
        // as nesting, however long it gets.
        while (mToken.mKind == '+' || mToken.mKind == '-') {
            if (!Next() || !Term(depth))
                return false;
        }
        return true;
    }

    bool Term(u32 depth)
    {
        if (!Primary(depth))
            return false;
        while (mToken.mKind == '*' || mToken.mKind == '/') {
            if (!Next() || !Primary(depth))
                return false;
        }
        return true;
    }

    bool Primary(u32 depth)
    {
        // Bounds the recursion: each '-' sign, group, name or '%' passes on depth + 1. A depth
        // equal to the limit is still accepted.
        if (depth > LScriptInterp::kMaxNesting)
            return Fail(TokenLine(), "expressions nest too deeply");
        switch (mToken.mKind) {
        case kScriptNumber:
            return Next();
        case '-':
            return Next() && Primary(depth + 1);
        case '(':
            return Group(depth + 1);
        case kScriptName:
            return Name(depth + 1);
        case '%':
            return Argument(depth + 1);
        case kScriptText:
            return Fail(TokenLine(), "a text body without a name before it; '#' opens a text "
                                     "body (the language has no comments)");
        case kScriptEnd:
            return Fail(TokenLine(), "a value is missing at the end of the text");
        case ';':
            // mParens is 0 directly inside a repetition body, where line breaks are separators, so
            // there a break after an operator is reported as a missing value instead.
            if (IsLineBreak() && mParens > 0)
                return Fail(TokenLine(), kLineBreakInParens);
            return Fail(TokenLine(), IsLineBreak() ? "a value is missing at the end of the line"
                                                   : "a value is missing before ';'");
        default:
            return Fail(TokenLine(), "a value is missing here");
        }
    }

    // Where a group or an argument list goes on: ',' ';' and ')' are handled by the caller.
    bool CheckInside(u32 openLine)
    {
        if (mToken.mKind == kScriptEnd)
            return Fail(openLine, "a '(' without its ')'");
        if (IsLineBreak())
            return Fail(TokenLine(), kLineBreakInParens);
        return true;
    }

    bool Group(u32 depth)
    {
        LScopedCount parens(mParens);
        u32 openLine = TokenLine();
        do {
            // CheckInside runs on both sides of Expr: before it, to catch a break or the end right
            // after '(' or a separator; after it, because a line break would otherwise pass below
            // as a ';' separator. An empty group "()" fails in Expr, as ')' is no value.
            if (!Next() || !CheckInside(openLine) || !Expr(depth) || !CheckInside(openLine))
                return false;
            if (mToken.mKind != ')' && mToken.mKind != ',' && mToken.mKind != ';')
                return Fail(TokenLine(), "expected ')'");
        } while (mToken.mKind != ')');
        return Next();
    }

    bool Name(u32 depth)
    {
        // Compared now because Next overwrites the token's text.
        bool isPp = StrEq(mToken.mText.CStr(), "pp");
        if (!Next())
            return false;
        if (mToken.mKind == kScriptText) {
            // A body cannot hold a '#', so bodies do not nest.
            ScriptChecker body(mToken.mText, TokenLine(), LScriptRole::kDeclarations);
            // The body starts again at depth 0 with no open parentheses, and as declarations, so
            // the rules for size scripts do not apply inside it.
            if (!body.Check(*mProblem))
                return false;
            return Next();
        }
        // Depth is 1 only for a name that is an operand of the statement's outermost expression. A
        // pp after '=', behind a '-' sign or inside parentheses comes at 2 or more and cannot
        // count as the closing layout rectangle.
        if (mToken.mKind == '(')
            return Call(depth, isPp && depth == 1, isPp);
        if (mToken.mKind == '=')
            return Next() && Expr(depth);
        return true;
    }

    bool Call(u32 depth, bool statementLevel, bool isPp)
    {
        LScopedCount parens(mParens);
        u32 openLine = TokenLine();
        if (!Next() || !CheckInside(openLine))
            return false;
        if (mToken.mKind == ')')
            return Next(); // f(): one argument 0
        bool firstIsZero = mToken.mKind == kScriptNumber && mToken.mNumber == 0;
        for (u32 index = 0;; ++index) {
            // Shows how many tokens the argument takes: for "0," Expr reads one token and the
            // count is before + 1; for "0+x," it reads three, so the argument is not the plain 0
            // although it starts with one.
            u32 before = mTokenCount;
            if (!CheckInside(openLine) || !Expr(depth) || !CheckInside(openLine))
                return false;
            if (index == 0) {
                // The first argument is the plain number 0 when it is that one token.
                firstIsZero = firstIsZero && mTokenCount == before + 1;
                // Holds for a pp at any depth, not just at statement level.
                if (isPp && mRole == LScriptRole::kSize && !firstIsZero)
                    return Fail(openLine, "a size script only measures: pp places a pane here");
            }
            if (mToken.mKind == ')')
                break;
            // This is a written ';', since CheckInside has already refused line breaks.
            if (mToken.mKind == ';')
                return Fail(TokenLine(), "';' inside an argument list drops the argument "
                                         "before it");
            if (mToken.mKind != ',')
                return Fail(TokenLine(), "expected ',' or ')' after an argument");
            if (!Next())
                return false;
        }
        if (statementLevel && firstIsZero)
            mStatementIsLayoutRect = true;
        return Next();
    }

    bool Argument(u32 depth)
    {
        if (!Next())
            return false;
        if (mToken.mKind == kScriptNumber)
            return Next();
        if (mToken.mKind != kScriptName)
            return Fail(TokenLine(), "'%' takes a number or a name after it");
        if (!Next())
            return false;
        if (mToken.mKind != '(')
            return true;
        // A repetition body: expressions separated by ',' ';' or line breaks.
        u32 outerParens = mParens;
        // Line breaks are allowed in the body even when the repetition itself stands inside
        // parentheses, so the count starts again at 0. A group opened within the body raises it to
        // 1 and forbids them again. The outer count is put back on failure too.
        mParens = 0;
        bool ok = Repetition(depth);
        mParens = outerParens;
        return ok;
    }

    bool Repetition(u32 depth)
    {
        u32 openLine = TokenLine();
        if (!Next())
            return false;
        // Separators may repeat, lead or trail, and an empty body is accepted, unlike in a group.
        while (mToken.mKind != ')') {
            if (mToken.mKind == kScriptEnd)
                return Fail(openLine, "a '(' without its ')'");
            if (mToken.mKind == ',' || mToken.mKind == ';') {
                if (!Next())
                    return false;
                continue;
            }
            if (!Expr(depth))
                return false;
            // The end of the text is let through so that the loop's first test reports it at the
            // line of the '('.
            if (mToken.mKind != ')' && mToken.mKind != ',' && mToken.mKind != ';' &&
                mToken.mKind != kScriptEnd)
                return Fail(TokenLine(), "expected ')'");
        }
        return Next();
    }

    LStr mText;
    LScriptTextStream mStream;
    LScriptToken mToken;
    u32 mLine;    // the line at mLineAt
    u64 mLineAt;  // position up to which lines are counted
    LScriptRole mRole;
    // Cleared before each statement and set by Call; Check reads it after the last one.
    bool mStatementIsLayoutRect = false;
    u32 mTokenCount = 0;
    u32 mParens = 0; // groups and argument lists open, within the innermost repetition body
    // The caller's, set on entry to Check and needed by Fail; written only when a check fails.
    LScriptProblem* mProblem = nullptr;
};

} // namespace

bool CheckLayoutScript(const LStr& text, LScriptRole role, LScriptProblem& problem)
{
    ScriptChecker checker(text, 1, role);
    return checker.Check(problem);
}
