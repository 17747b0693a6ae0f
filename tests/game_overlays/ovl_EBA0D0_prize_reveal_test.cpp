// The prize reveal at its link address and elsewhere: the prize picked and
// recorded, the body's init and what it fails without, the parts' posing,
// the timed sequence, the skip, the delay and the drift, the cover's fades,
// the waits to the end, the hum by size and the parts' poses.
#include <bit>
#include <cmath>
#include <numbers>
#include <vector>

#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kind_desc.h"
#include "game/records/pad.h"
#include "game/records/prize_reveal.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using game::ObjGfx;
using zadove::test::FakeFunction;
using Data = game::PrizeRevealOverlay;
using Work = game::PrizeRevealWork;

// Fills the overlay's tables with small values whose results are easy to work out, then drives its
// init and state routines by direct calls, one call standing for one frame. Creation, allocation,
// random numbers and the cover's lookup are fakes set up in the fixture, so a test can make any of
// them fail or give a chosen answer. The body's state lives partly in the object record and partly
// in a separate work block, and the tests read both. Since the state routines are called directly,
// a change of sub state is only recorded here and does not start the next routine by itself.
constexpr uint32_t kRom = 0xEBA0D0, kLink = 0x807C3360;
constexpr uint32_t kBody = 0x80300000, kPartA = 0x80300800, kPartB = 0x80301000, kFader = 0x80301800;
constexpr uint32_t kDesc = 0x80302000, kPad = 0x80302400, kWork = 0x80303000, kPictures = 0x80400000;
constexpr uint32_t kRoutine = 0x807E0000, kFaderRoutine = 0x807E1000;

// The objects lie 0x800 bytes apart, so each graphics block fits into the upper half of its own
// object's space without touching the next object.
uint32_t gfx_of(uint32_t o) { return o + 0x400; }
// The sum is done in double and narrowed once at the end, so that 90 degrees gives exactly 1.0f.
float sine_degrees(float d) { return static_cast<float>(std::sin(d * std::numbers::pi / 180.0)); }

