#!/usr/bin/env python3
"""The game-code check passes a small clean game tree and fails each planted
violation, naming the rule it breaks and the file it is in.

Usage: check_game_code_test.py SCRIPTS_DIR   (the folder of check-game-code.sh)
"""
import os
import shutil
import subprocess
import sys
import tempfile

SCRIPTS = ('check-game-code.sh', 'check-game-addresses.py')

# A tree that keeps every rule, with the spellings the address rules allow:
# a definition's own address, the overlay's section and its own link
# addresses through overlay_address, addresses in comments, one header
# naming an address twice, literals inside a record header's function, and
# small element offsets of a vector.
CLEAN = {
    'game/include/game/records/stack.h': '''\
#pragma once
#include "game/record.h"
namespace game {
struct Stack {
    static constexpr uint32_t kBottom = 0x80100000, kTop = 0x80100400;
    static constexpr uint32_t kCheck = 0x80100400;  // the check entry lies at the top
    static constexpr Global<uint32_t> counter{0x80100500};
    static constexpr uint32_t physical(uint32_t a) { return a - 0x80100000u; }
};
}  // namespace game
''',
    'game/include/game/records/pool.h': '''\
#pragma once
#include "game/record.h"
namespace game {
// The pool at 0x80100600, beside Stack::counter (0x80100500).
struct Pool {
    static constexpr uint32_t kAddress = 0x80100600;
    static constexpr Field<uint32_t> head{0x0}, tail{0x4};
};
}  // namespace game
''',
    'game/include/game/records/block.h': '''\
#pragma once
#include "game/record.h"
#include "game/records/pool.h"
namespace game {
// The block the pool lies in: the pool appears at its place.
struct Block {
    static constexpr uint32_t kAddress = 0x801005F0;
    static constexpr Field<uint32_t> size{0x0};
    static constexpr Embedded<Pool> pool{0x10};
};
}  // namespace game
''',
    'game/objects/counter.cpp': '''\
// func_80001000 lies at 0x80001000.
#include "game/function.h"
#include "game/records/pool.h"
#include "game/records/stack.h"

using namespace game;

GAME_FUNC(0x80001000, 0x20) {
    Frame f(rdram, ctx);
    const uint32_t at = f.arg_u32(0);
    f.wr<float>(at + 4, f.rd<float>(at + 8));
    f.set(Stack::counter, f.get(Stack::counter) + 1);
    f.ret(f.get(Pool::kAddress, Pool::tail));
}
GAME_FUNC_SAME(0x80001020, 0x20, func_80001000);
GAME_NAMED_FUNC(osCounterReset, 0x80001040, 0x8) {}
''',
    'game/overlays/ovl_B00000.cpp': '''\
#define GAME_SECTION_ROM 0xB00000u
#define GAME_SECTION_RAM 0x80400000u
#include "game/function.h"

GAME_OVERLAY_SECTION(0x100);

GAME_FUNC(0x80400000, 0x20) {
    Frame f(rdram, ctx);
    f.ret(f.rd<uint32_t>(overlay_address(0x80400080)));
}
''',
}


def function(body):
    return '#include "game/function.h"\n\nGAME_FUNC(0x80002000, 0x40) {\n    Frame f(rdram, ctx);\n' + body + '\n}\n'


def overlay(body, section='GAME_OVERLAY_SECTION(0x100);'):
    return ('#define GAME_SECTION_ROM 0xB10000u\n#define GAME_SECTION_RAM 0x80410000u\n'
            '#include "game/function.h"\n\n' + section + '\n\nGAME_FUNC(0x80410000, 0x40) {\n'
            '    Frame f(rdram, ctx);\n' + body + '\n}\n')


def header(body):
    return '#pragma once\n#include "game/record.h"\nnamespace game {\n' + body + '\n}  // namespace game\n'


