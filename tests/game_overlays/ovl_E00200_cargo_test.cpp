// Both kinds of cargo at the overlay's link address and elsewhere: the init
// with its set-up failing, the mesh, the state setter with its motion and
// pose (turning shows the turn table's frames), the pose step, the turn's
// saved values and the per-frame value.
#include <string>
#include <tuple>
#include <vector>

#include "game/records/cargo_carriers.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kind_desc.h"
#include "game/records/object_kinds.h"
#include "game/records/probes.h"
#include "game/records/stage.h"
#include "game/records/step_block.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::CargoData;
using game::CargoWork;
using game::GameGlobals;
using game::GameObject;
using game::ObjGfx;
using game::ObjStateEntry;
using game::ObjStepBlock;
using D = game::CargoCarrierOverlay;
using zadove::test::FakeFunction;
using Address = uint32_t (*)();

constexpr uint32_t kRom = 0xE00200;
constexpr uint32_t kLink = 0x806EBF50;
constexpr uint32_t kObj = 0x80300000, kGfx = 0x80300400, kProbes = 0x80300500, kHeader = 0x80300600;
constexpr uint32_t kDesc = 0x80300700, kStage = 0x80301000, kMotions = 0x80302000, kPoses = 0x80303000;
constexpr uint32_t kFrames = 0x80304000, kMesh = 0x80305000, kPhaseRoutines = 0x807E0000;
constexpr uint32_t kStartRoutine = 0x807E1000, kStepRoutine = 0x807E1100;

struct CargoKind {
    const char* name;
    const game::CargoKindData* data;
    Address init, release_work, set_state, pose_step, save_for_turn, frame_value;
};
const CargoKind kKinds[] = {
    {"hovering", &CargoData::kHovering, &game::address_of<hovering_cargo_init>,
     &game::address_of<hovering_cargo_release_work>, &game::address_of<hovering_cargo_set_state>,
     &game::address_of<hovering_cargo_pose_step>, &game::address_of<hovering_cargo_save_for_turn>,
     &game::address_of<hovering_cargo_frame_value>},
    {"patrolling", &CargoData::kPatrolling, &game::address_of<patrolling_cargo_init>,
     &game::address_of<patrolling_cargo_release_work>, &game::address_of<patrolling_cargo_set_state>,
     &game::address_of<patrolling_cargo_pose_step>, &game::address_of<patrolling_cargo_save_for_turn>,
     &game::address_of<patrolling_cargo_frame_value>},
};

