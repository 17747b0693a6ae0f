// The fading panel of ovl_B86890 at its link address and elsewhere: its
// work record and mesh, the blend of the key shapes, the two fades and the
// commands of its draw routine.
#include <bit>

#include "mesh_panel_fixture.h"

namespace mesh_panel_test {
namespace {

using Data = game::FadingPanelOverlay;
using game::FadingPanelWork;
// The first address is where the overlay is linked to run. The suite also runs at 0x80600000, so
// expected addresses are built from base() rather than written out.
constexpr uint32_t kRom = 0xB86890, kLink = 0x80426600;

class FadingPanelTest : public MeshPanelTest {
protected:
    void SetUp() override { place(kRom, Data::kMesh, Data::kMotions, Data::kEntries, Data::kRoutines); }
    // The fade is the fourth argument, after three integer ones, so it travels as raw float bits
    // in an integer slot; converting it to an integer would hand over 0 for 0.25.
    uint32_t blend(uint32_t out, uint32_t from, uint32_t to, float t, int32_t count) {
        return call_u32(fading_panel_blend_shapes, out, from, to, std::bit_cast<uint32_t>(t), count);
    }
};

TEST_P(FadingPanelTest, EntryAnswersTheInitWhichSetsUpTheWorkAndMesh) {
    mem().write<uint16_t>(0x80170000, 0x4321);
    EXPECT_EQ(call_u32(fading_panel_entry, 0x80170000), base() + 0x10);
    EXPECT_EQ(game::address_of<fading_panel_init>(), base() + 0x10);
    // Leaves a nonzero float in the work record before the init, since a record that began as all
    // zeros could not tell a written 0.0 from an untouched one.
    put(kWork + 4, game::Field<float>{0}, 0.75f);
    caller.call(fading_panel_init, kObject);
    EXPECT_EQ(work->last_call().arg(1), FadingPanelWork::kSize);
    expect_panel_init(base() + Data::kGfxRecord, base() + 0x78C, game::address_of<fading_panel_work_release>());
    EXPECT_EQ(get(kWork, FadingPanelWork::fade), 0.0f);
    for (uint32_t i = 0; i < FadingPanelWork::kScales; i++) EXPECT_EQ(get(kWork, FadingPanelWork::scales[i]), 1.0f);
    // The mesh has 22 vertices of three coordinates, 66 values in all, and the first buffer must
    // already hold them when the init returns.
    int16_t positions[3 * 22];
    for (uint32_t i = 0; i < 3 * 22; i++) positions[i] = position_value(i);
    for (int32_t i = 0; i < 22; i++) expect_vertex(get(block(), MeshPanelBlock::buffers[0]), i, positions);
}

TEST_P(FadingPanelTest, AnObjectThatCannotHaveItsMeshGivesBackWhatItHadAndGoes) {
    // The value -2 makes the work record itself unobtainable. The others pick, through fail_at,
    // the allocation that fails, counted afresh because allocations is reset on each pass.
    for (int fail : {-2, 0, 1, 3}) {
        SCOPED_TRACE(fail);
        allocations = 0;
        fail_at = fail;
        if (fail == -2) work->returns(0);
        live.clear();
        const size_t destroyed = destroy->call_count();
        caller.call(fading_panel_init, kObject);
        EXPECT_EQ(destroy->call_count(), destroyed + 1);
        EXPECT_TRUE(live.empty());
        EXPECT_EQ(start->call_count(), 0u);
        EXPECT_EQ(get(kObject, GameObject::work_release), 0u);
        // Undoes the -2 case, so that the passes after it get a work record again.
        work->returns(kWork);
    }
}

TEST_P(FadingPanelTest, ReleaseFreesTheTablesAndTheBlockOnce) {
    caller.call(fading_panel_init, kObject);
    // The release is reached through the address the init stored in the object, and it takes the
    // work record, not the object.
    caller.call_addr(get(kObject, GameObject::work_release), kWork);
    EXPECT_TRUE(live.empty());
    EXPECT_EQ(free_block->call_count(), 5u);
}

TEST_P(FadingPanelTest, BlendGivesTheKeyShapesAtItsEndsAndTruncatesBetween) {
    constexpr uint32_t kFrom = 0x80308000, kTo = 0x80308100, kOut = 0x80308200;
    const int16_t from[] = {0, 10, -10, 100, 7};
    const int16_t to[] = {10, 0, 10, -100, 7};
    for (uint32_t i = 0; i < 5; i++) {
        mem().write<int16_t>(kFrom + 2 * i, from[i]);
        mem().write<int16_t>(kTo + 2 * i, to[i]);
    }
    const auto out = [&](uint32_t i) { return mem().read<int16_t>(kOut + 2 * i); };
    blend(kOut, kFrom, kTo, 0.0f, 5);
    for (uint32_t i = 0; i < 5; i++) EXPECT_EQ(out(i), from[i]) << i;
    blend(kOut, kFrom, kTo, 1.0f, 5);
    for (uint32_t i = 0; i < 5; i++) EXPECT_EQ(out(i), to[i]) << i;
    blend(kOut, kFrom, kTo, 0.25f, 5);
    // The second value tells truncation from rounding: 10 + (0 - 10) * 0.25 is 7.5, which must
    // give 7 and not 8.
    const int16_t quarter[] = {2, 7, -5, 50, 7};  // 2.5, 7.5, -5, 50 truncated
    for (uint32_t i = 0; i < 5; i++) EXPECT_EQ(out(i), quarter[i]) << i;
    // Byte 8 is element 4, the first one outside a count of 4, so the 99 there shows any write
    // that runs too far.
    mem().write<int16_t>(kOut + 8, 99);
    blend(kOut, kFrom, kTo, 1.0f, 4);
    EXPECT_EQ(out(3), -100);
    EXPECT_EQ(out(4), 99) << "nothing past the count";
    // With a count of 0 the blend has to test the count before its first store, or this 99 would
    // be lost.
    mem().write<int16_t>(kOut, 99);
    blend(kOut, kFrom, kTo, 1.0f, 0);
    EXPECT_EQ(out(0), 99) << "a count of 0 writes nothing";
}

TEST_P(FadingPanelTest, TheShapeUpdateFillsThenBlendsThePositionsByTheFade) {
    caller.call(fading_panel_init, kObject);
    for (uint32_t i = 0; i < 3 * 22; i++) mem().write<int16_t>(base() + Data::kShapeTo + 2 * i, 1000);
    put(kWork, FadingPanelWork::fade, 0.5f);
    // Replaced only after the init, so the single call counted below belongs to the state routine
    // alone.
    FakeFunction& blender = replace<fading_panel_blend_shapes>("blend");
    caller.call(fading_panel_state_rest, kObject);
    EXPECT_EQ(get(block(), MeshPanelBlock::next_buffer), 2u) << "a buffer was filled";
    ASSERT_EQ(blender.call_count(), 1u);
    const auto& c = blender.last_call();
    EXPECT_EQ(c.arg(0), get(block(), MeshPanelBlock::positions));
    EXPECT_EQ(c.arg(1), base() + Data::kShapeFrom);
    EXPECT_EQ(c.arg(2), base() + Data::kShapeTo);
    EXPECT_EQ(c.arg(3), std::bit_cast<uint32_t>(0.5f));
    EXPECT_EQ(c.arg(4), 22u);
}

// One frame of a fade: the direction, the fade before it, the step, the fade expected after it,
// and whether that frame ends the fade.
struct FadeCase {
    bool in;
    float before, step, after;
    bool ends;
};

TEST_P(FadingPanelTest, FadesStopAtTheirEndOnTheFrameThatReachesIt) {
    caller.call(fading_panel_init, kObject);
    // An overshoot is held at the end: 0.9 + 0.25 would be 1.15 and becomes 1.0, while 0.1 - 0.25
    // would be -0.15 and becomes 0.0. Landing exactly on the end, as 0.75 + 0.25 does, also
    // finishes the fade.
    const FadeCase cases[] = {
        {true, 0.5f, 0.25f, 0.75f, false},  {true, 0.75f, 0.25f, 1.0f, true},  {true, 0.9f, 0.25f, 1.0f, true},
        {false, 0.5f, 0.25f, 0.25f, false}, {false, 0.25f, 0.25f, 0.0f, true}, {false, 0.1f, 0.25f, 0.0f, true},
    };
    for (const FadeCase& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.in ? "in " : "out ") << c.before);
        // Both steps are stored as positive numbers; the fade-out routine subtracts its own.
        mem().write<float>(base() + (c.in ? Data::kFadeInStep : Data::kFadeOutStep), c.step);
        put(kWork, FadingPanelWork::fade, c.before);
        // Mode 2 and an empty state routine stand in for a fade under way, so a switch to the rest
        // state shows in both fields and a fade still running leaves both alone.
        put(kObject, GameObject::mode, 2);
        put(kObject, GameObject::state_routine, 0u);
        const size_t started = start->call_count();
        caller.call(c.in ? fading_panel_state_fade_in : fading_panel_state_fade_out, kObject);
        EXPECT_FLOAT_EQ(get(kWork, FadingPanelWork::fade), c.after);
        EXPECT_EQ(start->call_count(), started + (c.ends ? 1 : 0));
        EXPECT_EQ(get(kObject, GameObject::mode), c.ends ? 1u : 2u);
        EXPECT_EQ(get(kObject, GameObject::state_routine), c.ends ? kStateRoutine : 0u);
    }
}

