// The screen tint layer and the still kinds at their link address and
// elsewhere: the init tells the layer from the rest, the layer is pinned to
// the camera at its depth each frame, and it draws its tinted image over
// the whole screen, with the block load's bounds for any image size.
#include <bit>
#include <vector>

#include "game/records/game_object.h"
#include "game/records/graphics_context.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kind_desc.h"
#include "game/records/object_list_set.h"
#include "game/records/screen_tint.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::GameObject;
using game::ObjGfx;
using game::ObjKindDesc;
using zadove::test::FakeFunction;
using Data = game::ScreenTintOverlay;
using Commands = std::vector<std::pair<uint32_t, uint32_t>>;

constexpr uint32_t kRom = 0xCDD590;
constexpr uint32_t kLink = 0x805A6E00;
// These are made-up addresses in the emulated memory, so the records share no space with the
// overlay, which is loaded at the test parameter.
constexpr uint32_t kObject = 0x80300000, kGfx = 0x80300400, kDesc = 0x80300500, kImage = 0x80200000;
constexpr uint32_t kContext = 0x80310000, kList = 0x80311000, kKindAt = 0x80318000;

// Every test starts with a freshly loaded overlay and one layer object. The usual order is init(),
// then the state routine that the init stored, then draw(). The two calls that leave the overlay
// are faked, so a result depends only on the overlay's own code and the values set here.
class ScreenTintTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    uint32_t base = 0;
    int32_t width = 320, height = 240;
    FakeFunction* place = nullptr;

    void SetUp() override {
        base = GetParam();
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base));
        wr<float>(rdram(), base + Data::kDepth, -12.5f);
        object(Data::kLayerKind);
        // The fake reads width and height when it is called, not when it is installed, so a test
        // can change them between two draws. Argument 1 picks the value: 0 gives the width,
        // anything else the height.
        replace<object_kind_value>("image size").does([this](uint8_t* rdram, zadove_context* ctx) {
            ctx->r2 = game::arg_u32(rdram, ctx, 1) == 0 ? width : height;
        });
        // The 99 written here is deliberately wrong. The depth check can only pass if the state
        // routine stores the overlay's depth after this call returns.
        place = &replace<object_place_in_camera_plane>("pin").does([](uint8_t* rdram, zadove_context* ctx) {
            GameObject::local_pos.set(rdram, game::arg_u32(rdram, ctx, 0), 2, 99.0f);
        });
    }
    // The object starts hidden and with an offscreen routine, so the later checks for zero prove
    // that the init cleared both.
    void object(uint16_t kind) {
        make<GameObject>(kObject)
            .set(GameObject::kind_code, kind)
            .set(GameObject::gfx, kGfx)
            .set(GameObject::kind_desc, kDesc)
            .set(GameObject::hidden, 1)
            .set(GameObject::offscreen_routine, 0x80001234u);
        // Old contents are wiped because one test calls this several times. A draw routine left by
        // the layer would otherwise still be there for a still kind.
        for (uint32_t i = 0; i < 0x80; i += 4) wr<uint32_t>(rdram(), kGfx + i, 0u);
        for (uint32_t i = 0; i < ObjKindDesc::kSize; i += 4) wr<uint32_t>(rdram(), kDesc + i, 0u);
        put(kDesc, ObjKindDesc::images, kImage);
        record<ObjGfx>(kGfx).set(ObjGfx::prim_colour, {0x10, 0x20, 0x30, 0x80});
    }
    // The overlay's first address takes a pointer to a kind code and returns the address of the
    // init, which is then called with the object. Going through it tests the entry as well.
    void init() {
        wr<uint16_t>(rdram(), kKindAt, get(kObject, GameObject::kind_code));
        caller.call_addr(static_cast<uint32_t>(caller.call_addr(base, kKindAt)), kObject);
    }
    // The cursor goes back to kList before each draw, so the result holds the commands of that
    // draw alone.
    Commands draw() {
        put(kContext, game::GfxBuffer::cursor, kList);
        caller.call(screen_tint_draw, kContext, kObject);
        return display_list(kList, get(kContext, game::GfxBuffer::cursor));
    }
};

