// The whirl at its link address and elsewhere: the entry by kind; the
// controller's init with its sixteen parts, fader and event (or its end
// without work or without a part); the posing by draw order with the hide
// override, the keyed animation with its holds and wrap; the circling with
// its start delay, growth, stages and leaving; the cover fade, the waits
// and the end; the parts' frame cycling and the sounding parts' loop.
#include <bit>
#include <cmath>
#include <vector>

#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/whirl_figure.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::GameObject;
using game::ObjGfx;
using game::WhirlKey;
using game::WhirlPlacement;
using zadove::test::FakeFunction;
using Data = game::WhirlOverlay;
using Work = game::WhirlWork;

// kRom selects the overlay to load, and base is where the current run puts it. Whatever belongs to
// the overlay is reached as base plus an offset, so no expectation may be written against kLink
// itself.
constexpr uint32_t kRom = 0xEB2A30, kLink = 0x807BBCC0;
constexpr uint32_t kWhirl = 0x80300000, kGfx = 0x80300300, kWork = 0x80300400, kFader = 0x80300800;
constexpr uint32_t kParts = 0x80310000;  // sixteen records, 0x300 apart, display records at +0x280
// Made-up routine addresses fill the state tables, each slot with a different value, so a
// state_routine read back tells which table and which entry it came from. Controller entries start
// here, part entries at +0x100, sounding entries at +0x200, and the fader's routine is at +0x800.
constexpr uint32_t kRoutine = 0x807E0000;

// The last one, part(15), is at 0x80312D00, with its display record at 0x80312F80.
uint32_t part(uint32_t i) { return kParts + 0x300 * i; }

