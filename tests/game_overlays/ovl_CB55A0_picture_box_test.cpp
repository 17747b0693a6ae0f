// The picture box at the link address and elsewhere: its init, the size
// steps, the spin, the pulse, its three states on the group's commands,
// the frame of its picture by the controller's page, and its display list.
#include <tuple>
#include <vector>

#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/graphics_context.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kind_desc.h"
#include "game/records/object_kinds.h"
#include "game/records/object_list.h"
#include "game/records/object_list_set.h"
#include "game/records/save_data.h"
#include "game/records/screen_panels.h"
#include "game/records/stage_controller.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::GameObject;
using game::ObjGfx;
using zadove::test::FakeFunction;
using Data = game::ScreenPanelsOverlay;
using Work = game::PictureBoxWork;

constexpr uint32_t kRom = 0xCB55A0, kLink = 0x8057EE10;
constexpr uint32_t kBox = 0x80300000, kGfx = 0x80300400, kParent = 0x80300800, kGrand = 0x80300C00;
constexpr uint32_t kCtlWork = 0x80310000, kMotions = 0x80340000, kDesc = 0x80340100, kContext = 0x80340400;
constexpr uint32_t kList = 0x80341000, kArgs = 0x80342000, kRegistry = 0x80343000, kSlots = 0x80343100;
// Only kEffect gets a fake function behind it. The other four are markers for the routine table:
// the tests compare state_routine with them and call the state functions by name, so nothing here
// jumps to them.
constexpr uint32_t kEffect = 0x807E0000, kIdle = 0x807E0100, kHighlighted = 0x807E0200, kChosen = 0x807E0300,
                   kDone = 0x807E0400;
constexpr uint32_t kStrip = 0x80350000, kPalette = 0x80360000;

// Each test runs once per load address. The constructor loads the overlay there, writes the box
// and the tables it reads into guest memory, and allocates the box's work, so a test starts with a
// usable box and changes only what its case is about.
class PictureBoxTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    PictureBoxTest() {
        base = GetParam();
        EXPECT_TRUE(zadove::test::load_game_overlay(kRom, base));
        make<GameObject>(kBox)
            .set(GameObject::kind_code, Data::kPictureBoxKind)
            .set(GameObject::gfx, kGfx)
            .set(GameObject::local_scale, {1.0f, 1.0f, 1.0f})
            .set(GameObject::world_pos, {5.0f, 6.0f, 7.0f})
            .set(GameObject::screen_x, 40)
            .set(GameObject::screen_y, 60);
        // The graphics record is cleared so that a value found there later was written by the code
        // under test.
        for (uint32_t i = 0; i < 0x80; i += 4) mem().write<uint32_t>(kGfx + i, 0);
        const uint32_t routines[] = {kIdle, kHighlighted, kChosen, kDone};
        // Fills one row of the routine table, the one at kBoxRoutineRow, with a marker for each
        // sub-state, and gives all four sub-states the same zeroed motion. A state change can then
        // be read off state_routine alone.
        for (uint32_t sub = 0; sub < 4; sub++) {
            mem().write<uint32_t>(base + Data::kBoxRoutines + Data::kBoxRoutineRow + 4 * sub, routines[sub]);
            mem().write<uint32_t>(base + Data::kBoxMotions + 4 * sub, kMotions);
        }
        for (uint32_t i = 0; i < game::MotionDescriptor::kSize; i += 4) mem().write<uint32_t>(kMotions + i, 0);
        // The five floats lie one after another from kSpinEase, so the order of this array
        // matters. The expected numbers in the tests below are worked out from these values, not
        // from the ones in the overlay image.
        const float constants[] = {0.5f, 1.0f, 1.2f, 1.6f, 0.25f};  // ease, rest, pulse min and max, chosen
        for (uint32_t i = 0; i < 5; i++) mem().write<float>(base + Data::kSpinEase + 4 * i, constants[i]);
        put(game::GameGlobals::kAddress, game::GameGlobals::service_registry, kRegistry);
        make<game::ObjList>(kRegistry).set(game::ObjList::slots, kSlots);
        // The slots are cleared first and the effect service is entered after that; the other way
        // round the loop would wipe it out again.
        for (uint32_t i = 0; i < 32; i++) mem().write<uint32_t>(kSlots + 4 * i, 0);
        mem().write<uint32_t>(kSlots + 4 * Data::kEffectSlot, kEffect);
        effect = &fake(kEffect, "effect");
        sound = &replace<sound_request_effect>("sound");
        replace<sound_args_pan>("pan").returns(kArgs);
        // Work is zeroed before the allocation and read back after it, so w is the block the
        // allocator stored in the box. The spin and pulse tests write their speeds and their
        // direction flag through w.
        put(kBox, GameObject::work, 0u);
        caller.call(picture_box_work_alloc, kBox);
        w = get(kBox, GameObject::work);
    }
    void state(uint8_t sub) { caller.call(picture_box_set_state, kBox, Data::kMode, sub, 0); }
    // Sets the three axes alike, which is why scale_x alone can stand for the size in most checks.
    void scale(float s) { record<GameObject>(kBox).set(GameObject::local_scale, {s, s, s}); }
    float scale_x() const { return get(kBox, GameObject::local_scale[0]); }
    uint32_t base = 0, w = 0;
    FakeFunction *effect, *sound;
};

