// The collectible piece at its link address and elsewhere: its throw by
// launch index, the bounce, growing and glinting, the hop and shrink that
// take over only at a landing, and the shared count of a burst of five.
#include <bit>
#include <tuple>

#include "game/records/collectible_piece.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_list.h"
#include "game/records/probes.h"
#include "game/records/shared_states.h"
#include "game/records/sound_args.h"
#include "game/records/step_block.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::BonusSpawnRecord;
using game::CollectiblePieceOverlay;
using game::CollectiblePieceWork;
using game::GameGlobals;
using game::GameObject;
using game::ObjGfx;
using game::ObjList;
using game::ObjProbeSet;
using game::ObjStepBlock;
using game::ProbeHeader;
using game::SoundArgs;
using zadove::test::FakeFunction;

// Checks one piece's routines by themselves on hand-built records, with fakes for the sound,
// effect, glint and reward calls. init() writes a launch index and runs the init routine; frame()
// then calls whichever state routine the piece holds, so a test sees a new state once it is
// installed. The hop and the shrink are first asked for in mode and installed at a landing, which
// fall_onto_ground() stages. The count of collected pieces lies in the overlay's own data, outside
// the piece, and entry() clears it.
constexpr uint32_t kRom = 0xC24270;
constexpr uint32_t kLink = 0x804C4F40;
constexpr uint32_t kPiece = 0x80300000, kPieceGfx = 0x80300400, kProbes = 0x80300500, kHeader = 0x80300600;
constexpr uint32_t kPlayer = 0x80301000;
constexpr uint32_t kRegistry = 0x80310000, kSlots = 0x80310100;
// The addresses from 0x807E0000 up hold fake routines. The piece reaches them through pointers
// that SetUp plants in the pose entry, the service registry and the reward record, not by name.
constexpr uint32_t kEntry = 0x80302000, kPoses = 0x80302100, kEntryStart = 0x807E0000;
constexpr uint32_t kEffect = 0x807E0100, kGlint = 0x807E0200, kReward = 0x807E0300, kRewardRecord = 0x80303000;

