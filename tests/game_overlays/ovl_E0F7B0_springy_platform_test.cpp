// The springy platform at its link address and elsewhere: its set-up, the
// keyframe path with its wrap sound, the contact that pushes the player out
// of the sides and takes a landing once, and the squash that ends in the
// stage's spawn service (none for a player in a mode that takes none, and
// a wait without a player).
#include <bit>
#include <cmath>
#include <numbers>
#include <vector>

#include "game/records/camera.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_list_set.h"
#include "game/records/object_work.h"
#include "game/records/probes.h"
#include "game/records/springy_platform.h"
#include "game/records/step_block.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using game::ObjList;
using game::ObjStepBlock;
using game::ObjWork;
using zadove::test::FakeFunction;
using Data = game::SpringyPlatformOverlay;
using Work = game::SpringyPlatformWork;

// The overlay's own tables lie at base plus an offset, so they move with the load address. The
// records here keep fixed addresses for every load address, which lets the expected pointers stay
// constants.
constexpr uint32_t kRom = 0xE0F7B0, kLink = 0x806FC910;
constexpr uint32_t kBlock = 0x80300000, kGfx = 0x80300400, kWork = 0x80300500, kSet = 0x80300600;
constexpr uint32_t kHeader = 0x80300700, kPlayer = 0x80301000, kPlayerWork = 0x80301400;
constexpr uint32_t kRegistry = 0x80302000, kSlots = 0x80302100, kSpawn = 0x80303000, kCamera = 0x80304000;
constexpr uint32_t kPath0 = 0x80305000, kOffset = 0x80306000, kHalf = 0x80306010;

// Takes degrees, as the game's sine is called here. The sum runs in double and is narrowed at the
// end, so a half turn gives a value near 1e-16 rather than 0; added to a height of 50 it vanishes
// in the float.
float degrees_sin(float a) { return static_cast<float>(std::sin(a * std::numbers::pi / 180.0)); }

class SpringyPlatformTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    // The overlay is loaded before its tables are written, because the writes patch the loaded
    // image. The fakes come last and read the fixture's flags at call time, so a test may change
    // those flags after the set-up.
    void SetUp() override {
        base = GetParam();
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base));
        // Three keyframes; path 0 plays keyframe 1 for two frames, then 2 for
        // one; every mode rides path 0.
        for (uint32_t k = 0; k < 3; k++) {
            // Keyframe k holds an offset, a scale pair, a turn in degrees and a frame number.
            // Keyframe 2, for example, is offset (20, -10), scale (1.5, 0.5), turn 60 and frame 6.
            // Each field differs between keyframes, so a wrong index shows up in every check.
            const uint32_t key = base + Data::kKeyframes + game::PathKeyframe::kSize * k;
            mem().write<int32_t>(key, static_cast<int32_t>(10 * k));
            mem().write<int32_t>(key + 4, -static_cast<int32_t>(5 * k));
            mem().write<float>(key + 8, 1.0f + 0.25f * static_cast<float>(k));
            mem().write<float>(key + 12, 1.0f - 0.25f * static_cast<float>(k));
            mem().write<float>(key + 16, 30.0f * static_cast<float>(k));
            mem().write<int16_t>(key + 20, static_cast<int16_t>(k + 4));
        }
        // Pairs of keyframe number and frame count. Keyframe 0 is not on the path, so a step
        // number mistaken for a keyframe number would show.
        mem().write_words(kPath0, {1, 2, 2, 1});
        // Just entry 0 of the path table and of the step counts is filled in. That suffices
        // because each of the four modes is pointed at path 0 below.
        mem().write<uint32_t>(base + Data::kPaths, kPath0);
        mem().write<uint32_t>(base + Data::kStepCounts, 2);
        // The table is indexed by mode. It has to hold callable addresses, since run() jumps to
        // whatever the block's state field contains.
        const uint32_t states[4] = {
            game::address_of<springy_platform_state_release>(), game::address_of<springy_platform_state_riding>(),
            game::address_of<springy_platform_state_squashing>(), game::address_of<springy_platform_state_release>()};
        for (uint32_t m = 0; m < 4; m++) {
            mem().write<uint32_t>(base + Data::kModePaths + 4 * m, 0);
            mem().write<uint32_t>(base + Data::kStateTable + 4 * m, states[m]);
        }
        // Thresholds for the contact cases: a player moving at 2 into side 1 passes 1 and is
        // pushed, one at 0.5 is not, and a fall at -3 passes -2 and lands.
        mem().write<float>(base + Data::kSide1Speed, 1.0f);
        mem().write<float>(base + Data::kSide2Speed, -1.0f);
        mem().write<float>(base + Data::kLandingSpeed, -2.0f);
        mem().write<float>(base + Data::kVelocityStep, 0.75f);

        // The base scale differs between x and y on purpose: an x offset of 10 must come out as 20
        // while a y offset stays as it is, which tells the two axes apart.
        make<GameObject>(kBlock)
            .set(GameObject::gfx, kGfx)
            .set(GameObject::probe_set, kSet)
            .set(GameObject::id, 0x45F02005u)
            .set(GameObject::local_pos, {100.0f, 50.0f, 0.0f})
            .set(GameObject::base_scale, {2.0f, 1.0f, 1.0f});
        make<game::ObjProbeSet>(kSet).set(game::ObjProbeSet::header, kHeader);
        make<game::ProbeHeader>(kHeader);
        make<GameObject>(kPlayer)
            .set(GameObject::kind_code, game::ObjId::kPlayerKind)
            .set(GameObject::work, kPlayerWork)
            .set(GameObject::local_pos, {80.0f, 40.0f, 0.0f});
        put(GameGlobals::kAddress, GameGlobals::camera, kCamera);
        make<game::CameraRecord>(kCamera).set(game::CameraRecord::centre, {0.0f, 0.0f, 300.0f});
        GameGlobals::service_registry.set(rdram(), GameGlobals::kAddress, kRegistry);
        make<ObjList>(kRegistry).set(ObjList::slots, kSlots).set(ObjList::capacity, 50);
        // The request is copied out during the call and compared afterwards. Its fourth word is an
        // integer, turned into a float so that all four values fit one vector; only the latest
        // request is kept.
        spawn = &fake(kSpawn, "spawn service").does([this](uint8_t* rdram, zadove_context* ctx) {
            const uint32_t r = game::arg_u32(rdram, ctx, 0);
            request = {rd<float>(rdram, r), rd<float>(rdram, r + 4), rd<float>(rdram, r + 8),
                       static_cast<float>(rd<uint32_t>(rdram, r + 12))};
        });
        mem().write<uint32_t>(kSlots + 4 * Data::kSpawnSlot, kSpawn);

        // As the game's allocation does, the work is kept in the object.
        alloc = &replace<object_work_alloc>("work").does([this](uint8_t* rdram, zadove_context* ctx) {
            const uint32_t w = work_fails ? 0u : kWork;
            GameObject::work.set(rdram, game::arg_u32(rdram, ctx, 0), w);
            game::ret(ctx, w);
        });
        destroy = &replace<object_destroy>("destroy");
        sound = &replace<sound_request_effect>("sound");
        replace<sound_args_pan>("pan").returns(0);
        carry = &replace<carrier_riders_place_on_surface>("carry");
        replace<player_find>("player").does(
            [this](uint8_t*, zadove_context* ctx) { game::ret(ctx, no_player ? 0u : kPlayer); });
        side = &replace<box_nearest_side>("side");
        replace<angle_sine>("sine").does(
            [](uint8_t*, zadove_context* ctx) { game::ret_f(ctx, degrees_sin(game::arg_f(ctx, 0))); });
    }
    void set_up() { caller.call(springy_platform_init, kBlock); }
    // Calls through the state field instead of naming a routine, so a change of mode made in one
    // frame decides which routine the next frame runs.
    void run() { caller.call_addr(get(kBlock, GameObject::state_routine), kBlock); }
    uint32_t path_step() { return static_cast<uint32_t>(get(GameObject::step_block.at(kBlock), ObjStepBlock::step)); }
    // Plays one contact. The side is scripted and not worked out from the offset, so a case must
    // pass a side and an offset that belong together. The half extents are fixed at 20 by 12.
    void touch(uint32_t with, uint32_t side_number, float ox, float oy) {
        side->returns(side_number);
        mem().write<float>(kOffset, ox);
        mem().write<float>(kOffset + 4, oy);
        mem().write<float>(kHalf, 20.0f);
        mem().write<float>(kHalf + 4, 12.0f);
        caller.call(springy_platform_contact, kBlock, with, kOffset, kHalf);
    }

    uint32_t base = 0;
    bool work_fails = false, no_player = false;
    std::vector<float> request;
    FakeFunction *alloc = nullptr, *destroy = nullptr, *sound = nullptr, *carry = nullptr, *side = nullptr,
                 *spawn = nullptr;
};

