#!/usr/bin/env python3
"""Writes a large compute shader for the specialiser benchmark: many
switches and branches on specialisation constants, some of them inside
loops, the way generated uber-shaders look."""
import sys

BLOCKS = int(sys.argv[2]) if len(sys.argv) > 2 else 400

out = ['#version 450',
       'layout(local_size_x = 64) in;',
       'layout(constant_id = 0) const int MODE = 0;',
       'layout(constant_id = 1) const int VARIANT = 0;']
for f in range(8):
    out.append('layout(constant_id = %d) const bool FLAG%d = false;' % (f + 2, f))
out += ['layout(std430, binding = 0) buffer Out { uint o[]; };',
        'layout(std430, binding = 1) readonly buffer In { uint inp[]; };',
        'void main() {',
        '    uint g = gl_GlobalInvocationID.x;',
        '    uint v = inp[g];']
for b in range(BLOCKS):
    kind = b % 4
    if kind == 0:
        out.append('    switch (%s) {' % ('MODE' if b % 8 == 0 else 'VARIANT'))
        for c in range(4):
            out.append('    case %d: v = v * %du + %du; break;' % (c, c + 3, b))
        out.append('    default: v ^= %du; break;' % (b * 31))
        out.append('    }')
    elif kind == 1:
        out.append('    if (FLAG%d) { v += inp[(g + %du) & 63u]; } else { v = v * 7u + %du; }' % (b % 8, b, b))
    elif kind == 2:
        out.append('    if (FLAG%d && (inp[(g + %du) & 63u] > %du)) { v ^= %du; }' % (b % 8, b, b % 40, b))
    else:
        out.append('    for (uint k = 0u; k < 3u; ++k) { if (FLAG%d) break; v += k * %du; }' % (b % 8, b))
out += ['    o[g] = v;', '}']
with open(sys.argv[1], 'w') as f:
    f.write('\n'.join(out) + '\n')
