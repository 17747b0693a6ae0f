// The timed burster in a scene on the real object core, hierarchy, tile
// floor, collision, shared states and sound requests, at its link address
// and elsewhere: made through the service its entry offers and hung on a
// holder, it waits; let go, it falls, bounces on the floor and lands, pulses
// with its looping sound and bursts on its time, gone with its record; one
// the player touches bursts at once.
#include <algorithm>

#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/object_list.h"
#include "game/records/probes.h"
#include "game/records/timed_burster.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using D = game::TimedBursterOverlay;

// Runs the burster for whole frames, where the unit tests call its routines one by one. The
// fixture loads the overlay, fills in the scales and speeds it reads, and registers the burster's
// kind with its probe points and box. A test gets an object from the offered service, puts it in
// the object lists, steps frames and reads state, sounds and record counts. Making an object comes
// before attaching or adding it, and only after that do frames move it.
constexpr uint32_t kRom = 0xDF5640, kLink = 0x806D8EC0;
constexpr uint16_t kHolderKind = 0x4300;

class TimedBursterScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    TimedBursterScene() {
        zadove::test::SceneSetup setup;
        setup.player_x = 600.0f;
        start_scene(setup);
        base = load_overlay(kRom, GetParam());
        // All twelve scales are 1, so the pulse still runs but leaves the size alone.
        for (uint32_t i = 0; i < 12; i++) mem().write<float>(base + D::kScales + 4 * i, 1.0f);
        mem().write<float>(base + D::kFallStep, 0.5f);
        mem().write<float>(base + D::kBounceX, 0.5f);
        mem().write<float>(base + D::kBounceY, -0.5f);
        add_overlay_kind(D::kKind, kRom);
        set_probe_points(D::kKind, {{0, -8, 0}, {0, 8, 0}, {-6, 0, 0}, {6, 0, 0}}, game::ProbeHeader::kFloorStop);
        place_standard_probe_handler();
        set_box(D::kKind, 6, 6);
        add_kind_with_init(kHolderKind, routine("holder").addr());
    }
    // Goes through the registry slot as another object would, so it works only after the overlay's
    // entry has filled that slot. The result is 0 when nothing was made, and callers must check
    // it.
    uint32_t make_burster() {
        const uint32_t slots = get(get(GameGlobals::kAddress, GameGlobals::service_registry), game::ObjList::slots);
        const uint32_t service = mem().read<uint32_t>(slots + 4 * D::kServiceSlot);
        EXPECT_EQ(service, game::address_of<timed_burster_make>()) << "the entry offers the service";
        return static_cast<uint32_t>(caller.call_addr(service));
    }
    bool sound_playing() const {
        const auto playing = table_sounds_playing();
        return std::any_of(playing.begin(), playing.end(),
                           [](const auto& p) { return p.first == static_cast<int32_t>(D::kSoundRow); });
    }
    uint32_t count(int32_t sound) const {
        const std::vector<int32_t> s = one_shots();
        return static_cast<uint32_t>(std::count(s.begin(), s.end(), sound));
    }
    uint32_t base = 0;
};

TEST_P(TimedBursterScene, LetGoItFallsLandsAndBurstsOnItsTime) {
    // Counted before the holder is placed, so the last check needs both the holder and the burster
    // to be gone.
    const int16_t records_before = records_in_use();
    const uint32_t holder = place(kHolderKind, 200.0f, 40.0f);
    step();
    const uint32_t b = make_burster();
    ASSERT_NE(b, 0u);
    caller.call(object_child_attach, holder, b);
    step(3);
    ASSERT_TRUE(live(b));
    EXPECT_EQ(get(b, GameObject::state_routine), game::address_of<timed_burster_state_held>());

    caller.call(object_detach, b);
    int frames = 0;
    // The limit of 300 frames keeps a burster that never lands from hanging the test.
    for (; frames < 300 && get(b, GameObject::sub_state) != D::kGrounded; frames++) step();
    ASSERT_LT(frames, 300) << "it never landed";
    EXPECT_EQ(get(b, GameObject::velocity[0]), 0.0f);
    const float landed = y(b);
    step(10);
    EXPECT_FLOAT_EQ(y(b), landed) << "on the floor";
    EXPECT_TRUE(sound_playing());
    EXPECT_EQ(count(D::kBurstSound), 0u);

    // 10 + 181 = 191 grounded frames, the last count at which it still waits. The 192nd changes it
    // to the burst state, and the three steps below leave room for that change, the burst and the
    // removal.
    step(181);  // 191 grounded frames
    ASSERT_TRUE(live(b));
    EXPECT_EQ(get(b, GameObject::sub_state), D::kGrounded);
    step(3);
    EXPECT_EQ(count(D::kBurstSound), 1u);
    EXPECT_FALSE(live(b));
    EXPECT_FALSE(sound_playing()) << "stopped as it burst";
    caller.call(object_tree_release, holder);
    step(3);
    EXPECT_EQ(records_in_use(), records_before);
}

TEST_P(TimedBursterScene, ThePlayersTouchBurstsItAtOnce) {
    const uint32_t b = make_burster();
    ASSERT_NE(b, 0u);
    // Added without a parent, it finds nobody holding it, so the held state gives way to the fall
    // within two frames.
    caller.call(object_pending_add, b);
    step(2);
    ASSERT_EQ(get(b, GameObject::state_routine), game::address_of<timed_burster_state_fall>()) << "no parent";
    const uint32_t header = get(get(b, GameObject::probe_set), game::ObjProbeSet::header);
    // The routine is taken from the live object's probe header, so the test also shows that set-up
    // hooked it in there.
    const uint32_t touched = get(header, game::ProbeHeader::contact_routine_a);
    const uint32_t side = scene_memory(4);
    mem().write<float>(side, 1.0f);
    caller.call_addr(touched, b, player, side);
    step(3);
    EXPECT_FALSE(live(b));
    EXPECT_EQ(count(D::kBurstSound), 1u);
}

// Each test runs at two addresses, so code or data that kept its link address would show up in the
// second run.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, TimedBursterScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
