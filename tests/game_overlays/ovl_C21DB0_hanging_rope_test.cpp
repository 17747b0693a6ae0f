// The hazards' ropes at their link address and elsewhere: the block's rope
// rows up to its top limit and bent by the quiver, the lists built into the
// buffer not drawn, the wait away from the view, the side block for the
// player, and the pendulum's fixed strip turned by the swing.
#include <tuple>
#include <utility>
#include <vector>

#include "game/records/camera.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/graphics_context.h"
#include "game/records/hanging_hazards.h"
#include "game/records/meshes.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kind_desc.h"
#include "game/records/object_work.h"
#include "game/records/probes.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::BlockRopeWork;
using game::CameraRecord;
using game::GameGlobals;
using game::GameObject;
using game::GfxBuffer;
using game::ObjGfx;
using game::ObjKindDesc;
using game::ObjProbeSet;
using game::ObjWork;
using game::PendulumRopeWork;
using game::ProbeHeader;
using game::Vtx;
using zadove::test::FakeFunction;
using Overlay = game::HangingRopeOverlay;
using List = std::vector<std::pair<uint32_t, uint32_t>>;

constexpr uint32_t kRom = 0xC21DB0, kLink = 0x804C2A80;
// kRope is the object under test in this suite, and its work memory at kWork holds the display
// lists and vertices the tests read back.
constexpr uint32_t kRope = 0x80300000, kGfx = 0x80300400, kProbes = 0x80300500, kHeader = 0x80300600;
constexpr uint32_t kKind = 0x80300800, kWork = 0x80301000, kCamera = 0x80303000;
constexpr uint32_t kPlayer = 0x80304000, kPlayerWork = 0x80304400, kContext = 0x80305000, kOut = 0x80306000;
constexpr uint32_t kImages = 0x80100000, kPalette = 0x80110000;
// An uneven width and height show up any mix of the two in vertices, texture sizes or row steps.
constexpr int32_t kW = 16, kH = 20;