// The shared setting: the overlay loaded at base with its tables overwritten by easily traced
// values, a whirl with cleared work, sixteen parts already in their slots, and a fader. Since the
// slots are filled here, a test can call the posing, circling or animation directly without
// running init first.
class WhirlTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    void SetUp() override {
        base = GetParam();
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base));
        // Entry i holds its table's start plus 4 * i. An expectation such as kRoutine + 20 + 4 *
        // sub therefore means entry 5 + sub of the controller table.
        for (uint32_t i = 0; i < 10; i++) {
            wr<uint32_t>(rdram(), base + Data::kControllerStates + 4 * i, kRoutine + 4 * i);
            wr<uint32_t>(rdram(), base + Data::kPartStates + 4 * i, kRoutine + 0x100 + 4 * i);
            wr<uint32_t>(rdram(), base + Data::kSoundingStates + 4 * i, kRoutine + 0x200 + 4 * i);
        }
        // Kinds repeat every four parts and poses every five, so the two lists drift apart and a
        // swap or a wrong index shows: part 4 has kind 0x4712 again but pose 4.
        for (uint32_t i = 0; i < 16; i++) {
            wr<uint16_t>(rdram(), base + Data::kPartKinds + 2 * i, static_cast<uint16_t>(0x4712 + (i % 4)));
            wr<int16_t>(rdram(), base + Data::kPartPoses + 2 * i, static_cast<int16_t>(i % 5));
        }
        // These are all exact binary fractions, so sums and products of them carry no rounding
        // error and the tests can compare floats with EXPECT_EQ. Values such as 0.1 would break
        // that.
        const std::pair<uint32_t, float> floats[] = {{Data::kStartScale, 0.25f},
                                                     {Data::kFirstDepth, 1.0f},
                                                     {Data::kDepthStep, -0.0625f},
                                                     {Data::kGrowthLimit, 0.125f},
                                                     {Data::kGrowthStep, 0.0625f}};
        for (const auto& [offset, value] : floats) wr<float>(rdram(), base + offset, value);
        // Stage s turns by 10 * (s + 1) degrees a call and has a count of 2 + s: stage 0 has 10
        // degrees and 2 frames, stage 4 has 50 degrees and 6 frames.
        for (uint32_t s = 0; s < 5; s++) {
            wr<float>(rdram(), base + Data::kTurnSteps + 4 * s, 10.0f * (s + 1));
            wr<int32_t>(rdram(), base + Data::kStageFrames + 4 * s, static_cast<int32_t>(2 + s));
        }
        make<GameObject>(kWhirl).set(GameObject::gfx, kGfx).set(GameObject::work, kWork);
        // The counters in the work must start at 0, because the animation and circling tests set
        // only some of them and rely on the rest being clear.
        for (uint32_t a = 0; a < Work::kSize; a += 4) wr<uint32_t>(rdram(), kWork + a, 0u);
        for (uint32_t i = 0; i < 16; i++) {
            make<GameObject>(part(i)).set(GameObject::gfx, part(i) + 0x280);
            put(kWork, Work::parts[i], part(i));
        }
        make<GameObject>(kFader).set(GameObject::gfx, kFader + 0x280).set(GameObject::state_routine, kRoutine + 0x800);
        // Takes degrees in f12 and answers in f0, rounded to steps of 1/4096, so quarter turns
        // give exactly 0 or 1. The rounding is off by at most 1/8192; times the speed of 4 that is
        // about 0.0005, inside the 1e-3 allowed where the velocity is checked.
        replace<angle_sine>("sine").does([](uint8_t*, zadove_context* ctx) {
            ctx->f0.fl =
                static_cast<float>(std::round(std::sin(ctx->f12.fl * 3.14159265358979 / 180.0) * 4096.0) / 4096.0);
        });
        replace<angle_cosine>("cosine").does([](uint8_t*, zadove_context* ctx) {
            ctx->f0.fl =
                static_cast<float>(std::round(std::cos(ctx->f12.fl * 3.14159265358979 / 180.0) * 4096.0) / 4096.0);
        });
    }
    // Frame `frame`: slot k shows part 15 - k at (k, -2k), scale (1, 2), angle word k, pose word 2k.
    void place_frame(uint32_t frame, uint8_t last_hidden) {
        for (uint32_t k = 0; k < 16; k++) {
            // A frame's order is sixteen words, hence the 64 bytes. The order is reversed so that
            // slot and part number differ for each k, and code that mixes up the two cannot pass.
            wr<uint32_t>(rdram(), base + Data::kDrawOrder + 64 * frame + 4 * k, 15 - k);
            const uint32_t e = base + Data::kPlacements + Data::kFrameStride * frame + WhirlPlacement::kSize * k;
            put(e, WhirlPlacement::x, static_cast<int32_t>(k));
            put(e, WhirlPlacement::y, -2 * static_cast<int32_t>(k));
            put(e, WhirlPlacement::scale_x, 1.0f);
            put(e, WhirlPlacement::scale_y, 2.0f);
            put(e, WhirlPlacement::angle, k);
            put(e, WhirlPlacement::pose, 2 * k);
        }
        // One byte per frame, and it concerns part 15 by number, not the last slot drawn: in this
        // order part 15 is in slot 0.
        wr<uint8_t>(rdram(), base + Data::kLastPartHidden + frame, last_hidden);
    }
    uint32_t base = 0;
};

TEST_P(WhirlTest, TheEntryAnswersByKind) {
    struct Case {
        uint16_t kind;
        // The routine the entry should answer; 0 stands for a kind it does not serve, tried with
        // the neighbours on both sides, 0x4710 and 0x4716.
        uint32_t init;
    };
    const uint32_t code = 0x80340000;
    for (const Case c :
         {Case{0x4711, game::address_of<whirl_init>()}, Case{0x4712, game::address_of<whirl_part_init>()},
          Case{0x4713, game::address_of<whirl_sounding_part_init>()},
          Case{0x4715, game::address_of<whirl_sounding_part_init>()}, Case{0x4716, 0u}, Case{0x4710, 0u}}) {
        SCOPED_TRACE(c.kind);
        // The entry is handed an address and reads the kind there as a halfword, so the kind has
        // to be in memory before the call.
        wr<uint16_t>(rdram(), code, c.kind);
        EXPECT_EQ(static_cast<uint32_t>(caller.call_addr(base, code)), c.init);
    }
}

