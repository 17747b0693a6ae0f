// The shy floater at the overlay's link address and elsewhere, on a
// synthetic data block: the init by kind (mesh, territory, bob), the state
// setter with its motion and step entry, the fades and their one sound,
// the player and territory tests at their edges, the speed, bob and drift
// steps, the transitions of every state, and the contact (the breaker's
// effect skipped while its slot is empty).
#include <vector>

#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_list.h"
#include "game/records/object_list_set.h"
#include "game/records/probes.h"
#include "game/records/shy_floater.h"
#include "game/records/stage.h"
#include "game/records/step_block.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using game::ObjGfx;
using game::ObjList;
using game::ObjProbeSet;
using game::ProbeHeader;
using zadove::test::FakeFunction;
using D = game::ShyFloaterOverlay;
using W = game::ShyFloaterWork;

// The base every test loads at is a parameter, kLink or another address, so expected pointers into
// the overlay are written as base plus offset and not as fixed addresses.
constexpr uint32_t kRom = 0xEB1580, kLink = 0x807BA810;
// Each record gets its own stretch of RAM; the 0x80 bytes of gfx cleared in SetUp end before the
// probe set at 0x80301100, and the gaps must be kept if a record is moved.
constexpr uint32_t kFloater = 0x80300000, kGfx = 0x80301000, kProbeSet = 0x80301100, kHeader = 0x80301200;
constexpr uint32_t kPlayer = 0x80302000, kOther = 0x80303000, kRegistry = 0x80304000, kSlots = 0x80304100;
constexpr uint32_t kStage = 0x80305000, kMesh = 0x80306000, kMotions = 0x80307000, kEntries = 0x80308000;
constexpr uint32_t kFrames = 0x80309000, kPan = 0x80310000, kRoutine = 0x807E0000;
// The work lies inside the floater object itself, so with this address already in the work field
// an init can go on when no allocation is provided.
constexpr uint32_t kWork = GameObject::inline_work.at(kFloater);

class ShyFloaterTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    // The image has to be loaded before the tables are filled, since data_w writes into the
    // image's own memory. If loading fails, the assertion ends the set-up and the test body
    // doesn't run.
    void SetUp() override {
        base = GetParam();
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base));
        // Sub-state s: routine kRoutine + s, motions {s * 10 + facing} as target x, entry start routine none.
        for (uint32_t s = 0; s < 7; s++) {
            // The state routines are marker addresses that are only compared, never run. Being
            // kRoutine + s, they show which table row was taken.
            data_w(D::kStateTable + 4 * s, kRoutine + s);
            data_w(D::kMotions + 4 * s, kMotions + 0x100 * s);
            data_w(D::kEntries + 4 * s, kEntries + 0x100 * s);
            for (uint32_t face = 0; face < 2; face++) {
                // A sub-state's motions are 44-byte records, one per facing, with the target speed
                // at +8 (x) and +12 (y). Sub-state 3 facing 1 thus holds 10 * 3 + 1 = 31 and 2.
                const uint32_t m = kMotions + 0x100 * s + 44 * face;
                mem().write<float>(m + 8, 10.0f * s + face);
                mem().write<float>(m + 12, 2.0f);
            }
        }
        make<GameObject>(kFloater)
            .set(GameObject::gfx, kGfx)
            .set(GameObject::probe_set, kProbeSet)
            .set(GameObject::work, kWork)
            .set(GameObject::kind_code, D::kPlainKind)
            .set(GameObject::local_pos, {100.0f, 50.0f})
            .set(GameObject::world_pos, {100.0f, 50.0f});
        // Zero words here mean no draw hook and an opacity of 0 until a test sets them.
        for (uint32_t i = 0; i < 0x80; i += 4) mem().write<uint32_t>(kGfx + i, 0);
        // The init finds the header through the probe set and stores its contact routine there, so
        // both records must exist before it runs.
        make<ObjProbeSet>(kProbeSet).set(ObjProbeSet::header, kHeader);
        make<ProbeHeader>(kHeader);
        make<GameObject>(kPlayer).set(GameObject::kind_code, D::kPlayerKind).set(GameObject::world_pos, {50.0f, 50.0f});
        make<GameObject>(kOther);
        put(GameGlobals::kAddress, GameGlobals::service_registry, kRegistry);
        put(kRegistry, ObjList::slots, kSlots);
        // A zero slot stands for a service that isn't there; tests fill the ones they need through
        // service().
        for (uint32_t i = 0; i < 50; i++) mem().write<uint32_t>(kSlots + 4 * i, 0);
        put(GameGlobals::stage_descs.at(GameGlobals::kAddress), game::StageDescSet::current, kStage);
        player = &replace<player_find>("player").returns(kPlayer);
        // A fixed roll makes the random amounts computable: the low four bits of 0x45 are 5.
        random = &replace<random_next>("random").returns(0x45);
        pan = &replace<sound_args_pan>("pan").returns(kPan);
        sound = &replace<sound_request_effect>("sound");
        mirror = &replace<object_mirror_flag>("mirror").returns(0);
    }
    void data_f(uint32_t offset, float v) { mem().write<float>(base + offset, v); }
    void data_w(uint32_t offset, uint32_t v) { mem().write<uint32_t>(base + offset, v); }
    FakeFunction& service(uint32_t slot, const char* name) {
        mem().write<uint32_t>(kSlots + 4 * slot, kRoutine + 0x100 * slot);
        return fake(kRoutine + 0x100 * slot, name);
    }
    // Opacity is the fourth byte of the primitive colour, 0 to 255; the fades, the touch test and
    // the draw share this one byte.
    uint8_t level() const { return get(kGfx, ObjGfx::prim_colour[3]); }
    void set_level(uint8_t v) { put(kGfx, ObjGfx::prim_colour[3], v); }
    uint8_t sub() const { return get(kFloater, GameObject::sub_state); }
    // Every routine a state runs stands in but the transitions under test.
    void stand_in_steps() {
        // With these replaced, speeds and opacity change only through the state routine itself, so
        // the numbers expected in the state tests need no correction for bobbing, drifting or
        // fading.
        replace<shy_floater_mesh_update>("mesh");
        replace<shy_floater_bob>("bob");
        replace<shy_floater_fade>("fade");
        replace<shy_floater_appear>("appear");
        replace<shy_floater_drift>("drift");
        replace<shy_floater_speed_step>("speed");
    }
    uint32_t base = 0;
    FakeFunction *player = nullptr, *random = nullptr, *pan = nullptr, *sound = nullptr, *mirror = nullptr;
};

