// The bouncing roller at its link address and elsewhere: the entry keeps a
// spawner already in slot 29, the spawner makes rollers in the pool with
// their scale and speed, a held roller waits for its parent to let go, and
// each landing bounces it up with its effect and sound and sends it along
// the slope it landed on.
#include <bit>
#include <cmath>
#include <vector>

#include "game/records/behaviour_data.h"
#include "game/records/bouncing_roller.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_list.h"
#include "game/records/probes.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::EffectArgs;
using game::GameGlobals;
using game::GameObject;
using game::ObjGfx;
using game::ObjList;
using game::ObjProbeSet;
using game::ProbeEntry;
using game::ProbeHeader;
using zadove::test::FakeFunction;
using Data = game::BouncingRollerOverlay;

// An offset and an address: the overlay is loaded from the first, and the second is one of the two
// bases the suite runs at, so expected overlay addresses are written as base plus an offset.
constexpr uint32_t kRom = 0xDC5A50, kLink = 0x806A79C0;
constexpr uint32_t kObject = 0x80300000, kGfx = 0x80300400, kSet = 0x80300500, kHeader = 0x80300600;
constexpr uint32_t kEntries = 0x80300700, kRegistry = 0x80310000, kSlots = 0x80310100;
constexpr uint32_t kHeld = 0x807E0000, kBouncing = 0x807E0100, kEffect = 0x807E0200;

// Takes degrees. The replaced angle_sine and the expected speeds both go through this function, so
// the two sides round to float in the same way.
float sine_degrees(float a) { return static_cast<float>(std::sin(a * M_PI / 180.0)); }

// Lays out one roller by hand at fixed addresses and replaces the routines it calls, so each test
// can drive a single state routine directly and read the records afterwards.
class BouncingRollerTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    uint32_t base = 0;
    FakeFunction* slope = nullptr;
    FakeFunction* random = nullptr;
    FakeFunction* sound = nullptr;
    // Read when the replaced slope routine is called, not when it is set up, so a test can change
    // the slope between bounces just by assigning here.
    float landing_slope = 0.0f;

    void SetUp() override {
        base = GetParam();
        // A failed load ends the set-up here and the test body does not run, which matters because
        // the writes below go into the loaded overlay.
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base));
        // The state table's words name this overlay's routines; stand-ins
        // show which one a transition chose.
        wr<uint32_t>(rdram(), base + Data::kStateTable + Data::kStateRow * 1 + 4 * 1, kHeld);
        wr<uint32_t>(rdram(), base + Data::kStateTable + Data::kStateRow * 1 + 4 * 2, kBouncing);
        // The two speeds differ in size as well as sign, so a result shows which entry was picked:
        // at sin 30 they give -0.75 and 1.25.
        wr<float>(rdram(), base + Data::kGentleSpeeds, -1.5f);
        wr<float>(rdram(), base + Data::kGentleSpeeds + 4, 2.5f);
        wr<float>(rdram(), base + Data::kGravity, 0.25f);
        wr<float>(rdram(), base + Data::kEffectDepth, 3.0f);
        make<GameObject>(kObject).set(GameObject::gfx, kGfx).set(GameObject::probe_set, kSet);
        make<ObjProbeSet>(kSet).set(ObjProbeSet::header, kHeader);
        // The roller finds its foot through a chain: object, probe set, header, entries. The count
        // of 2 is what makes entry 1 available as the landing probe.
        make<ProbeHeader>(kHeader).set(ProbeHeader::count, 2u).set(ProbeHeader::entries, kEntries);
        for (uint32_t i = 0; i < 2; i++) make<ProbeEntry>(kEntries + ProbeEntry::kSize * i);
        // Only the foot's entry gets this code, so seeing 0x0123 reach the slope routine proves
        // the tile was taken from entry 1 and not from entry 0.
        put(kEntries + ProbeEntry::kSize, ProbeEntry::code, uint16_t{0x0123});
        make<ObjList>(kRegistry).set(ObjList::capacity, int16_t{50}).set(ObjList::slots, kSlots);
        // Slots must start empty: the entry offers its spawner only where slot 29 holds zero, and
        // a landing calls whatever nonzero address the effect slot holds.
        for (uint32_t i = 0; i < 50; i++) wr<uint32_t>(rdram(), kSlots + 4 * i, 0u);
        put(GameGlobals::kAddress, GameGlobals::service_registry, kRegistry);
        slope = &replace<tile_angle_by_code>("slope").does(
            [this](uint8_t*, zadove_context* ctx) { game::ret_f(ctx, landing_slope); });
        random = &replace<random_next>("random").returns(0);
        sound = &replace<sound_request_effect>("sound");
        replace<angle_sine>("sine").does(
            [](uint8_t*, zadove_context* ctx) { game::ret_f(ctx, sine_degrees(game::arg_f(ctx, 0))); });
    }
    zadove::test::Record<GameObject> object() { return record<GameObject>(kObject); }
    // Marks the foot probe as touching or not. The mark stays until the next call, so several
    // bounces in a row can land on one setting.
    void land(bool landed) {
        put(kEntries + ProbeEntry::kSize, ProbeEntry::valid, static_cast<uint8_t>(landed ? 1 : 0));
    }
    void bounce() { caller.call(bouncing_roller_state_bouncing, kObject); }
};

