// The sprite swirl at its link address and elsewhere: the grid copied from
// the parent, the distances, the swirl of a frame, the life cycle and the
// display list it draws.
#include "game/records/game_object.h"
#include "game/records/graphics_context.h"
#include "game/records/meshes.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kind_desc.h"
#include "game/records/object_list_set.h"
#include "game/records/sprite_swirl.h"
#include "zadove_test/game_fixture.h"

#include <cmath>

namespace {

using game::GameObject;
using game::ObjGfx;
using game::SwirlWork;
using game::Vtx;
using zadove::test::FakeFunction;
using Data = game::SpriteSwirlOverlay;

constexpr uint32_t kRom = 0xBCFE70, kLink = 0x8046FC10;
constexpr uint32_t kObj = 0x80300000, kGfx = 0x80300400, kParent = 0x80301000, kParentDesc = 0x80301400;
// The work block of 4440 bytes at kWork ends at 0x80311158, short of kList, so the grids and the
// command list do not overlap.
constexpr uint32_t kWork = 0x80310000, kImages = 0x80400000, kPalette = 0x80410000, kContext = 0x80302000;
constexpr uint32_t kList = 0x80320000, kOldState = 0x80012340;

// The replaced trig routines are handed degrees, while std::sin and std::cos want radians.
float degrees_of(zadove_context* ctx) { return game::arg_f(ctx, 0) * 3.14159265358979f / 180.0f; }

// The parameter is the load address; whatever belongs to the overlay is reached as an offset from
// it.
class SpriteSwirlTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    SpriteSwirlTest() {
        base = GetParam();
        EXPECT_TRUE(zadove::test::load_game_overlay(kRom, base));
        // The table and the factors lie inside the overlay's image, so they can be written only
        // once it is loaded. With known routines in the table, a test can compare state_routine
        // with address_of.
        mem().write<uint32_t>(base + Data::kStateTable + 8, game::address_of<sprite_swirl_state_start>());
        mem().write<uint32_t>(base + Data::kStateTable + 12, game::address_of<sprite_swirl_state_run>());
        mem().write<float>(base + Data::kScaleFactor, 2.0f);
        mem().write<float>(base + Data::kDistanceFactor, 0.5f);
        mem().write<float>(base + Data::kAmplitudeFactor, 0.04f);
        make<GameObject>(kObj)
            .set(GameObject::magic, 0x12345678u)
            .set(GameObject::gfx, kGfx)
            .set(GameObject::parent, kParent);
        // The graphics record starts as zeros, so a field found set later was set by the code
        // under test.
        for (uint32_t i = 0; i < 0x48; i += 4) mem().write<uint32_t>(kGfx + i, 0);
        make<GameObject>(kParent).set(GameObject::kind_desc, kParentDesc).set(GameObject::state_routine, kOldState);
        put(kParentDesc, game::ObjKindDesc::images, kImages);
        put(kParentDesc, game::ObjKindDesc::image_data, kPalette);
        parent_size(16, 8);
        put(kParent, GameObject::frame_id, 3);
        GameObject::local_scale.set(rdram(), kParent, 0, 0.5f);
        GameObject::local_scale.set(rdram(), kParent, 1, 0.75f);
        GameObject::local_rot.set(rdram(), kParent, 2, 30.0f);
        // A fixed block stands in for the heap, so the tests can read the work at kWork; returning
        // 0 instead plays a failed allocation.
        alloc = &replace<object_work_alloc>("work alloc").returns(kWork);
        mirror = &replace<object_mirror_flag>("mirror flag").returns(0);
        suspend = &replace<parent_park>("suspend parent");
        resume = &replace<parent_resume>("resume parent");
        release = &replace<object_release>("release");
        palette = &replace<palette_load_for_ci>("palette load");
        replace<angle_sine>("sine").does([](uint8_t*, zadove_context* ctx) { ctx->f0.fl = std::sin(degrees_of(ctx)); });
        replace<angle_cosine>("cosine").does(
            [](uint8_t*, zadove_context* ctx) { ctx->f0.fl = std::cos(degrees_of(ctx)); });
    }
    // Call this before init, which takes the size from the parent to lay out the grid and find the
    // frame's picture.
    void parent_size(int16_t w, int16_t h) {
        put(kParent, GameObject::width, w);
        put(kParent, GameObject::height, h);
    }
    // The mode must be in place before the call, because init keeps it in the work as the
    // direction of the twist.
    void init(uint8_t mode = 0) {
        put(kObj, GameObject::mode, mode);
        caller.call_addr(base + 0xE18, kObj);
    }
    // Runs whichever routine the object holds now, so the first call after init is the start state
    // and later ones are the run state.
    void frame() { caller.call_addr(get(kObj, GameObject::state_routine), kObj); }
    // A grid is 81 vertices of 16 bytes, nine to a row, so i is 9 * row + column.
    uint32_t vertex(uint32_t buffer, uint32_t i) const { return SwirlWork::buffer(kWork, buffer) + 16 * i; }
    int16_t vx(uint32_t buffer, uint32_t i) { return get(vertex(buffer, i), Vtx::x); }
    int16_t vy(uint32_t buffer, uint32_t i) { return get(vertex(buffer, i), Vtx::y); }