TEST_P(ShyFloaterTest, InitGivesEachKindItsTerritoryAndMeshAndABobOfItsOwn) {
    FakeFunction& meshes_on = replace<screen_overlay_query>("meshes on").returns(1);
    FakeFunction& alloc = replace<grid_mesh_alloc>("mesh").returns(kMesh);
    FakeFunction& setup = replace<grid_mesh_setup>("mesh set-up");
    FakeFunction& draw_type = replace<object_draw_type_change>("draw type");
    replace<shy_floater_start_entry>("entry");
    // Each bob constant is a pair of floats, the factor for the random roll and, four bytes on,
    // the base added to it.
    for (uint32_t pair : {D::kBobVelocity, D::kBobOffset, D::kBobStiffness}) {
        data_f(pair, 0.5f);
        data_f(pair + 4, 1.0f);
    }
    struct Case {
        uint16_t kind;
        uint32_t screen, stage_flags;
        bool mesh;
        uint16_t territory;
        float high_x, low_y;
    };
    // The mesh needs both the screen query and a stage flag: the small kind gets it with
    // 0x08000000 and the large with 0x10000000. It is refused with both flags set but the query at
    // 0, for the large kind with another flag, and for the plain kind even with everything on.
    for (const Case c : {Case{D::kSmallKind, 1, 0x08000000, true, 0xF, 128.0f, -64.0f},
                         Case{D::kLargeKind, 1, 0x10000000, true, 0xF, 512.0f, -128.0f},
                         Case{D::kSmallKind, 0, 0x18000000, false, 0xF, 128.0f, -64.0f},
                         Case{D::kLargeKind, 1, 0x04000000, false, 0xF, 512.0f, -128.0f},
                         Case{D::kPlainKind, 1, 0x18000000, false, 0, 0.0f, 0.0f}}) {
        SCOPED_TRACE(testing::Message() << c.kind << " " << c.screen << " " << c.stage_flags);
        // Filling the work with a pattern proves that the init writes its fields itself: a mesh or
        // territory of 0 below can't be left over from fresh memory or from the case before.
        for (uint32_t i = 0; i < W::kSize; i += 4) mem().write<uint32_t>(kWork + i, 0xEEEEEEEE);
        put(kFloater, GameObject::kind_code, c.kind);
        // The hook must be cleared per case, or one set by an earlier mesh case would still be
        // there in a case without a mesh.
        put(kGfx, ObjGfx::draw_b, 0u);
        meshes_on.returns(c.screen);
        put(kStage, game::StageDesc::flags, c.stage_flags);
        // Call counts run on across the cases, so each case compares against the count taken just
        // before its own call.
        const size_t allocs = alloc.call_count();
        mem().write<uint16_t>(0x80320000, 0x1234);
        // Two calls in one: the routine at the image's start returns the address of the init,
        // which is then called with the floater. Going through the returned address also tests
        // that it fits the load address.
        caller.call_addr(static_cast<uint32_t>(caller.call_addr(base, 0x80320000u)), kFloater);
        // This pointer must follow the load address, so it is compared with the base added.
        EXPECT_EQ(get(kGfx, ObjGfx::frame_flags), base + D::kGraphics);
        EXPECT_EQ(get(kFloater, GameObject::fullness), 255);
        EXPECT_EQ(get(kFloater, GameObject::motion_routine), game::address_of<object_motion_default>());
        EXPECT_EQ(get(kFloater, GameObject::state_routine), kRoutine + D::kWait);
        EXPECT_EQ(get(kFloater, GameObject::work_release), game::address_of<shy_floater_release_work>());
        EXPECT_EQ(get(kHeader, ProbeHeader::contact_routine), game::address_of<shy_floater_touch>());
        // Home is the position at init, which the territory's limits are later measured from.
        EXPECT_EQ(get(kWork, W::home_x), 100.0f);
        EXPECT_EQ(get(kWork, W::home_y), 50.0f);
        // (0x45 & 15) * 0.5 + 1.
        EXPECT_EQ(get(kWork, W::bob_velocity), 3.5f);
        EXPECT_EQ(get(kWork, W::bob_stiffness), 3.5f);
        EXPECT_EQ(get(kWork, W::territory), c.territory);
        if (c.territory != 0) {
            // The limits are offsets from home, not positions. Horizontally the area starts at
            // home and runs to one side, vertically it reaches equally far both ways.
            EXPECT_EQ(get(kWork, W::low_x), 0.0f);
            EXPECT_EQ(get(kWork, W::high_x), c.high_x);
            EXPECT_EQ(get(kWork, W::low_y), c.low_y);
            EXPECT_EQ(get(kWork, W::high_y), -c.low_y);
        }
        EXPECT_EQ(alloc.call_count() - allocs, c.mesh ? 1u : 0u);
        EXPECT_EQ(get(kWork, W::mesh), c.mesh ? kMesh : 0u);
        EXPECT_EQ(get(kGfx, ObjGfx::draw_b), c.mesh ? game::address_of<grid_mesh_draw_hook>() : 0u);
    }
    // Only the last recorded set-up call is looked at, so these arguments are checked once and not
    // for each kind.
    EXPECT_EQ(setup.last_call().arg(1), 2u);
    EXPECT_EQ(setup.last_call().arg(2), 2u);
    EXPECT_EQ(setup.last_call().arg(3), 48u);
    EXPECT_EQ(setup.last_call().arg(4), 41u);
    EXPECT_EQ(setup.last_call().arg(5), 1u);
    EXPECT_EQ(draw_type.last_call().arg(1), 2u);
    // No work and none to be had: destroyed before anything of its own is set.
    FakeFunction& alloc_work = replace<object_work_alloc>("work").returns(0);
    FakeFunction& destroy = replace<object_destroy>("destroy");
    put(kFloater, GameObject::work, 0u);
    put(kFloater, GameObject::work_release, 0u);
    caller.call(shy_floater_init, kFloater);
    EXPECT_EQ(alloc_work.last_call().arg(1), W::kSize);
    EXPECT_EQ(destroy.last_call().arg(0), kFloater);
    // Still 0 as set above, which shows that the init returned before installing its release
    // routine; otherwise it would name a cleanup for a work that was never allocated.
    EXPECT_EQ(get(kFloater, GameObject::work_release), 0u);
}