// The parameter is the load address. The setup stores it in base, and table offsets are added to
// that.
class PrizeRevealTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    void SetUp() override {
        base = GetParam();
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base));
        for (uint32_t i = 0; i < 12; i++) {
            // The table entries are marker addresses, 0x10 apart, which are compared and not run.
            // A routine found in an object therefore tells which entry was read: kRoutine + 0xA0
            // is entry 10 of the body's table. The parts' tables start at 0x200 and 0x300 to keep
            // the three apart.
            wr<uint32_t>(rdram(), base + Data::kBodyStateTable + 4 * i, kRoutine + 0x10 * i);
            if (i < 4) {
                wr<uint32_t>(rdram(), base + Data::kHummerStateTable + 4 * i, kRoutine + 0x200 + 0x10 * i);
                wr<uint32_t>(rdram(), base + Data::kCyclerStateTable + 4 * i, kRoutine + 0x300 + 0x10 * i);
            }
        }
        for (uint32_t i = 0; i < 6; i++)
            wr<int32_t>(rdram(), base + Data::kPrizeCodes + 4 * i, static_cast<int32_t>(i));
        // Offset by 10 from the prize numbers, so a picture looked up by the wrong index cannot
        // pass by chance: prize 2 has to give 12.
        for (uint32_t i = 0; i < 8; i++)
            wr<int32_t>(rdram(), base + Data::kPictures + 4 * i, static_cast<int32_t>(10 + i));
        wr<uint16_t>(rdram(), base + Data::kPartKinds, Data::kHummerKind);
        wr<uint16_t>(rdram(), base + Data::kPartKinds + 2, Data::kCyclerKind);
        wr<int16_t>(rdram(), base + Data::kPartPoses, 3);
        wr<int16_t>(rdram(), base + Data::kPartPoses + 2, 5);
        data(Data::kPartDepths, 0.5f);
        data(Data::kPartDepths + 4, 0.25f);
        // The turns and frame counts differ from step to step, which makes it visible which step
        // the drift is in.
        for (uint32_t i = 0; i < 5; i++) {
            data(Data::kTurns + 4 * i, 1.0f + static_cast<float>(i));
            wr<int32_t>(rdram(), base + Data::kStepFrames + 4 * i, static_cast<int32_t>(2 + i));
        }
        // All three are sums of powers of two, so repeated additions stay exact and the results
        // can be compared with EXPECT_EQ.
        data(Data::kStartScale, 0.25f);
        data(Data::kGrowLimit, 0.125f);
        data(Data::kGrowIncrement, 0.0625f);
        for (uint32_t o : {kBody, kPartA, kPartB, kFader}) {
            make<GameObject>(o).set(GameObject::gfx, gfx_of(o)).set(GameObject::kind_desc, kDesc);
            for (uint32_t i = 0; i < 0x48; i += 4) wr<uint32_t>(rdram(), gfx_of(o) + i, 0);
        }
        put(kFader, GameObject::state_routine, kFaderRoutine);
        put(kDesc, game::ObjKindDesc::image_data, kPictures);
        put(GameGlobals::kAddress, GameGlobals::pad_state, kPad);
        // The work block is at a fixed address, so tests can look into it without asking the body.
        // A test makes the allocation fail by returning zero.
        alloc = &replace<object_work_alloc>("work memory").returns(kWork);
        destroy = &replace<object_destroy>("destroy");
        random = &replace<random_next>("random").returns(7);
        instance = &replace<kind_free_instance_number>("instance").returns(0x31);
        // The kind is the upper half of the first argument and decides which ready-made object is
        // handed out. Setting made_a or made_b to zero plays a failed creation of that part, and
        // any other kind gets the cover.
        create = &replace<object_create>("create").does([this](uint8_t* rdram, zadove_context* ctx) {
            const uint32_t kind = static_cast<uint32_t>(ctx->r4) >> 16;
            ctx->r2 = kind == Data::kHummerKind ? made_a : kind == Data::kCyclerKind ? made_b : kFader;
            (void)rdram;
        });
        attach = &replace<object_child_attach>("attach");
        kept = &replace<object_kept_set>("kept");
        palette = &replace<object_palette_select>("palette");
        // The cover's own state routine is a fake too, so the test can count how often the body's
        // init runs it.
        fader_start = &fake(kFaderRoutine, "fader");
        find = &replace<object_find_by_kind>("find by kind").returns(kFader);
        on_screen = &replace<object_on_screen_by_size>("on screen").returns(1);
        // The angle arrives in f12 in degrees and the answer leaves in f0, as for the routines
        // these replace. The cosine is the sine of 90 minus the angle.
        replace<angle_sine>("sine").does([](uint8_t*, zadove_context* ctx) { ctx->f0.fl = sine_degrees(ctx->f12.fl); });
        replace<angle_cosine>("cosine").does(
            [](uint8_t*, zadove_context* ctx) { ctx->f0.fl = sine_degrees(90.0f - ctx->f12.fl); });
    }
    void data(uint32_t offset, float v) { wr<float>(rdram(), base + offset, v); }
    // The entry takes the address of a kind, not the kind itself, so the halfword is first written
    // to a spare place in memory.
    uint32_t entry(uint16_t kind) {
        wr<uint16_t>(rdram(), 0x80304000, kind);
        return static_cast<uint32_t>(caller.call_addr(base, 0x80304000u));
    }
    uint32_t flags() const { return get(GameGlobals::kAddress, GameGlobals::stage_flags); }
    // Puts the body where its init would leave it, with both parts in the work block, but without
    // running the init. The count of 100 is larger than the number of frames any of its users
    // runs, at most 24, so it cannot run out within a test.
    void revealing() {
        put(kBody, GameObject::work, kWork);
        put(kWork, Work::parts[0], kPartA);
        put(kWork, Work::parts[1], kPartB);
        put(kWork, Work::frames_left, 100);
    }
    // The fourth byte of the colour is the cover's opacity: 255 hides what is behind it and 0
    // shows it.
    uint8_t level(uint32_t o) const { return rd<uint8_t>(rdram(), ObjGfx::prim_colour.at(gfx_of(o), 3)); }
    uint32_t base = 0, made_a = kPartA, made_b = kPartB;
    FakeFunction *alloc, *destroy, *random, *instance, *create, *attach, *kept, *palette, *fader_start, *find;
    FakeFunction* on_screen;
};

