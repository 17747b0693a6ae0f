// What holds an object, in a scene on the game's own object core and
// object run: a destroyed object leaves its parent's child slot or its
// list's slot before its record is freed, wherever it sits; a kept one
// stays in its keeping; an object attached while it stands or waits in a
// list ends up in its parent's slots only, so that taking it off again
// clears its own child slot.
#include <algorithm>
#include <vector>

#include "game/records/game_object.h"
#include "game/records/object_list.h"
#include "game/records/object_list_set.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameObject;
using game::ObjId;
using game::ObjListSet;

constexpr uint16_t kThing = 0x4120;
// A kind of the group that keeps a fixed slot: the id's low byte, here 0.
constexpr uint16_t kFixedSlotKind = 0x8120;

// Both kinds get an idle routine, so the objects do nothing by themselves and any change in who
// holds them comes from the calls a test makes or from the scene's own frame steps.
class HoldersScene : public zadove::test::SceneTest {
protected:
    HoldersScene() {
        start_scene();
        const uint32_t idle = routine("idle").addr();
        add_kind_with_init(kThing, idle);
        add_kind_with_init(kFixedSlotKind, idle);
    }
    // The new object has no holder yet: it is neither a child nor listed, and the test decides
    // where it goes.
    uint32_t thing() {
        const uint32_t o = create(new_id(kThing), 100.0f, 100.0f);
        EXPECT_NE(o, 0u);
        return o;
    }
    bool listed_now(uint32_t o) const {
        const std::vector<uint32_t> l = listed();
        return std::find(l.begin(), l.end(), o) != l.end();
    }
    bool freed(uint32_t o) const { return get(o, GameObject::record_state) == GameObject::kRecordFree; }
};

// Each round gives the object one kind of holder, destroys it and follows it through two stages.
// The holder lets go at once, but the record becomes free only after some frames, so nothing may
// still point at it by then.
TEST_F(HoldersScene, ADestroyedObjectLeavesWhatHoldsItBeforeItIsFreed) {
    enum Holder { kFirstChild, kSecondChild, kListSlot0, kOrdinaryListSlot, kNothing };
    struct Case {
        const char* what;
        Holder holder;
    };
    for (Case c : {Case{"its parent's first child slot", kFirstChild},
                   Case{"its parent's second child slot", kSecondChild}, Case{"list slot 0", kListSlot0},
                   Case{"an ordinary list slot", kOrdinaryListSlot}, Case{"nothing", kNothing}}) {
        uint32_t o = 0, sibling = 0;
        switch (c.holder) {
            case kFirstChild:
                o = thing();
                caller.call(object_child_attach, player, o);
                break;
            case kSecondChild:
                sibling = thing();
                caller.call(object_child_attach, player, sibling);
                o = thing();
                caller.call(object_child_attach, player, o);
                break;
            case kListSlot0:
                // The kind fills the upper half of the id, giving 0x81200000. Its low byte is 0,
                // and that is the slot this kind asks for.
                o = create(uint32_t{kFixedSlotKind} << 16, 100.0f, 100.0f);
                caller.call(object_current_enter, o);
                break;
            case kOrdinaryListSlot:
                o = thing();
                caller.call(object_current_enter, o);
                break;
            case kNothing:
                o = thing();
                break;
        }
        ASSERT_NE(o, 0u) << c.what;
        // Slot 0 is confirmed before the destruction, because a 0 is easily mistaken for "no
        // slot"; these two cases make sure such an object is still taken out.
        if (c.holder == kListSlot0 || c.holder == kFirstChild) {
            EXPECT_EQ(get(o, GameObject::slot), 0) << c.what;
        }

        EXPECT_EQ(call_u32(object_destroy, o), 1u) << c.what;
        EXPECT_FALSE(listed_now(o)) << c.what;
        const std::vector<uint32_t> kids = children(player);
        EXPECT_EQ(std::count(kids.begin(), kids.end(), o), 0) << c.what;
        // In the second-child case the sibling must stay behind, so one child is expected;
        // clearing the wrong slot would change which object is left.
        EXPECT_EQ(kids.size(), sibling != 0 ? 1u : 0u) << c.what;
        EXPECT_FALSE(freed(o)) << c.what << ": freed while the released list counts it down";
        step(3);
        EXPECT_TRUE(freed(o)) << c.what;
        EXPECT_FALSE(listed_now(o)) << c.what;

        // The sibling is destroyed as well, so that the next round begins with a player without
        // children and its first attachment gets slot 0 again.
        if (sibling != 0) {
            caller.call(object_destroy, sibling);
            step(3);
        }
        EXPECT_TRUE(children(player).empty()) << c.what;
    }
}