// The tests drive a rope by itself, with no block or pendulum. What a hazard would write into the
// rope's work memory, such as amplitude or angle, the tests write there themselves.
class HangingRopeTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    uint32_t base = 0;
    FakeFunction* alloc = nullptr;
    FakeFunction* release = nullptr;
    FakeFunction* render_state = nullptr;
    FakeFunction* palette = nullptr;

    void SetUp() override {
        base = GetParam();
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base));
        alloc = &replace<object_work_alloc>("work").returns(kWork);
        release = &replace<object_tree_release>("release subtree");
        // The second argument picks the value: 0 asks for the width, anything else gets the
        // height.
        replace<object_kind_value>("kind value").does([](uint8_t*, zadove_context* ctx) {
            game::ret(ctx, game::arg_u32(nullptr, ctx, 1) == 0 ? kW : kH);
        });
        render_state = &replace<render_state_entry_second_half>("render state");
        palette = &replace<palette_load_for_ci>("palette");
        // hidden and the made-up motion routine are set so that the inits' changes to them can be
        // seen. After a failed init hidden must still be 1.
        make<GameObject>(kRope)
            .set(GameObject::gfx, kGfx)
            .set(GameObject::probe_set, kProbes)
            .set(GameObject::kind_desc, kKind)
            .set(GameObject::hidden, 1)
            .set(GameObject::motion_routine, 0x1234u);
        make<ObjProbeSet>(kProbes).set(ObjProbeSet::header, kHeader);
        make<ObjKindDesc>(kKind).set(ObjKindDesc::images, kImages).set(ObjKindDesc::image_data, kPalette);
        const uint32_t states = base + Overlay::kBlockRopeStates + Overlay::kBlockRopeStateRow;
        // The slots are the sub_state values: 0 resets, 1 builds and draws, 2 waits until the rope
        // is near the view.
        wr<uint32_t>(rdram(), states + 0, game::address_of<hanging_rope_block_state_reset>());
        wr<uint32_t>(rdram(), states + 4, game::address_of<hanging_rope_block_state_active>());
        wr<uint32_t>(rdram(), states + 8, game::address_of<hanging_rope_block_state_waiting>());
        wr<uint32_t>(rdram(), base + Overlay::kPendulumRopeStates + 4,
                     game::address_of<hanging_rope_pendulum_state_turn>());
        wr<uint32_t>(rdram(), base + Overlay::kPendulumRopeMotions, 0x80307000u);
        // A bend between these two limits counts as none, so a faint quiver leaves the rope
        // straight.
        wr<float>(rdram(), base + Overlay::kDeadBandLow, -1.0f);
        wr<float>(rdram(), base + Overlay::kDeadBandHigh, 1.0f);
        // The player has to move faster than this towards the rope to be pushed back. A speed of
        // exactly 0.5 is not enough.
        wr<float>(rdram(), base + Overlay::kPushSpeedRight, 0.5f);
        wr<float>(rdram(), base + Overlay::kPushSpeedLeft, -0.5f);
        GameGlobals::camera.set(rdram(), GameGlobals::kAddress, kCamera);
        // Three corners give a view from 0 to 320 across and 0 to 240 down, from which the waiting
        // test measures its margins.
        make<CameraRecord>(kCamera)
            .set(CameraRecord::top_left, {0.0f, 0.0f, 0.0f})
            .set(CameraRecord::bottom_left, {0.0f, 240.0f, 0.0f})
            .set(CameraRecord::top_right, {320.0f, 0.0f, 0.0f});
    }

    zadove::test::Record<GameObject> rope() { return record<GameObject>(kRope); }
    // This runs the state routine alone, with no motion after it, so positions change just when a
    // test sets them.
    void run() { caller.call_addr(rope().get(GameObject::state_routine), kRope); }
    uint32_t hook() { return record<ObjGfx>(kGfx).get(ObjGfx::draw_b); }
    // Row i's sideways offset and height (its left-top vertex, less -w/2, -h/2).
    std::pair<int, int> row(uint32_t vertices, uint32_t i) {
        // A row takes 64 bytes, four vertices of 16. Adding half the size to its left-top corner
        // gives the row's centre, which is what the tables of expected rows hold.
        const uint32_t v = kWork + vertices + 64 * i;
        return {rd<int16_t>(rdram(), Vtx::x.at(v)) + kW / 2, rd<int16_t>(rdram(), Vtx::y.at(v)) + kH / 2};
    }
    // What a list starts with: the pipe sync, the frame's texture, loaded as a block.
    List texture_commands(uint32_t frame) {
        // Images follow one another at 16 * 20 = 320 bytes, one byte per texel. The block load
        // counts 16-bit units, so its last index is 160 - 1 = 159. A texture line is two 64-bit
        // words, which makes the line step (0x7FF + 2) / 2 = 1024. The tile size is in quarter
        // texels, up to 60 and 76.
        return {{0xE7000000, 0},
                {0xFD500000, kImages + frame * kW * kH},
                {0xF5500000, 0x07000000},
                {0xE6000000, 0},
                {0xF3000000, 0x07000000 | (((kW * kH + 1) >> 1) - 1) << 12 | (0x7FF + 2) / 2},
                {0xE7000000, 0},
                {0xF5480000 | ((kW + 7) & 0xFF8) << 6, 0},
                {0xF2000000, ((4 * kW - 4) & 0xFFF) << 12 | ((4 * kH - 4) & 0xFFF)}};
    }
    static std::pair<uint32_t, uint32_t> tri(uint32_t j) {
        // One command draws both triangles of a quad, with vertex numbers doubled as the microcode
        // expects. For j = 4 the words are 0xB1080A0C and 0x000A0E0C: vertices 4, 5, 6 and 5, 7,
        // 6.
        return {0xB1000000 | (2 * j) << 16 | (2 * j + 2) << 8 | (2 * j + 4),
                (2 * j + 2) << 16 | (2 * j + 6) << 8 | (2 * j + 4)};
    }
};

TEST_P(HangingRopeTest, EntryServesTheTwoRopes) {
    for (auto [kind, init] :
         {std::tuple{0x4121u, game::address_of<hanging_rope_block_init>()},
          std::tuple{0x4122u, game::address_of<hanging_rope_pendulum_init>()}, std::tuple{0x4120u, 0u}}) {
        // The kind is read from memory through the pointer passed to the entry. 0x4120 is the
        // pendulum itself, which the other overlay serves, so the answer here is 0.
        wr<uint16_t>(rdram(), 0x80308000, static_cast<uint16_t>(kind));
        EXPECT_EQ(static_cast<uint32_t>(caller.call_addr(base, 0x80308000u)), init) << std::hex << kind;
    }
}

