// The spinning trail emitter at its link address and elsewhere: its service
// makes it in the overlay's pool with the asked scale and speed, it spins and
// drops a trail particle through the particle service while its timer is in
// the window, and goes once off screen.
#include <bit>
#include <tuple>

#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_list.h"
#include "game/records/spinning_trail.h"
#include "game/records/step_block.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using game::ObjGfx;
using game::ObjList;
using game::SpinningTrailOverlay;
using game::SpinningTrailWork;
using zadove::test::FakeFunction;

constexpr uint32_t kRom = 0xC252A0;
constexpr uint32_t kLink = 0x804C5F80;
constexpr uint32_t kEmitter = 0x80300000, kEmitterGfx = 0x80300400;
// The registry record points to an array of service addresses, 4 bytes each. Slot 0 is the
// emitter's own service and slot 1, at kSlots + 4, the trail particle's.
constexpr uint32_t kRegistry = 0x80310000, kSlots = 0x80310100;
constexpr uint32_t kEntries = 0x80302000, kPoses = 0x80302100, kEntryStart = 0x807E0000, kParticles = 0x807E0100;
constexpr uint32_t kArgs = 0x80303000;

// Runs the emitter's own code on a hand-made object, while the screen test, the release, the world
// position and the particle service are faked. The object therefore stays readable after a
// release, and each particle asked for is noted in asked instead of being made.
class SpinningTrailTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    uint32_t base = 0;
    FakeFunction* on_screen = nullptr;
    FakeFunction* release = nullptr;
    FakeFunction* particles = nullptr;

    void SetUp() override {
        base = GetParam();
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base));
        // Byte 12 is where the routine for mode 1, sub-state 1 is looked up, the pair that init
        // leaves in the object.
        wr<uint32_t>(rdram(), base + SpinningTrailOverlay::kStateTable + 12,
                     game::address_of<spinning_trail_state_spin>());
        // The second word of the table belongs to variant 1 and points to that variant's entries.
        wr<uint32_t>(rdram(), base + SpinningTrailOverlay::kPoseTables + 4, kEntries);
        // Entry 0 of variant 1: a start routine and poses 30, 31.
        wr<uint32_t>(rdram(), kEntries + 8, kEntryStart);
        wr<uint32_t>(rdram(), kEntries + 12, kPoses);
        wr<uint16_t>(rdram(), kPoses, 30);
        wr<uint16_t>(rdram(), kPoses + 2, 31);
        // A window that holds 0.0 but not 1.0.
        wr<float>(rdram(), base + SpinningTrailOverlay::kTrailUpper, 0.5f);
        wr<float>(rdram(), base + SpinningTrailOverlay::kTrailLower, -0.5f);
        // These two shape what a particle is asked for: the emitter's x and y scale are halved,
        // and 4 is taken off its world z.
        wr<float>(rdram(), base + SpinningTrailOverlay::kTrailScale, 0.5f);
        wr<float>(rdram(), base + SpinningTrailOverlay::kTrailDepth, -4.0f);
        GameGlobals::service_registry.set(rdram(), GameGlobals::kAddress, kRegistry);
        make<ObjList>(kRegistry).set(ObjList::slots, kSlots).set(ObjList::capacity, 50);
        // Hidden 1 and pose 3 are values that init has to change, so a step left out of it would
        // show. The scale and position differ on x and y, so swapped axes would show too.
        make<GameObject>(kEmitter)
            .set(GameObject::gfx, kEmitterGfx)
            .set(GameObject::hidden, 1)
            .set(GameObject::pose, 3)
            .set(GameObject::local_scale, {2.0f, 4.0f, 1.0f})
            .set(GameObject::world_pos, {5.0f, 6.0f, 7.0f});
        record<ObjGfx>(kEmitterGfx);
        // No test looks at this fake, but the entry names a start routine, so the call needs
        // something to land on.
        fake(kEntryStart, "entry start");
        on_screen = &replace<object_on_screen_by_size>("on screen").returns(1);
        release = &replace<object_tree_release>("release");
        // Copies the object's stored world_pos to the address in the first argument, so a test
        // sets the position simply by setting that field.
        replace<object_world_position>("world position").does([](uint8_t* rdram, zadove_context* ctx) {
            const uint32_t out = game::arg_u32(rdram, ctx, 0), o = game::arg_u32(rdram, ctx, 1);
            for (uint32_t i = 0; i < 3; i++) wr<float>(rdram, out + 4 * i, GameObject::world_pos.get(rdram, o, i));
        });
        // The service is handed pointers, so the six floats are read while the call is running;
        // the memory behind them need not hold the same values afterwards.
        particles = &fake(kParticles, "particle service").does([this](uint8_t* rdram, zadove_context* ctx) {
            const uint32_t pos = game::arg_u32(rdram, ctx, 0), scale = game::arg_u32(rdram, ctx, 1);
            asked.push_back({rd<float>(rdram, pos), rd<float>(rdram, pos + 4), rd<float>(rdram, pos + 8),
                             rd<float>(rdram, scale), rd<float>(rdram, scale + 4), rd<float>(rdram, scale + 8)});
        });
        wr<uint32_t>(rdram(), kSlots + 4, kParticles);
    }

    std::vector<std::array<float, 6>> asked;

    // Calls init by name and skips the overlay's entry routine, so in tests that use it no pool is
    // set up and slot 0 is not filled.
    void init() { caller.call(spinning_trail_init, kEmitter); }
    void frame() { caller.call_addr(emitter().get(GameObject::state_routine), kEmitter); }
    zadove::test::Record<GameObject> emitter() { return record<GameObject>(kEmitter); }
};

