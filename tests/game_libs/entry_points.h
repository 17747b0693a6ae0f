// The game data the library routines read, placed by tests.
#pragma once

#include "zadove_test/harness.h"

namespace game_libs_test {

// The trig constants of fsin/fcos: the usual minimax coefficients.
void place_trig_constants(zadove::test::ConsoleArena& mem);
// A quarter-wave sine table of 1024 entries, entry i = round(sin(i/1024 * pi/2) * 0x7FFF).
void place_sine_table(zadove::test::ConsoleArena& mem);
// The printf engine's tables and texts.
void place_printf_data(zadove::test::ConsoleArena& mem);

}  // namespace game_libs_test
