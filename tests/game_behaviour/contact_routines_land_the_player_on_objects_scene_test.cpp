// The player's contact routines in a scene on the game's contact pass,
// category lists, form switch and shared-state setters: the player falling
// onto an object meets it through the pass, whose routine picks the
// object's surface routine by the player's speed and the depth of the
// contact. The landing sets the player on the object's top, holds off
// further contacts for three frames, squashes the object (in the first
// form, or in the heavy sub-state) and asks for the bounce; landing on a
// reacting object always bounces and hits it away; a contact from
// the side asks for a contact state or pushes the player the way it faces;
// in the closed mode some classes ask for the closed aim. A waiting
// follower that touches the player, told to the player's other routine
// directly or handed on by its own, is taken into the player's line.
#include <vector>

#include "game/records/behaviour_data.h"
#include "game/records/follow_ring.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/handled_objects.h"
#include "game/records/object_work.h"
#include "game/records/probes.h"
#include "game/records/rumble.h"
#include "player_state_scene.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using game::ObjProbeSet;
using game::ObjWork;
using game::ProbeHeader;

constexpr uint32_t G = GameGlobals::kAddress;
constexpr uint16_t kBlockKind = 0x4120;
constexpr float kBlockY = 100.0f, kHalf = 8.0f;
// The block's surface kinds: bits 0-2 when met from above, bits 8-10 otherwise.
constexpr uint16_t kLandKind = 2, kSideKind = 5;
constexpr int32_t kSquashSound = 0x22F;

class ContactRoutinesScene : public player_state_scene::PlayerStateScene {
protected:
    ContactRoutinesScene() {
        set_box(game::ObjId::kPlayerKind, 8, 8);
        set_box(kBlockKind, 8, 8);
        start_player_scene(40.0f);
        place_player_forms();
        add_kind_with_init(kBlockKind, routine("block").addr());
        // The player's set-up: its form, then its contact routines over the
        // scale copy the form leaves.
        caller.call(player_form_apply, player, w, 0u, 1u);
        caller.call(player_contact_routines_set, player);
        caller.call(object_join_seekers, player);
        block = fresh_block();
        // From below (landing on it): the landing; level with it: a routine
        // that only notes it was asked.
        mem().write<uint32_t>(game::ContactRoutineData::kSurfaceFromBelow + 4 * kLandKind,
                              game::function_address<contact_land_on_other>);
        mem().write<uint32_t>(
            game::ContactRoutineData::kSurfaceFromAbove + 4 * kSideKind,
            routine("side contact").does([this](uint8_t*, zadove_context*) { side_contacts++; }).addr());
        put(player, GameObject::motion_routine, 0u);
    }
    // A block at the same place, a contact target of the surface kinds.
    uint32_t fresh_block() {
        const uint32_t b = place(kBlockKind, 64.0f, kBlockY);
        step();
        caller.call(object_join_targets, b);
        put(header(b), ProbeHeader::contact_flags, static_cast<uint16_t>(kSideKind << 8 | kLandKind));
        return b;
    }
    uint32_t header(uint32_t o) const { return get(get(o, GameObject::probe_set), ObjProbeSet::header); }
    int32_t cooldown() const { return get(get(player, GameObject::probe_set), ObjProbeSet::contact_cooldown); }
    // The player's world position where the pass reads it, as the frame's
    // transform leaves it.
    void stand_at(float y) {
        put(player, GameObject::local_pos[1], y);
        put(player, GameObject::world_pos[1], y);
    }
    uint32_t block = 0;
    int side_contacts = 0;
};

TEST_F(ContactRoutinesScene, FallingOntoTheBlockLandsOnItsTopSquashesItAndBounces) {
    // Three units into the block's top, falling.
    stand_at(kBlockY - 2 * kHalf + 3.0f);
    put(player, GameObject::velocity[1], 2.0f);
    step();
    EXPECT_EQ(y(player), kBlockY - 2 * kHalf) << "set back onto the block's top";
    EXPECT_EQ(cooldown(), 3);
    EXPECT_EQ(side_contacts, 0);
    // The bounce asked for: the upward speed and the knock as the pending state.
    EXPECT_EQ(get(player, GameObject::velocity[1]), -7.0f);
    EXPECT_EQ(get(w, ObjWork::shared_state), game::function_address<knock_vertical>);
    // In the first form the block is squashed: out of the contact lists,
    // sounded.
    EXPECT_EQ(get(block, GameObject::mode), game::DefeatData::kModeSquash);
    EXPECT_EQ(get(header(block), ProbeHeader::in_list[1]), 0);
    EXPECT_EQ(one_shots(), (std::vector<int32_t>{kSquashSound}));
}

