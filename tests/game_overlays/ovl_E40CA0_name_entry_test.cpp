// The name entry screen at its link address and elsewhere: set-up, the
// double-buffered list, the grid cursor and the cell flip, entering and
// deleting characters, the keys, the fades and the ranking inserts.
#include <array>
#include <vector>

#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/graphics_context.h"
#include "game/records/name_entry.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_list_set.h"
#include "game/records/pad.h"
#include "game/records/save_data.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using game::PadState;
using zadove::test::FakeFunction;
using D = game::NameEntryOverlay;
using W = game::NameEntryWork;

// The records below sit at fixed addresses the test picks, so a pointer stored by one routine can
// be compared with a plain constant.
constexpr uint32_t kRom = 0xE40CA0, kLink = 0x80739A30, G = GameGlobals::kAddress;
constexpr uint32_t kScreen = 0x80300000, kWork = 0x80310000, kGfx = 0x80300C00, kPad = 0x80301000;
// The children are 0x400 apart in the order cursor, text, cell. The init test leans on this
// spacing: its fake creator starts at kCursor and adds 0x400 per call, so moving one of these
// breaks the addresses checked there.
constexpr uint32_t kCursor = 0x80302000, kText = 0x80302400, kCell = 0x80302800, kFade = 0x80302C00;
constexpr uint32_t kFadeGfx = 0x80303000;
// The display-list opcodes of a call and an end.
constexpr uint32_t kCallList = 0x06000000, kEndList = 0xB8;

// Each test runs once per load address. Overlay tables are therefore reached as base plus an
// offset, never at a fixed address, and the routines are called one at a time by the test rather
// than by a running object loop.
class NameEntryTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    uint32_t base = 0;
    FakeFunction* sound = nullptr;

    // The image has to be loaded before the state table is written, since loading afterwards would
    // put the image's own bytes back over the markers.
    void SetUp() override {
        base = GetParam();
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base));
        make<GameObject>(kScreen).set(GameObject::work, kWork).set(GameObject::gfx, kGfx);
        for (const uint32_t child : {kCursor, kText, kCell}) make<GameObject>(child);
        // The fade gets a graphics record of its own, so the alpha raised while leaving can be
        // told apart from the screen's alpha in kGfx.
        make<GameObject>(kFade).set(GameObject::gfx, kFadeGfx);
        put(kWork, W::cursor, kCursor);
        put(kWork, W::text, kText);
        put(kWork, W::cell, kCell);
        put(G, GameGlobals::pad_state, kPad);
        // Each state entry gets a distinct marker in place of a routine: entry 7 holds 0x80900007.
        // Reading the state routine back then tells which entry was taken. The markers are not
        // code, so nothing may be dispatched through them.
        for (uint32_t i = 0; i < 8; i++) wr<uint32_t>(rdram(), base + D::kStateTable + 4 * i, 0x80900000u + i);
        sound = &replace<sound_request_effect>("sound");
    }

    auto screen() { return record<GameObject>(kScreen); }
    // All three fields are written on each call, so a button or direction from the previous table
    // row cannot carry over into the next one.
    void pad(int8_t x, int8_t y, uint16_t buttons = 0) {
        put(kPad, PadState::move_x, x);
        put(kPad, PadState::move_y, y);
        put(kPad, PadState::pressed, buttons);
    }
    // Gives the first argument of the sound requests from the given index on. Take the call count
    // before the step under test and pass it here; if no sound was asked for, the result is an
    // empty vector, which matches a row's {}.
    std::vector<uint32_t> sounds_since(size_t from) {
        std::vector<uint32_t> out;
        for (size_t i = from; i < sound->calls().size(); i++) out.push_back(sound->calls()[i].arg(0));
        return out;
    }
    void name(std::array<uint16_t, 6> chars) {
        for (uint32_t i = 0; i < 6; i++) put(kWork, W::name[i], chars[i]);
    }
    std::array<uint16_t, 6> name() {
        std::array<uint16_t, 6> out{};
        for (uint32_t i = 0; i < 6; i++) out[i] = get(kWork, W::name[i]);
        return out;
    }
};

