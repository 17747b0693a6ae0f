// Mod events: numbered points in code at which the loaded mods' callbacks
// run, the game's own events first, then each mod's block.
#include <algorithm>
#include <cstdio>
#include <vector>

#include "didurarizod/end.h"
#include "zadove/mods.h"

namespace zadove::mods {
namespace {

struct EventCallback {
    size_t mod_index;
    GenericFunction callback;
};

// Filled by the loading pass before game code runs, read without a lock after.
std::vector<std::vector<EventCallback>> event_callbacks;

}  // namespace

void setup_events(size_t num_events) { event_callbacks.resize(num_events); }

bool register_event_callback(size_t event_index, size_t mod_index, GenericFunction callback) {
    if (event_index >= event_callbacks.size()) return false;
    event_callbacks[event_index].push_back({mod_index, callback});
    return true;
}

void finish_event_setup(const ModContext& context) {
    for (std::vector<EventCallback>& callbacks : event_callbacks) {
        std::stable_sort(callbacks.begin(), callbacks.end(), [&](const EventCallback& a, const EventCallback& b) {
            return context.get_mod_order_index(a.mod_index) < context.get_mod_order_index(b.mod_index);
        });
    }
}

void reset_events() { event_callbacks.clear(); }

}  // namespace zadove::mods

extern "C" void zadove_trigger_event(uint8_t* rdram, zadove_context* ctx, uint32_t event_index) {
    using namespace zadove::mods;
    if (event_index >= event_callbacks.size()) {
        std::printf("Event %u triggered, but only %zu events have been registered!\n", event_index,
                    event_callbacks.size());
        didurarizod::error_handling::stop("Encountered an error with loaded mods: event index out of bounds");
    }
    // Every callback sees the registers of the trigger, and the code that
    // raised the event goes on with them unchanged.
    const zadove_context saved = *ctx;
    for (const EventCallback& entry : event_callbacks[event_index]) {
        std::get<zadove_func_ptr>(entry.callback)(rdram, ctx);
        *ctx = saved;
    }
}