TEST_P(WhirlTest, InitBuildsTheFigureTheCoverAndRaisesItsEvent) {
    // The fixture has already given the whirl its work; it is taken away here so that init has to
    // ask the allocator.
    put(kWhirl, GameObject::work, 0u);
    replace<object_work_alloc>("work").returns(kWork);
    // Numbers count up from 600, so the low bits of each object id tell which request it came
    // from; the cover, made last, gets 616.
    uint16_t next = 600;
    FakeFunction& numbers =
        replace<kind_free_instance_number>("instance").does([&](uint8_t*, zadove_context* ctx) { ctx->r2 = next++; });
    uint32_t made = 0;
    // Answers the parts in order and then the fader, so the test depends on init making all
    // sixteen parts before the cover.
    FakeFunction& create = replace<object_create>("create").does([&](uint8_t*, zadove_context* ctx) {
        // Going through int32_t sign-extends addresses such as 0x80310000, which is how a MIPS
        // register wider than 32 bits holds a 32-bit value.
        ctx->r2 = static_cast<gpr>(static_cast<int32_t>(made < 16 ? part(made) : kFader));
        made++;
    });
    FakeFunction& attach = replace<object_child_attach>("attach");
    FakeFunction& fader_init = fake(kRoutine + 0x800, "fader init");
    FakeFunction& event = replace<sound_request_event>("event");
    // Init poses the parts once itself, so frame 0 has to be in place before the call. Its flag
    // leaves part 15 shown; that all parts still come out hidden is due to hide_all.
    place_frame(0, 0);
    caller.call(whirl_init, kWhirl);
    ASSERT_EQ(create.call_count(), 17u);
    for (uint32_t i = 0; i < 16; i++) {
        SCOPED_TRACE(i);
        EXPECT_EQ(numbers.calls()[i].arg(0), 0x4712u + i % 4);
        // The kind is in the upper half and the number in the low ten bits, which 0x2400 leaves
        // free. Part 0 gives 0x4712 << 16 | 0x2400 | 600 = 0x47122658.
        EXPECT_EQ(create.calls()[i].arg(0), (0x4712u + i % 4) << 16 | 0x2400 | (600 + i));
        // The first argument is not a float, so the MIPS calling convention passes this one in an
        // integer register; the float is recovered from its raw bits.
        EXPECT_EQ(std::bit_cast<float>(create.calls()[i].arg(3)), -0.001f);
        EXPECT_EQ(get(part(i), GameObject::frame_id), i % 5);
        EXPECT_EQ(attach.calls()[i].arg(0), kWhirl);
        EXPECT_EQ(attach.calls()[i].arg(1), part(i));
        EXPECT_EQ(get(kWork, Work::parts[i]), part(i));
        EXPECT_EQ(get(part(i), GameObject::hidden), 1) << "hidden until the circling starts";
    }
    EXPECT_EQ(create.calls()[16].arg(0), 0x40142000u | 616);
    EXPECT_EQ(std::bit_cast<float>(create.calls()[16].arg(3)), 500.06f);
    EXPECT_EQ(attach.last_call().arg(1), kFader);
    // Init runs the cover's state routine once on the spot, with the cover as its argument. The
    // address is the one the fixture stored in the fader's state_routine.
    EXPECT_EQ(fader_init.call_count(), 1u);
    EXPECT_EQ(fader_init.last_call().arg(0), kFader);
    EXPECT_EQ(get(kFader + 0x280, ObjGfx::prim_colour[3]), 255);
    ASSERT_EQ(event.call_count(), 1u);
    EXPECT_EQ(event.last_call().arg(0), 36u);
    EXPECT_EQ(get(kWhirl, GameObject::local_scale[0]), 0.25f);
    EXPECT_EQ(get(kWhirl, GameObject::local_scale[1]), 0.25f);
    EXPECT_EQ(get(kWhirl, GameObject::local_pos[0]), 220.0f);
    EXPECT_EQ(get(kWhirl, GameObject::local_pos[1]), 34.0f);
    EXPECT_EQ(get(kWhirl, GameObject::hidden), 1);
    EXPECT_EQ(get(kWhirl, GameObject::width), 100);
    EXPECT_EQ(get(kWhirl, GameObject::height), 100);
    EXPECT_EQ(get(kWhirl, GameObject::kept), 1);
    EXPECT_EQ(get(kWhirl, GameObject::motion_routine), game::address_of<object_motion_default>());
    EXPECT_EQ(get(kWork, Work::start_delay), 60);
    EXPECT_EQ(get(kWork, Work::hide_all), 1);
    EXPECT_EQ(get(kWhirl, GameObject::sub_state), Data::kCircling);
    // Entry 5 + kCircling of the controller table.
    EXPECT_EQ(get(kWhirl, GameObject::state_routine), kRoutine + 20 + 4 * Data::kCircling);
    // Slot 0 shows part 15 at x 0, scaled by 0.25.
    EXPECT_EQ(get(part(15), GameObject::local_scale[1]), 0.5f);
}

