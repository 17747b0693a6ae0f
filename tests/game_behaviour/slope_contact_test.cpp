// Ground slope following and the contact routines of the probe headers.
#include <map>

#include "behaviour_fixture.h"

namespace behaviour_test {
namespace {

using game::GameGlobals;

// Runs the slope and contact routines on records written into emulated memory, with some of the
// routines they call replaced by fakes. The slope tests feed tile values through a faked
// tile_angle_by_code and read back the angle stored in the object. The contact tests pass an
// object, a second object and two vectors, then check which fake was called and how the object
// moved. The addresses here are scratch memory, so each test has to fill what its routine reads
// before the call.
constexpr uint32_t kOther = 0x80380000, kVecA = 0x80381000, kVecB = 0x80381010;

class SlopeTest : public BehaviourFixture {
protected:
    SlopeTest() {
        // The tile handlers' slope values, by tile: tile low byte as the value.
        replace<tile_angle_by_code>("slope value").does([this](uint8_t*, zadove_context* ctx) {
            // The tile code arrives in r4 and the slope goes back in f0. A tile missing from the
            // map counts as flat, 0.0.
            const auto it = values_.find(static_cast<uint16_t>(ctx->r4));
            ctx->f0.fl = it == values_.end() ? 0.0f : it->second;
        });
    }
    // The neighbours sit side by side, left at +0 and right at +4, and x is read through its own
    // pointer. The centre value travels as raw bits in an integer argument.
    float blend(float x, float left, float right, float centre) {
        setf(0x80382000, left);
        setf(0x80382004, right);
        setf(0x80382010, x);
        caller.call(slope_border_blend, 0x80382000, 0x80382010, bits(centre));
        return caller.ctx()->f0.fl;
    }
    std::map<uint16_t, float> values_;
};

TEST_F(SlopeTest, BlendMixesTheNearerNeighbourTowardTheBorder) {
    EXPECT_EQ(blend(40.0f, 10.0f, 20.0f, 4.0f), 4.0f);  // centre of the tile
    // The neighbour's weight is the distance from the tile centre over 16. At x 32 the offset in
    // the tile is 0, so 8/16 * 10 + 8/16 * 4 = 7; at 47 the offset is 15, which gives the right
    // side 7/16.
    EXPECT_EQ(blend(32.0f, 10.0f, 20.0f, 4.0f), 7.0f);  // left border: half and half
    EXPECT_EQ(blend(47.0f, 10.0f, 20.0f, 4.0f), 7.0f / 16.0f * 20.0f + 9.0f / 16.0f * 4.0f);
}

TEST_F(SlopeTest, SlopeAngleFollowsTheFootTileAndItsNeighbours) {
    // Without ground contact: -0.0.
    caller.call(slope_store, kObj);
    // Negative zero compares equal to 0.0, so the sign bit needs its own check beside the
    // equality.
    EXPECT_TRUE(std::signbit(get(kObj, GameObject::ground_angle)));
    EXPECT_EQ(get(kObj, GameObject::ground_angle), 0.0f);
    // On a foot tile of value 6 at the centre of its cell: -6.
    constexpr uint16_t kFoot = 0x0102, kRight = 0x0103;
    values_[kFoot] = 6.0f;
    values_[kRight] = -2.0f;
    set_tile(2, 10, kFoot);
    set_tile(3, 9, kRight);  // above the right neighbour, sloping down: the fallback
    // x 40 is offset 8 in column 2, where a neighbour weighs nothing. The result is therefore the
    // foot tile's 6 alone, negated.
    place(40.0f, 152.0f);
    set_probe(4, kFoot);
    put(kBehaviourWork, ObjWork::contact_probe, 0x200u);
    caller.call(slope_store, kObj);
    EXPECT_EQ(get(kObj, GameObject::ground_angle), -6.0f);
}

TEST_F(SlopeTest, SteepSlopesAreRefusedAndTheModifiersKept) {
    constexpr uint16_t kFoot = 0x0102;
    values_[kFoot] = 95.0f;
    set_tile(2, 10, kFoot);
    set_probe(4, kFoot);
    place(40.0f, 152.0f);
    put(kBehaviourWork, ObjWork::contact_probe, 0x200u);
    // 12 is neither 0 nor -95, so finding it afterwards shows the old angle was left alone rather
    // than cleared or replaced.
    put(kObj, GameObject::ground_angle, 12.0f);
    put(kObj, GameObject::velocity_factor[0], 0.5f);
    // The fake overwrites the factor in the middle of the call. Reading 0.5 afterwards requires
    // the routine to save the factor before the slope lookup and put it back.
    replace<tile_angle_by_code>("slope value with a side effect").does([&](uint8_t*, zadove_context* ctx) {
        put(kObj, GameObject::velocity_factor[0], 9.0f);  // a tile handler changes the modifiers
        ctx->f0.fl = 95.0f;
    });
    caller.call(slope_store_limited, kObj);
    EXPECT_EQ(get(kObj, GameObject::ground_angle), 12.0f);
    EXPECT_EQ(get(kObj, GameObject::velocity_factor[0]), 0.5f);
    EXPECT_EQ(get(kObj, GameObject::velocity[1]), 4.0f);
}

class ContactTest : public BehaviourFixture {
protected:
    ContactTest() {
        vec(kVecA, {0.0f, 0.0f, 0.0f});
        vec(kVecB, {0.0f, 0.0f, 0.0f});
        // Links the second object to a probe header through its probe set; the surface test writes
        // its contact flags into that header.
        put(kOther, GameObject::probe_set, 0x80383000u);
        put(0x80383000u, ObjProbeSet::header, 0x80383100u);
    }
    void vec(uint32_t a, std::vector<float> v) {
        for (uint32_t i = 0; i < 3; i++) setf(a + 4 * i, v[i]);
    }
    void touch(zadove_func_ptr fn) { caller.call(fn, kObj, kOther, kVecA, kVecB); }
};

TEST_F(ContactTest, PushOnlyTheWayTheObjectFaces) {
    FakeFunction& push = replace<shared_state_request_push>("push");
    put(kBehaviourWork, ObjWork::facing_factor, 1.0f);
    place(100.0f, 100.0f);
    vec(kVecA, {0.0f, 0.0f, 0.0f});
    touch(contact_push_facing);
    EXPECT_EQ(push.call_count(), 0u);
    vec(kVecA, {2.0f, 0.0f, 0.0f});
    vec(kVecB, {5.0f, 0.0f, 0.0f});
    touch(contact_push_facing);
    EXPECT_EQ(push.call_count(), 1u);
    // The object moves by 3, the difference between the 5 in the second vector and the 2 in the
    // first.
    EXPECT_EQ(x(), 103.0f);
}

TEST_F(ContactTest, LandingOnAnotherObject) {
    FakeFunction& bounce = replace<shared_state_request_knock_vertical>("bounce");
    FakeFunction& stomp = replace<defeat_squash>("stomp");
    place(100.0f, 100.0f);
    vec(kVecA, {0.0f, 3.0f, 0.0f});
    vec(kVecB, {0.0f, 1.0f, 0.0f});
    put(GameGlobals::kAddress, GameGlobals::form_variant, 1);
    touch(contact_land_on_other);
    EXPECT_EQ(stomp.call_count(), 0u);
    EXPECT_EQ(y(), 96.0f);
    EXPECT_EQ(get(kSet, ObjProbeSet::contact_cooldown), 3);
    ASSERT_EQ(bounce.call_count(), 1u);
    EXPECT_EQ(bounce.last_call().arg(1), bits(-7.0f));
    put(GameGlobals::kAddress, GameGlobals::form_variant, 0);
    // The second touch runs with the cooldown of 3 still stored, so that value does not keep this
    // routine from reaching the stomp.
    touch(contact_land_on_other);
    ASSERT_EQ(stomp.call_count(), 1u);
    EXPECT_EQ(stomp.last_call().arg(0), kOther);
}

TEST_F(ContactTest, SurfaceReactionAtTheExactBorderTakesTheUpperTable) {
    FakeFunction& upper = fake(0x80404000, "from above");
    FakeFunction& lower = fake(0x80404100, "from below");
    // Table entries are 4-byte addresses. The flags 0x0201 select them: the high byte 2 is the
    // index from above, the low byte 1 the index from below.
    mem().write<uint32_t>(game::ContactRoutineData::kSurfaceFromAbove + 4 * 2, upper.addr());
    mem().write<uint32_t>(game::ContactRoutineData::kSurfaceFromBelow + 4 * 1, lower.addr());
    put(0x80383100u, ProbeHeader::contact_flags, uint16_t{0x0201});
    vec(kVecB, {0.0f, 4.0f, 0.0f});
    // The height in the second vector is 4, so half is 2 and -2 lies right on the border; -3
    // further down is the first value past it.
    vec(kVecA, {0.0f, -2.0f, 0.0f});  // exactly -half
    // Both signs of vertical speed must give the same table, so the border case does not hang on
    // the direction of movement.
    for (float vy : {-1.0f, 1.0f}) {
        put(kObj, GameObject::velocity[1], vy);
        touch(contact_player_surface);
    }
    EXPECT_EQ(upper.call_count(), 2u);
    EXPECT_EQ(lower.call_count(), 0u);
    EXPECT_EQ(upper.last_call().f12, 2.0f * -1.0f);
    vec(kVecA, {0.0f, -3.0f, 0.0f});
    touch(contact_player_surface);
    EXPECT_EQ(lower.call_count(), 1u);
}

}  // namespace
}  // namespace behaviour_test
