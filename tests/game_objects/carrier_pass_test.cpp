// The carrier pass, riding links and rider placement.
#include <cmath>

#include "game/records/object_work.h"
#include "interaction_fixture.h"

namespace objects_test {
namespace {

class CarrierPassTest : public InteractionTest {
protected:
    static constexpr uint32_t kLink = 0x80260000;
    // A carrier at world (0, 100, 0) whose surface is its box: half size
    // (50, 10, 50) around its position, so its top lies at y = 90.
    uint32_t carrier(int n, uint32_t attach = game::function_address<carrier_attach_world_box>,
                     uint32_t keep = game::function_address<carrier_keep_world_box>) {
        const uint32_t c = body(n, {0, 100, 0}, {50, 10, 50}, kCarrier, 0x10020000);
        record<ProbeHeader>(header(c))
            .set(ProbeHeader::surface_half, {50, 10, 50})
            .set(ProbeHeader::attach_routine, attach)
            .set(ProbeHeader::keep_routine, keep);
        return c;
    }
    // A rider of half size 5 whose box bottom has sunk `depth` into the top.
    uint32_t rider(int n, float x, float depth) { return body(n, {x, 85 + depth, 0}, {5, 5, 5}, kRider); }
    uint32_t parent(uint32_t o) { return get(o, GameObject::parent); }
    // The world transform of one frame for a carrier and its riders.
    void move(uint32_t c, float dx) {
        put(c, GameObject::local_pos[0], get(c, GameObject::local_pos[0]) + dx);
        caller.call(object_world_transform_update, c);
        for (int i = 0; i < 20; i++) {
            const uint32_t child = get(c, GameObject::children[i]);
            if (child != 0) caller.call(object_world_transform_update, child);
        }
    }
};

TEST_F(CarrierPassTest, ARiderSunkLessThanSixteenUnitsIsAttached) {
    struct Row {
        float depth;
        bool attached;
    };
    int n = 0;
    for (const Row& row : {Row{0.0f, true}, Row{15.9f, true}, Row{16.0f, false}, Row{-0.5f, false}}) {
        const uint32_t c = carrier(n++);
        const uint32_t r = rider(n++, 10, row.depth);
        carrier_pass();
        EXPECT_EQ(parent(r), row.attached ? c : 0u) << row.depth;
        EXPECT_EQ(get(probes(r), ObjProbeSet::carrier), row.attached ? c : 0u) << row.depth;
        EXPECT_EQ(get(header(r), ProbeHeader::in_list[3]), row.attached ? 0u : 1u) << row.depth;
        if (row.attached) {
            EXPECT_EQ(get(r, GameObject::local_pos[0]), 10.0f);
            EXPECT_NEAR(get(r, GameObject::local_pos[1]), row.depth - 15.0f, 1e-4);
        }
        caller.call(object_category_lists_unregister, c);  // out of the next row's pass
        caller.call(object_category_lists_unregister, r);
    }
}

// The six rider tests at their limits, on a link set up by hand: a
// surface of half size (50, 10, 50) and a rider box of half size 5.
TEST_F(CarrierPassTest, TheRiderTestsAtTheirLimits) {
    const uint32_t b = body(0, {10, 20, 0}, {1, 1, 1}, 0);
    const uint32_t a = body(1, {0, 0, 0}, {5, 5, 5}, 0);
    const uint32_t link = make<ObjLink>(kLink).addr();
    struct Row {
        zadove_func_ptr test;
        Vec b_centre;
        Vec world, local;
        uint32_t pass;
        float margin_x;  // margin [0] when the row checks it (NaN: not checked)
    };
    const float kAny = std::nanf("");
    const Vec far{1000, 1000, 1000};
    const Row rows[] = {
        // World box: x within B's half width alone, y sunk 0 up to below 16,
        // z within the sum of the half depths.
        {carrier_world_box_test, {0, 100, 0}, {50, 85, 0}, far, 1, 0.0f},
        {carrier_world_box_test, {0, 100, 0}, {50.5f, 85, 0}, far, 0, -0.5f},
        {carrier_world_box_test, {0, 100, 0}, {-52, 85, 0}, far, 0, kAny},
        {carrier_world_box_test, {0, 100, 0}, {0, 84.5f, 0}, far, 0, kAny},
        {carrier_world_box_test, {0, 100, 0}, {0, 100.9f, 0}, far, 1, kAny},
        {carrier_world_box_test, {0, 100, 0}, {0, 101, 0}, far, 0, kAny},
        {carrier_world_box_test, {0, 100, 0}, {0, 85, 55}, far, 1, kAny},
        {carrier_world_box_test, {0, 100, 0}, {0, 85, -55.5f}, far, 0, kAny},
        // Local box: the same from the local position.
        {carrier_local_box_test, {0, 100, 0}, far, {50, 85, 0}, 1, 0.0f},
        {carrier_local_box_test, {0, 100, 0}, far, {50.5f, 85, 0}, 0, kAny},
        {carrier_local_box_test, {0, 100, 0}, far, {0, 101, 0}, 0, kAny},
        // Rotated box: B at (10, 20) turned by 90 degrees, so the offset
        // (dx, dy) becomes (-dy, dx).
        {carrier_rotated_box_test, {20, 0, 0}, {-5, -50, 0}, far, 1, 0.0f},
        {carrier_rotated_box_test, {20, 0, 0}, {-5, -50.5f, 0}, far, 0, kAny},
        {carrier_rotated_box_test, {20, 0, 0}, {-5, 50, 0}, far, 1, 0.0f},
        {carrier_rotated_box_test, {20, 0, 0}, {10.9f, 20, 0}, far, 1, kAny},
        {carrier_rotated_box_test, {20, 0, 0}, {11, 20, 0}, far, 0, kAny},
        {carrier_rotated_box_test, {20, 0, 0}, {-6, 20, 0}, far, 0, kAny},
        // Rotated point: A's half x (5, set by the caller) against the
        // turned x, B's half height against the turned y.
        {carrier_rotated_point_test, {0, 0, 0}, {20, 25, 50}, far, 1, 0.0f},
        {carrier_rotated_point_test, {0, 0, 0}, {20, 25.5f, 0}, far, 0, -0.5f},
        {carrier_rotated_point_test, {0, 0, 0}, {20.5f, 25, 0}, far, 0, kAny},
        {carrier_rotated_point_test, {0, 0, 0}, {20, 25, 50.5f}, far, 0, kAny},
        // Local point: height and depth only.
        {carrier_local_point_test, {0, 0, 0}, far, {999, 10, -50}, 1, kAny},
        {carrier_local_point_test, {0, 0, 0}, far, {0, -10.5f, 0}, 0, kAny},
        {carrier_local_point_test, {0, 0, 0}, far, {0, 0, 50.5f}, 0, kAny},
        // Sphere of squared radius 100 about the centre, from A's bottom centre.
        {carrier_sphere_test, {0, 100, 0}, {6, 87, 0}, far, 1, 36.0f},
        {carrier_sphere_test, {0, 100, 0}, {6, 87, 0.5f}, far, 0, kAny},
    };
    for (const Row& row : rows) {
        put(link, ObjLink::b, b);
        put(link, ObjLink::b_probe_set, probes(b));
        put(link, ObjLink::a, a);
        put(link, ObjLink::a_probe_set, probes(a));
        put(link, ObjLink::sine, 1.0f);
        put(link, ObjLink::cosine, 0.0f);
        record<ObjLink>(link)
            .set(ObjLink::b_centre, {row.b_centre.x, row.b_centre.y, row.b_centre.z})
            .set(ObjLink::b_half, {row.test == carrier_sphere_test ? 100.0f : 50.0f, 10.0f, 50.0f});
        put(link, ObjLink::a_half[0], 5.0f);
        const float w[3] = {row.world.x, row.world.y, row.world.z}, l[3] = {row.local.x, row.local.y, row.local.z};
        for (uint32_t i = 0; i < 3; i++) {
            put(a, GameObject::world_pos[i], w[i]);
            put(a, GameObject::local_pos[i], l[i]);
        }
        const size_t n = &row - rows;
        EXPECT_EQ(call_u32(row.test, link), row.pass) << "row " << n;
        if (!std::isnan(row.margin_x)) {
            EXPECT_EQ(get(link, ObjLink::margin[0]), row.margin_x) << "row " << n;
        }
    }
}

// Each keep routine lets a rider go on its own leave condition, the
// sphere's keeping radius 16 larger (squared) than its landing one.
TEST_F(CarrierPassTest, TheKeepRoutinesLetGoOnTheirConditions) {
    const uint32_t c = carrier(0);
    const uint32_t link = make<ObjLink>(kLink).addr();
    put(InteractionData::held_speed_low, -2.0f);
    put(InteractionData::held_speed_high, 2.0f);
    struct Row {
        zadove_func_ptr keep;
        Vec pos;  // world and local
        float vx, vy, ancestor_vy;
        bool stays;
    };
    const Row rows[] = {
        // Falling away: below 0 and below the carrier's fall.
        {carrier_keep_world_box, {0, 85, 0}, 0, -1, -2, true},
        {carrier_keep_world_box, {0, 85, 0}, 0, -3, -2, false},
        {carrier_keep_world_box, {0, 85, 0}, 0, 1, 2, true},
        {carrier_keep_world_box, {50.5f, 85, 0}, 0, 0, 0, false},
        // Moving against the carrier's angle (here straight down the y axis).
        {carrier_keep_local_box, {0, 85, 0}, 5, 0, 0, true},
        {carrier_keep_local_box, {0, 85, 0}, 0, -0.5f, 0, false},
        // The held speed window, both axes, both ends.
        {carrier_keep_local_point, {0, 0, 0}, 2, -2, 0, true},
        {carrier_keep_local_point, {0, 0, 0}, 2.5f, 0, 0, false},
        {carrier_keep_local_point, {0, 0, 0}, -2.5f, 0, 0, false},
        {carrier_keep_local_point, {0, 0, 0}, 0, 2.5f, 0, false},
        {carrier_keep_local_point, {0, 0, 0}, 0, -2.5f, 0, false},
        {carrier_keep_local_point, {0, 10.5f, 0}, 0, 0, 0, false},
        // Squared distances 109 and 116 are kept, 116.81 is not.
        {carrier_keep_sphere, {10, 95, 3}, 0, 0, 0, true},
        {carrier_keep_sphere, {10, 95, 4}, 0, 0, 0, true},
        {carrier_keep_sphere, {10, 95, 4.1f}, 0, 0, 0, false},
        {carrier_keep_sphere, {10, 95, 0}, 0, -1, 0, false},
    };
    for (const Row& row : rows) {
        const size_t n = &row - rows;
        // A fresh rider each row: one let go waits for the next frame's
        // list update before it can be adopted again.
        if (n > 0) caller.call(carrier_riders_detach, c);
        const uint32_t r = body(1 + int(n), {0, 0, 0}, {5, 5, 5}, 0);
        put(link, ObjLink::b, c);
        put(link, ObjLink::b_probe_set, probes(c));
        put(link, ObjLink::a, r);
        put(link, ObjLink::a_probe_set, probes(r));
        put(link, ObjLink::budget, 20);
        caller.call(rider_attach, link);
        ASSERT_EQ(parent(r), c);
        const float v[3] = {row.pos.x, row.pos.y, row.pos.z};
        for (uint32_t i = 0; i < 3; i++) {
            put(r, GameObject::world_pos[i], v[i]);
            put(r, GameObject::local_pos[i], v[i]);
        }
        put(r, GameObject::velocity[0], row.vx);
        put(r, GameObject::velocity[1], row.vy);
        put(link, ObjLink::sine, 0.0f);
        put(link, ObjLink::cosine, 1.0f);
        record<ObjLink>(link)
            .set(ObjLink::ancestor_speed, {0.0f, row.ancestor_vy})
            .set(ObjLink::b_centre, {0.0f, 100.0f, 0.0f})
            .set(ObjLink::b_half, {row.keep == carrier_keep_sphere ? 100.0f : 50.0f, 10.0f, 50.0f});
        caller.call(row.keep, link, list(3));
        EXPECT_EQ(parent(r), row.stays ? c : 0u) << "row " << n;
        if (row.keep == carrier_keep_local_point && !row.stays) {
            EXPECT_EQ(get(probes(r), ObjProbeSet::attach_cooldown), 20) << "row " << n;
        }
    }
}

TEST_F(CarrierPassTest, TheCarrierMovesItsRidersUntilTheyLeave) {
    const uint32_t c = carrier(0);
    const uint32_t r = rider(1, 10, 2);
    carrier_pass();
    ASSERT_EQ(parent(r), c);
    move(c, 5);
    EXPECT_EQ(get(r, GameObject::world_pos[0]), 15.0f);
    EXPECT_EQ(get(r, GameObject::world_pos[1]), 87.0f);

    // 3 units over the edge it stays (the keep test is 4 units wider); a
    // new rider there is not taken.
    put(r, GameObject::local_pos[0], 48.0f);
    move(c, 0);
    const uint32_t late = rider(2, 58, 2);
    carrier_pass();
    EXPECT_EQ(parent(r), c);
    EXPECT_EQ(parent(late), 0u);

    // Jumping off lets it go where it is in the world.
    put(r, GameObject::velocity[1], -3.0f);
    carrier_pass();
    EXPECT_EQ(parent(r), 0u);
    EXPECT_EQ(get(probes(r), ObjProbeSet::carrier), 0u);
    EXPECT_EQ(get(r, GameObject::local_pos[0]), 53.0f);
    EXPECT_EQ(get(r, GameObject::local_pos[1]), 87.0f);
}

// A carrier class without an attach routine takes no riders, and one
// without a keep routine keeps the riders it has.
TEST_F(CarrierPassTest, CarriersWithoutRoutinesChangeNothing) {
    const uint32_t idle = carrier(0, 0, 0);
    const uint32_t r = rider(1, 10, 2);
    carrier_pass();
    EXPECT_EQ(parent(r), 0u);
    caller.call(object_category_lists_unregister, idle);
    const uint32_t c = carrier(2, game::function_address<carrier_attach_world_box>, 0);
    carrier_pass();
    ASSERT_EQ(parent(r), c);
    put(r, GameObject::velocity[1], -3.0f);
    carrier_pass();
    EXPECT_EQ(parent(r), c);
}

TEST_F(CarrierPassTest, BudgetForbiddenRidersAndCooldowns) {
    // A carrier with 20 children has no room for a rider.
    const uint32_t full = carrier(0);
    put(full, GameObject::child_count, 20);
    const uint32_t r = rider(1, 0, 1);
    carrier_pass();
    EXPECT_EQ(parent(r), 0u);
    put(full, GameObject::child_count, 0);

    // Standing on the ground forbids riding.
    put(probes(r), ObjProbeSet::contact, ObjProbeSet::kFloorContact);
    carrier_pass();
    EXPECT_EQ(parent(r), 0u);
    put(probes(r), ObjProbeSet::contact, 0);
    carrier_pass();
    ASSERT_EQ(parent(r), full);

    // Let go with the re-attach cooldown, counted down by the pass while
    // the object is a possible rider again.
    const uint32_t link = make<ObjLink>(kLink).addr();
    put(link, ObjLink::a, r);
    put(link, ObjLink::a_probe_set, probes(r));
    caller.call(rider_let_go_cooldown, link);
    EXPECT_EQ(parent(r), 0u);
    EXPECT_EQ(get(probes(r), ObjProbeSet::attach_cooldown), 20);
    caller.call(object_join_riders, r);
    place(r, {200, 86, 0});
    carrier_pass();
    EXPECT_EQ(get(probes(r), ObjProbeSet::attach_cooldown), 19);
}

TEST_F(CarrierPassTest, AttachAndDetachKeepTheWorldPosition) {
    const uint32_t c = body(0, {90, 60, 0}, {1, 1, 1}, 0);
    const uint32_t r = body(1, {100, 50, 0}, {1, 1, 1}, kRider);
    const uint32_t link = make<ObjLink>(kLink).addr();
    put(link, ObjLink::b, c);
    put(link, ObjLink::a, r);
    put(link, ObjLink::a_probe_set, probes(r));
    put(link, ObjLink::budget, 3);
    caller.call(rider_attach, link);
    EXPECT_EQ(get(link, ObjLink::budget), 2);
    EXPECT_EQ(get(r, GameObject::local_pos[0]), 10.0f);
    EXPECT_EQ(get(r, GameObject::local_pos[1]), -10.0f);
    caller.call(object_world_transform_update, r);
    EXPECT_EQ(get(r, GameObject::world_pos[0]), 100.0f);
    EXPECT_EQ(get(r, GameObject::world_pos[1]), 50.0f);

    // Of three children only the one that rides is let go.
    const uint32_t other = body(2, {0, 0, 0}, {1, 1, 1}, 0), bare = body(3, {0, 0, 0}, {1, 1, 1}, 0);
    put(bare, GameObject::probe_set, 0);
    caller.call(object_child_adopt, c, other);
    caller.call(object_child_adopt, c, bare);
    put(c, GameObject::local_pos[0], 0.0f);
    caller.call(object_world_transform_update, c);
    caller.call(carrier_riders_detach, c);
    EXPECT_EQ(parent(r), 0u);
    EXPECT_EQ(parent(other), c);
    EXPECT_EQ(parent(bare), c);
    EXPECT_EQ(get(r, GameObject::local_pos[0]), 10.0f) << "the world position after the carrier moved";
    EXPECT_EQ(get(c, GameObject::child_count), 2);
}

// The class of the rider's parent picks the routine that lets it go; the
// one here keeps the angle the rider had in the world.
TEST_F(CarrierPassTest, TheParentsClassChoosesHowARiderIsLetGo) {
    constexpr uint32_t kRelease = 0x807E0200;
    const uint32_t c = body(0, {90, 60, 0}, {1, 1, 1}, 0, 0x10020000 | (5 << 10));
    const uint32_t r = body(1, {100, 50, 0}, {1, 1, 1}, 0);
    const uint32_t link = make<ObjLink>(kLink).addr();
    put(link, ObjLink::b, c);
    put(link, ObjLink::a, r);
    put(link, ObjLink::a_probe_set, probes(r));
    caller.call(rider_attach, link);
    ASSERT_EQ(parent(r), c);
    record<GameObject>(r).set(GameObject::world_rot, {10.0f, 20.0f, 30.0f});
    for (uint32_t k = 0; k < 16; k++) put(InteractionData::release_handlers[k], k == 5 ? kRelease : 0x807F0000 + k);
    uint32_t given_rider = 0, given_probes = 0;
    fake(kRelease, "release").does([&](uint8_t* rdram, zadove_context* ctx) {
        const uint32_t l = U32(ctx->r4);
        given_rider = rd<uint32_t>(rdram, ObjLink::a.at(l));
        given_probes = rd<uint32_t>(rdram, ObjLink::a_probe_set.at(l));
        caller.call(rider_detach_keep_angle, l);
    });
    caller.call(rider_release_by_parent_class, r);
    EXPECT_EQ(given_rider, r);
    EXPECT_EQ(given_probes, probes(r));
    EXPECT_EQ(parent(r), 0u);
    EXPECT_EQ(get(probes(r), ObjProbeSet::carrier), 0u);
    EXPECT_EQ(get(r, GameObject::local_rot[0]), 10.0f);
    EXPECT_EQ(get(r, GameObject::local_rot[2]), 30.0f);
    // Let go already, it has no parent whose class could be read.
    given_rider = 0;
    caller.call(rider_release_by_parent_class, r);
    EXPECT_EQ(given_rider, 0u);
}

// A pole takes the player when its centre lies within the player's half
// width, and only once the re-attach cooldown is over; a round top takes
// any rider whose bottom lies within its radius.
TEST_F(CarrierPassTest, PolesAndRoundTopsTakeTheirRiders) {
    struct Row {
        Vec at;
        float vy;
        int32_t cooldown;
        bool attached;
    };
    put(InteractionData::held_speed_low, -8.0f);
    put(InteractionData::held_speed_high, 8.0f);
    const uint32_t pole = carrier(0, game::function_address<carrier_attach_player_rotated_point>,
                                  game::function_address<carrier_keep_local_point>);
    const uint32_t p = body(game::ObjListSet::kPlayerSlot, {0, 0, 0}, {5, 5, 5}, kRider, 0x40010000);
    ASSERT_EQ(call_u32(player_find), p);
    put(p, GameObject::work, 0x80270000u);
    // The pole's rows end with the one that takes the player.
    const Row pole_rows[] = {
        {{5.5f, 95, 0}, 1, 0, false}, {{0, 89.5f, 0}, 1, 0, false}, {{0, 95, 0}, 0, 0, false},
        {{0, 95, 0}, 1, 2, false},    {{5, 95, 0}, 1, 0, true},
    };
    for (const Row& row : pole_rows) {
        const size_t n = &row - pole_rows;
        place(p, row.at);
        put(p, GameObject::velocity[1], row.vy);
        put(p, GameObject::velocity[2], 3.0f);
        put(p, GameObject::ground_angle, 45.0f);
        // Counted down once by the pass before the attach routines run.
        put(probes(p), ObjProbeSet::attach_cooldown, row.cooldown);
        carrier_pass();
        EXPECT_EQ(parent(p), row.attached ? pole : 0u) << "row " << n;
        EXPECT_EQ(get(p, GameObject::ground_angle), row.attached ? 0.0f : 45.0f) << "row " << n;
        EXPECT_EQ(get(p, GameObject::velocity[2]), row.attached ? 0.0f : 3.0f) << "row " << n;
    }
    caller.call(object_category_lists_unregister, pole);

    const Row round_rows[] = {{{6, 87, 0}, 0, 0, true}, {{6, 87, 0.5f}, 0, 0, false}, {{0, 85, 0}, -1, 0, false}};
    int k = game::ObjListSet::kPlayerSlot + 1;
    for (const Row& row : round_rows) {
        const size_t n = &row - round_rows;
        const uint32_t c =
            carrier(k++, game::function_address<carrier_attach_sphere>, game::function_address<carrier_keep_sphere>);
        put(header(c), ProbeHeader::surface_half[0], int16_t(10));
        const uint32_t r = body(k++, row.at, {5, 5, 5}, kRider);
        put(r, GameObject::velocity[1], row.vy);
        carrier_pass();
        EXPECT_EQ(parent(r), row.attached ? c : 0u) << "round row " << n;
        caller.call(object_category_lists_unregister, c);
        caller.call(object_category_lists_unregister, r);
    }
}

TEST_F(CarrierPassTest, RidersArePlacedOnTheSurface) {
    const uint32_t c = carrier(0);
    const uint32_t r = rider(1, 0, 0);
    carrier_pass();
    ASSERT_EQ(parent(r), c);
    for (float depth : {0.0f, 2.0f}) {
        caller.call(carrier_riders_place_on_surface, c, zadove_float_to_bits(depth));
        // Box bottom at local y + 5 against the top at -10.
        EXPECT_EQ(get(r, GameObject::local_pos[1]) + 5.0f, -10.0f + depth) << depth;
    }
    // The turning carrier's form also notes the angle word it placed them at.
    put(c, GameObject::world_rot[2], 30.0f);
    caller.call(carrier_riders_place_note_angle, c, zadove_float_to_bits(1.0f));
    EXPECT_EQ(get(r, GameObject::local_pos[1]) + 5.0f, -9.0f);
    EXPECT_EQ(get(header(c), ProbeHeader::carrier_word), zadove_float_to_bits(30.0f));
    // The facing placement uses the rider's half width and facing factor.
    put(InteractionData::facing_factors[0], 2.0f);
    caller.call(carrier_riders_place_by_facing, c);
    EXPECT_EQ(get(r, GameObject::local_pos[0]), 10.0f);
}

TEST_F(CarrierPassTest, ThePlayerRidesOnACircularTop) {
    const uint32_t c = carrier(0);
    const uint32_t p = body(1, {0, 85, 0}, {5, 5, 5}, kRider, 0x40010000);
    carrier_pass();
    ASSERT_EQ(parent(p), c);
    // R = 50: at dx = R it sits at the surface's height; beyond it keeps
    // its relative height and speed.
    struct Row {
        float x, y;
    };
    for (const Row& row : {Row{50, -5}, Row{51, -20}}) {
        put(p, GameObject::local_pos[0], row.x);
        put(p, GameObject::local_pos[1], -20.0f);
        put(p, GameObject::velocity[1], 1.0f);
        caller.call(carrier_riders_place_on_circle, c, 0u);
        EXPECT_EQ(get(p, GameObject::local_pos[0]), row.x);
        EXPECT_EQ(get(p, GameObject::local_pos[1]), row.y) << row.x;
        EXPECT_EQ(get(p, GameObject::velocity[1]), row.x == 50 ? 0.0f : 1.0f);
    }
}

TEST_F(CarrierPassTest, ACircularTopsRoutineGetsCarrierRiderAndPositionAndSetsTheOffset) {
    const uint32_t c = carrier(0);
    const uint32_t p = body(1, {0, 85, 0}, {5, 5, 5}, kRider, 0x40010000);
    carrier_pass();
    ASSERT_EQ(parent(p), c);
    FakeFunction& routine = fake(0x80400000, "rider routine");
    routine.does([](uint8_t* rdram, zadove_context* ctx) { wr<float>(rdram, static_cast<uint32_t>(ctx->r6), 7.0f); });
    put(p, GameObject::local_pos[0], 3.0f);
    caller.call(carrier_riders_place_on_circle, c, 0x80400000u);
    ASSERT_EQ(routine.call_count(), 1u);
    EXPECT_EQ(routine.last_call().arg(0), c);
    EXPECT_EQ(routine.last_call().arg(1), p);
    EXPECT_EQ(get(p, GameObject::local_pos[0]), 7.0f) << "the routine's x is the rider's offset";
}

TEST_F(CarrierPassTest, TheBinderChoosesRoutinesByClass) {
    constexpr uint32_t kSurface = 0x80250000;
    replace<kind_surface_records>("surface record").returns(kSurface);
    for (int16_t i = 0; i < 7; i++) mem().write<int16_t>(kSurface + 2 * i, int16_t(i + 1));
    // The keep table starts inside the attach table's 16 words: written
    // last, it holds.
    for (uint32_t k = 0; k < 16; k++) put(InteractionData::attach_routines[k], 0x80300000 + k);
    for (uint32_t k = 0; k < 16; k++) put(InteractionData::keep_routines[k], 0x80310000 + k);
    const uint32_t o = body(0, {0, 0, 0}, {1, 1, 1}, 0);
    struct Row {
        uint16_t low;
        uint32_t attach;
    };
    const uint32_t kUnchanged = 0x12345678;
    for (const Row& row :
         {Row{3 << 10, 0x80300003}, Row{0x4000 | (1 << 10), game::function_address<carrier_attach_player_world_box>},
          Row{0x4000 | (9 << 10), game::function_address<carrier_attach_player_world_box>},
          Row{0x4000 | (2 << 10), game::function_address<carrier_attach_player_rotated_box>},
          Row{0x4000 | (3 << 10), game::function_address<carrier_attach_player_rotated_point>},
          Row{0x4000 | (5 << 10), kUnchanged}, Row{0x4000 | (12 << 10), kUnchanged}}) {
        put(o, GameObject::id_low, row.low);
        put(header(o), ProbeHeader::attach_routine, kUnchanged);
        caller.call(probe_header_surface_bind, o, probes(o));
        EXPECT_EQ(get(header(o), ProbeHeader::attach_routine), row.attach) << row.low;
        EXPECT_EQ(get(header(o), ProbeHeader::keep_routine), 0x80310000u + ((row.low >> 10) & 0xF)) << row.low;
    }
    EXPECT_EQ(get(header(o), ProbeHeader::surface_record), kSurface);
    EXPECT_EQ(get(header(o), ProbeHeader::surface_half[2]), 6);

    // The box binder copies the kind's 26-byte box record behind the
    // contact counter.
    constexpr uint32_t kBox = 0x80251000;
    replace<kind_box_records>("box record").returns(kBox);
    for (uint32_t i = 0; i < 28; i++) mem().write<uint8_t>(kBox + i, uint8_t(0x40 + i));
    put(header(o), ProbeHeader::contacts, 7u);
    caller.call(probe_header_box_bind, o, probes(o));
    EXPECT_EQ(get(header(o), ProbeHeader::box_record), kBox);
    EXPECT_EQ(get(header(o), ProbeHeader::contacts), 7u);
    EXPECT_EQ(get(header(o), ProbeHeader::box_centre[0]), 0x4041);
    EXPECT_EQ(get(header(o), ProbeHeader::flags), 0x5859u);
}

// The player-only attach routine: a player that may not ride is marked as
// resting on the carrier every frame instead of being attached.
TEST_F(CarrierPassTest, APlayerThatMayNotRideIsMarkedInstead) {
    const uint32_t c = carrier(0, game::function_address<carrier_attach_player_world_box>);
    const uint32_t p = body(game::ObjListSet::kPlayerSlot, {0, 86, 0}, {5, 5, 5}, kRider, 0x40010000);
    ASSERT_EQ(call_u32(player_find), p);
    constexpr uint32_t kWork = 0x80270000;
    put(p, GameObject::work, kWork);
    put(probes(p), ObjProbeSet::contact, ObjProbeSet::kFloorContact);
    carrier_pass();
    EXPECT_EQ(parent(p), 0u);
    EXPECT_EQ(get(kWork, game::ObjWork::contact_pending), 0x0700u);
    // Off the surface it is not marked.
    put(kWork, game::ObjWork::contact_pending, 0u);
    place(p, {80, 86, 0});
    carrier_pass();
    EXPECT_EQ(get(kWork, game::ObjWork::contact_pending), 0u);
    // Free to ride, it is attached.
    place(p, {0, 86, 0});
    put(probes(p), ObjProbeSet::contact, 0u);
    carrier_pass();
    EXPECT_EQ(parent(p), c);
}

// A turned carrier tests its riders in its own frame and keeps them turning
// with it.
TEST_F(CarrierPassTest, ATurnedCarrierTakesRidersInItsOwnFrame) {
    const uint32_t c =
        carrier(0, game::function_address<carrier_attach_rotated_box>, game::function_address<carrier_keep_local_box>);
    put(c, GameObject::local_rot[2], 90.0f);
    // At 90 degrees the rider's offset (-13, -10) turns to (10, -13): 2 units
    // into the surface. It must move along the carrier's angle to land.
    const uint32_t r = body(1, {-13, 90, 0}, {5, 5, 5}, kRider);
    carrier_pass();
    EXPECT_EQ(parent(r), 0u) << "at rest it does not land";
    put(r, GameObject::velocity[0], 1.0f);
    carrier_pass();
    ASSERT_EQ(parent(r), c);
    EXPECT_FLOAT_EQ(get(r, GameObject::local_pos[0]), 10.0f);
    EXPECT_FLOAT_EQ(get(r, GameObject::local_pos[1]), -13.0f);
    EXPECT_EQ(get(r, GameObject::attach_mode), GameObject::kAttachRotate);
}

}  // namespace
}  // namespace objects_test
