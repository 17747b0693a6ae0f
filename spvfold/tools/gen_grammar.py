#!/usr/bin/env python3
"""Writes the opcode and operand tables spvfold walks instructions with,
from the SPIR-V core grammar JSON that SPIRV-Headers installs."""
import argparse
import json

KIND_ID = 0          # one id word
KIND_LITERAL = 1     # one literal word (integers, plain enumerants)
KIND_STRING = 2      # nul-terminated string padded to words
KIND_REST = 3        # literal words up to the end of the instruction
KIND_PAIR_LIT_ID = 4
KIND_PAIR_ID_LIT = 5
KIND_PAIR_ID_ID = 6
KIND_ENUM = 7        # enumerant word followed by the parameters it names
KIND_RESULT_TYPE = 8
KIND_RESULT = 9

QUANT = {'': 0, '?': 1, '*': 2}


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('grammar')
    ap.add_argument('output')
    ap.add_argument('--names', action='store_true', help='emit opcode names too')
    args = ap.parse_args()
    with open(args.grammar) as f:
        g = json.load(f)

    kinds = {k['kind']: k for k in g['operand_kinds']}
    # Enumerations whose enumerants carry parameters need their own table.
    param_enums = []
    for k in g['operand_kinds']:
        if k['category'] in ('ValueEnum', 'BitEnum') and any('parameters' in e for e in k['enumerants']):
            param_enums.append(k)
    enum_index = {k['kind']: i for i, k in enumerate(param_enums)}

    def classify(kind, quant):
        if kind == 'IdResultType':
            return KIND_RESULT_TYPE, 0
        if kind == 'IdResult':
            return KIND_RESULT, 0
        if kind in ('IdRef', 'IdScope', 'IdMemorySemantics'):
            return KIND_ID, 0
        if kind == 'LiteralString':
            return KIND_STRING, 0
        if kind == 'LiteralContextDependentNumber':
            return KIND_REST, 0
        if kind == 'PairLiteralIntegerIdRef':
            return KIND_PAIR_LIT_ID, 0
        if kind == 'PairIdRefLiteralInteger':
            return KIND_PAIR_ID_LIT, 0
        if kind == 'PairIdRefIdRef':
            return KIND_PAIR_ID_ID, 0
        if kind in enum_index:
            return KIND_ENUM, enum_index[kind]
        cat = kinds[kind]['category'] if kind in kinds else 'Literal'
        if cat in ('Literal', 'ValueEnum', 'BitEnum'):
            return KIND_LITERAL, 0
        raise SystemExit('unknown operand kind ' + kind)

    operands = []   # (kind, quantifier, enum)
    opcodes = {}    # opcode -> (name, first, count)
    for ins in g['instructions']:
        op = ins['opcode']
        if op in opcodes:   # later entries are aliases of the same opcode
            continue
        first = len(operands)
        for o in ins.get('operands', []):
            k, e = classify(o['kind'], o.get('quantifier', ''))
            operands.append((k, QUANT[o.get('quantifier', '')], e))
        opcodes[op] = (ins['opname'], first, len(operands) - first)

    params = []      # (kind, quantifier)
    enum_values = []  # (value, first param, param count)
    enums = []       # (bitmask, first value, value count)
    for k in param_enums:
        first_value = len(enum_values)
        seen = set()
        for e in k['enumerants']:
            v = e['value']
            v = int(v, 0) if isinstance(v, str) else v
            if v in seen or 'parameters' not in e:
                continue
            seen.add(v)
            first_param = len(params)
            for p in e['parameters']:
                pk, _ = classify(p['kind'], p.get('quantifier', ''))
                if pk == KIND_ENUM:
                    raise SystemExit('nested parameter enumeration ' + p['kind'])
                params.append((pk, QUANT[p.get('quantifier', '')]))
            enum_values.append((v, first_param, len(params) - first_param))
        # Values sorted so that the walker can search them.
        enum_values[first_value:] = sorted(enum_values[first_value:])
        enums.append((1 if k['category'] == 'BitEnum' else 0, first_value, len(enum_values) - first_value))

    out = []
    w = out.append
    w('// Generated from %s: do not edit.' % args.grammar.split('/')[-1])
    w('#pragma once')
    w('#include <cstdint>')
    w('namespace spvfold::grammar {')
    w('inline constexpr uint32_t kGrammarVersion = 0x%X;' % ((g['major_version'] << 16) | (g['minor_version'] << 8)))
    w('inline constexpr uint32_t kMaxOpcode = %d;' % max(opcodes))
    w('inline constexpr OperandEntry kOperands[] = {')
    for k, q, e in operands:
        w('    {%d, %d, %d},' % (k, q, e))
    w('    {0, 0, 0}};')
    w('inline constexpr OpcodeEntry kOpcodes[] = {')
    for op in sorted(opcodes):
        name, first, count = opcodes[op]
        w('    {%d, %d, %d, "%s"},' % (op, first, count, name))
    w('};')
    w('inline constexpr ParamEntry kParams[] = {')
    for k, q in params:
        w('    {%d, %d},' % (k, q))
    w('    {0, 0}};')
    w('inline constexpr EnumValueEntry kEnumValues[] = {')
    for v, f, c in enum_values:
        w('    {0x%X, %d, %d},' % (v, f, c))
    w('    {0, 0, 0}};')
    w('inline constexpr EnumEntry kEnums[] = {')
    for b, f, c in enums:
        w('    {%d, %d, %d},' % (b, f, c))
    w('    {0, 0, 0}};')
    w('inline constexpr bool kHaveNames = %s;' % ('true' if args.names else 'false'))
    w('}  // namespace spvfold::grammar')
    with open(args.output, 'w') as f:
        f.write('\n'.join(out) + '\n')


if __name__ == '__main__':
    main()
