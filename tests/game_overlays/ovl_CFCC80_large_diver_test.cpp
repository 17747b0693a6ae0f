// The large diving creature at its link address and elsewhere: the entry and
// set-up, the state table, the contact handler's catches, the turn, the
// leash, the height limits, the water test, the random helpers, the effect
// emitter, the shooter's bursts, the hold and the gulp.
#include <bit>
#include <cmath>
#include <utility>
#include <vector>

#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/graphics_context.h"
#include "game/records/large_diver.h"
#include "game/records/meshes.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kind_desc.h"
#include "game/records/object_list.h"
#include "game/records/probes.h"
#include "game/records/rumble.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using game::LargeDiverWork;
using game::ObjGfx;
using game::ObjList;
using game::ObjProbeSet;
using game::ProbeHeader;
using game::Rumble;
using zadove::test::FakeFunction;
using Data = game::LargeDiverOverlay;
using Work = LargeDiverWork;

constexpr uint32_t kRom = 0xCFCC80, kLink = 0x805C64F0;
// The records lie at fixed addresses with gaps between them. A record that outgrows its gap would
// overwrite its neighbour, such as the graphics record running into the probe set 0x100 bytes
// later.
constexpr uint32_t kObj = 0x80300000, kGfx = 0x80300400, kProbes = 0x80300500, kHeader = 0x80300600;
constexpr uint32_t kWork = 0x80300800, kPlayer = 0x80301000, kHeld = 0x80301400, kChild = 0x80301800;
constexpr uint32_t kShot = 0x80302000;
constexpr uint32_t kRegistry = 0x80350000, kSlots = 0x80350100, kEffectService = 0x807E0000;

class LargeDiverTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    // Each test gets a bare object with its graphics, probe and work records linked by hand and no
    // object core running. Handlers are then called one at a time, so a test writes just the
    // fields its routine reads.
    void SetUp() override {
        base = GetParam();
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base));
        // The sine, degree and arc tangent tables belong to the main program's data and do not
        // come with the overlay, so they are placed separately for the routines that work with
        // angles.
        zadove::test::place_sine_table(mem(), zadove::test::game_data::kSineExactOne);
        zadove::test::place_degree_factors(mem(), zadove::test::game_data::kSineExactOne);
        zadove::test::place_atan_table(mem());
        make<GameObject>(kObj)
            .set(GameObject::gfx, kGfx)
            .set(GameObject::probe_set, kProbes)
            .set(GameObject::work, kWork)
            .set(GameObject::local_scale, {1.0f, 1.0f, 1.0f});
        make<ObjProbeSet>(kProbes).set(ObjProbeSet::header, kHeader);
        make<ProbeHeader>(kHeader);
        // Zeroed work means no catch lock, no turn under way, nothing held and shooting off. Tests
        // lean on these defaults and set only what differs.
        for (uint32_t i = 0; i < Work::kSize; i += 4) mem().write<uint32_t>(kWork + i, 0);
        // 0x4001 is the kind code the contact handler accepts as the player; the contact test
        // swaps in 0x4002 to be refused.
        make<GameObject>(kPlayer).set(GameObject::kind_code, uint16_t{0x4001});
        put(GameGlobals::kAddress, GameGlobals::service_registry, kRegistry);
        put(kRegistry, ObjList::slots, kSlots);
        // All forty slots start empty, so an effect is called only where a test has filled its
        // slot.
        for (uint32_t i = 0; i < 40; i++) mem().write<uint32_t>(kSlots + 4 * i, 0);
        // Every table entry gets its own address, 0x10 apart, so a stored state routine tells
        // exactly which entry it came from. The addresses are compared and never run.
        for (uint32_t i = 0; i < 2 * Data::kStateRow; i++)
            mem().write<uint32_t>(base + Data::kStateTable + 4 * i, 0x80700000 + 0x10 * i);
        player = &replace<player_find>("player").returns(kPlayer);
        sound = &replace<sound_request_effect>("sound");
        replace<sound_args_pan>("pan").returns(0x800F95B0);
    }

    float rdf(uint32_t addr) const { return rd<float>(rdram(), addr); }
    // This is the expected entry for a mode and sub-state. Mode 1, sub-state 5 is entry 19 + 5 =
    // 24, which gives 0x80700180.
    uint32_t state_word(uint32_t mode, uint32_t sub) const {
        return 0x80700000 + 0x10 * (mode * Data::kStateRow + sub);
    }

    uint32_t base = 0;
    FakeFunction *player = nullptr, *sound = nullptr;
};