# (words of the rule's heading, planted file, its text): each is added to the
# clean tree on its own.
PLANTED = [
    ('a result written to r2 outside the result setter', 'game/objects/r2.cpp',
     function('    ctx->r2 = 1;')),
    ('an old definition or registration form', 'game/objects/old_form.cpp',
     'extern "C" void func_80002000(uint8_t* rdram, zadove_context* ctx) {}\n'),
    ('a call outside the call forms', 'game/objects/bare_call.cpp',
     function('    zadove_call(rdram, ctx, LOOKUP_FUNC(f.arg_u32(0)));')),
    ('a record field or global declared outside', 'game/objects/field.cpp',
     'struct Local {\n    static constexpr Field<uint32_t> next{0x4};\n};\n'),
    ('a console address declared as a constant outside', 'game/objects/constant.cpp',
     'constexpr uint32_t kTable = 0x800A1234;\n'),
    ('a raw record offset in a memory access', 'game/objects/raw_rd.cpp',
     function('    f.ret(rd<uint32_t>(rdram, block + 0x10));')),
    ("a function's link address handed out by an overlay", 'game/overlays/ovl_B10000.cpp',
     overlay('    f.ret(function_address<func_80410000>);')),
    ("an overlay's file without its section", 'game/overlays/ovl_B10000.cpp',
     overlay('    f.ret(0);', section='')),
    ('a raw hex offset added to the address of an f.rd or f.wr', 'game/objects/offset_rd.cpp',
     function('    f.ret(f.rd<uint32_t>(f.arg_u32(0) + 0x1C));')),
    ('a raw hex offset added to the address of an f.rd or f.wr', 'game/objects/offset_wr.cpp',
     function('    f.wr<uint8_t>(f.get(f.arg_u32(0), Pool::head) + 0x58, 1u);')),
    ('a raw hex offset added to the address of an f.rd or f.wr', 'game/objects/offset_indexed.cpp',
     function('    f.ret(f.rd<int16_t>(f.arg_u32(0) + 0x2C + 2 * f.arg_u32(1)));')),
    ('a console address outside game/include/game/records/', 'game/objects/stop.cpp',
     'struct Stop {\n    uint32_t file;\n    int line;\n};\nconstexpr Stop kBadMagic{0x800B0340, 274};\n'),
    ('a console address outside game/include/game/records/', 'game/objects/argument.cpp',
     function('    f.ret(f.rd<float>(0x800AFCA0) > 1.0f);')),
    ('a console address outside game/include/game/records/', 'game/objects/comparison.cpp',
     function('    if (f.arg_u32(0) >= 0x80100000u) f.ret(1);')),
    ('a console address outside game/include/game/records/', 'game/overlays/ovl_B10000.cpp',
     overlay('    f.ret(f.rd<uint32_t>(overlay_address(0x80001000)));')),
    ('a console address declared in two record headers', 'game/include/game/records/counter_again.h',
     header('struct CounterAgain {\n    static constexpr Global<uint32_t> count{0x80100500};\n};')),
    ('a console address declared in two record headers', 'game/include/game/records/pool_again.h',
     header('struct PoolAgain {\n    static constexpr uint32_t kPool = 0x80100600u;\n};')),
    ('a console address declared in two record headers', 'game/include/game/records/tail_again.h',
     header('struct TailAgain {\n    static constexpr Global<uint32_t> tail{0x80100604};\n};')),
]


def make_tree(base, scripts_dir, files):
    os.makedirs(os.path.join(base, 'scripts'))
    for name in SCRIPTS:
        shutil.copy(os.path.join(scripts_dir, name), os.path.join(base, 'scripts', name))
    for path, text in files.items():
        full = os.path.join(base, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, 'w', encoding='utf-8') as out:
            out.write(text)


def run_check(files, scripts_dir):
    with tempfile.TemporaryDirectory() as base:
        make_tree(base, scripts_dir, files)
        done = subprocess.run(['bash', os.path.join(base, 'scripts', 'check-game-code.sh')],
                              capture_output=True, text=True)
        return done.returncode, done.stdout + done.stderr


def main():
    scripts_dir = sys.argv[1]
    failures = []
    status, out = run_check(CLEAN, scripts_dir)
    if status != 0 or out.strip():
        failures.append(f'the clean tree did not pass (status {status}):\n{out}')
    for rule, path, text in PLANTED:
        status, out = run_check({**CLEAN, path: text}, scripts_dir)
        site = './' + os.path.relpath(path, 'game')
        heading = next((line for line in out.splitlines() if line.startswith('== ') and rule in line), None)
        if status != 1 or heading is None or site not in out:
            failures.append(f'{path}: wanted "{rule}" naming {site} (status {status}):\n{out}')
    for failure in failures:
        print(failure)
    print('ok' if not failures else f'{len(failures)} of {len(PLANTED) + 1} trees judged wrongly')
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
