// The squash flyer at its link address and elsewhere: its init makes and
// hangs its two parts (or goes when it cannot), the parts place themselves
// by part A's size, the aim waits on its spawner, and the flight, squash
// and stretch run their exact frames and clamp at their limits.
#include <bit>
#include <vector>

#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_list_set.h"
#include "game/records/squash_flyer.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::GameObject;
using game::ObjGfx;
using zadove::test::FakeFunction;
using D = game::SquashFlyerOverlay;
using W = game::SquashFlyerWork;
using SpawnerWork = game::SquashFlyerSpawnerWork;

constexpr uint32_t kRom = 0xEA6DA0, kLink = 0x807AF100;
// Each record has its own address range, so a write through the wrong pointer shows up as a wrong
// field in another record instead of passing unnoticed.
constexpr uint32_t kFlyer = 0x80300000, kPartA = 0x80300400, kPartB = 0x80300800;
constexpr uint32_t kSpawner = 0x80300C00, kTarget = 0x80301000;
constexpr uint32_t kGfxA = 0x80302000, kGfxB = 0x80302100, kSpawnerWork = 0x80302200;

// The parameter is the address the overlay is loaded at. Everything that lives in the overlay is
// therefore reached as base plus an offset; a routine that used a fixed link address would pass at
// kLink and fail at the second address.
class SquashFlyerTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    uint32_t base = 0;

    void SetUp() override {
        base = GetParam();
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base));
        // The index is the mode, so the order matters: 1 places a part, 2 aims, 3 flies, 4
        // squashes, 5 stretches and 6 idles. Mode 0 has no routine.
        const uint32_t routines[7] = {0,
                                      game::address_of<squash_flyer_place_part>(),
                                      game::address_of<squash_flyer_aim>(),
                                      game::address_of<squash_flyer_fly>(),
                                      game::address_of<squash_flyer_squash>(),
                                      game::address_of<squash_flyer_stretch>(),
                                      game::address_of<squash_flyer_idle>()};
        for (uint32_t m = 0; m < 7; m++) wr<uint32_t>(rdram(), table(m), routines[m]);
        // The limit and both steps are exact binary fractions, so the sizes they add up to can be
        // compared with plain equality.
        wr<float>(rdram(), base + D::kSquashLimit, 0.5f);
        wr<float>(rdram(), base + D::kSquashStep, 0.25f);
        wr<float>(rdram(), base + D::kStretchStep, 0.375f);
        // The flyer reaches its target through its parent: the spawner, then the spawner's work,
        // then the target field. All three links have to be in place before an aim frame runs.
        make<GameObject>(kFlyer).set(GameObject::kind_code, D::kFlyerKind).set(GameObject::parent, kSpawner);
        make<GameObject>(kPartA).set(GameObject::gfx, kGfxA).set(GameObject::id_low, uint16_t{D::kPartAInstance});
        // Part B differs from part A in its instance number and in having part A as its parent,
        // which is where its placement takes the size from.
        make<GameObject>(kPartB)
            .set(GameObject::gfx, kGfxB)
            .set(GameObject::id_low, uint16_t{D::kPartAInstance + 1})
            .set(GameObject::parent, kPartA);
        make<GameObject>(kSpawner).set(GameObject::work, kSpawnerWork);
        make<GameObject>(kTarget);
        put(kSpawnerWork, SpawnerWork::target, kTarget);
        // A non-zero red tells a colour write from none: a complete init turns it to 0, and an
        // init that gives up leaves 0xFF.
        put(kGfxB, ObjGfx::prim_colour[0], uint8_t{0xFF});
    }
    // The table holds one word a mode, so mode 3 is at 12 bytes.
    uint32_t table(uint32_t mode) const { return base + D::kStateTable + 4 * mode; }
    uint32_t routine_of(uint32_t mode) { return rd<uint32_t>(rdram(), table(mode)); }
    // Calls whatever routine the object holds at that moment, so a mode change made in one frame
    // takes effect in the next.
    void frame(uint32_t o) { caller.call_addr(get(o, GameObject::state_routine), o); }
    // The flyer in `mode` with its work and part A at rest size 1.
    void ready_flyer(uint8_t mode) {
        // The work block comes from the real allocator and the mode is set last through the real
        // setter, so mode and state_routine agree with the table filled in SetUp.
        caller.call(object_work_alloc, kFlyer, W::kSize);
        put(get(kFlyer, GameObject::work), W::part_a, kPartA);
        put(kPartA, GameObject::base_scale[0], 1.0f);
        // Both axes start equal; the size loop of the flight test compares them after each frame.
        put(kPartA, GameObject::local_scale[0], 1.0f);
        put(kPartA, GameObject::local_scale[1], 1.0f);
        caller.call(squash_flyer_set_state, kFlyer, uint32_t{mode});
    }
};