TEST_P(LargeDiverTest, EntryAndSetUpMakeAPatrollingCreatureAndOnlyItsKindShoots) {
    EXPECT_EQ(call_u32(large_diver_entry, 0x80304000u), game::address_of<large_diver_init>());
    // Each word carries its own offset, so finding 0xA0FC at offset 0xFC of the work record shows
    // that the block was copied in full and in place: four quads of 64 bytes end there.
    for (uint32_t i = 0; i < Data::kDrawBlockSize; i += 4)
        mem().write<uint32_t>(base + Data::kDrawBlock + i, 0xA000 + i);
    mem().write<float>(base + Data::kSpeedStep, 0.125f);
    // The fake both stores the work pointer in the object and returns it, so the set-up finds the
    // record whichever of the two it uses.
    replace<object_work_alloc>("work").does([](uint8_t* rdram, zadove_context* ctx) {
        wr<uint32_t>(rdram, GameObject::work.at(game::arg_u32(rdram, ctx, 0)), kWork);
        ctx->r2 = static_cast<int32_t>(kWork);
    });
    for (const uint16_t kind : {Data::kShooterKind, uint16_t{0x4630}}) {
        // Filling the record with ones first means that a zero found afterwards was written by the
        // set-up and is not left over from the kind before.
        for (uint32_t i = 0; i < Work::kSize; i += 4) mem().write<uint32_t>(kWork + i, 0xFFFFFFFF);
        // The same set-up runs for both kinds. The kind code decides whether shooting is on and
        // which way the creature faces at first, and the remaining checks are the same for both.
        put(kObj, GameObject::kind_code, kind);
        put(kObj, GameObject::pose, 0);
        put(kObj, GameObject::local_pos[0], 1000.0f);
        put(kObj, GameObject::local_pos[1], 250.0f);
        caller.call(large_diver_init, kObj);
        const bool shooter = kind == Data::kShooterKind;
        EXPECT_EQ(get(kWork, Work::shooter), shooter ? 1 : 0) << std::hex << kind;
        EXPECT_EQ(get(kObj, GameObject::pose), shooter ? 1 : 0);
        EXPECT_EQ(get(kGfx, ObjGfx::frame_flags), base + Data::kFacingFlags);
        EXPECT_EQ(get(kObj, GameObject::motion_routine), game::address_of<object_motion_default>());
        EXPECT_EQ(get(kHeader, ProbeHeader::contact_routine), game::address_of<large_diver_contact>());
        EXPECT_EQ(get(kGfx, ObjGfx::draw_b), game::address_of<large_diver_draw>());
        EXPECT_EQ(rd<uint32_t>(rdram(), kWork + Work::kDrawBlock + 0xFC), 0xA0FCu);
        for (uint32_t i = 0; i < 4; i++) EXPECT_EQ(get(kWork, Work::parts[i]), i);
        EXPECT_EQ(get(kWork, Work::burst_pause), 30);
        EXPECT_EQ(get(kWork, Work::shots), 0);
        EXPECT_EQ(get(kWork, Work::catch_lock), 0);
        // The starting height of 250 is kept in pull_y although the creature itself is moved to
        // 362. The contact handler later reuses this field for the player's pull per frame, so the
        // height lasts only until a catch.
        EXPECT_EQ(get(kWork, Work::pull_y), 250.0f);
        EXPECT_EQ(get(kWork, Work::home_x), 1000.0f);
        EXPECT_EQ(get(kWork, Work::shot_reach), 60.0f);
        EXPECT_EQ(get(kWork, Work::mouth_back), -15.0f);
        EXPECT_EQ(get(kWork, Work::shot_side), -30.0f);
        // The speed step comes from the overlay's data, which is why the test writes 0.125 there
        // before calling the set-up.
        EXPECT_EQ(get(kObj, GameObject::velocity_step[0]), 0.125f);
        EXPECT_EQ(get(kObj, GameObject::velocity_step[1]), 0.125f);
        EXPECT_EQ(get(kObj, GameObject::target_velocity[0]), 0.0f);
        EXPECT_EQ(get(kObj, GameObject::local_pos[1]), 362.0f);
        EXPECT_EQ(get(kObj, GameObject::mode), 1);
        EXPECT_EQ(get(kObj, GameObject::sub_state), 1);
        EXPECT_EQ(get(kObj, GameObject::state_routine), state_word(1, 1));
    }
}

TEST_P(LargeDiverTest, WithoutWorkTheCreatureIsDestroyed) {
    // The allocation gives 0 and writes nothing. Since SetUp had linked kWork, the zero checked at
    // the end shows that the failed result replaced the old pointer.
    replace<object_work_alloc>("work").returns(0);
    auto& destroy = replace<object_destroy>("destroy");
    caller.call(large_diver_init, kObj);
    ASSERT_EQ(destroy.call_count(), 1u);
    EXPECT_EQ(destroy.last_call().arg(0), kObj);
    EXPECT_EQ(get(kObj, GameObject::work), 0u);
}

TEST_P(LargeDiverTest, SetModeTakesTheWordOfTheRowOfNineteen) {
    for (const auto& [mode, sub] : std::vector<std::pair<uint32_t, uint32_t>>{{0, 0}, {1, 0}, {1, 5}, {1, 18}}) {
        // The extra 0x100 and 0x200 must be dropped: mode and sub-state are bytes, and an index
        // built from the full argument would land far outside the table. The pair 1 and 18 reaches
        // entry 37, the last one.
        caller.call(large_diver_set_mode, kObj, 0x100u | mode, 0x200u | sub);
        EXPECT_EQ(get(kObj, GameObject::mode), mode);
        EXPECT_EQ(get(kObj, GameObject::sub_state), sub);
        EXPECT_EQ(get(kObj, GameObject::state_routine), state_word(mode, sub)) << mode << " " << sub;
    }
}

// A turn runs frame by frame until it lies within one step of its target,
// taking the short way round across 0/360.
TEST_P(LargeDiverTest, TurnsTheShortWayAndStopsWithinAStep) {
    struct Case {
        float from, to, speed;
        float first;  // the angle after the first moving frame
    };
    // From 350 to 10 the short way is 20 degrees up through 0, so the first step gives 354. From
    // 45 to 315 it is 90 degrees down, giving 41 and later wrapping below 0.
    for (const Case c :
         {Case{350.0f, 10.0f, 4.0f, 354.0f}, Case{10.0f, 350.0f, 4.0f, 6.0f}, Case{90.0f, 45.0f, 1.0f, 89.0f},
          Case{45.0f, 315.0f, 4.0f, 41.0f}, Case{0.0f, 0.0f, 4.0f, 0.0f}}) {
        // The step is cleared as well as the angle, because a nonzero turn_step marks a turn
        // already under way and the first call would then move at once.
        put(kObj, GameObject::local_rot[2], c.from);
        put(kWork, Work::turn_step, 0.0f);
        const auto target = std::bit_cast<uint32_t>(c.to), speed = std::bit_cast<uint32_t>(c.speed);
        EXPECT_EQ(call_u32(large_diver_turn, kObj, target, speed), 0u);
        EXPECT_EQ(get(kObj, GameObject::local_rot[2]), c.from) << "the first call only starts the turn";
        int frames = 0;
        bool first = true;
        // The limit of 200 ends the loop if the turn never reports that it is done. The longest
        // case here is 45 degrees at 1 a frame, so a correct turn stays well below it.
        while (call_u32(large_diver_turn, kObj, target, speed) == 0 && frames < 200) {
            frames++;
            if (first) {
                EXPECT_EQ(get(kObj, GameObject::local_rot[2]), c.first) << c.from << " to " << c.to;
            }
            first = false;
            const float a = get(kObj, GameObject::local_rot[2]);
            EXPECT_GE(a, 0.0f);
            EXPECT_LT(a, 360.0f);
        }
        // The bound is strict. From 350 the angles run 354, 358, 2, 6 and 10; at 6 the distance is
        // 4, which is not under the step, so the turn goes on to 10. From 45 to 315 it stops at
        // 317, without being set to the exact target.
        EXPECT_LT(std::fabs(get(kObj, GameObject::local_rot[2]) - c.to), c.speed) << c.from << " to " << c.to;
        EXPECT_EQ(get(kWork, Work::turn_step), 0.0f);
        if (c.from == c.to) {
            EXPECT_EQ(frames, 0) << "no circle round to where it stands";
        }
    }
}