// The parameter is the load address; the overlay's tables are written relative to it before a test
// runs.
class CollectiblePieceTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    uint32_t base = 0;
    FakeFunction* effect = nullptr;
    FakeFunction* glint = nullptr;
    FakeFunction* reward = nullptr;
    FakeFunction* sound = nullptr;
    FakeFunction* release = nullptr;
    // One log in order of time: a sound goes in as its id and param, the reward call as (0, -1),
    // so a test can check which came first.
    std::vector<std::pair<uint32_t, int32_t>> sounds;  // id, SoundArgs param

    void SetUp() override {
        base = GetParam();
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base));
        // The index is the mode number; in another order frame() would run the wrong state.
        const uint32_t routines[4] = {
            game::address_of<collectible_piece_state_grow>(), game::address_of<collectible_piece_state_hop>(),
            game::address_of<collectible_piece_state_shrink>(), game::address_of<collectible_piece_state_puff>()};
        for (uint32_t m = 0; m < 4; m++)
            wr<uint32_t>(rdram(), base + CollectiblePieceOverlay::kStateTable + 4 * m, routines[m]);
        // Each index gets its own factors, speed 1 to 5 and launch 0 to 8 in twos, so the result
        // shows which entry was read.
        for (uint32_t i = 0; i < 5; i++) {
            wr<float>(rdram(), base + CollectiblePieceOverlay::kSpeedFactors + 4 * i, 1.0f + static_cast<float>(i));
            wr<float>(rdram(), base + CollectiblePieceOverlay::kLaunchFactors + 4 * i, 2.0f * static_cast<float>(i));
        }
        // Direction d: facing d, target x speed 1 - 2d, step 0.5 on both
        // axes, target y 4.
        for (uint32_t d = 0; d < 2; d++) {
            // A descriptor is 44 bytes long. The x targets have opposite signs, so the sign of the
            // result shows which direction was picked.
            const uint32_t m = base + CollectiblePieceOverlay::kMotions + 44 * d;
            wr<uint32_t>(rdram(), m + 4, d);
            wr<float>(rdram(), m + 8, d == 0 ? 1.0f : -1.0f);
            wr<float>(rdram(), m + 12, 4.0f);
            wr<float>(rdram(), m + 20, 0.5f);
            wr<float>(rdram(), m + 24, 0.5f);
        }
        wr<uint32_t>(rdram(), base + CollectiblePieceOverlay::kPoseEntries, kEntry);
        // Three steps showing 30, 31 and 32, numbers that a frame_id left at 0 cannot match.
        wr<uint32_t>(rdram(), kEntry, 3);      // steps
        wr<uint32_t>(rdram(), kEntry + 4, 1);  // frames per step
        wr<uint32_t>(rdram(), kEntry + 8, kEntryStart);
        wr<uint32_t>(rdram(), kEntry + 12, kPoses);
        for (uint16_t i = 0; i < 3; i++) wr<uint16_t>(rdram(), kPoses + 2u * i, static_cast<uint16_t>(30 + i));
        // All quarters and halves, which floats hold exactly. Growth reaches 1.0 on the third
        // frame; shrinking goes through 0.75 and 0.5, and the next value, 0.25, lies under the
        // smallest scale of 0.5.
        wr<float>(rdram(), base + CollectiblePieceOverlay::kInitialScale, 0.25f);
        wr<float>(rdram(), base + CollectiblePieceOverlay::kGrowth, 0.25f);
        wr<float>(rdram(), base + CollectiblePieceOverlay::kGlintSize, 2.0f);
        wr<float>(rdram(), base + CollectiblePieceOverlay::kShrink, 0.25f);
        wr<float>(rdram(), base + CollectiblePieceOverlay::kSmallestScale, 0.5f);
        GameGlobals::service_registry.set(rdram(), GameGlobals::kAddress, kRegistry);
        make<ObjList>(kRegistry).set(ObjList::slots, kSlots).set(ObjList::capacity, 50);
        // The effect and glint services are called through these registry slots, so the fakes'
        // addresses go there.
        wr<uint32_t>(rdram(), kSlots + 4 * CollectiblePieceOverlay::kEffectSlot, kEffect);
        wr<uint32_t>(rdram(), kSlots + 4 * CollectiblePieceOverlay::kGlintSlot, kGlint);
        put(GameGlobals::kAddress, GameGlobals::bonus_spawn, kRewardRecord);
        wr<uint32_t>(rdram(), kRewardRecord + 0xC, kReward);
        // hidden starts at 1 so that init's clearing of it shows. The parent address has no object
        // built behind it; it is only compared with what init saves in the work record.
        make<GameObject>(kPiece)
            .set(GameObject::gfx, kPieceGfx)
            .set(GameObject::probe_set, kProbes)
            .set(GameObject::hidden, 1)
            .set(GameObject::base_scale, {1.0f, 1.0f, 1.0f})
            .set(GameObject::local_pos, {10.0f, 20.0f, 3.0f})
            .set(GameObject::parent, 0x80309000u)
            .set(GameObject::screen_x, 100)
            .set(GameObject::screen_y, 50);
        record<ObjProbeSet>(kProbes).set(ObjProbeSet::header, kHeader);
        make<ProbeHeader>(kHeader);
        make<GameObject>(kPlayer)
            .set(GameObject::kind_code, game::ObjId::kPlayerKind)
            .set(GameObject::world_pos, {10.0f, 0.0f, 0.0f});
        fake(kEntryStart, "entry start");
        effect = &fake(kEffect, "effect service");
        glint = &fake(kGlint, "glint service");
        // Logged among the sounds to fix its place between the fifth count and the completion
        // sound.
        reward = &fake(kReward, "reward").does([this](uint8_t*, zadove_context*) { sounds.emplace_back(0, -1); });
        // The param is copied at the moment of the request, because the requests share one
        // SoundArgs record and a later one can overwrite it.
        sound = &replace<sound_request_effect>("sound").does([this](uint8_t* rdram, zadove_context* ctx) {
            sounds.emplace_back(game::arg_u32(rdram, ctx, 0), get(SoundArgs::kAddress, SoundArgs::param));
        });
        release = &replace<object_release>("release");
        replace<player_find>("player").returns(kPlayer);
        replace<object_join_contact_lists>("category lists");
    }

    void entry() { caller.call_addr(base); }
    // kind_word carries the launch index in, and init replaces it with the piece's life. This
    // helper does not run the overlay's entry, so the counter keeps its value; a test that counts
    // calls entry() first.
    void init(int32_t launch) {
        piece().set(GameObject::kind_word, launch).set(GameObject::work, 0u);
        caller.call(collectible_piece_init, kPiece);
    }
    // Follows state_routine and not mode: the two differ while a change waits for the landing.
    void frame() { caller.call_addr(piece().get(GameObject::state_routine), kPiece); }
    // A bounce needs both: a positive y speed, which is a fall, and the ground bit 0x100 in the
    // contact word. The bounce turns the speed upward, so a test calls this again for the next
    // landing.
    void fall_onto_ground() {
        piece().set(GameObject::velocity, 1, 1.0f);
        record<ObjProbeSet>(kProbes).set(ObjProbeSet::contact, 0x100u);
    }
    zadove::test::Record<GameObject> piece() { return record<GameObject>(kPiece); }
    uint32_t work() { return piece().get(GameObject::work); }
    int32_t count() { return rd<int32_t>(rdram(), base + CollectiblePieceOverlay::kCounter); }
};

