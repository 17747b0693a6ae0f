// The walking carrier in a scene on the real object core, probes, floor
// push-outs, motion and sound requests, at its link address and elsewhere;
// the pick-up service (another overlay's) stands in, making the item as
// its attached child. Dropped above the floor it lands and walks with its
// item and its step sounds; once the item is taken it plays its lost
// sequence and walks on without it, to be released once off screen.
#include <algorithm>

#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/object_kinds.h"
#include "game/records/object_list.h"
#include "game/records/pickup_kinds.h"
#include "game/records/walking_carrier.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using game::MotionDescriptor;
using game::PickupSpawnRequest;
using zadove::test::FakeFunction;
using D = game::WalkingCarrierOverlay;
using W = game::WalkingCarrierWork;

// Lets a carrier run through whole frames of the scene and checks what comes out of it: where it
// stands, how far it walks and which sub-state it is in. The constructor writes the overlay's
// tables, sets the probe points and registers the kinds and the item service before a test places
// the carrier. From then on the test just steps frames, apart from one direct call that detaches
// the item to start the lost sequence.
constexpr uint32_t kRom = 0xCE2980, kLink = 0x805AC1F0;
constexpr uint16_t kKind = 0x4199, kAboveKind = 0x4007;
// Heights grow downwards, so a carrier stands where its own y plus the reach of its lower probe
// meets the floor's top: about 160 - 12 = 148.
constexpr float kFloorTop = 160.0f, kReach = 12.0f;

class WalkingCarrierScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    WalkingCarrierScene() {
        start_scene();
        base = load_overlay(kRom, GetParam());
        const uint32_t routines[7] = {
            game::address_of<walking_carrier_state_stand>(),     game::address_of<walking_carrier_state_walk>(),
            game::address_of<walking_carrier_state_turn>(),      game::address_of<walking_carrier_state_lost>(),
            game::address_of<walking_carrier_state_walk_free>(), game::address_of<walking_carrier_state_turn_free>(),
            game::address_of<walking_carrier_state_hop>()};
        // Every sub-state: a pace of 1 along its facing, falling at up to 3
        // in steps of a half.
        const uint32_t motions = scene_memory(2 * MotionDescriptor::kSize);
        // Two records in a row, one for each facing, and they differ in the pose and in the sign
        // of the sideways pace. The seven sub-states share the pair, so a change of state does not
        // change the speed.
        for (uint32_t face = 0; face < 2; face++) {
            const uint32_t d = motions + MotionDescriptor::kSize * face;
            put(d, MotionDescriptor::pose, static_cast<int32_t>(face));
            mem().write<float>(d + 8, face == 0 ? 1.0f : -1.0f);
            mem().write<float>(d + 12, 3.0f);
            mem().write<float>(d + 20, 1.0f);
            mem().write<float>(d + 24, 0.5f);
        }
        for (uint32_t i = 0; i < 7; i++) {
            word(D::kStateTable + D::kStateRow + 4 * i, routines[i]);
            word(D::kMotions + 4 * i, motions);
        }
        for (uint32_t i = 0; i < 8; i++) {
            mem().write<uint16_t>(base + D::kWalkFrames + 2 * i, static_cast<uint16_t>(i));
            mem().write<uint16_t>(base + D::kFreeWalkFrames + 2 * i, static_cast<uint16_t>(12 + i));
            // The same place for all eight walking steps, so the test can check the item without
            // knowing which step the carrier is in.
            mem().write<float>(base + D::kItemX + 4 * i, 4.0f);
            mem().write<float>(base + D::kItemY + 4 * i, -6.0f);
        }
        // Seventeen steps of two frames each; the frame count expected in the test is built from
        // these numbers.
        for (uint32_t i = 0; i < 17; i++) mem().write<int32_t>(base + D::kLostLengths + 4 * i, 2);
        // Probe 0 below, 1 and 2 the sides, 3 above, 4 the floor ahead.
        const uint32_t handlers[4] = {
            game::address_of<walking_carrier_floor>(), game::address_of<walking_carrier_wall>(),
            game::address_of<walking_carrier_wall_b>(), game::address_of<walking_carrier_slope>()};
        for (uint32_t i = 0; i < 4; i++) word(D::kProbeHandlers + 4 * i, handlers[i]);
        // The point below reaches 12 down, which is kReach. The fifth looks 12 ahead and 14 down,
        // a little below the feet, so it still meets the floor while there is ground in front.
        set_probe_points(kKind, {{0, 12, 0}, {10, 0, 0}, {-10, 0, 0}, {0, -12, 0}, {12, 14, 0}});
        add_overlay_kind(kKind, kRom);
        add_kind_with_init(kAboveKind, routine("the child above").addr());
        // The item's init points it at a routine that does nothing, so the item moves just because
        // the carrier places it.
        FakeFunction& rest = routine("item at rest");
        FakeFunction& item_init = routine("item init").does([&rest](uint8_t* rdram, zadove_context* ctx) {
            wr<uint32_t>(rdram, GameObject::state_routine.at(static_cast<uint32_t>(ctx->r4)), rest.addr());
        });
        // The item that belongs to carrier kind 0x4199: the kinds keep a fixed distance, 0x4199 -
        // 0x168 = 0x4031.
        add_kind_with_init(0x4031, item_init.addr());
        // Creates the requested kind and attaches it to the parent named in the request. The
        // carrier later tells whether it still has its item by that link. A failed creation
        // returns 0 and attaches nothing.
        FakeFunction& service = routine("pick-up service").does([this](uint8_t* rdram, zadove_context* ctx) {
            const auto r = static_cast<uint32_t>(ctx->r4);
            const uint32_t item = create(new_id(PickupSpawnRequest::kind.get(rdram, r)), 0.0f, 0.0f);
            if (item != 0) caller.call(object_child_attach, PickupSpawnRequest::parent.get(rdram, r), item);
            ctx->r2 = static_cast<int32_t>(item);
        });
        // The carrier finds the service through the registry's slot table, four bytes to a slot,
        // so the fake has to be stored there and not put in place of a named function.
        const uint32_t registry = get(GameGlobals::kAddress, GameGlobals::service_registry);
        mem().write<uint32_t>(get(registry, game::ObjList::slots) + 4 * D::kItemService, service.addr());
    }
    void word(uint32_t offset, uint32_t value) { mem().write<uint32_t>(base + offset, value); }
    uint32_t count(int32_t sound) const {
        const std::vector<int32_t> s = one_shots();
        return static_cast<uint32_t>(std::count(s.begin(), s.end(), sound));
    }
    uint32_t base = 0;
};

