// The screen frame at its link address and elsewhere: the init and its work
// (or the object's end without memory), the thirty quads the build places,
// the two quad writers, and the draw's display list decoded: the render
// state, the palette and, group by group, the texture frame and the quads'
// vertex loads and triangles.
#include <tuple>
#include <vector>

#include "game/records/game_object.h"
#include "game/records/graphics_context.h"
#include "game/records/meshes.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kind_desc.h"
#include "game/records/object_list_set.h"
#include "game/records/screen_frame.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::GameObject;
using game::ObjGfx;
using game::ObjKindDesc;
using game::Vtx;
using zadove::test::FakeFunction;
using D = game::ScreenFrameOverlay;
using W = game::ScreenFrameWork;

constexpr uint32_t kRom = 0xEA36F0, kLink = 0x807ABA50;
// The records sit at fixed guest addresses, far enough apart that writes to one do not run into
// the next. The 30 quads of 64 bytes fill 0x780 bytes from kWork, well short of kList.
constexpr uint32_t kObject = 0x80300000, kGfx = 0x80300400, kDesc = 0x80300500, kWork = 0x80310000;
constexpr uint32_t kContext = 0x80301000, kList = 0x80320000, kImages = 0x80330000, kPalette = 0x80338000;
// Stands in the state table as a recognisable address. The tests compare it and never call it, so
// no code has to be there.
constexpr uint32_t kRoutine = 0x807E0000;

class ScreenFrameTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    // Sets up one complete frame object without running its init. The draw test calls this again
    // for each of its cases, so it must stay repeatable.
    void SetUp() override {
        base = GetParam();
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base));
        // The first two entries differ by 4, so the routine an init picks tells which index it
        // used.
        wr<uint32_t>(rdram(), base + D::kStateTable, kRoutine);
        wr<uint32_t>(rdram(), base + D::kStateTable + 4, kRoutine + 4);
        // Templates: every vertex's colour says which template it is.
        for (uint32_t v = 0; v < 8; v++) {
            // Eight vertices are written from the tile template on: 0 to 3 serve the tiles and 4
            // to 7 the strips, which the build test relies on when it adds 4 to a strip's colour.
            const uint32_t at = base + D::kTileVertices + Vtx::kSize * v;
            for (uint32_t i = 0; i < 4; i++) wr<uint32_t>(rdram(), at + 4 * i, 0u);
            wr<uint32_t>(rdram(), at + 12, 0xA0000000u + v);
        }
        make<GameObject>(kObject).set(GameObject::gfx, kGfx).set(GameObject::kind_desc, kDesc);
        make<ObjKindDesc>(kDesc).set(ObjKindDesc::images, kImages).set(ObjKindDesc::image_data, kPalette);
        // Gives the init a block at kWork, where corner() reads the quads. The test for missing
        // memory overrides the result with 0.
        alloc = &replace<object_work_alloc>("work").returns(kWork);
    }
    // Reads corner v of quad k as a pair, so that one comparison covers both coordinates. It looks
    // in kWork, whichever work address the object holds.
    std::tuple<int, int> corner(uint32_t k, uint32_t v) const {
        const uint32_t at = W::quad(kWork, k) + Vtx::kSize * v;
        return {get(at, Vtx::x), get(at, Vtx::y)};
    }
    uint32_t base = 0;
    FakeFunction* alloc = nullptr;
};

TEST_P(ScreenFrameTest, InitBuildsItsWorkAndDrawsItself) {
    for (uint32_t code : {0x4515u, 0x1234u}) {
        wr<uint16_t>(rdram(), 0x80302000, static_cast<uint16_t>(code));
        EXPECT_EQ(static_cast<uint32_t>(caller.call_addr(base, 0x80302000u)), game::address_of<screen_frame_init>());
    }
    // The fields the init has to clear or set start with other values, so an init that left them
    // alone would fail the checks below.
    put(kObject, GameObject::motion_routine, 0x80001234u);
    put(kObject, GameObject::kind_word, 3);
    put(game::ObjectRun::change_flag, uint8_t{0});
    // Filled with ones beforehand, so that the zero expected in the spare field must have been
    // written by the init.
    wr<uint16_t>(rdram(), kWork + 0x794, 0xFFFF);
    caller.call(screen_frame_init, kObject);
    EXPECT_EQ(alloc->last_call().arg(1), W::kSize);
    EXPECT_EQ(get(kObject, GameObject::work), kWork);
    EXPECT_EQ(get(kObject, GameObject::fullness), 255);
    EXPECT_EQ(get(kObject, GameObject::motion_routine), 0u);
    EXPECT_EQ(get(kObject, GameObject::kind_word), 0);
    EXPECT_EQ(get(kGfx, ObjGfx::frame_flags), base + D::kGraphics);
    EXPECT_EQ(get(kGfx, ObjGfx::draw_b), game::address_of<screen_frame_draw>());
    EXPECT_EQ(get(game::ObjectRun::change_flag), 1);
    EXPECT_EQ(get(kWork, W::spare), 0);
    EXPECT_EQ(get(kObject, GameObject::mode), 1);
    EXPECT_EQ(get(kObject, GameObject::state_routine), kRoutine) << "the sub-state alone indexes";
    // Quad 29 is the last one placed, so finding it in position shows that the init ran the build
    // to its end.
    EXPECT_EQ(corner(29, 0), std::make_tuple(-320, -192));
}