TEST_P(BouncingRollerTest, EntrySetsUpThePoolAndKeepsASpawnerAlreadyInItsSlot) {
    FakeFunction& pool = replace<pool_init>("pool set-up");
    // The overlay's entry is at its base, and what it returns is the address of the kind's init
    // routine.
    EXPECT_EQ(static_cast<uint32_t>(caller.call_addr(base, 0x80302000u)), game::address_of<bouncing_roller_init>());
    ASSERT_EQ(pool.call_count(), 1u);
    EXPECT_EQ(pool.last_call().arg(0), base + Data::kPool);
    EXPECT_EQ(pool.last_call().arg(1), base + Data::kPoolStorage);
    EXPECT_EQ(pool.last_call().arg(2), 10u);
    EXPECT_EQ(rd<uint32_t>(rdram(), kSlots + 4 * 29), game::address_of<bouncing_roller_spawn>());
    // With the slot now taken, a second entry call sets the pool up again but must leave this
    // address alone.
    wr<uint32_t>(rdram(), kSlots + 4 * 29, 0x807F0000u);
    caller.call_addr(base, 0x80302000u);
    EXPECT_EQ(pool.call_count(), 2u);
    EXPECT_EQ(rd<uint32_t>(rdram(), kSlots + 4 * 29), 0x807F0000u) << "another's spawner stays";
}

TEST_P(BouncingRollerTest, SpawnerMakesARollerWithItsScaleAndSpeed) {
    // The number fills the low half of the object's id under the kind: 0x4582 and 0x205 make
    // 0x45820205.
    FakeFunction& instance = replace<kind_free_instance_number>("instance").returns(0x205);
    FakeFunction& create = replace<pool_object_create>("pool create").returns(kObject);
    FakeFunction& listed = replace<object_pending_add>("listed");
    constexpr uint32_t kPos = 0x80303000, kScale = 0x80303010, kSpeed = 0x80303020;
    const auto floats = [this](uint32_t at, std::vector<float> values) {
        for (uint32_t i = 0; i < values.size(); i++) wr<float>(rdram(), at + 4 * i, values[i]);
    };
    floats(kPos, {1.0f, 2.0f, 3.0f});
    floats(kScale, {0.5f, 0.75f, 1.25f});
    floats(kSpeed, {-2.0f, 4.0f});
    // The nines show which fields the spawner leaves alone. With null scale and speed the scale
    // stays as it was; with both given, only two speeds are read, so the third velocity stays 9.
    object().set(GameObject::local_scale, {9.0f, 9.0f, 9.0f}).set(GameObject::velocity, {9.0f, 9.0f, 9.0f});
    EXPECT_EQ(static_cast<uint32_t>(caller.call(bouncing_roller_spawn, kPos, 0u, 0u)), kObject);
    EXPECT_EQ(instance.last_call().arg(0), 0x4582u);
    EXPECT_EQ(create.last_call().arg(0), base + Data::kPool);
    EXPECT_EQ(create.last_call().arg(1), 0x45820205u);
    EXPECT_EQ(create.last_call().arg(2), std::bit_cast<uint32_t>(1.0f));
    EXPECT_EQ(create.last_call().arg(3), std::bit_cast<uint32_t>(2.0f));
    EXPECT_EQ(create.last_call().arg(4), std::bit_cast<uint32_t>(3.0f));
    EXPECT_EQ(object().get_all(GameObject::local_scale), (std::vector<float>{9.0f, 9.0f, 9.0f})) << "none given";
    EXPECT_EQ(listed.call_count(), 1u);
    EXPECT_EQ(static_cast<uint32_t>(caller.call(bouncing_roller_spawn, kPos, kScale, kSpeed)), kObject);
    EXPECT_EQ(object().get_all(GameObject::local_scale), (std::vector<float>{0.5f, 0.75f, 1.25f}));
    EXPECT_EQ(object().get_all(GameObject::velocity), (std::vector<float>{-2.0f, 4.0f, 9.0f}));
    EXPECT_EQ(listed.call_count(), 2u);

    // An empty pool returns zero, and the spawner must pass that on without listing an object.
    create.returns(0);
    EXPECT_EQ(caller.call(bouncing_roller_spawn, kPos, kScale, kSpeed), 0);
    // 1023 means no number is free. The spawner gives up before touching the pool, so creations
    // stay at three: two that succeeded and the one that returned zero.
    instance.returns(1023);
    EXPECT_EQ(caller.call(bouncing_roller_spawn, kPos, kScale, kSpeed), 0);
    EXPECT_EQ(create.call_count(), 3u) << "no creation without an instance number";
    EXPECT_EQ(listed.call_count(), 2u);
}

