// The player's set-up with its reach pair, the shot extension's frames,
// the tip's tile test and contacts, and the facing test of catches.
#include <cmath>

#include "follow_ring_fixture.h"
#include "game/records/handled_objects.h"
#include "game/records/math_constants.h"

namespace follow_ring_test {
namespace {

using game::ReachData;
using game::ReachWork;

// Calls the reach routines one at a time on records written straight into game memory; no scene
// steps here, so a call sees just what the fixture and the test have placed. The carrier's work
// record ties everything together: it names the extension and end objects and holds the extension
// state, which most tests seed before a call and read back after it. The set-up also swaps the
// sine, cosine, sound and placement routines for fakes. The tip tests add a probe header with one
// entry, through which a chosen tile reaches the code under test.
class ReachTest : public FollowRingTest {
protected:
    // Indices for obj(), work() and header() alike. The tests take 2 and up for other objects, so
    // these two must stay apart from those.
    static constexpr uint32_t kExtension = 0, kEnd = 1;
    ReachTest() {
        carrier_is_player();
        put(kWork, ObjWork::extension_object, obj(kExtension));
        put(kWork, ObjWork::extension_end, obj(kEnd));
        put(obj(kExtension), GameObject::parent, kCarrier);
        // The angle arrives in degrees in f12 and the result leaves in f0, as the MIPS calling
        // convention passes a first float argument and a float result.
        replace<angle_sine>().does([](uint8_t*, zadove_context* ctx) {
            ctx->f0.fl = static_cast<float>(std::sin(ctx->f12.fl * M_PI / 180.0));
        });
        replace<angle_cosine>().does([](uint8_t*, zadove_context* ctx) {
            ctx->f0.fl = static_cast<float>(std::cos(ctx->f12.fl * M_PI / 180.0));
        });
        sounds = &replace<sound_request_effect>("sound");
        placed = &replace<reach_segment_place>("segment placement");
    }
    // Reads memory anew on each call. The tests use 0 for at rest, 1 for coming back, 2 for a
    // reach that can still hit something and 3 for hooked.
    uint8_t state() { return get(kWork, ObjWork::extension_state); }
    FakeFunction* placed = nullptr;
    FakeFunction* sounds = nullptr;
};

TEST_F(ReachTest, AShrinkingExtensionStopsAtItsBaseLengthAndRests) {
    const uint32_t x = obj(kExtension);
    put(kWork, ObjWork::extension_state, 1);
    put(x, GameObject::base_scale[0], 1.0f);
    // Half a unit above the base length, close enough that one frame at this speed passes below
    // it; the result of exactly 1.0 is therefore the stop at the base, not where the speed led.
    put(x, GameObject::local_scale[0], 1.5f);
    put(x, GameObject::velocity[0], -2.0f);
    put(x, GameObject::target_velocity[0], -4.0f);
    put(x, GameObject::velocity_step[0], 0.5f);
    caller.call(reach_segment_frame, x);
    EXPECT_LT(get(x, GameObject::velocity[0]), -2.0f) << "toward its target";
    EXPECT_EQ(get(x, GameObject::local_scale[0]), 1.0f);
    EXPECT_EQ(state(), 0) << "below its base length it is back";
    EXPECT_EQ(placed->call_count(), 1u) << "still on the player: placed along the angle";
    // Coming back, the sound plays once.
    EXPECT_EQ(sounds->call_count(), 1u);
    // Only the state is put back; length and speed stay as the first frame left them. The call
    // count is cumulative, so still 1 means this frame asked for no sound.
    put(kWork, ObjWork::extension_state, 1);
    caller.call(reach_segment_frame, x);
    EXPECT_EQ(sounds->call_count(), 1u);
}

TEST_F(ReachTest, AHookedExtensionKeepsItsLengthAndSpeed) {
    const uint32_t x = obj(kExtension);
    put(kWork, ObjWork::extension_state, 3);
    put(x, GameObject::local_scale[0], 3.0f);
    // A speed that would change the length in a moving state, so an unchanged 3.0 shows that state
    // 3 holds it.
    put(x, GameObject::velocity[0], 1.0f);
    caller.call(reach_segment_frame, x);
    EXPECT_EQ(get(x, GameObject::local_scale[0]), 3.0f);
    EXPECT_EQ(get(x, GameObject::velocity[0]), 1.0f);
    EXPECT_EQ(state(), 3);
}

TEST_F(ReachTest, TheSquashIsExactlyOneUpToTheSpeedThreshold) {
    put(ReachData::squash_from, 2.0f);
    put(ReachData::squash_scale, 1.0f);
    record<GameObject>(kCarrier).set(GameObject::local_scale, {2.0f, 3.0f, 1.0f});
    record<GameObject>(obj(kEnd)).set(GameObject::base_scale, {1.0f, 1.0f, 1.0f});
    // The threshold itself counts as no squash, and so does the same speed backward. The end then
    // takes the carrier's scale times its own base scale, 2 x 1 and 3 x 1.
    for (float v : {0.0f, -2.0f, 2.0f}) {
        put(obj(kExtension), GameObject::velocity[0], v);
        caller.call(reach_squash_by_speed, obj(kEnd), kCarrier, kWork);
        EXPECT_EQ(get(obj(kEnd), GameObject::local_scale[0]), 2.0f) << v;
        EXPECT_EQ(get(obj(kEnd), GameObject::local_scale[1]), 3.0f) << v;
    }
    put(obj(kExtension), GameObject::velocity[0], 3.0f);  // r = 0.5: 1 + 1.5 sin 45
    caller.call(reach_squash_by_speed, obj(kEnd), kCarrier, kWork);
    // About 2.06, so the x scale comes to about 4.12. The sine passes through a float, hence the
    // tolerance here and the exact comparison below the threshold.
    const float k = 1.0f + 1.5f * static_cast<float>(std::sin(M_PI / 4));
    EXPECT_NEAR(get(obj(kEnd), GameObject::local_scale[0]), 2.0f * k, 1e-5);
}

TEST_F(ReachTest, CloseObjectsFaceTheCatcherWhateverTheAngle) {
    put(game::MathConstants::half_pi_atan2, 90.0f);
    put(game::MathConstants::minus_half_pi_atan2, -90.0f);
    put(ReachData::half_turn, 180.0f);
    record<GameObject>(obj(2)).set(GameObject::world_pos, {0.0f, 0.0f, 0.0f});
    record<GameObject>(obj(3)).set(GameObject::world_pos, {0.0f, 5.9f, 0.0f});
    put(obj(3), GameObject::pose, 1);
    put(obj(4), GameObject::world_rot[2], -90.0f);  // B lies at 90 degrees from A: 180 off R's direction
    EXPECT_EQ(call_s32(reach_direction_test, obj(2), obj(3), obj(4), 0u), 1) << "5.9 away";
    // B moves along the same line, so the direction stays 90 degrees and only the distance
    // changes. The limit for "close" lies between 5.9 and 20; the test does not pin it further.
    put(obj(3), GameObject::world_pos[1], 20.0f);
    EXPECT_EQ(call_s32(reach_direction_test, obj(2), obj(3), obj(4), 0u), 0) << "180 degrees off";
    put(obj(4), GameObject::world_rot[2], 80.0f);
    EXPECT_EQ(call_s32(reach_direction_test, obj(2), obj(3), obj(4), 0u), 1) << "10 degrees off";
}

TEST_F(ReachTest, EndOffsetsComeFromThePoseRowTheAngleSelects) {
    record<GameObject>(kCarrier).set(GameObject::local_scale, {2.0f, 3.0f, 1.0f});
    // Each row holds its own number, negated for y, so the outputs tell which row was read. The
    // unequal carrier scales, 2 and 3, would show the axes swapped.
    for (uint32_t i = 0; i < 64; i++) {
        put(ReachData::offset_x[i], static_cast<float>(i));
        put(ReachData::offset_y[i], -static_cast<float>(i));
    }
    // From 0 up, the row is base + (angle + 0.5) x gain_up; below 0 it is base + 40 + (angle -
    // 0.5) x gain_down. The product is truncated toward zero, a negative one counts as -1, and the
    // sum wraps at 256.
    const struct {
        uint32_t base;
        float angle, gain_up, gain_down;
        uint32_t row;
    } cases[] = {
        {10, 5.0f, 2.0f, 1.0f, 21},   // (5 + 0.5) x 2 = 11
        {0, 0.0f, 2.0f, 1.0f, 1},     // 0.5 x 2
        {0, -3.0f, 1.0f, -2.0f, 47},  // 40 + (-3.5 x -2)
        {0, -0.25f, 1.0f, 1.0f, 40},  // -0.75 truncates to 0, not negative
        {0, -3.0f, 1.0f, 1.0f, 39},   // -3.5 truncates to -3: counts as -1
        {250, 10.0f, 1.0f, 1.0f, 4},  // 260 modulo 256
    };
    constexpr uint32_t kOut = 0x80230000;
    for (const auto& c : cases) {
        put(ReachData::pose_gain_up, c.gain_up);
        put(ReachData::pose_gain_down, c.gain_down);
        // The angle follows integer arguments, so it travels as raw bits in an integer register.
        caller.call(reach_end_offsets, kOut, kOut + 4, c.base, zadove_float_to_bits(c.angle));
        EXPECT_EQ(mem().read<float>(kOut), 2.0f * static_cast<float>(c.row)) << c.base << " " << c.angle;
        EXPECT_EQ(mem().read<float>(kOut + 4), -3.0f * static_cast<float>(c.row)) << c.base << " " << c.angle;
    }
}

class TipTest : public ReachTest {
protected:
    TipTest() {
        // The tip's probe step reports tile `tile` at the position.
        replace<object_world_position>();
        step = &replace<probe_step_bulk_at>("probe step");
        // Reads the member at the time of the call, so a test picks the tile by assigning it
        // before calling.
        step->does([this](uint8_t*, zadove_context*) { entry_tile(tile); });
        replace<probe_world_x>().returns_f(17.0f);
        put(header(kEnd), ProbeHeader::y_offsets, header(kEnd) + 0x100);
        put(header(kEnd), ProbeHeader::entries, header(kEnd) + 0x200);
        put(header(kEnd), ProbeHeader::count, 1u);
        mem().write<float>(header(kEnd) + 0x100, 3.0f);
        constexpr uint32_t kRows = 0x80303000;
        // All 256 shapes share one table of full rows, so the low byte of a tile code makes no
        // difference and its high byte alone decides whether it blocks.
        for (uint32_t b = 0; b < 256; b++) mem().write<uint32_t>(game::ProbeData::kShapes + 4 * b, kRows);
        for (uint32_t r = 0; r < 16; r++) mem().write<uint16_t>(kRows + 2 * r, 0xFFFF);
    }
    void entry_tile(uint16_t t) { put(header(kEnd) + 0x200, game::ProbeEntry::code, t); }
    uint16_t tile = 0;
    FakeFunction* step = nullptr;
};

TEST_F(TipTest, SolidTilesBlockTheTipButNotTheEmptyOrThePassableKinds) {
    const std::pair<uint16_t, bool> cases[] = {{0x0301, true},  {0x0000, false}, {0xFFFF, false}, {0x3801, false},
                                               {0x3F01, false}, {0x4001, false}, {0x4801, true}};
    for (const auto& [t, blocks] : cases) {
        tile = t;
        // Set anew each round, since a blocking tile leaves 3 behind.
        put(kWork, ObjWork::extension_state, 2);
        caller.call(reach_tip_tile_block, obj(kEnd), kCarrier, kWork);
        EXPECT_EQ(state(), blocks ? 3 : 2) << std::hex << t;
        if (blocks) {
            EXPECT_EQ(get(kWork, ObjWork::extension_hooked_frames), 8);
        }
    }
}

TEST_F(TipTest, ContactsAreIgnoredAtPriorityTwoAndGrabbableObjectsAreCaught) {
    FakeFunction& caught = replace<caught_object_hold>("catch");
    put(obj(kEnd), GameObject::local_pos[0], 50.0f);  // well out of the ignored square
    put(kCarrierProbes, ObjProbeSet::in_medium, 1);   // no facing test
    // Flag 0x40 beside 0x80 is what makes this object grabbable; the later one with 0x80 alone
    // gets its contact routine called instead.
    put(header(5), ProbeHeader::flags, 0xC0);
    put(kWork, ObjWork::shared_state_priority, 2);
    caller.call(reach_tip_contact, obj(kEnd), obj(5), 0x80300000u, 0u);
    EXPECT_EQ(caught.call_count(), 0u);
    put(kWork, ObjWork::shared_state_priority, 1);
    // Starts from 2 so that the 1 expected below can only come from the grab.
    put(kWork, ObjWork::extension_state, 2);
    caller.call(reach_tip_contact, obj(kEnd), obj(5), 0x80300000u, 0u);
    EXPECT_EQ(caught.call_count(), 1u);
    EXPECT_EQ(state(), 1) << "the grab brings the reach back";
    EXPECT_EQ(get(work(kEnd), ReachWork::stretch_x), 1.0f);
    // A class-0x80 touch hands on the reversed vector.
    FakeFunction& touched = fake(0x80704000, "touched");
    put(header(6), ProbeHeader::flags, 0x80);
    put(header(6), ProbeHeader::contact_routine, touched.addr());
    mem().write<float>(0x80300000, 1.0f);
    caller.call(reach_tip_contact, obj(kEnd), obj(6), 0x80300000u, 7u);
    ASSERT_EQ(touched.call_count(), 1u);
    EXPECT_EQ(touched.last_call().arg(1), obj(kEnd));
    // Follows the pointer the routine was given, so the check holds wherever the reversed vector
    // is stored.
    EXPECT_EQ(mem().read<float>(touched.last_call().arg(2)), -1.0f);
    EXPECT_EQ(touched.last_call().arg(3), 7u);
}

TEST_F(ReachTest, SetUpDestroysWhatWasMadeWhenAPartIsMissing) {
    FakeFunction& destroy = replace<object_destroy>("destroy");
    FakeFunction& alloc = replace<object_work_alloc>("work alloc");
    FakeFunction& create = replace<object_create>("create");
    replace<kind_free_instance_number>().returns(3);
    // No work record: the player is destroyed.
    alloc.returns(0);
    caller.call(player_init, kCarrier);
    EXPECT_EQ(destroy.call_count(), 1u);
    EXPECT_EQ(destroy.last_call().arg(0), kCarrier);
    // The end object cannot be made: the extension, then the player.
    alloc.does([this](uint8_t*, zadove_context* ctx) {
        // Picks the record by the object in r4, the first argument, and returns it in r2, so every
        // allocation succeeds this time.
        ctx->r2 = static_cast<uint32_t>(ctx->r4) == kCarrier
                      ? kWork
                      : work(static_cast<uint32_t>(ctx->r4) == obj(kExtension) ? kExtension : kEnd);
    });
    // Without a probe set the end object counts as not made, although the create call returns it.
    put(obj(kEnd), GameObject::probe_set, 0u);
    int made = 0;
    // Relies on the extension being created first; every later call yields the end object.
    create.does([&](uint8_t*, zadove_context* ctx) { ctx->r2 = made++ == 0 ? obj(kExtension) : obj(kEnd); });
    caller.call(player_init, kCarrier);
    // One call from the first half plus two from this one, so the new ones start at index 1.
    ASSERT_EQ(destroy.call_count(), 3u);
    EXPECT_EQ(destroy.calls()[1].arg(0), obj(kExtension));
    EXPECT_EQ(destroy.calls()[2].arg(0), kCarrier);
    EXPECT_EQ(get(kWork, ObjWork::loop_bank), 2) << "the work record had its creation values";
    EXPECT_EQ(get(kWork, ObjWork::unit_factor), 1.0f);
}

}  // namespace
}  // namespace follow_ring_test