TEST_P(LargeDiverTest, TheLeashStopsTheXMotionPast640FromHome) {
    put(kWork, Work::home_x, 1000.0f);
    // Home at 1000 allows x from 360 to 1640. Exactly 640 away still passes and 641 does not, on
    // both sides.
    for (const auto& [x, stops] : std::vector<std::pair<float, bool>>{
             {1000.0f, false}, {1640.0f, false}, {1641.0f, true}, {360.0f, false}, {359.0f, true}}) {
        put(kObj, GameObject::local_pos[0], x);
        // The leash clears the target velocity, so this is set again for each case; a zero left by
        // an earlier stop would hide a wrong result in the next one.
        put(kObj, GameObject::target_velocity[0], 4.5f);
        EXPECT_EQ(call_u32(large_diver_leash, kObj), stops ? 1u : 0u) << x;
        EXPECT_EQ(get(kObj, GameObject::target_velocity[0]), stops ? 0.0f : 4.5f) << x;
    }
}

TEST_P(LargeDiverTest, ContactCatchesAFreePlayerOnlyWhereItMay) {
    auto& still = replace<shared_state_request_stop_still>("hold still");
    struct Case {
        uint8_t sub;
        // A lock still counting or a turn under way is enough to refuse the catch, whatever the
        // sub-state.
        int32_t lock, turning;
        bool is_player, player_exists;
        int expect_sub;  // -1: no catch
    };
    // Sub-states 1 and 12 lead to 13, while 15 leads to 16, the catch made on the way up. 13, 14
    // and 16 to 18 already belong to a catch and refuse another. The last four rows fail one
    // condition each: lock, turn, kind code, and no player found.
    for (const Case c :
         {Case{1, 0, 0, true, true, 13}, Case{12, 0, 0, true, true, 13}, Case{15, 0, 0, true, true, 16},
          Case{13, 0, 0, true, true, -1}, Case{14, 0, 0, true, true, -1}, Case{16, 0, 0, true, true, -1},
          Case{17, 0, 0, true, true, -1}, Case{18, 0, 0, true, true, -1}, Case{1, 5, 0, true, true, -1},
          Case{1, 0, 1, true, true, -1}, Case{1, 0, 0, false, true, -1}, Case{1, 0, 0, true, false, -1}}) {
        // The fake counts calls over the whole loop, so each case compares against the count
        // before it.
        const size_t before = still.call_count();
        player->returns(c.player_exists ? kPlayer : 0);
        put(kPlayer, GameObject::kind_code, static_cast<uint16_t>(c.is_player ? 0x4001 : 0x4002));
        put(kObj, GameObject::sub_state, c.sub);
        put(kWork, Work::catch_lock, c.lock);
        put(kWork, Work::turning, c.turning);
        // A catch sets the mouth, the velocity and the rumble, so all three are put back here;
        // without that an earlier catch would show through in the cases that must change nothing.
        put(kWork, Work::mouth, 0);
        put(kObj, GameObject::local_pos[0], 100.0f);
        put(kObj, GameObject::local_pos[1], 300.0f);
        put(kObj, GameObject::local_rot[2], 0.0f);
        put(kObj, GameObject::velocity[0], 2.0f);
        put(kPlayer, GameObject::world_pos[0], 40.0f);
        put(kPlayer, GameObject::world_pos[1], 320.0f);
        put(Rumble::strength[0], uint8_t{0});
        caller.call(large_diver_contact, kObj, kPlayer);
        if (c.expect_sub < 0) {
            EXPECT_EQ(still.call_count(), before) << int(c.sub);
            EXPECT_EQ(get(kObj, GameObject::sub_state), c.sub);
            EXPECT_EQ(get(Rumble::strength[0]), 0);
            continue;
        }
        ASSERT_EQ(still.call_count(), before + 1) << int(c.sub);
        EXPECT_EQ(still.last_call().arg(0), kPlayer);
        EXPECT_EQ(get(Rumble::strength[0]), 100);
        EXPECT_EQ(get(Rumble::hold[0]), 30);
        EXPECT_EQ(get(Rumble::decay[0]), 5);
        EXPECT_EQ(get(kWork, Work::mouth), 1);
        // The pull is the distance to the mouth divided by 20, so the player arrives after twenty
        // frames. The mouth lies 40 units from the centre, at x 140, which gives (140 - 40) / 20 =
        // 5 a frame in x and (300 - 320) / 20 = -1 in y.
        EXPECT_FLOAT_EQ(get(kWork, Work::pull_x), (140.0f - 40.0f) / 20.0f);
        EXPECT_FLOAT_EQ(get(kWork, Work::pull_y), (300.0f - 320.0f) / 20.0f);
        EXPECT_EQ(get(kObj, GameObject::sub_state), c.expect_sub);
        // A catch into 13 stops the creature on the spot, while one into 16 keeps the velocity of
        // 2 so that the climb goes on with the player.
        EXPECT_EQ(get(kObj, GameObject::velocity[0]), c.expect_sub == 13 ? 0.0f : 2.0f);
    }
}