TEST_P(PictureBoxTest, InitSetsItUpIdleWithItsSound) {
    replace<resource_set_kind_desc>("kind desc").returns(kDesc);
    // Work, frame and change flag are given values that differ from the expected ones, since the
    // constructor has already allocated work. Without this the checks below would also pass for an
    // init that left the fields alone.
    put(kBox, GameObject::work, 0u);
    put(kBox, GameObject::frame_id, uint16_t{5});
    put(game::ObjectRun::change_flag, uint8_t{0});
    caller.call(picture_box_init, kBox);
    EXPECT_EQ(get(kBox, GameObject::fullness), 255);
    EXPECT_EQ(get(kGfx, ObjGfx::frame_flags), base + Data::kBoxGfxRecord);
    // Expected pointers are formed from base, so an address that was not relocated with the
    // overlay fails in the run away from the link address.
    EXPECT_EQ(get(kGfx, ObjGfx::draw_b), base + 0xF60) << "its own draw routine";
    EXPECT_EQ(get(kBox, GameObject::state_routine), kIdle);
    EXPECT_NE(get(kBox, GameObject::work), 0u);
    EXPECT_EQ(get(kBox, GameObject::kind_desc), kDesc);
    EXPECT_EQ(get(kBox, GameObject::frame_id), 0);
    ASSERT_EQ(sound->call_count(), 1u);
    EXPECT_EQ(sound->last_call().arg(0), Data::kBoxStartSound);
    EXPECT_EQ(sound->last_call().arg(1), kArgs);
    EXPECT_EQ(get(game::ObjectRun::change_flag), 1);
}

// The step is the target divided by the divisor, and the result is held at the target. Shrinking
// 2.0 toward 1.0 with divisor 4 takes off 0.25 and gives 1.75; from 1.1 the same step would give
// 0.85, so the size stops at 1.0. Growing mirrors this, and a size already at its target stays
// put.
TEST_P(PictureBoxTest, SizeStepsStopAtTheirTarget) {
    // grow?, scale, target, divisor -> scale after
    const std::tuple<bool, float, float, float, float> cases[] = {
        {false, 2.0f, 1.0f, 4.0f, 1.75f}, {false, 1.1f, 1.0f, 4.0f, 1.0f}, {false, 1.0f, 1.0f, 10.0f, 1.0f},
        {true, 0.5f, 1.0f, 4.0f, 0.75f},  {true, 0.9f, 1.0f, 4.0f, 1.0f},  {true, 1.0f, 1.0f, 10.0f, 1.0f}};
    for (const auto& [grow, s, target, divisor, after] : cases) {
        scale(s);
        caller.call(grow ? picture_box_grow : picture_box_shrink, kBox, target, divisor);
        for (uint32_t c = 0; c < 3; c++) EXPECT_FLOAT_EQ(get(kBox, GameObject::local_scale[c]), after) << s;
    }
}

