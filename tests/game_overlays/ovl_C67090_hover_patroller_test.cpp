// The hovering patroller at its link address and elsewhere: init with and
// without its mesh, a whole patrol leg (stop to fire, turn, new leg), the
// shot, the bobbing, its hum and its removal.
#include <bit>
#include <tuple>

#include "game/records/behaviour_data.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/hovering_patroller.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kinds.h"
#include "game/records/object_list.h"
#include "game/records/object_list_set.h"
#include "game/records/stage.h"
#include "game/records/step_block.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::EffectArgs;
using game::GameGlobals;
using game::GameObject;
using game::ObjGfx;
using game::ObjList;
using game::ObjStepBlock;
using zadove::test::FakeFunction;
using Data = game::HoveringPatrollerOverlay;
using Work = game::HoveringPatrollerWork;

// Guest addresses of the records the tests build by hand. The per-sequence and per-sub-mode blocks
// are packed at fixed strides, so a longer table needs more room: four motion blocks of 0x20 bytes
// from kMotions end at 0x80300C80, and four pose blocks of 0x40 from kPoses end at 0x80300F00,
// just short of kSteps.
constexpr uint32_t kRom = 0xC67090, kLink = 0x8051A520;
constexpr uint32_t kObj = 0x80300000, kGfx = 0x80300400, kStage = 0x80300800, kMotions = 0x80300C00;
constexpr uint32_t kPoses = 0x80300E00, kSteps = 0x80301000, kMesh = 0x80310000, kShot = 0x80320000;
constexpr uint32_t kRegistry = 0x80330000, kSlots = 0x80330100;
// Addresses where fakes stand in for the sequence's start and step routines and for the three
// services reached through the registry's slots.
constexpr uint32_t kStart = 0x807E0000, kStep = 0x807E0100, kBurst = 0x807E0200, kShooter = 0x807E0300,
                   kDrop = 0x807E0400;
// The argument block the sound tests expect to see passed with the shot's sound and with the hum's
// start and pan requests.
constexpr uint32_t kArgs = 0x800F95B0;

