// The port's hooks as game test programs have them.
#include "game/hooks.h"
#include "zadove_test/game_fixture.h"

namespace zadove::test {

namespace {

void report_hungup(uint8_t*, zadove_context* ctx) {
    const uint32_t file = static_cast<uint32_t>(ctx->r4);
    throw HungUp{ConsoleArena::get().read_string(file), static_cast<int>(ctx->r5), file};
}

}  // namespace

void install_game_test_hooks() {
    game::hooks::callbacks_t table{};
    table.report_hungup = report_hungup;
    game::hooks::set_callbacks(table);
}

}  // namespace zadove::test
