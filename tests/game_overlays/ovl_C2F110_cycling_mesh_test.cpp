// The stationary mesh object at its link address and elsewhere: its work
// and mesh blocks (and the object's end without them), the 300-frame cycle
// of five loops of animation A and one of B, and the textured mesh draw.
#include <tuple>

#include "game/records/cycling_mesh.h"
#include "game/records/game_object.h"
#include "game/records/graphics_context.h"
#include "game/records/meshes.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kind_desc.h"
#include "game/records/step_block.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::CyclingMeshOverlay;
using game::CyclingMeshWork;
using game::GameObject;
using game::GfxBuffer;
using game::ObjGfx;
using game::ObjKindDesc;
using game::ObjStepBlock;
using game::SpriteMesh;
using zadove::test::FakeFunction;

constexpr uint32_t kRom = 0xC2F110;
constexpr uint32_t kLink = 0x804D8CD0;
// Fixed places in the emulated memory for the records that the object core would otherwise supply,
// set apart so that they don't overlap.
constexpr uint32_t kObject = 0x80300000, kGfx = 0x80300400, kKind = 0x80300800, kWork = 0x80301000;
constexpr uint32_t kVertices = 0x80302000, kOffsets = 0x80303000;
constexpr uint32_t kEntriesA = 0x80304000, kEntriesB = 0x80304100, kPoses = 0x80304200;
// No code is loaded at these two addresses; SetUp puts fake functions there to count the pose
// entries' start calls.
constexpr uint32_t kStartA = 0x807E0000, kStartB = 0x807E0100;

class CyclingMeshTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    uint32_t base = 0;
    // SetUp fills these pointers, and the tests read call counts and arguments through them.
    FakeFunction* destroy = nullptr;
    FakeFunction* free_block = nullptr;
    FakeFunction* start_a = nullptr;
    FakeFunction* start_b = nullptr;
    std::vector<uint32_t> blocks;  // what the heap gives, in order

    void SetUp() override {
        base = GetParam();
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base));
        // Rows are 12 bytes, three words each, so + 12 is the row of mode 1, and + 4 and + 8 are
        // its sub-states 1 and 2.
        wr<uint32_t>(rdram(), base + CyclingMeshOverlay::kStateTable + 12 + 4,
                     game::address_of<cycling_mesh_state_animation_a>());
        wr<uint32_t>(rdram(), base + CyclingMeshOverlay::kStateTable + 12 + 8,
                     game::address_of<cycling_mesh_state_animation_b>());
        // The pose tables are indexed by sub-state too: word 1 leads to A's entries and word 2 to
        // B's.
        wr<uint32_t>(rdram(), base + CyclingMeshOverlay::kPoseTables + 4, kEntriesA);
        wr<uint32_t>(rdram(), base + CyclingMeshOverlay::kPoseTables + 8, kEntriesB);
        // An entry is 20 bytes, with its start routine at + 8 and its pose list at + 12. A's entry
        // 0 is filled, but for B only entry 1, so B's entry 0 has no start routine.
        wr<uint32_t>(rdram(), kEntriesA + 8, kStartA);
        wr<uint32_t>(rdram(), kEntriesA + 12, kPoses);
        wr<uint32_t>(rdram(), kEntriesB + 20 + 8, kStartB);
        wr<uint32_t>(rdram(), kEntriesB + 20 + 12, kPoses + 4);
        // Pose i is 0x100 + i, so A's list begins with 0x100 and B's, 4 bytes further on, with
        // 0x102. The added 1 in the texture offsets keeps even the first one from being zero.
        for (uint16_t i = 0; i < 4; i++) {
            wr<uint16_t>(rdram(), kPoses + 2u * i, static_cast<uint16_t>(0x100 + i));
            wr<uint16_t>(rdram(), base + CyclingMeshOverlay::kTextureOffsets + 2u * i,
                         static_cast<uint16_t>(0x800 * i + 1));
        }
        // The hidden flag, pose and motion routine start out nonzero, so that the zeros expected
        // after init can only come from init.
        make<GameObject>(kObject)
            .set(GameObject::gfx, kGfx)
            .set(GameObject::kind_desc, kKind)
            .set(GameObject::hidden, 1)
            .set(GameObject::pose, 1)
            .set(GameObject::motion_routine, 0x80048000u);
        // Stands in for the allocator in both ways its result can be used: it stores the work in
        // the object and also returns it.
        replace<object_work_alloc>("work").does([](uint8_t* rdram, zadove_context* ctx) {
            wr<uint32_t>(rdram, GameObject::work.at(game::arg_u32(rdram, ctx, 0)), kWork);
            game::ret(ctx, kWork);
        });
        blocks = {kVertices, kOffsets};
        // Gives out the listed blocks in order and then 0, so a test makes the heap refuse a
        // request by shortening the list before init.
        replace<heap_alloc>("heap").does([this](uint8_t*, zadove_context* ctx) {
            uint32_t block = 0;
            if (!blocks.empty()) {
                block = blocks.front();
                blocks.erase(blocks.begin());
            }
            game::ret(ctx, block);
        });
        // Freeing and destroying are only recorded, so the object and its work can still be read
        // afterwards.
        free_block = &replace<heap_release>("free");
        destroy = &replace<object_destroy>("destroy");
        start_a = &fake(kStartA, "entry A start");
        start_b = &fake(kStartB, "entry B start");
    }

    // The overlay's first function returns the address of the init routine, which the outer call
    // then runs on the object.
    void init() { caller.call_addr(static_cast<uint32_t>(caller.call_addr(base)), kObject); }
    // The routine is read from the object on every call, so a state change made in one frame
    // decides what runs in the next.
    void frame() { caller.call_addr(object().get(GameObject::state_routine), kObject); }
    zadove::test::Record<GameObject> object() { return record<GameObject>(kObject); }
    // The frame shown, as (animation, frame number).
    std::pair<char, uint32_t> shown() {
        // Taking the base off first makes the same comparison work at both load addresses. Frame
        // records are 12 bytes: a key 24 bytes past A's first record is frame 2.
        const uint32_t key = get(kWork, SpriteMesh::key) - base;
        return key >= CyclingMeshOverlay::kFramesB ? std::pair('B', (key - CyclingMeshOverlay::kFramesB) / 12)
                                                   : std::pair('A', (key - CyclingMeshOverlay::kFramesA) / 12);
    }
};

TEST_P(CyclingMeshTest, InitSetsUpTheMeshAndStateOne) {
    init();
    EXPECT_EQ(destroy->call_count(), 0u);
    // The heap fake gives kVertices first, so these two checks also fix the order in which init
    // asks for its blocks.
    EXPECT_EQ(get(kWork, SpriteMesh::vertices), kVertices);
    EXPECT_EQ(get(kWork, SpriteMesh::band_offsets), kOffsets);
    EXPECT_EQ(get(kWork, SpriteMesh::triangles), 16);
    EXPECT_EQ(get(kWork, SpriteMesh::band_w), 64);
    EXPECT_EQ(get(kWork, SpriteMesh::band_h), 32);
    EXPECT_EQ(get(kWork, CyclingMeshWork::offset_count), 4);
    EXPECT_EQ(get(kWork, CyclingMeshWork::loops_left), 5);
    // The halfwords must have been copied from the overlay's table into the heap block: 1, 0x801,
    // 0x1001, 0x1801.
    for (uint32_t i = 0; i < 4; i++) EXPECT_EQ(rd<uint16_t>(rdram(), kOffsets + 2 * i), 0x800 * i + 1);
    EXPECT_EQ(shown(), std::pair('A', 0u));
    EXPECT_EQ(object().get(GameObject::work_release), game::address_of<cycling_mesh_work_release>());
    EXPECT_EQ(object().get(GameObject::motion_routine), 0u);
    EXPECT_EQ(object().get(GameObject::hidden), 0);
    EXPECT_EQ(object().get(GameObject::pose), 0);
    EXPECT_EQ(object().get(GameObject::mode), 1);
    EXPECT_EQ(object().get(GameObject::sub_state), 1);
    EXPECT_EQ(object().get(GameObject::state_routine), game::address_of<cycling_mesh_state_animation_a>());
    EXPECT_EQ(record<ObjGfx>(kGfx).get(ObjGfx::frame_flags), base + CyclingMeshOverlay::kGraphics);
    EXPECT_EQ(record<ObjGfx>(kGfx).get(ObjGfx::draw_b), game::address_of<cycling_mesh_draw>());
    // Entering state 1 runs the entry's start routine once and takes the first pose of its list,
    // 0x100.
    EXPECT_EQ(start_a->call_count(), 1u);
    EXPECT_EQ(object().get(GameObject::frame_id), 0x100);
}