TEST_P(BouncingRollerTest, WaitsHeldUntilItsParentLetsGo) {
    // Set to nonzero beforehand so the checks below prove that init clears them.
    object().set(GameObject::motion_routine, 0x80001234u).set(GameObject::hidden, 1).set(GameObject::kind_word, 4);
    caller.call(bouncing_roller_init, kObject);
    EXPECT_EQ(object().get(GameObject::mode), 1);
    EXPECT_EQ(object().get(GameObject::sub_state), 1);
    EXPECT_EQ(object().get(GameObject::state_routine), kHeld);
    EXPECT_EQ(object().get(GameObject::motion_routine), 0u);
    EXPECT_EQ(object().get(GameObject::hidden), 0);
    EXPECT_EQ(object().get(GameObject::kind_word), 0);
    EXPECT_EQ(get(kGfx, ObjGfx::frame_flags), base + Data::kGraphics);
    // Falling is set up as a downward target of 8 approached by the gravity value, 0.25, each
    // step.
    EXPECT_EQ(object().get(GameObject::target_velocity, 1), 8.0f);
    EXPECT_EQ(object().get(GameObject::velocity_step, 1), 0.25f);

    object().set(GameObject::parent, 0x80304000u);
    caller.call(bouncing_roller_state_held, kObject);
    EXPECT_EQ(object().get(GameObject::state_routine), kHeld);
    EXPECT_EQ(object().get(GameObject::motion_routine), 0u);
    // A zero parent is the only sign of release. The motion routine is installed at that moment
    // and not before, so a held roller has none of its own.
    object().set(GameObject::parent, 0u);
    caller.call(bouncing_roller_state_held, kObject);
    EXPECT_EQ(object().get(GameObject::sub_state), 2);
    EXPECT_EQ(object().get(GameObject::state_routine), kBouncing);
    EXPECT_EQ(object().get(GameObject::motion_routine), game::address_of<object_motion_default>());
}