TEST_P(SquashFlyerTest, InitHangsPartAOnTheFlyerAndTheDarkPartBOnPartA) {
    // The routine at the overlay's base answers with the address of the init, at either load
    // address.
    EXPECT_EQ(static_cast<uint32_t>(caller.call_addr(base, 0u)), game::address_of<squash_flyer_init>());
    std::vector<uint32_t> made = {kPartA, kPartB};
    FakeFunction& create = replace<object_create>("create").does([&](uint8_t*, zadove_context* ctx) {
        // The address goes through int32_t first, so that 0x80300400, negative as a signed word,
        // is sign-extended into the register. Parts are handed out in the order asked for: A, then
        // B.
        ctx->r2 = static_cast<gpr>(static_cast<int32_t>(made.front()));
        made.erase(made.begin());
    });
    FakeFunction& attach = replace<object_child_attach>("attach");
    // A non-zero motion routine and a cleared change flag make the init's own writes to both
    // visible below.
    put(kFlyer, GameObject::motion_routine, 0x80001234u);
    put(game::ObjectRun::change_flag, 0);
    caller.call(squash_flyer_init, kFlyer);

    // This must stop the test on a mismatch, because the loop indexes the recorded calls.
    ASSERT_EQ(create.call_count(), 2u);
    const uint32_t ids[2] = {D::kPartAId, D::kPartBId};
    const float at[2][2] = {{-24.0f, 110.0f}, {16.0f, 32.0f}};
    for (int i = 0; i < 2; i++) {
        SCOPED_TRACE(i);
        EXPECT_EQ(create.calls()[i].arg(0), ids[i]);
        // With an integer as first argument the console's calling convention passes the following
        // floats in integer registers, so their bits are read back as floats.
        EXPECT_EQ(std::bit_cast<float>(create.calls()[i].arg(1)), at[i][0]);
        EXPECT_EQ(std::bit_cast<float>(create.calls()[i].arg(2)), at[i][1]);
        EXPECT_EQ(std::bit_cast<float>(create.calls()[i].arg(3)), 0.001f);
    }
    ASSERT_EQ(attach.call_count(), 2u);
    // The parts form a chain, flyer to A to B, rather than both hanging on the flyer. Part B's
    // placement relies on this when it reads its parent's size.
    EXPECT_EQ(attach.calls()[0].arg(0), kFlyer);
    EXPECT_EQ(attach.calls()[0].arg(1), kPartA);
    EXPECT_EQ(attach.calls()[1].arg(0), kPartA);
    EXPECT_EQ(attach.calls()[1].arg(1), kPartB);
    EXPECT_EQ(get(kPartA, GameObject::attach_mode), 2);
    EXPECT_EQ(get(kPartB, GameObject::attach_mode), 2);
    const uint32_t w = get(kFlyer, GameObject::work);
    ASSERT_NE(w, 0u);
    EXPECT_EQ(get(w, W::part_a), kPartA);
    EXPECT_EQ(get(w, W::part_b), kPartB);
    EXPECT_EQ(record<ObjGfx>(kGfxB).get_all(ObjGfx::prim_colour), (std::vector<uint8_t>{0, 0, 0, 192}));
    EXPECT_EQ(get(kFlyer, GameObject::mode), D::kAimMode);
    // The routine must be the word found in the table under the aim mode, which ties mode and
    // state_routine together.
    EXPECT_EQ(get(kFlyer, GameObject::state_routine), routine_of(D::kAimMode));
    EXPECT_EQ(get(kFlyer, GameObject::fullness), 255);
    EXPECT_EQ(get(kFlyer, GameObject::motion_routine), 0u);
    EXPECT_EQ(get(game::ObjectRun::change_flag), 1);
}