TEST_P(SpinningTrailTest, EntrySetsUpThePoolAndOffersTheServiceOnlyInAnEmptySlot) {
    FakeFunction& pool = replace<pool_init>("pool set-up");
    FakeFunction& put = replace<pointer_list_put>("put in slot").returns(1);
    EXPECT_EQ(static_cast<uint32_t>(caller.call_addr(base)), game::address_of<spinning_trail_init>());
    ASSERT_EQ(pool.call_count(), 1u);
    EXPECT_EQ(std::tuple(pool.last_call().arg(0), pool.last_call().arg(1), pool.last_call().arg(2)),
              std::tuple(base + SpinningTrailOverlay::kPool, base + SpinningTrailOverlay::kPoolStorage, 3u));
    ASSERT_EQ(put.call_count(), 1u);
    EXPECT_EQ(std::tuple(put.last_call().arg(0), put.last_call().arg(1), put.last_call().arg(2)),
              std::tuple(kRegistry, 0u, game::address_of<spinning_trail_service_make>()));
    // The faked put stores nothing, so slot 0 is still empty after the first entry call and has to
    // be filled by hand. The second call must then leave the other routine in place, and the count
    // stays at 1.
    wr<uint32_t>(rdram(), kSlots, 0x807F0000u);  // another kind's routine
    caller.call_addr(base);
    EXPECT_EQ(put.call_count(), 1u);
}

TEST_P(SpinningTrailTest, ServiceMakesItWithScaleAndSpeedOrNothing) {
    FakeFunction& create = replace<pool_object_create>("pool create").returns(kEmitter);
    FakeFunction& instance = replace<kind_free_instance_number>("instance").returns(0x205);
    FakeFunction& unlisted = replace<object_pending_add>("unlisted");
    // Leftovers such as a used pool element could hold. The service has to clear them itself, so
    // the zeros expected below prove that it wrote these fields.
    emitter()
        .set(GameObject::velocity, 2, 9.0f)
        .set(GameObject::velocity_step, {1.0f, 1.0f, 1.0f})
        .set(GameObject::motion_params, 0, 5u);
    // The eight floats are 1 to 8 in a row: position 1, 2, 3, scale 4, 5, 6 and speed 7, 8. The
    // speed has only x and y, which is why the velocity's z must come out as 0.
    for (uint32_t i = 0; i < 8; i++) wr<float>(rdram(), kArgs + 4 * i, 1.0f + static_cast<float>(i));
    const uint32_t pos = kArgs, scale = kArgs + 12, speed = kArgs + 24;
    EXPECT_EQ(static_cast<uint32_t>(caller.call(spinning_trail_service_make, pos, scale, speed)), kEmitter);
    EXPECT_EQ(instance.last_call().arg(0), 0x412Cu);
    ASSERT_EQ(create.call_count(), 1u);
    EXPECT_EQ(create.last_call().arg(0), base + SpinningTrailOverlay::kPool);
    // The object's id has the kind in its upper 16 bits and the instance number in the lower ones:
    // 0x412C and 0x205 give 0x412C0205.
    EXPECT_EQ(create.last_call().arg(1), 0x412C0205u);
    // The position's z arrives as the raw bits of a float, so the expected 3.0 is turned into bits
    // rather than converted to an integer.
    EXPECT_EQ(create.last_call().arg(4), std::bit_cast<uint32_t>(3.0f));
    EXPECT_EQ(emitter().get_all(GameObject::local_scale), (std::vector<float>{4.0f, 5.0f, 6.0f}));
    EXPECT_EQ(emitter().get_all(GameObject::velocity), (std::vector<float>{7.0f, 8.0f, 0.0f}));
    EXPECT_EQ(emitter().get_all(GameObject::target_velocity), (std::vector<float>{7.0f, 8.0f, 0.0f}));
    EXPECT_EQ(emitter().get_all(GameObject::velocity_step), (std::vector<float>{0.0f, 0.0f, 0.0f}));
    EXPECT_EQ(emitter().get(GameObject::motion_params, 0), 0u);
    EXPECT_EQ(unlisted.last_call().arg(0), kEmitter);

    create.returns(0);  // the pool is full
    EXPECT_EQ(caller.call(spinning_trail_service_make, pos, scale, speed), 0);
    instance.returns(1023);  // no instance number
    EXPECT_EQ(caller.call(spinning_trail_service_make, pos, scale, speed), 0);
    // One call succeeded and one met the full pool. The third never reached the pool, so the
    // instance number is checked before an element is asked for.
    EXPECT_EQ(create.call_count(), 2u);
    EXPECT_EQ(unlisted.call_count(), 1u);
}

