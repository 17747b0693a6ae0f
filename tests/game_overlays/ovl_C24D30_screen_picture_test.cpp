// The animated screen picture at its link address and elsewhere: its init
// builds the image mesh and hooks the draw and the release, its frame
// animation follows the frame tables in the work record, and it keeps still
// while they are missing.
#include <tuple>
#include <vector>

#include "game/records/game_object.h"
#include "game/records/graphics_context.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_list_set.h"
#include "game/records/screen_picture.h"
#include "game/records/step_block.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::GameObject;
using game::GfxBuffer;
using game::ObjGfx;
using game::ObjStepBlock;
using game::ScreenPictureOverlay;
using game::ScreenPictureWork;
using zadove::test::FakeFunction;

constexpr uint32_t kRom = 0xC24D30;
constexpr uint32_t kLink = 0x804C5A10;
// The records and tables sit at fixed game addresses from 0x80300000 up to the draw cursor's
// 0x80330000, clear of both addresses the overlay is loaded at, so writing them cannot overwrite
// its code or tables. A new block has to keep to that gap and leave its neighbours room: the
// graphics record, for one, starts 0x400 bytes after the picture.
constexpr uint32_t kPicture = 0x80300000, kPictureGfx = 0x80300400;
constexpr uint32_t kMotions = 0x80301000, kEntryPoses = 0x80302000, kEntryStart = 0x807E0000;
constexpr uint32_t kFramePoses = 0x80303000, kFrameTicks = 0x80303100;
constexpr uint32_t kMesh = 0x80310000, kBuffer = 0x80320000;

// Runs the overlay's own code on a hand-made object, with the mesh builder and the pose entry's
// start routine faked. SetUp only fills tables and records; a test has to call init() before
// frame(), work() or give_frames(), because these rely on addresses that init stores in the
// object.
class ScreenPictureTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    uint32_t base = 0;
    FakeFunction* build_mesh = nullptr;
    FakeFunction* entry_start = nullptr;

    void SetUp() override {
        base = GetParam();
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base));
        // Init ends in mode 1, sub-state 0 and has to find this word for that pair; the address
        // then goes into state_routine, which frame() calls.
        wr<uint32_t>(rdram(), base + ScreenPictureOverlay::kStateTable + 4,
                     game::address_of<screen_picture_state_animate>());
        wr<uint32_t>(rdram(), base + ScreenPictureOverlay::kMotionLists, kMotions);
        // Direction 0: pose entry 1, facing 2, a horizontal target of 1.5.
        wr<int32_t>(rdram(), kMotions, 1);
        wr<int32_t>(rdram(), kMotions + 4, 2);
        wr<float>(rdram(), kMotions + 8, 1.5f);
        // Pose entries are 20 bytes apart, so entry 1, the one the motion descriptor names, starts
        // at byte 20. The word at 8 is its start routine and the word at 12 points to its poses.
        const uint32_t entry = base + ScreenPictureOverlay::kPoseEntries + 20;
        wr<uint32_t>(rdram(), entry + 8, kEntryStart);
        wr<uint32_t>(rdram(), entry + 12, kEntryPoses);
        // Poses 40 to 43 cannot be mistaken for the animation's, which count up from 10, so a
        // frame_id tells which table it came from. Step 2 gives 42.
        for (uint32_t i = 0; i < 4; i++) wr<uint16_t>(rdram(), kEntryPoses + 2 * i, static_cast<uint16_t>(40 + i));
        make<GameObject>(kPicture)
            .set(GameObject::gfx, kPictureGfx)
            .set(GameObject::hidden, 1)
            .set(GameObject::frame_id, 2);
        record<ObjGfx>(kPictureGfx);
        entry_start = &fake(kEntryStart, "entry start");
        // Nothing is ever written at kMesh. The tests only follow the address from the builder's
        // result into the work record, and from there to the draw and the release.
        build_mesh = &replace<quad_grid_block_create>("image mesh").returns(kMesh);
    }

    // Two calls in one: the routine at the overlay's first address returns the address of the init
    // routine, which is then run on the picture.
    void init() { caller.call_addr(static_cast<uint32_t>(caller.call_addr(base)), kPicture); }
    void frame() { caller.call_addr(picture().get(GameObject::state_routine), kPicture); }
    zadove::test::Record<GameObject> picture() { return record<GameObject>(kPicture); }
    uint32_t work() { return picture().get(GameObject::work); }

    // Frames with the given tick counts, pose 10 + i each.
    void give_frames(const std::vector<uint32_t>& ticks) {
        // Index i picks a 16-bit pose and a 32-bit tick count, hence the steps of 2 and 4 bytes.
        // The work record's current frame and tick count are left alone, so play goes on from
        // wherever they stand.
        for (uint32_t i = 0; i < ticks.size(); i++) {
            wr<uint16_t>(rdram(), kFramePoses + 2 * i, static_cast<uint16_t>(10 + i));
            wr<uint32_t>(rdram(), kFrameTicks + 4 * i, ticks[i]);
        }
        record<ScreenPictureWork>(work())
            .set(ScreenPictureWork::frame_count, static_cast<int32_t>(ticks.size()))
            .set(ScreenPictureWork::poses, kFramePoses)
            .set(ScreenPictureWork::durations, kFrameTicks);
    }
    // The pose after each of n frames.
    std::vector<uint16_t> run(int n) {
        std::vector<uint16_t> poses;
        for (int i = 0; i < n; i++) {
            frame();
            poses.push_back(picture().get(GameObject::frame_id));
        }
        return poses;
    }
};