TEST_P(CollectiblePieceTest, EntryPublishesAndClearsTheCounter) {
    // Starts at 3 so that a 0 afterwards has to come from the entry.
    wr<int32_t>(rdram(), base + CollectiblePieceOverlay::kCounter, 3);
    EXPECT_EQ(static_cast<uint32_t>(caller.call_addr(base)), game::address_of<collectible_piece_init>());
    EXPECT_EQ(get(GameGlobals::kAddress, GameGlobals::overlay_shared_word), base + CollectiblePieceOverlay::kCounter);
    EXPECT_EQ(count(), 0);
}

TEST_P(CollectiblePieceTest, LaunchIndexPicksTheThrow) {
    // The x target is the direction's ±1 times the speed factor: index 3 gives -1 x 4 = -4. The y
    // speed is -2.5 times the launch factor: index 3 gives -2.5 x 6 = -15. Indices 0 and 2 use
    // direction 0, indices 3 and 4 direction 1.
    for (const auto& [launch, facing, target_x, speed_y] :
         {std::tuple{0, 0, 1.0f, 0.0f}, std::tuple{2, 0, 3.0f, -10.0f}, std::tuple{3, 1, -4.0f, -15.0f},
          std::tuple{4, 1, -5.0f, -20.0f}}) {
        SCOPED_TRACE(launch);
        // An earlier round can leave a facing behind, so each starts from 0.
        piece().set(GameObject::pose, 0);
        init(launch);
        EXPECT_EQ(piece().get(GameObject::pose), facing);
        EXPECT_EQ(piece().get(GameObject::motion_index), facing);
        EXPECT_FLOAT_EQ(piece().get(GameObject::target_velocity, 0), target_x);
        EXPECT_FLOAT_EQ(piece().get(GameObject::velocity, 1), speed_y);
    }
    // The launch index has been used up, and the same field now holds the life in frames.
    EXPECT_EQ(piece().get(GameObject::kind_word), 180);
    EXPECT_FLOAT_EQ(piece().get(GameObject::local_scale, 0), 0.25f);
    EXPECT_EQ(piece().get(GameObject::hidden), 0);
    EXPECT_EQ(piece().get(GameObject::mode), 0);
    EXPECT_EQ(piece().get(GameObject::state_routine), game::address_of<collectible_piece_state_grow>());
    EXPECT_EQ(piece().get(GameObject::message_routine), game::address_of<collectible_piece_message>());
    EXPECT_EQ(record<ProbeHeader>(kHeader).get(ProbeHeader::contact_routine),
              game::address_of<collectible_piece_contact>());
    EXPECT_EQ(record<ObjGfx>(kPieceGfx).get(ObjGfx::frame_flags), base + CollectiblePieceOverlay::kGraphics);
    // Frames to go until the first glint.
    EXPECT_EQ(get(work(), CollectiblePieceWork::glint), 16);
    EXPECT_EQ(get(work(), CollectiblePieceWork::parent), 0x80309000u);
    EXPECT_EQ(piece().get(GameObject::frame_id), 30);
}

