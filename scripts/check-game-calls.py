#!/usr/bin/env python3
"""Checks that every named call of the translated game agrees with its callee.

For each function defined in game/ (GAME_FUNC and its siblings) it reads
which argument words and float registers the body reads (through the file's
own Frame helpers too) and which result it sets; for each call through the
call forms (call<name>, call_f, call_d, call_u64, free or through a Frame)
it reads the arguments passed and how the result is taken, and reports:
  - a call passing fewer argument words than its callee reads;
  - an integer (or nothing) where the callee reads a float register
    (f12/f14 carry only leading float arguments), or a float where it reads
    the leading word as an integer;
  - call_f/call_d of a callee that sets only an integer result, and an
    integer result used from a callee that sets only a float one.
A register the callee reads that its callers leave as they had it is
marked in scripts/call-marks.txt (callee, register, why): those reads are
not asked of the callers.

Usage: check-game-calls.py [GAME_DIR] [--marks FILE]   exit 1 on a finding.
"""
import os
import re
import sys

args = [a for a in sys.argv[1:]]
marks_path = None
if '--marks' in args:
    i = args.index('--marks')
    marks_path = args[i + 1]
    del args[i:i + 2]
here = os.path.dirname(os.path.abspath(__file__))
game_dir = args[0] if args else os.path.join(here, '..', 'game')
if marks_path is None:
    marks_path = os.path.join(here, 'call-marks.txt')

# ---------------------------------------------------------------------------
# Reading the sources

def strip_comments_and_strings(src):
    """Blanks comments and literals, keeping offsets and newlines."""
    out = list(src)
    i, n = 0, len(src)

    def blank(a, b):
        for k in range(a, b):
            if out[k] != '\n':
                out[k] = ' '

    while i < n:
        c = src[i]
        if c == '/' and i + 1 < n and src[i + 1] == '/':
            j = src.find('\n', i)
            j = n if j < 0 else j
            blank(i, j)
            i = j
        elif c == '/' and i + 1 < n and src[i + 1] == '*':
            j = src.find('*/', i + 2)
            j = n if j < 0 else j + 2
            blank(i, j)
            i = j
        elif c == 'R' and src.startswith('R"', i) and (i == 0 or not (src[i - 1].isalnum() or src[i - 1] == '_')):
            k = src.find('(', i + 2)
            delim = src[i + 2:k]
            j = src.find(')' + delim + '"', k)
            j = n if j < 0 else j + len(delim) + 2
            blank(i + 1, j)
            i = j
        elif c == '"' or (c == "'" and not (i > 0 and src[i - 1].isalnum() and i + 1 < n and src[i + 1].isalnum())):
            j = i + 1
            while j < n and src[j] != c and src[j] != '\n':
                j += 2 if src[j] == '\\' else 1
            j = min(n, j + 1)
            blank(i + 1, j - 1)
            i = j
        else:
            i += 1
    return ''.join(out)


def matching(text, i, open_c='(', close_c=')'):
    """Index just past the bracket that closes the one at i."""
    depth = 0
    for k in range(i, len(text)):
        c = text[k]
        if c == open_c:
            depth += 1
        elif c == close_c:
            depth -= 1
            if depth == 0:
                return k + 1
    return len(text)


def split_args(text):
    """Top-level comma split of an argument list (without its parentheses)."""
    parts, depth, cur = [], 0, []
    for c in text:
        if c in '([{':
            depth += 1
        elif c in ')]}':
            depth -= 1
        if c == ',' and depth == 0:
            parts.append(''.join(cur).strip())
            cur = []
        else:
            cur.append(c)
    last = ''.join(cur).strip()
    if last or parts:
        parts.append(last)
    return parts


def line_of(text, i):
    return text.count('\n', 0, i) + 1


DEF_RE = re.compile(
    r'^(?:GAME_FUNC\((0x[0-9A-Fa-f]+),\s*0x[0-9A-Fa-f]+,\s*(\w+)\)'
    r'|GAME_FUNC_SAME\((0x[0-9A-Fa-f]+),\s*0x[0-9A-Fa-f]+,\s*(\w+),\s*(\w+)\)'
    r'|GAME_NAMED_FUNC\((\w+),\s*0x[0-9A-Fa-f]+,\s*0x[0-9A-Fa-f]+\)'
    r'|GAME_ENTRY\((\w+),\s*0x[0-9A-Fa-f]+\)'
    r'|GAME_ROUTINE\((\w+)\)'
    r'|GAME_ALIAS\((\w+),\s*(\w+)\))', re.M)
