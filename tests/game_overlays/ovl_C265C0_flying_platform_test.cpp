// The flying platform and its spawner at their link address and elsewhere:
// the init by kind code, the start toward the player, the flap and its
// sound, the hover, the collision top, category list 1 by the rider, the
// spawner's rhythm and the spawn position's search for a tile.
#include <bit>
#include <tuple>

#include "game/records/camera.h"
#include "game/records/flying_platform.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/probes.h"
#include "game/records/step_block.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::CameraRecord;
using game::FlyingPlatformOverlay;
using game::FlyingPlatformWork;
using game::GameGlobals;
using game::GameObject;
using game::ObjGfx;
using game::ObjProbeSet;
using game::ObjStepBlock;
using game::ProbeHeader;
using zadove::test::FakeFunction;

constexpr uint32_t kRom = 0xC265C0;
constexpr uint32_t kLink = 0x804C9340;
// Fixed places in the game's memory for hand-made records. The platform's work block isn't among
// them, because init allocates it.
constexpr uint32_t kPlatform = 0x80300000, kGfx = 0x80300400, kProbes = 0x80300500, kHeader = 0x80300600;
constexpr uint32_t kPlayer = 0x80301000, kSpawner = 0x80302000, kCamera = 0x80303000, kKindCode = 0x80304000;

class FlyingPlatformTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    uint32_t base = 0;
    FakeFunction* player = nullptr;
    FakeFunction* sound = nullptr;
    FakeFunction* create = nullptr;
    FakeFunction* tile = nullptr;
    FakeFunction* pool = nullptr;
    // At the default no ordinary height has a tile; a test that wants the spawn search to succeed
    // raises this first.
    float tile_from = -1000.0f;  // y at and above which (smaller y) the map has tiles

    // The order matters: the overlay image is loaded first and its tables are filled afterwards,
    // since loading would overwrite them. The fakes then cut the overlay off from the player
    // search, sound, pool, tile map and random numbers, so each result follows from the numbers
    // set here.
    void SetUp() override {
        base = GetParam();
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base));
        wr<float>(rdram(), base + FlyingPlatformOverlay::kDirectionFactors, -1.0f);
        wr<float>(rdram(), base + FlyingPlatformOverlay::kDirectionFactors + 4, 1.0f);
        wr<uint32_t>(rdram(), base + FlyingPlatformOverlay::kDirectionWords, 0);
        wr<uint32_t>(rdram(), base + FlyingPlatformOverlay::kDirectionWords + 4, 1);
        // Poses 0 to 7 want the collision top at -10 and poses 8 to 14 at -4. The entries are 16
        // bits wide, hence the stride of 2.
        for (uint32_t p = 0; p < 15; p++)
            wr<int16_t>(rdram(), base + FlyingPlatformOverlay::kTopHeights + 2 * p,
                        static_cast<int16_t>(p < 8 ? -10 : -4));
        // The heights are -16, -32, -48 and -64. Being all different, they let a test tell from
        // the spawned y which entry was used.
        for (uint32_t i = 0; i < 4; i++)
            wr<float>(rdram(), base + FlyingPlatformOverlay::kSpawnHeights + 4 * i, -16.0f * static_cast<float>(i + 1));
        // The search step is negative because a smaller y is higher up. The sink and rise speeds
        // differ in size as well as sign, so the hover test can tell which one was taken.
        const std::pair<uint32_t, float> values[] = {
            {FlyingPlatformOverlay::kSearchStep, -16.0f}, {FlyingPlatformOverlay::kSpeedStep, 0.25f},
            {FlyingPlatformOverlay::kStartSpeed, 2.0f},   {FlyingPlatformOverlay::kHoverTolerance, 1.0f},
            {FlyingPlatformOverlay::kSinkSpeed, -0.5f},   {FlyingPlatformOverlay::kRiseSpeed, 0.75f},
            {FlyingPlatformOverlay::kTravelSpeed, 3.0f},  {FlyingPlatformOverlay::kSpawnZ, 7.0f}};
        for (const auto& [offset, value] : values) wr<float>(rdram(), base + offset, value);
        put(GameGlobals::kAddress, GameGlobals::camera, kCamera);
        // The edges are at 100 and 420 with the centre at 260, so a spawn position shows which
        // edge was used, and a tile lookup shows whether it was made at an edge or at the centre.
        make<CameraRecord>(kCamera)
            .set(CameraRecord::top_left, 0, 100.0f)
            .set(CameraRecord::top_right, 0, 420.0f)
            .set(CameraRecord::centre, 0, 260.0f);
        // World x is 50 while local x is 0, so the direction test proves that the world position
        // is compared with the player's: against local x, players at 60 and at 50 would both count
        // as being on the right. The platform starts hidden so that init can be seen to show it.
        make<GameObject>(kPlatform)
            .set(GameObject::gfx, kGfx)
            .set(GameObject::probe_set, kProbes)
            .set(GameObject::hidden, 1)
            .set(GameObject::local_pos, {0.0f, 80.0f, 0.0f})
            .set(GameObject::world_pos, {50.0f, 80.0f, 0.0f});
        // The cooldown of 9 is there to be cleared by init, and the box centre's y of -8 to be
        // saved in the work block.
        make<ObjProbeSet>(kProbes).set(ObjProbeSet::header, kHeader).set(ObjProbeSet::contact_cooldown, 9);
        make<ProbeHeader>(kHeader).set(ProbeHeader::box_centre, {int16_t{1}, int16_t{-8}, int16_t{3}});
        make<GameObject>(kPlayer)
            .set(GameObject::kind_code, game::ObjId::kPlayerKind)
            .set(GameObject::world_pos, {60.0f, 200.0f, 0.0f});
        make<GameObject>(kSpawner);
        player = &replace<player_find>("player").returns(kPlayer);
        sound = &replace<sound_request_effect>("sound");
        // Every creation hands back the same record, so tests count the calls to see how many
        // platforms were sent.
        create = &replace<pool_object_create>("pool create").returns(kPlatform);
        // Answers by height alone: a y at or above the tile_from line gives a tile, anything lower
        // gives 0xFFFF, which the search takes as no tile. With tile_from at 120, heights 152 and
        // 136 have none and 120 has one.
        tile = &replace<tile_map_read_point>("tile at").does([this](uint8_t*, zadove_context* ctx) {
            game::ret(ctx, game::arg_f(ctx, 1) <= tile_from ? 0x0100u : 0xFFFFu);
        });
        pool = &replace<pool_init>("pool set-up");
        replace<carrier_riders_place_on_surface>("place riders");
        replace<random_next>("random").returns(0x12);
    }

    // Calls the overlay's start with a pointer to the kind code and returns the address of the
    // init routine it picks, or 0 for a kind it doesn't serve. The init itself isn't run, but
    // asking for the spawner's kind already sets up the pool.
    uint32_t entry(uint16_t kind) {
        wr<uint16_t>(rdram(), kKindCode, kind);
        return static_cast<uint32_t>(caller.call_addr(base, kKindCode));
    }
    void init() { caller.call_addr(entry(FlyingPlatformOverlay::kPlatformKind), kPlatform); }
    // Runs whatever state routine the record holds, so init() has to come first.
    void frame() { caller.call_addr(platform().get(GameObject::state_routine), kPlatform); }
    zadove::test::Record<GameObject> platform() { return record<GameObject>(kPlatform); }
    // Valid only after an init that got its work block.
    uint32_t work() { return platform().get(GameObject::work); }
    // Replaces the whole contact word; bits from an earlier call don't stay.
    void contact(uint32_t bits) { record<ObjProbeSet>(kProbes).set(ObjProbeSet::contact, bits); }
};

TEST_P(FlyingPlatformTest, EntryByKindCode) {
    EXPECT_EQ(entry(0x4038), game::address_of<flying_platform_init>());
    EXPECT_EQ(pool->call_count(), 0u);
    EXPECT_EQ(entry(0x4705), game::address_of<flying_platform_spawner_init>());
    // The addresses are given relative to base, so the check fails if the overlay passes ones that
    // weren't moved along with it.
    EXPECT_EQ(std::tuple(pool->last_call().arg(0), pool->last_call().arg(1), pool->last_call().arg(2)),
              std::tuple(base + 0x8F0, base + 0x900, 6u));
    // The neighbouring kind code gets no routine, and the call count shows that it doesn't set the
    // pool up a second time.
    EXPECT_EQ(entry(0x4039), 0u);
    EXPECT_EQ(pool->call_count(), 1u);
}

