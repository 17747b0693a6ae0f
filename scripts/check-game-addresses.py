#!/usr/bin/env python3
"""The console-address rules of check-game-code.sh, which grep cannot read
reliably: they need comments stripped, arguments split at their own commas
and function bodies told apart from declarations.

  check-game-addresses.py twice HEADER...
      a console address declared in two of the record headers given
  check-game-addresses.py literals FILE...
      a console address literal outside the record headers
  check-game-addresses.py offsets FILE...
      a raw hex offset added to the address of an f.rd / f.wr

Each finding is printed as `file:line: what`; the exit status is 1 when
there is one, 0 otherwise.
"""
import os
import re
import sys

# KSEG0 holds all of console memory: 0x80000000-0x807FFFFF.
ADDRESS = re.compile(r'\b0[xX]8[0-7][0-9A-Fa-f]{6}(?![0-9A-Fa-f])[uU]?[lL]{0,2}\b')
HEX = re.compile(r'0[xX][0-9A-Fa-f]+[uU]?[lL]{0,2}')


def blank_comments_and_strings(text):
    """The text with comments and string/char literals replaced by spaces;
    newlines are kept, so offsets and line numbers stay where they were."""
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith('//', i):
            j = text.find('\n', i)
            j = n if j < 0 else j
            out.append(' ' * (j - i))
            i = j
        elif text.startswith('/*', i):
            j = text.find('*/', i + 2)
            j = n if j < 0 else j + 2
            out.append(re.sub(r'[^\n]', ' ', text[i:j]))
            i = j
        elif c in '"\'':
            # A digit separator (1'000) is not a character literal.
            if c == "'" and i > 0 and text[i - 1].isalnum():
                out.append(c)
                i += 1
                continue
            j = i + 1
            while j < n and text[j] != c and text[j] != '\n':
                j += 2 if text[j] == '\\' else 1
            closed = j < n and text[j] == c
            out.append(c + ' ' * (j - i - 1) + (c if closed else ''))
            i = j + 1 if closed else j
        else:
            out.append(c)
            i += 1
    return ''.join(out)


def line_of(text, pos):
    return text.count('\n', 0, pos) + 1


def matching(text, open_pos):
    """The position just past the bracket that closes the one at open_pos."""
    pairs = {'(': ')', '[': ']', '{': '}'}
    stack = [pairs[text[open_pos]]]
    i = open_pos + 1
    while i < len(text) and stack:
        c = text[i]
        if c in pairs:
            stack.append(pairs[c])
        elif c == stack[-1]:
            stack.pop()
        i += 1
    return i


def split_arguments(text, open_pos):
    """The arguments of the call whose '(' is at open_pos, as (start, end)
    spans, split at the commas of that level only."""
    close = matching(text, open_pos) - 1
    spans, start, i = [], open_pos + 1, open_pos + 1
    while i < close:
        c = text[i]
        if c in '([{':
            i = matching(text, i)
            continue
        if c == ',':
            spans.append((start, i))
            start = i + 1
        i += 1
    spans.append((start, close))
    return spans


def function_bodies(text):
    """Spans of function bodies: a '{' that follows a parameter list's ')'
    (with const or noexcept between)."""
    spans = []
    for m in re.finditer(r'\)\s*(?:const\s*)?(?:noexcept\s*)?\{', text):
        open_pos = m.end() - 1
        spans.append((open_pos, matching(text, open_pos)))
    return spans


def inside(pos, spans):
    return any(a <= pos < b for a, b in spans)


def value(literal):
    return int(re.match(r'0[xX]([0-9A-Fa-f]+)|(\d+)', literal).group(0), 0)


def declared_addresses(path):
    """(address, line) of each address a record header declares: in a
    Global or GlobalArray, a constant, a constant record's initialiser, and
    each field of a record at a fixed address (its kAddress plus the
    field's offset; an Embedded record there is that record's own address).
    Literals inside the header's inline functions are arithmetic, not
    declarations."""
    text = blank_comments_and_strings(open(path, encoding='utf-8').read())
    bodies = function_bodies(text)
    for m in ADDRESS.finditer(text):
        if not inside(m.start(), bodies):
            yield value(m.group()), line_of(text, m.start())
    for m in re.finditer(r'\bstruct\s+\w+[^;{}()]*\{', text):
        body_start, body_end = m.end(), matching(text, m.end() - 1) - 1
        body = text[body_start:body_end]
        # A record declared inside this one has fields of its own.
        for inner in re.finditer(r'\bstruct\s+\w+[^;{}()]*\{', body):
            a, b = inner.end() - 1, matching(body, inner.end() - 1)
            body = body[:a] + re.sub(r'[^\n]', ' ', body[a:b]) + body[b:]
        base = re.search(r'\bkAddress\s*=\s*(' + ADDRESS.pattern + ')', body)
        if not base:
            continue
        for decl in re.finditer(r'\b(?:Field|ArrayField)\s*<[^;]*;', body):
            for field in re.finditer(r'\b\w+\s*\{\s*(0[xX][0-9A-Fa-f]+|\d+)[uU]?\s*\}', decl.group()):
                yield (value(base.group(1)) + value(field.group(1)),
                       line_of(text, body_start + decl.start() + field.start()))