# A helper of a file that works on the caller's frame: `T name(const Frame& f, ...) {`
HELPER_RE = re.compile(r'(?:^|\n)[ \t]*(?:template\s*<[^>]*>\s*)?(?:[\w:<>,*& ]+?)\b(\w+)\s*\(\s*(?:const\s+)?(?:game::)?Frame\s*&\s*(\w+)[^;{]*?\)\s*(?:const\s*)?\{')
READ_RE = re.compile(r'\b(\w+)\.arg_(u32|s32|word_f|f|d|u64)\(\s*(\d+)\s*\)')
FREE_READ_RE = re.compile(r'\b(?:game::)?arg_(u32|s32|word_f|f|d|u64)\(\s*rdram\s*,\s*ctx\s*,\s*(\d+)\s*\)|\bzadove_arg(_f)?\(\s*rdram\s*,\s*ctx\s*,\s*(\d+)\s*\)')
RET_RE = re.compile(r'\.ret(_f|_d|_u64)?\(|\bgame::ret(_f|_d|_u64)?\(\s*ctx')
CALL_RE = re.compile(r'(?<![\w])((?:[\w]+\s*\.\s*)?(?:game::)?)call(_f|_d|_u64)?<\s*(\w+)\s*>\s*\(')
IDENT_CALL_RE = re.compile(r'(?<![\w.:>])(\w+)\s*\(')


class Body:
    def __init__(self, path, text, start, end, frame):
        self.path, self.text, self.start, self.end, self.frame = path, text, start, end, frame
        self.words = set()      # argument words read as integers
        self.fwords = set()     # argument words read as floats (arg_word_f)
        self.fregs = {}         # float register index k (f12 + 2k) -> 'f' or 'd'
        self.results = set()    # 'i', 'f', 'd', 'u64'
        self.helpers = set()    # helper names called with the frame


def body_scan(b):
    t = b.text[b.start:b.end]
    for m in READ_RE.finditer(t):
        if m.group(1) not in (b.frame, 'f', 'frame', 'fr'):
            continue
        kind, n = m.group(2), int(m.group(3))
        if kind in ('u32', 's32'):
            b.words.add(n)
        elif kind == 'word_f':
            b.fwords.add(n)
        elif kind == 'u64':
            b.words.update((n, n + 1))
        else:
            b.fregs[n] = kind
    for m in FREE_READ_RE.finditer(t):
        if m.group(1):
            kind, n = m.group(1), int(m.group(2))
            if kind in ('u32', 's32'):
                b.words.add(n)
            elif kind == 'word_f':
                b.fwords.add(n)
            elif kind == 'u64':
                b.words.update((n, n + 1))
            else:
                b.fregs[n] = kind
        else:
            (b.fwords if m.group(3) else b.words).add(int(m.group(4)))
    for m in RET_RE.finditer(t):
        k = m.group(1) or m.group(2)
        b.results.add({None: 'i', '_f': 'f', '_d': 'd', '_u64': 'u64'}[k])
    for m in IDENT_CALL_RE.finditer(t):
        rest = t[m.end():m.end() + 40].lstrip()
        if re.match(r'(?:' + re.escape(b.frame) + r'|f|frame)\b\s*[,)]', rest):
            b.helpers.add(m.group(1))


files = []
for dp, dn, fn in os.walk(game_dir):
    for f in fn:
        if f.endswith(('.cpp', '.h', '.inc')):
            files.append(os.path.join(dp, f))
files.sort()

functions = {}   # name -> Body (or ('same', target))
same = {}        # name -> target
helpers = {}     # (path or None, name) -> [Body]
texts = {}
for path in files:
    raw = open(path, encoding='utf-8', errors='replace').read()
    text = strip_comments_and_strings(raw)
    texts[path] = text
    for m in DEF_RE.finditer(text):
        if m.group(4):
            same[m.group(4)] = m.group(5)
            continue
        if m.group(9):
            same[m.group(9)] = m.group(10)
            continue
        name = m.group(2) or m.group(6) or m.group(7) or m.group(8)
        brace = text.find('{', m.end())
        semi = text.find(';', m.end())
        if brace < 0 or (0 <= semi < brace and text[m.end():semi].strip() == ''):
            continue
        end = matching(text, brace, '{', '}')
        b = Body(path, text, brace, end, 'f')
        fm = re.search(r'\bFrame\s+(\w+)\s*\(\s*rdram\s*,\s*ctx\s*\)', text[brace:end])
        if fm:
            b.frame = fm.group(1)
        body_scan(b)
        functions[name] = b
    for m in HELPER_RE.finditer(text):
        name, frame = m.group(1), m.group(2)
        if name in ('if', 'for', 'while', 'switch', 'return'):
            continue
        brace = m.end() - 1
        end = matching(text, brace, '{', '}')
        b = Body(path, text, brace, end, frame)
        body_scan(b)
        helpers.setdefault(name, []).append(b)


def helper_bodies(name, path):
    found = helpers.get(name, [])
    own = [h for h in found if h.path == path]
    if own:
        return own
    return [h for h in found if h.path.endswith('.h')]