TEST_P(ShyFloaterTest, SetStateLoadsTheSubStatesMotionForTheFacingAndStartsItsEntry) {
    FakeFunction& start = fake(0x807E1000, "entry start");
    // Entries are 20 bytes long, so this is entry 2 of sub-state 3's list, the one chosen by the
    // motion's first word. A start routine sits at +8 and a table of halfword frame ids at +0xC.
    const uint32_t entry = kEntries + 0x300 + 20 * 2;
    mem().write<uint32_t>(entry + 8, 0x807E1000);
    mem().write<uint32_t>(entry + 0xC, kFrames);
    mem().write<uint16_t>(kFrames + 2 * 1, 77);
    // The record at +44 is the one for facing 1; facing 0 keeps its own index, so reading the
    // wrong facing would pick another entry.
    mem().write<int32_t>(kMotions + 0x300 + 44, 2);  // word 0: the entry index
    // The step is preset to 1, so the frame id comes from the table's second halfword, 77, and not
    // from its first.
    put(GameObject::step_block.at(kFloater), game::ObjStepBlock::step, 1);
    struct Case {
        uint16_t kind;
        float target_x, target_y;
    };
    // The large kind moves at one and a half times the table's speed on both axes: 31 * 1.5 = 46.5
    // and 2 * 1.5 = 3. The plain kind takes the values as they are.
    for (const Case c : {Case{D::kPlainKind, 31.0f, 2.0f}, Case{D::kLargeKind, 46.5f, 3.0f}}) {
        SCOPED_TRACE(c.kind);
        put(kFloater, GameObject::kind_code, c.kind);
        caller.call(shy_floater_set_state, kFloater, 1u, 3u, 1u);
        EXPECT_EQ(get(kFloater, GameObject::mode), 1);
        EXPECT_EQ(sub(), 3);
        EXPECT_EQ(get(kFloater, GameObject::state_routine), kRoutine + 3);
        EXPECT_EQ(get(kFloater, GameObject::motion_index), 1);
        EXPECT_FLOAT_EQ(get(kFloater, GameObject::target_velocity[0]), c.target_x);
        EXPECT_FLOAT_EQ(get(kFloater, GameObject::target_velocity[1]), c.target_y);
        EXPECT_EQ(get(GameObject::step_block.at(kFloater), game::ObjStepBlock::chain), entry);
        EXPECT_EQ(start.last_call().arg(0), kFloater);
        EXPECT_EQ(get(kFloater, GameObject::frame_id), 77);
    }
}