TEST_P(WhirlTest, WithoutWorkOrWithoutAPartTheWhirlGoesAtOnce) {
    FakeFunction& alloc = replace<object_work_alloc>("work").returns(0);
    FakeFunction& destroy = replace<object_destroy>("destroy");
    FakeFunction& numbers = replace<kind_free_instance_number>("instance");
    FakeFunction& create = replace<object_create>("create");
    FakeFunction& event = replace<sound_request_event>("event");
    replace<object_child_attach>("attach");
    put(kWhirl, GameObject::work, 0u);
    caller.call(whirl_init, kWhirl);
    EXPECT_EQ(destroy.call_count(), 1u);
    EXPECT_EQ(create.call_count(), 0u);

    // A part that cannot be had, by its number or its record: its slot is 0
    // and the whirl goes before the rest, the cover and the event.
    alloc.returns(kWork);
    // The sixth part fails in two ways: first no instance number is left, then a number is given
    // but the creation answers 0. Both must end alike.
    for (const bool no_number : {true, false}) {
        SCOPED_TRACE(no_number);
        uint32_t asked = 0, made = 0;
        numbers.does([&](uint8_t*, zadove_context* ctx) {
            ctx->r2 = no_number && asked == 5 ? game::ObjId::kNoInstance : 700 + asked;
            asked++;
        });
        create.does([&](uint8_t*, zadove_context* ctx) {
            ctx->r2 = !no_number && made == 5 ? 0 : static_cast<gpr>(static_cast<int32_t>(part(made)));
            made++;
        });
        put(kWhirl, GameObject::work, 0u);
        // The fake's count runs on from the earlier calls, so only the difference belongs to this
        // round.
        const size_t destroyed = destroy.call_count();
        caller.call(whirl_init, kWhirl);
        EXPECT_EQ(destroy.call_count() - destroyed, 1u);
        EXPECT_EQ(get(kWhirl, GameObject::kept), 0) << "let go, so that the destroy releases it";
        // Six requests and no seventh: init stops at the part that failed and does not try the
        // remaining ten or the cover.
        EXPECT_EQ(asked, 6u);
        EXPECT_EQ(get(kWork, Work::parts[4]), part(4));
        // The fixture had filled this slot with part(5), so in the first round the 0 can only have
        // been written by init.
        EXPECT_EQ(get(kWork, Work::parts[5]), 0u);
        EXPECT_EQ(event.call_count(), 0u);
    }
}

TEST_P(WhirlTest, WithNoNumberLeftForTheCoverNoneIsMade) {
    // The creation would succeed if it were asked, so the zero counts below come from the missing
    // number alone.
    FakeFunction& create = replace<object_create>("create").returns(kFader);
    FakeFunction& attach = replace<object_child_attach>("attach");
    replace<kind_free_instance_number>("instance").returns(game::ObjId::kNoInstance);
    caller.call(whirl_make_fader, kWhirl);
    EXPECT_EQ(create.call_count(), 0u);
    EXPECT_EQ(attach.call_count(), 0u);
}