// Home is the position the block had when set up. The second half sets the same block up again
// with a failing allocation, and the destroy count going from 0 to 1 belongs to that call alone.
TEST_P(SpringyPlatformTest, TheSetUpKeepsItsHomeAndRidesOrGoesWithoutWork) {
    EXPECT_EQ(call_u32(springy_platform_entry, 0x80390000u), game::address_of<springy_platform_init>());
    set_up();
    EXPECT_EQ(get(kWork, Work::home[0]), 100.0f);
    EXPECT_EQ(get(kWork, Work::home[1]), 50.0f);
    EXPECT_EQ(get(kWork, Work::landed), 0);
    EXPECT_EQ(get(kBlock, GameObject::mode), Data::kRiding);
    EXPECT_EQ(get(kBlock, GameObject::state_routine), game::address_of<springy_platform_state_riding>());
    EXPECT_EQ(get(kHeader, game::ProbeHeader::contact_routine), game::address_of<springy_platform_contact>());
    EXPECT_EQ(get(kGfx, game::ObjGfx::frame_flags), base + Data::kGraphics);
    EXPECT_EQ(get(kBlock, GameObject::target_velocity[1]), 8.0f);
    EXPECT_EQ(get(kBlock, GameObject::velocity_step[1]), 0.75f);
    EXPECT_EQ(get(game::ObjectRun::change_flag), 1);
    EXPECT_EQ(destroy->call_count(), 0u);

    work_fails = true;
    set_up();
    EXPECT_EQ(destroy->call_count(), 1u);
}

// The path lasts three frames, two on keyframe 1 and one on keyframe 2. The first call already
// counts as the second frame of keyframe 1, since starting the path takes up the other, so
// keyframe 2 follows at once.
TEST_P(SpringyPlatformTest, ThePathPlaysItsKeyframesAboutHomeAndSoundsAtEachWrap) {
    set_up();
    // Frame by frame: the step, the keyframe shown, and whether it wrapped.
    const struct {
        uint32_t step, keyframe;
        // The routine returns 1 on every frame spent on step 0, not just on the frame that wraps;
        // the fourth frame is first without having wrapped.
        bool first, wrapped;
    } frames[] = {{0, 1, true, false}, {1, 2, false, false}, {0, 1, true, true},
                  {0, 1, true, false}, {1, 2, false, false}, {0, 1, true, true}};
    size_t wraps = 0;
    for (const auto& expect : frames) {
        const uint32_t first = call_u32(springy_platform_path_step, kBlock);
        const float k = static_cast<float>(expect.keyframe);
        EXPECT_EQ(path_step(), expect.step);
        EXPECT_EQ(first, expect.first ? 1u : 0u);
        // Only x is multiplied by the base scale, as the block's y scale is 1. On keyframe 2 this
        // gives x 100 + 20 * 2 = 140, y 50 - 10 = 40 and an x scale of 1.5 * 2 = 3.
        EXPECT_EQ(get(kBlock, GameObject::local_pos[0]), 100.0f + 10.0f * k * 2.0f);
        EXPECT_EQ(get(kBlock, GameObject::local_pos[1]), 50.0f - 5.0f * k);
        EXPECT_EQ(get(kBlock, GameObject::local_scale[0]), (1.0f + 0.25f * k) * 2.0f);
        EXPECT_EQ(get(kBlock, GameObject::local_scale[1]), 1.0f - 0.25f * k);
        EXPECT_EQ(get(kBlock, GameObject::local_rot[2]), 30.0f * k);
        EXPECT_EQ(get(kBlock, GameObject::frame_id), expect.keyframe + 4);
        if (expect.wrapped) wraps++;
    }
    // The count also covers the set-up, so starting the path must make no sound: two wraps in six
    // frames, two sounds.
    EXPECT_EQ(sound->call_count(), wraps);
    EXPECT_EQ(sound->last_call().arg(0), static_cast<uint32_t>(Data::kWrapSound));
}