TEST_P(ShyFloaterTest, FadesStopAtFaintAndFullWithOneSoundPerFadeIn) {
    struct Case {
        zadove_func_ptr fn;
        uint8_t from, to;
        bool sound;
    };
    // Fading takes 10 off and stops at 60, so 65 and 61 both end there. Appearing adds 10 until
    // the sum reaches 245, then jumps to 255 with the sound: 234 gives 244 silently, 235 gives
    // 255. From 245 on nothing changes, which keeps the sound from repeating each frame.
    for (const Case c : {Case{shy_floater_fade, 255, 245, false}, Case{shy_floater_fade, 65, 60, false},
                         Case{shy_floater_fade, 61, 60, false}, Case{shy_floater_fade, 60, 60, false},
                         Case{shy_floater_appear, 60, 70, false}, Case{shy_floater_appear, 234, 244, false},
                         Case{shy_floater_appear, 235, 255, true}, Case{shy_floater_appear, 244, 255, true},
                         Case{shy_floater_appear, 245, 245, false}, Case{shy_floater_appear, 255, 255, false}}) {
        SCOPED_TRACE(testing::Message() << int{c.from});
        set_level(c.from);
        const size_t before = sound->call_count();
        caller.call(c.fn, kFloater);
        EXPECT_EQ(level(), c.to);
        EXPECT_EQ(sound->call_count() - before, c.sound ? 1u : 0u);
    }
    EXPECT_EQ(sound->last_call().arg(0), D::kFullSound);
    EXPECT_EQ(sound->last_call().arg(1), kPan);
}

TEST_P(ShyFloaterTest, PlayerTestsAtTheirEdgesAndWithoutAPlayer) {
    struct Case {
        int32_t facing;
        float player_x;
        uint32_t mirror_player;
        int32_t ahead, close;
    };
    // The floater is at x 100 and facing 0 looks toward smaller x. A player at exactly 100 counts
    // as ahead for either facing. Close means less than 20 away: 80 is not close, 80.01 is. In the
    // last case he is 50 away, and his mirror flag alone turns the second answer to 1.
    for (const Case c : {Case{0, 50.0f, 0, 1, 0}, Case{0, 100.0f, 0, 1, 1}, Case{0, 150.0f, 0, 0, 0},
                         Case{1, 150.0f, 0, 1, 0}, Case{1, 100.0f, 0, 1, 1}, Case{1, 50.0f, 0, 0, 0},
                         Case{0, 80.0f, 0, 1, 0}, Case{0, 80.01f, 0, 1, 1}, Case{0, 50.0f, 1, 1, 1}}) {
        SCOPED_TRACE(testing::Message() << c.facing << " " << c.player_x << " " << c.mirror_player);
        put(kFloater, GameObject::motion_index, c.facing);
        put(kPlayer, GameObject::world_pos[0], c.player_x);
        mirror->does([&](uint8_t* rdram, zadove_context* ctx) {
            ctx->r2 = game::arg_u32(rdram, ctx, 0) == kPlayer ? c.mirror_player : 0;
        });
        EXPECT_EQ(call_s32(shy_floater_player_ahead, kFloater), c.ahead);
        EXPECT_EQ(call_s32(shy_floater_player_close_or_facing, kFloater), c.close);
    }
    // A search that finds nobody must give 0 from all three tests, before any field of the player
    // is read.
    player->returns(0);
    EXPECT_EQ(call_s32(shy_floater_player_ahead, kFloater), 0);
    EXPECT_EQ(call_s32(shy_floater_player_close_or_facing, kFloater), 0);
    EXPECT_EQ(call_s32(shy_floater_held_back, kFloater), 0);
}