TEST_P(WhirlTest, PosingFollowsTheDrawOrderAndTheHideOverride) {
    // Frame 2 rather than 0, so that a wrong stride in the order, the placements or the flags
    // reads the wrong data instead of passing by luck.
    place_frame(2, 1);
    put(kWork, Work::frame, 2);
    // A slot naming a part beyond the sixteen is skipped.
    wr<uint32_t>(rdram(), base + Data::kDrawOrder + 64 * 2 + 4 * 3, 16u);
    const uint32_t scale = 0x80340000;
    // Different factors for x and y show that each axis uses its own. Slot 5 holds part 10 at (5,
    // -10), which becomes (10, -5), and its scale (1, 2) becomes (2, 1).
    wr<float>(rdram(), scale, 2.0f);
    wr<float>(rdram(), scale + 4, 0.5f);
    struct Case {
        uint8_t hide_all;
        uint8_t part15, others;
    };
    // With hide_all at 0 the frame's flag decides for part 15 and the others are shown. Any other
    // value here overrides the flag and is stored as it is, so 2 gives 2 and not 1.
    for (const Case c : {Case{0, 1, 0}, Case{1, 1, 1}, Case{2, 2, 2}}) {
        SCOPED_TRACE(int{c.hide_all});
        put(kWork, Work::hide_all, c.hide_all);
        // 9 is a value none of the cases writes, so finding it afterwards means the part was not
        // touched.
        for (uint32_t i = 0; i < 16; i++) put(part(i), GameObject::hidden, uint8_t{9});
        caller.call(whirl_pose_parts, kWork, scale);
        EXPECT_EQ(get(part(15), GameObject::hidden), c.part15);
        for (uint32_t i = 0; i < 15; i++) {
            // Slot 3 would have shown part 15 - 3 = 12, but it now holds 16, so part 12 is checked
            // apart.
            if (i == 12) continue;
            EXPECT_EQ(get(part(i), GameObject::hidden), c.others) << i;
        }
        EXPECT_EQ(get(part(12), GameObject::hidden), 9) << "its slot named no part";
    }
    for (uint32_t k = 0; k < 16; k++) {
        if (k == 3) continue;
        SCOPED_TRACE(k);
        const uint32_t p = part(15 - k);
        EXPECT_EQ(get(p, GameObject::local_pos[0]), 2.0f * k);
        EXPECT_EQ(get(p, GameObject::local_pos[1]), -1.0f * k);
        EXPECT_EQ(get(p, GameObject::local_scale[0]), 2.0f);
        EXPECT_EQ(get(p, GameObject::local_scale[1]), 1.0f);
        // The angle is compared as a raw word: its bits are passed on unchanged, neither scaled
        // nor converted to a float.
        EXPECT_EQ(rd<uint32_t>(rdram(), GameObject::local_rot.at(p, 2)), k);
        EXPECT_EQ(get(p, GameObject::pose), static_cast<int32_t>(2 * k));
        // Depth goes by slot, not by part number, and the skipped slot still uses up its step:
        // slot 4 lies at 1 - 4 * 0.0625 = 0.75 although slot 3 placed nothing.
        EXPECT_EQ(get(p, GameObject::local_pos[2]), 1.0f - 0.0625f * k);
    }
}

TEST_P(WhirlTest, KeysHoldTheirFramesAndWrapAfterTheLast) {
    for (uint32_t k = 0; k < Data::kKeyCount; k++) {
        put(base + Data::kKeys + WhirlKey::kSize * k, WhirlKey::frame, static_cast<int32_t>(100 + k));
        put(base + Data::kKeys + WhirlKey::kSize * k, WhirlKey::hold, k == 0 ? 2 : 0);
    }
    // Starting just before the end puts the last key, the wrap and the hold into six calls: 53
    // moves to 54, then to 0, which stays for two further calls, then to 1 and 2.
    put(kWork, Work::key, 53);
    std::vector<int32_t> keys, frames;
    for (int i = 0; i < 6; i++) {
        caller.call(whirl_animate, kWork);
        keys.push_back(get(kWork, Work::key));
        frames.push_back(get(kWork, Work::frame));
    }
    EXPECT_EQ(keys, (std::vector<int32_t>{54, 0, 0, 0, 1, 2})) << "a hold of 2 shows key 0 for three frames";
    EXPECT_EQ(frames, (std::vector<int32_t>{154, 100, 100, 100, 101, 102}));
}