// The entry is the overlay's first instruction, so it is called by raw address at base. It gets a
// pointer to a halfword and hands back the address of the init routine.
TEST_P(NameEntryTest, EntryGivesTheInitAndModesComeFromTheStateTable) {
    wr<uint16_t>(rdram(), 0x80304000, 0x4999);
    EXPECT_EQ(static_cast<uint32_t>(caller.call_addr(base, 0x80304000u)), game::address_of<name_entry_init>());
    for (const uint32_t mode : {2u, 7u}) {
        caller.call(name_entry_set_mode, kScreen, mode);
        EXPECT_EQ(screen().get(GameObject::mode), mode);
        EXPECT_EQ(screen().get(GameObject::state_routine), 0x80900000u + mode);
    }
}

TEST_P(NameEntryTest, InitTakesWorkBuffersAndChildrenOrIsDestroyed) {
    // Pending pose and motion routine start out non-zero so that the zeros checked after init show
    // that init itself cleared them.
    screen().set(GameObject::work, 0u).set(GameObject::pending_pose, 9).set(GameObject::motion_routine, 5u);
    FakeFunction& alloc = replace<object_work_alloc>("work").does([](uint8_t* rdram, zadove_context* c) {
        wr<uint32_t>(rdram, static_cast<uint32_t>(c->r4) + GameObject::work.offset, kWork);
        c->r2 = kWork;
    });
    // Blocks are handed out 0x200 apart, so the two list buffers must come out as 0x80320000 and
    // then 0x80320200.
    uint32_t next_block = 0x80320000;
    FakeFunction& heap = replace<heap_alloc>("heap").does([&](uint8_t*, zadove_context* c) {
        c->r2 = next_block;
        next_block += 0x200;
    });
    // The instance number becomes the low half of a child's id under its kind: kind 0x40F1 with
    // instance 4 is 0x40F10004.
    replace<kind_free_instance_number>("instance").returns(4);
    uint32_t next_child = kCursor;
    std::vector<uint32_t> ids;
    replace<object_create>("create").does([&](uint8_t*, zadove_context* c) {
        ids.push_back(static_cast<uint32_t>(c->r4));
        c->r2 = next_child;
        next_child += 0x400;
    });
    FakeFunction& attach = replace<object_child_attach>("attach");
    caller.call(name_entry_init, kScreen);
    EXPECT_EQ(alloc.last_call().arg(1), D::kWorkSize);
    ASSERT_EQ(heap.call_count(), 2u);
    EXPECT_EQ(heap.last_call().arg(0), D::kBufferBytes);
    EXPECT_EQ(get(kWork, W::buffers[0]), 0x80320000u);
    EXPECT_EQ(get(kWork, W::buffers[1]), 0x80320200u);
    EXPECT_EQ(rd<uint32_t>(rdram(), 0x80320200) >> 24, kEndList) << "an empty list until built";
    EXPECT_EQ(screen().get(GameObject::work_release), game::address_of<name_entry_release>());
    EXPECT_EQ(get(kGfx, game::ObjGfx::frame_flags), base + D::kGraphics);
    EXPECT_EQ(get(kGfx, game::ObjGfx::draw_b), game::address_of<name_entry_draw>());
    EXPECT_EQ(screen().get(GameObject::mode), D::kFadeInMode);
    EXPECT_EQ(screen().get(GameObject::pending_pose), 0);
    EXPECT_EQ(screen().get(GameObject::motion_routine), 0u);
    EXPECT_EQ(screen().get(GameObject::fullness), 255);
    // Creation order matters, because the first and third child share a kind and differ just by
    // the work field that receives them: cursor first, then text, then cell.
    EXPECT_EQ(ids, (std::vector<uint32_t>{0x40F10004u, 0x40240004u, 0x40F10004u}));
    EXPECT_EQ(attach.call_count(), 3u);
    EXPECT_EQ(get(kWork, W::cursor), kCursor);
    EXPECT_EQ(get(kWork, W::text), kCursor + 0x400);
    EXPECT_EQ(get(kWork, W::cell), kCursor + 0x800);
    EXPECT_EQ(get(game::ObjectRun::change_flag), 1);

    // No instance number: no child, none attached.
    replace<kind_free_instance_number>("instance").returns(game::ObjId::kNoInstance);
    // The cursor field still holds the pointer from the run above, so reading 0 shows that a
    // failed creation overwrites it and leaves no stale child behind.
    caller.call(name_entry_make_children, kScreen);
    EXPECT_EQ(get(kWork, W::cursor), 0u);
    EXPECT_EQ(attach.call_count(), 3u);

    // From here the work allocation fails. The earlier behaviour is taken off so that nothing
    // fills the work field, and the field is zeroed below to match. Init must then destroy the
    // object and stop before asking for buffers, which is why the heap count stays at 2.
    alloc.returns(0);
    alloc.does(nullptr);
    FakeFunction& destroy = replace<object_destroy>("destroy");
    screen().set(GameObject::work, 0u);
    caller.call(name_entry_init, kScreen);
    ASSERT_EQ(destroy.call_count(), 1u);
    EXPECT_EQ(heap.call_count(), 2u);
}