// Only a player moving into a side fast enough is moved, and a landing counts only while none is
// recorded.
TEST_P(SpringyPlatformTest, TheSidesPushThePlayerOutAndALandingIsTakenOnce) {
    set_up();
    const struct {
        const char* name;
        uint32_t side;
        float vx, vy;
        // On the left the push is half width 20 less offset 5 less 1, so 80 becomes 66; on the
        // right 5 + 20 - 1 takes it to 104. A landing adds -6 + 12 to y, giving 46.
        float x_after, y_after;
        uint32_t marks;
        int32_t landed;
    } cases[] = {
        {"left, running in", 1, 2.0f, 0.0f, 80.0f - (20.0f - 5.0f - 1.0f), 40.0f, ObjWork::kContactPlusX, 0},
        {"left, slow", 1, 0.5f, 0.0f, 80.0f, 40.0f, 0, 0},
        {"right, running in", 2, -2.0f, 0.0f, 80.0f + (5.0f + 20.0f - 1.0f), 40.0f, ObjWork::kContactMinusX, 0},
        {"below", 3, 0.0f, 3.0f, 80.0f, 40.0f, 0, 0},
        {"on top, moving up", 4, 0.0f, 0.5f, 80.0f, 40.0f, 0, 0},
        {"on top, falling fast", 4, 0.0f, -3.0f, 80.0f, 40.0f + (-6.0f + 12.0f), 0x3000, 1},
        {"on top again", 4, 0.0f, -3.0f, 80.0f, 40.0f, 0, 1},
    };
    // The order of the cases matters. Position, speed and marks are reset each time but the landed
    // flag is not, and the last case needs the 1 left by the one before it to show that a second
    // landing is ignored.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        put(kPlayer, GameObject::local_pos[0], 80.0f);
        put(kPlayer, GameObject::local_pos[1], 40.0f);
        put(kPlayer, GameObject::local_pos[2], 0.0f);
        put(kPlayer, GameObject::velocity[0], c.vx);
        put(kPlayer, GameObject::velocity[1], c.vy);
        put(kPlayer, GameObject::velocity[2], 0.0f);
        put(kPlayerWork, ObjWork::contact_pending, 0u);
        touch(kPlayer, c.side, c.side == 2 ? 5.0f : 5.0f, -6.0f);
        EXPECT_EQ(get(kPlayer, GameObject::local_pos[0]), c.x_after);
        EXPECT_EQ(get(kPlayer, GameObject::local_pos[1]), c.y_after);
        EXPECT_EQ(get(kPlayerWork, ObjWork::contact_pending), c.marks);
        EXPECT_EQ(get(kWork, Work::landed), c.landed);
    }
    // Only the player: anything else touching it does nothing.
    const uint32_t other = 0x80307000;
    make<GameObject>(other).set(GameObject::kind_code, uint16_t{0x4002});
    // The cases above end with a landing recorded, which has to be cleared for a new one to be
    // visible.
    put(kWork, Work::landed, 0);
    touch(other, 4, 0.0f, -6.0f);
    EXPECT_EQ(get(kWork, Work::landed), 0);
}

