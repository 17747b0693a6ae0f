// The gathering items at their link address and elsewhere: the service
// launches as many of the four as the pool holds, the speeds, the catch on
// the target's box, the slide to the slots, the wait for all four, the
// sequence and the joining, and the sound that follows an item unless its
// target is the player.
#include <bit>
#include <vector>

#include "game/records/camera.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/gathering_items.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_list_set.h"
#include "game/records/object_work.h"
#include "game/records/probes.h"
#include "game/records/step_block.h"
#include "game/records/view.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using game::ObjProbeSet;
using game::ObjStepBlock;
using game::ProbeHeader;
using game::StepChain;
using zadove::test::FakeFunction;
using Data = game::GatheringItemOverlay;

constexpr uint32_t kRom = 0xCB2CB0, kLink = 0x8057BB10;
// Fixed addresses for hand-made records; no object core runs behind them, so a field holds what a
// test or the called routine last wrote.
constexpr uint32_t kTarget = 0x80300000, kItem = 0x80300400, kItem2 = 0x80300800;
constexpr uint32_t kTargetProbes = 0x80301000, kTargetBox = 0x80301100, kItemProbes = 0x80301200, kItemBox = 0x80301300,
                   kItemGfx = 0x80301400, kTargetWork = 0x80302000;
// State n has its own chain at kChains + kSize * n and two pose halfwords at kPoses + 4 * n, so a
// pose number tells which state set it.
constexpr uint32_t kChains = 0x80303000, kPoses = 0x80303400;
// kBase is handed to gathering_item_launch as the address of the base position.
constexpr uint32_t kView = 0x80304000, kCamera = 0x80304100, kBase = 0x80304200;
constexpr uint16_t kOtherKind = 0x4100;

