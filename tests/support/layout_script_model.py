"""Random layout scripts and their values under the layout interpreter's rules, written
independently of the C++ interpreter: numbers that wrap as they are read, + - * / and unary
minus in 32 bits, division truncating toward zero, the rule for a zero divisor, parentheses
with separators inside, statements, variables and min/max.

usage: layout_script_model.py SEED COUNT [common]

Prints one line per script: its value, a blank, and the script's bytes in hexadecimal. With
"common" the scripts keep to the language that the compiled layout engine shares with the
interpreter: statements separated by ';' only and no separator after the last, ';' inside
parentheses, unary minus spaced from what follows, every assignment and every division in
parentheses and the divisor too (so the interpreter's rule for a zero divisor, which ends the
whole term, and the compiled engine's, which makes only the quotient 0, give the same value).
"""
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
COMMON = len(sys.argv) > 3 and sys.argv[3] == 'common'
NUMBERS = ['0', '0', '1', '2', '3', '7', '10', '255', '65536', '46341', '2147483647',
           '2147483648', '4294967295', '4294967296', '99999999999']
SEPARATORS = [';', '; ', ';\n'] if COMMON else [';', '\n', ', ', '\r\n', '; ']

def gen(depth):
    r = rng.random()
    if depth <= 0 or r < 0.25:
        return rng.choice(NUMBERS + ['a', 'b', 'c'])
    if r < 0.35:
        return ('- ' if COMMON else '-') + gen(depth - 1)
    if r < 0.45:
        inner = [gen(depth - 1) for _ in range(rng.randint(1, 3))]
        separators = ['; '] if COMMON else SEPARATORS[:3:2]
        return '(' + rng.choice(separators).join(inner) + ')'
    if r < 0.52:
        return rng.choice(['min', 'max']) + '(' + ', '.join(
            gen(depth - 1) for _ in range(rng.randint(1, 4))) + ')'
    if r < 0.58:
        assignment = rng.choice('abc') + ' = ' + gen(depth - 1)
        return '(' + assignment + ')' if COMMON else assignment
    left = gen(depth - 1)
    op = rng.choice('+-*//')
    right = gen(depth - 1)
    if COMMON and op == '/':
        return '(' + left + ' / (' + right + '))'
    return left + ' ' + op + ' ' + right

for _ in range(int(sys.argv[2])):
    script = rng.choice(SEPARATORS).join(gen(rng.randint(1, 6))
                                         for _ in range(rng.randint(1, 3)))
    if not COMMON and rng.random() < 0.2:
        script += rng.choice(SEPARATORS)
    print(Model(lex(script)).script(), script.encode().hex())
