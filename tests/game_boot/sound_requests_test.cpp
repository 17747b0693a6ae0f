// Sound request wrappers: what reaches the sound layer, the column check,
// the pan mapping and the shared argument block.
#include "calling_thread_fixture.h"

namespace calling_thread_test {
namespace {


class SoundRequestTest : public CallingThreadTest {
protected:
    static constexpr uint32_t kPan = game::SoundArgs::pan_pair.at(game::SoundArgs::kAddress);
    int16_t pan_x() { return get(kPan, game::SoundPanPair::x); }
    int16_t pan_y() { return get(kPan, game::SoundPanPair::y); }
    int32_t word(game::Field<int32_t> field) { return get(game::SoundArgs::kAddress, field); }
};

TEST_F(SoundRequestTest, PanMappingScalesAndClamps) {
    struct Case {
        int32_t v, pan;
    };
    for (Case c : {Case{-100000, -128}, Case{-321, -128}, Case{-320, -128}, Case{-3, -1}, Case{0, 0}, Case{25, 10},
                   Case{320, 128}, Case{640, 256}, Case{641, 255}, Case{100000, 255}}) {
        EXPECT_EQ(call_s32(func_80067B74, c.v), c.pan) << c.v;
    }
}

TEST_F(SoundRequestTest, ColumnCheckTakesTheSignedLowHalfword) {
    struct Case {
        uint32_t column;
        gpr ok;
    };
    for (Case c : {Case{0, 1}, Case{9, 1}, Case{10, 0}, Case{0xFFFFFFFF, 0}, Case{0x8000, 0}, Case{0x10005, 1},
                   Case{0xFFFF0003, 1}}) {
        EXPECT_EQ(caller.call(func_800677CC, c.column), c.ok) << std::hex << c.column;
    }
}

TEST_F(SoundRequestTest, ColumnTestedWrappersPassTheHalfwordColumnOrNothing) {
    struct Wrapper {
        zadove_func_ptr fn;
        uint32_t target;
        bool has_record;
    };
    const Wrapper wrappers[] = {{func_80067838, game::function_address<&func_80015E74>, true},
                                {func_80067878, game::function_address<&func_80011990>, false},
                                {func_800678F0, game::function_address<&func_8001759C>, true},
                                {func_80067930, game::function_address<&func_80011928>, false}};
    for (const Wrapper& w : wrappers) {
        SCOPED_TRACE(testing::Message() << std::hex << w.target);
        FakeFunction& layer = replace(w.target, "sound layer");
        layer.returns(1);
        for (uint32_t bad : {0xFFFFFFFFu, 10u, 0x8000u}) {
            EXPECT_EQ(caller.call(w.fn, 7u, bad, game::SoundArgs::kAddress), 0u);
        }
        EXPECT_EQ(layer.call_count(), 0u);
        EXPECT_EQ(caller.call(w.fn, 118u, 0x10005u, game::SoundArgs::kAddress), 1u);
        ASSERT_EQ(layer.call_count(), 1u);
        EXPECT_EQ(layer.last_call().arg(0), 118u);
        EXPECT_EQ(layer.last_call().arg(1), 5u);
        if (w.has_record) {
            EXPECT_EQ(layer.last_call().arg(2), game::SoundArgs::kAddress);
        }
    }
}

TEST_F(SoundRequestTest, ForwardingWrappersPassArgumentsAndResult) {
    struct Case {
        zadove_func_ptr fn;
        uint32_t target;
        uint32_t in[2];
        uint32_t out[2];
        int nargs;
    };
    const Case cases[] = {
        {func_800677F8, game::function_address<&func_80010A74>, {49, 0}, {49, 0}, 1},
        {func_80067818, game::function_address<&func_80011D1C>, {618, game::SoundArgs::kAddress}, {618, game::SoundArgs::kAddress}, 2},
        {func_800678B0, game::function_address<&func_80011C64>, {}, {}, 0},
        {func_800678D0, game::function_address<&func_80011C3C>, {}, {}, 0},
        {func_80067970, game::function_address<&func_80010640>, {}, {}, 0},
        {func_80067990, game::function_address<&func_80010688>, {}, {}, 0},
        {func_800679B0, game::function_address<&func_80010730>, {0x1234, 0}, {0x1234, 0}, 1},
        {func_800679D0, game::function_address<&func_800106CC>, {2, 0}, {2, 0}, 1},
        {func_800679F0, game::function_address<&func_800186E0>, {3, 0}, {3, 0}, 1},
        {func_80067A10, game::function_address<&func_80018E68>, {}, {}, 0},
        {func_80067A30, game::function_address<&func_80018EE8>, {0x12345678, 0}, {0x12345678, 0}, 1},
        {func_80067AAC, game::function_address<&func_80010558>, {}, {}, 0},
        // Halfword arguments arrive sign-extended from their low 16 bits.
        {func_80067A50, game::function_address<&func_80018C98>, {0x1FFFF, 0}, {0xFFFFFFFF, 0}, 1},
        {func_80067A78, game::function_address<&func_80018EBC>, {0x28000, 0x30007}, {0xFFFF8000, 7}, 2},
        {func_80067ACC, game::function_address<&func_80018CB0>, {1, 0xF00D2}, {1, 0xD2}, 2},
        {func_80067AF4, game::function_address<&func_80018C80>, {0xFFFE, 0}, {0xFFFFFFFE, 0}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.target);
        FakeFunction& layer = replace(c.target, "sound layer");
        layer.returns(static_cast<gpr>(-1));
        EXPECT_EQ(call_s32(c.fn, c.in[0], c.in[1]), -1);
        ASSERT_EQ(layer.call_count(), 1u);
        for (int i = 0; i < c.nargs; i++) EXPECT_EQ(layer.last_call().arg(i), c.out[i]) << i;
    }
}

TEST_F(SoundRequestTest, BuildersFillTheirFieldsAndLeaveTheRest) {
    for (uint32_t f = 0; f < 28; f += 4) mem().write<uint32_t>(game::SoundArgs::kAddress + f, 0xEEEEEEEE);
    EXPECT_EQ(call_u32(func_80067DD8, 11, 22, 33, 640, -320),
              game::SoundArgs::kAddress);
    EXPECT_EQ(pan_x(), 256);
    EXPECT_EQ(pan_y(), -128);
    EXPECT_EQ(word(game::SoundArgs::object_class), 11);
    EXPECT_EQ(word(game::SoundArgs::param), 22);
    EXPECT_EQ(word(game::SoundArgs::index), 33);
    EXPECT_EQ(static_cast<uint32_t>(word(game::SoundArgs::variant)), 0xEEEEEEEEu);
    EXPECT_EQ(static_cast<uint32_t>(word(game::SoundArgs::sub_variant)), 0xEEEEEEEEu);
    EXPECT_EQ(static_cast<uint32_t>(word(game::SoundArgs::level)), 0xEEEEEEEEu);

    // Without pan the previous position pair stays.
    caller.call(func_80067E68, 44);
    caller.call(func_80067D48, 55, 66);
    EXPECT_EQ(pan_x(), 256);
    EXPECT_EQ(pan_y(), -128);
    EXPECT_EQ(word(game::SoundArgs::level), 44);
    EXPECT_EQ(word(game::SoundArgs::param), 55);
    EXPECT_EQ(word(game::SoundArgs::index), 66);

    // The swapped pair: a to word 2, b to word 1; one-coordinate forms use y 60.
    EXPECT_EQ(call_u32(func_80067F58, 7, 8, 25), game::SoundArgs::kAddress);
    EXPECT_EQ(word(game::SoundArgs::object_class), 8);
    EXPECT_EQ(word(game::SoundArgs::variant), 7);
    EXPECT_EQ(pan_x(), 10);
    EXPECT_EQ(pan_y(), 24);

    struct Single {
        zadove_func_ptr fn;
        game::Field<int32_t> field;
    };
    for (Single s : {Single{func_80067BF8, game::SoundArgs::object_class}, Single{func_80067C30, game::SoundArgs::variant},
                     Single{func_80067CAC, game::SoundArgs::sub_variant}, Single{func_80067D5C, game::SoundArgs::param}}) {
        caller.call(s.fn, 99, -3, 0);
        EXPECT_EQ(word(s.field), 99);
        EXPECT_EQ(pan_x(), -1);
        EXPECT_EQ(pan_y(), 0);
    }
    caller.call(func_80067CE4, 1, 2, 0, 0);
    EXPECT_EQ(word(game::SoundArgs::object_class), 1);
    EXPECT_EQ(word(game::SoundArgs::sub_variant), 2);
    caller.call(func_80067D94, 3, 4, 0, 0);
    EXPECT_EQ(word(game::SoundArgs::object_class), 3);
    EXPECT_EQ(word(game::SoundArgs::param), 4);
    caller.call(func_80067ED8, 5, 6, 641);
    EXPECT_EQ(word(game::SoundArgs::object_class), 5);
    EXPECT_EQ(word(game::SoundArgs::variant), 6);
    EXPECT_EQ(pan_x(), 255);
    EXPECT_EQ(pan_y(), 24);
}

TEST_F(SoundRequestTest, FirstFreeColumnStartsTheSoundThere) {
    FakeFunction& query = replace<func_80011928>("table query");
    FakeFunction& start = replace<func_80015E74>("table start");
    query.does([](uint8_t* rdram, zadove_context* ctx) { game::ret(ctx, game::arg_u32(rdram, ctx, 1) < 3 ? 1 : 0); });
    EXPECT_EQ(caller.call(func_80067F78, 40, game::SoundArgs::kAddress), 3u);
    ASSERT_EQ(start.call_count(), 1u);
    EXPECT_EQ(start.last_call().arg(0), 40u);
    EXPECT_EQ(start.last_call().arg(1), 3u);
    EXPECT_EQ(start.last_call().arg(2), game::SoundArgs::kAddress);

    query.returns(1).does(nullptr);
    EXPECT_EQ(caller.call(func_80067F78, 40, game::SoundArgs::kAddress), 10u);
    EXPECT_EQ(start.call_count(), 1u);
}

TEST_F(SoundRequestTest, CounterRunsOneToFour) {
    struct Case {
        int32_t before, after;
    };
    for (Case c : {Case{4, 1}, Case{1, 2}, Case{3, 4}, Case{0, 1}, Case{-5, -4}}) {
        put(game::SoundRequests::counter, c.before);
        EXPECT_EQ(caller.call(func_80067B3C), 1u);
        EXPECT_EQ(get(game::SoundRequests::counter), c.after) << c.before;
    }
}

}  // namespace
}  // namespace calling_thread_test