// Calls the overlay's routines one at a time on hand-made records and fakes the core functions a
// test wants to observe. Since no motion runs between calls, a velocity does not change a
// position: the tests write world_pos themselves to bring an item to a threshold.
class GatheringItemTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    uint32_t base = 0;

    // The overlay must be loaded first, as the tables written below lie inside it and are reached
    // from base.
    void SetUp() override {
        base = GetParam();
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base));
        const uint32_t routines[Data::kStates] = {
            game::address_of<gathering_item_state_rise>(),       game::address_of<gathering_item_state_rise>(),
            game::address_of<gathering_item_state_steer>(),      game::address_of<gathering_item_state_steer>(),
            game::address_of<gathering_item_state_to_slot_6>(),  game::address_of<gathering_item_state_to_slot_7>(),
            game::address_of<gathering_item_state_wait_to_10>(), game::address_of<gathering_item_state_wait_to_9>(),
            game::address_of<gathering_item_state_idle>(),       game::address_of<gathering_item_state_perform>(),
            game::address_of<gathering_item_state_perform>(),    game::address_of<gathering_item_state_join>(),
            game::address_of<gathering_item_state_idle>(),       game::address_of<gathering_item_state_idle>(),
        };
        // State n's chain: two steps of two ticks, poses 100 + 10n and 101 + 10n.
        for (uint32_t n = 0; n < Data::kStates; n++) {
            mem().write<uint32_t>(base + Data::kStateRoutines + 4 * n, routines[n]);
            const uint32_t chain = kChains + StepChain::kSize * n, poses = kPoses + 4 * n;
            mem().write<uint32_t>(base + Data::kSequences + 4 * n, chain);
            put(chain, StepChain::step_count, 0x102u);  // the low byte counts
            put(chain, StepChain::ticks_per_step, 2u);
            put(chain, StepChain::entry_routine, game::address_of<gathering_item_sequence_start>());
            put(chain, StepChain::pose_numbers, poses);
            wr<uint16_t>(rdram(), poses, static_cast<uint16_t>(100 + 10 * n));
            wr<uint16_t>(rdram(), poses + 2, static_cast<uint16_t>(101 + 10 * n));
        }
        // The offsets are fractional and one is negative, so that flooring shows: with the target
        // at depth 4, items 0 and 1 come to 5.5 and 1.5.
        const float start_x[4] = {-20.0f, 20.0f, -40.0f, 40.0f}, depth[4] = {1.5f, -2.5f, 0.0f, 3.0f};
        // Slot 2 has an x of 0 on purpose, for the case in which the slot gives no side to face.
        const float slot_x[4] = {-16.0f, 16.0f, 0.0f, 8.0f}, slot_y[4] = {10.0f, 10.0f, 20.0f, -4.0f};
        for (uint32_t i = 0; i < 4; i++) {
            mem().write<float>(base + Data::kStartX + 4 * i, start_x[i]);
            mem().write<float>(base + Data::kDepthOffset + 4 * i, depth[i]);
            mem().write<float>(base + Data::kSlotX + 4 * i, slot_x[i]);
            mem().write<float>(base + Data::kSlotY + 4 * i, slot_y[i]);
            mem().write<uint32_t>(base + Data::kFirstRoutines + 4 * i,
                                  (i & 1) == 0 ? game::address_of<gathering_item_init>()
                                               : game::address_of<gathering_item_init_state_1>());
            mem().write<int32_t>(base + Data::kFacings + 4 * i, static_cast<int32_t>(i & 1));
        }
        mem().write<float>(base + Data::kFacingSigns, 1.0f);
        mem().write<float>(base + Data::kFacingSigns + 4, -1.0f);
        // Half the size of the ordinary step of 0.5, so a test can tell which of the two was
        // applied.
        mem().write<float>(base + Data::kFallStep, 0.25f);
        // A factor other than 1 makes its part in the launch velocity visible.
        mem().write<float>(base + Data::kSpeedFactor, 2.0f);

        // The kind is the upper half of the id. By default the target is not the player, so items
        // may sound and join without waiting.
        make<GameObject>(kTarget)
            .set(GameObject::id, uint32_t{kOtherKind} << 16)
            .set(GameObject::probe_set, kTargetProbes)
            .set(GameObject::work, kTargetWork)
            .set(GameObject::world_pos, {100.0f, 50.0f, 4.0f})
            .set(GameObject::local_scale, {1.0f, 1.0f, 1.0f});
        put(kTargetProbes, ObjProbeSet::header, kTargetBox);
        // Both items share one probe set, box and gfx record, so what is written there for one is
        // seen by the other. They start without a sound column, which marks a sound not yet
        // started.
        for (uint32_t item : {kItem, kItem2}) {
            make<GameObject>(item)
                .set(GameObject::probe_set, kItemProbes)
                .set(GameObject::gfx, kItemGfx)
                .set(GameObject::parent, kTarget)
                .set(GameObject::sound_column, Data::kNoColumn);
        }
        put(kItemProbes, ObjProbeSet::header, kItemBox);
        // Boxes: the target's centre 4 ahead and 6 up, half 10 by 12; the item's half 6 by 4.
        record<ProbeHeader>(kTargetBox).set(ProbeHeader::box_centre, {4, 6}).set(ProbeHeader::box_half, {10, 12});
        record<ProbeHeader>(kItemBox).set(ProbeHeader::box_half, {6, 4});
        put(GameGlobals::kAddress, GameGlobals::view, kView);
        // With the eye at depth 0 and this tangent, the view's half-extent at depth z is (240 + z)
        // * 0.5; the launch height is worked out from it.
        put(kView, game::ViewRecord::tan_half_fov, 0.5f);
        put(kView, game::ViewRecord::eye[2], 0.0f);
        put(GameGlobals::kAddress, GameGlobals::camera, kCamera);
        put(kCamera, game::CameraRecord::top_left[1], 200.0f);
    }

    zadove::test::Record<GameObject> item(uint32_t o = kItem) { return record<GameObject>(o); }
    // Goes through the overlay's own setter, so the state's routine, chain and first pose are set
    // along with its number.
    void set_state(uint32_t o, uint8_t n) { caller.call(gathering_item_set_state, o, n); }
    // Reads the routine anew for each call, so a state chosen in one frame is the one run in the
    // next. Nothing else of a frame happens here: no motion, no sound.
    void frame(uint32_t o = kItem) { caller.call_addr(item(o).get(GameObject::state_routine), o); }
    int32_t count() { return get(GameGlobals::kAddress, GameGlobals::sequence_level); }
    void set_count(int32_t n) { put(GameGlobals::kAddress, GameGlobals::sequence_level, n); }
};

