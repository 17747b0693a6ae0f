// A carried free object over a tile map with the real collision step: it
// falls under its own gravity and comes to rest on the floor.
#include "behaviour_fixture.h"
#include "game/records/carried_kinds.h"
#include "game/records/game_globals.h"

namespace behaviour_test {
namespace {

class CarriedFallTest : public BehaviourFixture {
protected:
    CarriedFallTest() {
        put(kObj, GameObject::id, 0x40022200u);
        const uint32_t g = game::GameGlobals::kAddress;
        put(g, game::GameGlobals::screen_draw_state, game::GameGlobals::screen_draw_states.at(g));
        // A pooled object's four probes: head, feet, the two sides.
        put(kHeader, ProbeHeader::count, 4u);
        place_probes({{0, -8}, {0, 8}, {8, 0}, {-8, 0}});
    }
    // Gravity, the plain motion, then the collision step its touched state
    // installs: the position is read after the push-out.
    void frame() {
        caller.call(carried_state_fall, kObj);
        caller.call(carried_motion_plain, kObj);
        world_from_local();
        caller.call(probe_and_standard_step, kObj);
    }
};

TEST_F(CarriedFallTest, AFreeObjectFallsOntoTheFloorAndRestsThere) {
    floor_row(10, 0, 15);  // y 160..175
    place(40.0f, 120.0f);
    put(kObj, GameObject::velocity_step[1], 0.5f);
    put(kObj, GameObject::target_velocity[1], game::CarriedData::kTerminalSpeed);
    float prev = y();
    bool fell = false;
    for (int i = 0; i < 40; i++) {
        frame();
        fell |= y() > prev;
        prev = y();
    }
    EXPECT_TRUE(fell);
    const float rest = y();
    for (int i = 0; i < 5; i++) frame();
    EXPECT_EQ(y(), rest);
    EXPECT_LE(rest + 8.0f, 160.5f) << "its feet on the floor, not in it";
    EXPECT_GE(rest + 8.0f, 159.0f);
    EXPECT_NE(get(kSet, ObjProbeSet::contact) & ObjProbeSet::kFloorContact, 0u);
}

}  // namespace
}  // namespace behaviour_test
