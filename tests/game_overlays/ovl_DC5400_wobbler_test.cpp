// The tile-bound wobbler at its link address and elsewhere: the entry sets
// up the pool and the spawner except for the two released kinds, the
// spawner makes a wobbler with its variant and speed, and every frame it
// sways, pulses, eases its rise, and is released outside its tiles or at
// the end of its life.
#include <bit>
#include <cmath>
#include <deque>
#include <vector>

#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_list_set.h"
#include "game/records/probes.h"
#include "game/records/wobbler.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using game::ObjGfx;
using game::ObjProbeSet;
using game::ProbeEntry;
using game::ProbeHeader;
using game::WobblerWork;
using zadove::test::FakeFunction;
using Data = game::WobblerOverlay;

// Drives the wobbler's routines over one hand-built object whose probe set has a single entry, so
// one tile code decides whether it is inside its tiles. A test queues the random draws it wants
// and then calls the entry, the spawner, the init, a frame or the motion. The spawner leaves a
// phase and a variant in the object's work; the init picks a scale row by the variant, and the
// sway advances the phase. Draws are handed out in call order, so the order in which the routines
// ask for them matters to the expected values.
constexpr uint32_t kRom = 0xDC5400, kLink = 0x806A2860;
constexpr uint32_t kObject = 0x80300000, kGfx = 0x80300400, kSet = 0x80300500, kHeader = 0x80300600;
constexpr uint32_t kEntries = 0x80300700, kRequester = 0x80301000, kRegistry = 0x80310000;

class WobblerTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    uint32_t base = 0;
    // Results for the coming random draws, first in, first out. A test that leaves it empty gets 0
    // for each draw, and so the first entry of a table.
    std::deque<uint32_t> randoms;
    FakeFunction* release = nullptr;

    void SetUp() override {
        base = GetParam();
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base));
        // Each scale encodes its place: row v, entry i holds 1 + v + 0.25 * i, so 2.25 can come
        // from row 1, entry 1 alone. The tables below likewise give a different value for each
        // index.
        for (uint32_t v = 0; v < 2; v++)
            for (uint32_t i = 0; i < 4; i++)
                wr<float>(rdram(), base + Data::kStartScales + Data::kScaleRow * v + 4 * i, 1.0f + v + 0.25f * i);
        for (uint32_t i = 0; i < 4; i++) {
            wr<float>(rdram(), base + Data::kTargetSpeeds + 4 * i, -1.0f - i);
            wr<int32_t>(rdram(), base + Data::kExtraLife + 4 * i, static_cast<int32_t>(10 * i));
            wr<float>(rdram(), base + Data::kStartPhases + 4 * i, 90.0f * i);
        }
        // The three steps differ, so the step found in an object tells which constant was used.
        // Being powers of two, they also add up without rounding and allow exact comparisons.
        wr<float>(rdram(), base + Data::kRisingStep, 0.5f);
        wr<float>(rdram(), base + Data::kFallingStep, 0.125f);
        wr<float>(rdram(), base + Data::kPulseX, 0.25f);
        wr<float>(rdram(), base + Data::kPulseY, 0.5f);
        wr<float>(rdram(), base + Data::kStartStep, 0.0625f);
        make<GameObject>(kObject).set(GameObject::gfx, kGfx).set(GameObject::probe_set, kSet);
        make<ObjProbeSet>(kSet).set(ObjProbeSet::header, kHeader);
        make<ProbeHeader>(kHeader).set(ProbeHeader::count, 1u).set(ProbeHeader::entries, kEntries);
        // 0x1000 is a tile the wobbler may stay in, so a test that is not about tiles passes the
        // tile test without further set-up.
        make<ProbeEntry>(kEntries).set(ProbeEntry::code, uint16_t{0x1000});
        // 0x4001 is the kind whose request makes the spawner play its sound; the sound test uses
        // 0x4002 for a requester that stays silent.
        make<GameObject>(kRequester).set(GameObject::kind_code, uint16_t{0x4001});
        replace<random_next>("random").does([this](uint8_t*, zadove_context* ctx) {
            uint32_t r = 0;
            if (!randoms.empty()) {
                r = randoms.front();
                randoms.pop_front();
            }
            game::ret(ctx, r);
        });
        // With the probe step faked, no tile is looked up in a stage, and the code a test writes
        // into kEntries is the one the tile test meets.
        replace<probe_set_step>("probe step");
        // Release is counted and nothing is freed, so a test can read the object afterwards and
        // even run further frames on it.
        release = &replace<object_tree_release>("release");
        replace<angle_sine>("sine").does([](uint8_t*, zadove_context* ctx) {
            game::ret_f(ctx, static_cast<float>(std::sin(game::arg_f(ctx, 0) * M_PI / 180.0)));
        });
    }
    zadove::test::Record<GameObject> object() { return record<GameObject>(kObject); }
    uint32_t work() { return object().get(GameObject::work); }
    // A spawned-looking wobbler: inline work with its phase and variant.
    void give_work(float phase, int32_t variant) {
        // Uses the real allocator, which must run first: work() is zero until it has stored the
        // work's address in the object.
        caller.call(object_work_alloc, kObject, WobblerWork::kSize);
        put(work(), WobblerWork::phase, phase);
        put(work(), WobblerWork::variant, variant);
    }
    // Runs the state routine alone. The motion routine is not called, so a frame changes speeds
    // and scales but not the position.
    void frame() { caller.call(wobbler_state_sway, kObject); }
};