TEST_P(PrizeRevealTest, TheEntryServesTheThreeKinds) {
    EXPECT_EQ(entry(Data::kBodyKind), game::address_of<prize_reveal_init>());
    EXPECT_EQ(entry(Data::kHummerKind), game::address_of<prize_hummer_init>());
    EXPECT_EQ(entry(Data::kCyclerKind), game::address_of<prize_cycler_init>());
    // A kind the overlay does not serve gets zero instead of an init routine.
    EXPECT_EQ(entry(0x4728), 0u);
}

TEST_P(PrizeRevealTest, APrizeNotHeldIsPickedAndRecorded) {
    struct Case {
        uint32_t flags, random, prize, after;
        size_t draws;
    };
    // Bits 0 to 5 mark the six plain prizes as held and bits 6 and 7 the two extras. Bits 12 and
    // 13 make the extras available, and they count only once all six are held. A count sits from
    // bit 14 up: 0xC000 is 3, and taking a prize leaves 2, or 0x8000. In 0x1103F the count goes
    // from 4 to 3 and bit 6 is set, which gives 0xD07F. A result of 8 means nothing was left, and
    // the flags stay unchanged.
    const Case cases[] = {
        {0x0000C000, 7, 1, 0x00008002, 1},         // six to choose from: the seventh draw's remainder 1
        {0x0000003D, 7, 1, 0x0000003F, 0},         // one left: no draw, a zero count stays zero
        {0x0000303F, 5, 7, 0x000030BF, 1},         // both extras available: 5 mod 2
        {0x0001103F, 0, 6, 0x0000D07F, 0},         // only the first extra, the count lowered from 4
        {0x0000307F | 0x80, 9, 8, 0x000030FF, 0},  // nothing left
        {0x0000003F, 9, 8, 0x0000003F, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.flags);
        put(GameGlobals::kAddress, GameGlobals::stage_flags, c.flags);
        random->returns(c.random);
        // The fake goes on counting across the cases, so the draws of one case are the difference
        // between two readings. A single candidate must be taken without a draw.
        const size_t draws = random->call_count();
        EXPECT_EQ(call_u32(prize_reveal_grant), c.prize);
        EXPECT_EQ(random->call_count() - draws, c.draws);
        // The recorded number is one above the prize, so prize 0 is stored as 1, and even nothing
        // left is stored, as 9.
        EXPECT_EQ(get(GameGlobals::kAddress, GameGlobals::won_prize), static_cast<int32_t>(c.prize + 1));
        EXPECT_EQ(flags(), c.after);
    }
}