// The speed is added to the angle and the sum is brought back into 0 up to, but not including,
// 360: 355 + 12 = 367 becomes 7, 5 - 10 = -5 becomes 355, and exactly 360 becomes 0. Only the
// second and third rotation components are checked.
TEST_P(PictureBoxTest, SpinKeepsBothAnglesWithinATurn) {
    // angle, speed -> angle after
    const std::tuple<float, float, float> cases[] = {
        {355.0f, 12.0f, 7.0f}, {5.0f, -10.0f, 355.0f}, {359.0f, 1.0f, 0.0f}, {10.0f, 2.0f, 12.0f}};
    for (const auto& [angle, speed, after] : cases) {
        record<GameObject>(kBox).set(GameObject::local_rot, {0.0f, angle, angle});
        record<Work>(w).set(Work::spin, {speed, speed});
        caller.call(picture_box_spin, kBox);
        EXPECT_FLOAT_EQ(get(kBox, GameObject::local_rot[1]), after) << angle << " " << speed;
        EXPECT_FLOAT_EQ(get(kBox, GameObject::local_rot[2]), after);
    }
    // The ease moves each speed part of the way to its own target, by the factor 0.5 set in the
    // constructor: 12 + (1 - 12) * 0.5 = 6.5 and 4 + (2 - 4) * 0.5 = 3.
    record<Work>(w).set(Work::spin, {12.0f, 4.0f});
    caller.call(picture_box_ease_spin, kBox, 1.0f, 2.0f);
    EXPECT_FLOAT_EQ(get(w, Work::spin[0]), 6.5f);
    EXPECT_FLOAT_EQ(get(w, Work::spin[1]), 3.0f);
}

// Settling picks its divisor by the side it comes from, and the pulse does the same below its
// minimum. At 1.0 the pulse takes a fast step of 1.2 / 10 to 1.12 and leaves the direction flag
// alone. Inside the range it grows by 1.6 / 100, so 1.4 becomes 1.416, or shrinks by 1.2 / 100, so
// 1.4 becomes 1.388. Reaching either end keeps the size there and turns the flag over.
TEST_P(PictureBoxTest, SettleAndPulse) {
    // rest 1.0: from above slowly (1/100), from below fast (1/10)
    scale(1.5f);
    caller.call(picture_box_settle, kBox);
    EXPECT_FLOAT_EQ(scale_x(), 1.49f);
    scale(0.5f);
    caller.call(picture_box_settle, kBox);
    EXPECT_FLOAT_EQ(scale_x(), 0.6f);
    // pulse between 1.2 and 1.6: scale, shrinking -> scale after, shrinking after
    const std::tuple<float, uint32_t, float, uint32_t> cases[] = {{1.0f, 0, 1.12f, 0},  {1.0f, 1, 1.12f, 1},
                                                                  {1.4f, 0, 1.416f, 0}, {1.6f, 0, 1.6f, 1},
                                                                  {1.4f, 1, 1.388f, 1}, {1.2f, 1, 1.2f, 0}};
    // The flag lives in the work block and carries over from one call to the next, so each case
    // sets it along with the scale.
    for (const auto& [s, shrinking, after, shrinking_after] : cases) {
        scale(s);
        put(w, Work::shrinking, shrinking);
        caller.call(picture_box_pulse, kBox);
        EXPECT_FLOAT_EQ(scale_x(), after) << s << " " << shrinking;
        EXPECT_EQ(get(w, Work::shrinking), shrinking_after) << s << " " << shrinking;
    }
}

// A command sets the new state's spin speed, and the ease toward 1.0 already works on it in the
// same call. Command 1 therefore leaves 12 + (1 - 12) * 0.5 = 6.5, command 2 leaves 5.5, and with
// no command the speed goes from 0 to 0.5.
TEST_P(PictureBoxTest, IdleTakesTheGroupsCommand) {
    // command -> routine after, spin speed before the ease
    const std::tuple<uint8_t, uint32_t, float> cases[] = {
        {0, kIdle, 0.0f}, {1, kHighlighted, 12.0f}, {2, kChosen, 10.0f}};
    for (const auto& [command, routine, speed] : cases) {
        // The previous case may have left the box highlighted or chosen, so each one begins from
        // idle with no spin and at rest size.
        state(Data::kBoxSubIdle);
        record<Work>(w).set(Work::spin, {0.0f, 0.0f});
        scale(1.0f);
        put(kBox, GameObject::sub_state, command);
        caller.call(picture_box_state_idle, kBox);
        EXPECT_EQ(get(kBox, GameObject::state_routine), routine) << int{command};
        EXPECT_FLOAT_EQ(get(w, Work::spin[0]), speed + (1.0f - speed) * 0.5f);
    }
}