TEST_P(WobblerTest, EntrySetsUpThePoolAndSpawnerExceptForTheReleasedKinds) {
    FakeFunction& pool = replace<pool_init>("pool set-up");
    FakeFunction& slot = replace<pointer_list_put>("put in slot").returns(1);
    put(GameGlobals::kAddress, GameGlobals::service_registry, kRegistry);
    constexpr uint32_t kCode = 0x80302000;
    struct Case {
        uint16_t code;
        bool released;
    };
    // 0x4716 and 0x4717 are the released pair, and 0x4718 shows that the exception ends right
    // after them. 0x40EA is the kind that the spawner gives its own objects.
    for (const Case c : {Case{0x4716, true}, Case{0x4717, true}, Case{0x40EA, false}, Case{0x4718, false}}) {
        SCOPED_TRACE(c.code);
        const size_t pools = pool.call_count();
        wr<uint16_t>(rdram(), kCode, c.code);
        // The entry is called at the overlay's first address with a pointer to the kind code, and
        // it returns the init routine for that kind.
        const auto init = static_cast<uint32_t>(caller.call_addr(base, kCode));
        EXPECT_EQ(init, c.released ? game::address_of<wobbler_init_release>() : game::address_of<wobbler_init>());
        EXPECT_EQ(pool.call_count(), pools + (c.released ? 0 : 1));
        // Pool and slot go together: a kind that skips the pool must not offer a spawner that
        // would draw from it.
        EXPECT_EQ(slot.call_count(), pool.call_count());
    }
    // Set by 0x4718, the last kind that is not released.
    EXPECT_EQ(pool.last_call().arg(0), base + Data::kPool);
    EXPECT_EQ(pool.last_call().arg(1), base + Data::kPoolStorage);
    EXPECT_EQ(pool.last_call().arg(2), 30u);
    EXPECT_EQ(slot.last_call().arg(0), kRegistry);
    EXPECT_EQ(slot.last_call().arg(1), 28u);
    EXPECT_EQ(slot.last_call().arg(2), game::address_of<wobbler_spawn>());
}

TEST_P(WobblerTest, SpawnerMakesAWobblerWithItsVariantAndSpeed) {
    FakeFunction& create = replace<pool_object_create>("pool create").returns(kObject);
    FakeFunction& listed = replace<object_pending_add>("listed");
    FakeFunction& sound = replace<sound_request_effect>("sound");
    randoms = {6};
    // X and y are passed as floats, while z and the speed go as raw bits in integer arguments. The
    // same z bits are expected in the pool's create call.
    const auto o = static_cast<uint32_t>(caller.call(wobbler_spawn, 10.0f, 20.0f, std::bit_cast<uint32_t>(30.0f),
                                                     std::bit_cast<uint32_t>(-2.5f), 1u, kRequester));
    EXPECT_EQ(o, kObject);
    ASSERT_EQ(create.call_count(), 1u);
    EXPECT_EQ(create.last_call().arg(0), base + Data::kPool);
    EXPECT_EQ(create.last_call().arg(1), 0x40EA0200u);
    EXPECT_EQ(create.last_call().arg(2), std::bit_cast<uint32_t>(10.0f));
    EXPECT_EQ(create.last_call().arg(3), std::bit_cast<uint32_t>(20.0f));
    EXPECT_EQ(create.last_call().arg(4), std::bit_cast<uint32_t>(30.0f));
    // The work lies inside the object's own record, so a wobbler needs no separate block for it.
    EXPECT_EQ(work(), GameObject::inline_work.at(kObject));
    EXPECT_EQ(get(work(), WobblerWork::phase), 180.0f) << "phase index 6 & 3";
    EXPECT_EQ(get(work(), WobblerWork::variant), 1);
    // The speed given to the spawner becomes the starting vertical speed; the target it eases
    // toward is chosen later, by the init.
    EXPECT_EQ(object().get(GameObject::velocity, 1), -2.5f);
    ASSERT_EQ(listed.call_count(), 1u);
    EXPECT_EQ(listed.last_call().arg(0), kObject);
    ASSERT_EQ(sound.call_count(), 1u);
    EXPECT_EQ(sound.last_call().arg(0), 28u);
}