// The entry is called at base itself and returns the address of the first init. The pool and
// registry functions are faked, so only the arguments they receive are checked.
TEST_P(GatheringItemTest, EntrySetsUpThePoolTheServiceAndTheCount) {
    FakeFunction& pool = replace<pool_init>("pool set-up");
    FakeFunction& slot = replace<pointer_list_put>("put in slot").returns(1);
    put(GameGlobals::kAddress, GameGlobals::service_registry, 0x80310000u);
    // A count left over from before must be cleared, or the next items would take themselves for
    // placed too early.
    set_count(7);
    EXPECT_EQ(static_cast<uint32_t>(caller.call_addr(base)), game::address_of<gathering_item_init>());
    ASSERT_EQ(pool.call_count(), 1u);
    EXPECT_EQ(pool.last_call().arg(0), base + Data::kPool);
    EXPECT_EQ(pool.last_call().arg(1), base + Data::kPoolStorage);
    EXPECT_EQ(pool.last_call().arg(2), 4u);
    ASSERT_EQ(slot.call_count(), 1u);
    EXPECT_EQ(slot.last_call().arg(0), 0x80310000u);
    EXPECT_EQ(slot.last_call().arg(1), 12u);
    EXPECT_EQ(slot.last_call().arg(2), game::address_of<gathering_item_service_spawn>());
    EXPECT_EQ(count(), 0);
}

// The record is given stale values first, a hidden flag and an old sound column, so that the
// resets made by the init can be seen.
TEST_P(GatheringItemTest, InitsSetTheStateTheDisplayAndQuietContacts) {
    put(game::ObjectRun::change_flag, 0);
    item().set(GameObject::hidden, 1).set(GameObject::sound_column, 3);
    caller.call(gathering_item_init_state_1, kItem);
    EXPECT_EQ(item().get(GameObject::sub_state), 1);
    EXPECT_EQ(item().get(GameObject::state_routine), game::address_of<gathering_item_state_rise>());
    EXPECT_EQ(get(GameObject::step_block.at(kItem), ObjStepBlock::chain), kChains + StepChain::kSize);
    EXPECT_EQ(get(GameObject::step_block.at(kItem), ObjStepBlock::counter), 2) << "the low byte of the count";
    // State 1's first pose, 100 + 10 * 1: setting a state shows its first pose at once, without
    // waiting for a frame.
    EXPECT_EQ(item().get(GameObject::frame_id), 110);
    EXPECT_EQ(item().get(GameObject::fullness), 255);
    EXPECT_EQ(item().get(GameObject::hidden), 0);
    EXPECT_EQ(item().get(GameObject::sound_column), Data::kNoColumn);
    EXPECT_EQ(item().get(GameObject::removal_routine), game::address_of<gathering_item_remove>());
    EXPECT_EQ(item().get(GameObject::motion_routine), game::address_of<object_motion_default>());
    EXPECT_EQ(get(kItemGfx, game::ObjGfx::frame_flags), base + Data::kDrawFlags);
    EXPECT_EQ(get(kItemBox, ProbeHeader::contact_routine), game::address_of<removal_routine_empty>());
    EXPECT_EQ(get(game::ObjectRun::change_flag), 1);
    // The plain init differs in the state it chooses, 0 instead of 1.
    caller.call(gathering_item_init, kItem);
    EXPECT_EQ(item().get(GameObject::sub_state), 0);
}