// Starting from index 0, the first draw fills buffer 1 and the second fills buffer 0. The list
// called by the previous frame is thus left alone while the next one is written.
TEST_P(NameEntryTest, DrawBuildsIntoTheOtherBufferAndCallsIt) {
    constexpr uint32_t kRecord = 0x80305000, kList = 0x80306000, kA = 0x80307000, kB = 0x80307200;
    put(kWork, W::buffers[0], kA);
    put(kWork, W::buffers[1], kB);
    put(kWork, W::buffer_index, 0u);
    put(kGfx, game::ObjGfx::prim_colour[3], uint8_t{0x40});
    put(kRecord, game::GfxBuffer::cursor, kList);
    caller.call(name_entry_draw, kRecord, kScreen);
    // One display-list command is 8 bytes, so the outer list grows by a single call per draw.
    EXPECT_EQ(get(kRecord, game::GfxBuffer::cursor), kList + 8);
    EXPECT_EQ(display_list(kList, kList + 8), (std::vector<std::pair<uint32_t, uint32_t>>{{kCallList, kB}}));
    // Four commands are read back. The second sets the primitive colour, whose word packs red,
    // green, blue and alpha from the top byte down, so 0x40 is black with the alpha taken from the
    // screen's graphics record.
    const auto inner = display_list(kB, kB + 32);
    EXPECT_EQ(inner[1], std::pair(0xFA000000u, 0x40u)) << "the veil as dark as the fade";
    EXPECT_EQ(inner[3].first >> 24, kEndList);
    caller.call(name_entry_draw, kRecord, kScreen);
    EXPECT_EQ(display_list(kList + 8, kList + 16)[0].second, kA);
    // A buffer the heap could not give draws nothing.
    put(kWork, W::buffers[1], 0u);
    // Two draws have brought the index round again, so this one would build into buffer 1, now
    // null. The cursor stays at kList + 16: no call to address 0 is written.
    caller.call(name_entry_draw, kRecord, kScreen);
    EXPECT_EQ(get(kRecord, game::GfxBuffer::cursor), kList + 16);

    FakeFunction& release = replace<heap_release>("release");
    // The release routine takes the work block, not the screen object. Both buffers go to the heap
    // in order, and the null one is passed on as 0 rather than skipped.
    caller.call(name_entry_release, kWork);
    ASSERT_EQ(release.call_count(), 2u);
    EXPECT_EQ(release.calls()[0].arg(0), kA);
    EXPECT_EQ(release.calls()[1].arg(0), 0u);
}

