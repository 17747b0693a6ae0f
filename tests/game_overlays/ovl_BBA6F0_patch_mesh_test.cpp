// The patch mesh renderer at its link address and elsewhere: its init and
// buffers, the patches it draws and the object it follows.
#include <vector>

#include "game/records/game_object.h"
#include "game/records/graphics_context.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_list_set.h"
#include "game/records/patch_mesh.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::GameObject;
using game::ObjGfx;
using game::PatchMeshOverlay;
using game::PatchMeshWork;
using zadove::test::FakeFunction;

// The overlay's init, draw, frame and release routines are called one at a time on a hand-built
// object, with heap and object-core calls replaced where a test needs them. Init is checked
// through the fields it leaves and the blocks it asks for, drawing through the display list words
// written at kList. The work record ties them together: init stores the vertex and flag buffers
// there, and draw and release read them back.
constexpr uint32_t kRom = 0xBBA6F0, kLink = 0x8045A490;

class PatchMeshTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    static constexpr uint32_t kObject = 0x80300000, kGfx = 0x80301000, kWork = 0x80302000;
    static constexpr uint32_t kVertices = 0x80310000, kFlags = 0x80320000;
    static constexpr uint32_t kContext = 0x80330000, kList = 0x80340000;

    // ASSERT_TRUE is usable here, and a failed load keeps the test body from running.
    void SetUp() override {
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base()));
        make<GameObject>(kObject).set(GameObject::gfx, kGfx);
        // Every routine slot gets a different value, so a stored state routine shows which slot it
        // came from: 0x80405001 is slot 1.
        for (uint32_t word = 0; word < 4; word++) mem().write<uint32_t>(routine_word(word), 0x80405000 + word);
    }
    uint32_t base() const { return GetParam(); }
    uint32_t routine_word(uint32_t word) const { return base() + PatchMeshOverlay::kRoutines + 4 * word; }

    // The heap hands out the given blocks in turn.
    FakeFunction& heap(std::vector<uint32_t> blocks) {
        // Once the list runs out the fake answers 0, as a failed allocation does.
        FakeFunction& alloc = replace<heap_alloc>("alloc");
        alloc.does([this, blocks, n = size_t{0}](uint8_t*, zadove_context* ctx) mutable {
            // The cast through int32_t sign-extends the address, the form in which a 32-bit value
            // sits in a 64-bit MIPS register.
            ctx->r2 = static_cast<gpr>(static_cast<int32_t>(n < blocks.size() ? blocks[n] : 0));
            n++;
        });
        return alloc;
    }
    // Points the object at its buffers, rewinds the cursor to kList and returns how many
    // eight-byte commands were written. The flags at kFlags must be set before the call.
    uint32_t draw() {
        put(kWork, PatchMeshWork::vertices, kVertices);
        put(kWork, PatchMeshWork::flags, kFlags);
        put(kObject, GameObject::work, kWork);
        put(kContext, game::GfxBuffer::cursor, kList);
        caller.call(patch_mesh_draw, kContext, kObject);
        return (get(kContext, game::GfxBuffer::cursor) - kList) / 8;
    }
    uint32_t word(uint32_t n) { return mem().read<uint32_t>(kList + 4 * n); }
};