// The console wrote the quads through the null record: the frame goes.
TEST_P(ScreenFrameTest, WithoutWorkMemoryTheFrameIsDestroyedAndSetsNothingMore) {
    alloc->returns(0);
    FakeFunction& destroy = replace<object_destroy>("destroy");
    // Replaced so that a call would be counted. A build without a work block would write its quads
    // through address 0.
    FakeFunction& build = replace<screen_frame_build>("build");
    caller.call(screen_frame_init, kObject);
    ASSERT_EQ(destroy.call_count(), 1u);
    EXPECT_EQ(destroy.last_call().arg(0), kObject);
    EXPECT_EQ(build.call_count(), 0u);
    EXPECT_EQ(get(kObject, GameObject::state_routine), 0u);
    EXPECT_EQ(get(kGfx, ObjGfx::draw_b), 0u);
}

TEST_P(ScreenFrameTest, TheBuildPlacesTheThirtyQuadsInTheirGroups) {
    put(kObject, GameObject::work, kWork);
    caller.call(screen_frame_build, kObject);
    // Each end is the index after the group's last quad: group 0 holds quads 0 to 3, group 1 quad
    // 4, group 2 quads 5 and 6, group 3 quads 7 to 28 and group 4 quad 29.
    EXPECT_EQ(record<W>(kWork).get_all(W::group_ends), (std::vector<int32_t>{4, 5, 7, 29, 30}));
    struct Quad {
        int x, y, w;
    };
    // A negative width mirrors a quad: the second starts at x 320 and its other corner lies at 320
    // - 640 = -320.
    std::vector<Quad> quads = {{-320, 256, 640}, {320, 288, -640}, {-320, 320, 640}, {-320, -224, 640},
                               {-320, 224, 640}, {-320, 192, 64},  {256, 192, 64}};
    // Six rows of two, quads 7 to 18. Each is 32 high and the rows are 64 apart, which leaves gaps
    // for the mirrored tiles.
    for (int y = 160; y >= -160; y -= 64) {
        quads.push_back({-320, y, 64});
        quads.push_back({256, y, 64});
    }
    // Five rows of two, quads 19 to 28, fill those gaps: the tile at 160 ends at 128, where the
    // first mirrored one begins. With the seven before and the strip after, that makes 30.
    for (int y = 128; y >= -128; y -= 64) {
        quads.push_back({-256, y, -64});
        quads.push_back({320, y, -64});
    }
    quads.push_back({-320, -192, 640});
    ASSERT_EQ(quads.size(), 30u);
    for (uint32_t k = 0; k < 30; k++) {
        SCOPED_TRACE(k);
        const Quad& q = quads[k];
        EXPECT_EQ(corner(k, 0), std::make_tuple(q.x, q.y));
        EXPECT_EQ(corner(k, 1), std::make_tuple(q.x + q.w, q.y));
        EXPECT_EQ(corner(k, 2), std::make_tuple(q.x, q.y - 32));
        EXPECT_EQ(corner(k, 3), std::make_tuple(q.x + q.w, q.y - 32));
        const bool is_strip = k < 5 || k == 29;
        for (uint32_t v = 0; v < 4; v++)
            EXPECT_EQ(rd<uint32_t>(rdram(), W::quad(kWork, k) + Vtx::kSize * v + 12),
                      0xA0000000u + v + (is_strip ? 4 : 0));
        if (!is_strip) continue;
        const uint32_t v0 = W::quad(kWork, k);
        // Texture coordinates count 32 units to a texel, so a strip 640 wide runs from 0 to (640 -
        // 1) * 32 = 20448, and its top edge has the larger t.
        EXPECT_EQ(get(v0, Vtx::t), 31 * 32);
        EXPECT_EQ(get(v0 + Vtx::kSize, Vtx::s), 639 * 32);
        EXPECT_EQ(get(v0 + 3 * Vtx::kSize, Vtx::s), 639 * 32);
        EXPECT_EQ(get(v0 + 2 * Vtx::kSize, Vtx::s), 0);
    }
}

TEST_P(ScreenFrameTest, AStripOfNoSizeIsOnePointWithTextureCoordinatesZero) {
    wr<uint16_t>(rdram(), base + D::kStripVertices + 8, 0x1111);  // s of the first corner: kept
    // With sizes of zero, taking one off for the last texel would give -1. The coordinates must
    // come out as 0 instead.
    caller.call(screen_frame_write_strip, kWork, 7u, -9, 0u, 0u, 0u, 0u);
    for (uint32_t v = 0; v < 4; v++) {
        EXPECT_EQ(corner(0, v), std::make_tuple(7, -9));
        if (v > 0) {
            EXPECT_EQ(get(kWork + Vtx::kSize * v, Vtx::s), 0);
            EXPECT_EQ(get(kWork + Vtx::kSize * v, Vtx::t), 0);
        }
    }
    EXPECT_EQ(get(kWork, Vtx::s), 0x1111);
    // The height is added to y, 2 + 4 = 6, so a quad that reaches downward, as the built ones do,
    // takes a negative height.
    caller.call(screen_frame_write_tile, kWork + 64, 1u, 2u, 3u, 4u);
    EXPECT_EQ(corner(1, 3), std::make_tuple(4, 6));
}