TEST_P(ShyFloaterTest, TerritoryReportsItsEnabledLimitsAndHoldsItBackOnThePlayersSide) {
    record<GameObject>(kFloater).set(GameObject::world_pos, {100.0f, 50.0f});
    put(kWork, W::home_x, 100.0f);
    put(kWork, W::home_y, 50.0f);
    put(kWork, W::low_x, 0.0f);
    put(kWork, W::high_x, 128.0f);
    put(kWork, W::low_y, -64.0f);
    put(kWork, W::high_y, 64.0f);
    struct Case {
        uint16_t flags;
        float x, y, player_x, player_y;
        uint16_t report;
        int32_t held;
    };
    // With home at (100, 50) the area spans x 100 to 228 and y -14 to 114, edges included. The low
    // four bits switch the limits on and the high four report those crossed: 0x10 low x, 0x20 high
    // x, 0x40 low y, 0x80 high y. At (229, 115) two are crossed, so 0xF becomes 0xAF. It is held
    // only if the player lies further out past a crossed limit.
    for (const Case c :
         {Case{0xF, 99.0f, 50.0f, 50.0f, 50.0f, 0x1F, 1},   // beyond its left edge, player left
          Case{0xF, 99.0f, 50.0f, 150.0f, 50.0f, 0x1F, 0},  // player the other way
          Case{0xF, 100.0f, 50.0f, 50.0f, 50.0f, 0x0F, 0},  // on the edge is inside
          Case{0xF, 229.0f, 115.0f, 300.0f, 200.0f, 0xAF, 1},
          Case{0xF, 150.0f, 115.0f, 300.0f, 200.0f, 0x8F, 1},  // below him, past its top
          Case{0xF, 150.0f, -15.0f, 300.0f, 0.0f, 0x4F, 0}, Case{0xF, 150.0f, -15.0f, 300.0f, -100.0f, 0x4F, 1},
          Case{0x0, 99.0f, -100.0f, 50.0f, 50.0f, 0x00, 0},     // no territory: never held
          Case{0xE0, 150.0f, 50.0f, 50.0f, 50.0f, 0x00, 0}}) {  // old reports cleared
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        put(kWork, W::territory, c.flags);
        record<GameObject>(kFloater).set(GameObject::world_pos, {c.x, c.y});
        record<GameObject>(kPlayer).set(GameObject::world_pos, {c.player_x, c.player_y});
        EXPECT_EQ(call_s32(shy_floater_held_back, kFloater), c.held);
        // The call itself rewrites the reports in the work, so the word is read after it. The
        // enabling bits must come through unchanged, or a limit would be lost after one frame.
        EXPECT_EQ(get(kWork, W::territory), c.report);
    }
}

