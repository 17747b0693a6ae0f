// The player-tracking block at its link address and elsewhere: it stands at
// the player's screen point raised by 240 (and stays put without a player),
// and its draw takes its frame memory off the arena and writes its box's
// commands, decoded here word by word.
#include <bit>
#include <utility>
#include <vector>

#include "game/records/game_object.h"
#include "game/records/graphics_context.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kind_desc.h"
#include "game/records/tracking_box.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::GameObject;
using game::GfxBuffer;
using game::ObjGfx;
using game::ObjKindDesc;
using zadove::test::FakeFunction;
using Data = game::TrackingBoxOverlay;

// Each test runs at kLink and again at 0x80600000, so expected overlay addresses are written as
// base plus an offset or through address_of, not as fixed numbers.
constexpr uint32_t kRom = 0xDFFC20, kLink = 0x806EB970;
constexpr uint32_t kObject = 0x80300000, kPlayer = 0x80300400, kGfx = 0x80300800, kDesc = 0x80300A00;
constexpr uint32_t kDrawRecord = 0x80300C00, kContext = 0x80300D00, kBuffer = 0x80301000;
// The command list grows upwards from kList while frame memory is taken downwards from kArenaTop,
// so the two need room between them.
constexpr uint32_t kList = 0x80302000, kArenaTop = 0x80310000, kImage = 0x80320000;
constexpr uint32_t kMarker = 0xDE000000;  // stands for the render-state commands

// The parameter is the overlay's load address. Finding the player and placing the object are
// replaced by fakes, so the tests judge the arguments handed to the placement and the object's own
// position stays untouched by it.
class TrackingBoxTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    void SetUp() override {
        base = GetParam();
        // A fatal failure here keeps the test body from running, so no test calls into memory
        // where the overlay did not load.
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base));
        // The hidden flag and both routine fields start nonzero so that the initialiser's clearing
        // of them shows. The scale and position use distinct values so that swapped axes would
        // show in the draw and follow tests.
        make<GameObject>(kObject)
            .set(GameObject::gfx, kGfx)
            .set(GameObject::kind_desc, kDesc)
            .set(GameObject::hidden, 1)
            .set(GameObject::offscreen_routine, 0x80001234u)
            .set(GameObject::motion_routine, 0x80001234u)
            .set(GameObject::local_scale, {2.0f, 3.0f, 1.0f})
            .set(GameObject::local_pos, {7.0f, 8.0f, 0.0f});
        make<GameObject>(kPlayer).set(GameObject::screen_x, 100).set(GameObject::screen_y, 300);
        put(kDesc, ObjKindDesc::images, kImage);
        // The fakes are kept as pointers so that a test can change an answer later, as the test
        // without a player does.
        player = &replace<player_find>("player").returns(kPlayer);
        place = &replace<object_place_in_camera_plane>("place");
    }
    uint32_t base = 0;
    FakeFunction *player = nullptr, *place = nullptr;
};

TEST_P(TrackingBoxTest, InitPlacesItAtThePlayersPointAndDrawsItWithItsOwnRoutine) {
    // Two calls in one: the entry at the overlay's base returns the initialiser's address, which
    // is narrowed to 32 bits and then called with the object.
    caller.call_addr(static_cast<uint32_t>(caller.call_addr(base, 0x80301000u)), kObject);
    ASSERT_EQ(place->call_count(), 1u);
    EXPECT_EQ(place->last_call().arg(0), kObject);
    // Arguments are read as raw words, so the expected float is compared by its bit pattern. The y
    // works out as 300 - 240 = 60.
    EXPECT_EQ(place->last_call().arg(1), std::bit_cast<uint32_t>(100.0f));
    EXPECT_EQ(place->last_call().arg(2), std::bit_cast<uint32_t>(60.0f)) << "240 above the player's screen y";
    const auto o = record<GameObject>(kObject);
    EXPECT_EQ(o.get(GameObject::state_routine), game::address_of<tracking_box_state_follow>());
    EXPECT_EQ(o.get(GameObject::motion_routine), 0u);
    EXPECT_EQ(o.get(GameObject::offscreen_routine), 0u);
    EXPECT_EQ(o.get(GameObject::fullness), 255);
    EXPECT_EQ(o.get(GameObject::hidden), 0);
    // This field is expected to hold the address of data inside the overlay, so it moves with the
    // load address.
    EXPECT_EQ(get(kGfx, ObjGfx::frame_flags), base + Data::kGraphics);
    EXPECT_EQ(get(kGfx, ObjGfx::draw_a), game::address_of<tracking_box_draw>());
    EXPECT_EQ(get(kGfx, ObjGfx::draw_b), kObject);

    // The follow routine is reached through the address stored in the object, as a second
    // placement. A negative screen x has to arrive as -20.0f, which fails if the coordinate is
    // read as unsigned.
    put(kPlayer, GameObject::screen_x, -20);
    caller.call_addr(o.get(GameObject::state_routine), kObject);
    EXPECT_EQ(place->last_call().arg(1), std::bit_cast<uint32_t>(-20.0f));
}

TEST_P(TrackingBoxTest, WithoutAPlayerItStaysAtItsLastPlace) {
    // Replaces the answer given in SetUp; zero means that no player was found.
    player->returns(0);
    caller.call(tracking_box_follow, kObject);
    EXPECT_EQ(place->call_count(), 0u);
    // The placement is a fake, so a changed position could come only from the follow routine
    // writing it directly.
    EXPECT_EQ(record<GameObject>(kObject).get(GameObject::local_pos, 0), 7.0f);
}