TEST_P(ScreenPictureTest, InitBuildsTheMeshAndTakesTheFirstPose) {
    // Cleared beforehand, so that the 1 expected below can only come from init.
    game::ObjectRun::change_flag.set(rdram(), 0);
    init();
    EXPECT_EQ(picture().get(GameObject::mode), 1);
    EXPECT_EQ(picture().get(GameObject::sub_state), 0);
    EXPECT_EQ(picture().get(GameObject::state_routine), game::address_of<screen_picture_state_animate>());
    EXPECT_EQ(picture().get(GameObject::fullness), 255);
    EXPECT_EQ(picture().get(GameObject::hidden), 0);
    EXPECT_EQ(picture().get(GameObject::motion_routine), game::address_of<object_motion_default>());
    EXPECT_EQ(game::ObjectRun::change_flag.get(rdram()), 1);
    EXPECT_EQ(record<ObjGfx>(kPictureGfx).get(ObjGfx::frame_flags), base + ScreenPictureOverlay::kGraphics);
    EXPECT_EQ(record<ObjGfx>(kPictureGfx).get(ObjGfx::draw_b), game::address_of<screen_picture_draw>());
    EXPECT_EQ(picture().get(GameObject::work_release), game::address_of<screen_picture_work_release>());
    // The descriptor of direction 0 of variant 0.
    EXPECT_EQ(picture().get(GameObject::motion_index), 0);
    EXPECT_EQ(picture().get(GameObject::entry_variant), 1);
    EXPECT_EQ(picture().get(GameObject::pose), 2);
    EXPECT_FLOAT_EQ(picture().get(GameObject::target_velocity, 0), 1.5f);
    // Entry 1 started, and the pose it gives the old pose 2.
    EXPECT_EQ(entry_start->call_count(), 1u);
    EXPECT_EQ(entry_start->last_call().arg(0), kPicture);
    const uint32_t steps = GameObject::step_block.at(kPicture);
    // The chain holds the entry's address in the loaded overlay, so it has to move with base.
    EXPECT_EQ(rd<uint32_t>(rdram(), ObjStepBlock::chain.at(steps)), base + ScreenPictureOverlay::kPoseEntries + 20);
    EXPECT_EQ(rd<int32_t>(rdram(), ObjStepBlock::step.at(steps)), 2);
    EXPECT_EQ(picture().get(GameObject::frame_id), 42);
    // The mesh: 64 wide, 1 x 8 quads of 8, tinted by the display colour.
    ASSERT_EQ(build_mesh->call_count(), 1u);
    const auto& call = build_mesh->last_call();
    EXPECT_EQ(std::tuple(call.arg(0), call.arg(1), call.arg(2), call.arg(3)), std::tuple(64u, 1u, 8u, 8u));
    // The colour goes in as an address within the graphics record, not as a colour value.
    EXPECT_EQ(call.arg(4), kPictureGfx + 0xD);
    EXPECT_EQ(call.arg(5), base + ScreenPictureOverlay::kImage);
    // The work record lies inside the object itself, at its inline area.
    EXPECT_EQ(work(), GameObject::inline_work.at(kPicture));
    EXPECT_EQ(record<ScreenPictureWork>(work()).get(ScreenPictureWork::mesh), kMesh);
}