TEST_P(ShyFloaterTest, SpeedBobAndDriftSteps) {
    data_f(D::kSpeedDecay, 0.5f);
    struct Speed {
        float c, t, s, result;
    };
    // The decay of 0.5 applies while the speed is beyond its target. From 8 with target 3 the
    // half, 4, is kept; from 4 the half would fall short of 3, so the result is 3. The negative
    // rows mirror this, and with target 0 a speed of 2 just halves to 1.
    for (const Speed s :
         {Speed{4.0f, 3.0f, 1.0f, 3.0f}, Speed{8.0f, 3.0f, 1.0f, 4.0f}, Speed{-4.0f, -3.0f, -1.0f, -3.0f},
          Speed{-8.0f, -3.0f, -1.0f, -4.0f}, Speed{2.0f, 0.0f, 1.0f, 1.0f}}) {
        SCOPED_TRACE(s.c);
        record<GameObject>(kFloater)
            .set(GameObject::velocity, 1, s.c)
            .set(GameObject::target_velocity, 1, s.t)
            .set(GameObject::velocity_step, 1, s.s);
        // The routine takes the address of the velocity vector and an axis number, not the object,
        // and works out the target and step of the same axis from there.
        caller.call(shy_floater_speed_step, GameObject::velocity.at(kFloater), 1u);
        EXPECT_FLOAT_EQ(get(kFloater, GameObject::velocity[1]), s.result);
    }
    // The bob is a spring: the position moves by the speed, 50 + 2 = 52, the offset becomes 1 + 2
    // = 3, and the speed then loses the new offset times the stiffness, 2 - 3 * 0.5 = 0.5. Using
    // the old offset would leave 1.5.
    put(kWork, W::bob_velocity, 2.0f);
    put(kWork, W::bob_offset, 1.0f);
    put(kWork, W::bob_stiffness, 0.5f);
    caller.call(shy_floater_bob, kFloater);
    EXPECT_FLOAT_EQ(get(kFloater, GameObject::local_pos[1]), 52.0f);
    EXPECT_FLOAT_EQ(get(kWork, W::bob_offset), 3.0f);
    EXPECT_FLOAT_EQ(get(kWork, W::bob_velocity), 0.5f);

    // Drift: a new target every 120 frames, by its sign; the vertical speed toward the player's height.
    data_f(D::kBackFactor, 1.0f);
    data_f(D::kBackBase, 2.0f);
    data_f(D::kBackScale, -1.0f);
    data_f(D::kOnFactor, 0.0f);
    data_f(D::kOnBase, 3.0f);
    data_f(D::kOnScale, 2.0f);
    data_f(D::kDriftStep, 0.5f);
    random->returns(0x44);  // & 63 = 4
    record<GameObject>(kFloater)
        .set(GameObject::velocity, {0.0f, 0.0f})
        .set(GameObject::target_velocity, {-1.0f, 1.0f})
        .set(GameObject::kind_word, 118);
    // The counter goes from 118 to 119 and the target stays; the next call reaches 120, resets the
    // counter to 0 and picks a new target.
    caller.call(shy_floater_drift, kFloater);
    EXPECT_EQ(get(kFloater, GameObject::kind_word), 119);
    EXPECT_FLOAT_EQ(get(kFloater, GameObject::target_velocity[0]), -1.0f);
    caller.call(shy_floater_drift, kFloater);
    EXPECT_EQ(get(kFloater, GameObject::kind_word), 0);
    EXPECT_FLOAT_EQ(get(kFloater, GameObject::target_velocity[0]), -6.0f);
    // Two calls at 0.5 each took the vertical speed from 0 to -1; the size of the limit is the
    // vertical target speed, 1.
    EXPECT_FLOAT_EQ(get(kFloater, GameObject::velocity[1]), -1.0f) << "8 or less above the player: up to its limit";
    // Setting the counter to 119 makes the very next call choose again, this time from a positive
    // target.
    put(kFloater, GameObject::kind_word, 119);
    put(kFloater, GameObject::target_velocity[0], 1.0f);
    caller.call(shy_floater_drift, kFloater);
    EXPECT_FLOAT_EQ(get(kFloater, GameObject::target_velocity[0]), 6.0f);
    EXPECT_FLOAT_EQ(get(kFloater, GameObject::velocity[1]), -1.0f) << "held at the limit";
    // The floater's own height is 50, so the player's is now 8.01 greater, just past the threshold
    // of 8, and the step changes sign: -1 + 0.5 = -0.5.
    put(kPlayer, GameObject::world_pos[1], 58.01f);
    caller.call(shy_floater_drift, kFloater);
    EXPECT_FLOAT_EQ(get(kFloater, GameObject::velocity[1]), -0.5f) << "more than 8 above him: it sinks";
    // The counter had reset to 0 two calls ago and reached 1 in the last; it must still read 1
    // after a call without a player.
    player->returns(0);
    caller.call(shy_floater_drift, kFloater);
    EXPECT_EQ(get(kFloater, GameObject::kind_word), 1) << "no player: the counter stops";
}

