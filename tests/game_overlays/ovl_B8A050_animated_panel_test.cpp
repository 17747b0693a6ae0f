// The animated texture panel of ovl_B8A050 at its link address and
// elsewhere: its mesh block, the buffers it fills in turn, the turning by
// the pad's buttons and the commands of its draw routine.
#include "game/records/game_globals.h"
#include "game/records/pad.h"
#include "mesh_panel_fixture.h"

namespace mesh_panel_test {
namespace {

using Data = game::AnimatedPanelOverlay;
constexpr uint32_t kRom = 0xB8A050, kLink = 0x80429DD0, kPad = 0x80307000;

class AnimatedPanelTest : public MeshPanelTest {
protected:
    void SetUp() override {
        place(kRom, Data::kMesh, Data::kMotions, Data::kEntries, Data::kRoutines);
        // The turning routine finds the pad through this global pointer, so the tests set buttons
        // by writing to kPad.
        put(game::GameGlobals::kAddress, game::GameGlobals::pad_state, kPad);
    }
};

TEST_P(AnimatedPanelTest, EntryAnswersTheInitWhichBuildsTheMeshAndEntersStateOne) {
    mem().write<uint16_t>(0x80170000, 0x4321);
    EXPECT_EQ(call_u32(animated_panel_entry, 0x80170000), base() + 0x10);
    EXPECT_EQ(game::address_of<animated_panel_init>(), base() + 0x10);
    caller.call(animated_panel_init, kObject);
    EXPECT_EQ(work->last_call().arg(1), game::AnimatedPanelWork::kSize);
    expect_panel_init(base() + Data::kGfxRecord, base() + 0x454, base() + 0x290);
    int16_t positions[3 * 14];
    // 14 vertices of three coordinates make 42 values, the same ones the fixture put in the
    // overlay's position table.
    for (uint32_t i = 0; i < 3 * 14; i++) positions[i] = position_value(i);
    for (int32_t i = 0; i < 14; i++) expect_vertex(get(block(), MeshPanelBlock::buffers[0]), i, positions);
}

TEST_P(AnimatedPanelTest, AnObjectThatCannotHaveItsMeshGivesBackWhatItHadAndGoes) {
    // Allocation 0 is the block, 1 the position table, 2-4 the buffers.
    for (int fail : {-2, 0, 1, 2, 4}) {
        SCOPED_TRACE(fail);
        // The allocation index, the set of live blocks and the state routine are reset each round,
        // while the call counts run on and are therefore compared with the values taken before the
        // call.
        allocations = 0;
        fail_at = fail;
        // In this round the work area itself is refused, before any mesh block is asked for. The
        // line at the end of the loop lets the next rounds have it again.
        if (fail == -2) work->returns(0);
        live.clear();
        const size_t destroyed = destroy->call_count(), started = start->call_count();
        put(kObject, GameObject::state_routine, 0u);
        caller.call(animated_panel_init, kObject);
        EXPECT_EQ(destroy->call_count(), destroyed + 1);
        EXPECT_EQ(destroy->last_call().arg(0), kObject);
        EXPECT_TRUE(live.empty()) << "every block it had is freed";
        EXPECT_EQ(start->call_count(), started);
        EXPECT_EQ(get(kObject, GameObject::state_routine), 0u);
        EXPECT_EQ(get(kObject, GameObject::work_release), 0u) << "no release routine for a mesh it has not";
        work->returns(kWork);
    }
}

TEST_P(AnimatedPanelTest, ReleaseFreesTheTablesAndTheBlockOnce) {
    caller.call(animated_panel_init, kObject);
    // Five blocks are the mesh block, the position table and three vertex buffers.
    ASSERT_EQ(live.size(), 5u);
    // The release is reached through the pointer the init stored in the object, and it takes the
    // work area, not the object.
    caller.call_addr(get(kObject, GameObject::work_release), kWork);
    EXPECT_TRUE(live.empty());
    EXPECT_EQ(free_block->call_count(), 5u);
    // The block holds the pointers to the other four, so it has to outlive them.
    EXPECT_EQ(free_block->last_call().arg(0), kHeap + kHeapStep) << "the block itself last";
}

TEST_P(AnimatedPanelTest, EachFillTakesTheNextBufferInTurn) {
    caller.call(animated_panel_init, kObject);
    const uint32_t b = block();
    // The init has already filled buffer 0, so the first show fills 1. After buffer 2 the turn
    // wraps: (2 + 1) % 3 = 0.
    for (uint32_t n : {1u, 2u, 0u, 1u}) {
        caller.call(animated_panel_state_show, kObject);
        EXPECT_EQ(get(b, MeshPanelBlock::last_filled), get(b, MeshPanelBlock::buffers[n]));
        EXPECT_EQ(get(b, MeshPanelBlock::next_buffer), (n + 1) % 3);
    }
}

// One press of the pad: the angles before and after a single frame, in degrees.
struct TurnCase {
    uint16_t buttons;
    float tilt_before, turn_before;  // local_rot[0], local_rot[1]
    float tilt_after, turn_after;
};

TEST_P(AnimatedPanelTest, HeldButtonsTurnItADegreeWithinAFullTurn) {
    caller.call(animated_panel_init, kObject);
    // Both axes wrap into 0 to under 360: 359 + 1 gives 0, 359.5 + 1 gives 0.5 and 0.5 - 1 gives
    // 359.5. With both buttons of an axis held, up wins (5 becomes 6). The axes are independent,
    // as the last case shows by tilting up and turning down in one frame.
    const TurnCase cases[] = {
        {0, 10.0f, 20.0f, 10.0f, 20.0f},
        {Data::kTurnUp, 10.0f, 20.0f, 10.0f, 21.0f},
        {Data::kTurnUp, 0.0f, 359.0f, 0.0f, 0.0f},
        {Data::kTurnDown, 0.0f, 0.0f, 0.0f, 359.0f},
        {Data::kTurnUp | Data::kTurnDown, 0.0f, 5.0f, 0.0f, 6.0f},
        {Data::kTiltUp, 359.5f, 0.0f, 0.5f, 0.0f},
        {Data::kTiltDown, 0.5f, 0.0f, 359.5f, 0.0f},
        {Data::kTiltUp | Data::kTiltDown | Data::kTurnDown, 3.0f, 3.0f, 4.0f, 2.0f},
    };
    for (const TurnCase& c : cases) {
        SCOPED_TRACE(c.buttons);
        put(kPad, game::PadState::buttons, c.buttons);
        put(kObject, GameObject::local_rot[0], c.tilt_before);
        put(kObject, GameObject::local_rot[1], c.turn_before);
        // Read before the call, because filling a buffer moves next_buffer on.
        const uint16_t next = get(block(), MeshPanelBlock::next_buffer);
        caller.call(animated_panel_state_turn_by_pad, kObject);
        EXPECT_FLOAT_EQ(get(kObject, GameObject::local_rot[0]), c.tilt_after);
        EXPECT_FLOAT_EQ(get(kObject, GameObject::local_rot[1]), c.turn_after);
        EXPECT_EQ(get(block(), MeshPanelBlock::last_filled), get(block(), MeshPanelBlock::buffers[next]));
    }
}

TEST_P(AnimatedPanelTest, DrawLoadsThePoseFrameAndDrawsTheBufferFilledLast) {
    caller.call(animated_panel_init, kObject);
    // The low byte of the pose picks the image: 0x0100 gives offset 0, and 0x0203 gives image 3,
    // at 3 * 32 * 16 = 1536 bytes.
    for (const auto& [pose, offset] : {std::pair<uint16_t, uint32_t>{0x0100, 0}, {0x0203, 3 * 32 * 16}}) {
        SCOPED_TRACE(pose);
        texture_h = 0x110;  // only the low byte: 16
        put(kObject, GameObject::frame_id, pose);
        // The draw moves the cursor on, so it is put back to the start of the list for each pose.
        put(kDc, game::GfxBuffer::cursor, kList);
        caller.call(animated_panel_draw, kDc, kObject);
        EXPECT_EQ(render_state->last_call().arg(0), game::GfxBuffer::cursor.at(kDc));
        EXPECT_EQ(render_state->last_call().arg(1), 0x8000u);
        EXPECT_EQ(palette->last_call().arg(1), 2u);
        EXPECT_EQ(palette->last_call().arg(3), kPalette);
        // In the vertex command 0x040038DF, 0x38 holds the count 14 shifted left by two and 0xDF
        // is 14 * 16 - 1 = 223, the byte length less one. The buffer named there is the last one
        // filled, so the draw follows whatever the state routine did before it.
        const std::vector<std::pair<uint32_t, uint32_t>> expected = {
            {0xFD500000, kImages + offset},
            {0xF5500000, 0x07014050},
            {0xE6000000, 0},
            {0xF3000000, 0x071FF200},
            {0xE7000000, 0},
            {0xF5480800, 0x00014050},
            {0xF2000000, 0x0007C07C},
            {0xB7000000, 0x2000},
            {0x040038DF, get(block(), MeshPanelBlock::last_filled)},
            {0x06000000, base() + Data::kMeshList},
        };
        EXPECT_EQ(drawn(), expected);
    }
}

TEST_P(AnimatedPanelTest, StateSetterTakesTheRoutineOfTheModesRow) {
    caller.call(animated_panel_init, kObject);
    mem().write<uint32_t>(base() + Data::kRoutines + 2 * Data::kRoutineRow + 4, 0x80405099);
    caller.call(animated_panel_set_state, kObject, 2u, 1u, 0u);
    EXPECT_EQ(get(kObject, GameObject::mode), 2u);
    EXPECT_EQ(get(kObject, GameObject::sub_state), 1u);
    EXPECT_EQ(get(kObject, GameObject::state_routine), 0x80405099u);
    // One start is from the init, the other from the setter.
    EXPECT_EQ(start->call_count(), 2u);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, AnimatedPanelTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
}  // namespace mesh_panel_test