// Runs the patroller's routines one call at a time on hand-built records. Its tables are
// overwritten with values that tell which index was used, and the services, mesh and sound calls
// are fakes that record their arguments. The step fake never advances the step, so a test that
// needs a certain step writes it itself.
class HoveringPatrollerTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    HoveringPatrollerTest() {
        base = GetParam();
        // A fatal assertion cannot return out of a constructor, so a failed load is recorded here
        // and the set-up goes on. The load has to come before the table writes below, which
        // replace parts of the loaded data.
        EXPECT_TRUE(zadove::test::load_game_overlay(kRom, base));
        // The row of mode 1, the one init enters: sub-mode 0 patrols, 1 and 2 are the two halves
        // of the turn, 3 is the stop to fire. Mode 2 is the next row, and only its sub-mode 0 is
        // filled, with the removal state.
        const uint32_t row = base + Data::kStateTable + Data::kStateRow;
        mem().write<uint32_t>(row, game::address_of<hover_patroller_state_patrol>());
        mem().write<uint32_t>(row + 4, game::address_of<hover_patroller_state_turn>());
        mem().write<uint32_t>(row + 8, game::address_of<hover_patroller_state_turn>());
        mem().write<uint32_t>(row + 12, game::address_of<hover_patroller_state_stopped>());
        mem().write<uint32_t>(row + Data::kStateRow, game::address_of<hover_patroller_state_removal>());
        // Sub-mode s plays sequence 3 - s; each sequence's steps scale by
        // its number; motions give a target speed of 10 x sub-mode + facing.
        for (uint32_t s = 0; s < 4; s++) {
            // Sequence and sub-mode differ for every s, so a lookup by the wrong one shows up.
            // Patrolling is sub-mode 0 and plays sequence 3: its first pose is 300 and its steps
            // lie at kSteps + 0x600, while its motion still comes from entry 0.
            mem().write<int32_t>(base + Data::kSubModeSequence + 4 * s, static_cast<int32_t>(3 - s));
            const uint32_t entry = base + Data::kSequences + game::ObjStateEntry::kSize * s;
            mem().write<uint32_t>(entry + game::ObjStateEntry::start_routine.offset, kStart);
            mem().write<uint32_t>(entry + game::ObjStateEntry::frame_ids.offset, kPoses + 0x40 * s);
            mem().write<uint32_t>(base + Data::kStepTables + 4 * s, kSteps + 0x200 * s);
            mem().write<uint32_t>(base + Data::kMotionTables + 4 * s, kMotions + 0x20 * s);
            for (uint32_t facing = 0; facing < 2; facing++) {
                const uint32_t m = kMotions + 0x20 * s + Data::kMotionSize * facing;
                // The target speed across, then the change per frame across and up. Sub-mode 2
                // facing left (0) gets 10 x 2 + 0 = 20; sub-mode 0 facing right (1) gets 1.
                mem().write<float>(m, static_cast<float>(10 * s + facing));
                mem().write<float>(m + 4, 0.5f);
                mem().write<float>(m + 8, 1.5f);
            }
            // 22 entries make step 21, the one that fires, the last valid index. Pose 100 x s + i
            // names both sequence and step; the scale holds the sequence in x and the step in y.
            for (uint32_t i = 0; i < 22; i++) {
                mem().write<uint16_t>(kPoses + 0x40 * s + 2 * i, static_cast<uint16_t>(100 * s + i));
                mem().write<float>(kSteps + 0x200 * s + Data::kStepSize * i, static_cast<float>(s));
                mem().write<float>(kSteps + 0x200 * s + Data::kStepSize * i + 4, static_cast<float>(i));
                mem().write<float>(kSteps + 0x200 * s + Data::kStepSize * i + 8, 45.0f);
            }
        }
        // Replaces two of the overlay's own values after loading, so the burst's figures can be
        // worked out: 6 across, its sign following the facing, and a depth of 20 - 2.5 = 17.5.
        mem().write<float>(base + Data::kBurstSpeed, 6.0f);
        mem().write<float>(base + Data::kBurstDepth, 2.5f);
        // Starts hidden so that init can be seen to show it. The shot's expected place is worked
        // out from this position.
        make<GameObject>(kObj)
            .set(GameObject::gfx, kGfx)
            .set(GameObject::local_pos, {100.0f, 50.0f, 20.0f})
            .set(GameObject::screen_x, 160)
            .set(GameObject::screen_y, 120)
            .set(GameObject::hidden, 1);
        record<ObjGfx>(kGfx);
        make<GameObject>(kShot);
        put(GameGlobals::stage_descs.at(GameGlobals::kAddress), game::StageDescSet::current, kStage);
        // One of the two stage flags that allow a mesh, so init gets one unless a test changes the
        // flags, the screen query or the allocation.
        put(kStage, game::StageDesc::flags, 0x10000000u);
        GameGlobals::service_registry.set(rdram(), GameGlobals::kAddress, kRegistry);
        make<ObjList>(kRegistry).set(ObjList::slots, kSlots).set(ObjList::capacity, 50);
        // The patroller finds its services through these slots. A slot of 0 means the service is
        // absent and its call is skipped.
        mem().write<uint32_t>(kSlots + 4 * Data::kBurstSlot, kBurst);
        mem().write<uint32_t>(kSlots + 4 * Data::kShotSlot, kShooter);
        mem().write<uint32_t>(kSlots + 4 * Data::kDropSlot, kDrop);
        // Starting a sequence sets its step routine at step 0.
        fake(kStart, "sequence start").does([](uint8_t* rdram, zadove_context* ctx) {
            // The object arrives in r4. Since setting a state starts a sequence and so puts the
            // step back to 0, a test must write its step after the state change, not before.
            const uint32_t block = GameObject::step_block.at(static_cast<uint32_t>(ctx->r4));
            ObjStepBlock::step.set(rdram, block, 0);
            ObjStepBlock::routine.set(rdram, block, kStep);
        });
        step = &fake(kStep, "step");
        burst = &fake(kBurst, "burst").does([this](uint8_t* rdram, zadove_context* ctx) {
            // The arguments are copied during the call, because the record belongs to the caller
            // and may be reused for the next request. The flags are kept apart as they are an
            // integer among floats.
            const uint32_t r = static_cast<uint32_t>(ctx->r4);
            bursts.push_back({EffectArgs::x.get(rdram, r), EffectArgs::y.get(rdram, r), EffectArgs::z.get(rdram, r),
                              EffectArgs::scale_x.get(rdram, r), EffectArgs::scale_y.get(rdram, r),
                              EffectArgs::vel_x.get(rdram, r), EffectArgs::vel_y.get(rdram, r),
                              EffectArgs::param1.get(rdram, r), EffectArgs::param2.get(rdram, r)});
            burst_flags.push_back(EffectArgs::flags.get(rdram, r));
        });
        shooter = &fake(kShooter, "shot service").returns(kShot).does([this](uint8_t* rdram, zadove_context* ctx) {
            // Here r4 points to three floats, the place for the shot. The object returned is the
            // one the patroller then turns its own way.
            const uint32_t at = static_cast<uint32_t>(ctx->r4);
            shots_at.push_back({rd<float>(rdram, at), rd<float>(rdram, at + 4), rd<float>(rdram, at + 8)});
        });
        drop = &fake(kDrop, "drop service");
        screen_on = &replace<screen_overlay_query>("screen grid").returns(1);
        new_mesh = &replace<grid_mesh_alloc>("new mesh").returns(kMesh);
        mesh_setup = &replace<grid_mesh_setup>("grid set-up");
        draw_type = &replace<object_draw_type_change>("draw type");
        flip = &replace<grid_mesh_update>("mesh flip");
        free_mesh = &replace<grid_mesh_free_held>("mesh release");
        sound = &replace<sound_request_effect>("sound");
        // Columns run from 0 to 9, so 10 means none is free. By default the hum therefore never
        // starts, and tests that need it playing return a lower column or write one into the
        // object.
        start_free = &replace<sound_request_table_start_free>("start in a free column").returns(10);
        start_in = &replace<sound_request_table_start>("start in column");
        playing = &replace<sound_request_table_busy>("playing").returns(1);
        pan = &replace<sound_request_table_update>("pan");
        stop = &replace<sound_request_table_stop>("stop");
        release = &replace<object_tree_release>("release");
        removal = &replace<object_release_hook_default>("default removal");
    }

    void init() {
        // Cleared so that the pointer read back afterwards is the one this init set, also when a
        // test calls init several times.
        put(kObj, GameObject::work, 0u);
        caller.call(hover_patroller_init, kObj);
        work = get(kObj, GameObject::work);
    }
    // Goes through the object's own state routine, so a state change made in one frame decides
    // which routine the next one runs.
    void frame() { caller.call_addr(get(kObj, GameObject::state_routine), kObj); }
    // A frame whose step completes the playing sequence (or not).
    void frame_cycling(bool cycle) {
        // The step routine's result is what the states count: 1 means the sequence has just
        // completed a cycle, 0 that it is still under way.
        step->returns(cycle ? 1 : 0);
        frame();
    }
    uint8_t sub() { return get(kObj, GameObject::sub_state); }
    int32_t facing() { return get(kObj, GameObject::pose); }

    uint32_t base = 0, work = 0;
    std::vector<std::vector<float>> bursts;
    std::vector<uint32_t> burst_flags;
    std::vector<std::array<float, 3>> shots_at;
    FakeFunction *step, *burst, *shooter, *drop, *screen_on, *new_mesh, *mesh_setup, *draw_type, *flip, *free_mesh;
    FakeFunction *sound, *start_free, *start_in, *playing, *pan, *stop, *release, *removal;
};

