// The bouncing object in a scene on the real object core, creation, lists,
// probes and push-outs, at its link address and elsewhere: a free one made
// through slot 13 falls onto the floor, bounces off it once with its sound,
// out of the contact lists, grows to one and a half and is released off
// screen; a child held by a holding parent stays out of the contact lists;
// a spawn in a mode no caller takes leaves nothing behind.
#include <vector>

#include "game/records/bouncing_object.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/object_kinds.h"
#include "game/records/object_list.h"
#include "game/records/probes.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using game::ObjProbeSet;
using game::ProbeHeader;
using D = game::BouncingObjectOverlay;
using W = game::BouncingObjectWork;

constexpr uint32_t kRom = 0xCE0A80, kLink = 0x805AA2F0;
constexpr int kFloorRow = 10;  // cells: y 160..175
// kFloorTop has to follow kFloorRow: ten rows of 16 units put the top at 160. kFall goes into both
// descriptors as the amount the fall speed gains in a frame.
constexpr float kFloorTop = 160.0f, kFall = 0.5f;

// The load address is the test parameter, so overlay data must be reached as base plus an offset,
// as image_word does. The constructor leaves a running scene with the overlay loaded and its
// tables filled, and a test then needs only spawn and step.
class BouncingObjectScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    BouncingObjectScene() {
        zadove::test::SceneSetup setup;
        setup.player_x = 900.0f;  // out of its way
        setup.floor_row = kFloorRow;
        start_scene(setup);
        base = load_overlay(kRom, GetParam());
        // The image's data: one descriptor a sub-state (falls at 0.5 a frame
        // toward 4), entries without a start routine, the table's routines.
        const uint32_t descriptor = scene_memory(2 * game::MotionDescriptor::kSize);
        // The two descriptors lie back to back, one a facing, with the facing number in the second
        // word. The first word picks a state entry and is not written here; it has to stay 0,
        // because a single entry is allocated below.
        for (uint32_t d = 0; d < 2; d++) {
            mem().write<int32_t>(descriptor + game::MotionDescriptor::kSize * d + 4, static_cast<int32_t>(d));
            mem().write<float>(descriptor + game::MotionDescriptor::kSize * d + 4 * 3, 4.0f);
            mem().write<float>(descriptor + game::MotionDescriptor::kSize * d + 4 * 6, kFall);
        }
        const uint32_t entry = scene_memory(game::ObjStateEntry::kSize);
        const uint32_t routines[] = {game::address_of<bouncing_object_state_contacts_off>(),
                                     game::address_of<bouncing_object_state_contacts_on>(),
                                     game::address_of<bouncing_object_state_flying>(),
                                     game::address_of<bouncing_object_state_bounced>()};
        // Sub-states count from 1 but the array from 0, hence s - 1: sub-state 1 runs the
        // contacts-off routine and sub-state 4 the bounced one. The four share one descriptor pair
        // and one entry, so here they differ by routine alone.
        for (uint32_t s = 1; s <= 4; s++) {
            image_word(D::kMotions + 4 * s, descriptor);
            image_word(D::kEntries + 4 * s, entry);
            image_word(D::kStateRoutines + D::kStateRow * D::kMode + 4 * s, routines[s - 1]);
        }
        mem().write<float>(base + D::kBounceSpeeds, 1.0f);
        mem().write<float>(base + D::kBounceSpeeds + 4, -1.0f);
        mem().write<float>(base + D::kLandingThreshold, 0.5f);
        // From the spawn scale of 0.5, growing by 0.05 a frame reaches 1.5 in about 20 bounced
        // frames. The check at frame 40 relies on that margin.
        mem().write<float>(base + D::kGrowth, 0.05f);
        set_box(D::kKind, 6, 6);
        // The probe sits 8 below the origin, and y grows downward, so the object lands with its
        // own y near 152.
        set_probe_points(D::kKind, {{0, 8, 0}});  // its foot
        add_overlay_kind(D::kKind, kRom);
    }
    void image_word(uint32_t offset, uint32_t value) { mem().write<uint32_t>(base + offset, value); }
    uint32_t service() const {
        const uint32_t registry = get(GameGlobals::kAddress, GameGlobals::service_registry);
        return rd<uint32_t>(rdram(), get(registry, game::ObjList::slots) + 4u * D::kServiceSlot);
    }
    // The block holds x, y and z, then the two scale factors at offset 12, so one allocation
    // serves both pointer arguments. The call goes through the address found in the service slot,
    // which also exercises what the entry put there.
    uint32_t spawn(float at_x, float at_y, uint32_t mode) {
        const uint32_t block = scene_memory(20);
        mem().write<float>(block, at_x);
        mem().write<float>(block + 4, at_y);
        mem().write<float>(block + 8, 1.0f);
        mem().write<float>(block + 12, 0.5f);
        mem().write<float>(block + 16, 0.5f);
        return static_cast<uint32_t>(caller.call_addr(service(), block, block + 12, mode));
    }
    uint32_t header(uint32_t o) const { return get(get(o, GameObject::probe_set), ObjProbeSet::header); }
    // Either list counts as membership. A false answer therefore proves the object is out of both,
    // while a true one proves just one of them.
    bool in_contact_lists(uint32_t o) const {
        return get(header(o), ProbeHeader::in_list[1]) != 0 || get(header(o), ProbeHeader::in_list[3]) != 0;
    }
    uint32_t base = 0;
};