TEST_P(WhirlTest, CirclingWaitsThenGrowsTurnsAndLeavesAfterStageThree) {
    FakeFunction& on_screen = replace<object_on_screen_by_size>("on screen").returns(1);
    replace<velocity_component_approach>("approach");
    place_frame(0, 0);
    put(kWhirl, GameObject::sub_state, Data::kCircling);
    put(kWork, Work::start_delay, 2);
    put(kWork, Work::hide_all, 1);
    // Close enough to full size that the limit is met on the third growing call: 0.75 + 0.0625 =
    // 0.8125, + 0.125 = 0.9375, and + 0.125 would be 1.0625 but stops at 1.0.
    put(kWhirl, GameObject::local_scale[0], 0.75f);
    // A leftover turn, so that the reset to 0 at the end of the delay can be seen.
    put(kWhirl, GameObject::local_rot[2], 33.0f);
    caller.call(whirl_state_circle, kWhirl);
    EXPECT_EQ(get(kWork, Work::start_delay), 1);
    EXPECT_EQ(get(kWhirl, GameObject::velocity[0]), 0.0f) << "held still";
    caller.call(whirl_state_circle, kWhirl);
    // The call that brings the delay to 0 also starts the circling: it shows the parts, clears the
    // turn and loads the first stage's count, but does not turn yet.
    EXPECT_EQ(get(kWork, Work::start_delay), 0);
    EXPECT_EQ(get(kWork, Work::hide_all), 0);
    EXPECT_EQ(get(kWhirl, GameObject::local_rot[2]), 0.0f);
    EXPECT_EQ(get(kWhirl, GameObject::kind_word), 2) << "stage 0's frames";

    // Growth 0.0625 then held at 0.125; the scale stops at 1.0.
    std::vector<float> scales, angles;
    std::vector<int32_t> stages;
    for (int i = 0; i < 6; i++) {
        caller.call(whirl_state_circle, kWhirl);
        scales.push_back(get(kWhirl, GameObject::local_scale[0]));
        stages.push_back(get(kWork, Work::stage));
        angles.push_back(get(kWhirl, GameObject::local_rot[2]));
    }
    EXPECT_EQ(scales, (std::vector<float>{0.8125f, 0.9375f, 1.0f, 1.0f, 1.0f, 1.0f}));
    // The count runs down before the turn, so the call that ends a stage already turns by the next
    // one's step: the second call goes from 10 by 20 to 30, the fifth from 70 by 30 to 100.
    EXPECT_EQ(stages, (std::vector<int32_t>{0, 1, 1, 1, 2, 2})) << "2 frames, then 3";
    EXPECT_EQ(angles, (std::vector<float>{10.0f, 30.0f, 50.0f, 70.0f, 100.0f, 130.0f}));
    // At angle 130 - 30 = 100 (before the last turn): x = -4 sin, y = 4 cos.
    EXPECT_NEAR(get(kWhirl, GameObject::velocity[0]), -4.0f * std::sin(100.0 * 3.14159265358979 / 180.0), 1e-3);
    EXPECT_EQ(get(kWhirl, GameObject::local_scale[1]), 1.0f);
    EXPECT_EQ(get(kWork, Work::growth), 0.125f);

    // The stage stops at 4; off screen after stage 3 it leaves.
    for (int i = 0; i < 40; i++) caller.call(whirl_state_circle, kWhirl);
    // Forty calls are far more than the remaining stages last, so stage 4's count has run out as
    // well without the stage passing the end of the five-entry tables.
    EXPECT_EQ(get(kWork, Work::stage), 4);
    // Being past stage 3 is not enough: as long as it is on screen, the whirl goes on circling.
    EXPECT_EQ(get(kWhirl, GameObject::sub_state), Data::kCircling);
    on_screen.returns(0);
    // Any value other than 0 will do; it makes the clearing of the motion visible when the whirl
    // leaves.
    put(kWhirl, GameObject::motion_routine, 0x80001234u);
    caller.call(whirl_state_circle, kWhirl);
    EXPECT_EQ(get(kWhirl, GameObject::sub_state), Data::kLeaving);
    EXPECT_EQ(get(kWhirl, GameObject::kind_word), 60);
    EXPECT_EQ(get(kWhirl, GameObject::motion_routine), 0u);
}