    uint32_t base = 0;
    FakeFunction *alloc, *mirror, *suspend, *resume, *release, *palette;
};

TEST_P(SpriteSwirlTest, InitCopiesTheParentsFrameIntoTheRestGrid) {
    EXPECT_EQ(static_cast<uint32_t>(caller.call_addr(base, 0x80200000u)), base + 0xE18);
    init(1);
    EXPECT_EQ(get(kObj, GameObject::work), kWork);
    EXPECT_EQ(alloc->last_call().arg(1), 4440u);
    EXPECT_EQ(get(kGfx, ObjGfx::frame_flags), base + Data::kDisplayTable);
    EXPECT_EQ(get(kGfx, ObjGfx::draw_b), game::address_of<sprite_swirl_draw>());
    EXPECT_EQ(get(kObj, GameObject::hidden), 1);
    EXPECT_EQ(get(kObj, GameObject::motion_routine), 0u);
    EXPECT_EQ(get(kObj, GameObject::fullness), 255);
    EXPECT_EQ(get(kObj, GameObject::mode), 1);
    EXPECT_EQ(get(kObj, GameObject::sub_state), 0);
    EXPECT_EQ(get(kObj, GameObject::state_routine), game::address_of<sprite_swirl_state_start>());
    EXPECT_EQ(get(kWork, SwirlWork::direction), 1) << "the mode it came with";
    // The picture takes a byte a pixel and frames follow one another, so frame 3 of a 16 by 8
    // sprite starts 384 bytes in.
    EXPECT_EQ(get(kWork, SwirlWork::image), kImages + 16 * 8 * 3);
    EXPECT_EQ(get(kWork, SwirlWork::palette), kPalette);
    // A step is five times the size in pixels and eight steps span the picture: 16 wide gives 80 a
    // column, 640 in all, from -320 to 320.
    EXPECT_EQ(get(kWork, SwirlWork::x_step), 80);
    EXPECT_EQ(get(kWork, SwirlWork::x0), -320);
    EXPECT_EQ(get(kWork, SwirlWork::y_step), 40);
    EXPECT_EQ(get(kWork, SwirlWork::y0), -160);
    EXPECT_EQ(get(kWork, SwirlWork::centre_x), 5000);
    EXPECT_EQ(get(kWork, SwirlWork::centre_y), 2000);
    // All three buffers must hold the resting grid from the start, since one may be drawn before a
    // twist has written it.
    for (uint32_t b = 0; b < 3; b++) {
        const uint32_t v = vertex(b, 9 * 2 + 5);  // row 2, column 5
        EXPECT_EQ(get(v, Vtx::x), -320 + 5 * 80);
        EXPECT_EQ(get(v, Vtx::y), -160 + 2 * 40);
        EXPECT_EQ(get(v, Vtx::z), 0);
        EXPECT_EQ(get(v, Vtx::s), 16 * 16 * 5);
        EXPECT_EQ(get(v, Vtx::t), 16 * 8 * 2);
        EXPECT_EQ(get(v, Vtx::rgba), 0xFFFFFFFFu);
    }
    // Vertex 80 is the last, row 8 and column 8: -320 + 8 * 80 = 320.
    EXPECT_EQ(SwirlWork::rest_x.get(rdram(), kWork, 80), 320);
    EXPECT_EQ(SwirlWork::rest_y.get(rdram(), kWork, 80), 160);
    // The parent's scale times the scale factor: 0.5 * 2 and 0.75 * 2.
    EXPECT_FLOAT_EQ(GameObject::local_scale.get(rdram(), kObj, 0), 1.0f);
    EXPECT_FLOAT_EQ(GameObject::local_scale.get(rdram(), kObj, 1), 1.5f);
    EXPECT_FLOAT_EQ(GameObject::local_rot.get(rdram(), kObj, 2), 30.0f);
}

