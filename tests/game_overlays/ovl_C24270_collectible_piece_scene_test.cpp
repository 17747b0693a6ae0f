// The collectible pieces in a scene on the real object core, at their link
// address and elsewhere, with the spinning particle's overlay loaded beside
// them: a burst of five grows to full size glinting through the particle's
// own service; collected, each counts with its sound and the pickups tally,
// and the fifth asks the stage's bonus spawn for the reward.
#include "game/overlay_functions/ovl_C2D640.h"
#include "game/records/collectible_piece.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/object_kinds.h"
#include "game/records/object_pool.h"
#include "game/records/shared_states.h"
#include "game/records/spin_particle.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::BonusSpawnRecord;
using game::GameGlobals;
using game::GameObject;
using game::MotionDescriptor;
using game::ObjPool;
using game::ObjStateEntry;
using zadove::test::FakeFunction;
using D = game::CollectiblePieceOverlay;
using S = game::SpinParticleOverlay;

// Takes a burst of pieces from the throw to the reward on the real object core, with the glint
// particle's overlay loaded beside them. The constructor fills both overlays' tables, registers
// both kinds and hangs a fake reward routine on the game globals, all before a piece is placed.
// Stepping the scene runs init, growth and glinting; the test then sends the collect event through
// the message routine each piece holds. One counter in the overlay's data links the pieces, and
// the tally, the sounds and the bonus record show the outcome.
constexpr uint32_t kRom = 0xC24270, kLink = 0x804C4F40;
// The glint overlay goes 0x60000 bytes above the higher of the piece's two load addresses, to keep
// the two apart in either run.
constexpr uint32_t kGlintRom = 0xC2D640, kGlintAt = 0x80660000;
constexpr uint16_t kKind = 0x4130;
constexpr uint32_t G = GameGlobals::kAddress;

class CollectiblePieceScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    CollectiblePieceScene() {
        start_scene();
        base = load_overlay(kRom, GetParam());
        // The place in the table is the mode number, so the order grow, hop, shrink, puff has to
        // be kept.
        const uint32_t states[] = {
            game::address_of<collectible_piece_state_grow>(), game::address_of<collectible_piece_state_hop>(),
            game::address_of<collectible_piece_state_shrink>(), game::address_of<collectible_piece_state_puff>()};
        for (uint32_t m = 0; m < 4; m++) mem().write<uint32_t>(base + D::kStateTable + 4 * m, states[m]);
        for (uint32_t i = 0; i < 5; i++) {
            // The same factors for all five indices give the burst one throw speed, so a single
            // expected value, -0.4 x kLaunchScale, fits every piece.
            mem().write<float>(base + D::kSpeedFactors + 4 * i, 1.0f);
            mem().write<float>(base + D::kLaunchFactors + 4 * i, 0.4f);
        }
        // Both directions: easing toward a fall of 2 by 0.25 a frame.
        for (uint32_t d = 0; d < 2; d++) {
            const uint32_t m = base + D::kMotions + MotionDescriptor::kSize * d;
            mem().write<int32_t>(m + 4 * 1, static_cast<int32_t>(d));  // its facing
            mem().write<float>(m + 4 * 3, 2.0f);                       // target y speed
            mem().write<float>(m + 4 * 6, 0.25f);                      // y speed step
        }
        // Two steps of 3 frames each, showing frames 1 and 2. The start routine is the core's own,
        // so the entry needs all its fields filled.
        const uint32_t poses = scene_memory(4), entry = scene_memory(ObjStateEntry::kSize);
        wr<uint16_t>(rdram(), poses, 1);
        wr<uint16_t>(rdram(), poses + 2, 2);
        mem().write<uint32_t>(entry, 2u);
        put(entry, ObjStateEntry::step_length, 3u);
        put(entry, ObjStateEntry::start_routine, game::address_of<object_steps_start_forward>());
        put(entry, ObjStateEntry::frame_ids, poses);
        mem().write<uint32_t>(base + D::kPoseEntries, entry);
        // From 0.25 by 0.25 a frame, full size comes after three growing frames: 0.5, 0.75, 1.0.
        mem().write<float>(base + D::kInitialScale, 0.25f);
        mem().write<float>(base + D::kGrowth, 0.25f);
        mem().write<float>(base + D::kGlintSize, 0.5f);
        mem().write<float>(base + D::kShrink, 0.1f);
        mem().write<float>(base + D::kSmallestScale, 0.3f);
        add_overlay_kind(kKind, kRom);

        // The glints are real objects of this second overlay, so its state table and its kind are
        // set up too. The kind is the upper half of kId.
        glints = load_overlay(kGlintRom, kGlintAt);
        mem().write<uint32_t>(glints + S::kStateTable, game::address_of<spin_particle_state_live>());
        mem().write<uint32_t>(glints + S::kStateTable + 4, game::address_of<spin_particle_state_gone>());
        add_overlay_kind(S::kId >> 16, kGlintRom);