TEST_P(HoveringPatrollerTest, InitPatrolsRightBobbingWithItsMesh) {
    // Calling the start of the overlay yields the address of its init, which must follow the load
    // address.
    EXPECT_EQ(static_cast<uint32_t>(caller.call_addr(base, 0x80200000u)), game::address_of<hover_patroller_init>());
    // These start from values init must replace or deliberately leave: the change flag, the cycle
    // count and the vertical target are rewritten, while the speed across keeps its 7.
    put(game::ObjectRun::change_flag, 0);
    put(kObj, GameObject::kind_word, 9);
    GameObject::velocity.set(rdram(), kObj, 0, 7.0f);
    GameObject::target_velocity.set(rdram(), kObj, 1, 7.0f);
    init();
    EXPECT_EQ(get(kObj, GameObject::hidden), 0);
    EXPECT_EQ(get(kGfx, ObjGfx::frame_flags), base + Data::kGraphics);
    EXPECT_EQ(get(kObj, GameObject::motion_routine), game::address_of<object_motion_default>());
    EXPECT_EQ(get(kObj, GameObject::kind_word), 0);
    EXPECT_EQ(get(kObj, GameObject::fullness), 255);
    // The work lies inside the object itself, so no separate block is taken for it.
    EXPECT_EQ(work, GameObject::inline_work.at(kObj));
    EXPECT_EQ(get(kObj, GameObject::work_release), game::address_of<hover_patroller_work_release>());
    EXPECT_EQ(get(work, Work::shots), 0);
    EXPECT_EQ(std::tuple(get(kObj, GameObject::mode), sub(), facing()), std::tuple(uint8_t{1}, uint8_t{0}, 1));
    EXPECT_EQ(get(kObj, GameObject::state_routine), game::address_of<hover_patroller_state_patrol>());
    EXPECT_EQ(get(kObj, GameObject::motion_index), 1);
    EXPECT_EQ(get(kObj, GameObject::entry_variant), 3);
    EXPECT_EQ(get(GameObject::step_block.at(kObj), ObjStepBlock::chain),
              base + Data::kSequences + 3 * game::ObjStateEntry::kSize);
    EXPECT_EQ(get(kObj, GameObject::frame_id), 300) << "the pose of the sequence's first step";
    EXPECT_EQ(get(work, Work::steps), kSteps + 0x600);
    // The 1 across is 10 x 0 + 1, sub-mode 0 facing right. The vertical target of 3 with a speed
    // of -3 starts the bob at one end of its swing, heading for the other.
    EXPECT_EQ(record<GameObject>(kObj).get_all(GameObject::target_velocity), (std::vector<float>{1.0f, 3.0f, 0.0f}));
    EXPECT_EQ(record<GameObject>(kObj).get_all(GameObject::velocity_step), (std::vector<float>{0.5f, 1.5f, 0.0f}));
    // The sign clear only turns a negative zero into +0: x keeps its non-zero
    // speed whatever its target, y is the bob set after it, z stays 0.
    EXPECT_EQ(record<GameObject>(kObj).get_all(GameObject::velocity), (std::vector<float>{7.0f, -3.0f, 0.0f}));
    EXPECT_EQ(get(game::ObjectRun::change_flag), 1);
    EXPECT_EQ(get(work, Work::mesh), kMesh);
    ASSERT_EQ(mesh_setup->call_count(), 1u);
    const auto& grid = mesh_setup->last_call();
    EXPECT_EQ(std::tuple(grid.arg(0), grid.arg(1), grid.arg(2), grid.arg(3), grid.arg(4), grid.arg(5)),
              std::tuple(kMesh, 2u, 2u, 48u, 41u, 1u));
    EXPECT_EQ(draw_type->last_call().arg(1), 2u);
    EXPECT_EQ(get(kGfx, ObjGfx::draw_b), game::address_of<grid_mesh_draw_hook>());
    EXPECT_EQ(get(kObj, GameObject::removal_routine), game::address_of<hover_patroller_removal>());
    // The hum is not started by init; the column stays empty until a frame finds a free one.
    EXPECT_EQ(get(kObj, GameObject::sound_column), Data::kNoColumn);
}

