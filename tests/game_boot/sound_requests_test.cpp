// Sound request wrappers: what reaches the sound layer, the column check,
// the pan mapping and the shared argument block.
#include "calling_thread_fixture.h"

namespace calling_thread_test {
namespace {

// Fixture that reads results back out of the argument block at SoundArgs::kAddress. The builders
// under test write to that one fixed address, so the accessors take no pointer, and a test that
// calls several builders in a row still sees the fields earlier calls left there.
class SoundRequestTest : public CallingThreadTest {
protected:
    // The pair holds two signed halfwords, wide enough for both ends of the pan mapping, -128 and
    // 256.
    static constexpr uint32_t kPan = game::SoundArgs::pan_pair.at(game::SoundArgs::kAddress);
    int16_t pan_x() { return get(kPan, game::SoundPanPair::x); }
    int16_t pan_y() { return get(kPan, game::SoundPanPair::y); }
    int32_t word(game::Field<int32_t> field) { return get(game::SoundArgs::kAddress, field); }
};

// Coordinates scale by 128/320 and lose the fraction toward zero: 25 gives 10, and -3 gives -1
// where rounding down would give -2. The scaled range runs from -320 to 640 with both ends
// included, so 640 yields 256 while 641 already takes the clamp value 255. Anything below -320
// stays at -128.
TEST_F(SoundRequestTest, PanMappingScalesAndClamps) {
    struct Case {
        int32_t v, pan;
    };
    for (Case c : {Case{-100000, -128}, Case{-321, -128}, Case{-320, -128}, Case{-3, -1}, Case{0, 0}, Case{25, 10},
                   Case{320, 128}, Case{640, 256}, Case{641, 255}, Case{100000, 255}}) {
        EXPECT_EQ(call_s32(sound_pan_from_screen, c.v), c.pan) << c.v;
    }
}

// The argument is cut to a signed 16-bit value before it is compared with the range 0 to 9. So
// 0x10005 counts as column 5 and 0xFFFF0003 as column 3, both accepted, while 0x8000 becomes
// -32768 and 0xFFFFFFFF becomes -1, both refused. Column 10 is the first one past the end.
TEST_F(SoundRequestTest, ColumnCheckTakesTheSignedLowHalfword) {
    struct Case {
        uint32_t column;
        gpr ok;
    };
    for (Case c : {Case{0, 1}, Case{9, 1}, Case{10, 0}, Case{0xFFFFFFFF, 0}, Case{0x8000, 0}, Case{0x10005, 1},
                   Case{0xFFFF0003, 1}}) {
        EXPECT_EQ(caller.call(sound_request_column_valid, c.column), c.ok) << std::hex << c.column;
    }
}

// A refused column makes the wrapper return 0 without reaching the sound layer. An accepted one is
// passed on as the reduced halfword, not as the raw argument.
TEST_F(SoundRequestTest, ColumnTestedWrappersPassTheHalfwordColumnOrNothing) {
    struct Wrapper {
        zadove_func_ptr fn;
        uint32_t target;
        // Set where the target takes the argument block as its third argument. The calls below
        // pass the block to all four wrappers, but its arrival is compared only for these.
        bool has_record;
    };
    const Wrapper wrappers[] = {{sound_request_table_start, game::function_address<table_sound_start>, true},
                                {sound_request_table_stop, game::function_address<held_sound_stop>, false},
                                {sound_request_table_update, game::function_address<table_sound_update>, true},
                                {sound_request_table_busy, game::function_address<held_sound_in_use>, false}};
    for (const Wrapper& w : wrappers) {
        SCOPED_TRACE(testing::Message() << std::hex << w.target);
        FakeFunction& layer = replace(w.target, "sound layer");
        // The fake answers 1, so the 0 expected for a bad column has to come from the wrapper
        // itself.
        layer.returns(1);
        for (uint32_t bad : {0xFFFFFFFFu, 10u, 0x8000u}) {
            EXPECT_EQ(caller.call(w.fn, 7u, bad, game::SoundArgs::kAddress), 0u);
        }
        EXPECT_EQ(layer.call_count(), 0u);
        // The upper half of 0x10005 must be gone by the time the layer is called, and the fake's 1
        // must come back as the wrapper's result.
        EXPECT_EQ(caller.call(w.fn, 118u, 0x10005u, game::SoundArgs::kAddress), 1u);
        ASSERT_EQ(layer.call_count(), 1u);
        EXPECT_EQ(layer.last_call().arg(0), 118u);
        EXPECT_EQ(layer.last_call().arg(1), 5u);
        if (w.has_record) {
            EXPECT_EQ(layer.last_call().arg(2), game::SoundArgs::kAddress);
        }
    }
}

// Wrappers that test nothing themselves: one call in gives one call to the target, and the
// target's result comes back even from those that take no arguments.
TEST_F(SoundRequestTest, ForwardingWrappersPassArgumentsAndResult) {
    struct Case {
        zadove_func_ptr fn;
        uint32_t target;
        uint32_t in[2];
        uint32_t out[2];
        // Number of out words to compare. Both in words are passed whatever this says, so a
        // wrapper without arguments is called with two zeros and nothing is asserted about them.
        int nargs;
    };
    const Case cases[] = {
        {sound_request_event, game::function_address<sound_event_raise>, {49, 0}, {49, 0}, 1},
        {sound_request_effect,
         game::function_address<sfx_play>,
         {618, game::SoundArgs::kAddress},
         {618, game::SoundArgs::kAddress},
         2},
        {sound_request_table_stop_most, game::function_address<held_sounds_stop_all>, {}, {}, 0},
        {sound_request_stop_all, game::function_address<held_sounds_drop_all>, {}, {}, 0},
        {sound_request_pause, game::function_address<sound_pause>, {}, {}, 0},
        {sound_request_resume, game::function_address<sound_resume>, {}, {}, 0},
        {sound_request_scene, game::function_address<sound_scene_change>, {0x1234, 0}, {0x1234, 0}, 1},
        {sound_request_music_mode, game::function_address<sound_set_output_option>, {2, 0}, {2, 0}, 1},
        {sound_request_music_state, game::function_address<music_mode_step>, {3, 0}, {3, 0}, 1},
        {sound_request_music_port, game::function_address<sound_music_port>, {}, {}, 0},
        {sound_request_music_mask,
         game::function_address<sound_set_channel_flags>,
         {0x12345678, 0},
         {0x12345678, 0},
         1},
        {sound_request_tick, game::function_address<sound_tick>, {}, {}, 0},
        // Halfword arguments arrive sign-extended from their low 16 bits.
        {sound_request_extra_factor, game::function_address<sound_set_pitch_shift>, {0x1FFFF, 0}, {0xFFFFFFFF, 0}, 1},
        {sound_request_halfword_pair, game::function_address<sound_store_pair>, {0x28000, 0x30007}, {0xFFFF8000, 7}, 2},
        {sound_request_level_loop, game::function_address<sound_level_loops>, {1, 0xF00D2}, {1, 0xD2}, 2},
        {sound_request_halfword, game::function_address<sound_set_scene50_select>, {0xFFFE, 0}, {0xFFFFFFFE, 0}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.target);
        FakeFunction& layer = replace(c.target, "sound layer");
        // A result of -1 cannot be mistaken for a fixed 0 or 1 made up by the wrapper.
        layer.returns(static_cast<gpr>(-1));
        EXPECT_EQ(call_s32(c.fn, c.in[0], c.in[1]), -1);
        ASSERT_EQ(layer.call_count(), 1u);
        // For the halfword cases, 0x1FFFF turns into -1 and 0x28000 into 0xFFFF8000, while 0xF00D2
        // turns into plain 0xD2 because bit 15 is clear. The out words are unsigned, so negative
        // values are written as their 32-bit patterns.
        for (int i = 0; i < c.nargs; i++) EXPECT_EQ(layer.last_call().arg(i), c.out[i]) << i;
    }
}

TEST_F(SoundRequestTest, BuildersFillTheirFieldsAndLeaveTheRest) {
    // Fills the seven words of the block with a pattern, so a field the builder does not own can
    // be told from one it set to zero.
    for (uint32_t f = 0; f < 28; f += 4) mem().write<uint32_t>(game::SoundArgs::kAddress + f, 0xEEEEEEEE);
    // Builders return the block's address, which lets a caller hand the result straight to a
    // request. The last two arguments are screen x and y, stored after the pan mapping: 640
    // becomes 256 and -320 becomes -128.
    EXPECT_EQ(call_u32(sound_args_pan_class_param_index, 11, 22, 33, 640, -320), game::SoundArgs::kAddress);
    EXPECT_EQ(pan_x(), 256);
    EXPECT_EQ(pan_y(), -128);
    EXPECT_EQ(word(game::SoundArgs::object_class), 11);
    EXPECT_EQ(word(game::SoundArgs::param), 22);
    EXPECT_EQ(word(game::SoundArgs::index), 33);
    EXPECT_EQ(static_cast<uint32_t>(word(game::SoundArgs::variant)), 0xEEEEEEEEu);
    EXPECT_EQ(static_cast<uint32_t>(word(game::SoundArgs::sub_variant)), 0xEEEEEEEEu);
    EXPECT_EQ(static_cast<uint32_t>(word(game::SoundArgs::level)), 0xEEEEEEEEu);

    // Without pan the previous position pair stays.
    caller.call(sound_args_level_set, 44);
    caller.call(sound_args_param_index_set, 55, 66);
    EXPECT_EQ(pan_x(), 256);
    EXPECT_EQ(pan_y(), -128);
    EXPECT_EQ(word(game::SoundArgs::level), 44);
    EXPECT_EQ(word(game::SoundArgs::param), 55);
    EXPECT_EQ(word(game::SoundArgs::index), 66);

    // The swapped pair: a to word 2, b to word 1; one-coordinate forms use y 60.
    EXPECT_EQ(call_u32(sound_args_pan_x_variant_class, 7, 8, 25), game::SoundArgs::kAddress);
    EXPECT_EQ(word(game::SoundArgs::object_class), 8);
    EXPECT_EQ(word(game::SoundArgs::variant), 7);
    EXPECT_EQ(pan_x(), 10);
    // The fixed y of 60 goes through the same scaling as x: 60 * 128 / 320 = 24.
    EXPECT_EQ(pan_y(), 24);

    struct Single {
        zadove_func_ptr fn;
        game::Field<int32_t> field;
    };
    // These four share the argument order value, x, y and differ in the field that receives the
    // value.
    for (Single s : {Single{sound_args_pan_class, game::SoundArgs::object_class},
                     Single{sound_args_pan_variant, game::SoundArgs::variant},
                     Single{sound_args_pan_sub_variant, game::SoundArgs::sub_variant},
                     Single{sound_args_pan_param, game::SoundArgs::param}}) {
        caller.call(s.fn, 99, -3, 0);
        EXPECT_EQ(word(s.field), 99);
        EXPECT_EQ(pan_x(), -1);
        EXPECT_EQ(pan_y(), 0);
    }
    caller.call(sound_args_pan_class_sub_variant, 1, 2, 0, 0);
    EXPECT_EQ(word(game::SoundArgs::object_class), 1);
    EXPECT_EQ(word(game::SoundArgs::sub_variant), 2);
    caller.call(sound_args_pan_class_param, 3, 4, 0, 0);
    EXPECT_EQ(word(game::SoundArgs::object_class), 3);
    EXPECT_EQ(word(game::SoundArgs::param), 4);
    caller.call(sound_args_pan_x_class_variant, 5, 6, 641);
    EXPECT_EQ(word(game::SoundArgs::object_class), 5);
    EXPECT_EQ(word(game::SoundArgs::variant), 6);
    // The call before this one left the pair at 0, 0, so both halves come from this call; 641 is
    // past the scaled range and clamps to 255.
    EXPECT_EQ(pan_x(), 255);
    EXPECT_EQ(pan_y(), 24);
}

// The search asks the in-use query about columns from 0 upward and starts the sound in the first
// one reported free. Its result is the chosen column.
TEST_F(SoundRequestTest, FirstFreeColumnStartsTheSoundThere) {
    FakeFunction& query = replace<held_sound_in_use>("table query");
    FakeFunction& start = replace<table_sound_start>("table start");
    // Reports columns 0 to 2 as taken, reading the column from the query's second argument, so
    // column 3 is the first free one.
    query.does([](uint8_t* rdram, zadove_context* ctx) { game::ret(ctx, game::arg_u32(rdram, ctx, 1) < 3 ? 1 : 0); });
    EXPECT_EQ(caller.call(sound_request_table_start_free, 40, game::SoundArgs::kAddress), 3u);
    ASSERT_EQ(start.call_count(), 1u);
    EXPECT_EQ(start.last_call().arg(0), 40u);
    EXPECT_EQ(start.last_call().arg(1), 3u);
    EXPECT_EQ(start.last_call().arg(2), game::SoundArgs::kAddress);

    // Drops the per-column answer so that the constant 1 applies and all ten columns look taken.
    // The result is then 10, one past the last valid column, and the start count stays at 1 from
    // the earlier call.
    query.returns(1).does(nullptr);
    EXPECT_EQ(caller.call(sound_request_table_start_free, 40, game::SoundArgs::kAddress), 10u);
    EXPECT_EQ(start.call_count(), 1u);
}

// The step adds one and wraps to 1 once the sum passes 4. Values below the range are not
// corrected, just incremented: -5 becomes -4. The call returns 1 whatever the counter holds.
TEST_F(SoundRequestTest, CounterRunsOneToFour) {
    struct Case {
        int32_t before, after;
    };
    for (Case c : {Case{4, 1}, Case{1, 2}, Case{3, 4}, Case{0, 1}, Case{-5, -4}}) {
        put(game::SoundRequests::counter, c.before);
        EXPECT_EQ(caller.call(sound_request_counter_step), 1u);
        EXPECT_EQ(get(game::SoundRequests::counter), c.after) << c.before;
    }
}

}  // namespace
}  // namespace calling_thread_test