TEST_P(PictureBoxTest, LosingTheHighlightSoundsOnceAndIdles) {
    state(Data::kBoxSubHighlighted);
    // While the command stays 1 the box remains highlighted and silent. Dropping it to 0 must give
    // one sound over the next highlighted and idle calls together; the count is taken after both,
    // so a second sound from the idle call would show.
    put(kBox, GameObject::sub_state, uint8_t{1});
    caller.call(picture_box_state_highlighted, kBox);
    EXPECT_EQ(sound->call_count(), 0u);
    put(kBox, GameObject::sub_state, uint8_t{0});
    caller.call(picture_box_state_highlighted, kBox);
    caller.call(picture_box_state_idle, kBox);
    ASSERT_EQ(sound->call_count(), 1u);
    EXPECT_EQ(sound->last_call().arg(0), Data::kBoxLeaveSound);
    EXPECT_EQ(get(kBox, GameObject::state_routine), kIdle);
    state(Data::kBoxSubHighlighted);
    // Being chosen while highlighted leads straight to the chosen state, without going through
    // idle.
    put(kBox, GameObject::sub_state, uint8_t{2});
    caller.call(picture_box_state_highlighted, kBox);
    EXPECT_EQ(get(kBox, GameObject::state_routine), kChosen);
}

TEST_P(PictureBoxTest, ChosenShrinksThenIsDoneWithOneSoundAndEffect) {
    state(Data::kBoxSubChosen);
    // The step is 0.25 / 4 = 0.0625, which would take 0.3 to 0.2375, so the size is held at 0.25.
    // That call only shrinks; the next one finds the target reached, and hides the box, plays the
    // sound and starts the effect.
    scale(0.3f);
    caller.call(picture_box_state_chosen, kBox);
    EXPECT_FLOAT_EQ(scale_x(), 0.25f) << "down by a quarter of the chosen size, not below";
    EXPECT_EQ(get(kBox, GameObject::state_routine), kChosen);
    EXPECT_EQ(effect->call_count(), 0u);
    caller.call(picture_box_state_chosen, kBox);
    EXPECT_EQ(get(kBox, GameObject::state_routine), kDone);
    EXPECT_EQ(get(kBox, GameObject::hidden), 1);
    ASSERT_EQ(sound->call_count(), 1u);
    EXPECT_EQ(sound->last_call().arg(0), Data::kBoxChosenSound);
    ASSERT_EQ(effect->call_count(), 1u);
    // The effect receives the address of the box's world position, not a copy of its three floats.
    EXPECT_EQ(effect->last_call().arg(0), GameObject::world_pos.at(kBox));
    EXPECT_EQ(effect->last_call().arg(1), base + Data::kEffectRecord);
    EXPECT_EQ(effect->last_call().arg(2), Data::kEffectKind);
    // Without the effect service the box is done all the same.
    mem().write<uint32_t>(kSlots + 4 * Data::kEffectSlot, 0);
    // The scale is still 0.25 from the first part, so a single call is enough to finish. The
    // effect count stays at 1 because the empty slot leaves nothing to call.
    state(Data::kBoxSubChosen);
    caller.call(picture_box_state_chosen, kBox);
    EXPECT_EQ(get(kBox, GameObject::state_routine), kDone);
    EXPECT_EQ(effect->call_count(), 1u);
}

