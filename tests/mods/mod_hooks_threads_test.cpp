// Two console threads in one hooked function at once: each return callback
// reads the registers of its own thread's call, never the other's, and each
// thread gets its own registers back.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "zadove/mods.h"
#include "zadove/overlays.h"

namespace {

using namespace zadove::mods;

std::atomic<int> mismatches{0};
zadove_func_ptr read_s32 = nullptr;

void check_own_result(uint8_t* rdram, zadove_context* ctx) {
    zadove_context seen{};
    read_s32(rdram, &seen);
    if (seen.r2 != ctx->r2) mismatches++;
    ctx->r2 = 0;
}

TEST(HookThreadsTest, EachThreadsReturnHookSeesItsOwnResult) {
    register_hook_exports();
    read_s32 = zadove::overlays::get_base_export("zadovehook_get_return_s32");
    ASSERT_NE(read_s32, nullptr);
    setup_hooks(1);
    set_hook_type(0, true);
    register_hook(0, 0, check_own_result);
    std::atomic<bool> go{false};
    auto calls = [&](uint64_t first) {
        while (!go) std::this_thread::yield();
        for (uint64_t i = 0; i < 20000; i++) {
            zadove_context own{};
            own.r2 = first + 2 * i;
            run_hook(nullptr, &own, 0);
            if (own.r2 != first + 2 * i) mismatches++;
        }
    };
    std::thread one(calls, 1), two(calls, 2);
    go = true;
    one.join();
    two.join();
    EXPECT_EQ(mismatches, 0);
    reset_hooks();
}

}  // namespace