TEST_P(HangingRopeTest, InitsGoWithoutWorkMemory) {
    alloc->returns(0);
    for (auto init : {hanging_rope_block_init, hanging_rope_pendulum_init}) {
        rope().set(GameObject::work, 0x1234u);
        caller.call(init, kRope);
        EXPECT_EQ(rope().get(GameObject::work), 0u);
        // The init stops before it shows the rope, so an object without work memory is not left
        // visible.
        EXPECT_EQ(rope().get(GameObject::hidden), 1);
    }
    // One release for each of the two inits.
    EXPECT_EQ(release->call_count(), 2u);
}

TEST_P(HangingRopeTest, BlockRopeResetsThenWaitsUntilNearTheView) {
    // The rope starts 100 units left of the view, outside the margin, so the first check after the
    // reset has to leave it waiting.
    rope().set(GameObject::world_pos, 1, 50.0f).set(GameObject::world_pos, 0, -100.0f);
    caller.call(hanging_rope_block_init, kRope);
    EXPECT_EQ(alloc->last_call().arg(1), BlockRopeWork::kSize);
    // The block's rope gets no motion routine of its own, unlike the pendulum's, which gets the
    // default one.
    EXPECT_EQ(rope().get(GameObject::motion_routine), 0u);
    EXPECT_EQ(rope().get(GameObject::hidden), 0);
    EXPECT_EQ(record<ObjGfx>(kGfx).get(ObjGfx::frame_flags), base + Overlay::kBlockRopeGraphics);
    EXPECT_EQ(record<ProbeHeader>(kHeader).get(ProbeHeader::contact_routine),
              game::address_of<hanging_rope_block_contact>());
    // Both list buffers start with an end command, so a list drawn before anything has been built
    // is empty but valid.
    EXPECT_EQ(rd<uint32_t>(rdram(), kWork), 0xB8000000u);
    EXPECT_EQ(rd<uint32_t>(rdram(), kWork + 0x140), 0xB8000000u);
    // built names the buffer that is drawn and builds go into the other one, so starting at 1
    // sends the first build into buffer 0.
    EXPECT_EQ(BlockRopeWork::built.get(rdram(), kWork), 1);
    run();  // reset
    // The height at the reset becomes the reference. How far the rope has risen is later measured
    // as this value less the present height.
    EXPECT_FLOAT_EQ(BlockRopeWork::reference_y.get(rdram(), kWork), 50.0f);
    EXPECT_EQ(hook(), game::address_of<hanging_rope_block_draw_nothing>());
    EXPECT_EQ(rope().get(GameObject::sub_state), 2);
    run();  // 100 left of the view, more than the margin
    EXPECT_EQ(rope().get(GameObject::sub_state), 2);
    // Both values lie exactly on the margin, 64 to the left and 360 below the bottom edge at 240,
    // and count as near.
    rope().set(GameObject::world_pos, 0, -64.0f).set(GameObject::world_pos, 1, 600.0f);  // 240 + 360 below
    run();
    EXPECT_EQ(rope().get(GameObject::sub_state), 1);
    EXPECT_EQ(hook(), game::address_of<hanging_rope_block_draw>());
    EXPECT_EQ(BlockRopeWork::built.get(rdram(), kWork), 1);  // switched before it builds
    // The run before just changed the state and the draw hook. The first build comes with this one
    // and flips built to 0.
    run();
    EXPECT_EQ(BlockRopeWork::built.get(rdram(), kWork), 0);
    // Half a unit past the margin is enough to send the rope back to waiting, after one last build
    // that flips built again.
    rope().set(GameObject::world_pos, 1, 600.5f);
    run();  // builds once more, then waits
    EXPECT_EQ(BlockRopeWork::built.get(rdram(), kWork), 1);
    EXPECT_EQ(rope().get(GameObject::sub_state), 2);
    EXPECT_EQ(hook(), game::address_of<hanging_rope_block_draw_nothing>());
}

TEST_P(HangingRopeTest, QuiverAlternatesAndDiesOut) {
    caller.call(hanging_rope_block_init, kRope);
    // These are the values the block's impact leaves in the rope: a swing of 16 that dies out over
    // 90 frames.
    BlockRopeWork::amplitude.set(rdram(), kWork, 16.0f);
    BlockRopeWork::frames_left.set(rdram(), kWork, 90.0f);
    std::vector<float> values;
    for (int i = 0; i < 92; i++) {
        caller.call(hanging_rope_block_quiver, kRope);
        values.push_back(BlockRopeWork::quiver.get(rdram(), kWork));
    }
    // The size is frames_left * amplitude / 90 and the sign changes with every call while frames
    // remain. The first call has 90 left and gives -16, the second has 89 and gives about +15.8.
    EXPECT_FLOAT_EQ(values[0], -16.0f);
    EXPECT_FLOAT_EQ(values[1], 89.0f * 16.0f / 90.0f);
    EXPECT_FLOAT_EQ(values[89], 1.0f * 16.0f / 90.0f);
    EXPECT_FLOAT_EQ(values[90], 0.0f);
    EXPECT_FLOAT_EQ(values[91], 0.0f);
    // The count stops at 0 and does not go below it, so further calls keep giving 0 instead of a
    // quiver that grows again.
    EXPECT_FLOAT_EQ(BlockRopeWork::frames_left.get(rdram(), kWork), 0.0f);
}

