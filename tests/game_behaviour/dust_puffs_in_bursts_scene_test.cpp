// The ground dust of a player in a scene on the real object core: its
// emitters spend their puffs on every other frame of the game's own frame
// run, around its feet as its turn angle and look direction place them,
// and a player standing still puffs in bursts of three.
#include <cmath>
#include <vector>

#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/move_data.h"
#include "game/records/object_list.h"
#include "game/records/object_work.h"
#include "game/records/probes.h"
#include "player_state_scene.h"

namespace {

using game::DustData;
using game::GameGlobals;
using game::GameObject;
using game::ObjWork;
using zadove::test::FakeFunction;

constexpr uint32_t G = GameGlobals::kAddress;

class DustScene : public player_state_scene::PlayerStateScene {
protected:
    struct Puff {
        int32_t frame;
        float x, y, z;
        uint32_t routine, object;
    };
    DustScene() {
        start_player_scene();
        // The game's data: the offsets of each emitter, the puff routine of
        // each, the height of the feet.
        for (uint32_t e = 0; e < DustData::kEmitters; e++) {
            for (uint32_t k = 0; k < DustData::kOffsets; k++) {
                const uint32_t at = 4 * (DustData::kOffsets * e + k);
                mem().write<float>(DustData::kOffsetsA + at, static_cast<float>(10 * e + k + 1));
                mem().write<float>(DustData::kOffsetsB + at, static_cast<float>(100 * (e + 1) + 10 * k));
            }
            put(DustData::routines[e], routine(std::string("puff ") + static_cast<char>('0' + e)).addr());
        }
        put(DustData::height, 6.0f);
        // The stage's spawn service, which the scene does not have: what it
        // was asked for.
        FakeFunction& spawn = routine("dust spawn").does([this](uint8_t* rdram, zadove_context* ctx) {
            puffs.push_back({get(G, GameGlobals::frame_counter), ctx->f12.fl, ctx->f14.fl,
                             zadove_bits_to_float(game::arg_u32(rdram, ctx, 2)), game::arg_u32(rdram, ctx, 4),
                             game::arg_u32(rdram, ctx, 5)});
        });
        put(game::ServiceRegistry::slots[DustData::kSpawnSlot], spawn.addr());
        // Standing on something, turned a quarter round, looking back.
        put(get(player, GameObject::probe_set), game::ObjProbeSet::in_medium, static_cast<uint8_t>(1));
        put(player, GameObject::local_rot[2], 90.0f);
        put(w, ObjWork::facing_factor_other, -1.0f);
        player_frame = [this](uint32_t p) { caller.call(dust_puffs_emit, p); };
    }
    uint32_t puff_routine(uint32_t e) { return get(DustData::routines[e]); }
    std::vector<Puff> puffs;
};

TEST_F(DustScene, RaisedEmittersSpendAPuffEveryOtherFrameAroundTheFeet) {
    EXPECT_EQ(call_u32(dust_puffs_raise, w, 3u, 0u), 1u);
    EXPECT_EQ(call_u32(dust_puffs_raise, w, 2u, 0u), 0u) << "not above the count";
    EXPECT_EQ(call_u32(dust_puffs_raise, w, 1u, 1u), 1u);
    put(w, ObjWork::dust_idle, 64);
    step(6);
    std::vector<int> per_emitter(3, 0);
    for (const Puff& p : puffs) {
        EXPECT_EQ(p.frame % 2, 0) << "only on even frames";
        EXPECT_EQ(p.object, player);
        for (uint32_t e = 0; e < 3; e++) per_emitter[e] += p.routine == puff_routine(e) ? 1 : 0;
        // Turned a quarter round the lateral offset B runs along x,
        // mirrored by the look direction; A runs along y, not mirrored.
        EXPECT_NEAR(p.z, get(player, GameObject::world_pos[2]) - 6.0f, 1e-4f);
    }
    EXPECT_EQ(per_emitter, (std::vector<int>{3, 1, 0}));
    // The first emitting frame: both emitters with the one random index.
    ASSERT_GE(puffs.size(), 2u);
    const Puff &a = puffs[0], &b = puffs[1];
    ASSERT_EQ(a.frame, b.frame);
    const float k = -(a.x - world_x(player)) / 10.0f - 10.0f;  // B = 100 + 10k, mirrored
    ASSERT_NEAR(k, std::round(k), 1e-3f);
    ASSERT_GE(k, 0.0f);
    ASSERT_LE(k, 7.0f);
    EXPECT_NEAR(a.y - world_y(player), -(k + 1.0f), 1e-3f);
    EXPECT_NEAR(b.x - world_x(player), -(200.0f + 10.0f * k), 1e-3f);
    EXPECT_NEAR(b.y - world_y(player), -(10.0f + k + 1.0f), 1e-3f);
    for (uint32_t e = 0; e < 3; e++) EXPECT_EQ(get(w, ObjWork::dust_counts[e]), 0) << e;
}

TEST_F(DustScene, AStandingPlayerPuffsInBurstsOfThreeAndNotInTheAir) {
    // Emitting frames: the first raises the burst, the next three spend
    // it, then 64 of idle countdown before the next burst.
    step(2 * 80);
    std::vector<int32_t> burst_frames;
    const int32_t first = puffs.empty() ? 0 : puffs.front().frame;
    for (const Puff& p : puffs) {
        EXPECT_EQ(p.routine, puff_routine(2));
        burst_frames.push_back((p.frame - first) / 2);
    }
    EXPECT_EQ(burst_frames, (std::vector<int32_t>{0, 1, 2, 67, 68, 69}));

    // In the air nothing is spent and the countdown waits.
    put(get(player, GameObject::probe_set), game::ObjProbeSet::in_medium, static_cast<uint8_t>(0));
    const int32_t idle = get(w, ObjWork::dust_idle);
    const size_t before = puffs.size();
    step(20);
    EXPECT_EQ(puffs.size(), before);
    EXPECT_EQ(get(w, ObjWork::dust_idle), idle);
}

}  // namespace