TEST_P(LargeDiverTest, WaterIsTileClasses0x10To0x17AboveTheCentre) {
    uint16_t tile = 0;
    // The fake reads the captured variable on each call, so the loop changes the tile without
    // replacing the function again.
    auto& map = replace<tile_map_read_point>("tile").does([&](uint8_t*, zadove_context* ctx) { ctx->r2 = tile; });
    put(kObj, GameObject::local_pos[0], 64.0f);
    put(kObj, GameObject::local_pos[1], 123.0f);
    // The upper byte is the class. 0x1000 and 0x17FF are the first and last water values, and
    // 0x0FFF and 0x1800 are their neighbours just outside.
    for (const auto& [t, water] : std::vector<std::pair<uint16_t, bool>>{
             {0x1000, true}, {0x17FF, true}, {0x0FFF, false}, {0x1800, false}, {0xFFFF, false}, {0, false}}) {
        tile = t;
        EXPECT_EQ(call_u32(large_diver_over_water, kObj), water ? 1u : 0u) << std::hex << t;
        EXPECT_EQ(map.last_call().f12, 64.0f);
        // The tile is read at y - 23, so a centre at 123 looks at 100. This offset decides how
        // deep the creature is when a dive ends.
        EXPECT_EQ(map.last_call().f14, 100.0f);
    }
}

TEST_P(LargeDiverTest, HeightLimitsKeepItBetween340And462) {
    uint16_t tile = 0;
    replace<tile_map_read_point>("tile").does([&](uint8_t*, zadove_context* ctx) { ctx->r2 = tile; });
    struct Case {
        bool water;
        float y, vy;
        float y_after, target_after;
        int32_t limit;
    };
    // A limit acts only on a creature moving further out. At 330 with speed -2 it is put back to
    // 340 and sent up at 3, but at 330 with speed 1 it is left to return by itself. The upper
    // limit of 462 mirrors this in the water with a target of -3.
    for (const Case c : {Case{false, 330.0f, -2.0f, 340.0f, 3.0f, 1}, Case{false, 330.0f, 1.0f, 330.0f, 9.0f, 0},
                         Case{true, 470.0f, 2.0f, 462.0f, -3.0f, 2}, Case{true, 470.0f, -2.0f, 470.0f, 9.0f, 0},
                         Case{true, 400.0f, 2.0f, 400.0f, 9.0f, 0}}) {
        tile = c.water ? 0x1200 : 0x0100;
        put(kObj, GameObject::local_pos[1], c.y);
        put(kObj, GameObject::velocity[1], c.vy);
        // 9 is a value neither limit writes, so finding it afterwards shows that the target was
        // left alone.
        put(kObj, GameObject::target_velocity[1], 9.0f);
        // Starting from 7 shows that the routine writes the field on each call, also when no limit
        // applies and the result is 0.
        put(kWork, Work::height_limit, 7);
        caller.call(large_diver_height_limits, kObj);
        EXPECT_EQ(get(kObj, GameObject::local_pos[1]), c.y_after) << c.y << " " << c.vy;
        EXPECT_EQ(get(kObj, GameObject::target_velocity[1]), c.target_after);
        EXPECT_EQ(get(kWork, Work::height_limit), c.limit);
        if (c.limit == 1) {
            EXPECT_EQ(get(kObj, GameObject::velocity[1]), 0.0f);
        }
    }
}

TEST_P(LargeDiverTest, RandomHelpersKeepToTheirRanges) {
    // A spread of zero or less returns the centre itself, so callers can turn the scatter off
    // through their data.
    EXPECT_EQ(caller.call_f(large_diver_random_around, 5.0f, 0.0f), 5.0f);
    EXPECT_EQ(caller.call_f(large_diver_random_around, 5.0f, -1.0f), 5.0f);
    for (int i = 0; i < 50; i++) {
        const float v = caller.call_f(large_diver_random_around, 5.0f, 2.0f);
        // A spread of 2 around 5 covers 3 up to but not including 7. The integer helper below
        // differs: both of its ends can come up.
        EXPECT_GE(v, 3.0f);
        EXPECT_LT(v, 7.0f);
    }
    // A reversed range gives 0, which is neither of its ends, so a caller must keep the lower
    // bound first.
    EXPECT_EQ(call_s32(large_diver_random_between, 4, 3), 0);
    EXPECT_EQ(call_s32(large_diver_random_between, 6, 6), 6);
    for (int i = 0; i < 50; i++) {
        const int32_t v = call_s32(large_diver_random_between, 0, 7);
        EXPECT_GE(v, 0);
        EXPECT_LE(v, 7);
    }
}

// The effect goes through its slot every eighth frame in the water; an
// empty slot is skipped instead of called.
TEST_P(LargeDiverTest, EffectsEveryEighthFrameThroughTheSlotAndNoneWhileEmpty) {
    for (uint32_t i = 0; i < 8; i++) mem().write<uint32_t>(base + Data::kEffectSelectors + 4 * i, 0x500 + i);
    mem().write<float>(base + Data::kEffectSpread, 0.0f);
    mem().write<float>(base + Data::kEffectDepth, 4.0f);
    // The random index is fixed at 3 to make the chosen selector predictable: entry 3 holds 0x503,
    // the value expected among the arguments.
    replace<large_diver_random_between>("index").returns(3);
    record<GameObject>(kObj).set(GameObject::world_pos, {100.0f, 400.0f, 50.0f});
    put(kObj, GameObject::pose, 1);
    auto& effect = fake(kEffectService, "effect");
    struct Case {
        bool filled;
        int32_t frame, limit;
        float y;
        bool emits;
    };
    // Frame 16 divides by eight and 17 does not. Height limit 1 holds the effect back while 2 lets
    // it through, and a creature as low as 360 emits nothing even on the right frame.
    for (const Case c :
         {Case{true, 16, 0, 400.0f, true}, Case{false, 16, 0, 400.0f, false}, Case{true, 17, 0, 400.0f, false},
          Case{true, 16, 1, 400.0f, false}, Case{true, 16, 2, 400.0f, true}, Case{true, 16, 0, 360.0f, false}}) {
        mem().write<uint32_t>(kSlots + 4 * Data::kEffectSlot, c.filled ? kEffectService : 0u);
        put(GameGlobals::kAddress, GameGlobals::frame_counter, c.frame);
        put(kWork, Work::height_limit, c.limit);
        put(kObj, GameObject::world_pos[1], c.y);
        const size_t before = effect.call_count();
        caller.call(large_diver_emit_effect, kObj);
        ASSERT_EQ(effect.call_count(), before + (c.emits ? 1 : 0)) << c.frame << " " << c.limit << " " << c.filled;
        if (!c.emits) continue;
        const auto& call = effect.last_call();
        // The effect starts near the mouth, 40 units ahead of the centre at 100, and x and y are
        // scattered by up to 8. Ranges are checked because the scatter stays random here.
        EXPECT_GE(call.f12, 140.0f - 8.0f);
        EXPECT_LE(call.f12, 140.0f + 8.0f);
        EXPECT_GE(call.f14, c.y - 8.0f);
        EXPECT_LE(call.f14, c.y + 8.0f);
        // The depth from the overlay's data is taken off the creature's z, so 50 - 4 = 46.
        EXPECT_EQ(std::bit_cast<float>(call.arg(2)), 46.0f);
        EXPECT_EQ(std::bit_cast<float>(call.arg(3)), -1.0f);
        EXPECT_EQ(call.arg(4), 0x503u);
        EXPECT_EQ(call.arg(5), kObj);
    }
}