// Mirroring negates the column step, so a row runs from 320 down to -320 while the texture
// coordinate still rises; that flips the picture. The angle changes sign with it.
TEST_P(SpriteSwirlTest, AMirroredParentGivesAMirroredGridAndAngle) {
    mirror->returns(1);
    init();
    EXPECT_EQ(get(kWork, SwirlWork::x_step), -80);
    EXPECT_EQ(SwirlWork::rest_x.get(rdram(), kWork, 0), 320);
    EXPECT_EQ(get(vertex(0, 1), Vtx::s), 256) << "texture still grows with the column";
    EXPECT_FLOAT_EQ(GameObject::local_rot.get(rdram(), kObj, 2), -30.0f);
}

// The parent must not be parked before the work is secured: a swirl that goes at once would have
// nobody left to resume it.
TEST_P(SpriteSwirlTest, WithoutWorkMemoryTheSwirlGoesAndLeavesTheParentRunning) {
    alloc->returns(0);
    init();
    ASSERT_EQ(release->call_count(), 1u);
    EXPECT_EQ(release->last_call().arg(0), kObj);
    EXPECT_EQ(suspend->call_count(), 0u);
    EXPECT_EQ(get(kParent, GameObject::state_routine), kOldState);
}

TEST_P(SpriteSwirlTest, TheFirstFrameSuspendsTheParentAndMeasuresTheGrid) {
    init();
    frame();
    EXPECT_EQ(suspend->call_count(), 1u);
    EXPECT_EQ(get(kObj, GameObject::hidden), 0);
    EXPECT_EQ(get(kObj, GameObject::sub_state), 1);
    EXPECT_EQ(get(kObj, GameObject::state_routine), game::address_of<sprite_swirl_state_run>());
    // d = trunc(sqrt((Y - cy)(Y - 10 cy) + (X - cx)^2) k), the game's y term.
    auto d = [](int32_t x, int32_t y) {
        // The sum is formed in integers, and the scaled root is truncated, not rounded. For (0, 0)
        // it is 40000000 + 25000000, whose root is about 8062.3, and half of that gives 4031.
        return static_cast<int16_t>(static_cast<int32_t>(
            std::sqrt(static_cast<float>((y - 2000) * (y - 20000) + (x - 5000) * (x - 5000))) * 0.5f));
    };
    EXPECT_EQ(get(kWork, SwirlWork::origin_distance), d(0, 0));
    EXPECT_EQ(SwirlWork::distance.get(rdram(), kWork, 0), d(-320, -160));
    EXPECT_EQ(SwirlWork::distance.get(rdram(), kWork, 80), d(320, 160));
    EXPECT_EQ(get(kWork, SwirlWork::drawn), 0);
    EXPECT_EQ(get(kWork, SwirlWork::written), 1);
}

TEST_P(SpriteSwirlTest, ATallPictureCountsRowsWithANegativeSumAsOnTheCentre) {
    parent_size(8, 400);  // rows at y 6000 and 8000 lie between cy and 10 cy
    init();
    frame();
    // At y 6000 the y term is 4000 * -14000 = -56000000, more than the x term of at most 5160
    // squared can make up. Such a sum has no real root, so the distance must be 0.
    for (uint32_t i = 63; i < 81; i++) EXPECT_EQ(SwirlWork::distance.get(rdram(), kWork, i), 0) << i;
    EXPECT_GT(SwirlWork::distance.get(rdram(), kWork, 0), 0);
}