TEST_P(ScreenPictureTest, FramesLastTheirTicksAndWrapToTheFirst) {
    init();
    // 0 and 1 tick both last one frame; the pose first changes with the frame.
    give_frames({2, 0, 1});
    // Frame 0 lasts 2 ticks: the first call only counts and 42 stays, the second moves to frame 1
    // and shows 11. Frames 1 and 2 give way after one call each, so 12 follows, then the wrap to
    // 10, which holds for two calls before 11 returns.
    EXPECT_EQ(run(6), (std::vector<uint16_t>{42, 11, 12, 10, 10, 11}));
    EXPECT_EQ(record<ScreenPictureWork>(work()).get(ScreenPictureWork::frame), 1);
    EXPECT_EQ(record<ScreenPictureWork>(work()).get(ScreenPictureWork::ticks), 0u);
}

TEST_P(ScreenPictureTest, WithoutFrameTablesThePictureKeepsStill) {
    init();
    // Each case spoils one of the three things the animation needs, the count, the poses or the
    // durations, and leaves the other two usable.
    for (const auto& [count, poses, ticks] :
         {std::tuple{0, kFramePoses, kFrameTicks}, std::tuple{2, 0u, kFrameTicks}, std::tuple{2, kFramePoses, 0u}}) {
        // With one tick per frame, a picture that did animate would leave 42 on the very first
        // call, so three calls are enough.
        give_frames({1, 1});
        record<ScreenPictureWork>(work())
            .set(ScreenPictureWork::frame_count, count)
            .set(ScreenPictureWork::poses, poses)
            .set(ScreenPictureWork::durations, ticks);
        EXPECT_EQ(run(3), (std::vector<uint16_t>{42, 42, 42}));
        // The tick count must not run while a table is missing, or the first frame would be cut
        // short once the tables arrive.
        EXPECT_EQ(record<ScreenPictureWork>(work()).get(ScreenPictureWork::ticks), 0u);
    }
}

TEST_P(ScreenPictureTest, DrawWritesTheQuadsThroughTheBuffersPointer) {
    FakeFunction& quads =
        replace<masked_screen_quads_draw>("image quads").does([](uint8_t* rdram, zadove_context* ctx) {
            // The third argument is the address of a command pointer, not the pointer itself. The
            // fake moves it on by 16 bytes, and the draw routine has to see to it that the
            // buffer's cursor ends up there: 0x80330000 becomes 0x80330010.
            const uint32_t at = game::arg_u32(rdram, ctx, 2);
            wr<uint32_t>(rdram, at, rd<uint32_t>(rdram, at) + 16);  // two commands
        });
    init();
    make<GfxBuffer>(kBuffer).set(GfxBuffer::cursor, 0x80330000u);
    // Taken from the graphics record rather than by name, so the hook that init sets is tested as
    // well.
    const uint32_t draw = record<ObjGfx>(kPictureGfx).get(ObjGfx::draw_b);
    caller.call_addr(draw, kBuffer, kPicture);
    ASSERT_EQ(quads.call_count(), 1u);
    EXPECT_EQ(quads.last_call().arg(0), kPicture);
    EXPECT_EQ(quads.last_call().arg(1), kMesh);
    EXPECT_EQ(record<GfxBuffer>(kBuffer).get(GfxBuffer::cursor), 0x80330010u);
}

TEST_P(ScreenPictureTest, WithoutAMeshNothingIsDrawnOrFreed) {
    FakeFunction& quads = replace<masked_screen_quads_draw>("image quads");
    FakeFunction& free_mesh = replace<quad_grid_block_free>("free mesh");
    init();
    // Fetched while the first init's values are in place, since the object is made again below.
    // The routine takes the work record, not the object.
    const uint32_t release = picture().get(GameObject::work_release);
    caller.call_addr(release, work());
    ASSERT_EQ(free_mesh.call_count(), 1u);
    EXPECT_EQ(free_mesh.last_call().arg(0), kMesh);

    build_mesh->returns(0);  // no room for the mesh
    make<GameObject>(kPicture).set(GameObject::gfx, kPictureGfx);
    init();
    make<GfxBuffer>(kBuffer).set(GfxBuffer::cursor, 0x80330000u);
    caller.call_addr(record<ObjGfx>(kPictureGfx).get(ObjGfx::draw_b), kBuffer, kPicture);
    caller.call_addr(release, work());
    EXPECT_EQ(quads.call_count(), 0u);
    // The counts run over the whole test: the one call is the first release with a mesh, and the
    // second release, with mesh 0, must not add to it.
    EXPECT_EQ(free_mesh.call_count(), 1u);
    EXPECT_EQ(record<GfxBuffer>(kBuffer).get(GfxBuffer::cursor), 0x80330000u);
}

// At the second address, any pointer still tied to the link address would miss the tables that
// SetUp wrote relative to base.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, ScreenPictureTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