TEST_P(BouncingObjectScene, AFreeOneBouncesOffTheFloorOnceGrowsAndGoesOffScreen) {
    ASSERT_EQ(service(), game::address_of<bouncing_object_spawn>()) << "the entry offered it";
    const int16_t records_before = records_in_use();
    const uint32_t o = spawn(200.0f, 60.0f, D::kSpawnFree);
    ASSERT_NE(o, 0u);
    // A free spawn is only given its first-frame init, so one step has to pass before the
    // sub-state and the contact routine can be checked.
    step();
    ASSERT_TRUE(live(o));
    EXPECT_EQ(get(o, GameObject::sub_state), D::kFlying);
    EXPECT_EQ(get(header(o), ProbeHeader::contact_routine), game::address_of<bouncing_object_contact>());

    int frames = 0;
    // The foot starts at 68 and has 92 to fall. Speeding up from 0.5 to 4 covers 18 in eight
    // frames and the rest goes at 4 a frame, about 27 frames in all, far below the limit of 120.
    for (; frames < 120 && get(o, GameObject::sub_state) == D::kFlying; frames++) step();
    ASSERT_EQ(get(o, GameObject::sub_state), D::kBounced) << "landed within two seconds";
    // The fall is at most 4 a frame, so a tolerance of 5 allows for the contact being noticed up
    // to a frame late.
    EXPECT_NEAR(y(o) + 8.0f, kFloorTop, 5.0f) << "where its foot met the floor";
    // Half of a fall at 4 would be 2, which the minimum rebound raises to 4 upward.
    EXPECT_LE(get(o, GameObject::velocity[1]), -4.0f);
    // Spawned at z 1, the object is moved by -10 in the bounce. The exact value would also expose
    // a second bounce.
    EXPECT_EQ(get(o, GameObject::local_pos[2]), 1.0f - 10.0f);
    EXPECT_FALSE(in_contact_lists(o));
    EXPECT_EQ(one_shots(), (std::vector<int32_t>{static_cast<int32_t>(D::kBounceSound)}));

    float last_angle = get(o, GameObject::local_rot[2]);
    for (frames = 0; frames < 300 && live(o); frames++) {
        const float scale = get(o, GameObject::local_scale[0]);
        step();
        // A released record must not be read, so the loop ends before the checks. The counter then
        // holds the number of frames the object outlived.
        if (!live(o)) break;
        EXPECT_GE(get(o, GameObject::local_scale[0]), scale);
        EXPECT_LE(get(o, GameObject::local_scale[0]), D::kFullScale);
        const float angle = get(o, GameObject::local_rot[2]);
        EXPECT_GE(angle, 0.0f);
        EXPECT_LT(angle, 360.0f);
        EXPECT_NE(angle, last_angle) << "it turns";
        last_angle = angle;
        if (frames == 40) {
            EXPECT_EQ(get(o, GameObject::local_scale[1]), D::kFullScale);
        }
    }
    // Without this the scale check at frame 40 could be skipped unnoticed when the object leaves
    // early.
    EXPECT_GT(frames, 40) << "fully grown while still on screen";
    step(4);
    // The loop can also run out at 300 frames with the object still there, so the release is
    // demanded here.
    EXPECT_FALSE(live(o)) << "released once off screen";
    EXPECT_EQ(one_shots().size(), 1u) << "one bounce";
    EXPECT_EQ(records_in_use(), records_before);
}

TEST_P(BouncingObjectScene, AHeldChildStaysOutOfTheContactListsAndAnotherParentsChildJoinsThem) {
    const uint32_t stand_in = routine("parent frame").addr();
    std::vector<uint32_t> kids;
    for (const uint16_t kind : {uint16_t{0x40B0}, uint16_t{0x4100}}) {
        add_kind_with_init(kind, stand_in);
        const uint32_t parent = place(kind, kind == 0x40B0 ? 100.0f : 300.0f, 40.0f);
        ASSERT_NE(parent, 0u);
        const uint32_t child = spawn(0.0f, 0.0f, D::kSpawnChild);
        ASSERT_NE(child, 0u);
        EXPECT_EQ(get(get(child, GameObject::work), W::early_release), 1u);
        // The attachment has to come before the next step: the contacts-on routine judges by the
        // parent's kind, and a child without a parent would join the lists and fly.
        caller.call(object_child_attach, parent, child);
        kids.push_back(child);
    }
    // Spawned: contacts off; the next frame the free one's contacts-on
    // routine lets it join the lists and fly.
    step(2);
    ASSERT_TRUE(live(kids[1]));
    EXPECT_EQ(get(kids[1], GameObject::sub_state), D::kFlying);
    EXPECT_TRUE(in_contact_lists(kids[1]));
    step(3);
    ASSERT_TRUE(live(kids[0]));
    // Five frames have passed by now. A held child stays in this sub-state, and its routine looks
    // at the parent again each frame.
    EXPECT_EQ(get(kids[0], GameObject::sub_state), D::kContactsOff) << "held";
    EXPECT_FALSE(in_contact_lists(kids[0]));
}

TEST_P(BouncingObjectScene, ASpawnInAnotherModeLeavesNothing) {
    step();
    // The counts are taken before the spawn because a record is made and then destroyed for an
    // unknown mode. Comparing four frames later leaves time for a release that is not immediate.
    const int16_t records_before = records_in_use();
    const uint32_t heap_before = heap_free();
    EXPECT_EQ(spawn(100.0f, 60.0f, 2), 0u);
    step(4);
    EXPECT_EQ(records_in_use(), records_before);
    EXPECT_EQ(heap_free(), heap_before);
    EXPECT_TRUE(objects_of_kind(D::kKind).empty());
}

// The second address differs from the link address, so a pointer left unrelocated in the overlay
// would show up there.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, BouncingObjectScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