TEST_P(PrizeRevealTest, TheBodyStartsWithItsPartsThePictureAndTheCover) {
    // 0x3B is 111011 in binary. Only bit 2 is clear, so prize 2 is picked without any draw and its
    // picture is known in advance.
    put(GameGlobals::kAddress, GameGlobals::stage_flags, 0x3Bu);  // prize 2 left
    caller.call_addr(entry(Data::kBodyKind), kBody);
    EXPECT_EQ(get(kBody, GameObject::local_scale[0]), 0.25f);
    EXPECT_EQ(get(kBody, GameObject::local_pos[0]), 220.0f);
    EXPECT_EQ(get(kBody, GameObject::local_pos[1]), 34.0f);
    EXPECT_EQ(get(kBody, GameObject::kind_timer), 180);
    EXPECT_EQ(get(kBody, GameObject::width), 100);
    EXPECT_EQ(get(kBody, GameObject::height), 100);
    EXPECT_EQ(get(kBody, GameObject::hidden), 1);
    EXPECT_EQ(kept->calls()[0].arg(1), 1u);
    EXPECT_EQ(get(kWork, Work::delay), 60);
    EXPECT_EQ(get(kWork, Work::parts_hidden), 1);
    // A mode has six entries in the body's table, so mode 1 with sub state 4 is entry 6 + 4 = 10,
    // at 0x10 each.
    EXPECT_EQ(get(kBody, GameObject::state_routine), kRoutine + 0xA0) << "(1, 4)";
    ASSERT_EQ(create->call_count(), 3u);
    // The upper half is the kind and the low bits carry the instance number 0x31 from the fake.
    // Both parts and the cover get the same number.
    EXPECT_EQ(create->calls()[0].arg(0), 0x47262431u);
    EXPECT_EQ(create->calls()[1].arg(0), 0x47272431u);
    // A float handed over in an integer register arrives as its bit pattern, so the bits are
    // compared and not a converted number.
    EXPECT_EQ(create->calls()[1].arg(3), std::bit_cast<uint32_t>(-0.001f));
    EXPECT_EQ(get(kPartA, GameObject::frame_id), 3);
    EXPECT_EQ(get(kPartB, GameObject::frame_id), 5);
    EXPECT_EQ(get(kWork, Work::parts[1]), kPartB);
    ASSERT_EQ(palette->call_count(), 1u);
    EXPECT_EQ(palette->last_call().arg(0), kPartA);
    // The picture is an index of 16-bit units into the kind's image data, hence twice 12 bytes.
    // Only the first part gets a palette.
    EXPECT_EQ(palette->last_call().arg(1), kPictures + 2 * 12);
    // The init poses the parts once itself. They are still hidden because of the delay, but their
    // depths are already in place.
    EXPECT_EQ(get(kPartA, GameObject::hidden), 1) << "posed";
    EXPECT_EQ(get(kPartB, GameObject::local_pos[2]), 0.25f);
    EXPECT_EQ(create->calls()[2].arg(0), 0x40142031u);
    EXPECT_EQ(create->calls()[2].arg(3), std::bit_cast<uint32_t>(500.06f));
    EXPECT_EQ(fader_start->call_count(), 1u);
    // The cover starts fully opaque, so nothing behind it shows before the first fade.
    EXPECT_EQ(level(kFader), 255);
    EXPECT_EQ(destroy->call_count(), 0u);
}

TEST_P(PrizeRevealTest, WithoutWorkOrAPartTheBodyIsDestroyed) {
    struct Case {
        uint32_t work, part_a, part_b, instance;
        size_t parts;
    };
    // The creation count shows where the init gave up. Without work memory or with instance number
    // 1023, which stands for none free, no part is tried. A failed first part stops before the
    // second, and a failed second part comes after two tries. In each case the body is destroyed
    // just once.
    for (const Case c : {Case{0, kPartA, kPartB, 0x31, 0}, Case{kWork, kPartA, 0, 0x31, 2},
                         Case{kWork, 0, kPartB, 0x31, 1}, Case{kWork, kPartA, kPartB, 1023, 0}}) {
        SCOPED_TRACE(testing::Message() << c.work << " " << c.part_a << " " << c.part_b << " " << c.instance);
        alloc->returns(c.work);
        made_a = c.part_a;
        made_b = c.part_b;
        instance->returns(c.instance);
        // The previous case may have left a work block in the body, so it is taken out to give
        // each init the same start.
        put(kBody, GameObject::work, 0u);
        const size_t created = create->call_count(), destroyed = destroy->call_count();
        caller.call(prize_reveal_init, kBody);
        EXPECT_EQ(create->call_count() - created, c.parts);
        ASSERT_EQ(destroy->call_count() - destroyed, 1u);
        EXPECT_EQ(destroy->last_call().arg(0), kBody);
    }
    EXPECT_EQ(palette->call_count(), 0u);
}