TEST_P(PictureBoxTest, FrameShowsTheSecondPictureUntilTheItemIsMarked) {
    // The page is found by going from the box to its parent, to the grandparent, and then to that
    // object's work, so the test builds this whole chain.
    make<GameObject>(kParent).set(GameObject::parent, kGrand);
    make<GameObject>(kGrand).set(GameObject::work, kCtlWork);
    put(kBox, GameObject::parent, kParent);
    // page number, flag bit set, pose -> frame
    const std::tuple<int32_t, uint32_t, int16_t, int16_t> cases[] = {{4, 14, 2, 2}, {4, 13, 2, 6}, {4, 99, 2, 6},
                                                                     {1, 0, 0, 0},  {1, 99, 0, 4}, {6, 23, 3, 3},
                                                                     {0, 99, 2, 2}, {7, 99, 2, 2}, {-3, 99, 1, 1}};
    for (const auto& [page, bit, pose, frame] : cases) {
        put(kCtlWork, game::StageCtlWork::current_lane, page);
        // The test on 32 is needed because shifting a 32-bit value by its width or more is
        // undefined in C++.
        put(game::SaveArea::kAddress, game::SaveArea::progress_flags, bit < 32 ? 1u << bit : 0u);
        EXPECT_EQ(call_s32(picture_box_frame, kBox, pose), frame) << page << " " << bit;
    }
    // Page 4 with no flags gives frame 6 when the chain is whole, so a result of 2 below shows
    // that the lookup gave up and fell back to the plain pose. The chain is then cut one link at a
    // time, from the far end inward.
    put(kCtlWork, game::StageCtlWork::current_lane, 4);
    put(game::SaveArea::kAddress, game::SaveArea::progress_flags, 0u);
    put(kGrand, GameObject::work, 0u);
    EXPECT_EQ(call_s32(picture_box_frame, kBox, 2), 2) << "a grandparent without work";
    put(kParent, GameObject::parent, 0u);
    EXPECT_EQ(call_s32(picture_box_frame, kBox, 2), 2) << "no grandparent";
    put(kBox, GameObject::parent, 0u);
    EXPECT_EQ(call_s32(picture_box_frame, kBox, 2), 2) << "no parent";
}

