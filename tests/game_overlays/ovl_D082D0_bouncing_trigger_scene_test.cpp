// The bouncing triggers in a scene on the real object core, at their link
// address and elsewhere: two triggers by the player are set off together,
// bounce, make their flyers, drops and marker through the game's creation
// and lists (the burst skipped while no overlay offers it), and at the end
// one hands the player on while the other, finding the shared record
// ended, goes without doing so.
#include "game/records/bouncing_trigger.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/object_kinds.h"
#include "game/records/probes.h"
#include "zadove_test/scene_fixture.h"

#include <algorithm>

namespace {

using game::GameObject;
using zadove::test::SoundRequest;
using Data = game::BouncingTriggerOverlay;

constexpr uint32_t kRom = 0xD082D0, kLink = 0x805DA040;

class BouncingTriggerScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    BouncingTriggerScene() {
        start_scene();
        base = load_overlay(kRom, GetParam());
        const uint32_t routines[5] = {
            game::address_of<bouncing_trigger_state_waiting>(), game::address_of<bouncing_trigger_state_bouncing>(),
            game::address_of<bouncing_trigger_state_settling>(), game::address_of<bouncing_trigger_state_dropping>(),
            game::address_of<bouncing_trigger_state_ending>()};
        const uint32_t motions = scene_memory(game::MotionDescriptor::kSize);
        for (uint32_t s = 0; s < 5; s++) {
            mem().write<uint32_t>(base + Data::kStateTable + Data::kStateRow + 4 * s, routines[s]);
            mem().write<uint32_t>(base + Data::kMotions + 4 * s, motions);
        }
        for (uint32_t i = 0; i < Data::kBounceSteps; i++) {
            const uint32_t step = base + Data::kSteps + game::BounceStep::kSize * i;
            put(step, game::BounceStep::pose_row, static_cast<int32_t>(i % 2));
            put(step, game::BounceStep::frames, 2);
        }
        for (uint32_t r = 0; r < 2; r++) {
            const uint32_t pose = base + Data::kPoseRows + game::BouncePose::kSize * r;
            put(pose, game::BouncePose::lift, static_cast<int32_t>(8 * r));
            put(pose, game::BouncePose::scale_x, 1.0f);
            put(pose, game::BouncePose::scale_y, 1.0f + 0.25f * static_cast<float>(r));
        }
        for (uint16_t kind : {Data::kFastKind, Data::kSlowKind}) add_overlay_kind(kind, kRom);
        for (uint16_t kind : {Data::kDropKind, Data::kFlyerKind, Data::kMarkerKind})
            add_kind_with_init(kind, routine("child").addr());
        // The player waits on the floor in the pose that sets triggers off.
        player_frame = [this](uint32_t p) {
            put(p, GameObject::mode, Data::kPlayerMode);
            put(p, GameObject::sub_state, Data::kPlayerSubState);
            const uint32_t probes = get(p, GameObject::probe_set);
            put(probes, game::ObjProbeSet::contact, get(probes, game::ObjProbeSet::contact) | 0x100u);
        };
    }
    int events(int32_t id) const {
        return static_cast<int>(std::count_if(sounds().begin(), sounds().end(), [id](const SoundRequest& s) {
            return s.kind == SoundRequest::kEvent && s.id == id;
        }));
    }
    uint32_t base = 0;
};

TEST_P(BouncingTriggerScene, TwoTriggersRunTogetherAndOneHandsThePlayerOn) {
    const uint32_t a = place(Data::kFastKind, 90.0f, 150.0f), b = place(Data::kSlowKind, 110.0f, 150.0f);
    step(3);
    ASSERT_TRUE(live(a));
    ASSERT_TRUE(live(b));
    EXPECT_EQ(get(a, GameObject::sub_state), Data::kBouncing);
    EXPECT_EQ(get(b, GameObject::sub_state), Data::kBouncing);
    EXPECT_EQ(events(Data::kTriggerEvent), 2);
    EXPECT_EQ(objects_of_kind(Data::kMarkerKind).size(), 2u);
    const uint32_t shared = get(game::GameGlobals::kAddress, game::GameGlobals::signal_record);
    EXPECT_EQ(shared, base + Data::kShared);
    EXPECT_EQ(get(shared, game::SignalRecord::active), 1);

    // Seven bounces of 28 frames; the fast kind's drops come 20 frames
    // apart, the slow kind's 121, so the slow one is still dropping when
    // the fast one has settled.
    step(7 * 28 + 25);
    EXPECT_EQ(get(a, GameObject::sub_state), Data::kEnding);
    EXPECT_EQ(get(b, GameObject::sub_state), Data::kDropping);
    EXPECT_EQ(objects_of_kind(Data::kFlyerKind).size(), 14u);
    const std::vector<int32_t> shots = one_shots();
    EXPECT_EQ(std::count(shots.begin(), shots.end(), Data::kBounceSound), 2 * 7 + 2);

    // The fast one ends after its 330 frames: the record ends, and the slow
    // one, still dropping, goes at once without handing the player on.
    step(340);
    EXPECT_FALSE(live(a));
    EXPECT_FALSE(live(b));
    EXPECT_EQ(events(Data::kEndEvent), 1);
    EXPECT_EQ(get(shared, game::SignalRecord::active), 0);
    EXPECT_EQ(objects_of_kind(Data::kDropKind).size(), 7u + 4u) << "seven of the fast one's, four of the slow one's";
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, BouncingTriggerScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