TEST_P(WobblerTest, SpawnerSoundIsThePlayersOnly) {
    replace<pool_object_create>("pool create").returns(kObject);
    replace<object_pending_add>("listed");
    FakeFunction& sound = replace<sound_request_effect>("sound");
    constexpr uint32_t kOther = 0x80301400;
    make<GameObject>(kOther).set(GameObject::kind_code, uint16_t{0x4002});
    for (const uint32_t requester : {kOther, 0u}) {
        // Cleared so that both passes start from an element without work, as the first would leave
        // its own behind.
        object().set(GameObject::work, 0u);
        EXPECT_EQ(static_cast<uint32_t>(caller.call(wobbler_spawn, 0.0f, 0.0f, 0u, 0u, 0u, requester)), kObject);
    }
    // Neither a requester of another kind nor a missing one makes a sound, though both get their
    // wobbler. Address 0 therefore has to be told apart before a kind code is read.
    EXPECT_EQ(sound.call_count(), 0u);
}

TEST_P(WobblerTest, SpawnerMakesNothingWithoutAPoolElementOrWork) {
    // An empty pool ends the spawn with 0 and nothing to undo.
    FakeFunction& create = replace<pool_object_create>("pool create").returns(0);
    FakeFunction& listed = replace<object_pending_add>("listed");
    FakeFunction& destroy = replace<object_destroy>("destroy");
    EXPECT_EQ(caller.call(wobbler_spawn, 0.0f, 0.0f, 0u, 0u, 0u, kRequester), 0);
    EXPECT_EQ(destroy.call_count(), 0u);
    create.returns(kObject);
    // Now the object exists but its work does not. The spawner must give the object back through
    // destroy and must not list it, since a listed wobbler would be run without a phase.
    replace<object_work_alloc>("work").returns(0);
    EXPECT_EQ(caller.call(wobbler_spawn, 0.0f, 0.0f, 0u, 0u, 0u, kRequester), 0);
    ASSERT_EQ(destroy.call_count(), 1u);
    EXPECT_EQ(destroy.last_call().arg(0), kObject);
    EXPECT_EQ(listed.call_count(), 0u);
}

TEST_P(WobblerTest, InitTakesScaleSpeedAndLifeFromTheTables) {
    give_work(0.0f, 1);
    // Cleared first, so the 1 checked at the end is the init's doing.
    put(game::ObjectRun::change_flag, 0);
    // The work is already there, so no draw goes to the phase. The draws are masked to four
    // entries: 5 & 3 = 1 picks scale and target speed, 7 & 3 = 3 picks the extra life.
    randoms = {5, 7};  // m = 1, k = 3
    caller.call(wobbler_init, kObject);
    EXPECT_EQ(object().get(GameObject::state_routine), game::address_of<wobbler_state_sway>());
    EXPECT_EQ(object().get(GameObject::mode), 1);
    EXPECT_EQ(object().get(GameObject::sub_state), 0);
    EXPECT_EQ(object().get(GameObject::fullness), 255);
    EXPECT_EQ(get(kGfx, ObjGfx::frame_flags), base + Data::kGraphics);
    EXPECT_EQ(object().get_all(GameObject::local_scale), (std::vector<float>{2.25f, 2.25f, 0.0f}));
    // The scale is stored twice because the sway recomputes local_scale from base_scale each
    // frame; pulsing from local_scale itself would pile up.
    EXPECT_EQ(object().get_all(GameObject::base_scale), (std::vector<float>{2.25f, 2.25f, 0.0f}));
    // Entry 1 of the target speeds, -1 - 1 = -2.
    EXPECT_EQ(object().get(GameObject::target_velocity, 1), -2.0f);
    EXPECT_EQ(object().get(GameObject::velocity_step, 1), 0.0625f);
    // Here kind_word is the countdown of frames left: the least life of 128 plus entry 3 of the
    // extra life, 30.
    EXPECT_EQ(object().get(GameObject::kind_word), 128 + 30);
    EXPECT_EQ(object().get(GameObject::motion_routine), game::address_of<wobbler_motion>());
    EXPECT_EQ(object().get_all(GameObject::velocity_factor), (std::vector<float>{1.0f, 1.0f, 1.0f}));
    EXPECT_EQ(get(game::ObjectRun::change_flag), 1);
}