TEST_P(HoveringPatrollerTest, NoMeshWithoutTheScreenGridTheStageFlagsOrMemory) {
    const struct {
        int screen;
        uint32_t flags;
        uint32_t block;
    } cases[] = {{0, 0x18000000u, kMesh}, {1, 0x27FFFFFFu, kMesh}, {1, 0x08000000u, 0}};
    // Each case fails one condition. 0x27FFFFFF has every lower flag set but neither 0x10000000
    // nor 0x08000000. The last has just 0x08000000, which is enough to ask for memory, but gets
    // none.
    for (const auto& c : cases) {
        screen_on->returns(c.screen);
        put(kStage, game::StageDesc::flags, c.flags);
        new_mesh->returns(c.block);
        put(kGfx, ObjGfx::draw_b, 0u);
        init();
        EXPECT_EQ(get(work, Work::mesh), 0u) << c.flags;
        EXPECT_EQ(get(kGfx, ObjGfx::draw_b), 0u);
        // Without a mesh nothing is flipped or freed.
        frame_cycling(false);
        caller.call(hover_patroller_work_release, work);
    }
    // Only the third case gets as far as asking for memory; the screen query and the flags are
    // checked first.
    EXPECT_EQ(new_mesh->call_count(), 1u);
    EXPECT_EQ(mesh_setup->call_count(), 0u);
    EXPECT_EQ(flip->call_count(), 0u);
    // The release is handed the work, not the mesh, so it is called with no mesh held as well and
    // has to cope with an empty field.
    EXPECT_EQ(free_mesh->last_call().arg(0), work);
}