TEST_P(ScreenFrameTest, TheDrawWritesTheStateThePaletteAndEachGroupsTextureAndQuads) {
    struct Case {
        std::vector<int32_t> ends;
        std::vector<uint32_t> loads;  // vertices of each G_VTX, groups apart by texture loads (0)
    };
    // The ends of the first case are those of the build: group 3 has 22 quads, 88 vertices, loaded
    // as 32, 32 and 24. Empty groups still load their texture. An end of 99 stops at the 30 quads
    // there are, 120 vertices.
    const Case cases[] = {{{4, 5, 7, 29, 30}, {0, 16, 0, 4, 0, 8, 0, 32, 32, 24, 0, 4}},
                          {{0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}},
                          {{0, 0, 0, 0, 99}, {0, 0, 0, 0, 0, 32, 32, 32, 24}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ends[3]);
        SetUp();
        // Key 0 answers 64 and other keys 32, the frame's width and height. At one byte a texel
        // the frames lie 64 * 32 = 2048 bytes apart.
        replace<object_kind_value>("value").does(
            [](uint8_t* r, zadove_context* ctx) { ctx->r2 = game::arg_u32(r, ctx, 1) == 0 ? 64 : 32; });
        FakeFunction& palette = replace<palette_load_for_ci>("palette");
        put(kObject, GameObject::work, kWork);
        // The ends are written directly, without a build. The draw puts out the vertices'
        // addresses, so their contents do not matter here.
        for (uint32_t g = 0; g < 5; g++) put(kWork, W::group_ends[g], c.ends[g]);
        put(kContext, game::GfxBuffer::cursor, kList);
        caller.call(screen_frame_draw, kContext, kObject);
        const uint32_t end = get(kContext, game::GfxBuffer::cursor);
        const auto cmds = display_list(kList, end);
        ASSERT_GE(cmds.size(), 9u);
        EXPECT_EQ(cmds[0], std::make_pair(0xB6000000u, 0x001F3205u));
        EXPECT_EQ(cmds[1], std::make_pair(0xE7000000u, 0u));
        EXPECT_EQ(cmds[7], std::make_pair(0xBB000001u, 0x80008000u));
        EXPECT_EQ(cmds.back(), std::make_pair(0xE7000000u, 0u));
        ASSERT_EQ(palette.call_count(), 1u);
        EXPECT_EQ(palette.last_call().arg(3), kPalette);
        std::vector<uint32_t> loads;
        uint32_t group = 0, quad = 0, tris = 0;
        // Eight commands of state come first and one closing sync last, and both are left out of
        // the walk over the groups.
        for (size_t i = 8; i + 1 < cmds.size(); i++) {
            const auto [w0, w1] = cmds[i];
            if (w0 >> 24 == 0xFD) {
                EXPECT_EQ(w1, kImages + group * 64 * 32) << "the group's frame";
                EXPECT_EQ(cmds[i + 3].first, 0xF3000000u);
                EXPECT_EQ(cmds[i + 6].second, 0x000FC07Cu) << "63 x 31 in 10.2";
                loads.push_back(0);
                group++;
                // A texture load is seven commands long: six are skipped here and the loop's own
                // step takes the seventh.
                i += 6;
            } else if (w0 >> 24 == 0x04) {
                // The vertex count sits in bits 10 to 15 and the byte length less one in the low
                // ten: 32 vertices give 511.
                const uint32_t n = (w0 >> 10) & 0x3F;
                loads.push_back(n);
                EXPECT_EQ(w1, W::quad(kWork, quad));
                EXPECT_EQ(w0 & 0x3FF, 16 * n - 1);
                for (uint32_t q = 0; q < n / 4; q++) {
                    // Triangle commands hold vertex indices doubled. Quad 1 of a load starts at
                    // vertex 4, so a is 8 and its triangles are 4-5-6 and 6-5-7.
                    const uint32_t a = 8 * q;
                    EXPECT_EQ(cmds[i + 1 + 2 * q], std::make_pair(0xBF000000u, a << 16 | (a + 2) << 8 | (a + 4)));
                    EXPECT_EQ(cmds[i + 2 + 2 * q], std::make_pair(0xBF000000u, (a + 4) << 16 | (a + 2) << 8 | (a + 6)));
                    tris += 2;
                }
                // Two triangle commands follow for every four vertices, so a load of 16 is
                // followed by 8.
                i += n / 2;
                quad += n / 4;
            }
        }
        EXPECT_EQ(loads, c.loads);
        EXPECT_EQ(tris, 2 * quad);
    }
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, ScreenFrameTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
