// The port's hooks as the game calls them: through the table the shell
// installed.
#include "game/hooks.h"

#include <cstdio>

namespace {

game::hooks::callbacks_t hook_callbacks{};

// Without the hook the game cannot go on doing what it asked for: a stop,
// which says which hook was missing and writes what the game saved first.
void call_hook(game::hooks::callbacks_t::hook_t* hook, const char* name, uint8_t* rdram, zadove_context* ctx) {
    if (hook == nullptr) {
        char what[128];
        std::snprintf(what, sizeof what, "The game called the hook %s, which was never installed.", name);
        zadove_stop(what);
    }
    hook(rdram, ctx);
}

}  // namespace

namespace game::hooks {

void set_callbacks(const callbacks_t& callbacks) { hook_callbacks = callbacks; }
const callbacks_t& installed_callbacks() { return hook_callbacks; }

void overlay_load(uint8_t* rdram, zadove_context* ctx) {
    call_hook(hook_callbacks.overlay_load, "tavik_overlay_load", rdram, ctx);
}
void ai_set_next_buffer(uint8_t* rdram, zadove_context* ctx) {
    call_hook(hook_callbacks.ai_set_next_buffer, "tavik_ai_set_next_buffer", rdram, ctx);
}
void report_hungup(uint8_t* rdram, zadove_context* ctx) {
    call_hook(hook_callbacks.report_hungup, "tavik_report_hungup", rdram, ctx);
}
void sync_printf(uint8_t* rdram, zadove_context* ctx) {
    call_hook(hook_callbacks.sync_printf, "tavik_sync_printf", rdram, ctx);
}

}  // namespace game::hooks