// The same init serves flyer and part; the kind code decides which branch runs.
TEST_P(SquashFlyerTest, APartShowsTheDisplayDataAndPlacesItself) {
    put(kPartA, GameObject::kind_code, D::kPartKind);
    put(game::ObjectRun::change_flag, 0);
    caller.call(squash_flyer_init, kPartA);
    EXPECT_EQ(get(kGfxA, ObjGfx::frame_flags), base + D::kPartGraphics);
    // place_part clears the flag again, so a part isn't shown at a position it has not yet been
    // given.
    EXPECT_EQ(get(kPartA, GameObject::hidden), 1) << "until its first placement";
    EXPECT_EQ(get(kPartA, GameObject::mode), D::kPartMode);
    EXPECT_EQ(get(kPartA, GameObject::state_routine), routine_of(D::kPartMode));
    EXPECT_EQ(get(kPartA, GameObject::fullness), 255);
    EXPECT_EQ(get(game::ObjectRun::change_flag), 1);
}

// The console stored a part it could not make and went on to hang, colour
// and later squash a null object: the flyer goes instead, with what was made.
TEST_P(SquashFlyerTest, AFlyerShortOfAPartIsReleased) {
    for (uint32_t failing : {0u, 1u}) {
        SCOPED_TRACE(failing);
        // The framework runs SetUp once per test, so the second pass calls it by hand to get back
        // an unloaded flyer, the 0xFF colour and an empty state routine.
        SetUp();
        uint32_t calls = 0;
        replace<object_create>("create").does([&](uint8_t*, zadove_context* ctx) {
            // With failing at 0 the first request gets null; with failing at 1 part A is made and
            // the second request gets null.
            const uint32_t part = calls == failing ? 0u : (calls == 0 ? kPartA : kPartB);
            calls++;
            ctx->r2 = static_cast<gpr>(static_cast<int32_t>(part));
        });
        FakeFunction& attach = replace<object_child_attach>("attach");
        FakeFunction& release = replace<object_tree_release>("release");
        caller.call(squash_flyer_init, kFlyer);
        EXPECT_EQ(calls, failing + 1) << "nothing made after the failure";
        // No attach if part A fails, one if part B fails: part A already hangs on the flyer by the
        // time the flyer's tree is released.
        EXPECT_EQ(attach.call_count(), failing);
        ASSERT_EQ(release.call_count(), 1u);
        EXPECT_EQ(release.last_call().arg(0), kFlyer);
        EXPECT_EQ(get(kFlyer, GameObject::state_routine), 0u) << "no aim";
        EXPECT_EQ(get(kGfxB, ObjGfx::prim_colour[0]), 0xFF) << "no colour written";
    }
}

TEST_P(SquashFlyerTest, PartBFollowsPartASizeNotItsOwn) {
    put(kPartA, GameObject::local_scale[0], 0.5f);
    put(kPartA, GameObject::local_scale[1], 2.0f);
    // Part B's own scale of 4 is a decoy: used by mistake it would give (64, 128). With part A's
    // scale the result is 16 * 0.5 = 8 and 32 * 2 = 64, and part A itself lands at -24 * 0.5 = -12
    // and 110 * 2 = 220.
    put(kPartB, GameObject::local_scale[0], 4.0f);
    put(kPartB, GameObject::local_scale[1], 4.0f);
    for (uint32_t part : {kPartA, kPartB}) put(part, GameObject::hidden, uint8_t{1});
    caller.call(squash_flyer_place_part, kPartA);
    caller.call(squash_flyer_place_part, kPartB);
    EXPECT_EQ(get(kPartA, GameObject::local_pos[0]), -12.0f);
    EXPECT_EQ(get(kPartA, GameObject::local_pos[1]), 220.0f);
    EXPECT_EQ(get(kPartB, GameObject::local_pos[0]), 8.0f);
    EXPECT_EQ(get(kPartB, GameObject::local_pos[1]), 64.0f);
    EXPECT_EQ(get(kPartA, GameObject::hidden), 0);
    EXPECT_EQ(get(kPartB, GameObject::hidden), 0);
}