TEST_P(NameEntryTest, GridCursorStaysOnTheGridWithAStepSoundPerAxisMoved) {
    // Each row's place carries its own number, so the position read back names the row that was
    // used: row 4 gives 104 and 204.
    for (uint32_t i = 0; i < 6; i++) {
        wr<float>(rdram(), base + D::kRowX + 4 * i, 100.0f + static_cast<float>(i));
        wr<float>(rdram(), base + D::kRowY + 4 * i, 200.0f + static_cast<float>(i));
    }
    // A pad y of -1 raises the cursor's row: (3,2) with (1,-1) ends at (4,3) with two step sounds,
    // one per axis. At column 12 or in the corner (0,0) an outward push changes nothing and is
    // silent. No row here ends on row 5, which takes another path tested separately.
    const struct {
        float x, y;
        int8_t mx, my;
        float to_x, to_y;
        size_t sounds;
    } rows[] = {
        {3, 2, 1, 0, 4, 2, 1},  {3, 2, 1, -1, 4, 3, 2}, {12, 2, 1, 0, 12, 2, 0},
        {0, 0, -1, 1, 0, 0, 0}, {0, 4, 0, 0, 0, 4, 0},  {5, 4, -1, 1, 4, 3, 2},
    };
    for (const auto& row : rows) {
        put(kWork, W::cursor_x, row.x);
        put(kWork, W::cursor_y, row.y);
        pad(row.mx, row.my);
        const size_t before = sound->call_count();
        caller.call(name_entry_grid_cursor, kScreen);
        EXPECT_EQ(get(kWork, W::cursor_x), row.to_x) << row.x << "," << row.y;
        EXPECT_EQ(get(kWork, W::cursor_y), row.to_y) << row.x << "," << row.y;
        EXPECT_EQ(sounds_since(before), std::vector<uint32_t>(row.sounds, D::kStepSound)) << row.x << "," << row.y;
        // The cursor object's x and y both come from the tables by row alone. At column 4, row 2
        // the expected x is 102, with no part from the column.
        const auto r = static_cast<uint32_t>(row.to_y);
        EXPECT_EQ(get(kCursor, GameObject::local_pos[0]), 100.0f + static_cast<float>(r));
        EXPECT_EQ(get(kCursor, GameObject::local_pos[1]), 200.0f + static_cast<float>(r));
    }
}

TEST_P(NameEntryTest, GridCursorBottomRowConfirmAndCancel) {
    // Selector entries are 8 bytes with the height in the second word, and scales are 4 bytes
    // each, so key 2 reads offsets 20 and 8 within its tables.
    wr<float>(rdram(), base + D::kSelectorEntries + 8 * 2 + 4, 77.0f);
    wr<float>(rdram(), base + D::kSelectorScales + 4 * 2, 0.5f);
    FakeFunction& paint = replace<text_window_glyph_paint>("paint");
    // The bottom row takes the selector's place and scale and selects.
    put(kWork, W::key, 2);
    put(kWork, W::cursor_y, 5.0f);
    // No button is held: standing on row 5 is enough to reach the chosen mode.
    pad(0, 0);
    caller.call(name_entry_grid_cursor, kScreen);
    EXPECT_EQ(get(kCell, GameObject::local_pos[1]), 77.0f);
    EXPECT_EQ(get(kCell, GameObject::local_scale[0]), 0.5f);
    EXPECT_EQ(get(kCell, GameObject::base_scale[0]), 0.5f);
    EXPECT_EQ(screen().get(GameObject::mode), D::kChosenMode);

    put(kWork, W::cursor_y, 1.0f);
    // The state column is written to the entry count. At 5 a confirm is taken and clears the flip
    // counter; at 6 it is ignored, so the 9 survives. With both buttons down confirm wins and no
    // delete takes place. A cancel works even at 6.
    const struct {
        uint16_t buttons;
        int32_t state;
        uint8_t mode;
        int32_t flip;
        std::vector<uint32_t> sounds;
    } rows[] = {
        {D::kConfirm, 5, D::kChosenMode, 0, {}},
        {D::kConfirm, 6, D::kInputMode, 9, {}},
        {D::kConfirm | D::kCancel, 5, D::kChosenMode, 0, {}},
        {D::kCancel, 6, D::kInputMode, 9, {D::kCancelSound}},
    };
    for (const auto& row : rows) {
        // Mode and flip counter are set afresh per row, since an accepted confirm changes both.
        screen().set(GameObject::mode, D::kInputMode);
        put(kWork, W::count, row.state);
        put(kWork, W::flip_frames, 9);
        pad(0, 0, row.buttons);
        const size_t before = sound->call_count(), paints = paint.call_count();
        caller.call(name_entry_grid_cursor, kScreen);
        EXPECT_EQ(screen().get(GameObject::mode), row.mode) << row.buttons << " " << row.state;
        EXPECT_EQ(get(kWork, W::flip_frames), row.flip) << row.buttons << " " << row.state;
        EXPECT_EQ(sounds_since(before), row.sounds) << row.buttons << " " << row.state;
        // The number of expected sounds doubles as the number of expected paints: a cancel makes
        // one of each, a confirm neither.
        EXPECT_EQ(paint.call_count() - paints, row.sounds.size()) << "a cancel deletes";
    }
}