// Each test calls init() before it touches the cargo's work record, because init allocates it;
// setting a phase and saving for a turn both work on that record afterwards.
class HangingCargoTest : public zadove::test::GameTest,
                         public ::testing::WithParamInterface<std::tuple<uint32_t, int>> {
protected:
    void SetUp() override {
        base = std::get<0>(GetParam());
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base));
        const game::CargoKindData& k = *kind.data;
        // Per phase: its routine, a motion table whose descriptors carry
        // the pose index 1 and a y limit of 10 × phase + step, and a pose
        // table whose entry 1 starts with a routine and shows the frames
        // 100 × phase + 0, 1, 2.
        for (uint32_t p = 0; p < CargoData::kPhases; p++) {
            wr<uint32_t>(rdram(), base + k.state_table + 4 * (CargoData::kPhases + p), kPhaseRoutines + 0x10 * p);
            wr<uint32_t>(rdram(), base + k.motion_tables + 4 * p, kMotions + 0x100 * p);
            wr<uint32_t>(rdram(), base + k.pose_tables + 4 * p, kPoses + 0x100 * p);
            for (uint32_t s = 0; s < 2; s++) {
                // A motion table holds one descriptor per step, and the variant 1 in it sends the
                // setter to the second pose, not the first. The y limit tells which phase and step
                // were picked: phase 7 step 1 gives 71.
                const uint32_t d = kMotions + 0x100 * p + game::MotionDescriptor::kSize * s;
                put(d, game::MotionDescriptor::entry_variant, 1);
                wr<float>(rdram(), d + 8 + 4, static_cast<float>(10 * p + s));
            }
            // Entry 0 is not filled in, so a setter that ignored the pose index would miss the
            // start routine and the frame list.
            const uint32_t entry = kPoses + 0x100 * p + ObjStateEntry::kSize;
            put(entry, ObjStateEntry::start_routine, kStartRoutine);
            put(entry, ObjStateEntry::frame_ids, kFrames + 0x10 * p);
            // The numbers tell phase and step apart: phase 3 shows 300, 301 and 302. Three
            // halfwords take 6 of the 16 bytes set aside for each phase.
            for (uint32_t i = 0; i < 3; i++) wr<uint16_t>(rdram(), kFrames + 0x10 * p + 2 * i, uint16_t(100 * p + i));
        }
        // Only the frame halfword of each four-byte entry is written; the hold count beside it
        // stays as loaded, since no test here plays the turn through.
        for (uint32_t i = 0; i < 6; i++) wr<int16_t>(rdram(), base + k.turn_table + 4 * i, int16_t(40 + i));
        for (uint32_t i = 0; i < 8; i++)
            wr<float>(rdram(), base + k.frame_values + 4 * i, 0.5f * static_cast<float>(i));
        // hidden, kind_word and sound_column start at values that init must change, so the checks
        // on them cannot pass by default.
        make<GameObject>(kObj)
            .set(GameObject::gfx, kGfx)
            .set(GameObject::probe_set, kProbes)
            .set(GameObject::kind_desc, kDesc)
            .set(GameObject::hidden, 1)
            .set(GameObject::kind_word, 9)
            .set(GameObject::sound_column, int16_t{3});
        for (uint32_t i = 0; i < 0x48; i += 4) wr<uint32_t>(rdram(), kGfx + i, 0u);
        make<game::ObjProbeSet>(kProbes).set(game::ObjProbeSet::header, kHeader);
        make<game::ProbeHeader>(kHeader);
        put(kDesc, game::ObjKindDesc::image_data, 0x80250000u);
        put(GameGlobals::stage_descs.at(GameGlobals::kAddress), game::StageDescSet::current, kStage);
        put(kStage, game::StageDesc::flags, 0x10000000u);
        meshes_on = &replace<screen_overlay_query>("meshes on").returns(0);
        new_mesh = &replace<grid_mesh_alloc>("new mesh").returns(kMesh);
        mesh_setup = &replace<grid_mesh_setup>("mesh set-up");
        replace<object_draw_type_change>("draw type");
        palette = &replace<object_palette_select>("palette");
        busy = &replace<sound_request_table_busy>("busy");
        // Recorded but not carried out, so the cargo's record can still be read after a failed
        // set-up.
        release = &replace<object_tree_release>("release");
        start = &fake(kStartRoutine, "pose start");
        // Moves the object's step on by one a call, which lets the pose test see which frame was
        // reached. The step block lies inside the object, so its address is worked out from the
        // object passed as first argument.
        step_routine = &fake(kStepRoutine, "pose step").does([](uint8_t* rdram, zadove_context* ctx) {
            const uint32_t at = ObjStepBlock::step.at(GameObject::step_block.at(game::arg_u32(rdram, ctx, 0)));
            wr<int32_t>(rdram, at, rd<int32_t>(rdram, at) + 1);
        });
    }
    void init() { caller.call_addr(kind.init(), kObj); }
    // The constant 1 is the mode, which the setter stores in the object; step is kept as the
    // motion index and picks the descriptor in the phase's motion table.
    void set_state(uint32_t phase, uint32_t step) { caller.call_addr(kind.set_state(), kObj, 1u, phase, step); }
    uint32_t work() const { return get(kObj, GameObject::work); }

    const CargoKind& kind = kKinds[std::get<1>(GetParam())];
    uint32_t base = 0;
    FakeFunction *meshes_on, *new_mesh, *mesh_setup, *palette, *busy, *release, *start, *step_routine;
};