// Five pieces of a burst: each plays the count, the fifth then drops the
// reward with the completion sound and the count starts again.
TEST_P(CollectiblePieceTest, FifthPieceDropsTheReward) {
    entry();
    init(0);
    for (int32_t n = 1; n <= 5; n++) {
        // One object plays all five pieces, so its collected mark is cleared for each round while
        // the counter in the overlay goes on from 1 to 5.
        put(work(), CollectiblePieceWork::collected, 0);
        caller.call(collectible_piece_contact, kPiece, kPlayer);
        EXPECT_EQ(piece().get(GameObject::mode), CollectiblePieceOverlay::kRemove);
        // The contact has already marked the piece, so this second collect adds neither a count
        // nor a sound.
        caller.call(collectible_piece_message, kPiece, CollectiblePieceOverlay::kCollectEvent);  // counted once
    }
    // Five counts, the reward and the completion sound make 7 entries.
    ASSERT_EQ(sounds.size(), 7u);
    for (int32_t n = 1; n <= 5; n++) EXPECT_EQ(sounds[n - 1], std::pair(CollectiblePieceOverlay::kCountSound, n));
    EXPECT_EQ(sounds[5].second, -1);  // the reward, after the count of five
    EXPECT_EQ(sounds[6].first, CollectiblePieceOverlay::kRewardSound);
    EXPECT_EQ(get(SoundArgs::kAddress, SoundArgs::level), 2);
    // The reward routine gets the piece's world position by address.
    EXPECT_EQ(reward->last_call().arg(0), GameObject::world_pos.at(kPiece, 0));
    EXPECT_EQ(reward->last_call().arg(1), 0u);
    EXPECT_EQ(get(kRewardRecord, BonusSpawnRecord::kind), CollectiblePieceOverlay::kRewardKind);
    EXPECT_FLOAT_EQ(get(kRewardRecord, BonusSpawnRecord::offset_y), -4.0f);
    EXPECT_EQ(count(), 0);
    EXPECT_EQ(get(GameGlobals::kAddress, GameGlobals::tallies[GameGlobals::kTallyPickups]), 5);

    // Others touch it, other events: nothing.
    put(work(), CollectiblePieceWork::collected, 0);
    record<GameObject>(kPlayer).set(GameObject::kind_code, 0x4002);
    caller.call(collectible_piece_contact, kPiece, kPlayer);
    caller.call(collectible_piece_message, kPiece, 0x65u);
    EXPECT_EQ(sounds.size(), 7u);
    // A count already at five takes no more.
    wr<int32_t>(rdram(), base + CollectiblePieceOverlay::kCounter, 5);
    caller.call(collectible_piece_message, kPiece, CollectiblePieceOverlay::kCollectEvent);
    EXPECT_EQ(sounds.size(), 7u);
}

TEST_P(CollectiblePieceTest, BounceOnlyWhenFallingOntoGround) {
    init(0);
    // Ground contact while rising, as can happen right after a bounce. The speed must be kept, or
    // the piece would bounce again before it had left the ground.
    piece().set(GameObject::velocity, 1, -1.0f);
    record<ObjProbeSet>(kProbes).set(ObjProbeSet::contact, 0x100u);
    caller.call(collectible_piece_ground_bounce, kPiece);
    EXPECT_FLOAT_EQ(piece().get(GameObject::velocity, 1), -1.0f);
    piece().set(GameObject::velocity, 1, 1.0f);
    // 0x10F0 has other contact bits set but not 0x100, so the falling piece does not bounce and no
    // effect is asked for.
    record<ObjProbeSet>(kProbes).set(ObjProbeSet::contact, 0x10F0u);
    caller.call(collectible_piece_ground_bounce, kPiece);
    EXPECT_EQ(effect->call_count(), 0u);
    fall_onto_ground();
    caller.call(collectible_piece_ground_bounce, kPiece);
    EXPECT_FLOAT_EQ(piece().get(GameObject::velocity, 1), -2.5f);
    // This mark is what lets a waiting mode take over; the bounce sets it, and the change of state
    // clears it again.
    EXPECT_EQ(get(work(), CollectiblePieceWork::landed), 1);
    ASSERT_EQ(effect->call_count(), 1u);
    EXPECT_EQ(std::tuple(effect->last_call().arg(0), effect->last_call().arg(1), effect->last_call().arg(2)),
              std::tuple(0x4008u, GameObject::local_pos.at(kPiece, 0), 0u));
    EXPECT_EQ(sounds.back().first, CollectiblePieceOverlay::kBounceSound);
}