TEST_P(NameEntryTest, CellFlipShrinksGrowsAndTakesItsImageFromTheSelectorsTable) {
    // The steps are exact binary fractions, so the scales below can be compared for equality
    // without a tolerance.
    wr<float>(rdram(), base + D::kShrinkStep, 0.25f);
    wr<float>(rdram(), base + D::kGrowthStep, 0.5f);
    wr<float>(rdram(), base + D::kScaleCeiling, 1.25f);
    // The grid is 13 columns wide, so column 3 of row 2 is cell 29, at byte 58 of a halfword
    // table. No other image entry is set here.
    const uint32_t cell = 3 + 13 * 2;
    wr<uint16_t>(rdram(), base + D::kImagesPlain + 2 * cell, 10);
    wr<uint16_t>(rdram(), base + D::kImagesFirst + 2 * cell, 11);
    wr<uint16_t>(rdram(), base + D::kImagesSecond + 2 * cell, 12);
    FakeFunction& paint = replace<text_window_glyph_paint>("paint");
    screen().set(GameObject::base_scale, {1.0f, 2.0f});
    // The fractional column must be cut down, not rounded: 3.5 still means column 3.
    put(kWork, W::cursor_x, 3.5f);
    put(kWork, W::cursor_y, 2.0f);
    // Selectors 0, 1 and 2 each pick their own image table. With 3 or -1 the code stays at 99, and
    // that old code is entered all the same.
    const struct {
        int32_t selector;
        uint16_t image;
    } rows[] = {{0, 10}, {1, 11}, {2, 12}, {3, 99}, {-1, 99}};
    for (const auto& row : rows) {
        put(kWork, W::key, row.selector);
        put(kWork, W::flip_frames, 0);
        put(kWork, W::code, uint16_t{99});
        // The count goes back to 0 so that each row's character lands in slot 0, where it is
        // checked.
        put(kWork, W::count, 0);
        // In calls 1 to 3 the width is 1.0 - 0.25 = 0.75 each time. It is worked out from the base
        // scale and does not add up over frames, while the height keeps its base of 2.0.
        for (int n = 1; n <= 3; n++) {
            caller.call(name_entry_cell_flip, kScreen);
            EXPECT_EQ(screen().get(GameObject::local_scale, 0), 0.75f);
            EXPECT_EQ(screen().get(GameObject::local_scale, 1), 2.0f);
        }
        for (int n = 4; n <= 6; n++) {
            caller.call(name_entry_cell_flip, kScreen);
            EXPECT_EQ(screen().get(GameObject::local_scale, 0), 1.25f);
            EXPECT_EQ(screen().get(GameObject::local_scale, 1), 1.25f) << "held at the ceiling";
        }
        // After six calls the code is still the old one. The seventh picks the image, enters it as
        // a character and sends the screen back to fade-in.
        EXPECT_EQ(get(kWork, W::code), 99);
        caller.call(name_entry_cell_flip, kScreen);
        EXPECT_EQ(get(kWork, W::code), row.image) << row.selector;
        EXPECT_EQ(get(kWork, W::name[0]), row.image) << "entered";
        EXPECT_EQ(screen().get(GameObject::mode), D::kFadeInMode);
    }
    EXPECT_GT(paint.call_count(), 0u);
}