TEST_P(SpriteSwirlTest, EachVertexClosesOnTheCentreOnceItsTimeHasCome) {
    init();
    frame();
    // Distances chosen so that C = T - 60 + D0 - D[i] is -1, 0, 1 and 25 at T = 60.
    put(kWork, SwirlWork::origin_distance, 100);
    // C counts the steps since a vertex began to move. Its amplitude is (25 - C) * 0.04, held at
    // 25 steps while C is not above 0, so 99 gives 24 steps and 75 gives none.
    const int16_t ds[] = {101, 100, 99, 75};
    for (uint32_t i = 0; i < 4; i++) SwirlWork::distance.set(rdram(), kWork, i, ds[i]);
    put(kWork, SwirlWork::time, 60);
    // Buffer 2 is chosen by hand, so buffer 1 still holds the rest grid for the last check.
    put(kWork, SwirlWork::written, 2);
    caller.call(sprite_swirl_twist, kObj);
    const int32_t cx = 5000, cy = 2000;
    auto expect_at = [&](uint32_t i, float amplitude, float degrees) {
        // The offset from the centre is turned, then shrunk, then truncated before the centre is
        // added; truncating the finished sum instead could differ by one.
        const float r = degrees * 3.14159265358979f / 180.0f, s = std::sin(r), c = std::cos(r);
        const auto dx = static_cast<float>(SwirlWork::rest_x.get(rdram(), kWork, i) - cx);
        const auto dy = static_cast<float>(SwirlWork::rest_y.get(rdram(), kWork, i) - cy);
        EXPECT_EQ(vx(2, i), static_cast<int16_t>(cx + static_cast<int32_t>((dx * c - dy * s) * amplitude))) << i;
        EXPECT_EQ(vy(2, i), static_cast<int16_t>(cy + static_cast<int32_t>((dx * s + dy * c) * amplitude))) << i;
    };
    expect_at(0, 25 * 0.04f, 0.0f);  // not started: about its rest place, not turned
    // The float product 25 * 0.04 and the truncation may cost a unit, hence the tolerance.
    EXPECT_NEAR(vx(2, 0), SwirlWork::rest_x.get(rdram(), kWork, 0), 1);
    expect_at(1, 25 * 0.04f, 0.0f);
    expect_at(2, 24 * 0.04f, -3.0f);  // trunc(3.515625)
    EXPECT_EQ(vx(2, 3), 5000) << "on the centre";
    EXPECT_EQ(vy(2, 3), 2000);
    EXPECT_EQ(vx(1, 3), SwirlWork::rest_x.get(rdram(), kWork, 3)) << "only the buffer written";
}

TEST_P(SpriteSwirlTest, ItRunsItsTimeAndThenHandsTheParentBack) {
    struct Case {
        uint8_t direction;
        int32_t first_time, last_time;
    };
    // Direction 0 counts up from 0 and direction 1 down from 150; direction 2 leaves the time
    // alone. The end comes on the 152nd run frame, so the times finish at 0 + 151 and 150 - 151.
    for (const Case c : {Case{0, 0, 151}, Case{1, 150, -1}, Case{2, -7, -7}}) {
        // A value neither count starts from shows whether the time was written at all; with
        // direction 2 it must survive to the end.
        put(kWork, SwirlWork::time, -7);
        release->does(nullptr);
        init(c.direction);
        frame();
        frame();
        EXPECT_EQ(get(kWork, SwirlWork::time), c.first_time);
        EXPECT_EQ(get(kWork, SwirlWork::drawn), 1);
        EXPECT_EQ(get(kWork, SwirlWork::written), 2);
        frame();
        EXPECT_EQ(get(kWork, SwirlWork::written), 0) << "three buffers in turn";
        // The fake's count carries over from case to case, so the check is on its growth.
        const auto resumes = resume->call_count();
        // Two run frames have passed already; these bring the count to 151, the last one before
        // the hand-back.
        for (int i = 0; i < 149; i++) frame();
        EXPECT_EQ(get(kObj, GameObject::kind_word), 151);
        EXPECT_EQ(resume->call_count(), resumes);
        frame();
        EXPECT_EQ(get(kWork, SwirlWork::time), c.last_time);
        EXPECT_EQ(resume->call_count(), resumes + 1);
        EXPECT_EQ(release->last_call().arg(0), kObj);
        if (c.direction == 2) {
            for (uint32_t b = 0; b < 3; b++) EXPECT_EQ(vx(b, 0), -320) << "the still sprite";
        }
    }
}

