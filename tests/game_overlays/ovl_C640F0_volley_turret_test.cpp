// The volley turret at its link address and elsewhere: three shots a cycle
// from its muzzles while on screen, each bomb aimed at where the player
// will be, the warning before the next volley.
#include <cmath>
#include <limits>

#include "game/records/game_globals.h"
#include "game/records/object_list.h"
#include "game/records/volley_turret.h"
#include "table_kind_overlay_fixture.h"

namespace table_kind_test {
namespace {

using game::GameGlobals;
using game::ObjList;
using T = game::VolleyTurretOverlay;
constexpr uint32_t kRom = 0xC640F0, kLink = 0x80517580;

class VolleyTurretTest : public TableKindOverlayTest {
protected:
    static constexpr uint32_t kRegistry = 0x80330000, kSlots = 0x80330100, kSpawner = 0x807E0100;
    static constexpr uint32_t kPlayer = 0x80340000, kBomb = 0x80350000, kMotions = 0x80360000;

    struct Shot {
        float x, y, z;
        uint32_t turret, fifth;
    };

    void SetUp() override {
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base()));
        make<GameObject>(kObject).set(GameObject::gfx, kGfx);
        for (uint32_t mode = 0; mode < 4; mode++) {
            mem().write<uint32_t>(base() + T::kRoutines + 4 * mode, 0x80405000 + mode);
            mem().write<uint32_t>(base() + T::kMotions + 4 * mode, kMotions + 0x100 * mode);
        }
        // Two muzzle rows (plain, mirrored) and two aim rows (by facing).
        const float muzzles[6] = {10, 20, 30, -10, -20, -30};
        const float aims[6] = {1, 2, 3, -1, -2, -3};
        for (uint32_t i = 0; i < 6; i++) {
            mem().write<float>(base() + T::kMuzzleX + 4 * i, muzzles[i]);
            mem().write<float>(base() + T::kAimX + 4 * i, aims[i]);
        }
        mem().write<float>(base() + T::kMuzzleDepth, 2.0f);
        GameGlobals::service_registry.set(rdram(), GameGlobals::kAddress, kRegistry);
        make<ObjList>(kRegistry).set(ObjList::slots, kSlots).set(ObjList::capacity, 50);
        mem().write<uint32_t>(kSlots + 4 * T::kBombService, kSpawner);
        spawner = &fake(kSpawner, "bomb spawner").does([this](uint8_t* rdram, zadove_context* ctx) {
            shots.push_back({ctx->f12.fl, ctx->f14.fl, zadove_bits_to_float(static_cast<uint32_t>(ctx->r6)),
                             static_cast<uint32_t>(ctx->r7),
                             rd<uint32_t>(rdram, static_cast<uint32_t>(ctx->r29) + 16)});
            ctx->r2 = bomb;
        });
        // The turret at (100, 50, 40), unturned, at scale 1, on screen.
        put(kObject, GameObject::world_pos[0], 100.0f);
        put(kObject, GameObject::world_pos[1], 50.0f);
        put(kObject, GameObject::world_pos[2], 40.0f);
        put(kObject, GameObject::local_scale[0], 1.0f);
        put(kObject, GameObject::local_scale[1], 1.0f);
        put(kObject, GameObject::screen_x, 160);
        replace<angle_sine>("sine").returns_f(0.0f);
        replace<angle_cosine>("cosine").returns_f(1.0f);
        mirror = &replace<object_mirror_flag>("mirrored");
        player = &replace<player_find>("player");
        player->returns(kPlayer);
        make<GameObject>(kPlayer);
        make<GameObject>(kBomb);
        pan = &replace<sound_args_pan>("pan");
        pan->returns(0x1234);
        sound = &replace<sound_request_effect>("sound");
    }
    // One frame of the volley at cycle count `count`.
    void volley_at(int32_t count) {
        put(kObject, GameObject::kind_word, count);
        caller.call(volley_turret_fire_volley, kObject);
    }
    uint32_t bomb = kBomb;
    std::vector<Shot> shots;
    FakeFunction *spawner = nullptr, *mirror = nullptr, *player = nullptr, *pan = nullptr, *sound = nullptr;
};