// Two free records: items 0 and 1 are launched, then the service stops.
TEST_P(GatheringItemTest, ServiceLaunchesAsManyAsThePoolHolds) {
    // The third answer, 0, stands for an empty pool, and the fake repeats it if asked again.
    std::vector<uint32_t> made = {kItem, kItem2, 0};
    size_t next = 0;
    FakeFunction& create = replace<pool_object_create>("pool create").does([&](uint8_t*, zadove_context* ctx) {
        ctx->r2 = made[next < made.size() ? next++ : made.size() - 1];
    });
    FakeFunction& attach = replace<object_child_attach>("attach");
    // attach is faked, so the parent stays 0 throughout; the launch has to work from the target
    // passed to it. The off-screen routine gets a stale 9 that must be cleared.
    for (uint32_t o : {kItem, kItem2}) item(o).set(GameObject::parent, 0u).set(GameObject::offscreen_routine, 9u);
    record<GameObject>(kTarget).set(GameObject::pose, 1);  // facing left: start offsets mirrored
    caller.call(gathering_item_service_spawn, kTarget);
    // Two records and one refusal make three calls. A fourth would mean the service went on after
    // the pool ran out.
    ASSERT_EQ(create.call_count(), 3u);
    EXPECT_EQ(create.last_call().arg(0), base + Data::kPool);
    EXPECT_EQ(create.last_call().arg(1), Data::kId);
    ASSERT_EQ(attach.call_count(), 2u);
    EXPECT_EQ(attach.calls()[0].arg(0), kTarget);
    EXPECT_EQ(attach.calls()[1].arg(1), kItem2);
    // Base (100, 230, 4); rise to 20. Item 0: x 100 + 20, z 5.5; the view's
    // half-extent at floor(5.5) is (240 + 5) x 0.5 = 122.5, so y = 230 - 122.5.
    EXPECT_EQ(item().get(GameObject::kind_word), 0);
    EXPECT_EQ(item().get_all(GameObject::local_pos), (std::vector<float>{120.0f, 107.5f, 5.5f}));
    EXPECT_EQ(item().get(GameObject::velocity, 1), 7.0f);
    // The x speed is matched to the climb: 7 / (20 - 107.5) is -0.08, and -0.08 * -40 gives 3.2 a
    // frame.
    EXPECT_FLOAT_EQ(item().get(GameObject::velocity, 0), 7.0f / (20.0f - 107.5f) * (-20.0f * 2.0f));
    EXPECT_EQ(item().get(GameObject::attach_mode), GameObject::kAttachFree);
    // The launch stores an init as the state routine, not a state's own, so the item's first frame
    // sets up its state.
    EXPECT_EQ(item().get(GameObject::state_routine), game::address_of<gathering_item_init>());
    EXPECT_EQ(item().get(GameObject::offscreen_routine), 0u);
    EXPECT_EQ(item(kItem2).get(GameObject::kind_word), 1);
    // Item 1's start offset of 20 is mirrored by the target's facing: 100 - 20 = 80.
    EXPECT_EQ(item(kItem2).get(GameObject::local_pos, 0), 80.0f);
    EXPECT_EQ(item(kItem2).get(GameObject::local_pos, 2), 1.5f) << "the depth itself is not floored";
    // Item 1 has facing index 1 in the table, and the launch copies it to all three fields.
    for (auto f : {GameObject::motion_index, GameObject::entry_variant, GameObject::pose})
        EXPECT_EQ(item(kItem2).get(f), 1);
    EXPECT_EQ(item(kItem2).get(GameObject::state_routine), game::address_of<gathering_item_init_state_1>());
}

// kind_timer serves as the sound flag here: the sound upkeep stays silent while it is 0.
TEST_P(GatheringItemTest, OnlyTheItemsOfATargetOtherThanThePlayerSound) {
    replace<object_child_attach>("attach");
    // The same record is handed out for both kinds, so the flag has to be written for the target
    // at hand.
    FakeFunction& create = replace<pool_object_create>("pool create").returns(kItem);
    for (const uint16_t kind : {game::ObjId::kPlayerKind, kOtherKind}) {
        record<GameObject>(kTarget).set(GameObject::kind_code, kind);
        // The two floats travel as their bit patterns in ordinary argument words. A result of 1
        // means an item was launched.
        EXPECT_EQ(caller.call(gathering_item_launch, kTarget, 0u, kBase, std::bit_cast<uint32_t>(1.0f),
                              std::bit_cast<uint32_t>(0.0f)),
                  1);
        EXPECT_EQ(item().get(GameObject::kind_timer), kind == kOtherKind ? 1 : 0) << std::hex << kind;
    }
    // Without a free record the launch returns 0, which is what makes the service stop.
    create.returns(0);
    EXPECT_EQ(caller.call(gathering_item_launch, kTarget, 0u, kBase, 0u, 0u), 0);
}