TEST_P(WalkingCarrierScene, LandsWalksWithItsItemAndGoesOnWithoutIt) {
    const uint32_t o = place(kKind, 200.0f, 130.0f);
    step();
    ASSERT_TRUE(live(o));
    const uint32_t w = get(o, GameObject::work);
    ASSERT_NE(w, 0u);
    const uint32_t item = get(w, W::item);
    ASSERT_NE(item, 0u);
    EXPECT_EQ(objects_of_kind(kAboveKind).size(), 1u) << "the child above it";
    EXPECT_EQ(get(o, GameObject::sub_state), D::kWalk);

    int frames = 0;
    // The limit turns a carrier that falls for good into a failed assertion instead of an endless
    // loop.
    for (; frames < 100 && get(w, W::grounded) == 0; frames++) step();
    ASSERT_LT(frames, 100) << "it never landed";
    step(30);
    const float standing = y(o);
    EXPECT_NEAR(standing + kReach, kFloorTop, 5.0f) << "on the floor";
    // It started at x 200 and walks at a pace of 1, so thirty frames on the ground bring it to
    // about 230; the bound leaves room for getting up to speed.
    EXPECT_GT(x(o), 220.0f) << "walking right";
    EXPECT_EQ(get(item, GameObject::local_pos[0]), 4.0f);
    EXPECT_EQ(get(item, GameObject::local_pos[1]), -6.0f);
    EXPECT_GT(count(static_cast<int32_t>(D::kStepSoundA)), 0u);
    step(20);
    EXPECT_NEAR(y(o), standing, 3.0f) << "it stays on the floor as it walks";

    // Cuts the link between the two. The carrier is not told; it finds out when it next runs its
    // holding step, so one frame must pass before the checks.
    caller.call(object_detach, item);
    step();
    EXPECT_EQ(get(o, GameObject::sub_state), D::kLost);
    EXPECT_EQ(get(w, W::item), 0u);
    EXPECT_EQ(get(o, GameObject::offscreen_routine), game::address_of<object_offscreen_release>());
    for (frames = 0; frames < 100 && get(o, GameObject::sub_state) == D::kLost; frames++) step();
    EXPECT_EQ(get(o, GameObject::sub_state), D::kWalkFree);
    // Seventeen steps of two frames make 34, and one more frame finds the table used up and
    // changes the state.
    EXPECT_EQ(frames, 2 * 17 + 1);
    // Measured from here because the sequence may have moved it. Twenty frames at a pace of 1 are
    // about 20, twice what is asked for.
    const float before = x(o);
    step(20);
    EXPECT_GT(x(o), before + 10.0f) << "walking on without it";
    EXPECT_TRUE(live(item)) << "the item stays behind";
}

// The state and probe tables hold addresses, so the second run shows that the carrier also works
// when the overlay sits away from its link address.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, WalkingCarrierScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
