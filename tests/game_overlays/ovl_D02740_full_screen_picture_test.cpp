// The full-screen picture at its link address and elsewhere: the init's
// state, step entry and draw routine; the steps of its sequence; the
// commands of its rectangle, decoded, for pictures of several sizes: the
// block length capped, the load step of a narrow picture, the frame's
// image.
#include <utility>
#include <vector>

#include "game/records/full_screen_picture.h"
#include "game/records/game_object.h"
#include "game/records/graphics_context.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kind_desc.h"
#include "game/records/object_kinds.h"
#include "game/records/step_block.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::GameObject;
using game::GfxBuffer;
using game::ObjGfx;
using game::ObjKindDesc;
using game::ObjStateEntry;
using game::ObjStepBlock;
using zadove::test::FakeFunction;
using Data = game::FullScreenPictureOverlay;

// Checks how a step sequence picks a frame and how the draw routine turns that frame into display
// list commands. The init takes an entry from the table at base, its start routine installs a step
// routine in the object's step block, and each state call then advances the step and with it the
// frame id. The draw routine reads that id, asks for the picture's size through a faked kind
// value, and writes at the context's cursor. The tests run the init before the first draw and move
// the cursor back themselves between draws.
constexpr uint32_t kRom = 0xD02740, kLink = 0x805D0FF0;
constexpr uint32_t kObject = 0x80300000, kGfx = 0x80300400, kDesc = 0x80300800, kEntries = 0x80301000;
constexpr uint32_t kFrames = 0x80301100, kContext = 0x80302000, kList = 0x80303000;
constexpr uint32_t kStart = 0x807E0000, kStep = 0x807E0100, kImages = 0x80100000;

class FullScreenPictureTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    void SetUp() override {
        base = GetParam();
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base));
        wr<uint32_t>(rdram(), base + Data::kStateTable + 4 * Data::kMode,
                     game::address_of<full_screen_picture_state_show>());
        // This word belongs to sub-state 0 and points to its array of entries. The object's
        // entry_variant of 1 then selects the second entry, which is why the writes below are
        // offset by one entry size.
        wr<uint32_t>(rdram(), base + Data::kEntries, kEntries);
        // Entry 1 of sub-state 0's array: frames 4, 5, 6, 3.
        put(kEntries + ObjStateEntry::kSize, ObjStateEntry::start_routine, kStart);
        put(kEntries + ObjStateEntry::kSize, ObjStateEntry::frame_ids, kFrames);
        // The ids differ from the step numbers, so a mix-up of the two would show: steps 0, 1, 2,
        // 3 give frames 4, 5, 6, 3.
        for (uint16_t i = 0; i < 4; i++)
            wr<uint16_t>(rdram(), kFrames + 2u * i, static_cast<uint16_t>(i == 3 ? 3 : 4 + i));
        // Hidden and the motion routine hold values that the init has to clear.
        make<GameObject>(kObject)
            .set(GameObject::gfx, kGfx)
            .set(GameObject::kind_desc, kDesc)
            .set(GameObject::entry_variant, 1)
            .set(GameObject::hidden, 1)
            .set(GameObject::motion_routine, 0x80001234u);
        put(kDesc, ObjKindDesc::images, kImages);
        // Eight different bytes, so that a swapped channel or a swap of the two colours changes
        // the expected command words.
        const uint8_t colours[8] = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88};
        for (uint32_t i = 0; i < 4; i++) {
            put(kGfx, ObjGfx::prim_colour[i], colours[i]);
            put(kGfx, ObjGfx::env_colour[i], colours[4 + i]);
        }
        fake(kStart, "entry start").does([](uint8_t* rdram, zadove_context* ctx) {
            wr<uint32_t>(rdram, ObjStepBlock::routine.at(GameObject::step_block.at(game::arg_u32(rdram, ctx, 0))),
                         kStep);
        });
        // The mask wraps the step after 3 back to 0, which makes the sequence loop.
        fake(kStep, "step").does([](uint8_t* rdram, zadove_context* ctx) {
            const uint32_t at = ObjStepBlock::step.at(GameObject::step_block.at(game::arg_u32(rdram, ctx, 0)));
            wr<int32_t>(rdram, at, (rd<int32_t>(rdram, at) + 1) & 3);
        });
        // The key arrives in the second argument register. The size is read from picture at the
        // time of the call, so a test can change it between draws without a new fake.
        size = &replace<object_kind_value>("kind value").does([this](uint8_t*, zadove_context* ctx) {
            ctx->r2 = ctx->r5 == Data::kWidthKey ? picture.first : picture.second;
        });
        put(kContext, GfxBuffer::cursor, kList);
    }
    // The list is decoded from kList up to the cursor the routine left. A second draw without
    // resetting the cursor would return the earlier commands as well.
    std::vector<std::pair<uint32_t, uint32_t>> draw() {
        caller.call(full_screen_picture_draw, kContext, kObject);
        return display_list(kList, get(kContext, GfxBuffer::cursor));
    }

    uint32_t base = 0;
    std::pair<int32_t, int32_t> picture{32, 16};
    FakeFunction* size = nullptr;
};