        // The stage's bonus spawn: its routine is the stage's, not built here.
        bonus = scene_memory(16);
        // The fake counts its calls, which tells on which collected piece the reward came.
        reward = &routine("bonus spawn");
        put(bonus, BonusSpawnRecord::routine, reward->addr());
        put(G, GameGlobals::bonus_spawn, bonus);
    }
    // Requests of another sort with the same id are left out of the count.
    int count_sounds(uint32_t id) const {
        int n = 0;
        for (const zadove::test::SoundRequest& r : sounds())
            if (r.kind == zadove::test::SoundRequest::kOneShot && r.id == static_cast<int32_t>(id)) n++;
        return n;
    }
    uint32_t base = 0, glints = 0, bonus = 0;
    FakeFunction* reward = nullptr;
};

TEST_P(CollectiblePieceScene, ABurstGrowsGlintsAndTheFifthCollectedDropsTheReward) {
    std::vector<uint32_t> pieces;
    for (int32_t launch = 0; launch < D::kBurst; launch++) {
        const uint32_t o = place(kKind, 100.0f + 10.0f * launch, 60.0f);
        // Init reads the launch index during the first step, so it has to be written between
        // placing and stepping.
        put(o, GameObject::kind_word, launch);  // the spawner's launch index
        for (uint32_t i = 0; i < 3; i++) put(o, GameObject::base_scale[i], 1.0f);
        pieces.push_back(o);
    }
    step();
    for (uint32_t o : pieces) {
        ASSERT_TRUE(live(o));
        // The first step only sets a piece up: its scale is still the initial one, and growth
        // starts with the next step.
        EXPECT_EQ(get(o, GameObject::local_scale[0]), 0.25f);
        EXPECT_EQ(get(o, GameObject::velocity[1]), -0.4f * D::kLaunchScale) << "thrown up";
    }
    // The facing comes from the launch index: index 0 gets pose 0 and index kFacingRightFrom gets
    // pose 1.
    EXPECT_EQ(get(pieces[0], GameObject::pose), 0);
    EXPECT_EQ(get(pieces[D::kFacingRightFrom], GameObject::pose), 1) << "the later ones face right";
    step(4);
    EXPECT_EQ(get(pieces[0], GameObject::local_scale[0]), 1.0f) << "grown to its full size";
    EXPECT_GT(get(pieces[0], GameObject::velocity[1]), -0.4f * D::kLaunchScale) << "easing into its fall";

    EXPECT_TRUE(objects_of_kind(S::kId >> 16).empty());
    // With the 4 steps above this makes kGlintFrames growing frames; the first step does not
    // count, as it only ran init.
    step(D::kGlintFrames - 4);  // the sixteenth frame of growing glints
    const std::vector<uint32_t> glinting = objects_of_kind(S::kId >> 16);
    EXPECT_EQ(glinting.size(), static_cast<size_t>(D::kBurst)) << "one glint each, through the particle's service";
    // The size check above does not stop the test when it fails, so an empty list must not be
    // indexed.
    if (!glinting.empty()) {
        EXPECT_EQ(get(glinting[0], GameObject::local_scale[0]), 0.5f) << "half the piece's size";
    }

    // Read beforehand, so that the rise is compared and not the total.
    const int32_t tally = get(G, GameGlobals::tallies[GameGlobals::kTallyPickups]);
    for (int32_t i = 0; i < D::kBurst; i++) {
        caller.call_addr(get(pieces[static_cast<size_t>(i)], GameObject::message_routine),
                         pieces[static_cast<size_t>(i)], D::kCollectEvent);
        // The reward count stays at 0 for the first four pieces and becomes 1 with the last.
        EXPECT_EQ(reward->call_count(), i + 1 == D::kBurst ? 1u : 0u) << i;
    }
    // The last piece has set the counter back to 0, so counting this piece again would show below
    // as a counter of 1 and as one sound too many.
    caller.call_addr(get(pieces[0], GameObject::message_routine), pieces[0], D::kCollectEvent);  // counted once only
    EXPECT_EQ(get(G, GameGlobals::tallies[GameGlobals::kTallyPickups]), tally + D::kBurst);
    EXPECT_EQ(count_sounds(D::kCountSound), D::kBurst);
    EXPECT_EQ(count_sounds(D::kRewardSound), 1);
    EXPECT_EQ(get(bonus, BonusSpawnRecord::kind), D::kRewardKind);
    EXPECT_EQ(mem().read<int32_t>(base + D::kCounter), 0) << "the count starts again";
    EXPECT_EQ(get(G, GameGlobals::overlay_shared_word), base + D::kCounter);

    for (uint32_t o : pieces) caller.call(object_destroy, o);
    // 30 frames let the glints run out by themselves; in_use at 0 then shows that their pool has
    // its slots back.
    step(30);
    EXPECT_TRUE(objects_of_kind(kKind).empty());
    EXPECT_TRUE(objects_of_kind(S::kId >> 16).empty()) << "the glints have faded";
    EXPECT_EQ(get(glints + S::kPool, ObjPool::in_use), 0);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, CollectiblePieceScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