TEST_F(ContactRoutinesScene, AfterALandingThePassLeavesThePlayerAloneForThreeFrames) {
    put(G, GameGlobals::form_variant, static_cast<uint8_t>(1));  // no squash: the block stays a target
    std::vector<int32_t> cooldowns;
    std::vector<float> ys;
    for (int i = 0; i < 6; i++) {
        // Falling into it each frame: only a contact sets it back.
        stand_at(kBlockY - 2 * kHalf + 3.0f);
        put(player, GameObject::velocity[1], 2.0f);
        step();
        cooldowns.push_back(cooldown());
        ys.push_back(y(player));
    }
    EXPECT_EQ(cooldowns, (std::vector<int32_t>{3, 2, 1, 0, 3, 2}));
    const float top = kBlockY - 2 * kHalf, in = top + 3.0f;
    EXPECT_EQ(ys, (std::vector<float>{top, in, in, in, top, in}));
}

TEST_F(ContactRoutinesScene, TheFormAndTheHeavySubStateDecideTheSquashAndTheBounce) {
    struct Case {
        uint8_t form, mode, sub_state;
        bool squashed, bounced;
    };
    const Case cases[] = {
        {0, 1, 0, true, true},    // the first form squashes
        {1, 1, 0, false, true},   // the second does not, but lands and bounces
        {1, 1, 15, true, false},  // the heavy sub-state squashes in any form, without a bounce
        {0, 1, 15, true, false},
    };
    caller.call(object_leave_targets, block);
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "form " << int(c.form) << ", sub-state " << int(c.sub_state));
        put(G, GameGlobals::form_variant, c.form);
        put(player, GameObject::mode, c.mode);
        put(player, GameObject::sub_state, c.sub_state);
        put(w, ObjWork::shared_state, 0u);
        put(w, ObjWork::shared_state_priority, 0);
        put(player, GameObject::velocity[1], 1.0f);
        put(get(player, GameObject::probe_set), ObjProbeSet::contact_cooldown, 0);
        const uint32_t b = fresh_block();
        stand_at(kBlockY - 2 * kHalf + 3.0f);
        step();
        EXPECT_EQ(y(player), kBlockY - 2 * kHalf);
        EXPECT_EQ(cooldown(), 3);
        EXPECT_EQ(get(b, GameObject::mode) == game::DefeatData::kModeSquash, c.squashed);
        EXPECT_EQ(get(player, GameObject::velocity[1]), c.bounced ? -7.0f : 1.0f);
        EXPECT_EQ(get(w, ObjWork::shared_state) == game::function_address<knock_vertical>, c.bounced);
        caller.call(object_leave_targets, b);
    }
}

TEST_F(ContactRoutinesScene, LandingOnAReactingObjectAlwaysBouncesAndHitsItAwayInTheFirstForm) {
    mem().write<uint32_t>(game::ContactRoutineData::kSurfaceFromBelow + 4 * kLandKind,
                          game::function_address<contact_land_on_reacting>);
    struct Case {
        uint8_t form, sub_state;
        bool hit_away;
    };
    caller.call(object_leave_targets, block);
    for (const Case& c : {Case{0, 0, true}, Case{1, 0, false}, Case{1, 15, true}}) {
        SCOPED_TRACE(::testing::Message() << "form " << int(c.form) << ", sub-state " << int(c.sub_state));
        put(G, GameGlobals::form_variant, c.form);
        put(player, GameObject::sub_state, c.sub_state);
        put(w, ObjWork::shared_state, 0u);
        put(w, ObjWork::shared_state_priority, 0);
        put(get(player, GameObject::probe_set), ObjProbeSet::contact_cooldown, 0);
        put(player, GameObject::velocity[1], 1.0f);
        put(game::Rumble::strength[0], static_cast<uint8_t>(0));
        const uint32_t b = fresh_block();
        const size_t sounded = one_shots().size();
        stand_at(kBlockY - 2 * kHalf + 3.0f);
        step();
        EXPECT_EQ(y(player), kBlockY - 2 * kHalf);
        EXPECT_EQ(cooldown(), 3);
        EXPECT_EQ(get(player, GameObject::velocity[1]), -7.0f) << "the bounce in every case";
        EXPECT_EQ(get(b, GameObject::mode) == game::DefeatData::kModeHitAway, c.hit_away);
        EXPECT_EQ(one_shots().size() - sounded, c.hit_away ? 1u : 0u);
        if (c.hit_away) {
            EXPECT_EQ(one_shots().back(), 0x3B);
            EXPECT_EQ(get(game::Rumble::strength[0]), 30);
            EXPECT_EQ(get(game::Rumble::hold[0]), 10);
            EXPECT_EQ(get(game::Rumble::decay[0]), 9);
        } else {
            EXPECT_EQ(get(game::Rumble::strength[0]), 0);
        }
        caller.call(object_leave_targets, b);
    }
}