// Kind 0x4631 fires three shots 11 frames apart after 31 frames, then rests;
// a shot without an instance number or a record is not fired and nothing
// is done with it.
TEST_P(LargeDiverTest, TheShooterFiresBurstsOfThreeAndGivesUpWithoutAShot) {
    put(kWork, Work::shooter, 1);
    put(kWork, Work::burst_pause, 30);
    put(kWork, Work::shot_reach, 60.0f);
    put(kWork, Work::shot_side, -30.0f);
    put(kObj, GameObject::pose, 1);
    record<GameObject>(kObj).set(GameObject::local_pos, {100.0f, 200.0f, 10.0f});
    mem().write<float>(base + Data::kShotDepth, 2.0f);
    make<GameObject>(kShot);
    // Both fakes return these captured variables, so the failing cases further down need only
    // change the values.
    uint32_t made = kShot;
    uint16_t instance = 600;
    auto& create = replace<object_create>("create").does(
        [&](uint8_t*, zadove_context* ctx) { ctx->r2 = static_cast<int32_t>(made); });
    replace<kind_free_instance_number>("instance").does([&](uint8_t*, zadove_context* ctx) { ctx->r2 = instance; });
    auto& list = replace<object_pending_add>("list");
    std::vector<int> shots;
    for (int frame = 1; frame <= 60; frame++) {
        const size_t before = create.call_count();
        caller.call(large_diver_shoot, kObj);
        if (create.call_count() != before) shots.push_back(frame);
    }
    // The pause of 30 is counted down first, so the first shot falls on call 31. After a shot the
    // countdown is reloaded with 10 and has to run out, which puts the next ones at 42 and 53.
    EXPECT_EQ(shots, (std::vector<int>{31, 42, 53}));
    // The third shot sets the count back to zero, so the next burst starts from a full three.
    EXPECT_EQ(get(kWork, Work::shots), 0);
    const auto& call = create.last_call();
    // The identifier packs the kind into the upper half and the instance number into the low bits.
    // 600 must come through unchanged, since it tells this shot from others of its kind.
    EXPECT_EQ(call.arg(0), static_cast<uint32_t>(Data::kShotKind) << 16 | Data::kShotIdLow | 600u);
    // The shot starts the reach of 60 ahead of the creature, 100 + 60 = 160, at the creature's
    // height, and its z is 10 + 2 = 12 with the depth from the data.
    EXPECT_FLOAT_EQ(std::bit_cast<float>(call.arg(1)), 160.0f);
    EXPECT_FLOAT_EQ(std::bit_cast<float>(call.arg(2)), 200.0f);
    EXPECT_FLOAT_EQ(std::bit_cast<float>(call.arg(3)), 12.0f);
    EXPECT_EQ(list.call_count(), 3u);
    EXPECT_EQ(sound->last_call().arg(0), Data::kShotSound);
    EXPECT_EQ(get(kShot, GameObject::pose), 0);
    EXPECT_FLOAT_EQ(get(kShot, GameObject::velocity[0]), 7.0f);
    EXPECT_EQ(get(kShot, GameObject::target_velocity[1]), 1.0f);

    for (const bool no_instance : {true, false}) {
        // An instance number of 1023 means that none is free, and then no record is asked for.
        // With number 600 and a null record the creation is tried, but the shot must not be
        // touched, listed or given a sound.
        instance = no_instance ? 1023 : 600;
        made = no_instance ? kShot : 0;
        // Both counters are cleared so that a shot is due on this very call; otherwise the failing
        // paths would not be reached.
        put(kWork, Work::burst_pause, 0);
        put(kWork, Work::shot_frames, 0);
        const size_t creates = create.call_count(), listed = list.call_count(), sounds = sound->call_count();
        caller.call(large_diver_shoot, kObj);
        EXPECT_EQ(create.call_count(), creates + (no_instance ? 0 : 1));
        EXPECT_EQ(list.call_count(), listed);
        EXPECT_EQ(sound->call_count(), sounds);
        EXPECT_EQ(get(kWork, Work::shot_frames), 10) << "the countdown is reloaded all the same";
    }
}

TEST_P(LargeDiverTest, ShooterOffFiresNothing) {
    auto& instance = replace<kind_free_instance_number>("instance").returns(600);
    // Shooting is off in the zeroed work record and the pause is zero too, so the flag alone holds
    // the shots back. Not even an instance number is requested over the 80 calls.
    for (int i = 0; i < 80; i++) caller.call(large_diver_shoot, kObj);
    EXPECT_EQ(instance.call_count(), 0u);
}