// Each call moves x and y one step towards their targets and never beyond.
TEST_P(GatheringItemTest, SpeedsApproachTheirTargetsByTheirSteps) {
    struct Case {
        float speed, target, step;
        std::vector<float> frames;
    };
    // The second case is the one for overshoot: 2.8 + 0.5 would be 3.3, so the speed lands on 3.0
    // itself. The third goes downwards, and the last is already at its target and must stay there.
    const Case cases[] = {
        {0.0f, 3.0f, 0.5f, {0.5f, 1.0f, 1.5f, 2.0f, 2.5f, 3.0f, 3.0f}},
        {2.8f, 3.0f, 0.5f, {3.0f}},
        {3.0f, -1.0f, 0.5f, {2.5f, 2.0f, 1.5f}},
        {-1.0f, -1.0f, 0.5f, {-1.0f}},
    };
    for (const Case& c : cases) {
        for (uint32_t k = 0; k < 2; k++) {
            item().set(GameObject::velocity, k, c.speed).set(GameObject::target_velocity, k, c.target);
            item().set(GameObject::velocity_step, k, c.step);
        }
        std::vector<float> seen;
        for (size_t i = 0; i < c.frames.size(); i++) {
            caller.call(gathering_item_speeds_approach, kItem);
            seen.push_back(item().get(GameObject::velocity, 0));
            // Both axes get the same numbers, so any difference means they are not treated alike.
            EXPECT_EQ(item().get(GameObject::velocity, 1), seen.back());
        }
        EXPECT_EQ(seen, c.frames) << c.speed << " to " << c.target;
    }
}

TEST_P(GatheringItemTest, CatchOnTheTargetsBoxEdgesIncluded) {
    // Summed half sizes 16 across and 16 up or down, about the box centre (104, 56), or (96, 56) mirrored.
    struct Case {
        int32_t facing;
        float x, y;
        bool caught;
    };
    // 120 and 72 lie exactly 16 from the centre (104, 56) and count as inside; 120.5 and 72.5 are
    // half a unit too far. Mirrored, the centre is at x 96: 80 is on the edge, while 120, a catch
    // before, is 24 away.
    const Case cases[] = {
        {0, 120.0f, 72.0f, true},  {0, 88.0f, 40.0f, true}, {0, 120.5f, 56.0f, false},
        {0, 104.0f, 72.5f, false}, {1, 80.0f, 40.0f, true}, {1, 120.0f, 56.0f, false},
    };
    for (const Case& c : cases) {
        record<GameObject>(kTarget).set(GameObject::pose, c.facing);
        // The state is set afresh for each case, because a catch moves the item on to state 5.
        set_state(kItem, 3);
        item()
            .set(GameObject::world_pos, {c.x, c.y, 6.0f})
            .set(GameObject::attach_mode, GameObject::kAttachFree)
            .set(GameObject::motion_routine, 0x80001234u);
        caller.call(gathering_item_catch_test, kItem);
        EXPECT_EQ(item().get(GameObject::sub_state), c.caught ? 5 : 3) << c.x << ", " << c.y;
        if (!c.caught) continue;
        // A caught item hangs on the target by an offset, so its own motion must be switched off
        // and its position turned from world to relative. The first case gives (120 - 100, 72 -
        // 50, 6 - 4) = (20, 22, 2).
        EXPECT_EQ(item().get(GameObject::attach_mode), GameObject::kAttachOffset);
        EXPECT_EQ(item().get(GameObject::motion_routine), 0u);
        EXPECT_EQ(item().get_all(GameObject::local_pos), (std::vector<float>{c.x - 100.0f, c.y - 50.0f, 2.0f}));
    }
    item().set(GameObject::parent, 0u);
    set_state(kItem, 3);
    caller.call(gathering_item_catch_test, kItem);
    EXPECT_EQ(item().get(GameObject::sub_state), 3) << "no parent, no catch";
}