TEST_F(ContactRoutinesScene, TheSpeedAndTheDepthOfTheContactPickTheSurfaceRoutine) {
    // The pass hands the player the push between the two (the player's
    // centre less the block's) and the sums of their half sizes.
    enum Picked { kNone, kLanding, kSide };
    struct Case {
        float speed_y, y;
        Picked picked;
    };
    const float top = kBlockY - 2 * kHalf;
    const Case cases[] = {
        {1.0f, top + 3.0f, kLanding},                                 // falling onto it
        {1.0f, kBlockY - kHalf, kSide},                               // exactly half the sum above: the other table
        {-1.0f, kBlockY - kHalf, kSide}, {-1.0f, top + 3.0f, kNone},  // rising past its top
        {0.0f, kBlockY, kSide},                                       // level with it
    };
    put(G, GameGlobals::form_variant, static_cast<uint8_t>(1));  // the block stays
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "speed " << c.speed_y << ", y " << c.y);
        put(get(player, GameObject::probe_set), ObjProbeSet::contact_cooldown, 0);
        put(w, ObjWork::shared_state, 0u);
        put(player, GameObject::velocity[1], c.speed_y);
        stand_at(c.y);
        side_contacts = 0;
        step();
        EXPECT_EQ(side_contacts, c.picked == kSide ? 1 : 0);
        EXPECT_EQ(y(player), c.picked == kLanding ? top : c.y);
        EXPECT_EQ(cooldown(), c.picked == kLanding ? 3 : 0);
    }
}

TEST_F(ContactRoutinesScene, InTheClosedModeATouchOfSomeClassesAsksForTheClosedAim) {
    struct Case {
        uint8_t mode;
        uint16_t object_class;
        bool asked;
    };
    const Case cases[] = {{8, 0, true},  {8, 9, true},   {8, 10, true}, {8, 11, true},
                          {8, 2, false}, {8, 12, false}, {1, 9, false}};
    put(G, GameGlobals::form_variant, static_cast<uint8_t>(1));
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "mode " << int(c.mode) << ", class " << c.object_class);
        put(block, GameObject::id_low, static_cast<uint16_t>(c.object_class << game::ObjId::kClassShift));
        put(player, GameObject::mode, c.mode);
        put(w, ObjWork::shared_state, 0u);
        put(w, ObjWork::block_timer, 0);
        put(player, GameObject::velocity[1], 0.0f);
        stand_at(kBlockY);  // level with it: the side routine, then the mode's request
        side_contacts = 0;
        step();
        EXPECT_EQ(side_contacts, 1);
        EXPECT_EQ(get(w, ObjWork::shared_state) == game::function_address<takeover_aim_closed>, c.asked);
        EXPECT_EQ(get(w, ObjWork::block_timer), c.asked ? 64 : 0);
    }
}