// With all six held and no extra available the pick gives 8, which has no picture. That is not a
// failure: the parts are still made and the body lives on.
TEST_P(PrizeRevealTest, WithEveryPrizeHeldThereIsNoPicture) {
    put(GameGlobals::kAddress, GameGlobals::stage_flags, 0x3Fu);
    caller.call(prize_reveal_init, kBody);
    EXPECT_EQ(palette->call_count(), 0u);
    EXPECT_EQ(get(kWork, Work::parts[0]), kPartA);
    EXPECT_EQ(destroy->call_count(), 0u);
}

TEST_P(PrizeRevealTest, ThePartsArePosedByTheFrameScaledWithTheBody) {
    revealing();
    put(kWork, Work::frame, 2);
    put(kWork, Work::parts_hidden, uint8_t{0});
    // A frame takes 48 bytes, 24 for each of the two parts: position as two integers, scale as two
    // floats, then the rotation and the pose.
    const uint32_t e = base + Data::kPlacements + 2 * 48 + 24;  // frame 2, part 1
    wr<int32_t>(rdram(), e, -10);
    wr<int32_t>(rdram(), e + 4, 6);
    wr<float>(rdram(), e + 8, 2.0f);
    wr<float>(rdram(), e + 12, 3.0f);
    wr<uint32_t>(rdram(), e + 16, std::bit_cast<uint32_t>(45.0f));
    wr<uint32_t>(rdram(), e + 20, 7);
    put(kPartB, GameObject::hidden, 1);
    // The two axes are scaled differently so that swapping them would show. For x, -10 * 0.5 = -5
    // and 2 * 0.5 = 1; for y, 6 * 2 = 12 and 3 * 2 = 6. The rotation, the pose and the depth are
    // not scaled.
    record<GameObject>(kBody).set(GameObject::local_scale, {0.5f, 2.0f});
    caller.call(prize_reveal_pose_parts, kWork, GameObject::local_scale.at(kBody));
    EXPECT_EQ(get(kPartB, GameObject::hidden), 0);
    EXPECT_EQ(get(kPartB, GameObject::local_pos[0]), -5.0f);
    EXPECT_EQ(get(kPartB, GameObject::local_pos[1]), 12.0f);
    EXPECT_EQ(get(kPartB, GameObject::local_scale[0]), 1.0f);
    EXPECT_EQ(get(kPartB, GameObject::local_scale[1]), 6.0f);
    EXPECT_EQ(get(kPartB, GameObject::local_rot[2]), 45.0f);
    EXPECT_EQ(get(kPartB, GameObject::pose), 7);
    EXPECT_EQ(get(kPartB, GameObject::local_pos[2]), 0.25f);
}

TEST_P(PrizeRevealTest, TheSequenceHoldsEachFrameAndWrapsAfterTheLast) {
    for (uint32_t i = 0; i < 23; i++) {
        wr<int32_t>(rdram(), base + Data::kSequence + 8 * i, static_cast<int32_t>(100 + i));
        wr<int32_t>(rdram(), base + Data::kSequence + 8 * i + 4, 1);
    }
    // The last entry is 22. The first call finds no frames left and moves from 21 to 22, and the
    // second uses up the hold of 1. The third wraps to entry 0. A hold of n therefore lasts n + 1
    // calls.
    put(kWork, Work::sequence_index, 21);
    const int32_t frames[] = {122, 122, 100, 100, 101};
    for (int32_t frame : frames) {
        caller.call(prize_reveal_sequence_step, kWork);
        EXPECT_EQ(get(kWork, Work::frame), frame);
    }
    EXPECT_EQ(get(kWork, Work::sequence_index), 1);
}