def check_twice(paths):
    """One header may name an address twice (a stack's top is its check
    entry); two headers may not."""
    seen = {}  # address -> [(file, line)]
    for path in paths:
        for address, line in declared_addresses(path):
            seen.setdefault(address, []).append((path, line))
    found = []
    for address, places in sorted(seen.items()):
        files = sorted({f for f, _ in places})
        if len(files) > 1:
            where = ', '.join(f'{f}:{l}' for f, l in places[1:])
            found.append(f'{places[0][0]}:{places[0][1]}: 0x{address:08X}, declared again at {where}')
    return found


# Forms whose address argument is the function's own link address.
DEFINITION_FORMS = {'GAME_FUNC': 0, 'GAME_FUNC_SAME': 0, 'GAME_NAMED_FUNC': 1, 'GAME_ENTRY': 1}


def allowed_spans(text, section_ram):
    """Spans where an address literal is the code's own: a function's
    definition line, the overlay's section, and link addresses of this
    overlay handed to overlay_address()."""
    spans = []
    for m in re.finditer(r'\b(' + '|'.join(DEFINITION_FORMS) + r')\s*\(', text):
        args = split_arguments(text, m.end() - 1)
        index = DEFINITION_FORMS[m.group(1)]
        if index < len(args):
            spans.append(args[index])
    for m in re.finditer(r'#\s*define\s+GAME_SECTION_RAM\b[^\n]*', text):
        spans.append((m.start(), m.end()))
    if section_ram is not None:
        for m in re.finditer(r'\boverlay_address\s*\(', text):
            a, b = split_arguments(text, m.end() - 1)[0]
            literal = ADDRESS.fullmatch(text[a:b].strip())
            if literal and value(literal.group()) >= section_ram:
                spans.append((a, b))
    return spans


def check_literals(paths):
    found = []
    for path in paths:
        raw = open(path, encoding='utf-8').read()
        text = blank_comments_and_strings(raw)
        ram = re.search(r'#\s*define\s+GAME_SECTION_RAM\s+(0[xX][0-9A-Fa-f]+)', text)
        spans = allowed_spans(text, value(ram.group(1)) if ram else None)
        lines = raw.split('\n')
        for m in ADDRESS.finditer(text):
            if not inside(m.start(), spans):
                n = line_of(text, m.start())
                found.append(f'{path}:{n}: {lines[n - 1].strip()}')
    return found


def added_terms(expression):
    """The terms added to the first one at the expression's own level:
    `x + 0x10 + 4 * i` gives 0x10 and 4 * i."""
    terms, depth, start, sign = [], 0, 0, None
    for i, c in enumerate(expression + '+'):
        if c in '([{':
            depth += 1
        elif c in ')]}':
            depth -= 1
        elif depth == 0 and c in '+-' and expression[i + 1:i + 2] not in (c, '>', '='):
            if sign == '+':
                terms.append(expression[start:i].strip())
            sign, start = c, i + 1
    return terms


def check_offsets(paths):
    found = []
    for path in paths:
        raw = open(path, encoding='utf-8').read()
        text = blank_comments_and_strings(raw)
        lines = raw.split('\n')
        for m in re.finditer(r'(?:\.|->)(rd|wr)\s*<[^<>;()]*(?:<[^<>;()]*>[^<>;()]*)*>\s*\(', text):
            args = split_arguments(text, m.end() - 1)
            a, b = args[0]
            if any(HEX.fullmatch(term) for term in added_terms(text[a:b])):
                n = line_of(text, a)
                found.append(f'{path}:{n}: {lines[n - 1].strip()}')
    return found


def main(argv):
    if len(argv) < 2 or argv[0] not in ('twice', 'literals', 'offsets'):
        print(__doc__.strip(), file=sys.stderr)
        return 2
    if argv[0] == 'twice':
        found = check_twice(argv[1:])
    elif argv[0] == 'literals':
        found = check_literals(argv[1:])
    else:
        found = check_offsets(argv[1:])
    for line in dict.fromkeys(found):  # one line per site, in order
        print(line)
    return 1 if found else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