TEST_P(FadingPanelTest, DrawLoadsTheFixedTextureAndBothListsAndMovesTheBufferOn) {
    caller.call(fading_panel_init, kObject);
    texture_w = 32;
    texture_h = 24;
    put(kObject, GameObject::frame_id, 0x0703);
    // The two passes cover the wrap of the buffer index, from 2 back to 0, and a plain advance
    // from 0 to 1.
    for (const auto& [before, after] : {std::pair<uint16_t, uint16_t>{2, 0}, {0, 1}}) {
        SCOPED_TRACE(before);
        put(block(), MeshPanelBlock::next_buffer, before);
        put(kDc, game::GfxBuffer::cursor, kList);
        caller.call(fading_panel_draw, kDc, kObject);
        EXPECT_EQ(get(block(), MeshPanelBlock::next_buffer), after);
        EXPECT_EQ(render_state->last_call().arg(1), 0x8000u);
        EXPECT_EQ(palette->last_call().arg(3), kPalette);
        // Both vertex loads must come from the buffer filled last, whatever next_buffer says. The
        // second starts 0x80 bytes in, which is vertex 8 at 16 bytes a vertex.
        const uint32_t v = get(block(), MeshPanelBlock::last_filled);
        const std::vector<std::pair<uint32_t, uint32_t>> expected = {
            {0xFD500000, kImages + 0x900},
            {0xF5500000, 0x07000000},
            {0xE6000000, 0},
            {0xF3000000, 0x073EF156},
            {0xE7000000, 0},
            {0xF5480C00, 0},
            {0xF2000000, 0x000BC0A4},
            {0x0400289F, v},
            {0x06000000, base() + Data::kHeadList},
            {0x040038DF, v + 0x80},
            {0x06000000, base() + Data::kTailList},
        };
        EXPECT_EQ(drawn(), expected);
    }
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, FadingPanelTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
}  // namespace mesh_panel_test