// The held object comes a fifth of the way to the mouth each frame and
// shrinks with its children; with no size left it is let go.
TEST_P(LargeDiverTest, HoldPullsAndShrinksAndLetsGoAtNoSize) {
    auto& release = replace<object_tree_release>("release");
    // The scales differ on purpose: x is used up after one step of 0.25 and y after two, which
    // separates the frame of shrinking from the frame of letting go.
    make<GameObject>(kHeld)
        .set(GameObject::local_pos, {60.0f, 300.0f, 0.0f})
        .set(GameObject::local_scale, {0.25f, 0.5f, 1.0f})
        .set(GameObject::velocity, {3.0f, 3.0f, 0.0f})
        .set(GameObject::child_count, int16_t{1});
    // The child sits in entry 3 while the count is 1, so a walk over just the first child_count
    // entries would miss it and leave it at full size.
    put(kHeld, GameObject::children[3], kChild);
    make<GameObject>(kChild).set(GameObject::local_scale, {0.5f, 0.0f, 1.0f});
    put(kWork, Work::held, kHeld);
    put(kWork, Work::shrink_step, 0.25f);
    put(kWork, Work::mouth, 1);
    put(kObj, GameObject::sub_state, uint8_t{17});
    record<GameObject>(kObj).set(GameObject::local_pos, {100.0f, 300.0f, 0.0f});
    put(kObj, GameObject::pose, 1);
    caller.call(large_diver_hold, kObj);
    // A fifth of the remaining 80 units is 16, so the object moves from 60 to 76. The steps get
    // smaller as it nears the mouth, and its own velocity is cleared so that it does not add to
    // them.
    EXPECT_FLOAT_EQ(get(kHeld, GameObject::local_pos[0]), 60.0f + (140.0f - 60.0f) / 5.0f);
    EXPECT_EQ(get(kHeld, GameObject::velocity[0]), 0.0f);
    // One scale at zero is not enough to let go: y is still 0.25 here, and the release comes with
    // the second call. Scales stop at zero and do not go negative.
    EXPECT_EQ(get(kHeld, GameObject::local_scale[0]), 0.0f);
    EXPECT_EQ(get(kHeld, GameObject::local_scale[1]), 0.25f);
    EXPECT_EQ(get(kChild, GameObject::local_scale[0]), 0.25f);
    EXPECT_EQ(get(kChild, GameObject::local_scale[1]), 0.0f) << "a child of no size is left";
    EXPECT_EQ(release.call_count(), 0u);
    caller.call(large_diver_hold, kObj);
    ASSERT_EQ(release.call_count(), 1u);
    EXPECT_EQ(release.last_call().arg(0), kHeld);
    // The pointer is cleared together with the release, so the third call finds nothing held and
    // the object is not released twice.
    EXPECT_EQ(get(kWork, Work::held), 0u);
    caller.call(large_diver_hold, kObj);
    EXPECT_EQ(release.call_count(), 1u) << "nothing held, nothing done";
}

TEST_P(LargeDiverTest, TheGulpShowsSevenScalesThenEnds) {
    for (uint32_t i = 0; i < 7; i++) {
        // Steps of an eighth and a sixteenth are exact in binary, which allows the exact
        // comparisons below. The last pair is 1.75 and 0.625.
        mem().write<float>(base + Data::kGulpScales + 8 * i, 1.0f + 0.125f * static_cast<float>(i));
        mem().write<float>(base + Data::kGulpScales + 8 * i + 4, 1.0f - 0.0625f * static_cast<float>(i));
    }
    for (uint32_t i = 0; i < 7; i++) {
        // The seventh call still shows its scale and also reports the end, so the last picture is
        // seen for a frame before the caller moves on.
        EXPECT_EQ(call_u32(large_diver_gulp, kObj), i == 6 ? 1u : 0u) << i;
        EXPECT_EQ(get(kObj, GameObject::local_scale[0]), 1.0f + 0.125f * static_cast<float>(i));
        EXPECT_EQ(get(kObj, GameObject::local_scale[1]), 1.0f - 0.0625f * static_cast<float>(i));
    }
    // The step is back at zero, so the next gulp starts with the first scale without further
    // preparation.
    EXPECT_EQ(get(kWork, Work::gulp_step), 0);
}

// The pop-up and the rising effect come from other kinds' slots: an empty
// slot is skipped, the catch and the bottom going on all the same.
TEST_P(LargeDiverTest, PopUpAndRisingEffectGoThroughTheirSlotsAndAreSkippedWhenEmpty) {
    constexpr uint32_t kPopUp = 0x807E0100, kRising = 0x807E0200;
    auto& pop_up = fake(kPopUp, "pop-up");
    auto& rising = fake(kRising, "rising effect");
    // With current_slot at 2 the variant is read 8 bytes into its table, and 0x1207 reaches the
    // pop-up as 7. The x offset is the second entry of its table, passed on as the raw bits of a
    // float.
    put(GameGlobals::kAddress, GameGlobals::current_slot, 2);
    mem().write<uint32_t>(base + Data::kPopUpVariants + 8, 0x1207);
    mem().write<uint32_t>(base + Data::kPopUpOffsetX + 4, 0x41A00000);
    for (const bool filled : {false, true}) {
        mem().write<uint32_t>(kSlots + 4 * Data::kPopUpSlot, filled ? kPopUp : 0u);
        // The empty case writes 0 to one slot and 1 to the other, and neither may be called: a
        // slot holding 1 counts as empty too.
        mem().write<uint32_t>(kSlots + 4 * Data::kRisingEffectSlot, filled ? kRising : 1u);
        put(kObj, GameObject::sub_state, uint8_t{13});
        put(kObj, GameObject::pose, 1);
        put(kWork, Work::mouth, 0);
        // Step 6 is the gulp's last, so this single call finishes it and runs the whole hand-over:
        // the sound, the pop-up, the lock of 60 and sub-state 18.
        put(kWork, Work::gulp_step, 6);
        caller.call(large_diver_hold_catch, kObj);
        EXPECT_EQ(get(kObj, GameObject::sub_state), 18);
        EXPECT_EQ(get(kWork, Work::catch_lock), 60);
        EXPECT_EQ(sound->last_call().arg(0), Data::kGulpSound);
        ASSERT_EQ(pop_up.call_count(), filled ? 1u : 0u);
        if (filled) {
            const auto& call = pop_up.last_call();
            EXPECT_EQ(call.arg(0), kObj);
            EXPECT_EQ(call.arg(1), 7u);
            EXPECT_EQ(call.arg(2), 0x41A00000u);
            EXPECT_EQ(std::bit_cast<float>(call.arg(3)), -37.0f);
            EXPECT_EQ(std::bit_cast<float>(call.arg(4)), 0.0f);
            EXPECT_EQ(call.arg(5), 0u);
        }
        // At the bottom the rising effect is asked for once its delay is out.
        put(kObj, GameObject::sub_state, uint8_t{5});
        // A delay of 2 runs out on the second call, so the first must stay silent. The timer of 50
        // keeps the stay from ending during these two calls.
        put(kWork, Work::bottom_call_delay, 2);
        put(kWork, Work::timer, 50);
        put(kWork, Work::turning, 1);
        caller.call(large_diver_bottom, kObj);
        EXPECT_EQ(rising.call_count(), 0u);
        // The count is taken between the two calls, so it shows that the sound comes on the same
        // frame as the effect, and also when the effect's slot is empty.
        const size_t sounds = sound->call_count();
        caller.call(large_diver_bottom, kObj);
        ASSERT_EQ(rising.call_count(), filled ? 1u : 0u);
        EXPECT_GT(sound->call_count(), sounds);
        if (filled) {
            // The effect is handed the address of the position inside the object, not its
            // coordinates.
            EXPECT_EQ(rising.last_call().arg(0), GameObject::world_pos.at(kObj));
            EXPECT_EQ(rising.last_call().arg(1), 0u);
            EXPECT_EQ(rising.last_call().arg(2), 2u);
        }
        EXPECT_EQ(get(kObj, GameObject::sub_state), 5);
    }
}