TEST_P(NameEntryTest, CharactersFillTheSlotsTheSixthIsReplacedAndDeleteTakesTheLast) {
    FakeFunction& paint = replace<text_window_glyph_paint>("paint");
    // Seven characters go into six slots. The count climbs to 5 and stops there, so 6 fills the
    // last slot and 7 then overwrites it.
    for (uint16_t c = 1; c <= 7; c++) {
        put(kWork, W::code, c);
        caller.call(name_entry_enter, kScreen);
    }
    EXPECT_EQ(name(), (std::array<uint16_t, 6>{1, 2, 3, 4, 5, 7}));
    EXPECT_EQ(get(kWork, W::count), 5);
    EXPECT_EQ(paint.last_call().arg(0), kText);
    EXPECT_EQ(paint.last_call().arg(1), 7u);
    // Glyphs are 8 units apart, so slot 5 is painted at 40.
    EXPECT_EQ(paint.last_call().arg(2), 40u);
    EXPECT_EQ(sound->last_call().arg(0), D::kCharacterSound);
    EXPECT_EQ(screen().get(GameObject::mode), D::kFadeInMode);

    // With the count at 5 and slot 5 filled, that slot is cleared and the count stays. With the
    // count at 3 and slot 3 empty, the count first steps back to 2 and slot 2 is cleared. At 0 it
    // does not go below zero.
    const struct {
        std::array<uint16_t, 6> before;
        int32_t count;
        std::array<uint16_t, 6> after;
        int32_t count_after;
    } rows[] = {
        {{1, 2, 3, 4, 5, 6}, 5, {1, 2, 3, 4, 5, 0}, 5},  // the filled last slot
        {{1, 2, 3, 0, 0, 0}, 3, {1, 2, 0, 0, 0, 0}, 2},  // the one before an empty slot
        {{0, 0, 0, 0, 0, 0}, 0, {0, 0, 0, 0, 0, 0}, 0},  // nothing left
    };
    for (const auto& row : rows) {
        name(row.before);
        put(kWork, W::count, row.count);
        caller.call(name_entry_delete, kScreen);
        EXPECT_EQ(name(), row.after) << row.count;
        EXPECT_EQ(get(kWork, W::count), row.count_after);
        // Deleting paints code 0 over the cleared slot, at 8 times the new count: 40, 16 and 0 for
        // the three rows.
        EXPECT_EQ(paint.last_call().arg(1), 0u);
        EXPECT_EQ(paint.last_call().arg(2), 8u * static_cast<uint32_t>(row.count_after));
    }
    // The special codes move the entry position.
    put(kWork, W::count, 2);
    // The order matters: back takes the count from 2 to 1, and forward starts from that 1. The
    // last delete row left the name empty, so a stored code would show up in slot 1.
    for (const auto& [code, count] : {std::pair{D::kBackCode, 1}, std::pair{D::kForwardCode, 2}}) {
        put(kWork, W::code, code);
        caller.call(name_entry_enter, kScreen);
        EXPECT_EQ(get(kWork, W::count), count);
    }
    EXPECT_EQ(name()[1], 0) << "no character stored for a special key";
}

TEST_P(NameEntryTest, InputKeysDeleteEndOrChooseWithTheirSounds) {
    // Pose i holds 100 + i, so the pending pose names the key that was looked up.
    for (uint32_t i = 0; i < 40; i++) wr<int32_t>(rdram(), base + D::kKeyPoses + 4 * i, static_cast<int32_t>(100 + i));
    replace<text_window_glyph_paint>("paint");
    FakeFunction& create = replace<object_create>("create").returns(kFade);
    FakeFunction& attach = replace<object_child_attach>("attach");
    // Column 2 of row 1 is key 5 * 2 + 2 = 12. With -1 as the last key it is chosen; with 12 as
    // the last key it gets another sound and the mode stays. On row 5, column 3 deletes and column
    // 4 ends the entry.
    const struct {
        float x, y;
        int8_t mx, my;
        uint16_t buttons;
        int32_t last_key;
        uint8_t mode;
        std::vector<uint32_t> sounds;
    } rows[] = {
        {0, 0, 1, 0, 0, -1, D::kInputMode, {D::kStepSound}},
        {4, 0, 1, 0, 0, -1, D::kInputMode, {}},  // the last column
        {2, 1, 0, 0, D::kConfirm, -1, D::kChosenMode, {D::kKeySound}},
        {2, 1, 0, 0, D::kConfirm, 12, D::kInputMode, {D::kSameKeySound}},
        {3, 5, 0, 0, D::kConfirm, -1, D::kInputMode, {D::kCancelSound}},
        {4, 5, 0, 0, D::kConfirm, -1, D::kLeavingMode, {D::kEndSound}},
    };
    for (const auto& row : rows) {
        screen().set(GameObject::mode, D::kInputMode);
        put(kWork, W::cursor_x, row.x);
        put(kWork, W::cursor_y, row.y);
        put(kWork, W::key, row.last_key);
        pad(row.mx, row.my, row.buttons);
        const size_t before = sound->call_count();
        caller.call(name_entry_input, kScreen);
        EXPECT_EQ(screen().get(GameObject::mode), row.mode) << row.x << "," << row.y;
        EXPECT_EQ(sounds_since(before), row.sounds) << row.x << "," << row.y;
    }
    // The pose was set by the third row. The later rows, including the repeated key, leave it as
    // it was.
    EXPECT_EQ(screen().get(GameObject::pending_pose), 112) << "key 5 * (row + 1) + column";
    EXPECT_EQ(create.last_call().arg(0), D::kFadeId);
    EXPECT_EQ(get(kWork, W::fade), kFade);
    EXPECT_EQ(attach.last_call().arg(1), kFade);
    EXPECT_EQ(record<GameObject>(kFade).get(GameObject::attach_mode), 1);
}