TEST_P(PrizeRevealTest, AButtonSkipsOnceTheSkipTimeIsOver) {
    revealing();
    struct Case {
        int32_t timer;
        uint16_t buttons;
        bool skipped;
    };
    // A timer of 1 already lets the button through, so it is counted down before it is tested. The
    // last two cases show that with the time over the other buttons still do nothing.
    for (const Case c : {Case{5, 0x8000, false}, Case{1, 0x8000, true}, Case{0, 0x4000, true}, Case{0, 0x1000, true},
                         Case{0, 0x2000, false}, Case{0, 0x0F00, false}}) {
        SCOPED_TRACE(testing::Message() << c.timer << " " << std::hex << c.buttons);
        put(kBody, GameObject::kind_timer, c.timer);
        put(kPad, game::PadState::buttons, c.buttons);
        put(kBody, GameObject::motion_routine, 0x80001234u);
        put(kBody, GameObject::sub_state, 4);
        caller.call(prize_reveal_state_reveal, kBody);
        // Sub state 2 is the cover coming back, so a skip goes through the same fade as a normal
        // end. The motion routine is cleared along with it.
        EXPECT_EQ(get(kBody, GameObject::sub_state), c.skipped ? 2 : 4);
        EXPECT_EQ(get(kBody, GameObject::motion_routine), c.skipped ? 0u : 0x80001234u);
    }
}

TEST_P(PrizeRevealTest, AfterTheDelayItDriftsGrowingAndTurningBySteps) {
    revealing();
    // The long timer keeps the skip out, so only the screen test can end the drift.
    put(kBody, GameObject::kind_timer, 1000);
    put(kWork, Work::delay, 2);
    record<GameObject>(kBody).set(GameObject::local_scale, {0.25f, 0.25f});
    caller.call(prize_reveal_state_reveal, kBody);
    EXPECT_EQ(get(kWork, Work::delay), 1);
    caller.call(prize_reveal_state_reveal, kBody);
    EXPECT_EQ(get(kWork, Work::parts_hidden), 0) << "the delay over: shown";
    // The frame that ends the delay also loads the first step's count, 2, and leaves the drift to
    // the next call.
    EXPECT_EQ(get(kBody, GameObject::kind_word), 2);
    EXPECT_EQ(get(kBody, GameObject::local_scale[0]), 0.25f) << "no drift on that frame";
    caller.call(prize_reveal_state_reveal, kBody);
    // The speed grows before it is used: 0 + 0.0625 first, then the scale becomes 0.25 + 0.0625 =
    // 0.3125.
    EXPECT_EQ(get(kWork, Work::grow_speed), 0.0625f);
    EXPECT_EQ(get(kBody, GameObject::local_scale[0]), 0.3125f);
    EXPECT_EQ(get(kBody, GameObject::local_scale[1]), 0.3125f);
    EXPECT_EQ(get(kBody, GameObject::velocity[0]), -0.0f);
    // The body still faces 0 degrees, so the sine part is zero and the cosine part is the whole
    // speed, which is four times the new scale. A negative zero compares equal to zero, so the
    // sign in the line above is not tested.
    EXPECT_EQ(get(kBody, GameObject::velocity[1]), 4.0f * 0.3125f);
    EXPECT_EQ(get(kBody, GameObject::kind_word), 1);
    EXPECT_EQ(get(kBody, GameObject::local_rot[2]), 1.0f);
    // Each grow step lasts one frame more than its count; the last stays.
    std::vector<int32_t> steps;
    // Step 0 had already used two frames before this loop, the one that loaded its count and the
    // first of the drift, so only one is left here. Step 1 has a count of 3 and shows four times,
    // step 2 five times and step 3 six times.
    for (int i = 0; i < 20; i++) {
        caller.call(prize_reveal_state_reveal, kBody);
        steps.push_back(get(kWork, Work::grow_steps));
    }
    EXPECT_EQ(steps, (std::vector<int32_t>{0, 1, 1, 1, 1, 2, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 4, 4, 4, 4}));
    EXPECT_EQ(get(kWork, Work::grow_speed), 0.125f) << "no faster than the limit";
    EXPECT_EQ(get(kBody, GameObject::local_scale[0]), 1.0f) << "no larger than full";
    EXPECT_EQ(get(kBody, GameObject::sub_state), 0) << "on screen: no leave";
    // Leaving the screen ends the reveal just as a skip does, although no button is held and the
    // timer has not run out.
    on_screen->returns(0);
    caller.call(prize_reveal_state_reveal, kBody);
    EXPECT_EQ(get(kBody, GameObject::sub_state), 2);
    EXPECT_EQ(get(kBody, GameObject::motion_routine), 0u);
}