TEST_P(FullScreenPictureTest, TheInitStartsItsSequenceAndItsDrawRoutine) {
    caller.call(full_screen_picture_init, kObject);
    const auto o = record<GameObject>(kObject);
    EXPECT_EQ(o.get(GameObject::mode), Data::kMode);
    EXPECT_EQ(o.get(GameObject::state_routine), game::address_of<full_screen_picture_state_show>());
    EXPECT_EQ(get(GameObject::step_block.at(kObject), ObjStepBlock::chain), kEntries + ObjStateEntry::kSize);
    // The init already shows step 0, frame 4; the four state calls below go on to steps 1, 2, 3
    // and back to 0.
    EXPECT_EQ(o.get(GameObject::frame_id), 4);
    EXPECT_EQ(o.get(GameObject::motion_routine), 0u);
    EXPECT_EQ(o.get(GameObject::hidden), 0);
    EXPECT_EQ(get(kGfx, ObjGfx::draw_b), game::address_of<full_screen_picture_draw>());
    EXPECT_EQ(get(kGfx, ObjGfx::frame_flags), base + Data::kGraphics);
    EXPECT_NE(o.get(GameObject::work), 0u);
    std::vector<int> frames;
    for (int i = 0; i < 4; i++) {
        caller.call_addr(o.get(GameObject::state_routine), kObject);
        frames.push_back(o.get(GameObject::frame_id));
    }
    EXPECT_EQ(frames, (std::vector<int>{5, 6, 3, 4}));
}

TEST_P(FullScreenPictureTest, ItDrawsTheFrameAsOneRectangleOverTheScreen) {
    caller.call(full_screen_picture_init, kObject);
    for (int i = 0; i < 3; i++) caller.call_addr(get(kObject, GameObject::state_routine), kObject);  // frame 3
    using List = std::vector<std::pair<uint32_t, uint32_t>>;
    // The picture is 32 by 16 at one byte a pixel, so frame 3 starts 1536 bytes into the images.
    // Its 512 bytes load as 256 pairs, last index 255; a row is 4 words of 8 bytes, giving a line
    // of 4 and a load step of 2048 / 4 = 512. The tile's corner is in quarter pixels, 31 * 4 = 124
    // and 15 * 4 = 60, as is the rectangle's, 320 * 4 = 0x500 and 240 * 4 = 0x3C0.
    EXPECT_EQ(draw(), (List{{0xE7000000, 0},
                            {0xBA000018, 0x00002C80},
                            {0xB9000003, 0x0F0A4000},
                            {0xB900031D, 0x0F0A4000},
                            {0xFA000000, 0x11223344},
                            {0xFB000000, 0x55667788},
                            {0xFC30B261, 0x5566DB6D},
                            {0xBB000001, 0xFFFFFFFF},
                            {0xFD900000, kImages + 32 * 16 * 3},
                            {0xF5900000, 0x07000000},
                            {0xE6000000, 0},
                            {0xF3000000, 0x07000000 | 255 << 12 | 512},
                            {0xE7000000, 0},
                            {0xF5880000 | 4 << 9, 0},
                            {0xF2000000, 124 << 12 | 60},
                            {0xE45003C0, 0},
                            {0xB4000000, 0},
                            {0xB3000000, 0x04000400}}));
}

TEST_P(FullScreenPictureTest, TheBlockLoadFollowsThePicturesSize) {
    struct Case {
        int32_t w, h;
        uint32_t last, step, line;
    };
    // The last index is half the byte count, rounded up, less one, and at most 2047: 7 * 3 = 21
    // bytes make 11 pairs, so 10. The step divides 2048 by the whole 8-byte words in a row and
    // rounds up, while the line rounds the words themselves up: a width of 100 has 12 whole words,
    // step 171, but a line of 13. A row under 8 bytes counts as one word.
    const Case cases[] = {
        {64, 64, 2047, 256, 8},     // exactly 2048 pairs
        {100, 100, 2047, 171, 13},  // past the block's length: capped
        {4, 4, 7, 0x800, 1},        // narrower than 8: a step of 2048
        {7, 3, 10, 0x800, 1},      {8, 2, 7, 2048, 1},
    };
    caller.call(full_screen_picture_init, kObject);
    for (const Case& c : cases) {
        picture = {c.w, c.h};
        put(kContext, GfxBuffer::cursor, kList);
        const auto list = draw();
        // The number of commands does not depend on the picture's size, and the fixed indices
        // below rely on that.
        ASSERT_EQ(list.size(), 18u);
        EXPECT_EQ(list[11].second, 0x07000000 | c.last << 12 | (c.step & 0xFFF)) << c.w << "x" << c.h;
        EXPECT_EQ(list[13].first, 0xF5880000 | c.line << 9) << c.w;
        // No state routine runs in this test, so the object stays on frame 4 and the offset is
        // four whole pictures.
        EXPECT_EQ(list[8].second, kImages + static_cast<uint32_t>(c.w * c.h) * 4) << "frame 4";
    }
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, FullScreenPictureTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