TEST_P(VolleyTurretTest, InitEntersTheModeItWasMadeInAndNeverMoves) {
    for (uint16_t kind : {0x4140, 0x0000}) {
        mem().write<uint16_t>(0x80170000, kind);
        EXPECT_EQ(call_u32(volley_turret_entry, 0x80170000), game::address_of<volley_turret_init>());
    }
    EXPECT_EQ(game::address_of<volley_turret_init>(), base() + 0x31C);
    // Motion 1 of mode 2 names entry 0, whose start routine runs.
    put(kMotions + 0x200 + MotionDescriptor::kSize, MotionDescriptor::entry_variant, 0);
    FakeFunction& start = fake(kStartRoutine, "entry start");
    put(base() + T::kEntries, ObjStateEntry::start_routine, kStartRoutine);
    put(base() + T::kEntries, ObjStateEntry::frame_ids, 0x80370000u);
    mem().write<uint16_t>(0x80370000, 9);
    put(kObject, GameObject::mode, uint8_t{2});
    put(kObject, GameObject::kind_word, 77);
    put(kObject, GameObject::hidden, uint8_t{1});
    put(kObject, GameObject::motion_routine, 0x80001234u);
    caller.call(volley_turret_init, kObject);
    EXPECT_EQ(get(kObject, GameObject::hidden), 0u);
    EXPECT_EQ(get(kGfx, game::ObjGfx::frame_flags), base() + T::kGfx);
    EXPECT_EQ(get(kObject, GameObject::kind_word), 0);
    EXPECT_EQ(get(kObject, GameObject::mode), 2u);
    EXPECT_EQ(get(kObject, GameObject::state_routine), 0x80405002u);
    EXPECT_EQ(get(kObject, GameObject::motion_index), 1);
    EXPECT_EQ(start.call_count(), 1u);
    EXPECT_EQ(get(kObject, GameObject::frame_id), 9u);
    EXPECT_EQ(get(kObject, GameObject::fullness), 255);
    EXPECT_EQ(get(kObject, GameObject::motion_routine), 0u);
}

TEST_P(VolleyTurretTest, ThreeShotsAndAWarningEveryCycleWhileOnScreen) {
    struct Row {
        int32_t screen_x, count;
        int shot;  // muzzle fired, -1 none
        int32_t next;
        bool warns;
    };
    for (const Row& row :
         {Row{160, 0, 0, 1, false}, Row{160, 16, 1, 17, false}, Row{160, 32, 2, 33, false}, Row{160, 1, -1, 2, false},
          Row{160, 48, -1, 49, false}, Row{160, 469, -1, 470, true}, Row{160, 511, -1, 0, false},
          Row{0, 5, -1, 6, false}, Row{319, 5, -1, 6, false}, Row{320, 0, -1, 0, false}, Row{-1, 16, -1, 16, false}}) {
        shots.clear();
        const size_t sounds = sound->call_count();
        put(kObject, GameObject::screen_x, row.screen_x);
        volley_at(row.count);
        ASSERT_EQ(shots.size(), row.shot < 0 ? 0u : 1u) << row.screen_x << " " << row.count;
        if (row.shot >= 0) {
            EXPECT_EQ(shots[0].x, 100.0f + 10.0f * static_cast<float>(row.shot + 1));
            EXPECT_EQ(shots[0].y, 50.0f + 18.0f);
            EXPECT_EQ(shots[0].z, 42.0f);
            EXPECT_EQ(shots[0].turret, kObject);
            EXPECT_EQ(shots[0].fifth, 0u);
        }
        EXPECT_EQ(get(kObject, GameObject::kind_word), row.next) << row.count;
        EXPECT_EQ(sound->call_count() - sounds, row.warns ? 1u : 0u) << row.count;
    }
    EXPECT_EQ(sound->last_call().arg(0), T::kWarningSound);
    EXPECT_EQ(sound->last_call().arg(1), 0x1234u);
}

TEST_P(VolleyTurretTest, MuzzlesTurnScaleAndSwapSidesWithTheTurret) {
    put(kObject, GameObject::local_scale[0], 2.0f);
    put(kObject, GameObject::local_scale[1], 0.5f);
    mirror->returns(1);
    volley_at(16);
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_EQ(shots[0].x, 100.0f - 40.0f) << "mirrored row, x scale";
    EXPECT_EQ(shots[0].y, 50.0f + 9.0f) << "y scale";
    // A quarter turn: sine 1, cosine 0.
    replace<angle_sine>("sine").returns_f(1.0f);
    replace<angle_cosine>("cosine").returns_f(0.0f);
    mirror->returns(0);
    shots.clear();
    volley_at(0);
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_EQ(shots[0].x, 100.0f + 9.0f);
    EXPECT_EQ(shots[0].y, 50.0f - 20.0f);
}

