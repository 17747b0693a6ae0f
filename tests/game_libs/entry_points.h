// Stand-ins for the console-library entry points that the library routines
// call directly, and the game data the routines read, placed by tests.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "zadove_test/harness.h"

namespace game_libs_test {

// Controller-pak transfers: by default every one fails with -1, as the
// port's own stubs do; tests script other results per call.
struct PakTransfers {
    std::function<int32_t(uint32_t pak)> select = [](uint32_t) { return -1; };
    std::function<int32_t(uint32_t queue, uint32_t channel, uint32_t block, uint32_t buffer)> read =
        [](uint32_t, uint32_t, uint32_t, uint32_t) { return -1; };
    std::function<int32_t(uint32_t queue, uint32_t channel, uint32_t block, uint32_t buffer, uint32_t flag)> write =
        [](uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) { return -1; };
    std::vector<std::string> log;  // "select 2", "read 40", "write 41" ...
};
PakTransfers& pak();

struct OsCalls {
    int disable_int = 0;
    int restore_int = 0;
    std::vector<std::string> log;
    std::vector<uint32_t> timer_args;  // osSetTimer: timer, countdown hi/lo, interval hi/lo, queue, message
    std::vector<uint32_t> sync_printf_args;  // r4-r7 at the hook's entry
    uint32_t sync_printf_sp = 0;
};
OsCalls& os();

void reset_entry_points();

// The trig constants of fsin/fcos: the usual minimax coefficients.
void place_trig_constants(zadove::test::ConsoleArena& mem);
// A quarter-wave sine table of 1024 entries, entry i = round(sin(i/1024 * pi/2) * 0x7FFF).
void place_sine_table(zadove::test::ConsoleArena& mem);
// The printf engine's tables and texts.
void place_printf_data(zadove::test::ConsoleArena& mem);

}  // namespace game_libs_test