TEST_P(PrizeRevealTest, TheCoverFadesOutAndBackIn) {
    // The value 9 belongs to no step of this test, so it staying in place proves that the fade did
    // not move on early.
    put(kBody, GameObject::sub_state, 9);
    wr<uint8_t>(rdram(), ObjGfx::prim_colour.at(gfx_of(kFader), 3), 5);
    std::vector<int> out;
    for (int i = 0; i < 3; i++) {
        caller.call(prize_reveal_state_uncover, kBody);
        out.push_back(level(kFader));
        EXPECT_EQ(get(kBody, GameObject::sub_state), i < 2 ? 9 : 1);
    }
    // The level drops by 2 a frame and is held at zero: 5, 3, 1, then 0 instead of -1. The sub
    // state changes on the frame that reaches zero.
    EXPECT_EQ(out, (std::vector<int>{3, 1, 0}));
    wr<uint8_t>(rdram(), ObjGfx::prim_colour.at(gfx_of(kFader), 3), 250);
    caller.call(prize_reveal_state_cover, kBody);
    // Going back up the step is 4: 250 becomes 254, and the next step stops at 255, where an
    // unchecked sum of 258 would wrap around in the byte to 2.
    EXPECT_EQ(level(kFader), 254);
    EXPECT_EQ(get(kBody, GameObject::sub_state), 1);
    caller.call(prize_reveal_state_cover, kBody);
    EXPECT_EQ(level(kFader), 255);
    EXPECT_EQ(get(kBody, GameObject::sub_state), 3);
    // When the cover cannot be found, both fades go straight on, so the sequence does not wait for
    // an object that is gone.
    find->returns(0);
    caller.call(prize_reveal_state_uncover, kBody);
    EXPECT_EQ(get(kBody, GameObject::sub_state), 1) << "no cover: at once";
    caller.call(prize_reveal_state_cover, kBody);
    EXPECT_EQ(get(kBody, GameObject::sub_state), 3);
}

TEST_P(PrizeRevealTest, TheWaitsEndTheEvent) {
    FakeFunction& state = replace<game_state_change_request>("game state");
    FakeFunction& release = replace<object_tree_release>("release");
    // A count of 1 lasts two calls: the first lowers it to zero, and the second finds zero, moves
    // on to sub state 5 and loads 3 for the final wait.
    put(kBody, GameObject::kind_word, 1);
    caller.call(prize_reveal_state_pause, kBody);
    EXPECT_EQ(get(kBody, GameObject::sub_state), 0);
    caller.call(prize_reveal_state_pause, kBody);
    EXPECT_EQ(get(kBody, GameObject::sub_state), 5);
    EXPECT_EQ(get(kBody, GameObject::kind_word), 3);
    // The count of 3 takes three calls to run down. Only the fourth may ask for the change of game
    // state.
    for (int i = 0; i < 3; i++) caller.call(prize_reveal_state_end, kBody);
    EXPECT_EQ(state.call_count(), 0u);
    caller.call(prize_reveal_state_end, kBody);
    ASSERT_EQ(state.call_count(), 1u);
    EXPECT_EQ(state.last_call().arg(1), 6u);
    EXPECT_EQ(state.last_call().arg(2), 2u);
    // The mark the init set with a 1 is taken off again, and the body is released.
    EXPECT_EQ(kept->last_call().arg(1), 0u);
    EXPECT_EQ(release.last_call().arg(0), kBody);
}