TEST_P(VolleyTurretTest, EachBombIsAimedAtWhereThePlayerWillBe) {
    // The muzzle at z 42: a player at z 9 is 6 frames away at 5.5 a frame.
    put(kPlayer, GameObject::world_pos[2], 9.0f);
    struct Row {
        float player_x, player_speed;
        int32_t facing;
        float side;
    };
    // Muzzle 0 at x 110; aim = player x + aim offset + speed x 6.
    for (const Row& row : {Row{110.0f, 0.5f, 0, (110.0f + 1.0f + 3.0f - 110.0f) / 6.0f},
                           Row{110.0f, 0.0f, 1, (110.0f - 1.0f - 110.0f) / 6.0f}, Row{500.0f, 0.0f, 0, 3.0f},
                           Row{-500.0f, 0.0f, 0, -3.0f}}) {
        put(kPlayer, GameObject::world_pos[0], row.player_x);
        put(kPlayer, GameObject::velocity[0], row.player_speed);
        put(kPlayer, GameObject::pose, row.facing);
        put(kBomb, GameObject::velocity[0], 99.0f);
        volley_at(0);
        EXPECT_FLOAT_EQ(get(kBomb, GameObject::velocity[0]), row.side) << row.player_x << " " << row.facing;
        EXPECT_EQ(get(kBomb, GameObject::velocity[1]), -6.0f);
        EXPECT_EQ(get(kBomb, GameObject::velocity[2]), -5.5f);
    }
}

TEST_P(VolleyTurretTest, APlayerAtTheMuzzlesDepthGetsALimitedOrStillBomb) {
    put(kPlayer, GameObject::world_pos[2], 42.0f);
    struct Row {
        float player_x, side;
    };
    // No time to get there: off to one side the speed is the limit toward
    // the aim; right in front the bomb does not swerve at all.
    for (const Row& row : {Row{200.0f, 3.0f}, Row{0.0f, -3.0f}, Row{109.0f, 0.0f}}) {
        put(kPlayer, GameObject::world_pos[0], row.player_x);
        volley_at(0);
        const float side = get(kBomb, GameObject::velocity[0]);
        EXPECT_FALSE(std::isnan(side)) << row.player_x;
        EXPECT_EQ(side, row.side) << row.player_x;
    }
}

TEST_P(VolleyTurretTest, NoBombNoPlayerOrNoSpawnerSkipsTheShot) {
    // The spawner gives nothing: the count goes on.
    bomb = 0;
    volley_at(0);
    EXPECT_EQ(shots.size(), 1u);
    EXPECT_EQ(get(kObject, GameObject::kind_word), 1);
    EXPECT_EQ(player->call_count(), 0u);
    // No player: the frame ends before the count moves.
    bomb = kBomb;
    player->returns(0);
    volley_at(16);
    EXPECT_EQ(get(kObject, GameObject::kind_word), 16);
    // The bomb's overlay is not in yet: its slot is empty, nothing fires.
    player->returns(kPlayer);
    for (uint32_t empty : {ObjList::kEmpty, ObjList::kVacated}) {
        mem().write<uint32_t>(kSlots + 4 * T::kBombService, empty);
        shots.clear();
        volley_at(0);
        EXPECT_TRUE(shots.empty());
        EXPECT_EQ(get(kObject, GameObject::kind_word), 1);
    }
}

TEST_P(VolleyTurretTest, TheFiringModesRunTheVolleyAndTheAnimationTheQuietOnesOnlyTheAnimation) {
    FakeFunction& step = fake(0x807F0000, "step routine");
    put(GameObject::step_block.at(kObject), game::ObjStepBlock::routine, 0x807F0000u);
    put(GameObject::step_block.at(kObject), game::ObjStepBlock::chain, base() + T::kEntries);
    put(base() + T::kEntries, ObjStateEntry::frame_ids, 0x80370000u);
    mem().write<uint16_t>(0x80370000, 4);
    caller.call(volley_turret_state_firing, kObject);
    EXPECT_EQ(shots.size(), 1u);
    EXPECT_EQ(step.call_count(), 1u);
    EXPECT_EQ(get(kObject, GameObject::frame_id), 4u);
    caller.call(volley_turret_state_quiet, kObject);
    EXPECT_EQ(shots.size(), 1u);
    EXPECT_EQ(step.call_count(), 2u);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, VolleyTurretTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
}  // namespace table_kind_test
