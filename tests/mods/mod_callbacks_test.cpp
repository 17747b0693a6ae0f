// Events and hooks: the callbacks mods attach to points in code, run in the
// user's mod order and unable to change the registers of the code around
// them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mods_test_util.h"
#include "zadove/mods.h"
#include "zadove/overlays.h"

namespace {

using namespace zadove::mods;
namespace fs = std::filesystem;

// What the callbacks saw, in the order they ran.
std::vector<std::string> calls;
std::vector<uint64_t> seen_a0;

template <char Name>
void record(uint8_t*, zadove_context* ctx) {
    calls.push_back(std::string(1, Name));
    seen_a0.push_back(ctx->r4);
    // Every callback scribbles over what it may not keep.
    ctx->r2 = 0xDEAD;
    ctx->r4 = 0xBAD;
    ctx->f0.d = -1.0;
}

// Three opened mods whose order the user changed to c, a, b.
class CallbackTest : public ::testing::Test {
protected:
    CallbackTest() {
        mods_test::prepare_context(context, data.path());
        mods_test::open_folder_mods(context, data.path(), {"a", "b", "c"});
        context.set_mod_index("test_game", "c", 0);
        calls.clear();
        seen_a0.clear();
        ctx.r4 = 7;
        ctx.r2 = 1;
        ctx.f0.d = 2.5;
    }
    ~CallbackTest() override {
        reset_events();
        reset_hooks();
    }
    size_t mod(const std::string& id) {
        for (size_t i = 0; i < context.num_opened_mods(); i++) {
            if (context.get_mod_id(i) == id) return i;
        }
        ADD_FAILURE() << id;
        return 0;
    }
    void expect_registers_kept() {
        EXPECT_EQ(ctx.r4, 7u);
        EXPECT_EQ(ctx.r2, 1u);
        EXPECT_EQ(ctx.f0.d, 2.5);
        for (uint64_t a0 : seen_a0) EXPECT_EQ(a0, 7u);
    }