TEST_P(GatheringItemTest, SteeringAimsAtTheParentAndCatchesOnlyFalling) {
    set_state(kItem, 2);
    // The target is at (100, 50), so the way to it is (-4, -10), beyond the limits of 3 and 4. The
    // point lies inside the catch box, while the upward speed of 1 forbids a catch.
    item().set(GameObject::world_pos, {104.0f, 60.0f, 0.0f}).set(GameObject::velocity, {0.0f, 1.0f, 0.0f});
    item().set(GameObject::velocity_step, {0.5f, 0.5f, 0.0f});
    frame();
    EXPECT_EQ(item().get(GameObject::target_velocity, 0), -3.0f) << "clamped";
    EXPECT_EQ(item().get(GameObject::target_velocity, 1), -4.0f) << "clamped";
    EXPECT_EQ(item().get(GameObject::velocity, 1), 0.5f);
    EXPECT_EQ(item().get(GameObject::sub_state), 2) << "inside the box, but rising";
    // The box reaches up to 56 + 16 = 72, so at 80 the item can pass into falling without being
    // caught.
    item().set(GameObject::world_pos, 1, 80.0f);
    frame();
    // Two frames take the speed from 0.5 through 0 to -0.5. At 0 the item does not yet count as
    // falling, so the step is still 0.5.
    frame();
    EXPECT_EQ(item().get(GameObject::velocity, 1), -0.5f) << "the step as it was while not falling";
    EXPECT_EQ(item().get(GameObject::sub_state), 2) << "falling, but above the box";
    // The frame starts with a downward speed, so the fall step replaces the ordinary one: -0.5 -
    // 0.25 = -0.75.
    frame();
    EXPECT_EQ(item().get(GameObject::velocity_step, 1), 0.25f) << "falling: the fall step";
    EXPECT_EQ(item().get(GameObject::velocity, 1), -0.75f);
    // Back inside the box, this time falling, so the same height that was refused before now leads
    // from state 2 to 4.
    item().set(GameObject::world_pos, 1, 60.0f);
    frame();
    EXPECT_EQ(item().get(GameObject::sub_state), 4) << "caught on the way down";
    EXPECT_EQ(item().get(GameObject::state_routine), game::address_of<gathering_item_state_to_slot_6>());
}

TEST_P(GatheringItemTest, RiseEndsThirtyBelowTheParent) {
    set_state(kItem, 1);
    // Zero steps show that the end of the rise sets them itself; steering could not turn the item
    // without them.
    item().set(GameObject::velocity_step, {0.0f, 0.0f, 0.0f});
    // With the target at y 50 the limit is 20, and reaching it exactly is not enough: 20 stays in
    // the rise, 20.5 leaves it.
    for (const float y : {10.0f, 20.0f}) {
        item().set(GameObject::world_pos, 1, y);
        frame();
        EXPECT_EQ(item().get(GameObject::sub_state), 1) << y;
    }
    item().set(GameObject::world_pos, 1, 20.5f);
    frame();
    EXPECT_EQ(item().get(GameObject::sub_state), 3);
    EXPECT_EQ(item().get(GameObject::velocity_step, 0), 0.5f);
    EXPECT_EQ(item().get(GameObject::velocity_step, 1), 0.5f);
}