// The turn about shows six pictures four frames each, sounds once, and
// leaves the creature facing the other way.
TEST_P(LargeDiverTest, TheTurnCycleFlipsTheFacingOnceOverSixPictures) {
    // The numbers run on through the table, so picture p gives part i the value 100 + 4 * p + i,
    // and a mixed-up row or part is visible at once.
    for (uint32_t i = 0; i < 6 * 4; i++) mem().write<uint16_t>(base + Data::kTurnPictures + 2 * i, 100 + i);
    put(kObj, GameObject::pose, 0);
    put(kWork, Work::turning, 1);
    int frames = 0;
    // The routine clears the turning flag itself when it is finished; the limit of 100 stops the
    // loop if that never happens.
    while (get(kWork, Work::turning) != 0 && frames < 100) {
        caller.call(large_diver_turn_cycle, kObj);
        frames++;
    }
    EXPECT_EQ(frames, 21) << "five pictures of four frames, the sixth ends it";
    EXPECT_EQ(get(kObj, GameObject::pose), 1);
    EXPECT_EQ(sound->call_count(), 1u);
    EXPECT_EQ(sound->last_call().arg(0), Data::kTurnSound);
    // The sixth picture's row, 120 to 123, stays on the parts after the turn, while the picture
    // number goes back to 0 so that the next turn starts at the beginning.
    for (uint32_t i = 0; i < 4; i++) EXPECT_EQ(get(kWork, Work::parts[i]), 100 + 20 + i);
    EXPECT_EQ(get(kWork, Work::picture), 0);
}

// Out of the water the dive ends: the bottom's stay and call delay from the
// image, no vertical speed, the x motion easing to a stop.
TEST_P(LargeDiverTest, TheDiveEndsWhereTheWaterEnds) {
    // 0x1100 lies in the water classes, so the first dive call must change nothing. The switch to
    // 0x0100 below is the only difference before the second call.
    uint16_t tile = 0x1100;
    replace<tile_map_read_point>("tile").does([&](uint8_t*, zadove_context* ctx) { ctx->r2 = tile; });
    mem().write<int32_t>(base + Data::kDiveEndWord30, 44);
    mem().write<int32_t>(base + Data::kDiveEndWord64, 9);
    put(kObj, GameObject::sub_state, uint8_t{4});
    put(kObj, GameObject::velocity[1], -5.0f);
    put(kObj, GameObject::target_velocity[1], -5.0f);
    caller.call(large_diver_dive, kObj);
    EXPECT_EQ(get(kObj, GameObject::sub_state), 4);
    tile = 0x0100;
    caller.call(large_diver_dive, kObj);
    EXPECT_EQ(get(kObj, GameObject::sub_state), 5);
    EXPECT_EQ(get(kObj, GameObject::state_routine), state_word(1, 5));
    EXPECT_EQ(get(kWork, Work::timer), 44);
    EXPECT_EQ(get(kWork, Work::bottom_call_delay), 9);
    EXPECT_EQ(get(kObj, GameObject::velocity[1]), 0.0f);
    EXPECT_EQ(get(kObj, GameObject::target_velocity[1]), 0.0f);
    // Only the vertical speed is cut at once. In x the target becomes 0 with a step of 0.2, so the
    // creature glides on a little after it reaches the bottom.
    EXPECT_FLOAT_EQ(get(kObj, GameObject::velocity_step[0]), 0.2f);
    EXPECT_EQ(get(kObj, GameObject::target_velocity[0]), 0.0f);
}