TEST_P(WhirlTest, TheCoverFadesThenTheWaitsEndTheEvent) {
    FakeFunction& find = replace<object_find_by_kind>("find").returns(kFader);
    // An odd level tests the last step: 5, 3, 1, and then 0, where taking 2 from 1 in a byte would
    // wrap to 255 and make the cover opaque again.
    put(kFader + 0x280, ObjGfx::prim_colour[3], uint8_t{5});
    put(kWhirl, GameObject::sub_state, Data::kLeaving);
    std::vector<int> levels;
    for (int i = 0; i < 3; i++) {
        caller.call(whirl_state_fade_cover, kWhirl);
        levels.push_back(get(kFader + 0x280, ObjGfx::prim_colour[3]));
    }
    EXPECT_EQ(find.last_call().arg(0), Data::kFaderKind);
    EXPECT_EQ(levels, (std::vector<int>{3, 1, 0}));
    EXPECT_EQ(get(kWhirl, GameObject::sub_state), Data::kFading);
    // Without a cover the state must still move on, or the sequence would never reach the waits.
    find.returns(0);
    put(kWhirl, GameObject::sub_state, Data::kLeaving);
    caller.call(whirl_state_fade_cover, kWhirl);
    EXPECT_EQ(get(kWhirl, GameObject::sub_state), Data::kFading) << "no cover to fade";

    FakeFunction& handler = replace<view_routine_dispatch>("handler");
    // A count of n lasts n + 1 calls: the first takes 1 down to 0, and only the second, finding 0,
    // calls the handler and loads the next count.
    put(kWhirl, GameObject::kind_word, 1);
    caller.call(whirl_state_wait_handler, kWhirl);
    EXPECT_EQ(handler.call_count(), 0u);
    caller.call(whirl_state_wait_handler, kWhirl);
    ASSERT_EQ(handler.call_count(), 1u);
    EXPECT_EQ(handler.last_call().arg(0), 4u);
    EXPECT_EQ(get(kWhirl, GameObject::sub_state), Data::kEnding);
    EXPECT_EQ(get(kWhirl, GameObject::kind_word), 3);

    FakeFunction& change = replace<game_state_change_request>("state change");
    FakeFunction& release = replace<object_tree_release>("release");
    put(kWhirl, GameObject::kept, uint8_t{1});
    // The same rule with the count of 3 just loaded: three calls only count, and the fourth
    // requests the state change and releases the whirl.
    for (int i = 0; i < 3; i++) caller.call(whirl_state_end, kWhirl);
    EXPECT_EQ(change.call_count(), 0u);
    caller.call(whirl_state_end, kWhirl);
    ASSERT_EQ(change.call_count(), 1u);
    EXPECT_EQ(change.last_call().arg(2), 20u);
    EXPECT_EQ(get(kWhirl, GameObject::kept), 0);
    EXPECT_EQ(release.last_call().arg(0), kWhirl);
}

