/*
 * Runs the grid mesh routines on records in console memory and checks the vertices, colours and
 * display-list commands they leave there. A mesh holds two vertex buffers, one drawn while the
 * other is written, and a colour table that each update copies into the buffer being written and
 * then resets. Set-up must come first, since it stores the vertex count by which both the routines
 * and the vtx helper find the second buffer. The drawing tests replace the palette loader with a
 * recording fake and compare the emitted commands word by word, first for a mesh given directly,
 * then for one reached through an object's work record.
 */
#include "drawing_fixture.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/graphics_context.h"
#include "game/records/meshes.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kind_desc.h"
#include "game/records/screen_draw_state.h"

namespace drawing_test {
namespace {

constexpr uint32_t kMesh = 0x80110000;
constexpr uint32_t kDrawState = 0x80120000;
constexpr uint32_t kObject = 0x80100000;
constexpr uint32_t kGfx = 0x80101000;
constexpr uint32_t kDesc = 0x80102000;
constexpr uint32_t kImages = 0x80250000;
constexpr uint32_t kPalette = 0x80260000;

class GridMeshTest : public MeshTest {
protected:
    void SetUp() override {
        // Both callees are replaced at their console addresses, so a test can dictate the returned
        // value or inspect the arguments of a palette load.
        kind_value = &replace(0x8004921C, "kind value");
        palette = &replace(0x8007711C, "palette load");
        put(kGlobals, game::GameGlobals::screen_draw_state, kDrawState);
        // Updates take their reset colour from this level: 0x90 is repeated in red, green and
        // blue, giving 0x909090FF.
        mem().write<uint8_t>(game::ScreenDrawState::overlay_level.at(kDrawState), 0x90);
    }
    void set_up(int nx, int ny, int w, int h, int panels) { caller.call(grid_mesh_setup, kMesh, nx, ny, w, h, panels); }
    // Gives the address of vertex i in buffer k, 16 bytes per vertex with buffer 1 right behind
    // buffer 0. It reads the stored count, so it is valid only after set_up. With 9 vertices,
    // buffer 1 starts 144 bytes in.
    uint32_t vtx(int k, int i) const {
        const int n = zadove::test::ConsoleArena::get().read<int32_t>(game::GridMesh::verts.at(kMesh));
        return kMesh + 16 * static_cast<uint32_t>(k * n + i);
    }