TEST_P(GatheringItemTest, SlidesToItsSlotAndIsCountedThere) {
    // Starting from 1, not 0, shows that arriving adds to the count instead of setting it.
    set_count(1);
    set_state(kItem, 4);
    item().set(GameObject::kind_word, 0).set(GameObject::attach_mode, GameObject::kAttachOffset);
    // Slot 0 is at (-16, 10): x has 2.5 to go and y only 0.5. The world position stays as written,
    // since nothing recomputes it here.
    item().set(GameObject::local_pos, {-18.5f, 10.5f, 0.0f}).set(GameObject::world_pos, {81.5f, 60.5f, 4.0f});
    frame();
    EXPECT_EQ(item().get(GameObject::local_pos, 0), -17.5f) << "a unit a frame";
    EXPECT_EQ(item().get(GameObject::local_pos, 1), 10.0f) << "within a unit: there";
    EXPECT_EQ(item().get(GameObject::pose), 1) << "left of the target: facing left";
    EXPECT_EQ(item().get(GameObject::sub_state), 4);
    // x is now at -16.5, half a unit short; one axis at its slot is not enough to arrive.
    frame();
    EXPECT_EQ(item().get(GameObject::sub_state), 4);
    item().set(GameObject::local_pos, 0, -16.5f);
    frame();
    EXPECT_EQ(item().get(GameObject::sub_state), Data::kPlacedA) << "changed in the frame it arrives";
    // Once placed, the item is detached, so the world position replaces the offset as its local
    // position. Keeping the offset would throw it to a spot near the world's origin.
    EXPECT_EQ(item().get(GameObject::attach_mode), GameObject::kAttachFree);
    EXPECT_EQ(item().get_all(GameObject::local_pos), (std::vector<float>{81.5f, 60.5f, 4.0f}))
        << "on its own where it stands in the world";
    EXPECT_EQ(count(), 2);

    // Mirrored and scaled by the target; slot 2's x of 0 leaves the facing.
    record<GameObject>(kTarget).set(GameObject::pose, 1).set(GameObject::local_scale, {2.0f, 0.5f, 1.0f});
    set_state(kItem2, 5);
    // Slot 1 is (16, 10); mirrored and scaled by 2 and 0.5 it becomes (-32, 5). The item already
    // stands there, so one frame places it.
    item(kItem2).set(GameObject::kind_word, 1).set(GameObject::local_pos, {-32.0f, 5.0f, 0.0f});
    frame(kItem2);
    EXPECT_EQ(item(kItem2).get(GameObject::sub_state), Data::kPlacedB);
    // Slot 2 is (0, 20), which the scale of 0.5 brings to (0, 10). x is half a unit away and snaps
    // to 0, and the result 1 reports the arrival.
    item(kItem2).set(GameObject::kind_word, 2).set(GameObject::pose, 1).set(GameObject::local_pos, {0.5f, 10.0f, 0.f});
    EXPECT_EQ(caller.call(gathering_item_slot_move, kItem2), 1);
    EXPECT_EQ(item(kItem2).get(GameObject::local_pos, 0), 0.0f);
    EXPECT_EQ(item(kItem2).get(GameObject::pose), 1) << "an offset of 0 keeps the facing";
}

TEST_P(GatheringItemTest, WaitsForAllFourThenPerformsAndJoins) {
    struct Case {
        uint8_t state, next;
    };
    // The two waiting states cross over: 6 goes to 10 and 7 to 9. The case of 7 comes last because
    // the sequence below carries on from state 9.
    for (const Case c : {Case{6, 10}, Case{7, 9}}) {
        set_count(3);
        set_state(kItem, c.state);
        // Two frames, to show that waiting is repeated and that three placed items do not release
        // the fourth.
        frame();
        frame();
        EXPECT_EQ(item().get(GameObject::sub_state), c.state) << "three placed";
        set_count(4);
        frame();
        EXPECT_EQ(item().get(GameObject::sub_state), c.next) << "four placed: on in the same frame";
    }
    // The sequence: two steps of two ticks, its first tick in the frame it
    // was chosen; finished in the third frame after.
    std::vector<int> poses;
    // The pose is read before each frame is run, so the first value, 190, was left by the frame
    // that chose state 9. The poses are 100 + 10 * 9 and the one after it.
    for (int i = 0; i < 3; i++) {
        ASSERT_EQ(item().get(GameObject::sub_state), 9) << i;
        poses.push_back(item().get(GameObject::frame_id));
        frame();
    }
    EXPECT_EQ(poses, (std::vector<int>{190, 191, 191}));
    EXPECT_EQ(item().get(GameObject::sub_state), Data::kPerformed);

    // Relative to the target at (100, 50, 4) this becomes (-10, 20, 1): joining turns the world
    // position back into an offset, so the item does not jump.
    item().set(GameObject::world_pos, {90.0f, 70.0f, 5.0f}).set(GameObject::attach_mode, GameObject::kAttachFree);
    frame();
    EXPECT_EQ(item().get(GameObject::sub_state), 13) << "another kind's target is joined at once";
    EXPECT_EQ(item().get(GameObject::attach_mode), GameObject::kAttachOffset);
    EXPECT_EQ(item().get_all(GameObject::local_pos), (std::vector<float>{-10.0f, 20.0f, 1.0f}));
    // The count stood at 4 when the wait ended, and the joining adds one.
    EXPECT_EQ(count(), 5);
}