TEST_F(HoldersScene, AKeptObjectOutlivesItsDestruction) {
    const uint32_t o = place(kThing, 100.0f, 100.0f);
    step();
    ASSERT_TRUE(listed_now(o));
    // Parking comes before the destruction. The destroy call still returns 1, so its result does
    // not tell a caller whether the object will really go.
    caller.call(object_park, o);
    EXPECT_EQ(call_u32(object_destroy, o), 1u);
    // Four frames are one more than the three after which the other test finds a destroyed record
    // freed.
    step(4);
    EXPECT_TRUE(live(o)) << "parked objects are kept";
    EXPECT_EQ(call_u32(object_unpark_last), o);
    // Unparking lists the object at once, with no frame step in between.
    EXPECT_TRUE(listed_now(o));
}

TEST_F(HoldersScene, AnObjectAttachedFromAListIsOnlyItsParentsChild) {
    enum From { kPending, kCurrent, kDetached };
    struct Case {
        const char* what;
        From from;
    };
    for (Case c : {Case{"waiting to enter", kPending}, Case{"standing in the current list", kCurrent},
                   Case{"waiting after a detach", kDetached}}) {
        // A first child takes slot 0, so that the object's child slot is 1.
        const uint32_t first = thing();
        caller.call(object_child_attach, player, first);
        uint32_t o = 0;
        switch (c.from) {
            case kPending:
                // No frame step follows, so the object is still waiting to enter the list when it
                // is attached.
                o = place(kThing, 100.0f, 100.0f);
                break;
            case kCurrent:
                o = place(kThing, 100.0f, 100.0f);
                step();
                ASSERT_TRUE(listed_now(o)) << c.what;
                break;
            case kDetached:
                o = thing();
                // Attaching and detaching again leaves the object waiting to return to the list, a
                // second way into the pending state.
                caller.call(object_child_attach, first, o);
                caller.call(object_detach, o);
                break;
        }
        caller.call(object_child_attach, player, o);
        // The slot is read now and again after two frames. A late entry into the list would
        // overwrite the child slot with a list slot, and that shows up only once frames have run.
        EXPECT_EQ(get(o, GameObject::slot), 1) << c.what;
        step(2);
        EXPECT_FALSE(listed_now(o)) << c.what;
        EXPECT_EQ(get(o, GameObject::parent), player) << c.what;
        EXPECT_EQ(get(o, GameObject::slot), 1) << c.what << ": its child slot";
        EXPECT_EQ(children(player), (std::vector<uint32_t>{first, o})) << c.what;

        // Unparenting relies on the slot number kept in the object. Were it not 1, the wrong entry
        // would be cleared, possibly the first child's, which is why children[0] is looked at too.
        caller.call(object_unparent, o);
        EXPECT_EQ(children(player), std::vector<uint32_t>{first}) << c.what;
        EXPECT_EQ(get(player, GameObject::children[0]), first) << c.what;
        caller.call(object_tree_release, o);
        caller.call(object_tree_release, first);
        step(3);
        EXPECT_TRUE(children(player).empty()) << c.what;
    }
}

}  // namespace