    FakeFunction* palette = nullptr;
    FakeFunction* kind_value = nullptr;
};

TEST_F(GridMeshTest, SetUpCentresBothBuffers) {
    set_up(3, 2, 32, 16, 2);
    // Neighbouring panels share a row, so the count is nx * (panels * (ny - 1) + 1) = 3 * (2 * 1 +
    // 1) = 9.
    EXPECT_EQ(mem().read<int32_t>(game::GridMesh::verts.at(kMesh)), 9);
    EXPECT_EQ(mem().read<int32_t>(game::GridMesh::nx.at(kMesh)), 3);
    EXPECT_EQ(mem().read<int32_t>(game::GridMesh::panels.at(kMesh)), 2);
    for (int k = 0; k < 2; k++) {
        for (int i = 0; i < 9; i++) {
            SCOPED_TRACE(k * 100 + i);
            const int r = i / 3, c = i % 3;
            const uint32_t v = vtx(k, i);
            // Three columns across a width of 32 are 16 apart and run from -16 to 16. Two panels
            // of height 16 stack to 32, so y is centred in the same way.
            EXPECT_EQ(mem().read<int16_t>(v + 0), -16 + 16 * c);
            EXPECT_EQ(mem().read<int16_t>(v + 2), -16 + 16 * r);
            EXPECT_EQ(mem().read<int16_t>(v + 4), 0);
            EXPECT_EQ(mem().read<int16_t>(v + 8), 2048 * c);
            EXPECT_EQ(mem().read<int16_t>(v + 10), 2048 * r);
            EXPECT_EQ(mem().read<uint32_t>(v + 12), 0x202020FFu);
        }
    }
}

TEST_F(GridMeshTest, UpdateFlipsCopiesAndResetsColours) {
    set_up(3, 2, 32, 16, 2);
    // Only entry 4 is changed, so the copy can be followed into one vertex of one buffer.
    mem().write<uint32_t>(kMesh + game::GridMesh::kColours + 4 * 4, 0x11223344);
    caller.call(grid_mesh_update, kMesh);
    // The update flips first and then copies the table into the new writing buffer. That is why
    // buffer 1 gets the marked colour while buffer 0 keeps the one from set-up.
    EXPECT_EQ(mem().read<int32_t>(game::GridMesh::drawn.at(kMesh)), 0);
    EXPECT_EQ(mem().read<int32_t>(game::GridMesh::writing.at(kMesh)), 1);
    EXPECT_EQ(mem().read<uint32_t>(vtx(1, 4) + 12), 0x11223344u);
    EXPECT_EQ(mem().read<uint32_t>(vtx(0, 4) + 12), 0x202020FFu);
    for (int i = 0; i < 9; i++) EXPECT_EQ(mem().read<uint32_t>(kMesh + game::GridMesh::kColours + 4 * i), 0x909090FFu);

    mem().write<uint32_t>(0x80130000, kMesh);
    caller.call(grid_mesh_update_held, 0x80130000);
    EXPECT_EQ(mem().read<int32_t>(game::GridMesh::drawn.at(kMesh)), 1);
    EXPECT_EQ(mem().read<int32_t>(game::GridMesh::writing.at(kMesh)), 0);
    // The second update writes buffer 0 and finds the table as the first update reset it, so the
    // overlay grey reaches the vertices one update late.
    EXPECT_EQ(mem().read<uint32_t>(vtx(0, 4) + 12), 0x909090FFu);
    // Both forms accept 0 and return without touching a mesh.
    caller.call(grid_mesh_update, 0);
    caller.call(grid_mesh_update_held, 0);
}

TEST_F(GridMeshTest, OversizedGridKeepsItsShapeFields) {
    set_up(4, 3, 32, 32, 2);  // 20 vertices per buffer: more than the record holds
    zadove::test::MemoryWatch watch;
    watch.allow(kMesh, game::GridMesh::kVertexStorage)
        .allow(kMesh + game::GridMesh::kColours, game::GridMesh::kSize - game::GridMesh::kColours);
    watch.allow(0x80700000, 0x100000);  // console stack
    // Two buffers of 20 vertices need 640 bytes. Set-up runs again with the same arguments, so the
    // shape fields must end with their old values, and stray changes may only fall in the vertex
    // storage or from the colour table onwards.
    caller.call(grid_mesh_update, kMesh);
    caller.call(grid_mesh_setup, kMesh, 4, 3, 32, 32, 2);
    EXPECT_TRUE(watch.unchanged_outside_allowed());
    EXPECT_EQ(mem().read<int32_t>(game::GridMesh::verts.at(kMesh)), 20);
    EXPECT_EQ(mem().read<int32_t>(game::GridMesh::nx.at(kMesh)), 4);
    EXPECT_EQ(mem().read<int32_t>(game::GridMesh::panels.at(kMesh)), 2);
}

TEST_F(GridMeshTest, AllocationAndRelease) {
    EXPECT_EQ(static_cast<uint32_t>(caller.call(grid_mesh_alloc)), kHeapBase);
    EXPECT_EQ(alloc->last_call().arg(0), game::GridMesh::kSize);
    caller.call(grid_mesh_alloc_into, 0x80130000);
    // The second allocation starts exactly one record size after the first, and its address is
    // stored through the given pointer.
    EXPECT_EQ(mem().read<uint32_t>(0x80130000), kHeapBase + game::GridMesh::kSize);
    caller.call(grid_mesh_free, 0x80200000);
    caller.call(grid_mesh_free_if_set, 0);
    caller.call(grid_mesh_free_held, 0x80130000);
    mem().write<uint32_t>(0x80130004, 0);
    caller.call(grid_mesh_free_held, 0x80130004);
    caller.call(grid_mesh_free_held, 0);
    // Of the five release calls only the plain one and the one with a filled holder reach the
    // allocator. A null mesh, an empty holder and a null holder are skipped.
    ASSERT_EQ(free_->call_count(), 2u);
    EXPECT_EQ(free_->calls()[1].arg(0), kHeapBase + game::GridMesh::kSize);
    // Releasing through a holder leaves the stored address in place, so the holder still reads as
    // set afterwards.
    EXPECT_EQ(mem().read<uint32_t>(0x80130000), kHeapBase + game::GridMesh::kSize);
}

// These commands open the list in both image tests whatever the panel count; the colour that
// follows them depends on the call.
const std::vector<Cmd> kHeader = {
    {0xB6000000, 0x001F3205}, {0xE7000000, 0},          {0xBA000018, 0x0000AC80},
    {0xB9000003, 0x00504340}, {0xB900031D, 0x00504340}, {0xFC121624, 0xFF2FFFFF},
};

TEST_F(GridMeshTest, NoPanelsWritesHeaderAndPalette) {
    set_up(2, 2, 8, 8, 0);
    // Only the low byte of the last argument is used, as alpha: 0x1234580 gives a colour of
    // 0xFFFFFF80.
    caller.call(grid_mesh_draw_image, kMesh, kCursor, kImages, kPalette, 0x1234580);
    auto expected = kHeader;
    expected.push_back({0xFA000000, 0xFFFFFF80});
    expected.push_back({0xB7000000, 0x00000204});
    expected.push_back({0xBB000001, 0x80000080});
    EXPECT_EQ(commands(), expected);
    ASSERT_EQ(palette->call_count(), 1u);
    EXPECT_EQ(palette->last_call().arg(0), kCursor);
    EXPECT_EQ(palette->last_call().arg(1), 2u);
    EXPECT_EQ(palette->last_call().arg(2), 1u);
    EXPECT_EQ(palette->last_call().arg(3), kPalette);
}

TEST_F(GridMeshTest, PanelsLoadTheirImagesAndShareRows) {
    set_up(2, 2, 4, 8, 2);  // a texture narrower than 8 texels
    // One flip after set-up draws buffer 0, and the second returns to buffer 1, which is why the
    // expected vertices come from vtx(1, 0).
    caller.call(grid_mesh_flip, kMesh);
    caller.call(grid_mesh_flip, kMesh);  // drawn buffer 1
    caller.call(grid_mesh_draw_image, kMesh, kCursor, kImages, kPalette, 0xFF);
    const auto cmds = commands();
    const uint32_t v0 = vtx(1, 0);
    // Builds the 13 commands expected for one panel. The load covers one row more than the panel's
    // 8: 4 * 9 = 36 texels, rounded up to 18 halfwords and stored as 17. A 4-texel line is shorter
    // than a 64-bit word and counts as one, hence the line step of 0x800.
    const auto panel = [&](uint32_t v, uint32_t img, int t) {
        // Tile coordinates are in quarter texels, so row 8 becomes 32.
        const uint32_t tt = static_cast<uint32_t>(t * 4);
        return std::vector<Cmd>{
            {0x0400103F, v},
            {0xE6000000, 0},
            {0xFD500000, img},
            {0xF5500000, 0x07000000},
            {0xE6000000, 0},
            {0xF3000000, 0x07000000 | (((4 * 9 + 1) >> 1) - 1) << 12 | 0x800},
            {0xE7000000, 0},
            {0xF5480200, 0},
            {0xF2000000, (12u << 12) | 32},
            {0xE8000000, 0},
            {0xF2000000 | tt, (12u << 12) | (tt + 32)},
            {0xBF000000, 0x00000204},
            {0xBF000000, 0x00020604},
        };
    };
    auto expected = kHeader;
    expected.push_back({0xFA000000, 0xFFFFFFFF});
    expected.push_back({0xB7000000, 0x00000204});
    expected.push_back({0xBB000001, 0x80000080});
    for (const Cmd& c : panel(v0, kImages, 0)) expected.push_back(c);
    // The second panel starts at the last row of the first, two vertices on. Its image follows 4 *
    // 8 = 32 bytes later and its texture rows begin at 8.
    for (const Cmd& c : panel(v0 + 2 * 16, kImages + 32, 8)) expected.push_back(c);
    EXPECT_EQ(cmds, expected);
}

TEST_F(GridMeshTest, ObjectDrawUsesItsWorkRecordAndAdvancesTheCursor) {
    constexpr uint32_t kRec = 0x80140000, kWork = 0x80141000;
    set_up(2, 2, 16, 8, 1);
    // The draw hook reads the list position from this record and stores the advanced one back,
    // which is where commands() then looks for the end.
    mem().write<uint32_t>(game::GfxBuffer::cursor.at(kRec), kList);
    mem().write<uint32_t>(game::GameObject::work.at(kObject), kWork);
    mem().write<uint32_t>(game::GridMeshOwner::alt_mesh.at(kWork), kMesh);
    mem().write<uint32_t>(game::GameObject::kind_desc.at(kObject), kDesc);
    mem().write<uint32_t>(game::GameObject::gfx.at(kObject), kGfx);
    mem().write<uint32_t>(game::ObjKindDesc::images.at(kDesc), kImages);
    mem().write<int16_t>(game::GameObject::frame_id.at(kObject), 3);
    mem().write<uint32_t>(game::ObjGfx::palette.at(kGfx), kPalette);
    mem().write_bytes(game::ObjGfx::prim_colour.at(kGfx), {1, 2, 3, 4});
    // Stands in for the size lookup: a second argument of 0 returns 16 as the width, and other
    // values return 8 as the height. r5 holds the second argument and r2 the result.
    kind_value->does([](uint8_t*, zadove_context* ctx) { ctx->r2 = ctx->r5 == 0 ? 16 : 8; });
    caller.call(grid_mesh_draw_alt_hook, kRec, kObject);
    const auto cmds = commands(game::GfxBuffer::cursor.at(kRec));
    ASSERT_EQ(cmds.size(), 9u + 13u);
    EXPECT_EQ(cmds[6], Cmd(0xFA000000, 0x01020304));
    // Panel commands start at index 9, so 11 is the image address. Frame 3 of 16 by 8 one-byte
    // texels lies 3 * 128 = 384 bytes in.
    EXPECT_EQ(cmds[11], Cmd(0xFD500000, kImages + 3 * 16 * 8));
    // 16 texels wide: two words per line.
    EXPECT_EQ(cmds[14].second, 0x07000000u | ((((16 * 9 + 1) >> 1) - 1) << 12) | ((0x7FF + 2) / 2));
    EXPECT_EQ(palette->last_call().arg(3), kPalette);
}

}  // namespace
}  // namespace drawing_test
