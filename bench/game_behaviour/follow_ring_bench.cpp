// One frame of the player's handled objects: eight followers walked along
// the trail by their state routines, the hold check with an object in
// hand, and the held object placed for the pose. Beside it, the same
// placement done by a host loop over plain arrays, so the cost of going
// through console memory and the function lookup reads off one run.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>

#include "bench/game_console.h"
#include "game/function.h"
#include "game/records/follow_ring.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/handled_objects.h"
#include "game/records/object_work.h"
#include "game/records/pad.h"
#include "game/records/probes.h"

namespace {

using game::FollowerSlot;
using game::FollowRingData;
using game::GameObject;
using game::ObjWork;

constexpr uint32_t kFollowers = 8;
constexpr uint32_t kPlayer = 0x80200000, kWork = 0x80201000, kTable = 0x80203000, kPad = 0x80203100;
constexpr uint32_t kObjects = 0x80210000, kStride = 0x800;
constexpr uint32_t kPose = 850;

struct Console : bench::GameConsole {
    Console() {
        put(kPlayer, GameObject::work, kWork);
        put(kPlayer, GameObject::mode, 1);
        for (uint32_t i = 0; i < 3; i++) put(kPlayer, GameObject::local_scale[i], 1.0f);
        put(game::GameGlobals::kAddress, game::GameGlobals::pad_state, kPad);
        put(kPad, game::PadState::buttons, uint16_t{0x0001});  // a throw button held: the check stashes on B only
        // Every trail selector plays the line-keeping routine of state 3.
        for (uint32_t i = 0; i < 4; i++) wr<uint32_t>(rdram, FollowRingData::kStateTables + 4 * i, kTable);
        for (uint32_t s = 0; s < 8; s++)
            wr<uint32_t>(rdram, kTable + 4 * s, game::address_of<follower_state_keep_distance>());
        for (uint32_t e = 0; e < 256; e++) {
            const uint32_t t = ObjWork::trail.at(kWork, e);
            put(t, game::TrailEntry::x, static_cast<float>(e));
            put(t, game::TrailEntry::y, 100.0f);
            put(t, game::TrailEntry::marks, uint8_t{0x10});  // a moving trail: the followers hold their distance
        }
        for (uint32_t i = 0; i < kFollowers; i++) {
            const uint32_t o = kObjects + kStride * i, set = o + 0x400, header = o + 0x500;
            put(o, GameObject::kind_code, game::FollowKind::kFollower);
            put(o, GameObject::probe_set, set);
            put(set, game::ObjProbeSet::header, header);
            put(header, game::ProbeHeader::honour_lists, uint8_t{1});
            put(header, game::ProbeHeader::box_half[1], int16_t{8});
            for (uint32_t k = 0; k < 3; k++) put(o, GameObject::base_scale[k], 1.0f);
            const uint32_t s = ObjWork::followers.at(kWork, i);
            put(s, FollowerSlot::object, o);
            put(s, FollowerSlot::state, uint8_t{3});
            put(s, FollowerSlot::delay, static_cast<uint16_t>(15 + 12 * i));
        }
        put(kWork, ObjWork::follower_count, kFollowers);
        // The held object and its placement for the pose.
        held = kObjects + kStride * kFollowers;
        put(held, GameObject::kind_code, game::FollowKind::kHeld);
        put(kWork, ObjWork::held_object, held);
        put(kWork, ObjWork::alternate_flag, uint8_t{1});
        const uint32_t e = game::HoldData::kPlacements + game::HoldData::kPlacementSize * (kPose - 846);
        wr<float>(rdram, e, 6.0f);
        wr<float>(rdram, e + 4, 10.0f);
    }
    template <class T, class V>
    void put(uint32_t a, game::Field<T> field, V v) {
        field.set(rdram, a, v);
    }
    uint32_t held = 0;
};

void BM_PlayerFrameWith8FollowersAndAHeldObject(benchmark::State& state) {
    Console c;
    for (auto _ : state) {
        benchmark::DoNotOptimize(zadove_call(c.rdram, &c.ctx, hold_check, kPlayer));
        zadove_call(c.rdram, &c.ctx, follow_ring_frame, kPlayer);
        zadove_call(c.rdram, &c.ctx, hold_place_for_pose, kPlayer, kWork, kPose);
    }
    state.SetItemsProcessed(state.iterations() * (kFollowers + 1));
}
BENCHMARK(BM_PlayerFrameWith8FollowersAndAHeldObject);

// Baseline: the followers' placement on host arrays, with the same trail
// lookups and arithmetic.
void BM_PlacementOnHostArrays(benchmark::State& state) {
    struct Entry {
        float x, y, z;
        uint8_t marks;
        int16_t angle;
    };
    std::array<Entry, 256> trail{};
    for (uint32_t e = 0; e < 256; e++) trail[e] = {static_cast<float>(e), 100.0f, 0.0f, 0x10, 0};
    std::array<std::array<float, 4>, kFollowers + 1> pos{};
    std::array<uint16_t, kFollowers> delay{};
    for (uint32_t i = 0; i < kFollowers; i++) delay[i] = static_cast<uint16_t>(15 + 12 * i);
    const std::array<float, 6> depth{-1, -2, -3, -4, -5, -6};
    for (auto _ : state) {
        uint16_t want = 15;
        for (uint32_t i = 0; i < kFollowers; i++) {
            uint16_t d = delay[i];
            if (want < d) d = want;
            delay[i] = d;
            const Entry& e = trail[d & 0xFF];
            pos[i] = {e.x, e.y - 8.0f, depth[i % 6] + e.z, static_cast<float>(e.angle)};
            want = static_cast<uint16_t>(d + 12);
        }
        pos[kFollowers] = {6.0f, -10.0f + 0.5f * 24.0f, 0.0f, 0.0f};
        benchmark::DoNotOptimize(pos);
    }
    state.SetItemsProcessed(state.iterations() * (kFollowers + 1));
}
BENCHMARK(BM_PlacementOnHostArrays);

}  // namespace