// Each call takes 16 off the alpha: 48, 32, 16. The third call would reach 0, so it ends the fade
// instead: alpha goes to 255, the mode becomes input and the pending pose becomes the shown frame.
TEST_P(NameEntryTest, FadeInEndsInInputWithThePendingPose) {
    put(kGfx, game::ObjGfx::prim_colour[3], uint8_t{48});
    screen().set(GameObject::pending_pose, 7).set(GameObject::mode, D::kFadeInMode);
    caller.call(name_entry_fade_in, kScreen);
    caller.call(name_entry_fade_in, kScreen);
    EXPECT_EQ(get(kGfx, game::ObjGfx::prim_colour[3]), 16);
    EXPECT_EQ(screen().get(GameObject::mode), D::kFadeInMode);
    caller.call(name_entry_fade_in, kScreen);
    EXPECT_EQ(get(kGfx, game::ObjGfx::prim_colour[3]), 255);
    EXPECT_EQ(screen().get(GameObject::mode), D::kInputMode);
    EXPECT_EQ(screen().get(GameObject::frame_id), 7);
}

TEST_P(NameEntryTest, LeavingFadesOutStoresTheNameAndAsksForTheNextState) {
    FakeFunction& request = replace<game_state_change_request>("request");
    FakeFunction& save = replace<save_data_write>("save");
    const uint32_t area = GameGlobals::save_area.at(G);
    // Record mode 0 leads to the ranking. Otherwise the layout, kept from bit 26 of the option
    // word up, picks the state: 1 the wide record, 2 the plain one. The last row has no fade
    // object.
    const struct {
        uint32_t mode_word, layout, fade;
        uint32_t state;
    } rows[] = {{0, 0, kFade, D::kRankingState},
                {1, 1, kFade, D::kWideRecordState},
                {1, 2, kFade, D::kRecordState},
                {0, 0, 0, D::kRankingState}};
    for (const auto& row : rows) {
        put(G, GameGlobals::record_mode, row.mode_word);
        // Rank 0 is outside the table, so storing the name inserts nothing and the rows do not
        // affect each other's tables.
        put(G, GameGlobals::new_rank, 0u);
        put(area, game::SaveArea::option_word, row.layout << 26);
        put(kWork, W::fade, row.fade);
        put(kFadeGfx, game::ObjGfx::prim_colour[3], uint8_t{240});
        put(G, GameGlobals::stage_mode, 0);
        const size_t requests = request.call_count();
        // With a fade object the first call raises alpha from 240 to 245 and asks for nothing; the
        // next one finishes at 255 and makes the request. Without one, a single call makes the
        // request at once.
        if (row.fade != 0) {
            caller.call(name_entry_leave, kScreen);
            EXPECT_EQ(get(kFadeGfx, game::ObjGfx::prim_colour[3]), 245);
            EXPECT_EQ(request.call_count(), requests);
        }
        caller.call(name_entry_leave, kScreen);
        ASSERT_EQ(request.call_count(), requests + 1);
        EXPECT_EQ(request.last_call().arg(2), row.state) << row.mode_word << row.layout;
        EXPECT_EQ(get(G, GameGlobals::stage_mode), 1);
        if (row.fade != 0) {
            EXPECT_EQ(get(kFadeGfx, game::ObjGfx::prim_colour[3]), 255);
        }
    }
    // One save per row, so the frames spent fading do not write the save again.
    EXPECT_EQ(save.call_count(), 4u);
}