TEST_P(BouncingRollerTest, LandingSendsItAlongTheSlope) {
    struct Case {
        float slope, speed;
        uint32_t random;
        float expected;
    };
    const float half = sine_degrees(30.0f);
    // Past 30 degrees either way the speed becomes minus the sine of the slope, even from rest: 45
    // gives about -0.707. At exactly 30 a gentle speed times sin 30 is used instead, 2.5 * 0.5 =
    // 1.25. On the flat a moving roller keeps its speed, and one at rest lets the random number
    // choose: 3 takes the second gentle speed, 2 the first.
    const Case cases[] = {
        {45.0f, 1.0f, 0, -sine_degrees(45.0f)}, {-45.0f, 1.0f, 0, sine_degrees(45.0f)},
        {30.5f, 0.0f, 0, -sine_degrees(30.5f)}, {30.0f, -3.0f, 0, 2.5f * half},
        {-10.0f, 3.0f, 1, -1.5f * half},        {0.0f, 1.75f, 1, 1.75f},
        {0.0f, 0.0f, 3, 2.5f * half},           {0.0f, 0.0f, 2, -1.5f * half},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slope);
        landing_slope = c.slope;
        random->returns(c.random);
        object().set(GameObject::velocity, {c.speed, 4.0f, 0.0f}).set(GameObject::local_rot, 2, 180.0f);
        land(true);
        // The count runs on across the cases, so each one compares against its own starting value.
        const size_t sounds = sound->call_count();
        bounce();
        EXPECT_FLOAT_EQ(object().get(GameObject::velocity, 0), c.expected);
        EXPECT_EQ(object().get(GameObject::velocity, 1), -6.0f);
        EXPECT_EQ(sound->call_count(), sounds + 1);
        EXPECT_EQ(sound->last_call().arg(0), 52u);
        EXPECT_EQ(slope->last_call().arg(0), 0x0123u);
        EXPECT_EQ(slope->last_call().arg(1), 0u);
    }
}

TEST_P(BouncingRollerTest, LandingEffectGoesToSlotFourAndIsSkippedWhileItIsEmpty) {
    std::vector<float> block;
    // The ten floats are copied during the call. They are appended, so a second effect call would
    // make the block too long to match.
    fake(kEffect, "effect").does([&block](uint8_t* rdram, zadove_context* ctx) {
        const uint32_t at = game::arg_u32(rdram, ctx, 0);
        for (uint32_t i = 0; i < 10; i++) block.push_back(rd<float>(rdram, at + 4 * i));
    });
    object().set(GameObject::world_pos, {10.0f, 20.0f, 30.0f}).set(GameObject::velocity, 0, 1.0f);
    land(true);
    bounce();  // the slot empty: no effect, the bounce all the same
    EXPECT_TRUE(block.empty());
    EXPECT_EQ(object().get(GameObject::velocity, 1), -6.0f);
    wr<uint32_t>(rdram(), kSlots + 4 * Data::kEffectSlot, kEffect);
    bounce();
    // The position follows the leading zero, with the effect depth of 3 taken off z: 30 - 3 = 27.
    EXPECT_EQ(block, (std::vector<float>{0.0f, 10.0f, 20.0f, 27.0f, 4.0f, 4.0f, 0.0f, 0.0f, 0.0f, 0.0f}));
}

TEST_P(BouncingRollerTest, SpinsWithItsSpeedAndFallsBetweenLandings) {
    struct Case {
        float angle, speed, expected;
    };
    // Each step turns the roller by minus five times its speed and wraps the angle into one turn:
    // 2 - 5 = -3 becomes 357, and 359 + 2 = 361 becomes 1. At zero speed the angle stays 0 and
    // does not become 360.
    for (const Case c :
         {Case{2.0f, 1.0f, 357.0f}, Case{359.0f, -0.4f, 1.0f}, Case{100.0f, 2.0f, 90.0f}, Case{0.0f, 0.0f, 0.0f}}) {
        SCOPED_TRACE(c.angle);
        object()
            .set(GameObject::local_rot, 2, c.angle)
            .set(GameObject::velocity, {c.speed, 1.0f, 0.0f})
            .set(GameObject::target_velocity, 1, 8.0f)
            .set(GameObject::velocity_step, 1, 0.25f);
        land(false);
        bounce();
        EXPECT_FLOAT_EQ(object().get(GameObject::local_rot, 2), c.expected);
        // The state routine applies the fall itself, 1 + 0.25 toward the target of 8, as nothing
        // else runs in this test.
        EXPECT_EQ(object().get(GameObject::velocity, 1), 1.25f) << "falling on";
        EXPECT_EQ(object().get(GameObject::velocity, 0), c.speed);
    }
    EXPECT_EQ(sound->call_count(), 0u);
    // Without a landing probe it never lands.
    put(kHeader, ProbeHeader::count, 1u);
    // Entry 1 is marked as touching but now lies beyond the header's count, so the mark must be
    // ignored.
    land(true);
    bounce();
    EXPECT_EQ(sound->call_count(), 0u);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, BouncingRollerTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