TEST_P(ShyFloaterTest, WaitTurnsOrComesOrStaysByWhereThePlayerIs) {
    stand_in_steps();
    FakeFunction& ahead = replace<shy_floater_player_ahead>("ahead");
    FakeFunction& close = replace<shy_floater_player_close_or_facing>("close");
    FakeFunction& held = replace<shy_floater_held_back>("held");
    FakeFunction& set_state = replace<shy_floater_set_state>("set state");
    data_f(D::kIdleDamping, 0.5f);
    data_f(D::kChaseFactor, 0.25f);
    // The low bits of 0x44 give 4, so the chase amount is 4 * 0.25 + 1 = 2 and the target of 2 is
    // doubled to 4.
    data_f(D::kChaseBase, 1.0f);
    random->returns(0x44);
    struct Case {
        uint32_t ahead, close, held;
        int32_t sub;  // -1: stays
        float target;
    };
    // The player not being ahead is enough for a turn. If he is ahead, being close or held back
    // each keep it waiting, and only with neither does it set off.
    for (const Case c : {Case{0, 0, 0, D::kWaitTurn, 2.0f}, Case{1, 1, 0, -1, 2.0f}, Case{1, 0, 1, -1, 2.0f},
                         Case{1, 0, 0, D::kApproach, 4.0f}}) {
        SCOPED_TRACE(testing::Message() << c.ahead << c.close << c.held);
        ahead.returns(c.ahead);
        close.returns(c.close);
        held.returns(c.held);
        record<GameObject>(kFloater)
            .set(GameObject::velocity, {4.0f, -2.0f})
            .set(GameObject::target_velocity, 0, 2.0f)
            .set(GameObject::motion_index, 1);
        const size_t before = set_state.call_count();
        caller.call(shy_floater_wait, kFloater);
        // Damping halves both axes in every case, including those that leave the state.
        EXPECT_FLOAT_EQ(get(kFloater, GameObject::velocity[0]), 2.0f);
        EXPECT_FLOAT_EQ(get(kFloater, GameObject::velocity[1]), -1.0f);
        ASSERT_EQ(set_state.call_count() - before, c.sub < 0 ? 0u : 1u);
        if (c.sub >= 0) {
            EXPECT_EQ(set_state.last_call().arg(2), static_cast<uint32_t>(c.sub));
            EXPECT_EQ(set_state.last_call().arg(3), 1u) << "the same facing";
        }
        EXPECT_FLOAT_EQ(get(kFloater, GameObject::target_velocity[0]), c.target);
    }
}

TEST_P(ShyFloaterTest, MovingStatesStopFadeTurnAndLeadIn) {
    stand_in_steps();
    FakeFunction& ahead = replace<shy_floater_player_ahead>("ahead");
    FakeFunction& close = replace<shy_floater_player_close_or_facing>("close");
    FakeFunction& held = replace<shy_floater_held_back>("held");
    FakeFunction& steps = replace<shy_floater_run_step>("steps");
    FakeFunction& set_state = replace<shy_floater_set_state>("set state");
    // A factor of 0 takes the random roll out of the lead-in, which then turns the target of 1
    // into exactly 3.
    data_f(D::kLeadFactor, 0.0f);
    data_f(D::kLeadBase, 3.0f);
    struct Case {
        zadove_func_ptr fn;
        uint32_t ahead, close, held, done;
        float vx, target;
        int32_t sub;
        uint32_t facing;
    };
    // For the approach, a player no longer ahead wins over close and held: with both set it still
    // fades. The turns and the lead-in wait for run_step to return nonzero; the fade and opaque
    // turns hand on the opposite facing, the faint turn and lead-in the same. The brake waits
    // while the speed still points the way it faces, negative for facing 0, so 0 already counts as
    // stopped.
    for (const Case c : {Case{shy_floater_approach, 1, 0, 0, 0, 2.0f, 1.0f, -1, 0},
                         Case{shy_floater_approach, 1, 1, 0, 0, 2.0f, 1.0f, D::kWait, 0},
                         Case{shy_floater_approach, 1, 0, 1, 0, 2.0f, 1.0f, D::kWait, 0},
                         Case{shy_floater_approach, 0, 1, 1, 0, 2.0f, 1.0f, D::kFade, 0},
                         Case{shy_floater_fade_turn, 0, 0, 0, 0, 2.0f, 1.0f, -1, 0},
                         Case{shy_floater_fade_turn, 0, 0, 0, 1, 2.0f, 1.0f, D::kFadeTurn, 1},
                         Case{shy_floater_faint_turn, 0, 0, 0, 1, 2.0f, 1.0f, D::kWait, 0},
                         Case{shy_floater_opaque_turn, 0, 0, 0, 1, 2.0f, 1.0f, D::kLeadIn, 1},
                         Case{shy_floater_lead_in, 0, 0, 0, 1, 2.0f, 3.0f, D::kApproach, 0},
                         Case{shy_floater_brake, 0, 0, 0, 0, -2.0f, 1.0f, -1, 0},
                         Case{shy_floater_brake, 0, 0, 0, 0, 0.0f, 1.0f, D::kStop, 0},
                         Case{shy_floater_brake, 0, 0, 0, 0, 2.0f, 1.0f, D::kStop, 0}}) {
        ahead.returns(c.ahead);
        close.returns(c.close);
        held.returns(c.held);
        steps.returns(c.done);
        record<GameObject>(kFloater)
            .set(GameObject::velocity, {c.vx, 1.0f})
            .set(GameObject::target_velocity, 0, 1.0f)
            .set(GameObject::motion_index, 0);
        const size_t before = set_state.call_count();
        caller.call(c.fn, kFloater);
        SCOPED_TRACE(testing::Message() << c.sub << " " << c.ahead << c.close << c.held << c.done << " " << c.vx);
        ASSERT_EQ(set_state.call_count() - before, c.sub < 0 ? 0u : 1u);
        EXPECT_FLOAT_EQ(get(kFloater, GameObject::target_velocity[0]), c.target);
        // Cases that stay have made no setter call, so last_call would describe an earlier case.
        if (c.sub < 0) continue;
        EXPECT_EQ(set_state.last_call().arg(2), static_cast<uint32_t>(c.sub));
        EXPECT_EQ(set_state.last_call().arg(3), c.facing);
        if (c.sub == D::kWait || c.sub == D::kStop) {
            // The approach and the brake clear the horizontal speed as they stop; the faint turn
            // also goes to waiting but leaves its speed for the wait state to damp.
            const bool stops = c.fn == shy_floater_approach || c.fn == shy_floater_brake;
            EXPECT_EQ(get(kFloater, GameObject::velocity[0]), stops ? 0.0f : c.vx);
        }
    }
}