TEST_P(TrackingBoxTest, TheDrawWritesTheBoxAndTakesItsFrameMemory) {
    // Two records are involved: the current buffer supplies the arena's end, while the context
    // passed to the draw supplies the command cursor.
    put(game::FrameBuild::current_buffer, kBuffer);
    put(kBuffer, GfxBuffer::end, kArenaTop);
    put(kContext, GfxBuffer::cursor, kList);
    put(kDrawRecord, game::TrackingBoxDraw::object, kObject);
    record<GameObject>(kObject).set(GameObject::world_pos, {10.0f, 20.0f, 30.0f});
    // Every word gets its own value, from 0x100 upwards in steps of 4, so a shifted or partial
    // copy into frame memory is caught further down.
    for (uint32_t i = 0; i < Data::kVertexBytes; i += 4) wr<uint32_t>(rdram(), base + Data::kVertices + i, 0x100 + i);
    wr<float>(rdram(), base + Data::kNear, -10.0f);
    wr<float>(rdram(), base + Data::kFar, 10.0f);
    // Output comes first and input second. Taking 4 off each coordinate turns (10, 20, 30) into
    // (6, 16, 26), so a matrix built straight from the world position would not match.
    auto& relative = replace<camera_relative_centred>("camera relative").does([](uint8_t* rdram, zadove_context* ctx) {
        const uint32_t out = game::arg_u32(rdram, ctx, 0), in = game::arg_u32(rdram, ctx, 1);
        for (uint32_t i = 0; i < 3; i++) wr<float>(rdram, out + 4 * i, rd<float>(rdram, in + 4 * i) - 4.0f);
    });
    // The first argument points to the list pointer, not to the list. The fake writes one 8-byte
    // command and moves the pointer past it, as the draw's next command must follow the marker.
    auto& state = replace<render_state_entry_second_half>("render state").does([](uint8_t* rdram, zadove_context* ctx) {
        const uint32_t holder = game::arg_u32(rdram, ctx, 0), at = rd<uint32_t>(rdram, holder);
        wr<uint32_t>(rdram, at, kMarker);
        wr<uint32_t>(rdram, at + 4, 0u);
        wr<uint32_t>(rdram, holder, at + 8);
    });
    caller.call(tracking_box_draw, kDrawRecord, kContext);

    // Working down from the top: 64 bytes for the projection, 128 for two matrices of 64 bytes,
    // and 128 for the vertices.
    const uint32_t projection = kArenaTop - 64, matrices = kArenaTop - 192, vertices = kArenaTop - 320;
    EXPECT_EQ(get(kBuffer, GfxBuffer::end), kArenaTop - Data::kFrameBytes);
    ASSERT_EQ(state.call_count(), 1u);
    EXPECT_EQ(state.last_call().arg(1), 0u);
    EXPECT_EQ(state.last_call().arg(2), 0u);
    EXPECT_EQ(relative.last_call().arg(1), GameObject::world_pos.at(kObject));
    // The order matters as well as the words. The entries that are not constants are the
    // projection, the image, the two matrices 64 bytes apart, and the vertices; the marker shows
    // where the render-state call falls.
    const std::vector<std::pair<uint32_t, uint32_t>> expected = {{0x01030040, projection},
                                                                 {0xB6000000, 0x001F3205},
                                                                 {0xB7000000, 0x00000204},
                                                                 {0xE7000000, 0},
                                                                 {kMarker, 0},
                                                                 {0xFC637EC6, 0x11FFF3F9},
                                                                 {0xFD900000, kImage},
                                                                 {0xF5900000, 0x07080200},
                                                                 {0xE6000000, 0},
                                                                 {0xF3000000, 0x073FF200},
                                                                 {0xE7000000, 0},
                                                                 {0xF5800800, 0x00080200},
                                                                 {0xF2000000, 0x000FC0FC},
                                                                 {0x01020040, matrices},
                                                                 {0x01000040, matrices + 64},
                                                                 {0x0400207F, vertices},
                                                                 {0xB1020406, 0x00020600},
                                                                 {0xE7000000, 0},
                                                                 {0xFCFFFFFF, 0xFFFFFDFE},
                                                                 {0xB10A0200, 0x000A0008},
                                                                 {0xB10C0402, 0x000C020A},
                                                                 {0xB10E0604, 0x000E040C},
                                                                 {0xB1080006, 0x0008060E},
                                                                 {0xE7000000, 0}};
    const uint32_t end = get(kContext, GfxBuffer::cursor);
    // There are 24 commands of 8 bytes, so the cursor ends 192 bytes past kList.
    EXPECT_EQ(end, kList + 8 * expected.size()) << "23 commands of its own and the render state's";
    EXPECT_EQ(display_list(kList, end), expected);
    for (uint32_t i = 0; i < Data::kVertexBytes; i += 4) EXPECT_EQ(rd<uint32_t>(rdram(), vertices + i), 0x100 + i);
    // The fixed-point matrices' integer halves: the translation's row 3, the
    // scale's diagonal (z unscaled).
    const auto whole = [&](uint32_t m, uint32_t row, uint32_t col) {
        // The sixteen integer halves come first, two bytes each in row order, so row 3, column 1
        // lies at byte 2 * (4 * 3 + 1) = 26.
        return rd<int16_t>(rdram(), m + 2 * (4 * row + col));
    };
    EXPECT_EQ(whole(matrices, 3, 0), 6);
    EXPECT_EQ(whole(matrices, 3, 1), 16);
    EXPECT_EQ(whole(matrices, 3, 2), 26);
    // The second matrix takes 2 and 3 from the object's local scale set in SetUp.
    EXPECT_EQ(whole(matrices + 64, 0, 0), 2);
    EXPECT_EQ(whole(matrices + 64, 1, 1), 3);
    EXPECT_EQ(whole(matrices + 64, 2, 2), 1);
}

// The second address differs from the link address, so a pointer left at its linked value fails
// there.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, TrackingBoxTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