TEST_P(FlyingPlatformTest, InitStartsTowardThePlayersSide) {
    // With the platform at x 50, a player at 60 gives direction 1. A player at exactly 50 is the
    // boundary and counts as the left side, direction 0. The target is the direction's factor
    // times the start speed of 2.
    for (const auto& [player_x, dir, target_x] : {std::tuple{60.0f, 1, 2.0f}, std::tuple{50.0f, 0, -2.0f}}) {
        SCOPED_TRACE(player_x);
        // Work is cleared so that the second round starts like a new object, and the velocity is
        // made nonzero to show that init resets it.
        platform().set(GameObject::work, 0u).set(GameObject::velocity, {5.0f, 5.0f});
        record<GameObject>(kPlayer).set(GameObject::world_pos, 0, player_x);
        init();
        EXPECT_EQ(platform().get(GameObject::pose), dir);
        EXPECT_EQ(platform().get(GameObject::motion_index), dir);
        EXPECT_EQ(platform().get(GameObject::entry_variant), dir);
        EXPECT_FLOAT_EQ(platform().get(GameObject::target_velocity, 0), target_x);
    }
    // From here on the record holds the second round's result. The vertical target is the start
    // speed too, without the direction's sign.
    EXPECT_FLOAT_EQ(platform().get(GameObject::target_velocity, 1), 2.0f);
    EXPECT_EQ(platform().get_all(GameObject::velocity), (std::vector<float>{0.0f, 0.0f, 0.0f}));
    EXPECT_FLOAT_EQ(platform().get(GameObject::velocity_step, 1), 0.25f);
    EXPECT_EQ(platform().get(GameObject::motion_routine), game::address_of<flying_platform_motion>());
    EXPECT_EQ(platform().get(GameObject::state_routine), game::address_of<flying_platform_state_fly>());
    EXPECT_EQ(platform().get(GameObject::mode), 1);
    EXPECT_EQ(platform().get(GameObject::hidden), 0);
    EXPECT_EQ(record<ObjGfx>(kGfx).get(ObjGfx::frame_flags), base + FlyingPlatformOverlay::kGraphics);
    EXPECT_EQ(record<ProbeHeader>(kHeader).get(ProbeHeader::contact_routine),
              game::function_address<removal_routine_empty>);
    EXPECT_EQ(record<ProbeHeader>(kHeader).get(ProbeHeader::honour_lists), 1);
    EXPECT_EQ(record<ObjProbeSet>(kProbes).get(ObjProbeSet::contact_cooldown), 0);
    EXPECT_EQ(get(work(), FlyingPlatformWork::box[1]), -8);
    EXPECT_FLOAT_EQ(get(work(), FlyingPlatformWork::base_height), 80.0f);

    // Without a work block, init must destroy the object and stop. The state routine is zeroed
    // beforehand, so finding it still 0 proves that init didn't go on to start the platform.
    replace<object_work_alloc>("no work").returns(0);
    FakeFunction& destroy = replace<object_destroy>("destroy");
    platform().set(GameObject::work, 0u).set(GameObject::state_routine, 0u);
    init();
    EXPECT_EQ(destroy.last_call().arg(0), kPlatform);
    EXPECT_EQ(platform().get(GameObject::state_routine), 0u);
}

// Poses 0..14 of 4 frames; the flap sound on step 1 of every 30: frames
// 4 and 124 of 240.
TEST_P(FlyingPlatformTest, FlapsAndSoundsEvery30Poses) {
    init();
    std::vector<uint16_t> poses;
    std::vector<int> sounded;
    for (int i = 1; i <= 240; i++) {
        const size_t before = sound->call_count();
        frame();
        // Samples the pose after each step, 16 times in 64 frames, which is one more than a full
        // round of 15 and so shows the wrap from 14 to 0 and on to 1.
        if (i % 4 == 0 && i <= 64) poses.push_back(platform().get(GameObject::frame_id));
        // Step n falls on frame 4n, so steps 1 and 31 sound at frames 4 and 124; step 61 would
        // come at 244, after the loop has ended. The sound's cycle is two rounds of the poses.
        if (sound->call_count() != before) sounded.push_back(i);
    }
    EXPECT_EQ(poses, (std::vector<uint16_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 0, 1}));
    EXPECT_EQ(sounded, (std::vector<int>{4, 124}));
    EXPECT_EQ(sound->last_call().arg(0), 0x4Du);
}