TEST_P(PatchMeshTest, FirstRoutineIsTheInitAndSetsUpBothBuffers) {
    replace<object_work_alloc>("work").returns(kWork);
    FakeFunction& alloc = heap({kVertices, kFlags});
    FakeFunction& destroy = replace<object_destroy>("destroy");
    // The loop runs one flag past the 50, leaving a marker at byte 100 that shows if the clearing
    // goes too far.
    for (uint32_t i = 0; i <= PatchMeshWork::kPatches; i++) mem().write<uint16_t>(kFlags + 2 * i, 0xFFFF);
    // These fields start with values init must replace, so the zeros checked below can't be left
    // over from fresh memory.
    put(kWork, PatchMeshWork::spare_a, 5);
    put(kObject, GameObject::fullness, 255);
    put(kObject, GameObject::hidden, 1);
    put(kObject, GameObject::motion_routine, 0x80401234);

    caller.call(patch_mesh_entry, kObject);

    EXPECT_EQ(destroy.call_count(), 0u);
    ASSERT_EQ(alloc.call_count(), 2u);
    // 7200 bytes are 50 patches of 144 bytes each, and the 100 below are 50 two-byte flags.
    EXPECT_EQ(alloc.calls()[0].arg(0), 7200u);
    EXPECT_EQ(alloc.calls()[1].arg(0), 100u);
    EXPECT_EQ(get(kObject, GameObject::work), kWork);
    EXPECT_EQ(get(kWork, PatchMeshWork::vertices), kVertices);
    EXPECT_EQ(get(kWork, PatchMeshWork::flags), kFlags);
    for (uint32_t i = 0; i < PatchMeshWork::kPatches; i++) ASSERT_EQ(mem().read<uint16_t>(kFlags + 2 * i), 0u) << i;
    EXPECT_EQ(mem().read<uint16_t>(kFlags + 100), 0xFFFFu) << "nothing past the 50 flags";
    EXPECT_EQ(get(kWork, PatchMeshWork::spare_a), 0u);
    // Routine addresses are expected relative to base, so at the second load address this one must
    // be 0x80600370 and not the link-time value.
    EXPECT_EQ(get(kObject, GameObject::work_release), base() + 0x370);
    EXPECT_EQ(get(kGfx, ObjGfx::draw_b), base() + 0x2B8);
    EXPECT_EQ(get(kGfx, ObjGfx::frame_flags), base() + PatchMeshOverlay::kGfxRecord);
    EXPECT_EQ(get(kObject, GameObject::mode), 1u);
    EXPECT_EQ(get(kObject, GameObject::sub_state), 0u);
    EXPECT_EQ(get(kObject, GameObject::state_routine), 0x80405001u);
    EXPECT_EQ(get(kObject, GameObject::motion_routine), 0u);
    EXPECT_EQ(get(kObject, GameObject::fullness), 0);
    EXPECT_EQ(get(kObject, GameObject::hidden), 0u);
    EXPECT_EQ(get(game::ObjectRun::change_flag), 1u);
    for (uint32_t k = 0; k < 3; k++) EXPECT_EQ(get(kObject, GameObject::local_scale[k]), 1.0f);
}

// With no work record nothing is allocated. If a buffer is missing both allocations are still
// tried, and the object is destroyed once in each case.
TEST_P(PatchMeshTest, InitWithoutWorkOrEitherBufferDestroysTheObject) {
    const struct {
        uint32_t work;
        std::vector<uint32_t> blocks;
        uint32_t allocs;
    } cases[] = {{0, {kVertices, kFlags}, 0}, {kWork, {0, kFlags}, 2}, {kWork, {kVertices, 0}, 2}};
    for (const auto& c : cases) {
        put(kObject, GameObject::work, 0);
        replace<object_work_alloc>("work").returns(c.work);
        FakeFunction& alloc = heap(c.blocks);
        FakeFunction& destroy = replace<object_destroy>("destroy");
        // In the second row the flag buffer exists but the vertices do not, and even then the
        // flags must stay untouched.
        mem().write<uint16_t>(kFlags, 0xFFFF);
        caller.call(patch_mesh_init, kObject);
        ASSERT_EQ(destroy.call_count(), 1u);
        EXPECT_EQ(destroy.last_call().arg(0), kObject);
        EXPECT_EQ(alloc.call_count(), c.allocs);
        EXPECT_EQ(mem().read<uint16_t>(kFlags), 0xFFFFu) << "no flag written through a missing buffer";
    }
}

TEST_P(PatchMeshTest, WithNoPatchFlaggedOnlyTheRenderStateIsDrawn) {
    // The value is nonzero but has bit 0 clear, so a draw that tested for any nonzero flag would
    // fail here.
    for (uint32_t i = 0; i < PatchMeshWork::kPatches; i++) mem().write<uint16_t>(kFlags + 2 * i, 0x0002);
    // Eight commands of two words each, matching the 16 words below in order.
    ASSERT_EQ(draw(), 8u);
    const uint32_t expected[16] = {0xB6000000, 0x001F3205, 0xE7000000, 0,          0xBA000018, 0x00002C80,
                                   0xB9000003, 0x00504240, 0xB900031D, 0x00504240, 0xFCFFFFFF, 0xFFFE793C,
                                   0xB7000000, 0x00000204, 0xBB000000, 0x80008000};
    for (uint32_t n = 0; n < 16; n++) EXPECT_EQ(word(n), expected[n]) << n;
}