def closure(b, seen=None):
    """Reads and results of a body with the frame helpers it calls."""
    if seen is None:
        seen = set()
    words, fwords, fregs, results = set(b.words), set(b.fwords), dict(b.fregs), set(b.results)
    for h in b.helpers:
        for hb in helper_bodies(h, b.path):
            if id(hb) in seen:
                continue
            seen.add(id(hb))
            w, fw, fr, r = closure(hb, seen)
            words |= w
            fwords |= fw
            fregs.update(fr)
            results |= r
    return words, fwords, fregs, results


# ---------------------------------------------------------------------------
# Marks: registers a callee reads that its callers leave as they had them.

REG_WORD = {'a0': 0, 'a1': 1, 'a2': 2, 'a3': 3, 'r4': 0, 'r5': 1, 'r6': 2, 'r7': 3}
marks = {}
if os.path.exists(marks_path):
    for ln, line in enumerate(open(marks_path), 1):
        line = line.split('#', 1)[0].strip()
        if not line:
            continue
        parts = line.split(None, 2)
        if len(parts) < 3:
            sys.exit(f'{marks_path}:{ln}: write "callee register why"')
        callee, reg = parts[0], parts[1]
        m = re.fullmatch(r'(?:a[0-3]|r[4-7]|word(\d+)|f1[24])', reg)
        if not m:
            sys.exit(f'{marks_path}:{ln}: unknown register {reg}')
        if callee not in functions and callee not in same:
            sys.exit(f'{marks_path}:{ln}: no game function {callee}')
        marks.setdefault(callee, set()).add(reg)


def marked(callee, word=None, freg=None):
    ms = marks.get(callee, set())
    if word is not None:
        names = {f'word{word}'} | {r for r, w in REG_WORD.items() if w == word}
        return bool(ms & names)
    return f'f{12 + 2 * freg}' in ms


# ---------------------------------------------------------------------------
# What a caller passes

FLOAT_LIT = re.compile(r'^-?\s*(\d+\.\d*|\.\d+|\d+\.?\d*e[-+]?\d+)[fF]?$|^-?\s*\d+[fF]$')
INT_LIT = re.compile(r'^-?\s*(0x[0-9A-Fa-f]+|\d+)[uUlL]*$')
CAST = re.compile(r'^static_cast<\s*([\w:\s]+?)\s*>\s*\(')
FLOAT_TYPES = {'float', 'double', 'f32', 'f64'}
DECL_RE = re.compile(r'\b((?:const\s+)?(?:float|double|u?int(?:8|16|32|64)_t|int|unsigned|bool|gpr|auto|size_t))\s+((?:\w+\s*(?:=[^,;]*(?:\([^;]*?\))?[^,;]*)?,\s*)*\w+\s*(?:=[^;]*)?);')
FIELD_DECL = re.compile(r'\b(Field|Global|ArrayField|GlobalArray)<\s*([\w:]+)[^>]*>\s+([^;]+);')

field_kinds = {}   # field name -> 'f' or 'i' (ambiguous names dropped)
for path in files:
    if '/records/' not in path:
        continue
    for m in FIELD_DECL.finditer(texts[path]):
        kind = 'f' if m.group(2) in FLOAT_TYPES else 'i'
        for nm in re.findall(r'(\w+)\s*(?:\[[^\]]*\])?\s*\{', m.group(3)):
            if field_kinds.get(nm, kind) != kind:
                field_kinds[nm] = None
            else:
                field_kinds[nm] = kind


def local_kinds(body_text):
    kinds = {}
    for m in DECL_RE.finditer(body_text):
        t = m.group(1).replace('const', '').strip()
        if t == 'auto':
            continue
        k = 'f' if t in FLOAT_TYPES else 'i'
        if t == 'double':
            k = 'd'
        for part in split_args(m.group(2)):
            nm = re.match(r'\s*(\w+)', part)
            if nm:
                kinds[nm.group(1)] = k
    for m in re.finditer(r'\bauto\s+(\w+)\s*=\s*(\w+\.)?call_f<', body_text):
        kinds[m.group(1)] = 'f'
    return kinds


