// Collecting touched objects into the line, the exchange in a full line,
// taking a follower in hand, throwing and stashing it, and putting it back.
#include "follow_ring_fixture.h"
#include "game/records/handled_objects.h"
#include "game/records/pad.h"

namespace follow_ring_test {
namespace {

using game::HoldData;
using game::PadState;

// Runs collecting against a real follower ring, with the outside effects replaced. The throw and
// exchange routines are reached through tables in memory, so the constructor fills those with a
// fake thrower and the settling exchange. The pad is a record in memory as well; press() sets it
// just before a check.
class CollectTest : public FollowRingTest {
protected:
    static constexpr uint32_t kPad = 0x80302400;
    static constexpr uint32_t kThrowTable = 0x80302500, kExchangeTable = 0x80302600;
    CollectTest() {
        carrier_is_player();
        make<PadState>(kPad);
        put(G, GameGlobals::pad_state, kPad);
        replace<object_category_lists_unregister>();
        released = &replace<object_tree_release>("release");
        released->does([this](uint8_t*, zadove_context* ctx) {
            const uint32_t o = static_cast<uint32_t>(ctx->r4);
            if (get(o, GameObject::parent) != 0) caller.call(object_unparent, o);
        });
        // Thrown out of a full line: the follower itself comes back as the
        // thrown object. Exchange: the incoming object settles at the
        // follower's place, which is released.
        for (uint32_t i = 0; i < 6; i++) mem().write<uint32_t>(kThrowTable + 4 * i, thrower.addr());
        // Returns its second argument, the follower, as the thrown object. The caller then sets
        // the launch speed on that same object, which the tests read back.
        thrower.does([](uint8_t*, zadove_context* ctx) { ctx->r2 = ctx->r5; });
        for (uint32_t i = 0; i < 12; i++)
            mem().write<uint32_t>(kExchangeTable + 4 * i, game::address_of<follower_exchange_incoming_settles>());
        // The game's own table addresses are what the exchange code reads, so the entries are
        // copied there. All of them hold the same routine, and the outcome therefore does not
        // depend on which entry is picked.
        for (uint32_t i = 0; i < 6; i++) {
            mem().write<uint32_t>(FollowRingData::kThrowRoutines + 4 * i, mem().read<uint32_t>(kThrowTable + 4 * i));
        }
        for (uint32_t i = 0; i < 12; i++)
            mem().write<uint32_t>(FollowRingData::kReplaceRoutines + 4 * i,
                                  game::address_of<follower_exchange_incoming_settles>());
    }
    // New presses and buttons being down are separate fields. With the second argument left out, a
    // button counts as newly pressed but not as down, so tests that depend on holding must pass
    // both.
    void press(uint16_t pressed, uint16_t held = 0) {
        put(kPad, PadState::pressed, pressed);
        put(kPad, PadState::buttons, held);
    }
    FakeFunction* released = nullptr;
    FakeFunction& thrower = fake(0x80702000, "throw out");
};

TEST_F(CollectTest, SixJoinTheLineAndTheSeventhTakesTheOldestFollowersPlace) {
    for (uint32_t i = 0; i < 7; i++) object(i, i == 0 ? FollowKind::kFollower : FollowKind::kCompanionA);
    // Object 0 is a follower already: the exchange takes it first.
    line({0});
    put(obj(0), GameObject::parent, kCarrier);
    // Five objects join the one already there, which makes the line full at six, and each of them
    // is sent one message.
    for (uint32_t i = 1; i < 6; i++) caller.call(collect_touched_by_kind, obj(i), kCarrier);
    EXPECT_EQ(positions(), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(get(obj(3), GameObject::parent), kCarrier);
    EXPECT_EQ(get(obj(3), GameObject::attach_mode), 1);
    EXPECT_EQ(get(obj(3), GameObject::override_routine), game::function_address<object_parent_override_call>);
    EXPECT_EQ(messages.size(), 5u);
    // The line stays at six: the oldest, object 0, leaves, the others move up and object 6 takes
    // the last place.
    caller.call(collect_touched_by_kind, obj(6), kCarrier);
    EXPECT_EQ(positions(), (std::vector<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(thrower.call_count(), 1u);
    EXPECT_EQ(thrower.last_call().arg(1), obj(0));
    EXPECT_EQ(get(obj(0), GameObject::velocity[1]), -4.0f) << "the thrown-out follower flies off";
    EXPECT_EQ(get(obj(6), GameObject::parent), kCarrier);
}

TEST_F(CollectTest, AFullLineOfKeptKindsTakesNothingAndLeavesTheCollectableAttached) {
    for (uint32_t i = 0; i < 6; i++) object(i, FollowKind::kCompanionB);
    line({0, 1, 2, 3, 4, 5});
    object(7, FollowKind::kPickup);
    object(8, FollowKind::kRider);
    // The collectable rides on another object. The exchange has to find a follower that can leave
    // before it detaches the newcomer, or a refused one would end up without a parent.
    caller.call(object_child_adopt, obj(8), obj(7));
    replace<sound_request_effect>();
    caller.call(collect_touched_by_kind, obj(7), kCarrier);
    EXPECT_EQ(get(obj(7), GameObject::parent), obj(8)) << "not orphaned by a failed exchange";
    EXPECT_EQ(released->call_count(), 0u);
    caller.call(collect_touched_by_kind, obj(9), kCarrier);  // a follower kind is not collectable
    EXPECT_EQ(count(), 6u);
}

TEST_F(CollectTest, AddingToAFullRingMakesNothing) {
    FakeFunction& create = replace<carried_ring_spawn>("follower create");
    // Eight objects fill every slot of the ring, two more than collecting puts in the line. The
    // replaced spawn shows that the room is checked before anything is created.
    line({0, 1, 2, 3, 4, 5, 6, 7});
    caller.call(follower_spawn_new, kCarrier, 0x80300000u, 0x80300010u);
    EXPECT_EQ(create.call_count(), 0u);
    EXPECT_EQ(count(), 8u);
}

TEST_F(CollectTest, RemovalWithAPuffSkipsAMissingService) {
    replace<sound_request_effect>();
    FakeFunction& puff = puff_service();
    line({0, 1, 2});
    caller.call(follower_remove_with_puff, kWork, 1u, 1u);
    EXPECT_EQ(positions(), (std::vector<int>{0, 2}));
    EXPECT_EQ(puff.call_count(), 1u);
    // The puff is given the address of the removed object's scale, not a copy of it, so the
    // request has to be made before that object is released.
    EXPECT_EQ(puff.last_call().arg(1), GameObject::local_scale.at(obj(1)));
    // Without the service the puff is left out, but the removal and the release still take place:
    // two releases in all and one object left in the line.
    no_puff_service();
    caller.call(follower_remove_with_puff, kWork, 0u, 0u);
    EXPECT_EQ(positions(), (std::vector<int>{2}));
    EXPECT_EQ(released->call_count(), 2u);
}

// Adds a player in mode 1, the mode in which holding is allowed, and replaces the creation of the
// held object and the aiming steps. Taking in hand does not move the follower itself: a new held
// object is created and the follower is released.
class HoldTest : public CollectTest {
protected:
    static constexpr uint32_t kHeld = 9, kMarker = 8;
    HoldTest() {
        put(kCarrier, GameObject::mode, 1);
        create = &replace<carried_held_spawn>("held create");
        // Makes the held object at a fixed place and copies the requested variant from r4, so a
        // test can check that the variant of the follower was passed on.
        create->does([this](uint8_t*, zadove_context* ctx) {
            object(kHeld, FollowKind::kHeld);
            put(obj(kHeld), GameObject::variant, static_cast<int32_t>(ctx->r4));
            ctx->r2 = obj(kHeld);
        });
        // No collectables about by default, so the limit on them does not stop a test that is
        // about something else.
        replace<carried_free_pooled_count>().returns(0);
        aim = &replace<aim_marker_spawn_aimed>("aim set-up");
        aiming = &replace<aiming_state_enter>("aiming state");
        after_throw = &replace<aiming_alternative_enter>("after the throw");
    }
    FakeFunction* create = nullptr;
    FakeFunction* aim = nullptr;
    FakeFunction* aiming = nullptr;
    FakeFunction* after_throw = nullptr;
};

TEST_F(HoldTest, ZOrACButtonTakesTheFirstFollowerInHand) {
    // The first in line is a companion, so the search has to pass over it and take object 1.
    object(0, FollowKind::kCompanionA);
    line({0, 1, 2});
    put(obj(1), GameObject::variant, 5);
    put(obj(1), GameObject::parent, 0u);
    // None of these buttons may take a follower in hand. They run first, while the hand is still
    // empty and the line is whole.
    for (uint16_t b : {uint16_t(0x8000), uint16_t(0x4000), uint16_t(0x1000)}) {
        press(b);
        EXPECT_EQ(call_s32(hold_check, kCarrier), 0) << b;
    }
    press(0x0002);
    EXPECT_EQ(call_s32(hold_check, kCarrier), 1);
    EXPECT_EQ(get(kWork, ObjWork::held_object), obj(kHeld));
    EXPECT_EQ(get(obj(kHeld), GameObject::variant), 5) << "the follower's variant";
    EXPECT_EQ(get(obj(kHeld), GameObject::parent), kCarrier);
    EXPECT_EQ(get(obj(kHeld), GameObject::attach_mode), 2);
    // Object 1 has left the line and the places behind it have closed up; the companion before it
    // has not moved.
    EXPECT_EQ(positions(), (std::vector<int>{0, 2}));
    EXPECT_EQ(released->last_call().arg(0), obj(1));
    EXPECT_EQ(aim->call_count(), 1u);
    EXPECT_EQ(aiming->call_count(), 1u);
    // Holding is blocked outside mode 1 and while the tile flags are set.
    put(kWork, ObjWork::tile_flags, 1);
    EXPECT_EQ(call_s32(hold_take_on_press, kCarrier), 0);
}

TEST_F(HoldTest, EightCollectablesAboutKeepTheFollowerInLine) {
    // Eight is the count at which taking in hand is refused, even though the button and the
    // follower are both right.
    replace<carried_free_pooled_count>().returns(8);
    line({0});
    press(HoldData::kThrowButtons);
    EXPECT_EQ(call_s32(hold_take_on_press, kCarrier), 0);
    EXPECT_EQ(count(), 1u);
}

TEST_F(HoldTest, ThrowOrStashByHoldModeAndButtons) {
    // In hold mode 1 a throw needs a new press, so a button that is merely down does nothing. In
    // hold mode 0 the throw comes on letting go: nothing down throws, and a button still down,
    // such as 0x0008, keeps the object in hand. B stashes in both modes, also while another button
    // is down.
    const struct {
        int32_t hold_mode;
        uint16_t pressed, held;
        bool thrown, stashed;
    } cases[] = {
        {1, 0x0001, 0x0001, true, false},   // a new press throws
        {1, 0x0000, 0x0001, false, false},  // holding the button does not
        {1, 0x4000, 0x0000, false, true},   // B stashes
        {0, 0x0000, 0x0000, true, false},   // all released throws
        {0, 0x4000, 0x2000, false, true},  {0, 0x0000, 0x0008, false, false},
    };
    FakeFunction& thrown = replace<throw_held>("throw").returns(1);
    FakeFunction& stash = replace<hold_stash>("stash");
    for (const auto& c : cases) {
        // The fakes keep counting through the whole loop, so each case is judged by the difference
        // from here.
        const size_t t = thrown.call_count(), s = stash.call_count();
        // The hand, the flag and the mode are set again for each case, so none depends on what an
        // earlier throw or stash left behind.
        object(kHeld, FollowKind::kHeld);
        put(kWork, ObjWork::held_object, obj(kHeld));
        put(kWork, ObjWork::alternate_flag, 1);
        put(kWork, ObjWork::hold_mode, c.hold_mode);
        press(c.pressed, c.held);
        caller.call(hold_check, kCarrier);
        EXPECT_EQ(thrown.call_count() - t, c.thrown ? 1u : 0u) << c.hold_mode << " " << c.pressed;
        EXPECT_EQ(stash.call_count() - s, c.stashed ? 1u : 0u) << c.hold_mode << " " << c.pressed;
    }
    // In mode 4 nothing happens; a queued object near its end is thrown at once.
    put(kCarrier, GameObject::mode, 4);
    press(0x0001);
    EXPECT_EQ(call_s32(hold_throw_or_stash, kCarrier, kWork), 0);
    put(kCarrier, GameObject::mode, 1);
    object(kHeld, FollowKind::kQueuedB);
    put(obj(kHeld), GameObject::kind_word, 10);
    put(kWork, ObjWork::held_object, obj(kHeld));
    put(kWork, ObjWork::hold_mode, 1);
    // A button that is down without a new press did not throw in the table above, so the throw
    // here comes from the queued object's count alone.
    press(0, 0x0001);
    const size_t t = thrown.call_count();
    EXPECT_EQ(call_s32(hold_throw_or_stash, kCarrier, kWork), 1);
    EXPECT_EQ(thrown.call_count(), t + 1);
    // An empty hand with the flag set goes to the state after a throw.
    put(kWork, ObjWork::held_object, 0u);
    EXPECT_EQ(call_s32(hold_throw_or_stash, kCarrier, kWork), 1);
}

TEST_F(HoldTest, AQueuedObjectIsThrownAlongTheFacingWithoutAMarker) {
    replace<object_category_lists_register>();
    replace<sound_request_effect>();
    // Made top-level: off its parent (the detached list is not set up here).
    replace<object_detach>().does([this](uint8_t*, zadove_context* ctx) { caller.call(object_unparent, ctx->r4); });
    FakeFunction& detach_marker = replace<aim_marker_release_later>("marker detached");
    // A cosine of -1 aims along negative x, so the speed becomes 4.0 * -1 = -4. The sine of 0
    // leaves no vertical part from the angle.
    replace<angle_cosine>().returns_f(-1.0f);
    replace<angle_sine>().returns_f(0.0f);
    put(HoldData::throw_x, 4.0f);
    // Two different poses, one for each side, so the result shows which side was chosen. The throw
    // goes toward negative x and must pick the first.
    put(HoldData::throw_side[0], 7);
    put(HoldData::throw_side[1], 9);
    object(kHeld, FollowKind::kQueuedA);
    caller.call(object_child_adopt, kCarrier, obj(kHeld));
    put(kWork, ObjWork::held_object, obj(kHeld));
    // The box record is placed inside the header's own memory, 0x100 bytes in. Its list wish is 1,
    // and the throw has to carry that over to the header.
    put(header(kHeld), ProbeHeader::box_record, header(kHeld) + 0x100);
    put(header(kHeld) + 0x100, game::ProbeBoxRecord::want_list0, 1);
    record<GameObject>(kCarrier).set(GameObject::world_pos, {30.0f, 40.0f, 2.0f});
    EXPECT_EQ(call_s32(throw_held, kCarrier, obj(kHeld)), 1);
    EXPECT_EQ(get(obj(kHeld), GameObject::parent), 0u);
    // Once off its parent, the object's local position is measured in the world, so it starts from
    // the player's world x of 30.
    EXPECT_EQ(get(obj(kHeld), GameObject::local_pos[0]), 30.0f);
    EXPECT_EQ(get(obj(kHeld), GameObject::velocity[0]), -4.0f);
    EXPECT_EQ(get(obj(kHeld), GameObject::pose), 7) << "thrown toward negative x";
    EXPECT_EQ(get(header(kHeld), ProbeHeader::want_list0), 1);
    EXPECT_EQ(get(kWork, ObjWork::held_object), 0u);
    EXPECT_EQ(detach_marker.call_count(), 1u);
    EXPECT_EQ(messages.back(), std::make_pair(obj(kHeld), 0x68u));
}

TEST_F(HoldTest, PuttingBackEndsHoldingAndAMissingMarkerIsNotReleased) {
    // Putting back creates a new follower rather than reusing the held object, so the spawn has to
    // return one: object 7, which is then expected at the end of the line.
    FakeFunction& follower = replace<carried_ring_spawn>("follower create");
    follower.does([this](uint8_t*, zadove_context* ctx) {
        object(7, FollowKind::kFollower);
        ctx->r2 = obj(7);
    });
    replace<object_release>();
    object(kHeld, FollowKind::kHeld);
    // The place where the object was held. The new follower's slot takes x 3 as its joining point,
    // so it moves into the line from there.
    record<GameObject>(obj(kHeld)).set(GameObject::world_pos, {3.0f, 4.0f, 0.0f});
    put(kWork, ObjWork::held_object, obj(kHeld));
    put(kWork, ObjWork::alternate_flag, 1);
    line({0, 1});
    caller.call(hold_put_back_interrupted, kCarrier, kWork);
    EXPECT_EQ(positions(), (std::vector<int>{0, 1, 7}));
    EXPECT_EQ(get(slot(2), FollowerSlot::state), 1) << "it joins from where it was held";
    EXPECT_EQ(get(slot(2), FollowerSlot::join_x), 3.0f);
    EXPECT_EQ(get(kWork, ObjWork::held_object), 0u);
    EXPECT_EQ(get(kWork, ObjWork::alternate_flag), 0);
    EXPECT_EQ(released->call_count(), 0u) << "no aim marker to release";
    // With a marker it is released.
    put(kWork, ObjWork::aim_marker, obj(kMarker));
    // Ending the hold also clears the marker's pointer after the release, so a later end does not
    // release it a second time.
    caller.call(hold_end, kWork);
    EXPECT_EQ(released->last_call().arg(0), obj(kMarker));
    EXPECT_EQ(get(kWork, ObjWork::aim_marker), 0u);
}

}  // namespace
}  // namespace follow_ring_test