TEST_P(PatchMeshTest, FlaggedPatchesAreDrawnAsEightTrianglesOfTheirNineVertices) {
    for (uint32_t i = 0; i < PatchMeshWork::kPatches; i++) mem().write<uint16_t>(kFlags + 2 * i, 0);
    mem().write<uint16_t>(kFlags + 2 * 3, 0x0001);
    // Bit 0 decides even with the top bit also set. Patch 49 is the last one, so the loop has to
    // reach the end.
    mem().write<uint16_t>(kFlags + 2 * 49, 0x8001);
    // Each drawn patch costs nine commands, one for its vertices and eight for its triangles,
    // which makes 26 in all.
    ASSERT_EQ(draw(), 8u + 2 * 9);
    // The low three bytes of each word are even numbers from 0 to 0x10, nine values for nine
    // vertices, and 08 occurs in all eight words.
    const uint32_t tris[8] = {0x00000208, 0x00000806, 0x00020408, 0x00040A08,
                              0x0006080C, 0x00080E0C, 0x00080A10, 0x0008100E};
    const uint32_t patches[2] = {3, 49};
    for (uint32_t p = 0; p < 2; p++) {
        // The render state takes 16 words and each patch 18, so patch 3 starts at word 16 and
        // patch 49 at word 34. Skipped patches leave no gap.
        const uint32_t at = 16 + 18 * p;
        EXPECT_EQ(word(at), 0x0400248Fu);
        // Patch 3 begins 432 bytes into the buffer and patch 49 begins 7056 bytes in.
        EXPECT_EQ(word(at + 1), kVertices + 144 * patches[p]) << patches[p];
        for (uint32_t t = 0; t < 8; t++) {
            EXPECT_EQ(word(at + 2 + 2 * t), 0xBF000000u);
            EXPECT_EQ(word(at + 3 + 2 * t), tris[t]) << t;
        }
    }
    EXPECT_EQ(kVertices + 144 * 49 + 144, kVertices + PatchMeshWork::kVerticesSize) << "patch 49 ends the buffer";
}

TEST_P(PatchMeshTest, FollowsTheNamedObjectOnlyWhenThereIsOne) {
    constexpr uint32_t kRecord = 0x80350000, kFollowed = 0x80360000, kFollowedWork = 0x80370000;
    // The global holds a pointer to the record, and the record holds the followed object at offset
    // 8, so there are two steps to the object.
    put(PatchMeshOverlay::followed_record, kRecord);
    put(kObject, GameObject::local_pos[0], 1.0f);
    put(kObject, GameObject::local_pos[1], 2.0f);
    put(kObject, GameObject::local_rot[2], 3.0f);
    // With a zero here the frame routine has nothing to follow, and the position and rotation set
    // above must survive.
    mem().write<uint32_t>(kRecord + 8, 0);
    caller.call(patch_mesh_frame, kObject);
    EXPECT_EQ(get(kObject, GameObject::local_pos[0]), 1.0f);
    EXPECT_EQ(get(kObject, GameObject::local_rot[2]), 3.0f);

    make<GameObject>(kFollowed).set(GameObject::work, kFollowedWork);
    // The rotation is read from the followed object itself, while x and y come from its work
    // record at 0x328 and 0x32C.
    put(kFollowed, GameObject::local_rot[2], 45.0f);
    mem().write<float>(kFollowedWork + 0x328, -12.5f);
    mem().write<float>(kFollowedWork + 0x32C, 80.0f);
    mem().write<uint32_t>(kRecord + 8, kFollowed);
    caller.call(patch_mesh_frame, kObject);
    EXPECT_EQ(get(kObject, GameObject::local_pos[0]), -12.5f);
    EXPECT_EQ(get(kObject, GameObject::local_pos[1]), 80.0f);
    EXPECT_EQ(get(kObject, GameObject::local_rot[2]), 45.0f);
}

TEST_P(PatchMeshTest, ReleaseFreesTheVerticesThenTheFlags) {
    FakeFunction& free = replace<heap_release>("free");
    put(kWork, PatchMeshWork::vertices, kVertices);
    put(kWork, PatchMeshWork::flags, kFlags);
    // The release routine takes the work record and not the object, so both buffer pointers must
    // still be in it when it runs.
    caller.call(patch_mesh_work_release, kWork);
    ASSERT_EQ(free.call_count(), 2u);
    EXPECT_EQ(free.calls()[0].arg(0), kVertices);
    EXPECT_EQ(free.calls()[1].arg(0), kFlags);
}

// Each test runs once per address. The second run fails if a routine or table is still reached at
// its link-time place.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, PatchMeshTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
