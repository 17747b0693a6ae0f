// Contact resolvers, their reactions, the four-probe steps and the bouncing
// step.
#include <cmath>

#include "game/records/math_constants.h"
#include "zadove_test/tile_map_fixture.h"

namespace tile_map_test {
namespace {

// kMotion and kService are addresses at which tests install fake routines, to be called through
// pointers stored in game records. kEffects is the service list that leads to kService.
constexpr uint32_t kMotion = 0x80400100, kService = 0x80400200, kEffects = 0x80330000;

// Drives the resolvers with chosen tile flags, modes and probe results. y grows downward in these
// tests: a positive vy falls, and a floor pushes the object out with a negative y.
class StepTest : public TileMapFixture {
protected:
    void SetUp() override {
        // The base fixture's memory has to be ready before the position is written. The start at
        // (100, 200) is what later results such as 198 or 97 are measured from.
        TileMapFixture::SetUp();
        setf(GameObject::local_pos[0].at(kObj), 100.0f);
        setf(GameObject::local_pos[1].at(kObj), 200.0f);
    }
    void speeds(float vx, float vy) {
        setf(GameObject::velocity[0].at(kObj), vx);
        setf(GameObject::velocity[1].at(kObj), vy);
    }
    // Puts a tile under probe 1, the floor probe, with the given flags and mode. was_valid tells
    // whether that probe already had contact in the previous step; false makes this a new landing.
    void floor(uint16_t flags, uint8_t mode, bool was_valid = false) {
        set_flags(flags);
        set_mode(mode);
        set_probe(1, 0x0100);
        mem().write<uint8_t>(ProbeEntry::valid_before.at(entry(1)), was_valid);
    }
    void resolve(zadove_func_ptr fn, int probe) { caller.call(fn, kObj, kSet, probe, kWorld); }
};

TEST_F(StepTest, LandingReactions) {
    struct Case {
        uint16_t flags;
        uint8_t mode;
        float vy;
    } cases[] = {{0x40, 0, -3.0f}, {0x80, 0, 0.0f}, {0, 0, 4.0f}, {0xC0, 103, -2.0f}, {0x40, 103, -2.0f}};
    // Stands in for the push routine: probe 1 reports a valid contact with a push of (0, -2), so
    // the outcome depends on flags and mode, not on tile shapes.
    auto& push = pushes(game::function_address<probe_entry_push_layered_biased>, {{1, {0, -2.0f, true}}});
    for (const Case& c : cases) {
        // Every case starts from vy 3. With mode 0, flag 0x40 turns it to -3, 0x80 stops it and no
        // flag gives 4; with mode 103 the result is -2, whether or not 0x80 is set beside 0x40.
        speeds(1.0f, 3.0f);
        // Contact bits pile up in this word, so it is cleared to prove that each case sets the
        // floor bits 0x0F00 itself.
        setw(ObjProbeSet::contact.at(kSet), 0);
        floor(c.flags, c.mode);
        resolve(resolve_floor_react, 1);
        EXPECT_EQ(f(GameObject::velocity[1].at(kObj)), c.vy) << c.flags << "/" << int(c.mode);
        EXPECT_EQ(contacts(), 0x0F00u);
    }
    EXPECT_EQ(push.last_call().arg(2), bits(0.0f));
    EXPECT_EQ(push.last_call().arg(3), kWorld);
}

TEST_F(StepTest, LandingCountsOnlyNewFloorContacts) {
    pushes(game::function_address<probe_entry_push_layered_biased>, {{1, {0, -2.0f, true}}});
    floor(0, 0, false);
    // A new contact counts as landing 1. The same floor with was_valid set is standing, not
    // landing, and leaves the count; contact after a gap makes it 2.
    resolve(resolve_floor_react, 1);
    floor(0, 0, true);
    resolve(resolve_floor_react, 1);
    EXPECT_EQ(mem().read<uint8_t>(ObjProbeSet::landings.at(kSet)), 1);
    floor(0, 0, false);
    resolve(resolve_floor_react, 1);
    EXPECT_EQ(mem().read<uint8_t>(ObjProbeSet::landings.at(kSet)), 2);
}

TEST_F(StepTest, LedgeReactions) {
    struct Case {
        uint16_t flags;
        float x, vx;
        uint32_t dir;
    } cases[] = {{0x400, 90.0f, -2.0f, 1}, {0x800, 90.0f, 0.0f, 0}, {0, 100.0f, 2.0f, 0}};
    for (const Case& c : cases) {
        set_flags(c.flags);
        setf(GameObject::local_pos[0].at(kObj), 100.0f);
        // world_pos stands at 90 while local_pos has already moved to 100. Both ledge flags put x
        // back to 90, so the object does not stay over the edge.
        setf(GameObject::world_pos[0].at(kObj), 90.0f);
        speeds(2.0f, 1.0f);
        setw(GameObject::motion_index.at(kObj), 0);
        setw(ObjProbeSet::prev_contact.at(kSet), 0x0F00);
        // Code 0 leaves probe 1 without a tile, while prev_contact still has the floor bits. Floor
        // last step and none now is what makes this a ledge.
        set_probe(1, 0);
        resolve(resolve_floor_react, 1);
        EXPECT_EQ(f(GameObject::local_pos[0].at(kObj)), c.x) << c.flags;
        // Flag 0x400 turns the object round, vx 2 to -2 and direction 0 to 1. Flag 0x800 stops it
        // and keeps the direction, and with neither it walks off at full speed.
        EXPECT_EQ(f(GameObject::velocity[0].at(kObj)), c.vx) << c.flags;
        EXPECT_EQ(w(GameObject::motion_index.at(kObj)), c.dir) << c.flags;
        EXPECT_EQ(f(GameObject::velocity[1].at(kObj)), 1.0f);
    }
    // Without floor contact last frame the object simply falls.
    set_flags(0x400);
    setw(ObjProbeSet::prev_contact.at(kSet), 0);
    resolve(resolve_floor_react, 1);
    EXPECT_EQ(f(GameObject::velocity[0].at(kObj)), 2.0f);
}

TEST_F(StepTest, LedgeOfAChildRunsItsMotionBackwards) {
    // Any non-zero parent selects the other way back: instead of copying the world position, the
    // resolver negates vx and runs the motion routine once to undo the step.
    setw(GameObject::parent.at(kObj), 0x80500000);
    setw(GameObject::motion_routine.at(kObj), kMotion);
    set_flags(0x800);
    setw(ObjProbeSet::prev_contact.at(kSet), 0x0F00);
    speeds(2.0f, 0.0f);
    // Recorded inside the routine, because the reversed speed exists only during that call; flag
    // 0x800 leaves vx at 0 afterwards.
    float seen = 0;
    auto& motion =
        fake(kMotion, "motion").does([&](uint8_t*, zadove_context*) { seen = f(GameObject::velocity[0].at(kObj)); });
    resolve(resolve_floor_react, 1);
    EXPECT_EQ(motion.call_count(), 1u);
    EXPECT_EQ(seen, -2.0f);
    EXPECT_EQ(f(GameObject::velocity[0].at(kObj)), 0.0f);
    // No motion routine: nothing at all.
    setw(GameObject::motion_routine.at(kObj), 0);
    speeds(2.0f, 0.0f);
    resolve(resolve_floor_react, 1);
    EXPECT_EQ(f(GameObject::velocity[0].at(kObj)), 2.0f);
}

TEST_F(StepTest, CeilingBouncesOrStops) {
    pushes(game::function_address<probe_entry_push_up_biased>, {{0, {0, 3.0f, true}}});
    set_probe(0, 0x0100);
    for (uint16_t flags : {uint16_t{0x10}, uint16_t{0}}) {
        set_flags(flags);
        speeds(0.0f, -5.0f);
        resolve(resolve_ceiling_react, 0);
        // Flag 0x10 reflects the upward speed, -5 to 5; otherwise it is cleared and the object
        // starts to fall.
        EXPECT_EQ(f(GameObject::velocity[1].at(kObj)), flags ? 5.0f : 0.0f);
    }
    EXPECT_EQ(contacts(), 0xF000u);
}

TEST_F(StepTest, FrontContactFollowsTheFacing) {
    // Both push directions have an answer for probes 2 and 3, so the expected bits depend on the
    // facing and the probe, not on which push routine is chosen.
    pushes(game::function_address<probe_entry_push_right_biased>, {{2, {-1.0f, 0, true}}, {3, {-1.0f, 0, true}}});
    pushes(game::function_address<probe_entry_push_left_biased>, {{2, {1.0f, 0, true}}, {3, {1.0f, 0, true}}});
    speeds(1.0f, 1.0f);
    struct Case {
        bool mirrored;
        int probe;
        uint32_t want;
    } cases[] = {{false, 2, 0xF00000F0}, {true, 2, 0xF000000F}, {false, 3, 0}, {true, 3, 0}};
    for (const Case& c : cases) {
        // Lives for one round, so that each case installs its own facing.
        FakeFunction m(game::function_address<object_mirror_flag>, "mirror", zadove::test::ReplacesTranslation);
        m.returns(c.mirrored);
        for (int i = 0; i < 5; i++) set_probe(i, i == c.probe ? 0x0100 : 0);
        resolve(collision_step_by_motion, 0);
        // Probe 2 sets the front bits 0xF0000000 under either facing, but the side bits change
        // from 0xF0 to 0x0F when mirrored. Probe 3 alone leaves no contact here. The 0 expected
        // right after a non-zero case also shows that the step clears the old contact word.
        EXPECT_EQ(contacts(), c.want) << c.mirrored << c.probe;
    }
}

TEST_F(StepTest, LargerPushOutOfAPairWinsAndITakesTies) {
    set_probe(2, 0, {-3.0f, 0, true});
    set_probe(3, 0, {3.0f, 0, true});
    caller.call(probe_pair_push_larger, kObj, kSet, 2, 3, 0);
    // The last argument is the axis, 0 for x and 1 for y. The pushes -3 and 3 tie in size, so the
    // first probe named wins: 100 - 3 = 97.
    EXPECT_EQ(f(GameObject::local_pos[0].at(kObj)), 97.0f);
    set_probe(0, 0, {0, 1.0f, true});
    set_probe(1, 0, {0, -1.5f, true});
    caller.call(probe_pair_push_larger, kObj, kSet, 0, 1, 1);
    // Size decides, not sign: -1.5 beats 1, so y becomes 200 - 1.5 = 198.5.
    EXPECT_EQ(f(GameObject::local_pos[1].at(kObj)), 198.5f);
}

TEST_F(StepTest, LandingEffect) {
    setw(game::GameGlobals::service_registry.at(game::GameGlobals::kAddress), kEffects);
    setw(game::ObjList::slots.at(kEffects), kEffects + 0x100);
    // The routine is found in two steps, from the registry to its slot array and then by index; a
    // slot is four bytes, hence the factor.
    setw(kEffects + 0x100 + 4 * game::ServiceRegistry::kLandingEffectSlot, kService);
    setf(game::ContactData::landing_depth.addr, 1.5f);
    setf(GameObject::world_pos[0].at(kObj), 10.0f);
    setf(GameObject::world_pos[1].at(kObj), 20.0f);
    setf(GameObject::world_pos[2].at(kObj), 30.0f);
    speeds(0.0f, -4.0f);
    // The number of effects still allowed. Each one shown takes one off, and at 0 no more are
    // made.
    mem().write<uint8_t>(ObjProbeSet::effect_counter.at(kSet), 2);
    auto& service = fake(kService, "landing effect");
    caller.call(probe_landing_effect, kObj, kSet);
    EXPECT_EQ(service.call_count(), 0u);  // not enabled
    setw(game::GameGlobals::frame_counter.at(game::GameGlobals::kAddress), 1);
    caller.call(probe_landing_effect, kObj, kSet);
    ASSERT_EQ(service.call_count(), 1u);
    const auto& c = service.last_call();
    EXPECT_EQ(c.f12, 10.0f);
    EXPECT_EQ(c.f14, 20.0f);
    // The effect's z is the object's 30 less the landing depth 1.5. x and y arrive in float
    // registers, while z and what follows are passed as raw words and so are compared as bits.
    EXPECT_EQ(c.arg(2), bits(28.5f));
    EXPECT_EQ(c.arg(3), bits(0.0f));
    EXPECT_EQ(c.arg(4), 1u);
    EXPECT_EQ(c.arg(5), kObj);
    EXPECT_EQ(mem().read<uint8_t>(ObjProbeSet::effect_counter.at(kSet)), 1);
    caller.call(probe_landing_effect, kObj, kSet);
    caller.call(probe_landing_effect, kObj, kSet);
    // The first of these two calls uses up the last count, 1 to 0. The second finds 0 and must
    // neither call the service nor let the counter wrap.
    EXPECT_EQ(service.call_count(), 2u);
    EXPECT_EQ(mem().read<uint8_t>(ObjProbeSet::effect_counter.at(kSet)), 0);
}

TEST_F(StepTest, OneProbeFloorStepLandsOnlyWhenNotRising) {
    pushes(game::function_address<probe_entry_push_layered_biased>, {{0, {0, -3.0f, true}}});
    set_probe(0, 0x0100);
    setw(ObjProbeSet::contact.at(kSet), 0x1234);
    speeds(0.0f, -1.0f);
    caller.call(collision_step_floor_only, kObj);
    // The old contact word moves to prev_contact before the new one is built. This happens even on
    // a rising step that ends with no contact, and the ledge test depends on it.
    EXPECT_EQ(w(ObjProbeSet::prev_contact.at(kSet)), 0x1234u);
    EXPECT_EQ(contacts(), 0u);
    EXPECT_EQ(f(GameObject::local_pos[1].at(kObj)), 200.0f);
    speeds(0.0f, 2.0f);
    caller.call(collision_step_floor_only, kObj);
    EXPECT_EQ(contacts(), 0x0F00u);
    // With vy 2 the same probe counts as a landing and its push is applied: 200 - 3 = 197.
    EXPECT_EQ(f(GameObject::local_pos[1].at(kObj)), 197.0f);
}

TEST_F(StepTest, StandardStepEndsWithTileReactionAndSurfaceStep) {
    // Probing is replaced so that the codes set below are not overwritten by a real tile lookup.
    auto& probing = replace(game::function_address<probe_step_bulk>, "probing");
    auto& reaction = replace(game::function_address<surface_medium_track>, "tile reaction");
    auto& surface = replace(game::function_address<surface_factors_apply>, "surface step");
    pushes(game::function_address<probe_entry_push_layered_biased>, {{1, {0, -2.0f, true}}});
    for (int i = 0; i < 5; i++) set_probe(i, 0);
    set_probe(1, 0x0100);
    // A code found on no other probe, which proves that the tile reaction is given probe 4 while
    // the surface step gets the floor code 0x0100 of probe 1.
    set_probe(4, 0x0777);
    speeds(0.0f, 1.0f);
    caller.call(probe_and_standard_step, kObj);
    EXPECT_EQ(probing.last_call().arg(0), kObj);
    EXPECT_EQ(probing.last_call().arg(1), kSet);
    EXPECT_EQ(f(GameObject::local_pos[1].at(kObj)), 198.0f);
    ASSERT_EQ(reaction.call_count(), 1u);
    EXPECT_EQ(reaction.last_call().arg(0), kSet);
    EXPECT_EQ(reaction.last_call().arg(1), kObj);
    EXPECT_EQ(reaction.last_call().arg(2), 0x0777u);
    ASSERT_EQ(surface.call_count(), 1u);
    EXPECT_EQ(surface.last_call().arg(0), kObj);
    EXPECT_EQ(surface.last_call().arg(2), 0x0100u);
    EXPECT_EQ(surface.last_call().arg(3), 0u);
}

// ---------------------------------------------------------------------------
// Bouncing
// ---------------------------------------------------------------------------

class BounceTest : public StepTest {
protected:
    // The quarter and half turns must be in memory before any bounce, because the angle of the
    // velocity is computed from them. The flat limits are -10 and 10, and the direction signs are
    // 1 for direction 0 and -1 for direction 1.
    void SetUp() override {
        StepTest::SetUp();
        put(game::MathConstants::minus_half_pi_atan2, static_cast<float>(-M_PI / 2));
        put(game::MathConstants::half_pi_atan2, static_cast<float>(M_PI / 2));
        put(game::MathConstants::pi_atan2_neg_y, static_cast<float>(M_PI));
        put(game::MathConstants::pi_atan2_pos_y, static_cast<float>(M_PI));
        setf(game::ContactData::half_turn.addr, static_cast<float>(M_PI));
        setf(game::ContactData::flat_high.addr, 10.0f);
        setf(game::ContactData::flat_low.addr, -10.0f);
        setf(game::ContactData::direction_signs.addr, 1.0f);
        setf(game::ContactData::direction_signs.addr + 4, -1.0f);
        auto deg = [](float d) { return static_cast<float>(d * M_PI / 180.0); };
        replace(game::function_address<angle_sine>, "sin").does([=](uint8_t*, zadove_context* ctx) {
            ctx->f0.fl = std::sin(deg(ctx->f12.fl));
        });
        replace(game::function_address<angle_cosine>, "cos").does([=](uint8_t*, zadove_context* ctx) {
            ctx->f0.fl = std::cos(deg(ctx->f12.fl));
        });
    }
    // Gives every tile the same angle and returns the fake, so a test can check which tile code
    // was asked for.
    FakeFunction& surface_angle(float g) {
        return replace(game::function_address<tile_angle_by_code>, "tile angle").returns_f(g);
    }
};

TEST_F(BounceTest, RisingObjectsPassThroughOneWayTiles) {
    struct Case {
        zadove_func_ptr fn;
        int probe;
        uint16_t code;
        float vy;
        bool pushed;
    } cases[] = {{bounce_resolve_ceiling, 0, 0x0200, -2.0f, false}, {bounce_resolve_ceiling, 0, 0x0300, -2.0f, true},
                 {bounce_resolve_ceiling, 0, 0x0100, -2.0f, true},  {bounce_resolve_floor, 1, 0x0200, -2.0f, false},
                 {bounce_resolve_floor, 1, 0x0200, 0.0f, true},     {bounce_resolve_floor, 1, 0x3A00, 2.0f, false}};
    pushes(game::function_address<probe_entry_push_up>, {{0, {0, 1.0f, true}}});
    FakeFunction& floor_push = pushes(game::function_address<probe_entry_push_down>, {{1, {0, -1.0f, true}}});
    for (const Case& c : cases) {
        // Cleared for each case; otherwise bits from a pushed case would make the next one, which
        // must pass through, look like a contact.
        setw(ObjProbeSet::contact.at(kSet), 0);
        set_probe(c.probe, c.code);
        speeds(0.0f, c.vy);
        resolve(c.fn, c.probe);
        // Passing through also takes away the probe's validity, so later steps do not see a hit.
        // Code 0x0200 lets a rising object through at vy -2 but holds it at vy 0, while 0x3A00
        // gives no floor even at vy 2.
        EXPECT_EQ(probe_valid(c.probe), c.pushed) << std::hex << c.code << " " << c.vy;
        EXPECT_EQ(contacts(), c.pushed ? (c.probe == 0 ? 0xF000u : 0x0F00u) : 0u);
    }
    EXPECT_EQ(floor_push.last_call().arg(2), entry(1));
}

TEST_F(BounceTest, StraightDownOntoAFlatFloorGoesStraightUp) {
    surface_angle(0.0f);
    set_probe(1, 0x0100);
    // The reflection goes by these bits, so they are set by hand here, where no resolver has run.
    setw(ObjProbeSet::contact.at(kSet), 0x0F00);
    speeds(0.0f, 5.0f);
    caller.call(velocity_bounce_off_surface, kObj, kSet);
    // The new velocity is rebuilt from an angle and a length, so tiny rounding errors remain and
    // the comparison needs a tolerance.
    EXPECT_NEAR(f(GameObject::velocity[0].at(kObj)), 0.0f, 1e-4);
    EXPECT_NEAR(f(GameObject::velocity[1].at(kObj)), -5.0f, 1e-4);
}

TEST_F(BounceTest, NoContactKeepsTheVelocity) {
    auto& angle = surface_angle(0.0f);
    speeds(3.0f, 4.0f);
    caller.call(velocity_bounce_off_surface, kObj, kSet);
    // With no contact bits the function must return before it looks up an angle; a rebuilt
    // velocity would differ by rounding from the exact 3 and 4 expected.
    EXPECT_EQ(angle.call_count(), 0u);
    EXPECT_EQ(f(GameObject::velocity[0].at(kObj)), 3.0f);
    EXPECT_EQ(f(GameObject::velocity[1].at(kObj)), 4.0f);
}

TEST_F(BounceTest, FastSidewaysHitUsesTheFrontWallAndTurns) {
    auto& angle = surface_angle(0.0f);
    // Wall and floor have different codes, so the argument of the angle lookup reveals which
    // surface was chosen.
    set_probe(2, 0x0122);
    set_probe(1, 0x0111);
    // Several contacts at once, so the choice falls to the speeds: |vx| 4 is larger than |vy| 1,
    // and the front wall is used instead of the floor.
    setw(ObjProbeSet::contact.at(kSet), 0xF000FFF0);  // front, ceiling, floor and side A
    speeds(4.0f, 1.0f);
    caller.call(velocity_bounce_off_surface, kObj, kSet);
    ASSERT_EQ(angle.call_count(), 1u);
    EXPECT_EQ(angle.last_call().arg(0), 0x0122u);
    EXPECT_EQ(angle.last_call().arg(1), 0u);
    // A flat-reporting wall reflects about the vertical.
    EXPECT_NEAR(f(GameObject::velocity[0].at(kObj)), -4.0f, 1e-4);
    EXPECT_NEAR(f(GameObject::velocity[1].at(kObj)), 1.0f, 1e-4);
    // Turning has to reach all three fields, or the object's direction, variant and pose would
    // disagree after the bounce.
    EXPECT_EQ(w(GameObject::motion_index.at(kObj)), 1u);
    EXPECT_EQ(w(GameObject::entry_variant.at(kObj)), 1u);
    EXPECT_EQ(w(GameObject::pose.at(kObj)), 1u);
}

TEST_F(BounceTest, BouncingStepResolvesAndReflects) {
    surface_angle(0.0f);
    replace(game::function_address<surface_medium_track>, "tile reaction");
    replace(game::function_address<surface_factors_apply>, "surface step");
    pushes(game::function_address<probe_entry_push_down>, {{1, {0, -2.0f, true}}});
    for (int i = 0; i < 5; i++) set_probe(i, 0);
    set_probe(1, 0x0100);
    speeds(0.0f, 3.0f);
    // Resolving must come before reflecting, because the reflection does nothing without contact
    // bits. Here the push moves y from 200 to 198 and sets 0x0F00, and only then can vy 3 become
    // -3.
    caller.call(collision_step_bouncing, kObj);
    EXPECT_EQ(contacts(), 0x0F00u);
    EXPECT_EQ(f(GameObject::local_pos[1].at(kObj)), 198.0f);
    EXPECT_NEAR(f(GameObject::velocity[1].at(kObj)), -3.0f, 1e-4);
}

}  // namespace
}  // namespace tile_map_test