TEST_P(FlyingPlatformTest, HoversAtItsBaseHeight) {
    init();
    // The base height is 80 and the tolerance 1. At 80.5 and at 79, exactly 1 away, the platform
    // snaps to 80 and stops. At 82 and 77 its position and velocity are left alone and only the
    // target velocity changes, leaving the motion to bring the speed there.
    for (const auto& [y, rests, target] : {std::tuple{80.5f, true, 0.0f}, std::tuple{79.0f, true, 0.0f},
                                           std::tuple{82.0f, false, -0.5f}, std::tuple{77.0f, false, 0.75f}}) {
        SCOPED_TRACE(y);
        // Hover writes these fields, so they're set again for each height.
        platform()
            .set(GameObject::local_pos, 1, y)
            .set(GameObject::velocity, 1, 1.0f)
            .set(GameObject::velocity_step, 1, 0.25f)
            .set(GameObject::target_velocity, 1, 0.0f);
        caller.call(flying_platform_hover, kPlatform);
        EXPECT_FLOAT_EQ(platform().get(GameObject::local_pos, 1), rests ? 80.0f : y);
        EXPECT_FLOAT_EQ(platform().get(GameObject::velocity, 1), rests ? 0.0f : 1.0f);
        EXPECT_FLOAT_EQ(platform().get(GameObject::target_velocity, 1), target);
    }
    // Standing on something: stopped there, its base height from then on.
    contact(0x2000);
    // Local y is still 77 from the last case above, so a new base height of 64 can only have come
    // from the world position.
    platform().set(GameObject::world_pos, 1, 64.0f).set(GameObject::velocity, 1, 1.0f);
    caller.call(flying_platform_hover, kPlatform);
    EXPECT_FLOAT_EQ(platform().get(GameObject::velocity, 1), 0.0f);
    EXPECT_FLOAT_EQ(platform().get(GameObject::velocity_step, 1), 0.0f);
    EXPECT_FLOAT_EQ(get(work(), FlyingPlatformWork::base_height), 64.0f);
}

TEST_P(FlyingPlatformTest, CollisionTopFollowsThePoseOneStepAFrame) {
    init();
    std::vector<int16_t> tops;
    // Pose 9 wants -4 and the box starts at -8, so four calls bring it there and the last two must
    // leave it in place.
    platform().set(GameObject::frame_id, 9);  // target -4 from -8
    for (int i = 0; i < 6; i++) {
        caller.call(flying_platform_flap_top, kPlatform);
        tops.push_back(record<ProbeHeader>(kHeader).get(ProbeHeader::box_centre, 1));
        // The box and the surface have to move together, or a rider would stand at a height other
        // than the one that is collided with.
        EXPECT_EQ(record<ProbeHeader>(kHeader).get(ProbeHeader::surface_centre, 1), tops.back());
    }
    EXPECT_EQ(tops, (std::vector<int16_t>{-7, -6, -5, -4, -4, -4}));
    EXPECT_EQ(get(work(), FlyingPlatformWork::box[1]), -4);  // taken before the step
    // Pose 0 wants -10, so the top now moves the other way, again by 1 and not in one jump.
    platform().set(GameObject::frame_id, 0);
    caller.call(flying_platform_flap_top, kPlatform);
    EXPECT_EQ(record<ProbeHeader>(kHeader).get(ProbeHeader::box_centre, 1), -5);
}

TEST_P(FlyingPlatformTest, RiddenItLeavesCategoryListOne) {
    init();
    // The fakes keep the in_list entry up to date, since the motion decides by it whether there is
    // anything to change; without that, a second call would leave or join again.
    FakeFunction& leave = replace<object_leave_targets>("leave list 1").does([](uint8_t* rdram, zadove_context*) {
        ProbeHeader::in_list.set(rdram, kHeader, 1, 0);
    });
    FakeFunction& join = replace<object_join_targets>("join list 1").does([](uint8_t* rdram, zadove_context*) {
        ProbeHeader::in_list.set(rdram, kHeader, 1, 1);
    });
    replace<object_motion_default>("motion");
    const auto motion = [&] { caller.call_addr(platform().get(GameObject::motion_routine), kPlatform); };
    record<ProbeHeader>(kHeader).set(ProbeHeader::in_list, 1, 1);
    motion();
    EXPECT_EQ(join.call_count() + leave.call_count(), 0u);
    // The player sits in slot 2 behind another entry, so looking at one slot alone wouldn't find
    // the rider.
    platform().set(GameObject::children, 1, 1u).set(GameObject::children, 2, kPlayer).set(GameObject::child_count, 2);
    // Run twice with the same riders, the motion may act only once, on the change.
    motion();
    motion();
    EXPECT_EQ(leave.call_count(), 1u);
    EXPECT_EQ(record<ProbeHeader>(kHeader).get(ProbeHeader::honour_lists), 0);
    // The player is gone but slot 1 is still filled and the child count is 1: a child other than
    // the player doesn't keep the platform out of the list.
    platform().set(GameObject::children, 2, 0u).set(GameObject::child_count, 1);
    motion();
    motion();
    EXPECT_EQ(join.call_count(), 1u);
    EXPECT_EQ(record<ProbeHeader>(kHeader).get(ProbeHeader::honour_lists), 1);
}

