// Random scripts evaluated by the interpreter and by a small evaluator of the same arithmetic
// written independently in Python (run as a child process): numbers that wrap as they are
// read, + - * / and unary minus in 32 bits, division truncating toward zero, the rule for a
// zero divisor, parentheses with separators inside, statements, variables and min/max.
// The generator and its seed are fixed; a failure prints the seed and the script.

#include "framework/LScriptInterp.h"
#include "platform/PlatformChildProcess.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr u32 kSeed = 20240607;
constexpr u32 kScripts = 3000;

// Prints one line per script: its value, a blank, and the script's bytes in hexadecimal.
const char* const kModel = R"PY(
import random, sys

def wrap(v):
    return (v + 2**31) % 2**32 - 2**31

def lex(s):
    toks, i = [], 0
    while i < len(s):
        c = s[i]
        if c in '%()*+,-/;=':
            toks.append((c, None)); i += 1
        elif c in '\r\n':
            toks.append((';', None)); i += 1
        elif c.isdigit():
            j = i
            while j < len(s) and s[j].isdigit():
                j += 1
            toks.append(('num', wrap(int(s[i:j]) % 2**32))); i = j
        elif c.isalpha() or c == '_':
            j = i
            while j < len(s) and (s[j].isalnum() or s[j] == '_'):
                j += 1
            toks.append(('name', s[i:j])); i = j
        else:
            i += 1
    return toks

class Model:
    def __init__(self, toks):
        self.t, self.i, self.vars = toks, 0, {}
    def cur(self):
        return self.t[self.i][0] if self.i < len(self.t) else 'end'
    def adv(self):
        self.i += 1
    def script(self):
        v = 0
        while self.cur() != 'end':
            v = self.expr()
            self.adv()
        return v
    def expr(self):
        v = self.term()
        while self.cur() in '+-' and self.cur() != 'end':
            op = self.cur(); self.adv()
            t = self.term()
            v = wrap(v + t if op == '+' else v - t)
        return v
    def term(self):
        v = self.prim()
        while self.cur() in ('*', '/'):
            op = self.cur(); self.adv()
            p = self.prim()
            if op == '*':
                v = wrap(v * p)
            elif p == 0:
                return 0
            else:
                q = abs(v) // abs(p)
                v = wrap(q if (v < 0) == (p < 0) else -q)
        return v
    def prim(self):
        k = self.cur()
        if k == 'num':
            v = self.t[self.i][1]; self.adv(); return v
        if k == '-':
            self.adv(); return wrap(-self.prim())
        if k == '(':
            v = 0
            while True:
                self.adv(); v = self.expr()
                if self.cur() in (')', 'end'):
                    break
            if self.cur() == ')':
                self.adv()
            return v
        if k == 'name':
            name = self.t[self.i][1]; self.adv()
            if self.cur() == '=':
                self.adv(); v = self.expr(); self.vars[name] = v; return v
            if self.cur() == '(':
                return self.call(name)
            return self.vars.get(name, 0)
        return 0
    def call(self, name):
        args, pending = [], 0
        while True:
            if self.cur() == ',':
                args.append(pending)
            elif self.cur() in (')', 'end'):
                break
            self.adv(); pending = self.expr()
        args.append(pending)
        self.adv()
        return min(args) if name == 'min' else max(args) if name == 'max' else 0

rng = random.Random(int(sys.argv[1]))
NUMBERS = ['0', '0', '1', '2', '3', '7', '10', '255', '65536', '46341', '2147483647',
           '2147483648', '4294967295', '4294967296', '99999999999']
SEPARATORS = [';', '\n', ', ', '\r\n', '; ']

def gen(depth):
    r = rng.random()
    if depth <= 0 or r < 0.25:
        return rng.choice(NUMBERS + ['a', 'b', 'c'])
    if r < 0.35:
        return '-' + gen(depth - 1)
    if r < 0.45:
        inner = [gen(depth - 1) for _ in range(rng.randint(1, 3))]
        return '(' + rng.choice(SEPARATORS[:3:2]).join(inner) + ')'
    if r < 0.52:
        return rng.choice(['min', 'max']) + '(' + ', '.join(
            gen(depth - 1) for _ in range(rng.randint(1, 4))) + ')'
    if r < 0.58:
        return rng.choice('abc') + ' = ' + gen(depth - 1)
    return gen(depth - 1) + ' ' + rng.choice('+-*//') + ' ' + gen(depth - 1)

for _ in range(int(sys.argv[2])):
    script = rng.choice(SEPARATORS).join(gen(rng.randint(1, 6))
                                         for _ in range(rng.randint(1, 3)))
    if rng.random() < 0.2:
        script += rng.choice(SEPARATORS)
    print(Model(lex(script)).script(), script.encode().hex())
)PY";

std::string FromHex(const std::string& hex)
{
    std::string out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        out += char(std::stoi(hex.substr(i, 2), nullptr, 16));
    return out;
}

TEST(LScriptDifferentialTest, RandomScriptsAgreeWithAnIndependentEvaluator)
{
    PlatformChildProcess model;
    ASSERT_TRUE(model.Start({"python3", "-c", kModel, std::to_string(kSeed),
                             std::to_string(kScripts)}));
    u32 count = 0;
    std::string line;
    while (model.ReadLine(line, 30000)) {
        size_t blank = line.find(' ');
        ASSERT_NE(blank, std::string::npos) << line;
        i32 expected = i32(std::stol(line.substr(0, blank)));
        std::string script = FromHex(line.substr(blank + 1));
        LScriptInterp interp;
        i32 value = interp.RunScript(LStr(script.data(), u32(script.size())));
        ASSERT_EQ(value, expected) << "seed " << kSeed << ", script " << count << ": "
                                   << testing::PrintToString(script);
        ++count;
    }
    EXPECT_EQ(model.Wait(), 0);
    EXPECT_EQ(count, kScripts) << "seed " << kSeed;
}

} // namespace