TEST_P(HangingRopeTest, BlockRopeRowsReachTheTopAndBendInTheMiddle) {
    caller.call(hanging_rope_block_init, kRope);
    // (rise, quiver) -> rows' (d, y); the row step is h - 6 = 14, the top
    // 156 - 20 - rise.
    struct Case {
        float rise, quiver;
        // A row number with its expected sideways offset and height. Just the rows that show a
        // limit are listed.
        std::vector<std::pair<uint32_t, std::pair<int, int>>> rows;
    };
    // In the first case row 9 is at 9 * 14 = 126, and row 10 would be at 140 but is held at the
    // top, 136. The quiver of 0.5 bends row 7 by 0.5 * 7 / 7.5, about 0.47, which is inside the
    // dead band, so the rope stays straight.
    const Case cases[] = {
        {0.0f, 0.5f, {{0, {0, 0}}, {7, {0, 98}}, {9, {0, 126}}, {10, {0, 136}}, {14, {0, 136}}}},
        {10.9f, 0.0f, {{8, {0, 112}}, {9, {0, 126}}, {10, {0, 126}}}},  // rise truncated to 10
        {200.0f, 0.0f, {{0, {0, -64}}, {14, {0, -64}}}},                // above row 0
        // v = 15 k / 7.5 = 2k: rows 0 and 14 straight (in the band), row 7 sqrt(14).
        {0.0f, 15.0f, {{0, {0, 0}}, {1, {1, 14}}, {7, {3, 98}}, {8, {3, 112}}, {14, {0, 136}}}},
        {0.0f, -15.0f, {{2, {-2, 28}}, {7, {-3, 98}}}},
    };
    for (const Case& c : cases) {
        // The rise is set through the rope's position: the reference stays at 100 and the rope
        // moves up, as y grows downwards.
        rope().set(GameObject::world_pos, 1, 100.0f - c.rise);
        BlockRopeWork::reference_y.set(rdram(), kWork, 100.0f);
        BlockRopeWork::quiver.set(rdram(), kWork, c.quiver);
        // The rows are built directly, so the quiver set above is used as it is and not replaced
        // by a newly worked out one.
        caller.call(hanging_rope_block_build_rows, kRope);
        for (auto [i, dy] : c.rows)
            EXPECT_EQ(row(BlockRopeWork::kVertices, i), dy) << c.rise << " " << c.quiver << " row " << i;
    }
    // Every row: the four corners with the texture spread over the quad.
    const uint32_t v = kWork + BlockRopeWork::kVertices + 64 * 2;
    // The vertices go left top, left bottom, right top, right bottom, the order the triangle
    // commands rely on. Row 2 still has the last case's bend of -2: the root of 4, with the sign
    // put back. The quads are 20 high but 14 apart, so neighbours overlap by 6.
    const int16_t expect[4][4] = {{-8 - 2, 28 - 10, 0, 0},
                                  {-8 - 2, 28 + 10, 0, 19 * 64},
                                  {8 - 2, 28 - 10, 15 * 64, 0},
                                  {8 - 2, 28 + 10, 15 * 64, 19 * 64}};
    for (uint32_t k = 0; k < 4; k++) {
        const uint32_t at = v + 16 * k;
        EXPECT_EQ(rd<int16_t>(rdram(), Vtx::x.at(at)), expect[k][0]);
        EXPECT_EQ(rd<int16_t>(rdram(), Vtx::y.at(at)), expect[k][1]);
        EXPECT_EQ(rd<int16_t>(rdram(), Vtx::z.at(at)), 0);
        EXPECT_EQ(rd<uint16_t>(rdram(), Vtx::flag.at(at)), 0);
        EXPECT_EQ(rd<int16_t>(rdram(), Vtx::s.at(at)), expect[k][2]);
        EXPECT_EQ(rd<int16_t>(rdram(), Vtx::t.at(at)), expect[k][3]);
        EXPECT_EQ(rd<uint32_t>(rdram(), Vtx::rgba.at(at)), 0xFFFFFFFFu);
    }
}