// Each block the heap refuses ends the object at init; the release frees
// what was had (the heap's free passes over 0).
TEST_P(CyclingMeshTest, MissingBlocksEndTheObject) {
    // Each tuple holds the number of blocks given and then the vertices and offsets pointers
    // expected in the work.
    for (const auto& [given, vertices, offsets] : {std::tuple{0, 0u, 0u}, std::tuple{1, kVertices, 0u}}) {
        SCOPED_TRACE(given);
        wr<uint32_t>(rdram(), kWork + 0x24, 0xDEAD0000u);
        blocks = given == 0 ? std::vector<uint32_t>{} : std::vector<uint32_t>{kVertices};
        object().set(GameObject::work, 0u);
        init();
        EXPECT_EQ(destroy->last_call().arg(0), kObject);
        EXPECT_EQ(get(kWork, SpriteMesh::vertices), vertices);
        EXPECT_EQ(get(kWork, SpriteMesh::band_offsets), offsets);
        // Init stopped before it chose a state, so no state routine was set.
        EXPECT_EQ(object().get(GameObject::state_routine), 0u);
        caller.call(cycling_mesh_work_release, kWork);
        // The release frees the vertices and then the offsets, so they are the last two calls
        // recorded, with 0 passed for a block never had.
        EXPECT_EQ(free_block->calls()[free_block->call_count() - 2].arg(0), vertices);
        EXPECT_EQ(free_block->last_call().arg(0), offsets);
    }
    EXPECT_EQ(destroy->call_count(), 2u);
    // Without even a work, init must end the object as well, which makes the third destroy call.
    replace<object_work_alloc>("no work").returns(0);
    object().set(GameObject::work, 0u);
    init();
    EXPECT_EQ(destroy->call_count(), 3u);
}

// 300 frames: A's loop ends show frame 39 twice and go on with frame 1;
// the fifth end shows B's frame 0 in state 2, B's count of 100 shows A's
// frame 0 in state 1 again.
TEST_P(CyclingMeshTest, CyclesFiveLoopsOfAThenB) {
    init();
    std::vector<std::pair<char, uint32_t>> seen;
    std::vector<uint8_t> states;
    // Element i is taken after frame i + 1, so loop n of A ends at element 40 * n - 1: 39, 79,
    // 119, 159 and 199.
    for (int i = 0; i < 300; i++) {
        frame();
        seen.push_back(shown());
        states.push_back(object().get(GameObject::sub_state));
    }
    EXPECT_EQ(seen[0], std::pair('A', 1u));
    EXPECT_EQ(seen[38], std::pair('A', 39u));
    EXPECT_EQ(seen[39], std::pair('A', 39u));
    EXPECT_EQ(seen[40], std::pair('A', 1u));
    EXPECT_EQ(seen[198], std::pair('A', 39u));
    EXPECT_EQ(states[198], 1);
    EXPECT_EQ(seen[199], std::pair('B', 0u));
    EXPECT_EQ(states[199], 2);
    EXPECT_EQ(seen[200], std::pair('B', 1u));
    EXPECT_EQ(seen[298], std::pair('B', 99u));
    EXPECT_EQ(seen[299], std::pair('A', 0u));
    EXPECT_EQ(states[299], 1);
    EXPECT_EQ(get(kWork, CyclingMeshWork::loops_left), 5);
    // Once from init and once on the return from B. B's entry 0, used in between, has no start
    // routine.
    EXPECT_EQ(start_a->call_count(), 2u);
    EXPECT_EQ(record<ObjStepBlock>(GameObject::step_block.at(kObject)).get(ObjStepBlock::chain), kEntriesA);
    EXPECT_EQ(object().get(GameObject::state_routine), game::address_of<cycling_mesh_state_animation_a>());
}

