// Mod hooks: callbacks at the entry or the return of a hooked function, and
// the readers through which a return callback sees the function's result.
#include <algorithm>
#include <cstdio>
#include <vector>

#include "didurarizod/error_handling.h"
#include "zadove/mods.h"
#include "zadove/overlays.h"

namespace zadove::mods {
namespace {

struct HookEntry {
    size_t mod_index;
    GenericFunction callback;
};

struct HookTableEntry {
    std::vector<HookEntry> callbacks;
    bool at_return = false;
};

// Written by the loading pass only.
std::vector<HookTableEntry> hook_table;

// The registers saved by each running hook of this thread, innermost last;
// outside any hook the readers see the zero-filled first entry.
thread_local std::vector<zadove_context> hook_contexts(1, zadove_context{});

const zadove_context& innermost() { return hook_contexts.back(); }

gpr sign_extended(uint64_t value) { return static_cast<gpr>(static_cast<int64_t>(static_cast<int32_t>(value))); }

template <typename T>
void return_as(uint8_t*, zadove_context* ctx) {
    ctx->r2 = static_cast<gpr>(static_cast<int64_t>(static_cast<T>(innermost().r2)));
}

void return_word(uint8_t*, zadove_context* ctx) { ctx->r2 = sign_extended(innermost().r2); }

void return_doubleword(uint8_t*, zadove_context* ctx) {
    ctx->r2 = sign_extended(innermost().r2);
    ctx->r3 = sign_extended(innermost().r3);
}

void return_float(uint8_t*, zadove_context* ctx) { ctx->f0.fl = innermost().f0.fl; }

void return_double(uint8_t*, zadove_context* ctx) {
    ctx->f0 = innermost().f0;
    ctx->f1 = innermost().f1;
}

}  // namespace

void setup_hooks(size_t num_slots) { hook_table.resize(num_slots); }

void set_hook_type(size_t slot, bool at_return) {
    if (slot < hook_table.size()) hook_table[slot].at_return = at_return;
}

bool register_hook(size_t slot, size_t mod_index, GenericFunction callback) {
    if (slot >= hook_table.size()) return false;
    hook_table[slot].callbacks.push_back({mod_index, callback});
    return true;
}

void finish_hook_setup(const ModContext& context) {
    for (HookTableEntry& slot : hook_table) {
        // The first mod in the order runs first at the entry and last at the
        // return, so its view of the function is the outermost.
        std::stable_sort(slot.callbacks.begin(), slot.callbacks.end(), [&](const HookEntry& a, const HookEntry& b) {
            const size_t order_a = context.get_mod_order_index(a.mod_index);
            const size_t order_b = context.get_mod_order_index(b.mod_index);
            return slot.at_return ? order_a > order_b : order_a < order_b;
        });
    }
}

void reset_hooks() { hook_table.clear(); }

void run_hook(uint8_t* rdram, zadove_context* ctx, size_t slot) {
    if (slot >= hook_table.size()) {
        std::printf("Hook slot %zu triggered, but only %zu hook slots have been registered!\n", slot,
                    hook_table.size());
        didurarizod::error_handling::message_box("Encountered an error with loaded mods: hook slot out of bounds");
        didurarizod::error_handling::quick_exit(__FILE__, __LINE__, __func__, 1);
    }
    // By index: a nested hook's push may move the stack's storage.
    const size_t saved = hook_contexts.size();
    hook_contexts.push_back(*ctx);
    for (const HookEntry& entry : hook_table[slot].callbacks) {
        std::get<zadove_func_ptr>(entry.callback)(rdram, ctx);
        *ctx = hook_contexts[saved];
    }
    hook_contexts.pop_back();
}

void register_hook_exports() {
    overlays::register_base_export("zadovehook_get_return_s32", return_word);
    overlays::register_base_export("zadovehook_get_return_u32", return_word);
    overlays::register_base_export("zadovehook_get_return_ptr", return_word);
    overlays::register_base_export("zadovehook_get_return_s16", return_as<int16_t>);
    overlays::register_base_export("zadovehook_get_return_u16", return_as<uint16_t>);
    overlays::register_base_export("zadovehook_get_return_s8", return_as<int8_t>);
    overlays::register_base_export("zadovehook_get_return_u8", return_as<uint8_t>);
    overlays::register_base_export("zadovehook_get_return_s64", return_doubleword);
    overlays::register_base_export("zadovehook_get_return_u64", return_doubleword);
    overlays::register_base_export("zadovehook_get_return_float", return_float);
    overlays::register_base_export("zadovehook_get_return_double", return_double);
}

}  // namespace zadove::mods