TEST_P(HoveringPatrollerTest, APatrolLegStopsToFireOnceThenTurnsAtTheTenthCycle) {
    init();
    // Seven completed cycles stay one short of the stop. The frame after them completes none and
    // must leave the count at 7.
    for (int i = 0; i < 7; i++) frame_cycling(true);
    EXPECT_EQ(sub(), Data::kPatrol);
    frame_cycling(false);
    EXPECT_EQ(get(kObj, GameObject::kind_word), 7);
    frame_cycling(true);  // the eighth cycle: stopped to fire
    EXPECT_EQ(sub(), Data::kFire);
    // Without a motion routine the object stays where it is while it fires; the return to
    // patrolling has to put the routine back.
    EXPECT_EQ(get(kObj, GameObject::motion_routine), 0u);
    EXPECT_EQ(get(kObj, GameObject::state_routine), game::address_of<hover_patroller_state_stopped>());
    EXPECT_EQ(get(kObj, GameObject::entry_variant), 0);
    const float bob_speed = GameObject::velocity.get(rdram(), kObj, 1);
    frame_cycling(false);
    EXPECT_EQ(GameObject::velocity.get(rdram(), kObj, 1), bob_speed) << "no bobbing while stopped";
    frame_cycling(true);  // fired: back to patrolling with the count kept
    EXPECT_EQ(sub(), Data::kPatrol);
    // The shot count is what keeps the ninth cycle from stopping again: the cycle count is still 8
    // on return, so it alone could not tell that the shot was fired.
    EXPECT_EQ(get(work, Work::shots), 1);
    EXPECT_EQ(get(kObj, GameObject::kind_word), 8);
    EXPECT_EQ(get(kObj, GameObject::motion_routine), game::address_of<object_motion_default>());
    frame_cycling(true);
    EXPECT_EQ(sub(), Data::kPatrol) << "cycle 9 patrols on";
    frame_cycling(true);
    EXPECT_EQ(sub(), Data::kTurnFirst);
    EXPECT_EQ(facing(), 1);
    frame_cycling(true);
    // The facing changes between the two halves of the turn, not at its start or end, and the
    // motion index follows it.
    EXPECT_EQ(std::tuple(sub(), facing()), std::tuple(Data::kTurnSecond, 0));
    EXPECT_EQ(get(kObj, GameObject::motion_index), 0);
    EXPECT_FLOAT_EQ(GameObject::target_velocity.get(rdram(), kObj, 0), 20.0f) << "the motion of sub-mode 2 facing left";
    frame_cycling(false);
    EXPECT_EQ(sub(), Data::kTurnSecond);
    frame_cycling(true);
    // Both counts go back to 0 with the new leg; a shot count left at 1 would keep the patroller
    // from firing on its way back.
    EXPECT_EQ(std::tuple(sub(), facing(), get(kObj, GameObject::kind_word), get(work, Work::shots)),
              std::tuple(Data::kPatrol, 0, 0, 0));
    // 9 frames up to the stop, 2 stopped, 2 patrolling to the tenth cycle and 3 turning make 16.
    EXPECT_EQ(flip->call_count(), 16u) << "every frame of every state";
    EXPECT_EQ(burst->call_count(), 0u) << "step 21 never came";
}

TEST_P(HoveringPatrollerTest, EveryStepShowsItsPoseScaleAndAngle) {
    init();
    // Patrolling plays sequence 3, so step 5 shows pose 3 x 100 + 5 = 305 at scale 3 by 5.
    put(GameObject::step_block.at(kObj), ObjStepBlock::step, 5);
    frame_cycling(false);
    EXPECT_EQ(get(kObj, GameObject::frame_id), 305);
    EXPECT_EQ(record<GameObject>(kObj).get_all(GameObject::local_scale)[0], 3.0f);
    EXPECT_EQ(record<GameObject>(kObj).get_all(GameObject::local_scale)[1], 5.0f);
    EXPECT_EQ(GameObject::local_rot.get(rdram(), kObj, 2), 45.0f);
    // A stopped sequence neither steps nor counts.
    put(GameObject::step_block.at(kObj), ObjStepBlock::routine, 0u);
    const size_t steps = step->call_count();
    frame_cycling(true);
    EXPECT_EQ(step->call_count(), steps);
    EXPECT_EQ(get(kObj, GameObject::kind_word), 0);
}