// Follows one landing through: the riding frame that notices it, the squash frame by frame, and
// the frame after its end that spawns and rides again.
TEST_P(SpringyPlatformTest, ALandingSquashesStretchesAndAsksForTheSpawn) {
    set_up();
    run();
    EXPECT_EQ(carry->call_count(), 1u);
    // The lift travels as a float in an argument word, so its bits are turned back before
    // comparing.
    EXPECT_EQ(std::bit_cast<float>(carry->last_call().arg(1)), Data::kRiderLift);
    put(kWork, Work::landed, 1);
    run();
    EXPECT_EQ(get(kBlock, GameObject::mode), Data::kSquashing);
    EXPECT_EQ(get(kBlock, GameObject::velocity[1]), -8.0f);
    EXPECT_EQ(path_step(), 0u);
    for (int32_t t = 0; t < Data::kSquashEnd; t++) {
        run();
        // The two axes change in opposite directions, x down by a half while y goes up by a half.
        // Twenty frames later x is up by a half instead. The values come from the sine, hence the
        // tolerance.
        if (t == 5) {
            EXPECT_NEAR(get(kBlock, GameObject::local_scale[0]), 0.5f, 1e-6f);
            EXPECT_NEAR(get(kBlock, GameObject::local_scale[1]), 1.5f, 1e-6f);
        }
        if (t == 20) {
            EXPECT_EQ(get(kBlock, GameObject::local_pos[1]), 50.0f);
        }
        if (t == 25) {
            EXPECT_NEAR(get(kBlock, GameObject::local_scale[0]), 1.5f, 1e-6f);
        }
    }
    // The frame counter starts at 0, so these runs used the counts 0 to kSquashEnd - 1. The end is
    // noticed by the next run, which finds the counter at kSquashEnd.
    EXPECT_EQ(spawn->call_count(), 0u);
    // Moved away from home so that the request shows where its numbers come from: x follows the
    // block to 110, y is 50 although 60 was written, and z is 20 short of the camera's 300.
    put(kBlock, GameObject::local_pos[0], 110.0f);
    put(kBlock, GameObject::local_pos[1], 60.0f);
    put(kBlock, GameObject::local_pos[2], 0.0f);
    run();
    ASSERT_EQ(spawn->call_count(), 1u);
    EXPECT_EQ(request, (std::vector<float>{110.0f, 50.0f, 280.0f, 5.0f}));
    EXPECT_EQ(get(kBlock, GameObject::mode), Data::kRiding);
    EXPECT_EQ(get(kWork, Work::landed), 0);
    // The scale is back to a plain 1 and the path has not yet been applied; its keyframe 1 would
    // have given 1.25 * 2 = 2.5.
    EXPECT_EQ(get(kBlock, GameObject::local_scale[0]), 1.0f);
}

TEST_P(SpringyPlatformTest, TheSquashEndsWithoutASpawnForSomeModesAndWaitsForAPlayer) {
    for (const uint8_t mode : {uint8_t{8}, uint8_t{104}}) {
        set_up();
        put(kPlayer, GameObject::mode, mode);
        caller.call(springy_platform_enter_mode, kBlock, uint32_t{Data::kSquashing});
        put(kWork, Work::landed, 1);
        // Jumps the counter straight to the end, so that a single run reaches the decision about
        // the spawn.
        put(kBlock, GameObject::kind_word, Data::kSquashEnd);
        run();
        EXPECT_EQ(spawn->call_count(), 0u) << int(mode);
        EXPECT_EQ(get(kBlock, GameObject::mode), Data::kRiding);
        EXPECT_EQ(get(kWork, Work::landed), 0);
    }
    // Without a player the block stays squashing while its counter still advances.
    no_player = true;
    caller.call(springy_platform_enter_mode, kBlock, uint32_t{Data::kSquashing});
    put(kBlock, GameObject::kind_word, Data::kSquashEnd);
    run();
    EXPECT_EQ(get(kBlock, GameObject::mode), Data::kSquashing);
    EXPECT_EQ(get(kBlock, GameObject::kind_word), Data::kSquashEnd + 1);

    // An empty spawn slot is skipped; the block still rides again.
    no_player = false;
    // The loop above left the player in mode 104, which would suppress the spawn by itself and
    // hide what the empty slot does. The counter now stands one past the end, so this run also
    // shows that the end is met at or beyond kSquashEnd.
    put(kPlayer, GameObject::mode, uint8_t{0});
    mem().write<uint32_t>(kSlots + 4 * Data::kSpawnSlot, ObjList::kEmpty);
    run();
    EXPECT_EQ(spawn->call_count(), 0u);
    EXPECT_EQ(get(kBlock, GameObject::mode), Data::kRiding);
}

// The second address is not the link address, so a table or pointer that was not relocated would
// give wrong results there.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, SpringyPlatformTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