// One made without the spawner (a stage's placement) has no work to sway
// with: it gets its own, variant 0, rather than writing through address 0.
TEST_P(WobblerTest, InitWithoutTheSpawnersWorkTakesItsOwn) {
    // Without work the phase is drawn before the other two: 2 & 3 = 2 gives 180 degrees, then 4 &
    // 3 = 0 picks the first scale of row 0, which is 1.0. A different order of draws would change
    // both results.
    randoms = {2, 4, 0};  // the phase, then m and k
    caller.call(wobbler_init, kObject);
    ASSERT_EQ(work(), GameObject::inline_work.at(kObject));
    EXPECT_EQ(get(work(), WobblerWork::phase), 180.0f);
    EXPECT_EQ(get(work(), WobblerWork::variant), 0);
    EXPECT_EQ(object().get(GameObject::local_scale, 0), 1.0f);
    EXPECT_EQ(object().get(GameObject::state_routine), game::address_of<wobbler_state_sway>());

    // The first init left work and a state routine behind. Both are cleared so that the failing
    // allocation is reached and a state set in spite of it would show.
    object().set(GameObject::work, 0u).set(GameObject::state_routine, 0u);
    replace<object_work_alloc>("work").returns(0);
    FakeFunction& destroy = replace<object_destroy>("destroy");
    caller.call(wobbler_init, kObject);
    EXPECT_EQ(destroy.call_count(), 1u);
    EXPECT_EQ(object().get(GameObject::state_routine), 0u);
}

TEST_P(WobblerTest, TileTestKeepsItOnlyInClass0x10Tiles) {
    struct Case {
        uint16_t tile;
        bool inside;
    };
    // The accepted codes run from 0x1000 to 0x17FF, so the low eleven bits do not matter, and
    // 0x1800 is the first one past the end. 0x0810 has 0x10 in its low byte and is refused, as the
    // class sits in the high bits.
    for (const Case c :
         {Case{0x1000, true}, Case{0x17FF, true}, Case{0x0000, false}, Case{0xFFFF, false}, Case{0x3801, false},
          Case{0x3F00, false}, Case{0x4000, false}, Case{0x1800, false}, Case{0x0810, false}}) {
        SCOPED_TRACE(c.tile);
        put(kEntries, ProbeEntry::code, c.tile);
        // Preset to the opposite of the expected result, so the check below passes only if the
        // test wrote the flag in both directions.
        put(kSet, ObjProbeSet::in_medium, static_cast<uint8_t>(c.inside ? 0 : 1));
        const size_t released = release->call_count();
        EXPECT_EQ(caller.call(wobbler_tile_test, kObject), c.inside ? 1 : 0);
        EXPECT_EQ(get(kSet, ObjProbeSet::in_medium), c.inside ? 1 : 0);
        // The tile test itself releases a wobbler that is outside, so a caller that gets 0 has
        // nothing more to release.
        EXPECT_EQ(release->call_count(), released + (c.inside ? 0 : 1));
    }
    // No probes at all: no tile.
    put(kEntries, ProbeEntry::code, uint16_t{0x1000});
    // The entry still holds an accepted code; the count of 0 alone must keep it from being read.
    put(kHeader, ProbeHeader::count, 0u);
    EXPECT_EQ(caller.call(wobbler_tile_test, kObject), 0);
    // With no probe set there is no header to follow either, and the answer is again 0.
    object().set(GameObject::probe_set, 0u);
    EXPECT_EQ(caller.call(wobbler_tile_test, kObject), 0);
}