// Init leaves the cargo as the state setter would for phase 0, step 0: the routine, the frame and
// the one run of the pose's start are already in place.
TEST_P(HangingCargoTest, InitSetsUpPhaseZeroWithItsPoseAndNoSoundColumn) {
    init();
    ASSERT_EQ(release->call_count(), 0u);
    ASSERT_NE(work(), 0u);
    EXPECT_EQ(get(kObj, GameObject::work_release), kind.release_work());
    EXPECT_EQ(get(kObj, GameObject::motion_routine), game::address_of<object_motion_default>());
    EXPECT_EQ(get(kObj, GameObject::pivot[1]), 21.0f);
    // The palette lies 0xA00 bytes into the image data that the kind's descriptor points to,
    // 0x80250000 here.
    EXPECT_EQ(static_cast<uint32_t>(palette->last_call().args[1]), 0x80250A00u);
    EXPECT_EQ(get(kObj, GameObject::variant), 7);
    EXPECT_EQ(get(kObj, GameObject::hidden), 0);
    EXPECT_EQ(get(kGfx, ObjGfx::frame_flags), base + kind.data->display);
    EXPECT_EQ(get(kObj, GameObject::kind_word), 0);
    EXPECT_EQ(get(kObj, GameObject::state_routine), kPhaseRoutines);
    EXPECT_EQ(get(kObj, GameObject::frame_id), 0) << "phase 0, pose 1, step 0";
    EXPECT_EQ(start->call_count(), 1u);
    EXPECT_EQ(get(kObj, GameObject::sound_column), D::kNoColumn);
    EXPECT_EQ(busy->call_count(), 0u) << "no column: nothing to restart";
    EXPECT_EQ(get(kObj, GameObject::removal_routine), game::address_of<cargo_remove>());
    EXPECT_EQ(new_mesh->call_count(), 0u);
}

// Two ways to fail, early and late: no work record, then a work record but no mesh. Either way the
// cargo is released exactly once and gets neither a phase routine nor a removal routine.
TEST_P(HangingCargoTest, FailedSetUpLetsTheCargoGoFromItsCarrier) {
    for (const bool no_work : {true, false}) {
        // The second pass uses the same object, so what an earlier pass may have left in these
        // fields is cleared before init runs again.
        put(kObj, GameObject::work, 0u);
        put(kObj, GameObject::state_routine, 0u);
        // The second pass goes on to the real allocator, so that it is the mesh that fails.
        replace<object_work_alloc>("work").does([no_work](uint8_t* rdram, zadove_context* ctx) {
            if (no_work) return game::ret(ctx, 0);
            object_work_alloc(rdram, ctx);
        });
        meshes_on->returns(no_work ? 0 : 1);
        new_mesh->returns(0);
        const size_t before = release->call_count();
        init();
        EXPECT_EQ(release->call_count(), before + 1) << no_work;
        EXPECT_EQ(static_cast<uint32_t>(release->last_call().args[0]), kObj);
        EXPECT_EQ(get(kObj, GameObject::state_routine), 0u) << no_work;
        EXPECT_EQ(get(kObj, GameObject::removal_routine), 0u) << no_work;
    }
}

// The mesh is made during init, so the query has to answer yes before it runs. The mesh's address
// is kept in the cargo's work record, and the hook that draws it goes into the gfx record.
TEST_P(HangingCargoTest, MeshIsMadeWithTheCargosShape) {
    meshes_on->returns(1);
    init();
    EXPECT_EQ(get(work(), CargoWork::mesh), kMesh);
    const auto& setup = mesh_setup->last_call();
    EXPECT_EQ(
        std::vector<uint32_t>({setup.arg(0), setup.arg(1), setup.arg(2), setup.arg(3), setup.arg(4), setup.arg(5)}),
        (std::vector<uint32_t>{kMesh, 2, 2, 48, 41, 1}));
    EXPECT_EQ(get(kGfx, ObjGfx::draw_b), game::address_of<grid_mesh_draw_hook>());
}