// The draw: the kind's render state and palette, then per part its picture
// of the kind's images on its quad; the quad's corners from the overlay's
// table, scaled with the creature and moved to the part's offset, are
// written into the work record's vertices that the list points at.
TEST_P(LargeDiverTest, TheDrawPlacesTheFourPartsAndTexturesThemByTheirPictures) {
    constexpr uint32_t kDesc = 0x80303000, kImages = 0x80310000, kPalette = 0x80320000;
    constexpr uint32_t kBuffer = 0x80330000, kList = 0x80340000;
    put(kObj, GameObject::kind_desc, kDesc);
    put(kDesc, game::ObjKindDesc::images, kImages);
    put(kDesc, game::ObjKindDesc::image_data, kPalette);
    // Different scales in x and y reveal the two being swapped, which equal values would hide.
    put(kObj, GameObject::local_scale[0], 2.0f);
    put(kObj, GameObject::local_scale[1], 0.5f);
    // The pictures are out of order and include 0, so a draw that used the part's number in place
    // of its picture would give wrong image addresses.
    const uint16_t pictures[4] = {5, 0, 7, 2};
    for (uint32_t p = 0; p < 4; p++) {
        put(kWork, Work::parts[p], pictures[p]);
        mem().write<float>(base + Data::kDrawTableA + 4 * p, 10.0f * static_cast<float>(p));
        mem().write<float>(base + Data::kDrawTableB + 4 * p, -4.0f);
        const int16_t corners[4][2] = {{-8, -6}, {8, -6}, {8, 6}, {-8, 6}};
        for (uint32_t v = 0; v < 4; v++) {
            // A corner is three 16-bit values, 6 bytes, and the table runs by part and then by
            // corner: corner 2 of part 1 is entry 6, at offset 36.
            const uint32_t c = base + Data::kDrawTableC + 6 * (4 * p + v);
            mem().write<int16_t>(c, corners[v][0]);
            mem().write<int16_t>(c + 2, corners[v][1]);
            mem().write<int16_t>(c + 4, static_cast<int16_t>(p));
            // The texture coordinates and colours stay as the block gave them.
            const uint32_t vtx = kWork + Work::kDrawBlock + 16 * (4 * p + v);
            put(vtx, game::Vtx::s, int16_t{0x123});
            put(vtx, game::Vtx::rgba, 0xFFFFFFFFu);
        }
    }
    auto& value = replace<object_kind_value>("kind value").does([](uint8_t*, zadove_context* ctx) {
        ctx->r2 = ctx->r5 == 0 ? 0x1020 : 0x2010;  // 32 wide, 16 high below the flag bits
    });
    // The two replaced helpers leave a recognisable command of their own, built from w0 and their
    // second argument. They advance the cursor as the real ones must, so the list shows that they
    // ran, in which order, and before the parts.
    auto marker = [this](uint32_t w0) {
        return [this, w0](uint8_t*, zadove_context* ctx) {
            const auto holder = static_cast<uint32_t>(ctx->r4);
            const uint32_t cursor = mem().read<uint32_t>(holder);
            mem().write<uint32_t>(cursor, w0);
            mem().write<uint32_t>(cursor + 4, static_cast<uint32_t>(ctx->r5));
            mem().write<uint32_t>(holder, cursor + 8);
        };
    };
    auto& state = replace<render_state_entry_second_half>("render state").does(marker(0x11111111));
    auto& palette = replace<palette_load_for_ci>("palette").does(marker(0x22222222));
    put(kBuffer, game::GfxBuffer::cursor, kList);
    caller.call(large_diver_draw, kBuffer, kObj);

    // The size is asked for twice, once for the width and once for the height, and not again for
    // each part.
    EXPECT_EQ(value.call_count(), 2u);
    // The helpers receive the address of the cursor field and not its value, since they have to
    // move the cursor for the commands that follow.
    EXPECT_EQ(state.last_call().arg(0), game::GfxBuffer::cursor.at(kBuffer));
    EXPECT_EQ(state.last_call().arg(1), 0x8000u);
    EXPECT_EQ(state.last_call().arg(2), 0u);
    EXPECT_EQ(palette.last_call().arg(1), 2u);
    EXPECT_NE(palette.last_call().arg(2), 0u) << "256 colours";
    EXPECT_EQ(palette.last_call().arg(3), kPalette);
    std::vector<std::pair<uint32_t, uint32_t>> expect = {{0x11111111, 0x8000}, {0x22222222, 2}};
    for (uint32_t p = 0; p < 4; p++) {
        const uint32_t quad = kWork + Work::kDrawBlock + 64 * p;
        // A picture is 32 * 16 = 512 bytes, so picture 5 starts at 0xA00. The load counts 256
        // units of 16 bits, hence 0xFF as the last index, and the tile size holds (32 - 1) * 4 =
        // 0x7C and (16 - 1) * 4 = 0x3C. The last two commands load the quad's four vertices and
        // draw it as the triangles 0, 1, 2 and 0, 2, 3.
        expect.insert(expect.end(), {{0xE7000000, 0},
                                     {0xFD48001F, kImages + 32u * 16u * pictures[p]},
                                     {0xF5500000, 0x07000000},
                                     {0xE6000000, 0},
                                     {0xF3000000, 0x070FF200},
                                     {0xE7000000, 0},
                                     {0xF5480800, 0},
                                     {0xF2000000, 0x0007C03C},
                                     {0x0400103F, quad},
                                     {0xB1000204, 0x00000406}});
    }
    // The whole list up to the cursor is compared, so an extra, missing or reordered command fails
    // as well.
    EXPECT_EQ(display_list(kList, get(kBuffer, game::GfxBuffer::cursor)), expect);
    for (uint32_t p = 0; p < 4; p++) {
        // Corners are scaled before they are moved: x gives 8 * 2 = 16, and y gives -6 * 0.5 - 4 =
        // -7 and 6 * 0.5 - 4 = -1. The part's x offset of 10 * p is added below, so part 3 spans
        // 14 to 46.
        const int16_t want[4][2] = {{-16, -7}, {16, -7}, {16, -1}, {-16, -1}};
        for (uint32_t v = 0; v < 4; v++) {
            const uint32_t vtx = kWork + Work::kDrawBlock + 16 * (4 * p + v);
            EXPECT_EQ(get(vtx, game::Vtx::x), want[v][0] + static_cast<int16_t>(10 * p)) << p << " " << v;
            EXPECT_EQ(get(vtx, game::Vtx::y), want[v][1]) << p << " " << v;
            EXPECT_EQ(get(vtx, game::Vtx::z), static_cast<int16_t>(p));
            // Texture coordinates and colour must survive the draw, because it rewrites only the
            // positions and the rest comes from the block copied at set-up.
            EXPECT_EQ(get(vtx, game::Vtx::s), 0x123);
            EXPECT_EQ(get(vtx, game::Vtx::rgba), 0xFFFFFFFFu);
        }
    }
}

// Running at a second address shows that the tables are found relative to where the overlay was
// loaded, because the tests write them through base.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, LargeDiverTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