TEST_P(HoveringPatrollerTest, FiresEveryFrameOfStep21TheWayItFaces) {
    for (const int32_t face : {1, 0}) {
        init();
        caller.call(hover_patroller_set_state, kObj, 1u, uint32_t{Data::kFire}, static_cast<uint32_t>(face));
        // A value that is no facing, so that the patroller must be seen to write its own into the
        // shot.
        put(kShot, GameObject::pose, 7);
        bursts.clear();
        shots_at.clear();
        put(GameObject::step_block.at(kObj), ObjStepBlock::step, 21);
        // The step stays at 21 for both frames and each one fires. Nothing limits a step to one
        // shot, so a firing step held for several frames would fire on each; the sequence's timing
        // is what keeps it to one.
        frame_cycling(false);
        frame_cycling(false);
        ASSERT_EQ(bursts.size(), 2u);
        // The muzzle is 41 ahead the way it faces and 7 up: from (100, 50) that is (141, 57)
        // facing right and (59, 57) facing left. The burst sits 2.5 lower in depth than the shot,
        // at 17.5 against 20.
        const float d = face == 1 ? 41.0f : -41.0f;
        EXPECT_EQ(bursts[0], (std::vector<float>{100.0f + d, 57.0f, 17.5f, 2.0f, 2.0f, face == 1 ? 6.0f : -6.0f, 0.0f,
                                                 0.0f, 0.0f}));
        EXPECT_EQ(burst_flags[0], 0u);
        ASSERT_EQ(shots_at.size(), 2u);
        EXPECT_EQ(shots_at[0], (std::array<float, 3>{100.0f + d, 57.0f, 20.0f}));
        EXPECT_EQ(get(kShot, GameObject::pose), face);
        EXPECT_EQ(sound->last_call().arg(0), 55u);
        EXPECT_EQ(sound->last_call().arg(1), kArgs);
    }
    EXPECT_EQ(sound->call_count(), 4u);
}

TEST_P(HoveringPatrollerTest, AShotServiceThatMakesNothingOrIsAbsentLeavesTheRestOfTheShot) {
    init();
    caller.call(hover_patroller_set_state, kObj, 1u, uint32_t{Data::kFire}, 1u);
    put(GameObject::step_block.at(kObj), ObjStepBlock::step, 21);
    // With no object returned there is nothing to turn, and the frame must still go on to the
    // sound. The second frame then finds both slots empty: burst and shot stay at one call, while
    // the sound is asked for twice.
    shooter->returns(0);
    frame_cycling(false);
    mem().write<uint32_t>(kSlots + 4 * Data::kShotSlot, 0u);
    mem().write<uint32_t>(kSlots + 4 * Data::kBurstSlot, 0u);
    frame_cycling(false);
    EXPECT_EQ(burst->call_count(), 1u);
    EXPECT_EQ(shooter->call_count(), 1u);
    EXPECT_EQ(sound->call_count(), 2u);
}

TEST_P(HoveringPatrollerTest, BobbingTurnsTheVerticalTargetOverWhenReached) {
    init();
    // One frame's change of 1.5 would give 3.5, past the target of 3. The speed is held at 3 and
    // the target becomes -3, so the next frame gives 3 - 1.5 = 1.5 and leaves the target alone.
    GameObject::velocity.set(rdram(), kObj, 1, 2.0f);
    GameObject::velocity.set(rdram(), kObj, 0, 0.0f);
    frame_cycling(false);  // 2.0 + 1.5 passes 3.0: reached
    EXPECT_FLOAT_EQ(GameObject::velocity.get(rdram(), kObj, 1), 3.0f);
    EXPECT_FLOAT_EQ(GameObject::target_velocity.get(rdram(), kObj, 1), -3.0f);
    EXPECT_FLOAT_EQ(GameObject::velocity.get(rdram(), kObj, 0), 0.5f);
    frame_cycling(false);
    EXPECT_FLOAT_EQ(GameObject::velocity.get(rdram(), kObj, 1), 1.5f);
    EXPECT_FLOAT_EQ(GameObject::target_velocity.get(rdram(), kObj, 1), -3.0f);
    // A mode change keeps the phase.
    caller.call(hover_patroller_set_state, kObj, 1u, 1u, 1u);
    // Sub-mode 1 brings its own motion, yet the vertical target must keep its sign and not return
    // to the 3 that init gives, or the bob would change direction at a state change.
    EXPECT_FLOAT_EQ(GameObject::target_velocity.get(rdram(), kObj, 1), -3.0f);
}