TEST_F(ContactRoutinesScene, ASideContactAsksForTheContactStateOrPushesThePlayerTheWayItFaces) {
    // The block's surface routine for a contact level with it, by row.
    const uint32_t first = game::function_address<knock_vertical>, second = game::function_address<knock_pushed>;
    put(game::SharedStateTables::contact_handlers[0], first);
    put(game::SharedStateTables::contact_handlers[1], second);
    put(game::FacingData::facing_factors[0], -1.0f);
    put(game::FacingData::facing_factors[1], 1.0f);
    caller.call(facing_set, player, 1u);  // facing +x
    put(G, GameGlobals::form_variant, static_cast<uint8_t>(1));
    struct Case {
        const char* what;
        uint32_t routine;
        float x;  // the block is at 64
        uint32_t state;
        uint8_t side;
        float x_after;
        bool pushed;
    };
    const Case cases[] = {
        {"contact state, from the left", game::function_address<contact_push_shared_state>, 54.0f, first, 1, 54.0f,
         false},
        {"second contact state, from the right", game::function_address<contact_push_shared_state_2>, 74.0f, second, 0,
         74.0f, false},
        // Pushed from behind toward +x: set back to touching.
        {"push the way it faces", game::function_address<contact_push_facing>, 74.0f, 0, 0, 80.0f, true},
        {"push against its facing", game::function_address<contact_push_facing>, 54.0f, 0, 0, 54.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        mem().write<uint32_t>(game::ContactRoutineData::kSurfaceFromAbove + 4 * kSideKind, c.routine);
        put(w, ObjWork::shared_state, 0u);
        put(w, ObjWork::shared_state_priority, 0);
        put(w, ObjWork::trigger_side, static_cast<uint8_t>(0));
        put(w, ObjWork::contact_pending, 0u);
        put(w, ObjWork::last_requester, 0u);
        put(player, GameObject::velocity[1], 0.0f);
        put(player, GameObject::local_pos[0], c.x);
        put(player, GameObject::world_pos[0], c.x);
        stand_at(kBlockY);
        step();
        EXPECT_EQ(get(w, ObjWork::shared_state), c.state);
        EXPECT_EQ(get(w, ObjWork::trigger_side), c.side);
        EXPECT_EQ(get(w, ObjWork::shared_state_priority), c.state != 0 ? 2 : 0);
        EXPECT_EQ(x(player), c.x_after);
        EXPECT_EQ(get(w, ObjWork::contact_pending), c.pushed ? ObjWork::kContactPlusX | ObjWork::kContactFront : 0u);
    }
}

// The follower kinds touch the player as seekers in their waiting mode; the
// player, a target whose header asks for it, hears of them through its
// second routine.
class WaitingFollowerScene : public ContactRoutinesScene {
protected:
    WaitingFollowerScene() {
        set_box(game::FollowKind::kQueuedA, 8, 8);
        add_kind_with_init(game::FollowKind::kQueuedA, routine("waiting follower").addr());
        for (uint32_t i = 0; i < 6; i++) put(game::FollowRingData::launch_speeds[i], 1.0f + static_cast<float>(i));
        caller.call(object_leave_targets, block);
        caller.call(object_join_targets, player);
        put(header(player), ProbeHeader::contact_flags, static_cast<uint16_t>(0x8000));
        stand_at(kBlockY);
    }
    // A follower beside the player, waiting, with its work record.
    uint32_t follower(uint8_t mode = game::GameObject::kModeLayered, uint8_t taken = 0) {
        const uint32_t o = place(game::FollowKind::kQueuedA, 66.0f, kBlockY);
        step();
        EXPECT_NE(call_u32(object_work_alloc, o, 0x200u), 0u);
        put(get(o, GameObject::work), ObjWork::follower_taken, taken);
        put(o, GameObject::mode, mode);
        put(o, GameObject::message_routine,
            routine("follower messages")
                .does([this](uint8_t* rdram, zadove_context* ctx) { messages.push_back(game::arg_u32(rdram, ctx, 1)); })
                .addr());
        caller.call(object_join_seekers, o);
        return o;
    }
    std::vector<uint32_t> line() const {
        std::vector<uint32_t> out;
        for (uint32_t i = 0; i < get(w, ObjWork::follower_count); i++)
            out.push_back(get(ObjWork::followers.at(w, i), game::FollowerSlot::object));
        return out;
    }
    std::vector<uint32_t> messages;
};

TEST_F(WaitingFollowerScene, AWaitingFollowerTouchingThePlayerJoinsItsLine) {
    const uint32_t f = follower();
    step();
    EXPECT_EQ(line(), (std::vector<uint32_t>{f}));
    EXPECT_EQ(get(f, GameObject::parent), player);
    EXPECT_EQ(messages, (std::vector<uint32_t>{105}));
    EXPECT_EQ(get(f, GameObject::velocity[1]), -3.0f) << "launched upward";
    EXPECT_EQ(side_contacts, 0) << "the player's own routine is not the one told";
    // In the line it seeks no more contacts: it is not taken twice.
    EXPECT_EQ(get(header(f), ProbeHeader::in_list[0]), 0);
    step(3);
    EXPECT_EQ(line(), (std::vector<uint32_t>{f}));
    EXPECT_EQ(messages.size(), 1u);
}

TEST_F(WaitingFollowerScene, AFollowerThatHandsItsContactsOnIsCollectedTheSameWay) {
    // The player's header does not ask for it: the follower's own routine
    // is told, and hands the contact on to the player's.
    put(header(player), ProbeHeader::contact_flags, static_cast<uint16_t>(0));
    const uint32_t f = follower();
    put(header(f), ProbeHeader::contact_routine_a, game::function_address<contact_hand_to_other>);
    step();
    EXPECT_EQ(line(), (std::vector<uint32_t>{f}));
    EXPECT_EQ(get(f, GameObject::parent), player);
    EXPECT_EQ(messages, (std::vector<uint32_t>{105}));
}

TEST_F(WaitingFollowerScene, OnlyAWaitingFollowerNotTakenYetIsCollected) {
    struct Case {
        const char* what;
        uint8_t mode, taken;
    };
    for (const Case& c : {Case{"not waiting", 1, 0}, Case{"taken already", game::GameObject::kModeLayered, 1}}) {
        SCOPED_TRACE(c.what);
        const uint32_t f = follower(c.mode, c.taken);
        step();
        EXPECT_TRUE(line().empty());
        EXPECT_EQ(get(f, GameObject::parent), 0u);
        EXPECT_TRUE(messages.empty());
        caller.call(object_leave_seekers, f);
    }
}

}  // namespace