TEST_P(PrizeRevealTest, TheHumFollowsTheSizeWhileShown) {
    FakeFunction& args = replace<sound_args_pan_param>("sound args").returns(0x99);
    FakeFunction& start = replace<sound_request_table_start_free>("start").returns(6);
    FakeFunction& update = replace<sound_request_table_update>("update");
    FakeFunction& stop = replace<sound_request_table_stop>("stop");
    FakeFunction& hook = replace<object_release_hook_default>("default release");
    caller.call(prize_hummer_init, kPartA);
    // Column 10 means that no hum is playing. The removal right after the init must see this and
    // stop nothing, but the default release still has to run.
    EXPECT_EQ(get(kPartA, GameObject::sound_column), 10);
    EXPECT_EQ(get(kPartA, GameObject::removal_routine), game::address_of<prize_hummer_removal>());
    EXPECT_EQ(get(kPartA, GameObject::state_routine), kRoutine + 0x230);
    EXPECT_EQ(get(gfx_of(kPartA), ObjGfx::frame_flags), base + Data::kHummerGraphics);
    caller.call(prize_hummer_removal, kPartA);
    EXPECT_EQ(stop.call_count(), 0u) << "no hum to stop";
    EXPECT_EQ(hook.call_count(), 1u);
    struct Case {
        float scale;
        uint32_t volume;
    };
    // The volume is the scale times 127, cut to a whole number and kept within 0 to 127: 0.5 gives
    // 63.5 and so 63, 1.5 is held at 127, and a negative scale is held at 0.
    for (const Case c : {Case{0.5f, 63}, Case{1.5f, 127}, Case{-0.5f, 0}, Case{1.0f, 127}}) {
        put(kPartA, GameObject::local_scale[0], c.scale);
        caller.call(prize_hummer_sound, kPartA);
        EXPECT_EQ(args.last_call().arg(0), c.volume) << c.scale;
    }
    // The first of the four calls starts the hum and gets column 6. The other three find it held
    // and only update that column, and the removal below stops the same one.
    EXPECT_EQ(start.call_count(), 1u);
    EXPECT_EQ(start.last_call().arg(0), 0x5Du);
    EXPECT_EQ(update.call_count(), 3u);
    EXPECT_EQ(update.last_call().arg(1), 6u);
    EXPECT_EQ(update.last_call().arg(2), 0x99u);
    caller.call(prize_hummer_removal, kPartA);
    ASSERT_EQ(stop.call_count(), 1u);
    EXPECT_EQ(stop.last_call().arg(1), 6u);
}

TEST_P(PrizeRevealTest, APartStepsItsThreePosesAndHumsOnlyWhileShown) {
    FakeFunction& args = replace<sound_args_pan_param>("sound args");
    replace<sound_request_table_start_free>("start").returns(2);
    replace<sound_request_table_update>("update");
    caller.call(prize_cycler_init, kPartB);
    EXPECT_EQ(get(gfx_of(kPartB), ObjGfx::frame_flags), base + Data::kCyclerGraphics);
    EXPECT_EQ(get(kPartB, GameObject::hidden), 1);
    EXPECT_EQ(get(kPartB, GameObject::state_routine), kRoutine + 0x330);
    std::vector<int> poses;
    for (int i = 0; i < 4; i++) {
        caller.call(prize_part_state, kPartB);
        poses.push_back(get(kPartB, GameObject::frame_id));
    }
    // The pose counts up from zero and wraps after 2, and it goes on while the part is hidden. The
    // sound arguments are not even worked out until it is shown.
    EXPECT_EQ(poses, (std::vector<int>{1, 2, 0, 1}));
    EXPECT_EQ(args.call_count(), 0u);
    put(kPartB, GameObject::hidden, 0);
    // With the part visible and no hum held, one more step has to reach the sound code.
    put(kPartB, GameObject::sound_column, int16_t{10});
    caller.call(prize_part_state, kPartB);
    EXPECT_EQ(args.call_count(), 1u);
}

// Once at the link address and once elsewhere, so that table lookups still tied to the link
// address would fail in the second run.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, PrizeRevealTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