TEST_P(SpinningTrailTest, InitGivesWorkMotionAndTheFirstPose) {
    init();
    EXPECT_EQ(emitter().get(GameObject::mode), 1);
    EXPECT_EQ(emitter().get(GameObject::sub_state), 1);
    EXPECT_EQ(emitter().get(GameObject::state_routine), game::address_of<spinning_trail_state_spin>());
    EXPECT_EQ(emitter().get(GameObject::motion_routine), game::address_of<object_motion_default>());
    EXPECT_EQ(emitter().get(GameObject::hidden), 0);
    EXPECT_EQ(emitter().get(GameObject::pose), 0);
    EXPECT_EQ(record<ObjGfx>(kEmitterGfx).get(ObjGfx::frame_flags), base + SpinningTrailOverlay::kGraphics);
    // The work record is the object's inline area; its first word is the timer that the tests
    // below read as a float.
    EXPECT_EQ(emitter().get(GameObject::work), GameObject::inline_work.at(kEmitter));
    EXPECT_EQ(emitter().get(GameObject::frame_id), 30);
    EXPECT_EQ(release->call_count(), 0u);
}

TEST_P(SpinningTrailTest, DropsAParticleEveryElevenFramesWhileOnScreen) {
    init();
    // The timer starts at 0, inside the window, so frame 1 drops a particle and leaves it at 10.
    // Frames 2 to 11 count it down to 0, frame 12 drops the next, and frame 23 the third. At 2
    // degrees a frame the turn is then 46.
    for (int i = 0; i < 23; i++) frame();
    EXPECT_FLOAT_EQ(emitter().get(GameObject::local_rot, 2), 46.0f);
    ASSERT_EQ(asked.size(), 3u);  // frames 1, 12 and 23
    // The z is 7 - 4 = 3, and the scale 2, 4 becomes 1, 2 while its z stays 1.
    EXPECT_EQ(asked[0], (std::array<float, 6>{5.0f, 6.0f, 3.0f, 1.0f, 2.0f, 1.0f}));
    EXPECT_FLOAT_EQ(rd<float>(rdram(), emitter().get(GameObject::work)), 10.0f);
    // Without the particle service loaded the emitter goes on without one.
    wr<uint32_t>(rdram(), kSlots + 4, 0u);
    // The next particle is due on the last of these eleven frames, frame 34, so the empty slot
    // really is met once.
    for (int i = 0; i < 11; i++) frame();
    EXPECT_EQ(asked.size(), 3u);
    EXPECT_EQ(release->call_count(), 0u);
}

TEST_P(SpinningTrailTest, OffScreenItGoesWithoutAParticle) {
    init();
    on_screen->returns(0);
    frame();
    ASSERT_EQ(release->call_count(), 1u);
    EXPECT_EQ(release->last_call().arg(0), kEmitter);
    // The timer is 0, so a particle was due on this very frame. The screen test has to come first,
    // and the timer is left at 0.
    EXPECT_TRUE(asked.empty());
    EXPECT_FLOAT_EQ(rd<float>(rdram(), emitter().get(GameObject::work)), 0.0f);
}

// Every address the tests expect is built from base or looked up by routine, so the same checks
// hold at both places.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, SpinningTrailTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