TEST_P(ShyFloaterTest, ContactHurtsThePlayerAndBurstsOnABreakerOnlyWhileNearlyOpaque) {
    FakeFunction& hurt = replace<shared_state_request_contact>("hurt");
    FakeFunction& release = replace<object_tree_release>("release");
    record<GameObject>(kFloater).set(GameObject::local_scale, {0.5f, 0.5f}).set(GameObject::world_pos, {1.0f, 2.0f});
    struct Case {
        uint8_t level;
        uint16_t kind;
        uint8_t mode;
        bool slot;
        size_t hurts, releases, effects;
    };
    // The threshold is 235: at 234 neither the player nor a breaker has any effect. A breaker is
    // told by its mode, and its burst must release the floater even when the effect's slot is
    // empty, where a call through the slot would jump to 0.
    for (const Case c :
         {Case{234, D::kPlayerKind, 1, true, 0, 0, 0}, Case{235, D::kPlayerKind, 1, true, 1, 0, 0},
          Case{234, 0x4555, D::kBreakerMode, true, 0, 0, 0}, Case{255, 0x4555, D::kBreakerMode, false, 0, 1, 0},
          Case{255, 0x4555, D::kBreakerMode, true, 0, 1, 1}}) {
        SCOPED_TRACE(testing::Message() << int{c.level} << " " << c.kind << " " << c.slot);
        // Cleared each time so that a service from one case can't answer in the next.
        mem().write<uint32_t>(kSlots + 4 * D::kVanishSlot, 0);
        FakeFunction* vanish = c.slot ? &service(D::kVanishSlot, "vanish") : nullptr;
        std::vector<float> scale;
        if (vanish != nullptr)
            vanish->does([&](uint8_t* rdram, zadove_context* ctx) {
                // The three scale values are copied during the call, since the second argument is
                // a pointer and what it points to need not outlive the call.
                for (uint32_t i = 0; i < 3; i++)
                    scale.push_back(rd<float>(rdram, static_cast<uint32_t>(ctx->r5) + 4 * i));
            });
        set_level(c.level);
        record<GameObject>(kOther).set(GameObject::kind_code, c.kind).set(GameObject::mode, c.mode);
        // Reset per case, because the burst hides the floater and the check below expects it
        // hidden only if released in this case.
        put(kFloater, GameObject::hidden, uint8_t{0});
        const size_t h = hurt.call_count(), r = release.call_count();
        caller.call(shy_floater_touch, kFloater, kOther, 0x77u);
        EXPECT_EQ(hurt.call_count() - h, c.hurts);
        EXPECT_EQ(release.call_count() - r, c.releases);
        EXPECT_EQ(get(kFloater, GameObject::hidden), c.releases);
        if (vanish != nullptr) {
            EXPECT_EQ(vanish->call_count(), c.effects);
        }
        if (c.effects != 0) {
            EXPECT_EQ(vanish->last_call().arg(0), GameObject::world_pos.at(kFloater));
            EXPECT_EQ(scale, (std::vector<float>{0.5f, 0.5f, 0.5f}));
            EXPECT_EQ(vanish->last_call().arg(2), 0x400Eu);
        }
    }
    // The touched player comes first and the floater second. The contact vector, here just the
    // marker 0x77, is handed through unchanged.
    EXPECT_EQ(hurt.last_call().arg(0), kOther);
    EXPECT_EQ(hurt.last_call().arg(1), kFloater);
    EXPECT_EQ(hurt.last_call().arg(2), 0x77u);
    EXPECT_EQ(hurt.last_call().arg(3), 0u);
}

// Running everything at a second address catches any pointer that fits only the link address,
// since tables and constants are written relative to the actual base.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, ShyFloaterTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