TEST_P(SquashFlyerTest, AimTurnsTowardTheTargetAndWaitsOnTheSpawner) {
    struct Case {
        uint32_t ready;
        uint8_t sub_state;
        uint8_t mode;          // the flyer's afterwards
        int32_t spawner_word;  // the spawner's +0x1E0 afterwards
    };
    // Not ready: the flyer writes 1 to the spawner's word and keeps aiming. Ready with sub-state
    // 3: it waits and writes nothing. Ready with sub-state 4: it takes off.
    const Case cases[] = {{0, 5, D::kAimMode, 1}, {1, 3, D::kAimMode, 0}, {1, 4, D::kFlightMode, 0}};
    FakeFunction& angle = replace<vector_angle_degrees>("angle").returns_f(30.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.ready << "/" << int{c.sub_state});
        ready_flyer(D::kAimMode);
        put(kFlyer, GameObject::local_pos[0], 100.0f);
        put(kFlyer, GameObject::local_pos[1], 100.0f);
        put(kTarget, GameObject::local_pos[0], 130.0f);
        put(kTarget, GameObject::local_pos[1], 40.0f);
        put(kSpawnerWork, SpawnerWork::ready, c.ready);
        put(kSpawner, GameObject::sub_state, c.sub_state);
        put(kSpawner, GameObject::kind_word, 0);
        // The 7 survives while the flyer keeps aiming and goes to 0 with the change to flight.
        put(kFlyer, GameObject::kind_word, 7);
        frame(kFlyer);
        EXPECT_EQ(angle.last_call().f12, 30.0f);
        // The y difference is taken the other way round from x: 130 - 100 = 30, but 100 - 40 = 60.
        // The angle routine takes floats first, hence the float registers here.
        EXPECT_EQ(angle.last_call().f14, 60.0f);
        // The angle of 30 given by the fake ends up as -60, a quarter turn less.
        EXPECT_EQ(get(kFlyer, GameObject::local_rot[2]), -60.0f);
        const uint32_t w = get(kFlyer, GameObject::work);
        // The steps are the differences over the thirty frames of the flight: 30 / 30 = 1 and 60 /
        // 30 = 2. Flight adds step_x but subtracts step_y, so y goes from 100 to the target's 40.
        EXPECT_EQ(get(w, W::step_x), 1.0f);
        EXPECT_EQ(get(w, W::step_y), 2.0f);
        EXPECT_EQ(get(kFlyer, GameObject::mode), c.mode);
        EXPECT_EQ(get(kFlyer, GameObject::kind_word), c.mode == D::kFlightMode ? 0 : 7);
        EXPECT_EQ(get(kSpawner, GameObject::kind_word), c.spawner_word);
        // Drops the block so that the next case's ready_flyer starts from an object without work.
        put(kFlyer, GameObject::work, 0u);
    }
}

TEST_P(SquashFlyerTest, FliesThirtyFramesThenSquashesAndStretchesToItsLimits) {
    FakeFunction& sound = replace<sound_request_effect>("sound");
    ready_flyer(D::kFlightMode);
    const uint32_t w = get(kFlyer, GameObject::work);
    put(w, W::step_x, 1.0f);
    put(w, W::step_y, -2.0f);
    // The flight still holds after 29 frames. The thirtieth both moves the flyer and changes the
    // mode, so the position is 30 * 1 = 30 and -(30 * -2) = 60.
    for (int i = 1; i <= 29; i++) frame(kFlyer);
    EXPECT_EQ(get(kFlyer, GameObject::mode), D::kFlightMode);
    frame(kFlyer);
    EXPECT_EQ(get(kFlyer, GameObject::mode), D::kSquashMode);
    EXPECT_EQ(get(kFlyer, GameObject::kind_word), 0);
    EXPECT_EQ(get(kFlyer, GameObject::local_pos[0]), 30.0f);
    EXPECT_EQ(get(kFlyer, GameObject::local_pos[1]), 60.0f);

    // Squash by 0.25 down to 0.5, stretch by 0.375 back to 1.
    std::vector<float> sizes;
    std::vector<int> modes;
    // The cap of ten frames ends the loop even if the done mode is not reached.
    while (get(kFlyer, GameObject::mode) != D::kDoneMode && sizes.size() < 10) {
        frame(kFlyer);
        EXPECT_EQ(get(kPartA, GameObject::local_scale[0]), get(kPartA, GameObject::local_scale[1]));
        sizes.push_back(get(kPartA, GameObject::local_scale[0]));
        modes.push_back(get(kFlyer, GameObject::mode));
    }
    // 1 - 0.25 = 0.75, then 0.5, which is the limit and switches to stretching. 0.5 + 0.375 =
    // 0.875, and the next sum, 1.25, is clamped to 1 and ends the run.
    EXPECT_EQ(sizes, (std::vector<float>{0.75f, 0.5f, 0.875f, 1.0f}));
    EXPECT_EQ(modes, (std::vector<int>{4, 5, 5, 6}));
    // One sound for the whole run, although the squash takes two frames.
    ASSERT_EQ(sound.call_count(), 1u);
    EXPECT_EQ(sound.last_call().arg(0), D::kSquashSound);
    EXPECT_EQ(sound.last_call().arg(1), 0u);
    EXPECT_EQ(get(kSpawner, GameObject::kind_word), 1) << "told at the end";
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, SquashFlyerTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
