// The carrier pass, riding links and rider placement.
#include "game/records/object_core_routines.h"
#include "game/records/object_work.h"
#include "interaction_fixture.h"

namespace objects_test {
namespace {

class CarrierPassTest : public InteractionTest {
protected:
    static constexpr uint32_t kLink = 0x80260000;
    // A carrier at world (0, 100, 0) whose surface is its box: half size
    // (50, 10, 50) around its position, so its top lies at y = 90.
    uint32_t carrier(int n, uint32_t attach = game::function_address<func_800615D0>,
                     uint32_t keep = game::function_address<func_800611C0>) {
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
        caller.call(func_80047C38, c);
        for (int i = 0; i < 20; i++) {
            const uint32_t child = get(c, GameObject::children[i]);
            if (child != 0) caller.call(func_80047C38, child);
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
        caller.call(func_8005FE48, c);  // out of the next row's pass
        caller.call(func_8005FE48, r);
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
    caller.call(func_8006112C, link);
    EXPECT_EQ(parent(r), 0u);
    EXPECT_EQ(get(probes(r), ObjProbeSet::attach_cooldown), 20);
    caller.call(func_8005FB74, r);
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
    caller.call(func_80060ED0, link);
    EXPECT_EQ(get(link, ObjLink::budget), 2);
    EXPECT_EQ(get(r, GameObject::local_pos[0]), 10.0f);
    EXPECT_EQ(get(r, GameObject::local_pos[1]), -10.0f);
    caller.call(func_80047C38, r);
    EXPECT_EQ(get(r, GameObject::world_pos[0]), 100.0f);
    EXPECT_EQ(get(r, GameObject::world_pos[1]), 50.0f);

    // Of three children only the one that rides is let go.
    const uint32_t other = body(2, {0, 0, 0}, {1, 1, 1}, 0), bare = body(3, {0, 0, 0}, {1, 1, 1}, 0);
    put(bare, GameObject::probe_set, 0);
    caller.call(func_80048114, c, other);
    caller.call(func_80048114, c, bare);
    put(c, GameObject::local_pos[0], 0.0f);
    caller.call(func_80047C38, c);
    caller.call(func_80060FE0, c);
    EXPECT_EQ(parent(r), 0u);
    EXPECT_EQ(parent(other), c);
    EXPECT_EQ(parent(bare), c);
    EXPECT_EQ(get(r, GameObject::local_pos[0]), 10.0f) << "the world position after the carrier moved";
    EXPECT_EQ(get(c, GameObject::child_count), 2);
}

TEST_F(CarrierPassTest, RidersArePlacedOnTheSurface) {
    const uint32_t c = carrier(0);
    const uint32_t r = rider(1, 0, 0);
    carrier_pass();
    ASSERT_EQ(parent(r), c);
    for (float depth : {0.0f, 2.0f}) {
        caller.call(func_80062684, c, zadove_float_to_bits(depth));
        // Box bottom at local y + 5 against the top at -10.
        EXPECT_EQ(get(r, GameObject::local_pos[1]) + 5.0f, -10.0f + depth) << depth;
    }
    // The facing placement uses the rider's half width and facing factor.
    put(InteractionData::facing_factors[0], 2.0f);
    caller.call(func_80062818, c);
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
        caller.call(func_800628E4, c, 0u);
        EXPECT_EQ(get(p, GameObject::local_pos[0]), row.x);
        EXPECT_EQ(get(p, GameObject::local_pos[1]), row.y) << row.x;
        EXPECT_EQ(get(p, GameObject::velocity[1]), row.x == 50 ? 0.0f : 1.0f);
    }
}

TEST_F(CarrierPassTest, TheBinderChoosesRoutinesByClass) {
    constexpr uint32_t kSurface = 0x80250000;
    replace<func_8005BCB8>("surface record").returns(kSurface);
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
    for (const Row& row : {Row{3 << 10, 0x80300003}, Row{0x4000 | (1 << 10), game::function_address<func_800617DC>},
                           Row{0x4000 | (9 << 10), game::function_address<func_800617DC>},
                           Row{0x4000 | (2 << 10), game::function_address<func_80061C78>},
                           Row{0x4000 | (3 << 10), game::function_address<func_80061EFC>},
                           Row{0x4000 | (5 << 10), kUnchanged}, Row{0x4000 | (12 << 10), kUnchanged}}) {
        put(o, GameObject::id_low, row.low);
        put(header(o), ProbeHeader::attach_routine, kUnchanged);
        caller.call(func_80062564, o, probes(o));
        EXPECT_EQ(get(header(o), ProbeHeader::attach_routine), row.attach) << row.low;
        EXPECT_EQ(get(header(o), ProbeHeader::keep_routine), 0x80310000u + ((row.low >> 10) & 0xF)) << row.low;
    }
    EXPECT_EQ(get(header(o), ProbeHeader::surface_record), kSurface);
    EXPECT_EQ(get(header(o), ProbeHeader::surface_half[2]), 6);
}

// The player-only attach routine: a player that may not ride is marked as
// resting on the carrier every frame instead of being attached.
TEST_F(CarrierPassTest, APlayerThatMayNotRideIsMarkedInstead) {
    const uint32_t c = carrier(0, game::function_address<func_800617DC>);
    const uint32_t p = body(game::ObjListSet::kPlayerSlot, {0, 86, 0}, {5, 5, 5}, kRider, 0x40010000);
    ASSERT_EQ(call_u32(func_8004700C), p);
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
    const uint32_t c = carrier(0, game::function_address<func_800619BC>, game::function_address<func_800612B4>);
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