TEST_P(HoveringPatrollerTest, TheHumStartsInAFreeColumnAndIsPannedWhilePlaying) {
    init();
    frame_cycling(false);  // all ten columns busy
    // A failed search must leave the column empty, since that is what makes the next frame try
    // again.
    EXPECT_EQ(get(kObj, GameObject::sound_column), Data::kNoColumn);
    EXPECT_EQ(start_free->last_call().arg(0), 24u);
    EXPECT_EQ(start_free->last_call().arg(1), kArgs);
    EXPECT_EQ(start_in->call_count(), 0u);
    start_free->returns(4);
    frame_cycling(false);
    EXPECT_EQ(start_free->call_count(), 2u) << "tried again";
    EXPECT_EQ(get(kObj, GameObject::sound_column), 4);
    // Starting takes two calls: the first finds a column, the second starts the hum in it. From
    // then on the column held sends each frame to the playing check and the pan instead.
    ASSERT_EQ(start_in->call_count(), 1u);
    EXPECT_EQ(std::tuple(start_in->last_call().arg(0), start_in->last_call().arg(1), start_in->last_call().arg(2)),
              std::tuple(24u, 4u, kArgs));
    frame_cycling(false);
    EXPECT_EQ(std::tuple(playing->last_call().arg(0), playing->last_call().arg(1)), std::tuple(24u, 4u));
    ASSERT_EQ(pan->call_count(), 1u);
    EXPECT_EQ(std::tuple(pan->last_call().arg(0), pan->last_call().arg(1), pan->last_call().arg(2)),
              std::tuple(24u, 4u, kArgs));
    // A column that fell free is kept and the hum is not started again.
    playing->returns(0);
    frame_cycling(false);
    EXPECT_EQ(pan->call_count(), 1u);
    EXPECT_EQ(start_free->call_count(), 2u);
    EXPECT_EQ(get(kObj, GameObject::sound_column), 4);
}

TEST_P(HoveringPatrollerTest, RemovalStateAndRemovalStopTheHum) {
    init();
    // Written by hand, as the fake reports no free column and the hum would otherwise have none to
    // stop.
    put(kObj, GameObject::sound_column, int16_t{6});
    caller.call(hover_patroller_set_state, kObj, 2u, 0u, 1u);
    frame();
    ASSERT_EQ(stop->call_count(), 1u);
    EXPECT_EQ(std::tuple(stop->last_call().arg(0), stop->last_call().arg(1)), std::tuple(24u, 6u));
    // Emptying the column marks the hum as stopped, which is why the removal routine below does
    // not stop it a second time.
    EXPECT_EQ(get(kObj, GameObject::sound_column), Data::kNoColumn);
    EXPECT_EQ(get(kObj, GameObject::hidden), 1);
    EXPECT_EQ(release->last_call().arg(0), kObj);
    ASSERT_EQ(drop->call_count(), 1u);
    // The drop service gets the address of the object's own position, not a copy.
    EXPECT_EQ(std::tuple(drop->last_call().arg(0), drop->last_call().arg(1), drop->last_call().arg(2)),
              std::tuple(GameObject::local_pos.at(kObj), base + Data::kDropParams, 0x400Eu));
    EXPECT_EQ(flip->last_call().arg(0), kMesh);
    // The removal routine: a silent hum is not stopped twice.
    caller.call_addr(get(kObj, GameObject::removal_routine), kObj);
    EXPECT_EQ(stop->call_count(), 1u);
    // With a column set again, the removal routine has to stop the hum itself, as when the object
    // is removed without passing through the removal state. The default removal follows in both
    // cases.
    put(kObj, GameObject::sound_column, int16_t{2});
    caller.call_addr(get(kObj, GameObject::removal_routine), kObj);
    EXPECT_EQ(stop->last_call().arg(1), 2u);
    EXPECT_EQ(removal->call_count(), 2u);
    caller.call_addr(get(kObj, GameObject::work_release), work);
    EXPECT_EQ(free_mesh->last_call().arg(0), work);
}

// Runs each test at both addresses. At the link address a pointer that was never adjusted would
// still work; at the second one it would miss the tables.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, HoveringPatrollerTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