TEST_P(WobblerTest, SwaysPulsesAndEasesItsVerticalSpeed) {
    give_work(352.0f, 0);
    object()
        .set(GameObject::kind_word, 5)
        .set(GameObject::base_scale, {2.0f, 4.0f})
        .set(GameObject::velocity, {0.0f, 1.0f, 0.0f})
        .set(GameObject::target_velocity, {0.0f, -3.0f, 0.0f});
    // The phase advances before it is used, so this frame takes the sine of 0: no sideways speed
    // and the scales equal to their base. The vertical speed is positive and eases by kRisingStep
    // toward -3: 1 - 0.5 = 0.5.
    frame();
    EXPECT_EQ(get(work(), WobblerWork::phase), 0.0f) << "352 + 8 wraps to 0";
    EXPECT_EQ(object().get(GameObject::kind_word), 4);
    EXPECT_EQ(object().get(GameObject::velocity, 0), 0.0f);
    EXPECT_EQ(object().get(GameObject::velocity_step, 1), 0.5f) << "rising";
    EXPECT_EQ(object().get(GameObject::velocity, 1), 0.5f);
    EXPECT_EQ(object().get(GameObject::local_scale, 0), 2.0f);
    EXPECT_EQ(object().get(GameObject::local_scale, 1), 4.0f);

    put(work(), WobblerWork::phase, 82.0f);
    // A negative speed selects kFallingStep instead. The target is still -3, so the speed goes
    // from -1 to -1.125.
    object().set(GameObject::velocity, 1, -1.0f);
    frame();
    EXPECT_EQ(get(work(), WobblerWork::phase), 90.0f);
    EXPECT_FLOAT_EQ(object().get(GameObject::velocity, 0), 1.0f);
    EXPECT_EQ(object().get(GameObject::velocity_step, 1), 0.125f) << "sinking";
    EXPECT_EQ(object().get(GameObject::velocity, 1), -1.125f);
    // At 90 degrees the sine is 1, and the two axes pulse in opposite directions: 2 * (1 + 0.25) =
    // 2.5 across and 4 * (1 - 0.5) = 2 in height.
    EXPECT_FLOAT_EQ(object().get(GameObject::local_scale, 0), 2.5f);
    EXPECT_FLOAT_EQ(object().get(GameObject::local_scale, 1), 2.0f);
    EXPECT_EQ(release->call_count(), 0u);
}

TEST_P(WobblerTest, ReleasedAtTheEndOfItsLifeOrOutsideItsTiles) {
    give_work(10.0f, 0);
    object().set(GameObject::kind_word, 2);
    frame();
    EXPECT_EQ(object().get(GameObject::kind_word), 1);
    EXPECT_EQ(release->call_count(), 0u);
    // The countdown reaches 0 and releases before the sway, so the phase stays at the 18 that the
    // previous frame left.
    frame();
    EXPECT_EQ(object().get(GameObject::kind_word), 0);
    EXPECT_EQ(release->call_count(), 1u);
    EXPECT_EQ(get(work(), WobblerWork::phase), 18.0f) << "the last frame sways no more";

    object().set(GameObject::kind_word, 50);
    put(kEntries, ProbeEntry::code, uint16_t{0});
    frame();
    EXPECT_EQ(release->call_count(), 2u);
    // Outside its tiles the frame ends before the countdown, which keeps its 50. A frame's order
    // is thus tile test, life, sway.
    EXPECT_EQ(object().get(GameObject::kind_word), 50);
}

TEST_P(WobblerTest, MotionHoldsXWhereTheProbesBlockIt) {
    struct Case {
        float speed, push;
        uint32_t contact;
        bool with_probes;
        float moved;
    };
    // A step to the left is stopped by contact 0x10 but not by 0x0F, and a step to the right by
    // 0x08 but not by 0xF0. Speed and push are added first, so -2 + 0.5 moves by -1.5. Without a
    // probe set the contact bits are not consulted, and 0xFF stops nothing.
    const Case cases[] = {
        {-2.0f, 0.5f, 0x0F, true, -1.5f}, {-2.0f, 0.0f, 0x10, true, 0.0f}, {3.0f, 0.0f, 0xF0, true, 3.0f},
        {3.0f, -1.0f, 0x08, true, 0.0f},  {1.0f, -1.0f, 0x00, true, 0.0f}, {-2.0f, 0.0f, 0xFF, false, -2.0f},
        {0.0f, 0.0f, 0x00, false, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed + c.push);
        put(kSet, ObjProbeSet::contact, c.contact);
        object()
            .set(GameObject::probe_set, c.with_probes ? kSet : 0u)
            .set(GameObject::local_pos, {100.0f, 50.0f, 7.0f})
            .set(GameObject::velocity, {c.speed, 2.0f, 1.0f})
            .set(GameObject::displacement, {c.push, 0.25f})
            .set(GameObject::last_step_x, 9.0f)
            .set(GameObject::velocity_factor, {0.0f, 0.0f, 0.0f});
        caller.call(wobbler_motion, kObject);
        EXPECT_EQ(object().get_all(GameObject::local_pos), (std::vector<float>{100.0f + c.moved, 52.25f, 8.0f}));
        EXPECT_EQ(object().get_all(GameObject::displacement), (std::vector<float>{0.0f, 0.0f}));
        EXPECT_EQ(object().get(GameObject::last_step_x), 0.0f);
    }
}

TEST_P(WobblerTest, ReleasedKindsGoAtOnce) {
    caller.call(wobbler_init_release, kObject);
    ASSERT_EQ(release->call_count(), 1u);
    EXPECT_EQ(release->last_call().arg(0), kObject);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, WobblerTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
