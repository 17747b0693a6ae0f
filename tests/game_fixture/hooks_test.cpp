// The port's hooks as game code calls them: through the installed table, a
// missing one ending the program with its name, and the fixture's own.
#include "zadove_test/game_fixture.h"

namespace {

using zadove::test::GameTest;
using Hooks = game::hooks::callbacks_t;

struct HookCall {
    const char* name;
    Hooks::hook_t* Hooks::*slot;
    void (*call)(uint8_t* rdram, zadove_context* ctx);
};
const HookCall kHooks[] = {
    {"tavik_overlay_load", &Hooks::overlay_load, game::hooks::overlay_load},
    {"tavik_ai_set_next_buffer", &Hooks::ai_set_next_buffer, game::hooks::ai_set_next_buffer},
    {"tavik_report_hungup", &Hooks::report_hungup, game::hooks::report_hungup},
    {"tavik_sync_printf", &Hooks::sync_printf, game::hooks::sync_printf},
};

using GameHooksTest = GameTest;
using GameHooksDeathTest = GameTest;

TEST_F(GameHooksDeathTest, AHookNeverInstalledEndsTheProgramNamingIt) {
    for (const HookCall& hook : kHooks) {
        SCOPED_TRACE(hook.name);
        EXPECT_DEATH(
            {
                game::hooks::set_callbacks({});
                hook.call(rdram(), caller.ctx());
            },
            std::string("The game called the hook ") + hook.name + ", which was never installed");
    }
}

// Each hook runs the installed function on the caller's registers, and only
// its own slot is used.
TEST_F(GameHooksTest, EachHookCallsItsOwnSlotWithTheCallersRegisters) {
    static int called = 0;
    static uint32_t seen_r4 = 0;
    for (int i = 0; i < 4; i++) {
        SCOPED_TRACE(kHooks[i].name);
        Hooks table{};
        table.*kHooks[i].slot = [](uint8_t*, zadove_context* ctx) {
            seen_r4 = static_cast<uint32_t>(ctx->r4);
            called++;
        };
        game::hooks::set_callbacks(table);
        called = 0;
        caller.ctx()->r4 = 0x80301000u + static_cast<uint32_t>(i);
        for (const HookCall& other : kHooks) {
            if (other.slot != kHooks[i].slot) {
                EXPECT_EQ(game::hooks::installed_callbacks().*other.slot, nullptr);
            }
        }
        kHooks[i].call(rdram(), caller.ctx());
        EXPECT_EQ(called, 1);
        EXPECT_EQ(seen_r4, 0x80301000u + static_cast<uint32_t>(i));
    }
}

// A game test starts with the fatal-stop report alone, whatever the test
// before it stood in for.
TEST_F(GameHooksTest, AGameTestStartsWithTheStopReportAlone) {
    zadove::test::stand_in_hook<&Hooks::sync_printf>([](uint8_t*, zadove_context*) {});
    EXPECT_NE(game::hooks::installed_callbacks().sync_printf, nullptr);
    zadove::test::install_game_test_hooks();
    const Hooks& hooks = game::hooks::installed_callbacks();
    EXPECT_NE(hooks.report_hungup, nullptr);
    EXPECT_EQ(hooks.sync_printf, nullptr);
    EXPECT_EQ(hooks.overlay_load, nullptr);
    EXPECT_EQ(hooks.ai_set_next_buffer, nullptr);
}

}  // namespace