TEST_P(PictureBoxTest, DrawListLoadsTheFrameAndDrawsSixQuads) {
    make<game::ObjKindDesc>(kDesc).set(game::ObjKindDesc::images, kStrip).set(game::ObjKindDesc::image_data, kPalette);
    put(kBox, GameObject::kind_desc, kDesc);
    int32_t width = 0;
    // The register r5 selects which dimension is asked for: 0 gives the case's width, anything
    // else 24. The lambda holds width by reference, so the loop can change it without replacing
    // the function again. As 24 is none of the widths used, the two dimensions cannot be mistaken
    // for each other in the results.
    replace<object_kind_value>("image size").does([&](uint8_t*, zadove_context* ctx) {
        ctx->r2 = ctx->r5 == 0 ? width : 24;
    });
    // Stands in for the palette loader with one recognisable command that packs two of its
    // arguments and the palette address. It must also move the cursor on by eight bytes, or the
    // next command would overwrite it.
    replace<palette_load_for_ci>("palette").does([](uint8_t* rdram, zadove_context* ctx) {
        const auto holder = static_cast<uint32_t>(ctx->r4);
        const uint32_t at = rd<uint32_t>(rdram, holder);
        wr<uint32_t>(rdram, at, 0xF0000000u | static_cast<uint32_t>(ctx->r5) << 4 | static_cast<uint32_t>(ctx->r6));
        wr<uint32_t>(rdram, at + 4, static_cast<uint32_t>(ctx->r7));
        wr<uint32_t>(rdram, holder, at + 8);
    });
    // width, sub-state, pose -> load block's second word, tile line, tile size, list
    const std::tuple<int32_t, uint8_t, uint16_t, uint32_t, uint32_t, uint32_t, uint32_t> cases[] = {
        {64, 0, 0, 0x077FF100, 8, 0x0FC0FC, Data::kBoxIdleList},
        {128, 1, 1, 0x077FF080, 16, 0x1FC1FC, Data::kBoxActiveList},
        {16, 2, 3, 0x0707F400, 2, 0x03C03C, Data::kBoxActiveList},
        {4, 0, 2, 0x07007800, 1, 0x00C00C, Data::kBoxIdleList}};
    // For width 64 a row is 64 / 8 = 8 words, the block's last index is 64 * 64 / 2 - 1 = 0x7FF
    // and its row step is 0x800 / 8 = 0x100. Width 128 would exceed 0x7FF and is held there. Width
    // 4 still takes one whole word per row. The tile size holds (width - 1) * 4 in both
    // directions, 0xFC for 64.
    for (const auto& [wide, sub, pose, block, line, tile, list] : cases) {
        width = wide;
        put(kBox, GameObject::sub_state, sub);
        put(kBox, GameObject::frame_id, pose);
        // The cursor goes back to the start for each case, so the list read up to the new cursor
        // holds this draw's commands alone.
        put(kContext, game::GfxBuffer::cursor, kList);
        caller.call(picture_box_draw, kContext, kBox);
        const auto dl = display_list(kList, get(kContext, game::GfxBuffer::cursor));
        // The order is part of the check: render state first, then the list chosen by sub-state,
        // the palette, the picture, and the geometry last. The picture's address advances by width
        // * 24 per pose. The vertex command loads 24 vertices, four for each quad, and each of the
        // six commands after it draws two triangles.
        const std::vector<std::pair<uint32_t, uint32_t>> expected = {
            {0xE7000000, 0},
            {0xBA000018, 0x0008AC80},
            {0xB9000003, 0x00552078},
            {0xB900031D, 0x00552078},
            {0xB6000000, 0x001F3205},
            {0xB7000000, 0x00022205},
            {0x06000000, base + list},
            {0xFC127E24, 0xFFFFF3F9},
            {0xF0000021, kPalette},
            {0xFD500000, kStrip + static_cast<uint32_t>(wide) * 24u * pose},
            {0xF5500000, 0x07003C0F},
            {0xE6000000, 0},
            {0xF3000000, block},
            {0xE7000000, 0},
            {0xF5480000 | line << 9, 0x00003C0F},
            {0xF2000000, tile},
            {0x0400617F, base + Data::kBoxVertices},
            {0xB1060204, 0x00060400},
            {0xB10A0C0E, 0x000A0E08},
            {0xB1121416, 0x00121610},
            {0xB11E1A1C, 0x001E1C18},
            {0xB1222426, 0x00222620},
            {0xB12A2C2E, 0x002A2E28}};
        EXPECT_EQ(dl, expected) << wide;
    }
}

TEST_P(PictureBoxTest, DrawLoadsThePaletteOnlyWhenNotLoadedAlready) {
    make<game::ObjKindDesc>(kDesc).set(game::ObjKindDesc::images, kStrip).set(game::ObjKindDesc::image_data, kPalette);
    put(kBox, GameObject::kind_desc, kDesc);
    replace<object_kind_value>("image size").returns(32);
    // The game's own palette loader: six commands after the combiner, then
    // nothing while the same palette stays loaded.
    size_t lengths[2] = {};
    // The cursor is rewound between the draws but the rest of guest memory is kept, so the loader
    // can recognise the palette from the first draw. That moves the picture command from index 14
    // to index 8, right behind the combiner, and makes the second list six commands shorter.
    for (size_t i = 0; i < 2; i++) {
        put(kContext, game::GfxBuffer::cursor, kList);
        caller.call(picture_box_draw, kContext, kBox);
        const auto dl = display_list(kList, get(kContext, game::GfxBuffer::cursor));
        lengths[i] = dl.size();
        ASSERT_GE(dl.size(), 10u);
        EXPECT_EQ(dl[7].first, 0xFC127E24u);
        if (i == 0) {
            EXPECT_EQ(dl[8], (std::pair<uint32_t, uint32_t>{0xFD100000u, kPalette}));
            EXPECT_EQ(dl[14].first, 0xFD500000u) << "the picture after the palette";
        } else {
            EXPECT_EQ(dl[8].first, 0xFD500000u);
        }
    }
    EXPECT_EQ(lengths[0], lengths[1] + 6);
}

// The second address is away from the link address, so a pointer built into the overlay without
// relocation shows up as a mismatch.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, PictureBoxTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