TEST_P(NameEntryTest, StoredNameGoesToTheResultsAndIntoBothTablesAtItsRank) {
    replace<save_data_write>("save");
    const uint32_t area = GameGlobals::save_area.at(G);
    // Ranking names 1..5 and stage row 6's names 11..15, one character each.
    const auto load_names = [&](bool ranking) {
        // Names are read through the game's own load routines into a scratch block, and the first
        // character is enough to tell them apart.
        std::vector<uint16_t> firsts;
        for (uint32_t i = 0; i < 5; i++) {
            if (ranking)
                caller.call(ranking_name_load, i, 0x80308000u);
            else
                caller.call(save_table_name_load, 6u, i, 0x80308000u);
            firsts.push_back(rd<uint16_t>(rdram(), 0x80308000));
        }
        return firsts;
    };
    const auto store_first = [&](bool ranking, uint32_t i, uint16_t c) {
        for (uint32_t k = 0; k < 6; k++) wr<uint16_t>(rdram(), 0x80308000 + 2 * k, k == 0 ? c : 0);
        if (ranking)
            caller.call(ranking_name_store, i, 0x80308000u);
        else
            caller.call(save_table_name_store, 6u, i, 0x80308000u);
    };
    // Ranks count from 1. Rank 2 puts the 9 at index 1, moves the later names down and drops the
    // fifth; rank 5 replaces the last name. Ranks 0 and 6 are outside the table and change neither
    // list.
    const struct {
        uint32_t rank;
        std::vector<uint16_t> ranking, stage;
    } rows[] = {{2, {1, 9, 2, 3, 4}, {11, 9, 12, 13, 14}},
                {1, {9, 1, 2, 3, 4}, {9, 11, 12, 13, 14}},
                {5, {1, 2, 3, 4, 9}, {11, 12, 13, 14, 9}},
                {0, {1, 2, 3, 4, 5}, {11, 12, 13, 14, 15}},
                {6, {1, 2, 3, 4, 5}, {11, 12, 13, 14, 15}}};
    put(G, GameGlobals::record_mode, 1u);
    // Slot 1 with sub slot 2 leads to stage row 6, the row loaded and stored by the helpers above
    // and the bit expected in the progress flags.
    put(G, GameGlobals::stage_slot, uint8_t{1});
    put(G, GameGlobals::stage_sub_slot, uint8_t{2});
    put(G, GameGlobals::stage_flags, 0x40u);
    name({9, 8, 7, 6, 5, 4});
    for (const auto& row : rows) {
        // Both tables are filled again for each rank, because an insert shifts the names and loses
        // the last.
        for (uint32_t i = 0; i < 5; i++) store_first(true, i, static_cast<uint16_t>(1 + i));
        for (uint32_t i = 0; i < 5; i++) store_first(false, i, static_cast<uint16_t>(11 + i));
        put(G, GameGlobals::new_rank, row.rank);
        // Cleared per row, so the bit must come from this call. It is expected for ranks 0 and 6
        // too, so it does not depend on an insert.
        put(area, game::SaveArea::progress_flags, 0u);
        put(area, game::SaveArea::sound_option, uint8_t{0x90});
        caller.call(name_entry_store, kWork);
        EXPECT_EQ(load_names(true), row.ranking) << row.rank;
        EXPECT_EQ(load_names(false), row.stage) << row.rank;
        EXPECT_EQ(get(area, game::SaveArea::progress_flags), 1u << 6) << "the stage's bit";
        EXPECT_EQ(get(area, game::SaveArea::sound_option), 0xA0) << "option bits from the slot flags";
    }
    for (uint32_t i = 0; i < 6; i++) EXPECT_EQ(rd<uint16_t>(rdram(), G + 0xCA4 + 2 * i), 9 - i);
    // Outside record play only the results get the name.
    put(G, GameGlobals::record_mode, 0u);
    // Rank 1 would put the 9 in front during record play. The tables still hold 1 to 5, since the
    // last row's rank 6 moved nothing, and must stay that way.
    put(G, GameGlobals::new_rank, 1u);
    caller.call(name_entry_store, kWork);
    EXPECT_EQ(load_names(true), (std::vector<uint16_t>{1, 2, 3, 4, 5}));
}

// The second address differs from the link address, so a pointer inside the overlay that was not
// moved along with it would make the same checks fail there.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, NameEntryTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
