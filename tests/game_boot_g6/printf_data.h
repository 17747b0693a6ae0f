// The formatter's tables from the game's data, as the tests place them.
#pragma once

#include "zadove_test/harness.h"

namespace game_boot_g6_test {

inline void place_printf_data(zadove::test::ConsoleArena& mem) {
    mem.write_string(0x800B32F0, "hlL");
    mem.write_string(0x800B32F4, " +-#0");
    mem.write_words(0x800B32FC, {0x01, 0x02, 0x04, 0x08, 0x10, 0});
    mem.write_string(0x800AB9D0, std::string(32, ' '));
    mem.write_string(0x800AB9F4, std::string(32, '0'));
    mem.write_string(0x800ABB90, "0123456789abcdef");
    mem.write_string(0x800ABBA4, "0123456789ABCDEF");
}

}  // namespace game_boot_g6_test