TEST_P(SpriteSwirlTest, TheDrawRoutineLoadsThePictureAndDrawsTheGridInBands) {
    struct Case {
        int16_t w, h;
        uint32_t block, tile, size;
    };
    // The block is counted in 16-bit units less one: 5 * 3 bytes round up to 8 units, giving 7,
    // and 100 * 80 stops at the limit of 2047. A row of 100 pixels takes 13 eight-byte words in
    // the tile, rounded up, but the line step uses 12, rounded down: 2048 / 12 gives 171, or 0xAB.
    const Case cases[] = {{32, 32, 0x071FF200, 0xF5480800, 0x0007C07C},
                          {100, 80, 0x077FF0AB, 0xF5481A00, 0x0018C13C},
                          {5, 3, 0x07007800, 0xF5480200, 0x00010008}};
    for (const Case& c : cases) {
        parent_size(c.w, c.h);
        init();
        // Any grid but the first will do to prove that the draw follows this field; the vertex
        // commands below must point into buffer 1.
        put(kWork, SwirlWork::drawn, 1);
        mem().write<uint8_t>(ObjGfx::prim_colour[0].at(kGfx), 0x11);
        mem().write<uint8_t>(ObjGfx::prim_colour[1].at(kGfx), 0x22);
        mem().write<uint8_t>(ObjGfx::prim_colour[2].at(kGfx), 0x33);
        mem().write<uint8_t>(ObjGfx::prim_colour[3].at(kGfx), 0x44);
        put(kContext, game::GfxBuffer::cursor, kList);
        // The palette loader appends one command of its own through the list pointer.
        palette->does([](uint8_t* rdram, zadove_context* ctx) {
            const auto holder = static_cast<uint32_t>(ctx->r4);
            // The first argument points to the list pointer, not to the list. The draw must carry
            // on from the advanced pointer, or its next command would overwrite this one.
            const uint32_t at = rd<uint32_t>(rdram, holder);
            wr<uint32_t>(rdram, at, 0xF0000000u);
            wr<uint32_t>(rdram, at + 4, 0x12345678u);
            wr<uint32_t>(rdram, holder, at + 8);
        });
        caller.call(sprite_swirl_draw, kContext, kObj);
        ASSERT_EQ(palette->last_call().arg(1), 2u);
        EXPECT_EQ(palette->last_call().arg(2), 1u);
        EXPECT_EQ(palette->last_call().arg(3), kPalette);
        const uint32_t end = get(kContext, game::GfxBuffer::cursor);
        // Nine state commands, one from the palette loader, eight for the picture, four bands of
        // 33 and a closing sync.
        ASSERT_EQ(end, kList + 8 * (9 + 1 + 8 + 132 + 1));
        auto w = [&](uint32_t n, uint32_t k) { return mem().read<uint32_t>(kList + 8 * n + 4 * k); };
        const uint32_t state[9][2] = {{0xB6000000, 0x001F3205}, {0xE7000000, 0},          {0xBA000018, 0x0000A080},
                                      {0xB9000003, 0x0F0A7008}, {0xB900031D, 0x0F0A7008}, {0xFA000000, 0x11223344},
                                      {0xFC119623, 0xFF2FFFFF}, {0xB7000000, 0x00000204}, {0xBB000001, 0x80008000}};
        for (uint32_t n = 0; n < 9; n++) {
            EXPECT_EQ(w(n, 0), state[n][0]) << n;
            EXPECT_EQ(w(n, 1), state[n][1]) << n;
        }
        EXPECT_EQ(w(9, 0), 0xF0000000u);
        const uint32_t image = kImages + static_cast<uint32_t>(c.w * c.h * 3);
        const uint32_t load[8][2] = {{0xE6000000, 0}, {0xFD500000, image},   {0xF5500000, 0x07000000},
                                     {0xE6000000, 0}, {0xF3000000, c.block}, {0xE7000000, 0},
                                     {c.tile, 0},     {0xF2000000, c.size}};
        for (uint32_t n = 0; n < 8; n++) {
            EXPECT_EQ(w(10 + n, 0), load[n][0]) << c.w << " " << n;
            EXPECT_EQ(w(10 + n, 1), load[n][1]) << c.w << " " << n;
        }
        // A band loads 27 vertices, three rows, but starts only two rows after the last, 18 * 16 =
        // 288 bytes on. The shared row joins the bands, and the fourth ends on row 8.
        for (uint32_t k = 0; k < 4; k++) {
            EXPECT_EQ(w(18 + 33 * k, 0), 0x04006DAFu);
            EXPECT_EQ(w(18 + 33 * k, 1), SwirlWork::buffer(kWork, 1) + 288 * k);
        }
        EXPECT_EQ(w(19, 0), 0xBF000000u);
        // Triangle indices are stored doubled: 0x00, 0x02, 0x14 are vertices 0, 1 and 10, and the
        // next triangle, 0, 10 and 9, completes the cell. Two strips of eight cells make the 32
        // triangles.
        EXPECT_EQ(w(19, 1), 0x00000214u);
        EXPECT_EQ(w(20, 1), 0x00001412u);
        EXPECT_EQ(w(18 + 32, 1), (2u * 16) << 16 | (2u * 26) << 8 | 2u * 25) << "the band's last";
        EXPECT_EQ(w(150, 0), 0xE7000000u);
    }
}

// Running away from the link address as well shows up an overlay address that was not relocated.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, SpriteSwirlTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