TEST_P(WhirlTest, PartsCycleTheirFourFramesTwoGameFramesEach) {
    // Pose 4 leads to sub-state 2 and pose 3 to sub-state 1; the routine is then entry 3 + sub of
    // the part table.
    for (const auto& [pose, sub] : {std::pair{uint16_t{4}, 2}, std::pair{uint16_t{3}, 1}}) {
        put(part(0), GameObject::frame_id, pose);
        put(part(0), GameObject::motion_routine, 0x80001234u);
        caller.call(whirl_part_init, part(0));
        EXPECT_EQ(get(part(0), GameObject::sub_state), sub);
        EXPECT_EQ(get(part(0), GameObject::state_routine), kRoutine + 0x100 + 12 + 4 * sub);
        EXPECT_EQ(get(part(0), GameObject::motion_routine), 0u);
        EXPECT_EQ(get(part(0), GameObject::hidden), 1);
        EXPECT_EQ(get(part(0) + 0x280, ObjGfx::frame_flags), base + Data::kPartGraphics);
    }
    put(part(0), GameObject::frame_id, uint16_t{2});
    std::vector<int> frames;
    for (int i = 0; i < 6; i++) {
        caller.call(whirl_part_state_cycle, part(0));
        frames.push_back(get(part(0), GameObject::frame_id));
    }
    // The first call advances at once and the second holds: 2 goes to 3, and 3 wraps to 0 after
    // its two calls.
    EXPECT_EQ(frames, (std::vector<int>{3, 3, 0, 0, 1, 1}));
}

TEST_P(WhirlTest, SoundingPartsLoopAsLoudAsTheyAreLargeWhileShown) {
    FakeFunction& args = replace<sound_args_pan_param>("args").returns(0x80350000);
    // The 6 answered here is the column that later updates and the stop must name to reach the
    // same sound.
    FakeFunction& start = replace<sound_request_table_start_free>("start").returns(6);
    FakeFunction& update = replace<sound_request_table_update>("update");
    FakeFunction& stop = replace<sound_request_table_stop>("stop");
    FakeFunction& released = replace<object_release_hook_default>("release");
    const uint32_t p = part(1);
    caller.call(whirl_sounding_part_init, p);
    // No loop runs yet: the column is 10 after init, and the first step that finds the part shown
    // calls start rather than update.
    EXPECT_EQ(get(p, GameObject::sound_column), 10);
    EXPECT_EQ(get(p, GameObject::removal_routine), game::address_of<whirl_part_remove>());
    EXPECT_EQ(get(p, GameObject::state_routine), kRoutine + 0x200 + 8 + 4);
    EXPECT_EQ(get(p + 0x280, ObjGfx::frame_flags), base + Data::kSoundingGraphics);
    EXPECT_EQ(get(p, GameObject::hidden), 1);
    caller.call(whirl_sounding_part_state, p);
    EXPECT_EQ(args.call_count(), 0u) << "silent while hidden";
    put(p, GameObject::hidden, uint8_t{0});
    struct Case {
        float scale;
        uint32_t volume;
    };
    // Volume is the scale times 127, cut to a whole number and kept within 0 to 127: 0.5 gives
    // 63.5 and so 63, 1.5 is held at 127, and -0.25 at 0.
    for (const Case c : {Case{0.5f, 63}, Case{1.5f, 127}, Case{-0.25f, 0}, Case{1.0f, 127}}) {
        SCOPED_TRACE(c.scale);
        put(p, GameObject::local_scale[0], c.scale);
        caller.call(whirl_sounding_part_state, p);
        EXPECT_EQ(args.last_call().arg(0), c.volume);
    }
    EXPECT_EQ(start.call_count(), 1u);
    EXPECT_EQ(start.last_call().arg(0), 0x5Du);
    // Four shown steps make one start and three updates. The step at volume 0 is among the
    // updates, so a silent loop keeps running and is not started anew.
    EXPECT_EQ(update.call_count(), 3u);
    EXPECT_EQ(update.last_call().arg(1), 6u);
    EXPECT_EQ(update.last_call().arg(2), 0x80350000u);
    // The part's own removal routine takes the place of the default hook, so it has to stop the
    // loop and then call that hook itself; otherwise the sound would outlast the part.
    caller.call(whirl_part_remove, p);
    EXPECT_EQ(stop.last_call().arg(0), 0x5Du);
    EXPECT_EQ(stop.last_call().arg(1), 6u);
    EXPECT_EQ(released.last_call().arg(0), p);
}

// Every test runs at both addresses, so an address inside the overlay that was not adjusted on
// loading fails in the second run.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, WhirlTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
