// The carrier pass and rider placement over a scene of boxes: riders are
// picked up from the surface, move with the carrier and are let go.
#include "game/records/object_kinds.h"
#include "interaction_fixture.h"

namespace interaction_test {
namespace {

// The carrier's surface: top at y 195, from x 70 to 130.
constexpr Box kCarrierBox{100, 200, 0, 30, 5, 10};

class CarrierPassTest : public SceneTest {
protected:
    CarrierPassTest() {
        zadove::test::place_sine_table(mem());
        zadove::test::place_degree_factors(mem());
    }
    uint32_t carrier(uint32_t n = 0, uint32_t attach = function_address<func_800615D0>,
                     uint32_t keep = function_address<func_800611C0>) {
        const uint32_t c = add(n, kCarrierBox, kCarrier);
        const uint32_t h = header(c);
        put(h, ProbeHeader::surface_half[0], kCarrierBox.hx);
        put(h, ProbeHeader::surface_half[1], kCarrierBox.hy);
        put(h, ProbeHeader::surface_half[2], kCarrierBox.hz);
        put(h, ProbeHeader::attach_routine, attach);
        put(h, ProbeHeader::keep_routine, keep);
        return c;
    }
    // A rider of half height 10 whose bottom is `sunk` units below the top.
    uint32_t rider(uint32_t n, float x, float sunk, uint32_t id = 0x40100000u) {
        return add(n, {x, 185.0f + sunk, 0, 5, 10, 5}, kRider, id);
    }
    uint32_t carrier_of(uint32_t o) { return get(probes(o), ObjProbeSet::carrier); }
    void update(uint32_t o) { caller.call(func_80047C38, o); }
};

TEST_F(CarrierPassTest, ARiderSunk15Point9IsAttachedAndOneSunk16IsNot) {
    const uint32_t c = carrier();
    const uint32_t near = rider(1, 100, 15.9f), deep = rider(2, 110, 16.0f), above = rider(3, 90, -0.1f);
    const uint32_t on_top = rider(4, 120, 0.0f);
    carrier_pass();
    EXPECT_EQ(carrier_of(near), c);
    EXPECT_EQ(get(near, GameObject::parent), c);
    EXPECT_EQ(carrier_of(on_top), c) << "resting exactly on the top";
    EXPECT_EQ(carrier_of(deep), 0u);
    EXPECT_EQ(carrier_of(above), 0u);
    EXPECT_EQ(get(c, GameObject::child_count), 2);
    EXPECT_EQ(get(header(near), ProbeHeader::in_list[3]), 0) << "a rider leaves the possible riders";
}

TEST_F(CarrierPassTest, TheCarrierMovesItsRidersAndTheyKeepTheirWorldPositionWhenLetGo) {
    const uint32_t c = carrier();
    const uint32_t r = rider(1, 100, 1.0f);
    carrier_pass();
    ASSERT_EQ(carrier_of(r), c);
    EXPECT_FLOAT_EQ(pos(r, 0), 0.0f);
    EXPECT_FLOAT_EQ(pos(r, 1), -14.0f) << "its offset in the carrier's frame";
    for (int frame = 1; frame <= 3; frame++) {
        for (uint32_t i = 0; i < 2; i++) put(c, GameObject::local_pos[i], pos(c, i) + (i == 0 ? 10.0f : -3.0f));
        update(c);
        update(r);
        carrier_pass();  // the keep routine sees it still on the surface
        ASSERT_EQ(carrier_of(r), c) << frame;
    }
    EXPECT_FLOAT_EQ(get(r, GameObject::world_pos[0]), 130.0f);
    EXPECT_FLOAT_EQ(get(r, GameObject::world_pos[1]), 177.0f);
    caller.call(func_80060FE0, c);
    EXPECT_EQ(get(r, GameObject::parent), 0u);
    EXPECT_EQ(carrier_of(r), 0u);
    EXPECT_FLOAT_EQ(pos(r, 0), 130.0f);
    EXPECT_FLOAT_EQ(pos(r, 1), 177.0f);
}

TEST_F(CarrierPassTest, AnEdgeOverlapOf3KeepsARiderButDoesNotPickOneUp) {
    const uint32_t c = carrier();
    const uint32_t kept = rider(1, 100, 1.0f);
    carrier_pass();
    ASSERT_EQ(carrier_of(kept), c);
    // Both stand 3 units past the surface's right edge.
    put(kept, GameObject::local_pos[0], 33.0f);
    update(kept);
    const uint32_t fresh = rider(2, 133, 1.0f);
    carrier_pass();
    EXPECT_EQ(carrier_of(kept), c);
    EXPECT_EQ(carrier_of(fresh), 0u);
}

TEST_F(CarrierPassTest, RisingRidersAndForbiddingContactsLeave) {
    const uint32_t c = carrier();
    const uint32_t r = rider(1, 100, 1.0f), s = rider(2, 110, 1.0f);
    carrier_pass();
    ASSERT_EQ(get(c, GameObject::child_count), 2);
    put(r, GameObject::velocity[1], -2.0f);
    put(probes(s), ObjProbeSet::contact, ObjProbeSet::kFloorContact);
    carrier_pass();
    EXPECT_EQ(carrier_of(r), 0u);
    EXPECT_EQ(carrier_of(s), 0u);
    EXPECT_EQ(get(c, GameObject::child_count), 0);
}

TEST_F(CarrierPassTest, ACarrierWithTwentyChildrenPicksNobodyUp) {
    const uint32_t c = carrier();
    for (uint32_t n = 0; n < 20; n++) {
        const uint32_t child = kObjects + kStride * (40 + n);
        caller.call(func_80045C44, child);
        caller.call(func_80047F9C, c, child);
    }
    const uint32_t r = rider(1, 100, 1.0f);
    carrier_pass();
    EXPECT_EQ(carrier_of(r), 0u);
}

TEST_F(CarrierPassTest, APlayerWithAForbiddingContactIsNotAttachedButTold) {
    const uint32_t c = carrier(0, function_address<func_800617DC>);
    const uint32_t player = rider(5, 100, 1.0f, 0x40010000u - 5);
    ASSERT_EQ(call_u32(func_8004700C), player);
    put(probes(player), ObjProbeSet::contact, 0x100u);
    carrier_pass();
    EXPECT_EQ(carrier_of(player), 0u);
    EXPECT_EQ(get(get(player, GameObject::work), ObjWork::contact_pending_floor), 0x7);
    put(probes(player), ObjProbeSet::contact, 0u);
    carrier_pass();
    EXPECT_EQ(carrier_of(player), c);
}

TEST_F(CarrierPassTest, ALetGoWithCooldownIsCountedDownAmongThePossibleRiders) {
    const uint32_t c = carrier();
    const uint32_t r = rider(1, 100, 1.0f);
    carrier_pass();
    ASSERT_EQ(carrier_of(r), c);
    const uint32_t link = 0x80300000;
    put(link, ObjLink::a, r);
    put(link, ObjLink::a_probes, probes(r));
    caller.call(func_8006112C, link);
    EXPECT_EQ(get(probes(r), ObjProbeSet::attach_cooldown), 20);
    caller.call(func_8005FB74, r);  // a possible rider again
    caller.call(func_8006237C, lists[3]);
    EXPECT_EQ(get(probes(r), ObjProbeSet::attach_cooldown), 19);
}

TEST_F(CarrierPassTest, VerticalPlacementRestsRidersOnTheSurfaceSunkByTheDepth) {
    const uint32_t c = carrier();
    const uint32_t r = rider(1, 100, 1.0f);
    const uint32_t other = kObjects + kStride * 9;
    caller.call(func_80045C44, other);
    caller.call(func_80047F9C, c, other);
    put(other, GameObject::local_pos[1], 7.0f);
    carrier_pass();
    ASSERT_EQ(carrier_of(r), c);
    caller.call(func_80062684, c, zadove_float_to_bits(0.0f));
    EXPECT_FLOAT_EQ(pos(r, 1), -15.0f) << "bottom on the top: 5 above the centre, half height 10";
    caller.call(func_80062684, c, zadove_float_to_bits(2.0f));
    EXPECT_FLOAT_EQ(pos(r, 1), -13.0f);
    EXPECT_FLOAT_EQ(pos(other, 1), 7.0f) << "a child that does not ride stays";
}

}  // namespace
}  // namespace interaction_test