TEST_P(HangingRopeTest, BlockRopeListGoesIntoTheSpareBufferAndIsDrawn) {
    caller.call(hanging_rope_block_init, kRope);
    // The upper byte is set to show that it is ignored: the image address uses frame 2, 640 bytes
    // into the images.
    rope().set(GameObject::frame_id, 0x0102);  // the low byte picks the frame
    caller.call(hanging_rope_block_build_list, kRope);
    List expect = texture_commands(2);
    // This loads 32 vertices, eight rows. The 15 rows need 60, so a second load brings the other
    // 28, starting 8 * 64 = 0x200 bytes further on.
    expect.push_back({0x040081FF, kWork + 0x288});
    for (uint32_t i = 0; i < 15; i++) {
        if (i == 8) expect.push_back({0x040071BF, kWork + 0x488});
        // The second load writes over the vertex cache from its start, so the numbering begins
        // again at 0 with row 8.
        expect.push_back(tri(4 * (i % 8)));
    }
    expect.push_back({0xB8000000, 0});
    EXPECT_EQ(display_list(kWork, kWork + 8 * static_cast<uint32_t>(expect.size())), expect);
    // The finished list becomes the one to draw, and the next build will go to the other buffer.
    EXPECT_EQ(BlockRopeWork::built.get(rdram(), kWork), 0);
    EXPECT_EQ(rd<uint32_t>(rdram(), kWork + 0x140), 0xB8000000u);  // the drawn one untouched

    GfxBuffer::cursor.set(rdram(), kContext, kOut);
    caller.call(hanging_rope_block_draw, kContext, kRope);
    EXPECT_EQ(render_state->last_call().arg(0), kContext + 8);
    EXPECT_EQ(render_state->last_call().arg(1), 0x8000u);
    EXPECT_EQ(render_state->last_call().arg(2), 0u);
    EXPECT_EQ(palette->last_call().arg(1), 2u);
    EXPECT_NE(palette->last_call().arg(2), 0u);
    EXPECT_EQ(palette->last_call().arg(3), kPalette);
    // Drawing adds one command, a call of the list that built names, and moves the output cursor
    // on by its 8 bytes. The rope's own list is not copied.
    EXPECT_EQ(display_list(kOut, kOut + 8), (List{{0x06000000, kWork}}));
    EXPECT_EQ(GfxBuffer::cursor.get(rdram(), kContext), kOut + 8);
    caller.call(hanging_rope_block_build_list, kRope);
    EXPECT_EQ(BlockRopeWork::built.get(rdram(), kWork), 1);
    // The second command of the other buffer is now the texture image, so a full list has taken
    // the place of the end command there.
    EXPECT_EQ(rd<uint32_t>(rdram(), kWork + 0x140 + 8), 0xFD500000u);
}