// Growing reaches full size on frame 3; the hop takes over only at the
// landing. Airborne it glints every 16 frames.
TEST_P(CollectiblePieceTest, GrowsGlintsAndChangesModeAtTheLanding) {
    init(0);
    // No ground contact is set during these frames, so no landing can come. That is why mode
    // already says hop once growth is done while the grow routine stays installed.
    piece().set(GameObject::velocity, 1, 0.0f);
    for (int i = 0; i < 15; i++) frame();
    EXPECT_FLOAT_EQ(piece().get(GameObject::local_scale, 0), 1.0f);
    EXPECT_EQ(piece().get(GameObject::mode), CollectiblePieceOverlay::kHop);
    EXPECT_EQ(piece().get(GameObject::state_routine), game::address_of<collectible_piece_state_grow>());
    EXPECT_EQ(glint->call_count(), 0u);
    // The countdown from 16 runs out on this sixteenth frame and is then loaded with 16 again.
    frame();
    ASSERT_EQ(glint->call_count(), 1u);
    const uint32_t request = glint->last_call().arg(0);
    // The glint is placed off the piece's position (10, 20, 3) by 12 in y and 1 in z, with a size
    // of 2.0 x the piece's scale of 1.0 on both axes.
    const std::vector<float> expected = {10.0f, 32.0f, 4.0f, 2.0f, 2.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    for (uint32_t i = 0; i < 9; i++) EXPECT_FLOAT_EQ(rd<float>(rdram(), request + 4 * i), expected[i]) << i;
    EXPECT_EQ(get(work(), CollectiblePieceWork::glint), 16);

    record<GameObject>(kPlayer).set(GameObject::world_pos, 0, 5.0f);  // to the left: facing 0
    // Preset to the other facing, so that the 0 after the landing comes from turning toward the
    // player at x = 5, left of the piece at x = 10.
    piece().set(GameObject::pose, 1);
    fall_onto_ground();
    frame();
    EXPECT_EQ(piece().get(GameObject::state_routine), game::address_of<collectible_piece_state_hop>());
    EXPECT_EQ(piece().get(GameObject::pose), 0);
    // Cleared with the change, so the hop does not take this landing for one of its own.
    EXPECT_EQ(get(work(), CollectiblePieceWork::landed), 0);
    EXPECT_EQ(glint->call_count(), 1u);
}

TEST_P(CollectiblePieceTest, HopsItsLifeThenShrinksAway) {
    init(0);
    caller.call(collectible_piece_set_mode, kPiece, CollectiblePieceOverlay::kHop);
    // A life of 1 goes to 0 and then to -1. The shrink is asked for once it drops below zero, so
    // it takes the second frame, and the hop routine still runs until the landing.
    piece().set(GameObject::kind_word, 1).set(GameObject::velocity, 1, 0.0f);
    frame();
    frame();
    EXPECT_EQ(piece().get(GameObject::kind_word), -1);
    EXPECT_EQ(piece().get(GameObject::mode), CollectiblePieceOverlay::kShrinkMode);
    EXPECT_EQ(piece().get(GameObject::state_routine), game::address_of<collectible_piece_state_hop>());
    fall_onto_ground();
    frame();
    EXPECT_EQ(piece().get(GameObject::state_routine), game::address_of<collectible_piece_state_shrink>());
    piece().set(GameObject::local_scale, {1.0f, 1.0f});
    // With the ground contact gone the frames below cannot bounce, so no bounce effect mixes into
    // the count at the end.
    record<ObjProbeSet>(kProbes).set(ObjProbeSet::contact, 0u);
    frame();
    frame();
    EXPECT_FLOAT_EQ(piece().get(GameObject::local_scale, 1), 0.5f);
    frame();  // 0.25 is below the smallest: removal next
    // The value below the smallest is not stored, so the scale stays at 0.5. This change does not
    // wait for a landing: the removal state is installed in the same frame, and the release
    // follows in the next.
    EXPECT_FLOAT_EQ(piece().get(GameObject::local_scale, 1), 0.5f);
    EXPECT_EQ(piece().get(GameObject::state_routine), game::address_of<collectible_piece_state_puff>());
    EXPECT_EQ(release->call_count(), 0u);
    // The landing above already used the effect service, so the test compares the rise and not the
    // total.
    const size_t effects = effect->call_count();
    frame();
    EXPECT_EQ(release->call_count(), 1u);
    EXPECT_EQ(effect->call_count(), effects + 1);
}

// Rising, the steps advance past each frame count and hold at the last;
// falling shows the first pose again.
TEST_P(CollectiblePieceTest, AnimatesOnlyWhileRising) {
    init(0);
    piece().set(GameObject::velocity, 1, -1.0f);
    std::vector<uint16_t> poses;
    for (int i = 0; i < 6; i++) {
        caller.call(collectible_piece_animate_rising, kPiece);
        poses.push_back(piece().get(GameObject::frame_id));
    }
    // With one frame per step a step ends when its count passes 1, so 31 shows for two calls
    // before 32 comes. 32 is the last step and has nothing after it to move to.
    EXPECT_EQ(poses, (std::vector<uint16_t>{30, 31, 31, 32, 32, 32}));
    piece().set(GameObject::velocity, 1, 0.5f);
    // The step is put back to 0 by hand, and the falling call must then show that step's pose, 30.
    record<ObjStepBlock>(GameObject::step_block.at(kPiece)).set(ObjStepBlock::step, 0);
    caller.call(collectible_piece_animate_rising, kPiece);
    EXPECT_EQ(piece().get(GameObject::frame_id), 30);
}

// Repeats the tests away from the link address, so tables, counter and graphics have to be found
// relative to where the overlay was loaded.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, CollectiblePieceTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