TEST_P(ScreenTintTest, InitTellsTheLayerFromTheStillKinds) {
    for (uint16_t kind : {Data::kLayerKind, uint16_t{0x4015}, uint16_t{0x4100}}) {
        SCOPED_TRACE(kind);
        object(kind);
        put(game::ObjectRun::change_flag, 0);
        init();
        const bool layer = kind == Data::kLayerKind;
        EXPECT_EQ(get(kGfx, ObjGfx::frame_flags), base + Data::kGraphics);
        EXPECT_EQ(get(kObject, GameObject::hidden), 0);
        EXPECT_EQ(get(kObject, GameObject::offscreen_routine), 0u);
        EXPECT_EQ(get(game::ObjectRun::change_flag), 1);
        EXPECT_EQ(get(kGfx, ObjGfx::draw_b), layer ? game::address_of<screen_tint_draw>() : 0u);
        EXPECT_EQ(get(kObject, GameObject::draw_group), layer ? 1 : 0);
        EXPECT_EQ(get(kObject, GameObject::state_routine),
                  layer ? game::address_of<screen_tint_state_pin>() : game::address_of<screen_tint_state_still>());
        put(game::ObjectRun::change_flag, 0);
        // Call counts add up over the loop, so each kind is judged by the difference.
        const size_t pinned = place->call_count();
        caller.call_addr(get(kObject, GameObject::state_routine), kObject);
        EXPECT_EQ(get(game::ObjectRun::change_flag), 1);
        EXPECT_EQ(place->call_count() - pinned, layer ? 1u : 0u);
    }
}

TEST_P(ScreenTintTest, TheLayerIsPinnedToTheCameraAtItsDepth) {
    init();
    caller.call_addr(get(kObject, GameObject::state_routine), kObject);
    ASSERT_EQ(place->call_count(), 1u);
    EXPECT_EQ(place->last_call().arg(0), kObject);
    EXPECT_EQ(place->last_call().arg(1), std::bit_cast<uint32_t>(0.0f));
    EXPECT_EQ(place->last_call().arg(2), std::bit_cast<uint32_t>(0.0f));
    EXPECT_EQ(get(kObject, GameObject::local_pos[2]), -12.5f) << "the overlay's depth after the pin";
}

TEST_P(ScreenTintTest, DrawsTheTintedImageOverTheScreen) {
    init();
    // The default image is 320 x 240. Its 76800 texels pass the limit of 2048 units, so the load
    // ends at 0x7FF. A line is 40 words, and 2048 / 40 rounded up is 52, the 0x034 in that
    // command.
    const Commands expected = {{0xE7000000, 0},          {0xBA000018, 0x00000CF0}, {0xB9000003, 0x00504340},
                               {0xB900031D, 0x00504340}, {0xFA000000, 0x10203080}, {0xFC11FE23, 0xFFFFF7FB},
                               {0xBB000001, 0xFFFFFFFF}, {0xFD900000, kImage},     {0xF5900000, 0x07000000},
                               {0xE6000000, 0},          {0xF3000000, 0x077FF034}, {0xE7000000, 0},
                               {0xF5885000, 0},          {0xF2000000, 0x004FC3BC}, {0xE45003C0, 0},
                               {0xB4000000, 0},          {0xB3000000, 0x04000400}};
    EXPECT_EQ(draw(), expected);
}

TEST_P(ScreenTintTest, TheLoadFitsAnyImageSize) {
    struct Row {
        int32_t w, h;
        // The expected words of three commands: the block load (last unit and line increment), the
        // tile's line step, and the tile size in quarter texels. For 33 x 3, 99 texels make 50
        // units, so the last is 0x31, and the size is 32 * 4 = 0x80 by 2 * 4 = 8.
        uint32_t load, line, size;
    };
    const Row rows[] = {
        {64, 64, 0x077FF100, 0xF5881000, 0x000FC0FC},  // 4096 texels: all 2048 units
        {64, 65, 0x077FF100, 0xF5881000, 0x000FC100},  // more: the first 2048 only
        {64, 63, 0x077DF100, 0xF5881000, 0x000FC0F8},  // 2016 units
        {33, 3, 0x07031200, 0xF5880A00, 0x00080008},   // odd texel count rounds up; 4 words a line
        {7, 4, 0x0700D800, 0xF5880200, 0x0001800C},    // narrower than 8: the full line step
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.w << " x " << r.h);
        width = r.w;
        height = r.h;
        const Commands list = draw();
        // The size changes values in the list but not its length, and the fixed positions below
        // rely on that.
        ASSERT_EQ(list.size(), 17u);
        EXPECT_EQ(list[10].second, r.load);
        EXPECT_EQ(list[12].first, r.line);
        EXPECT_EQ(list[13].second, r.size);
    }
}

// The second address shows that the overlay's own references follow the place where it is loaded.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, ScreenTintTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