TEST_P(HangingRopeTest, PlayerIsHeldAtTheRopesSides) {
    caller.call(hanging_rope_block_init, kRope);
    make<GameObject>(kPlayer).set(GameObject::kind_code, 0x4001).set(GameObject::work, kPlayerWork);
    // The handler gets two addresses, each of an x and y pair: the offset between the two boxes
    // and the half sizes.
    constexpr uint32_t kOffset = 0x80309000, kHalf = 0x80309010;
    wr<float>(rdram(), kHalf, 10.0f);
    wr<float>(rdram(), kHalf + 4, 20.0f);
    struct Case {
        float ox, oy, speed, rise, x_after;
        uint32_t bits;
    };
    // The sign of the x offset picks the side and with it the bits. The push also needs a speed
    // towards the rope beyond the limit. Touching from below, or at a place the risen rope has
    // left, gives neither.
    const Case cases[] = {
        {4.0f, 0.0f, 1.0f, 0.0f, 100.0f - 5.0f, 0x000F0000},  // side 1, fast enough: pushed back
        {4.0f, 0.0f, 0.5f, 0.0f, 100.0f, 0x000F0000},         // too slow: only the bits
        {-4.0f, 0.0f, -1.0f, 0.0f, 100.0f + 5.0f, 0x00F00000},
        {-4.0f, 0.0f, 0.0f, 0.0f, 100.0f, 0x00F00000},
        {0.0f, 15.0f, 1.0f, 0.0f, 100.0f, 0},  // from below: nothing
        {4.0f, 0.0f, 1.0f, 20.0f, 100.0f, 0},  // above the rope's rise
    };
    for (const Case& c : cases) {
        wr<float>(rdram(), kOffset, c.ox);
        wr<float>(rdram(), kOffset + 4, c.oy);
        record<GameObject>(kPlayer).set(GameObject::local_pos, 0, 100.0f).set(GameObject::velocity, 0, c.speed);
        // One unrelated bit is set beforehand, since the handler must add its bits to those
        // already pending.
        ObjWork::contact_pending.set(rdram(), kPlayerWork, 0x1u);
        // Raising the rope 20 above its reference takes its lower part away, so the same side
        // contact that pushed in the first case has no effect.
        rope().set(GameObject::world_pos, 1, 50.0f - c.rise);
        BlockRopeWork::reference_y.set(rdram(), kWork, 50.0f);
        caller.call(hanging_rope_block_contact, kRope, kPlayer, kOffset, kHalf);
        EXPECT_FLOAT_EQ(record<GameObject>(kPlayer).get(GameObject::local_pos, 0), c.x_after) << c.ox << " " << c.speed;
        EXPECT_EQ(ObjWork::contact_pending.get(rdram(), kPlayerWork), 0x1u | c.bits) << c.ox << " " << c.speed;
    }
    record<GameObject>(kPlayer).set(GameObject::kind_code, 0x4002);
    wr<float>(rdram(), kOffset, 4.0f);
    caller.call(hanging_rope_block_contact, kRope, kPlayer, kOffset, kHalf);
    EXPECT_EQ(ObjWork::contact_pending.get(rdram(), kPlayerWork), 0x1u);
}

TEST_P(HangingRopeTest, PendulumRopeIsAStraightStripTurnedBySwing) {
    caller.call(hanging_rope_pendulum_init, kRope);
    EXPECT_EQ(alloc->last_call().arg(1), PendulumRopeWork::kSize);
    EXPECT_EQ(rope().get(GameObject::motion_routine), game::address_of<object_motion_default>());
    EXPECT_EQ(rope().get(GameObject::state_routine), game::address_of<hanging_rope_pendulum_state_turn>());
    EXPECT_EQ(hook(), game::address_of<hanging_rope_pendulum_draw>());
    EXPECT_EQ(record<ObjGfx>(kGfx).get(ObjGfx::frame_flags), base + Overlay::kPendulumRopeGraphics);
    EXPECT_EQ(rd<uint32_t>(rdram(), kWork + 0x180), 0xB8000000u);
    // These rows are checked before the state routine has run, so they come from the init. No top
    // limit cuts them off: row 23 is at 23 * 14 = 322.
    for (uint32_t i : {0u, 1u, 23u})
        EXPECT_EQ(row(PendulumRopeWork::kVertices, i), (std::pair<int, int>{0, 14 * static_cast<int>(i)}));
    // The test plays the pendulum's part, which writes its own angle into this field on each swing
    // step.
    PendulumRopeWork::angle.set(rdram(), kWork, -12.5f);
    run();
    EXPECT_FLOAT_EQ(rope().get(GameObject::local_rot, 2), -12.5f);
    List expect = texture_commands(0);
    // 24 rows of four vertices fill the 32-vertex cache three times, so a load comes before rows
    // 0, 8 and 16, from 0x308, 0x508 and 0x708.
    for (uint32_t i = 0; i < 24; i++) {
        if (i % 8 == 0) expect.push_back({0x040081FF, kWork + 0x308 + 0x200 * (i / 8)});
        expect.push_back(tri(4 * (i % 8)));
    }
    expect.push_back({0xB8000000, 0});
    EXPECT_EQ(display_list(kWork, kWork + 8 * static_cast<uint32_t>(expect.size())), expect);
    // Here too the first build goes into buffer 0. The second buffer of this longer list starts at
    // 0x180.
    EXPECT_EQ(PendulumRopeWork::built.get(rdram(), kWork), 0);
    GfxBuffer::cursor.set(rdram(), kContext, kOut);
    caller.call(hanging_rope_pendulum_draw, kContext, kRope);
    EXPECT_EQ(display_list(kOut, kOut + 8), (List{{0x06000000, kWork}}));
}

// Both load addresses are run, because draw hooks, contact handlers and state routines are stored
// as addresses that must follow the overlay.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, HangingRopeTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