TEST_P(CyclingMeshTest, PoseEntryFollowsTheEntryIndexAndItsStart) {
    init();
    object().set(GameObject::entry_variant, 1).set(GameObject::frame_id, 7);
    // The arguments after the object choose mode 1 and sub-state 2. With entry variant 1 the entry
    // is B's second, 20 bytes in, and its start replaces the marker pose 7 with 0x102.
    caller.call(cycling_mesh_set_state, kObject, 1, 2, 0);
    EXPECT_EQ(record<ObjStepBlock>(GameObject::step_block.at(kObject)).get(ObjStepBlock::chain), kEntriesB + 20);
    EXPECT_EQ(object().get(GameObject::frame_id), 0x102);
    // No start routine: the pose stays.
    object().set(GameObject::entry_variant, 0).set(GameObject::frame_id, 7);
    caller.call(cycling_mesh_set_state, kObject, 1, 2, 0);
    EXPECT_EQ(object().get(GameObject::frame_id), 7);
    // Still the one call from variant 1; the second state change added none.
    EXPECT_EQ(start_b->call_count(), 1u);
}

TEST_P(CyclingMeshTest, DrawsTheMeshWithThePosesTextureFrame) {
    // Init has to run first, as it stores the draw routine that is called below.
    init();
    constexpr uint32_t kContext = 0x80305000, kImages = 0x80380000, kPalette = 0x80390000;
    record<ObjKindDesc>(kKind).set(ObjKindDesc::images, kImages).set(ObjKindDesc::image_data, kPalette);
    put(kContext, GfxBuffer::cursor, 0x80200000u);
    object().set(GameObject::frame_id, 0x0203);  // the low byte is the frame
    replace<object_kind_value>("image size").does([](uint8_t* rdram, zadove_context* ctx) {
        // The size query answers 0x140 for the width, of which only the low byte 0x40 counts, and
        // 32 for the height.
        game::ret(ctx, game::arg_u32(rdram, ctx, 1) == 0 ? 0x140u : 32u);  // width 0x40 by its low byte
    });
    // The drawer gets the address of a cursor rather than its value and moves it on by 0x40, as if
    // it had written commands there.
    FakeFunction& drawer = replace<sprite_mesh_draw_ci8>("mesh drawer").does([](uint8_t* rdram, zadove_context* ctx) {
        const uint32_t holder = game::arg_u32(rdram, ctx, 0);
        wr<uint32_t>(rdram, holder, rd<uint32_t>(rdram, holder) + 0x40);
    });
    caller.call_addr(record<ObjGfx>(kGfx).get(ObjGfx::draw_b), kContext, kObject);
    ASSERT_EQ(drawer.call_count(), 1u);
    // Frame 3 of images with one byte per pixel starts 3 * 64 * 32 = 6144 bytes in. Using the
    // whole pose 0x0203 or the whole width 0x140 would give another address.
    EXPECT_EQ(drawer.last_call().arg(1), kImages + 3 * 64 * 32);
    EXPECT_EQ(drawer.last_call().arg(2), kPalette);
    EXPECT_EQ(drawer.last_call().arg(3), kWork);
    // The advanced cursor must end up in the context, or whatever is drawn next would overwrite
    // the mesh's commands.
    EXPECT_EQ(get(kContext, GfxBuffer::cursor), 0x80200040u);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, CyclingMeshTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
