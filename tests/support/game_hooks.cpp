// The port hooks as game test programs see them.
#include "game/hooks.h"
#include "game/sections.h"
#include "zadove_test/harness.h"

extern "C" void tavik_report_hungup(uint8_t* rdram, zadove_context* ctx) {
    (void)rdram;
    const uint32_t file = static_cast<uint32_t>(ctx->r4);
    throw zadove::test::HungUp{zadove::test::ConsoleArena::get().read_string(file), static_cast<int>(ctx->r5), file};
}

namespace zadove::test {
void install_default_sections() {
    start_game_sections(game::kNumSectionNumbers, game::kBootRom, game::kEntryAddress, game::kBootSize);
}
}  // namespace zadove::test