TEST_P(HangingCargoTest, SetterPicksRoutineMotionAndPoseAndTurningShowsTheTurnTable) {
    init();
    struct Case {
        uint32_t phase, step;
        int16_t turn_index;
        uint16_t frame;
        bool starts;
    };
    // The turning phase takes its frame from the turn table, 40 + turn_index, so index 4 gives 44,
    // and it does not run the pose's start. The other phases show step 0 of their pose, phase 2
    // giving 200, and start it once. The step block gets the phase's pose entry in both cases.
    const Case cases[] = {
        {0, 1, 0, 0, true}, {2, 0, 0, 200, true}, {7, 1, 0, 700, true}, {1, 0, 0, 40, false}, {1, 1, 4, 44, false},
    };
    for (const Case& c : cases) {
        put(work(), CargoWork::turn_index, c.turn_index);
        const size_t starts = start->call_count();
        set_state(c.phase, c.step);
        const std::string row = "phase " + std::to_string(c.phase) + " step " + std::to_string(c.step);
        EXPECT_EQ(get(kObj, GameObject::sub_state), c.phase) << row;
        EXPECT_EQ(get(kObj, GameObject::mode), 1) << row;
        EXPECT_EQ(get(kObj, GameObject::state_routine), kPhaseRoutines + 0x10 * c.phase) << row;
        EXPECT_EQ(get(kObj, GameObject::motion_index), static_cast<int32_t>(c.step)) << row;
        EXPECT_EQ(get(kObj, GameObject::target_velocity[1]), static_cast<float>(10 * c.phase + c.step)) << row;
        EXPECT_EQ(get(GameObject::step_block.at(kObj), ObjStepBlock::chain),
                  kPoses + 0x100 * c.phase + ObjStateEntry::kSize)
            << row;
        EXPECT_EQ(start->call_count(), starts + (c.starts ? 1u : 0u)) << row;
        EXPECT_EQ(get(kObj, GameObject::frame_id), c.frame) << row;
    }
}

TEST_P(HangingCargoTest, PoseStepRunsOnlyWhileSetAndShowsTheFrameItReached) {
    init();
    // Phase 3 shows 300 at step 0. The faked start sets no step routine, so the first pose step
    // changes nothing; once one is set, two calls take the step to 2 and the frame to 302.
    set_state(3, 0);
    caller.call_addr(kind.pose_step(), kObj);
    EXPECT_EQ(step_routine->call_count(), 0u);
    EXPECT_EQ(get(kObj, GameObject::frame_id), 300);
    put(GameObject::step_block.at(kObj), ObjStepBlock::routine, kStepRoutine);
    caller.call_addr(kind.pose_step(), kObj);
    caller.call_addr(kind.pose_step(), kObj);
    EXPECT_EQ(step_routine->call_count(), 2u);
    EXPECT_EQ(get(kObj, GameObject::frame_id), 302);
}

TEST_P(HangingCargoTest, TurnSavesItsPhaseAndAngleAndFrameValueFollowsTheFrame) {
    init();
    set_state(3, 0);
    // Non-zero values go in first so that the copied angle and the cleared turn counters can be
    // told from fields nobody touched. The saved phase and angle are what the turning phase later
    // brings the cargo back with.
    put(kObj, GameObject::local_rot[2], 12.5f);
    put(work(), CargoWork::turn_index, int16_t{5});
    put(work(), CargoWork::turn_frames, int16_t{9});
    caller.call_addr(kind.save_for_turn(), kObj);
    EXPECT_EQ(get(work(), CargoWork::turn_index), 0);
    EXPECT_EQ(get(work(), CargoWork::turn_frames), 0);
    EXPECT_EQ(get(work(), CargoWork::resume_phase), 3) << "back to the phase the turn began in";
    EXPECT_EQ(get(work(), CargoWork::saved_angle), 12.5f);
    // The frame number indexes a table that holds half of each index, so frame 5 must put 2.5 into
    // pivot[0]; frame 0 checks the start of the table.
    for (const uint16_t frame : {uint16_t{0}, uint16_t{5}}) {
        put(kObj, GameObject::frame_id, frame);
        caller.call_addr(kind.frame_value(), kObj);
        EXPECT_EQ(get(kObj, GameObject::pivot[0]), 0.5f * frame);
    }
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, HangingCargoTest,
                         ::testing::Combine(::testing::Values(kLink, 0x80600000u), ::testing::Values(0, 1)),
                         [](const ::testing::TestParamInfo<std::tuple<uint32_t, int>>& info) {
                             return std::string(kKinds[std::get<1>(info.param)].name) +
                                    (std::get<0>(info.param) == kLink ? "AtLink" : "Elsewhere");
                         });

}  // namespace