def kind_of(expr, locals_):
    e = expr.strip()
    while e.startswith('(') and matching(e, 0) == len(e):
        e = e[1:-1].strip()
    if not e:
        return None
    if e.startswith('zadove_u64'):
        return 'u64'
    m = CAST.match(e)
    if m and matching(e, m.end() - 1) == len(e):
        t = m.group(1).strip()
        return 'd' if t == 'double' else 'f' if t in FLOAT_TYPES else 'i'
    if FLOAT_LIT.match(e):
        return 'f'
    if INT_LIT.match(e):
        return 'i'
    if re.fullmatch(r'-?\w+', e):
        return locals_.get(e.lstrip('-'))
    if re.match(r'^(\w+\.)?call_f<', e) and matching(e, e.index('(')) == len(e):
        return 'f'
    if re.match(r'^(\w+\.)?call(_addr)?<?', e) and re.match(r'^(\w+\.)?call<', e) and matching(e, e.index('(')) == len(e):
        return 'i'
    m = re.match(r'^(\w+)\.(arg_u32|arg_s32|arg_f|arg_word_f|arg_d)\(\s*\d+\s*\)$', e)
    if m:
        return {'arg_u32': 'i', 'arg_s32': 'i', 'arg_f': 'f', 'arg_word_f': 'f', 'arg_d': 'd'}[m.group(2)]
    m = re.match(r'^(\w+)\.rd<\s*(\w+)\s*>\(', e)
    if m and matching(e, m.end() - 1) == len(e):
        return 'f' if m.group(2) in FLOAT_TYPES else 'i'
    m = re.match(r'^(\w+)\.get\(', e)
    if m and matching(e, m.end() - 1) == len(e):
        inner = split_args(e[m.end():-1])
        field = re.findall(r'(\w+)\s*(?:\[[^\]]*\])?\s*$', inner[-1]) if inner else []
        if field:
            return field_kinds.get(field[0])
    return None


def result_used(text, start):
    """Whether the value of the call at `start` is taken."""
    k = start - 1
    while k >= 0 and text[k] in ' \t\n':
        k -= 1
    if k < 0:
        return False
    return text[k] not in ';{}' and not text[k - 3:k + 1].endswith('else') and not (text[k] == ')' and re.search(r'\b(if|for|while)\s*\(.*\)\s*$', text[max(0, k - 200):k + 1] or ''))


findings = []
calls = 0
for path in files:
    text = texts[path]
    defs = [(b.start, b.end, b) for b in functions.values() if b.path == path]
    defs += [(b.start, b.end, b) for hs in helpers.values() for b in hs if b.path == path]
    for m in CALL_RE.finditer(text):
        prefix, form, callee = m.group(1), m.group(2) or '', m.group(3)
        target = callee
        while target in same:
            target = same[target]
        if target not in functions:
            continue
        # the enclosing body gives the kinds of its locals
        enclosing = [d for d in defs if d[0] <= m.start() < d[1]]
        if not enclosing:
            continue
        outer = min(enclosing, key=lambda d: d[1] - d[0])
        locals_ = local_kinds(text[outer[0]:m.start()])
        open_paren = m.end() - 1
        close = matching(text, open_paren)
        passed = split_args(text[open_paren + 1:close - 1])
        if not prefix.strip().endswith('.') and passed[:2] == ['rdram', 'ctx']:
            passed = passed[2:]
        elif not prefix.strip().endswith('.'):
            continue  # not a call form
        calls += 1
        kinds = [kind_of(a, locals_) for a in passed]
        words = 0
        slot_kind = {}
        for k in kinds:
            if k in ('d', 'u64'):
                if words & 1:
                    words += 1
                slot_kind[words] = k
                words += 2
            else:
                slot_kind[words] = k
                words += 1
        w, fw, fr, results = closure(functions[target])
        where = f'{os.path.relpath(path, game_dir)}:{line_of(text, m.start())}'
        read = sorted(x for x in (w | fw) if not marked(callee, word=x) and not marked(target, word=x))
        if read and read[-1] >= words:
            findings.append(f'{where}: {callee} reads argument word {read[-1]} but the call passes {words}')
        for k, kind in sorted(fr.items()):
            if marked(callee, freg=k) or marked(target, freg=k):
                continue
            lead = kinds[:k + 1]
            if len(kinds) <= k:
                findings.append(f'{where}: {callee} reads f{12 + 2 * k} but the call passes {len(kinds)} arguments')
            elif all(x in ('i', 'u64') for x in lead[-1:]) or any(x in ('i', 'u64') for x in lead):
                findings.append(f'{where}: {callee} reads f{12 + 2 * k}, a leading float, but argument {k} is an integer')
        if kinds and kinds[0] in ('f', 'd') and 0 in w and 0 not in fr and not marked(callee, word=0):
            findings.append(f'{where}: {callee} reads a0 as an integer, but the first argument is a float (it goes to f12)')
        if form in ('_f', '_d') and results and not (results & {'f', 'd'}):
            findings.append(f'{where}: call{form} of {callee}, which sets only an integer result')
        if form == '' and results and results <= {'f', 'd'} and result_used(text, m.start() - len(prefix) if prefix else m.start()):
            findings.append(f'{where}: the integer result of {callee} is used, but it sets only a float result')

for f in findings:
    print(f)
print(f'{calls} calls to {len(functions)} functions checked, {len(findings)} disagreements', file=sys.stderr)
sys.exit(1 if findings else 0)
