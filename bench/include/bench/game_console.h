// Console memory with the game's sections started and a register context on
// the fixture's stack: where every benchmark of translated game code starts.
#pragma once

#include <cstdint>

#include "game/sections.h"
#include "zadove_test/harness.h"

namespace bench {

struct GameConsole {
    GameConsole() {
        zadove::test::ConsoleArena::get().clear();
        zadove::test::start_game_sections(game::kNumSectionNumbers, game::kBootRom, game::kEntryAddress,
                                          game::kBootSize);
        zadove_context_reset(&ctx);
        ctx.r29 = static_cast<gpr>(static_cast<int32_t>(zadove::test::kDefaultStackTop));
    }
    uint8_t* rdram = zadove::test::ConsoleArena::get().rdram();
    zadove_context ctx;
};

}  // namespace bench