TEST_P(FlyingPlatformTest, SpawnerSendsOneEvery145Frames) {
    FakeFunction& bind = replace<probe_header_rebind>("bind probes");
    FakeFunction& listed = replace<object_pending_add>("unlisted");
    caller.call_addr(entry(FlyingPlatformOverlay::kSpawnerKind), kSpawner);
    EXPECT_EQ(record<GameObject>(kSpawner).get(GameObject::state_routine),
              game::address_of<flying_platform_spawner_state>());
    // With no player the spawner makes nothing, and this frame doesn't start the wait either: once
    // there is a player, the very next frame sends a platform.
    player->returns(0);
    const auto spawner_frame = [&] {
        caller.call_addr(record<GameObject>(kSpawner).get(GameObject::state_routine), kSpawner);
    };
    spawner_frame();
    EXPECT_EQ(create->call_count(), 0u);
    EXPECT_EQ(record<GameObject>(kSpawner).get(GameObject::kind_word), 0);
    player->returns(kPlayer);
    tile_from = 120.0f;
    std::vector<int> spawned;
    // 291 is 1 + 2 x 145, so the loop ends on the frame of the third platform.
    for (int i = 1; i <= 291; i++) {
        const size_t before = create->call_count();
        spawner_frame();
        if (create->call_count() != before) spawned.push_back(i);
    }
    EXPECT_EQ(spawned, (std::vector<int>{1, 146, 291}));
    // Random 0x12: bit 4 set, the left edge; height offset 2 of the player's
    // y, raised two steps to the first tile.
    EXPECT_EQ(create->last_call().arg(1), 0x40380200u);
    // The position is passed in integer argument slots as raw float bits, hence the bit casts.
    EXPECT_FLOAT_EQ(std::bit_cast<float>(create->last_call().arg(2)), 100.0f - 48.0f);
    // Starting at 200 - 48 = 152, the search tries 152, 136 and 120, and the tile line at 120
    // accepts the last.
    EXPECT_FLOAT_EQ(std::bit_cast<float>(create->last_call().arg(3)), 200.0f - 48.0f - 32.0f);
    EXPECT_FLOAT_EQ(std::bit_cast<float>(create->last_call().arg(4)), 7.0f);
    EXPECT_EQ(bind.last_call().arg(0), kPlatform);
    EXPECT_EQ(listed.last_call().arg(0), kPlatform);
    // The tile is looked up at the camera's centre x, not at the spawn x of 52 outside the view.
    EXPECT_FLOAT_EQ(tile->last_call().f12, 260.0f);
}

// The search goes up until a tile; with none it gives up and nothing is made.
TEST_P(FlyingPlatformTest, SpawnPositionSearchesUpForATile) {
    replace<probe_header_rebind>("bind probes");
    replace<object_pending_add>("unlisted");
    // Bit 4 is clear for the right edge, and the low bits choose the height of -32. The search
    // then goes 168, 152, 136 and stops at the first one not below 150.
    replace<random_next>("random").returns(0x01);  // the right edge, offset 1
    tile_from = 150.0f;
    caller.call(flying_platform_spawn, kPlayer);
    EXPECT_FLOAT_EQ(std::bit_cast<float>(create->last_call().arg(2)), 420.0f + 48.0f);
    EXPECT_FLOAT_EQ(std::bit_cast<float>(create->last_call().arg(3)), 200.0f - 32.0f - 32.0f);
    // No height within the search's reach has a tile any more, so only its limit can end it.
    tile_from = -1.0e9f;
    const size_t lookups = tile->call_count();
    caller.call(flying_platform_spawn, kPlayer);
    // The one creation is from the first call.
    EXPECT_EQ(create->call_count(), 1u);
    // The starting height is looked up too, which makes one lookup more than the limit's number of
    // steps.
    EXPECT_EQ(tile->call_count() - lookups, static_cast<size_t>(FlyingPlatformOverlay::kSearchLimit + 1));
}

// At the second address, a pointer in the overlay that wasn't adjusted on loading would miss its
// target.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, FlyingPlatformTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
