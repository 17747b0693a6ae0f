// The player on a synthetic map with the real object step, trail and
// follow ring: it collects objects that then trail behind it, takes one in
// hand and throws it, defeats a chain of enemies with the thrown object,
// catches and spits one out, and drops its line when hurt. Only the
// routines of other parts that create pooled objects stand in.
#include <cmath>

#include "behaviour_fixture.h"
#include "game/records/follow_ring.h"
#include "game/records/handled_objects.h"
#include "game/records/object_list_set.h"
#include "game/records/pad.h"
#include "game/records/shared_states.h"

namespace behaviour_test {
namespace {

using game::FollowerSlot;
using game::FollowKind;
using game::FollowRingData;
using game::GameGlobals;
using tile_map_test::kList;
using tile_map_test::kSlots;

class HandledObjectsScenario : public BehaviourFixture {
protected:
    static constexpr uint32_t G = GameGlobals::kAddress;
    static constexpr uint32_t kObjects = 0x80400000, kStride = 0x1000, kFirstSlot = 10;
    static constexpr uint32_t kPad = 0x80338800, kStateTable = 0x80338900;

    HandledObjectsScenario() {
        put(kObj, GameObject::kind_code, FollowKind::kCarrier);
        put(kObj, GameObject::magic, GameObject::kMagic);
        put(kObj, GameObject::mode, 1);
        put(kObj, GameObject::sub_state, 1);
        put(kList, game::ObjList::capacity, 40);
        setw(kSlots + 4 * game::ObjListSet::kPlayerSlot, kObj);
        put(G, GameGlobals::pad_state, kPad);
        make<game::PadState>(kPad);
        floor_row(10, 0, 63);
        place(40.0f, 154.0f);
        // Every trail selector plays settle, join, then falls back to the
        // wanted delay and holds it, alternating states 2 and 3.
        for (uint32_t i = 0; i < 4; i++) setw(FollowRingData::kStateTables + 4 * i, kStateTable);
        const uint32_t routines[] = {game::address_of<follower_state_settle>(), game::address_of<follower_state_join>(),
                                     game::address_of<follower_state_fall_back>(),
                                     game::address_of<follower_state_close_up>()};
        for (uint32_t i = 0; i < 4; i++) setw(kStateTable + 4 * i, routines[i]);
        put(FollowRingData::join_rate, 0.25f);
        // Points: class 2 is worth 10, read from the low bits.
        put(game::PickupTables::masks[0], 0xFu);
        put(game::PickupTables::points[2], 10);
        sound = &replace<sound_request_effect>("sound");
    }
    static uint32_t obj(uint32_t i) { return kObjects + kStride * i; }
    static uint32_t set_of(uint32_t i) { return obj(i) + 0x400; }
    static uint32_t header_of(uint32_t i) { return obj(i) + 0x500; }
    uint32_t object(uint32_t i, uint16_t kind, float x, float y) {
        const uint32_t o = obj(i);
        make<GameObject>(o);
        put(o, GameObject::magic, GameObject::kMagic);
        put(o, GameObject::kind_code, kind);
        put(o, GameObject::probe_set, set_of(i));
        put(o, GameObject::work, o + 0x800);
        put(o, GameObject::gfx, o + 0xC00);
        make<ObjProbeSet>(set_of(i));
        make<ProbeHeader>(header_of(i));
        put(set_of(i), ObjProbeSet::header, header_of(i));
        put(header_of(i), ProbeHeader::item_bits, 2u);  // points class 2
        put(header_of(i), ProbeHeader::box_record, o + 0x700);
        for (uint32_t a = 0; a < 0x20; a += 4) setw(o + 0x700 + a, 0);
        put(o, GameObject::slot, static_cast<int16_t>(kFirstSlot + i));
        put(o, GameObject::list_state, GameObject::kListCurrent);
        setw(kSlots + 4 * (kFirstSlot + i), o);
        record<GameObject>(o).set(GameObject::local_pos, {x, y, 0.0f});
        record<GameObject>(o).set(GameObject::world_pos, {x, y, 0.0f});
        record<GameObject>(o).set(GameObject::local_scale, {1.0f, 1.0f, 1.0f});
        record<GameObject>(o).set(GameObject::base_scale, {1.0f, 1.0f, 1.0f});
        return o;
    }
    // A frame of the player walking right: its object step on the map, the
    // trail, then the followers.
    void walk_frame() {
        const float nx = x() + 2.0f;
        put(kObj, GameObject::local_pos[0], nx);
        world_from_local();
        call_u32(behaviour_step_full, kObj);
        world_from_local();
        caller.call(trail_history_phase, kObj);
        caller.call(follow_ring_frame, kObj);
    }
    uint32_t count() { return get(kBehaviourWork, ObjWork::follower_count); }
    uint32_t follower(uint32_t p) {
        const uint32_t head = get(kBehaviourWork, ObjWork::first_follower);
        return get(ObjWork::followers.at(kBehaviourWork, (head + p) & 7), FollowerSlot::object);
    }
    FakeFunction* sound = nullptr;
};

TEST_F(HandledObjectsScenario, CollectCarryHoldThrowDefeatCatchSpitAndDrop) {
    replace<object_category_lists_unregister>();
    replace<object_tree_release>();  // released objects: the released list is not set up here
    // Two companions touched: they join the line.
    object(0, FollowKind::kCompanionA, 60.0f, 150.0f);
    object(1, FollowKind::kCompanionB, 70.0f, 150.0f);
    caller.call(collect_touched_by_kind, obj(0), kObj);
    caller.call(collect_touched_by_kind, obj(1), kObj);
    ASSERT_EQ(count(), 2u);
    EXPECT_EQ(get(obj(0), GameObject::parent), kObj);

    // Carried in the ring: after settling and joining they keep to the trail.
    for (int i = 0; i < 80; i++) walk_frame();
    EXPECT_EQ(y(), 153.0f) << "the player stands on the floor";
    const uint32_t newest = get(kBehaviourWork, ObjWork::trail_newest);
    for (uint32_t p = 0; p < 2; p++) {
        const uint32_t s = ObjWork::followers.at(kBehaviourWork, p);
        EXPECT_GE(get(s, FollowerSlot::state), 2) << p;
        const uint32_t d = get(s, FollowerSlot::delay);
        EXPECT_EQ(d, 15u + 12u * p);
        const uint32_t e = ObjWork::trail.at(kBehaviourWork, (newest + d) & 0xFF);
        EXPECT_EQ(get(follower(p), GameObject::local_pos[0]), get(e, game::TrailEntry::x)) << p;
        EXPECT_LT(get(follower(p), GameObject::local_pos[0]), x() - 20.0f) << "behind the player";
    }

    // Taken in hand: a follower of kind 0x4004 joins, then Z takes it.
    const uint32_t f = object(2, FollowKind::kFollower, 0.0f, 0.0f);
    put(f, GameObject::variant, 4);
    caller.call(object_child_adopt, kObj, f);
    caller.call(follow_ring_append, kBehaviourWork, f, 0u, game::address_of<follower_slot_init_settle>());
    replace<carried_free_pooled_count>().returns(0);
    replace<carried_held_spawn>().does([this](uint8_t*, zadove_context* ctx) {
        object(3, FollowKind::kHeld, 0.0f, 0.0f);
        put(obj(3), GameObject::variant, static_cast<int32_t>(ctx->r4));
        put(obj(3), GameObject::slot, game::ObjList::kNone);
        ctx->r2 = obj(3);
    });
    replace<aim_marker_spawn_aimed>();
    FakeFunction& aiming = replace<aiming_state_enter>("aiming state");
    put(kPad, game::PadState::pressed, uint16_t{0x2000});
    EXPECT_EQ(call_s32(hold_check, kObj), 1);
    EXPECT_EQ(aiming.call_count(), 1u);
    EXPECT_EQ(get(kBehaviourWork, ObjWork::held_object), obj(3));
    EXPECT_EQ(get(obj(3), GameObject::variant), 4);
    EXPECT_EQ(count(), 2u) << "the follower left the line for the hand";

    // Thrown: released buttons with the hold flag set throw it as a fresh
    // collectable along the facing.
    put(kBehaviourWork, ObjWork::alternate_flag, 1);
    put(kPad, game::PadState::pressed, uint16_t{0});
    put(kPad, game::PadState::buttons, uint16_t{0});
    put(game::HoldData::throw_x, 4.0f);
    put(game::HoldData::throw_angle[0], 0.0f);
    put(game::HoldData::throw_angle[1], 0.0f);
    replace<carried_free_spawn>().does([this](uint8_t*, zadove_context* ctx) {
        object(4, FollowKind::kPickup, ctx->f12.fl, ctx->f14.fl);
        ctx->r2 = obj(4);
    });
    replace<carried_flight_toward_marker>();
    replace<aim_marker_release_later>();
    replace<object_pending_add>();
    FakeFunction& after_throw = replace<aiming_alternative_enter>("after the throw");
    EXPECT_EQ(call_s32(hold_check, kObj), 1);
    EXPECT_EQ(after_throw.call_count(), 1u);
    const uint32_t thrown = obj(4);
    EXPECT_EQ(get(thrown, GameObject::velocity[0]), 4.0f);
    EXPECT_EQ(get(kBehaviourWork, ObjWork::held_object), 0u);

    // A chain of defeats by the thrown object: 2, 4, 8 and 16 times 10.
    replace<sound_args_pan_param>();
    for (uint32_t k = 0; k < 4; k++) {
        const uint32_t enemy = object(5 + k, 0x4100, 100.0f + 10 * k, 150.0f);
        caller.call(defeat_spin_fall, enemy, thrown);
        EXPECT_EQ(get(enemy, GameObject::mode), game::DefeatData::kModeSpin);
    }
    EXPECT_EQ(get(G, GameGlobals::tallies[1]), 10 * (2 + 4 + 8 + 16));
    EXPECT_EQ(get(set_of(4), ObjProbeSet::chain_counter), 4);
    EXPECT_EQ(get(kBehaviourWork, ObjWork::event_pending), 4) << "each defeat logged on the player";

    // Caught by the reach tip and spat out along the aim.
    const uint32_t tip = object(9, 0x4020, 50.0f, 150.0f);
    const uint32_t caught = object(10, 0x4100, 60.0f, 140.0f);
    caller.call(caught_object_hold, tip, caught);
    EXPECT_EQ(get(kBehaviourWork, ObjWork::touched_item), caught);
    EXPECT_EQ(get(caught, GameObject::parent), tip);
    EXPECT_EQ(get(caught, GameObject::local_pos[0]), 10.0f);
    caller.call(caught_object_state_frame, caught);
    EXPECT_EQ(get(caught, GameObject::local_pos[0]), 5.0f) << "pulled in";
    put(kBehaviourWork, ObjWork::hold_angle, 0.0f);
    put(kBehaviourWork, ObjWork::facing_factor, 1.0f);
    caller.call(spit_launch, caught);
    EXPECT_EQ(get(caught, GameObject::mode), game::CatchData::kModeSpat);
    EXPECT_EQ(get(caught, GameObject::velocity[0]), 3.0f);

    // Hurt: the whole line drops and scatters.
    replace<object_detach>().does([this](uint8_t*, zadove_context* ctx) { caller.call(object_unparent, ctx->r4); });
    for (uint32_t i = 0; i < 7; i++) put(FollowRingData::drop_speeds[i], 1.0f + i);
    caller.call(follower_line_drop_all, kObj);
    EXPECT_EQ(count(), 0u);
    EXPECT_EQ(get(obj(0), GameObject::parent), 0u);
    EXPECT_EQ(get(obj(0), GameObject::velocity[0]), 3.0f) << "the first of two flies farthest";
    EXPECT_EQ(get(obj(1), GameObject::velocity[0]), 2.0f);
    EXPECT_EQ(get(obj(1), GameObject::velocity[1]), -4.0f);
}

}  // namespace
}  // namespace behaviour_test