TEST_P(GatheringItemTest, APlayerIsJoinedOnlyWhileItTakesItemsBack) {
    record<GameObject>(kTarget).set(GameObject::kind_code, game::ObjId::kPlayerKind);
    // The word in the target's work record decides for a player; for another kind the item joins
    // without waiting for it.
    put(kTargetWork, game::ObjWork::step_result, 0u);
    set_count(4);
    set_state(kItem, Data::kPerformed);
    // Two frames without effect: the item stays in its state and adds nothing to the count while
    // the word is 0.
    frame();
    frame();
    EXPECT_EQ(item().get(GameObject::sub_state), Data::kPerformed);
    EXPECT_EQ(count(), 4);
    put(kTargetWork, game::ObjWork::step_result, 1u);
    frame();
    EXPECT_EQ(item().get(GameObject::sub_state), 13);
    EXPECT_EQ(count(), 5);
}

// sound_column carries the state from call to call: no column means start a sound, a column means
// follow the one running there.
TEST_P(GatheringItemTest, TheSoundStartsOnceFollowsTheItemAndStops) {
    // The returned pointer is checked again below, where the update must receive what the pan call
    // gave.
    FakeFunction& pan = replace<sound_args_pan>("pan").returns(0x800F95B0);
    // 10 is the answer when no column is free. It is stored like a column, yet the next call must
    // try to start again.
    FakeFunction& start = replace<sound_request_table_start_free>("start free").returns(10);
    FakeFunction& busy = replace<sound_request_table_busy>("busy").returns(1);
    FakeFunction& update = replace<sound_request_table_update>("update");
    FakeFunction& stop = replace<sound_request_table_stop>("stop");
    FakeFunction& release = replace<object_release_hook_default>("release");
    item().set(GameObject::screen_x, 40).set(GameObject::screen_y, 70);
    caller.call(gathering_item_sound_upkeep, kItem);
    EXPECT_EQ(start.call_count(), 0u) << "silent while the flag is 0";

    item().set(GameObject::kind_timer, 1);
    caller.call(gathering_item_sound_upkeep, kItem);
    ASSERT_EQ(start.call_count(), 1u);
    EXPECT_EQ(start.last_call().arg(0), 87u);
    EXPECT_EQ(pan.last_call().arg(0), 40u);
    EXPECT_EQ(pan.last_call().arg(1), 70u);
    EXPECT_EQ(item().get(GameObject::sound_column), 10) << "all busy: tried again";
    start.returns(4);
    caller.call(gathering_item_sound_upkeep, kItem);
    EXPECT_EQ(item().get(GameObject::sound_column), 4);
    EXPECT_EQ(update.call_count(), 0u);
    // Now that column 4 is held and busy, the call updates that sound with the item's new pan and
    // starts no second one.
    caller.call(gathering_item_sound_upkeep, kItem);
    ASSERT_EQ(update.call_count(), 1u);
    EXPECT_EQ(update.last_call().arg(0), 87u);
    EXPECT_EQ(update.last_call().arg(1), 4u);
    EXPECT_EQ(update.last_call().arg(2), 0x800F95B0u);
    // The column is kept when its sound has ended. That is what prevents a new start, and why the
    // removal below still stops column 4.
    busy.returns(0);
    caller.call(gathering_item_sound_upkeep, kItem);
    EXPECT_EQ(update.call_count(), 1u) << "a finished sound is not followed";
    EXPECT_EQ(start.call_count(), 2u) << "nor started again";

    // Removal stops the sound by the stored column, clears the column and passes the item on to
    // the default release.
    caller.call(gathering_item_remove, kItem);
    ASSERT_EQ(stop.call_count(), 1u);
    EXPECT_EQ(stop.last_call().arg(1), 4u);
    EXPECT_EQ(item().get(GameObject::sound_column), Data::kNoColumn);
    EXPECT_EQ(release.last_call().arg(0), kItem);
    // A second removal finds no column, so nothing is stopped again, but the release is still
    // called.
    caller.call(gathering_item_remove, kItem);
    EXPECT_EQ(stop.call_count(), 1u);
    EXPECT_EQ(release.call_count(), 2u);
}

// The expected addresses are formed from base, so the same checks hold at both places.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, GatheringItemTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