    mods_test::TempDir data;
    ModContext context;
    zadove_context ctx{};
};

TEST_F(CallbackTest, EventCallbacksRunInTheModOrderAndLeaveTheRegisters) {
    setup_events(3);
    EXPECT_TRUE(register_event_callback(2, mod("a"), record<'a'>));
    EXPECT_TRUE(register_event_callback(2, mod("b"), record<'b'>));
    EXPECT_TRUE(register_event_callback(2, mod("c"), record<'c'>));
    EXPECT_FALSE(register_event_callback(3, mod("a"), record<'x'>));
    finish_event_setup(context);

    zadove_trigger_event(nullptr, &ctx, 2);
    EXPECT_EQ(calls, (std::vector<std::string>{"c", "a", "b"}));
    expect_registers_kept();

    calls.clear();
    zadove_trigger_event(nullptr, &ctx, 0);
    EXPECT_TRUE(calls.empty());
    expect_registers_kept();
}

TEST_F(CallbackTest, EntryHooksRunInTheModOrderAndReturnHooksInReverse) {
    setup_hooks(2);
    set_hook_type(1, true);
    for (size_t slot : {0u, 1u}) {
        EXPECT_TRUE(register_hook(slot, mod("a"), record<'a'>));
        EXPECT_TRUE(register_hook(slot, mod("b"), record<'b'>));
        EXPECT_TRUE(register_hook(slot, mod("c"), record<'c'>));
    }
    EXPECT_FALSE(register_hook(2, mod("a"), record<'x'>));
    finish_hook_setup(context);

    run_hook(nullptr, &ctx, 0);
    EXPECT_EQ(calls, (std::vector<std::string>{"c", "a", "b"}));
    calls.clear();
    run_hook(nullptr, &ctx, 1);
    EXPECT_EQ(calls, (std::vector<std::string>{"b", "a", "c"}));
    expect_registers_kept();
}

TEST_F(CallbackTest, OutOfRangeIndicesStopTheProgram) {
    setup_events(1);
    setup_hooks(1);
    EXPECT_EXIT(zadove_trigger_event(nullptr, &ctx, 1), ::testing::ExitedWithCode(1), "event index out of bounds");
    EXPECT_EXIT(run_hook(nullptr, &ctx, 5), ::testing::ExitedWithCode(1), "hook slot out of bounds");
}

// The return-value readers, through their exports.
zadove_func_ptr reader(const std::string& name) {
    zadove_func_ptr f = zadove::overlays::get_base_export("zadovehook_get_return_" + name);
    EXPECT_NE(f, nullptr) << name;
    return f;
}

// The reader a return callback calls, and what it wrote.
zadove_func_ptr current_reader = nullptr;
zadove_context read_back{};

void read_return(uint8_t* rdram, zadove_context*) {
    read_back = {};
    current_reader(rdram, &read_back);
}

TEST_F(CallbackTest, ReadersGiveTheHookedFunctionsResultInEachWidth) {
    register_hook_exports();
    setup_hooks(1);
    set_hook_type(0, true);
    register_hook(0, mod("a"), read_return);
    const struct {
        const char* name;
        uint64_t v0, v1;
        uint64_t want_v0, want_v1;
    } cases[] = {
        {"s32", 0x1234567887654321ull, 0, 0xFFFFFFFF87654321ull, 0},
        {"u32", 0x87654321, 0, 0xFFFFFFFF87654321ull, 0},  // sign-extended, as every word in a register
        {"ptr", 0x80123450, 0, 0xFFFFFFFF80123450ull, 0},
        {"s16", 0x12348001, 0, 0xFFFFFFFFFFFF8001ull, 0},
        {"u16", 0x12348001, 0, 0x8001, 0},
        {"s8", 0x1281, 0, 0xFFFFFFFFFFFFFF81ull, 0},
        {"u8", 0x1281, 0, 0x81, 0},
        {"s64", 0x80000000, 0x7FFFFFFF, 0xFFFFFFFF80000000ull, 0x7FFFFFFF},
        {"u64", 0x1, 0xFFFFFFFF, 0x1, 0xFFFFFFFFFFFFFFFFull},
    };
    for (const auto& c : cases) {
        current_reader = reader(c.name);
        ctx.r2 = c.v0;
        ctx.r3 = c.v1;
        run_hook(nullptr, &ctx, 0);
        EXPECT_EQ(read_back.r2, c.want_v0) << c.name;
        EXPECT_EQ(read_back.r3, c.want_v1) << c.name;
        EXPECT_EQ(ctx.r2, c.v0) << c.name;
    }
    ctx.f0.u64 = 0x1122334455667788ull;
    ctx.f1.u64 = 0x99;
    current_reader = reader("double");
    run_hook(nullptr, &ctx, 0);
    EXPECT_EQ(read_back.f0.u64, 0x1122334455667788ull);
    EXPECT_EQ(read_back.f1.u64, 0x99u);
    ctx.f0.fl = 1.5f;
    current_reader = reader("float");
    run_hook(nullptr, &ctx, 0);
    EXPECT_EQ(read_back.f0.fl, 1.5f);

    // Outside any hook: the zero-filled context.
    zadove_context outside{};
    outside.r2 = 5;
    reader("s32")(nullptr, &outside);
    EXPECT_EQ(outside.r2, 0u);
}

// A callback that runs a hooked function of its own: the inner hook pushes
// and pops its own copy, deep enough to move the stack's storage, and the
// outer callbacks still see and restore the outer registers.
int depth = 0;
void nest(uint8_t* rdram, zadove_context* ctx) {
    if (depth < 40) {
        depth++;
        zadove_context inner = *ctx;
        inner.r2 = 100 + static_cast<uint64_t>(depth);
        run_hook(rdram, &inner, 0);
    }
    ctx->r2 = 0xBAD;
}

void read_after_nesting(uint8_t* rdram, zadove_context*) {
    read_back = {};
    reader("s32")(rdram, &read_back);
}

TEST_F(CallbackTest, NestedHooksRestoreTheirOwnRegisters) {
    register_hook_exports();
    setup_hooks(1);
    register_hook(0, mod("a"), nest);
    register_hook(0, mod("b"), read_after_nesting);
    finish_hook_setup(context);
    depth = 0;
    ctx.r2 = 42;
    run_hook(nullptr, &ctx, 0);
    EXPECT_EQ(depth, 40);
    EXPECT_EQ(ctx.r2, 42u);
    EXPECT_EQ(read_back.r2, 42u);
}

}  // namespace
